#include "skin_sheet.h"

#include "windows/page_parts.h"
#include "windows/skins.h"

#include "core/tr.h"

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

namespace lumivex::harness {

namespace skins = lumivex::windows::skins;

QImage Snapshot(QWidget& set)
{
    const QPixmap grab = set.grab();
    const qreal dpr = grab.devicePixelRatio();
    const QSize logical = (QSizeF(grab.size()) / dpr).toSize();
    const int margin = 28;
    QImage image((logical + QSize(2 * margin, 2 * margin)) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    QPainter painter(&image);
    QLinearGradient backdrop(0, 0, 0, logical.height() + 2 * margin);
    backdrop.setColorAt(0, QColor(214, 220, 228));
    backdrop.setColorAt(1, QColor(190, 199, 210));
    painter.fillRect(QRect(QPoint(0, 0), logical + QSize(2 * margin, 2 * margin)), backdrop);
    painter.drawPixmap(margin, margin, grab);
    painter.end();
    return image;
}

QImage SkinSheet(qreal dpr)
{
    using skins::Look;
    using skins::Skin;
    const QSize sheet(1240, 900);
    QImage image(sheet * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(QColor(236, 239, 243));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const Look looks[] = {Look::Normal, Look::Hover, Look::Pressed};
    int y = 16;
    auto row = [&](std::initializer_list<Skin> row, int gap) {
        int x = 16;
        int height = 0;
        for (Skin skin : row) {
            for (Look look : looks) {
                const QPixmap pm = skins::Picture(skin, look, dpr);
                p.fillRect(QRect(QPoint(x, y), skins::SkinSize(skin)), skins::palette::Panel());
                p.drawPixmap(x, y, pm);
                x += skins::SkinSize(skin).width() + gap;
                height = std::max(height, skins::SkinSize(skin).height());
            }
            x += gap;
        }
        y += height + 16;
    };
    row({Skin::Minimize, Skin::Close, Skin::TopEncode, Skin::TopDecode}, 8);
    row({Skin::NavRight, Skin::NavLeft, Skin::DepthUp, Skin::DepthDown, Skin::Back}, 8);
    row({Skin::BigFile, Skin::BigText}, 10);
    row({Skin::BigMark}, 10);
    int x = 16;
    // Two text buttons of the pages, in the current language and at the pages' sizes.
    const QString saveAs = Tr("另存为");
    const QString rewrite = Tr("修改后写入");
    const QSize saveAsSize = windows::ButtonSize(saveAs, QSize(84, 28));
    const QSize rewriteSize = windows::ButtonSize(rewrite, QSize(96, 28));
    for (Look look : looks) {
        p.drawPixmap(x, y, skins::TextButton(saveAs, saveAsSize, look, dpr, true));
        p.drawPixmap(x + saveAsSize.width() + 8, y, skins::TextButton(rewrite, rewriteSize, look, dpr, false));
        x += saveAsSize.width() + rewriteSize.width() + 20;
    }
    y += 44;
    x = 16;
    for (skins::Content kind : {skins::Content::File, skins::Content::Text, skins::Content::Watermark,
                                skins::Content::Picture, skins::Content::Warning}) {
        p.drawPixmap(x, y, skins::ContentIcon(kind, 48, dpr));
        x += 60;
    }
    for (int side : {16, 32, 64}) {
        QImage icon = skins::AppIconImage(qRound(side * dpr));
        icon.setDevicePixelRatio(dpr);
        p.drawImage(x, y + 48 - side, icon);
        x += side + 12;
    }
    QRectF busy(x + 10, y + 6, 112, 36);
    p.setBrush(QColor(38, 50, 60, 215));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(busy, 18, 18);
    skins::PaintSpinner(p, QRectF(busy.left() + 10, busy.top() + 8, 20, 20), 0.3, Qt::white);
    y += 64;
    QPixmap area = skins::LoadingBackground(dpr);
    p.drawPixmap(16, y, area.scaled(area.size() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    p.save();
    p.translate(16 + 200, y);
    p.scale(0.5, 0.5);
    skins::PaintLoadingFrame(p, QRectF(0, 0, 375, 375), 0.35);
    p.restore();
    QPixmap backdrop = skins::PictureBackdrop(dpr);
    p.drawPixmap(16 + 400, y, backdrop.scaled(backdrop.size() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    p.drawPixmap(16 + 600, y, skins::Shadow(dpr).scaled(QSize(190, 190) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    p.end();
    return image;
}

}  // namespace lumivex::harness
