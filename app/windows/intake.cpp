#include "intake.h"

#include "core/paths.h"

#include <QBuffer>
#include <QSaveFile>

namespace lumivex::windows {

DropPlan PlanDrop(const QStringList& paths, const PictureSizeOf& sizeOf)
{
    DropPlan plan;
    if (paths.size() == 1) {
        plan.action = DropAction::Load;
        plan.carrier = paths.front();
        return plan;
    }
    if (paths.size() != 2)
        return plan;
    const QString& a = paths[0];
    const QString& b = paths[1];
    const bool aPicture = IsPictureName(NameOf(a));
    const bool bPicture = IsPictureName(NameOf(b));
    if (aPicture && bPicture) {
        const QSize sa = sizeOf ? sizeOf(a) : QSize();
        const QSize sb = sizeOf ? sizeOf(b) : QSize();
        const qint64 pixelsA = qint64(qMax(0, sa.width())) * qMax(0, sa.height());
        const qint64 pixelsB = qint64(qMax(0, sb.width())) * qMax(0, sb.height());
        const bool aCarries = pixelsA > pixelsB;
        plan.carrier = aCarries ? a : b;
        plan.file = aCarries ? b : a;
    } else if (aPicture || bPicture) {
        plan.carrier = aPicture ? a : b;
        plan.file = aPicture ? b : a;
    } else {
        return plan;
    }
    plan.action = DropAction::LoadAndWrite;
    return plan;
}

PictureFit FitPicture(QSize picture)
{
    const qint64 w = picture.width();
    const qint64 h = picture.height();
    if (w >= kPictureSide && h >= kPictureSide) {
        if (h > w)
            return {QSize(kPictureSide, int(h * kPictureSide / w)), true};
        return {QSize(int(w * kPictureSide / h), kPictureSide), true};
    }
    return {QSize(kPictureSide, kPictureSide), false};
}

QString SummaryLine(const QString& path, QSize size, qint64 bytes)
{
    const QString gap = QStringLiteral("   ");
    return NameOf(path) + gap + QString::number(qMax(0, size.width())) + QLatin1Char('x') +
           QString::number(qMax(0, size.height())) + gap + FormatSize(bytes);
}

Status SaveBitmap(const QImage& image, const QString& path)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (image.isNull() || !image.save(&buffer, "BMP"))
            return Failure{FailKind::WriteFailed, path};
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return Failure{FailKind::WriteFailed, path};
    return Success();
}

}  // namespace lumivex::windows
