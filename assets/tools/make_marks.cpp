// Draws the two default watermark pictures: 128 x 128 RGB PNG, black on white.
//   Mark1.png  the Lumivex mark (a lens with three light bands) above the name
//   Mark2.png  a three-pronged emblem
// Usage: make_marks OUTPUT_DIR

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

QImage Canvas()
{
    QImage image(128, 128, QImage::Format_RGB888);
    image.fill(Qt::white);
    return image;
}

QImage Mark1()
{
    QImage image = Canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Lens: a ring with three diagonal bands inside.
    QPainterPath ring;
    ring.addEllipse(QPointF(64, 48), 34, 34);
    ring.addEllipse(QPointF(64, 48), 26, 26);
    p.drawPath(ring);
    p.save();
    QPainterPath inner;
    inner.addEllipse(QPointF(64, 48), 26, 26);
    p.setClipPath(inner);
    p.translate(64, 48);
    p.rotate(-30);
    for (int i = -1; i <= 1; ++i)
        p.drawRect(QRectF(-40, i * 14 - 4, 80, 8));
    p.restore();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 88, 128, 34), Qt::AlignCenter, QStringLiteral("Lumivex"));
    return image;
}

QImage Mark2()
{
    QImage image = Canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.translate(64, 66);
    // Three prongs at 120 degrees around a hub, each ending in a short crossbar.
    for (int k = 0; k < 3; ++k) {
        p.save();
        p.rotate(k * 120.0);
        p.drawRoundedRect(QRectF(-6, -52, 12, 48), 4, 4);
        p.drawRoundedRect(QRectF(-18, -56, 36, 10), 4, 4);
        p.restore();
    }
    p.drawEllipse(QPointF(0, 0), 17, 17);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, 0), 8, 8);
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const bool ok = Mark1().save(dir + QStringLiteral("/Mark1.png")) && Mark2().save(dir + QStringLiteral("/Mark2.png"));
    return ok ? 0 : 1;
}
