/*
 * Paints the window's buttons, icons, shadow and backgrounds with QPainter and keeps the finished
 * pixmaps in one cache. A public function such as Picture or TextButton builds a name and hands it
 * to Cached with a painting lambda; the lambda runs inside Render, and only when no pixmap is
 * stored under that name and pixel ratio. Painting is done in logical pixels, with Render setting
 * the ratio on the pixmap. The animated loading frame and spinner, and the start window's
 * background, go straight to the caller's painter instead, and the app icon is drawn anew on each
 * call.
 */
#include "skins.h"

#include "core/tr.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace lumivex::windows::skins {

namespace {

QHash<QString, QPixmap>& Cache()
{
    // Local to the function so that it is built on first use and not before the application object
    // exists, which pixmaps need. Nothing here removes entries, so each distinct name and ratio
    // stays stored, and there is no lock: use it from the GUI thread.
    static QHash<QString, QPixmap> cache;
    return cache;
}

QString Key(const QString& name, qreal dpr)
{
    // Three decimals make the ratio a stable text, such as @1.250; ratios that round to the same
    // three decimals share one pixmap.
    return name + QLatin1Char('@') + QString::number(dpr, 'f', 3);
}

// A transparent pixmap of logical size at dpr, painted by paint(painter).
template <class Paint>
QPixmap Render(QSize size, qreal dpr, Paint paint)
{
    dpr = std::max<qreal>(dpr, 1.0);
    // Rounded up so a fractional edge still has a pixel to land on: 15 logical pixels at ratio
    // 1.25 are 18.75, which becomes 19.
    QPixmap pixmap(QSize(qCeil(size.width() * dpr), qCeil(size.height() * dpr)));
    // Has to be set before the painter opens, since the painter takes its logical-to-device scale
    // from it.
    pixmap.setDevicePixelRatio(dpr);
    // A new pixmap's contents are undefined until filled, and the painting functions leave corners
    // and gaps untouched.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paint(painter);
    return pixmap;
}

// The size is not part of the key, so the name must carry whatever changes the picture: look,
// caption and, where the caller chooses it, size. Two different drawings under one name would both
// show whichever was painted first.
template <class Paint>
QPixmap Cached(const QString& name, QSize size, qreal dpr, Paint paint)
{
    const QString key = Key(name, dpr);
    auto it = Cache().constFind(key);
    if (it != Cache().constEnd())
        return *it;
    QPixmap pixmap = Render(size, dpr, paint);
    Cache().insert(key, pixmap);
    return pixmap;
}

QColor WithAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

QPen RoundPen(const QColor& color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// --- icons, each drawn into a square rect --------------------------------------------

void DrawDocument(QPainter& p, const QRectF& r, const QColor& ink, const QColor& fill)
{
    // The page is centred in the square: a side of 44 gives a sheet 28.16 wide and 36.08 high. The
    // other measures are fractions of that sheet, so the icon scales as a whole.
    const qreal w = r.width() * 0.64, h = r.height() * 0.82;
    const QRectF d(r.center().x() - w / 2, r.center().y() - h / 2, w, h);
    const qreal fold = w * 0.34;
    // At a side of 15 the factor gives 0.75, so the lower limit of 1 applies and keeps the outline
    // from fading.
    const qreal pen = std::max<qreal>(1.0, r.width() * 0.05);
    QPainterPath body;
    body.moveTo(d.left(), d.top());
    body.lineTo(d.right() - fold, d.top());
    body.lineTo(d.right(), d.top() + fold);
    body.lineTo(d.right(), d.bottom());
    body.lineTo(d.left(), d.bottom());
    body.closeSubpath();
    p.setPen(RoundPen(ink, pen));
    p.setBrush(fill);
    p.drawPath(body);
    // The outline already cuts the corner off diagonally; this open, unfilled path adds the two
    // edges of the folded flap.
    QPainterPath corner;
    corner.moveTo(d.right() - fold, d.top());
    corner.lineTo(d.right() - fold, d.top() + fold);
    corner.lineTo(d.right(), d.top() + fold);
    p.setBrush(Qt::NoBrush);
    p.drawPath(corner);
    const qreal x0 = d.left() + w * 0.2, x1 = d.right() - w * 0.2;
    const qreal ys[] = {0.50, 0.65, 0.80};
    // The third line stops at 60 percent of the width, like the last line of a paragraph.
    for (int i = 0; i < 3; ++i) {
        const qreal y = d.top() + h * ys[i];
        p.drawLine(QPointF(x0, y), QPointF(i == 2 ? x0 + (x1 - x0) * 0.6 : x1, y));
    }
}

void DrawTextBubble(QPainter& p, const QRectF& r, const QColor& ink, const QColor& fill)
{
    const qreal pen = std::max<qreal>(1.0, r.width() * 0.05);
    const QRectF b(r.left() + r.width() * 0.12, r.top() + r.height() * 0.16, r.width() * 0.76, r.height() * 0.56);
    const qreal rad = r.width() * 0.12;
    QPainterPath bubble;
    bubble.addRoundedRect(b, rad, rad);
    QPainterPath tail;
    // The tail starts one pen width inside the bubble so the two shapes overlap. united() then
    // merges them into one outline, with no line across the joint.
    tail.moveTo(b.left() + b.width() * 0.26, b.bottom() - pen);
    tail.lineTo(b.left() + b.width() * 0.22, r.top() + r.height() * 0.88);
    tail.lineTo(b.left() + b.width() * 0.50, b.bottom() - pen);
    tail.closeSubpath();
    p.setPen(RoundPen(ink, pen));
    p.setBrush(fill);
    p.drawPath(bubble.united(tail));
    const qreal x0 = b.left() + b.width() * 0.2, x1 = b.right() - b.width() * 0.2;
    p.drawLine(QPointF(x0, b.top() + b.height() * 0.36), QPointF(x1, b.top() + b.height() * 0.36));
    p.drawLine(QPointF(x0, b.top() + b.height() * 0.66), QPointF(x0 + (x1 - x0) * 0.62, b.top() + b.height() * 0.66));
}

void DrawDroplet(QPainter& p, const QRectF& r, const QColor& ink, const QColor& fill)
{
    const qreal pen = std::max<qreal>(1.0, r.width() * 0.05);
    const qreal radius = r.height() * 0.27;
    const QPointF c(r.center().x(), r.top() + r.height() * 0.64);
    // The tip lies two radii above the centre. From there the tangents touch the circle 30 degrees
    // above the horizontal, at 0.866 and 0.5 of the radius, so the straight sides run into the arc
    // without a kink. Changing the 2 means changing those factors and the arc angles too.
    const QPointF tip(c.x(), c.y() - 2 * radius);
    QPainterPath drop;
    drop.moveTo(tip);
    drop.lineTo(c.x() + radius * 0.866, c.y() - radius * 0.5);
    // Qt counts angles counterclockwise from three o'clock. Sweeping -240 from 30 passes the
    // bottom and ends at 150 degrees, the mirrored touching point; closeSubpath then draws the
    // left side up to the tip.
    drop.arcTo(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), 30, -240);
    drop.closeSubpath();
    p.setPen(RoundPen(ink, pen));
    p.setBrush(fill);
    p.drawPath(drop);
    // The mark inside: a wave, the pattern the watermark hides in the spectrum.
    QPainterPath wave;
    const qreal x0 = c.x() - radius * 0.55, x1 = c.x() + radius * 0.55, y = c.y() + radius * 0.1;
    wave.moveTo(x0, y);
    wave.cubicTo(x0 + (x1 - x0) * 0.3, y - radius * 0.35, x0 + (x1 - x0) * 0.7, y + radius * 0.35, x1, y);
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
}

void DrawPictureGlyph(QPainter& p, const QRectF& r, const QColor& ink, const QColor& fill)
{
    const qreal pen = std::max<qreal>(1.0, r.width() * 0.045);
    const QRectF f(r.left() + r.width() * 0.1, r.top() + r.height() * 0.18, r.width() * 0.8, r.height() * 0.64);
    p.setPen(RoundPen(ink, pen));
    p.setBrush(fill);
    p.drawRoundedRect(f, r.width() * 0.08, r.width() * 0.08);
    p.setBrush(ink);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(f.left() + f.width() * 0.72, f.top() + f.height() * 0.3), f.width() * 0.08, f.width() * 0.08);
    // The ridge is an open path drawn without a brush, so no line runs along its foot and the
    // frame's fill stays visible beneath it.
    QPainterPath hills;
    hills.moveTo(f.left() + f.width() * 0.08, f.bottom() - f.height() * 0.12);
    hills.lineTo(f.left() + f.width() * 0.36, f.top() + f.height() * 0.42);
    hills.lineTo(f.left() + f.width() * 0.56, f.top() + f.height() * 0.66);
    hills.lineTo(f.left() + f.width() * 0.68, f.top() + f.height() * 0.54);
    hills.lineTo(f.right() - f.width() * 0.08, f.bottom() - f.height() * 0.12);
    p.setPen(RoundPen(ink, pen));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hills);
}

void DrawWarning(QPainter& p, const QRectF& r, const QColor& ink, const QColor& fill)
{
    const qreal pen = std::max<qreal>(1.0, r.width() * 0.05);
    QPainterPath tri;
    tri.moveTo(r.center().x(), r.top() + r.height() * 0.14);
    tri.lineTo(r.right() - r.width() * 0.1, r.bottom() - r.height() * 0.16);
    tri.lineTo(r.left() + r.width() * 0.1, r.bottom() - r.height() * 0.16);
    tri.closeSubpath();
    p.setPen(RoundPen(ink, pen));
    p.setBrush(fill);
    p.drawPath(tri);
    p.drawLine(QPointF(r.center().x(), r.top() + r.height() * 0.4), QPointF(r.center().x(), r.top() + r.height() * 0.6));
    p.setBrush(ink);
    p.setPen(Qt::NoPen);
    // The dot's radius follows the pen, so it keeps its proportion to the stroke above it at any
    // icon size.
    p.drawEllipse(QPointF(r.center().x(), r.top() + r.height() * 0.72), pen * 0.8, pen * 0.8);
}

// The one dispatcher for buttons and icons, so a kind looks the same wherever it appears. The
// drawing functions leave their own pen and brush on the painter; callers set theirs again before
// drawing on.
void DrawContent(QPainter& p, Content kind, const QRectF& r, const QColor& ink, const QColor& fill)
{
    switch (kind) {
    case Content::File: DrawDocument(p, r, ink, fill); break;
    case Content::Text: DrawTextBubble(p, r, ink, fill); break;
    case Content::Watermark: DrawDroplet(p, r, ink, fill); break;
    case Content::Picture: DrawPictureGlyph(p, r, ink, fill); break;
    case Content::Warning: DrawWarning(p, r, ink, fill); break;
    }
}

// --- buttons ---------------------------------------------------------------------------

void PaintWindowControl(QPainter& p, QSize size, bool close, Look look)
{
    const QRectF r(0, 0, size.width(), size.height());
    if (look != Look::Normal) {
        // The plain control is tinted with translucent black so the background shows through,
        // while the close button gets a solid red. Pressed replaces the hover colour with a
        // stronger one.
        QColor bg = close ? QColor(222, 64, 64) : QColor(0, 0, 0, 18);
        if (look == Look::Pressed)
            bg = close ? QColor(190, 45, 45) : QColor(0, 0, 0, 34);
        p.setPen(Qt::NoPen);
        p.setBrush(bg);
        p.drawRect(r);
    }
    // White is used just on the red ground; the close cross at rest and the minimize line keep the
    // muted ink.
    const QColor ink = close && look != Look::Normal ? QColor(Qt::white) : palette::Muted();
    p.setPen(RoundPen(ink, 1.3));
    const QPointF c = r.center();
    if (close) {
        p.drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
        p.drawLine(c + QPointF(-5, 5), c + QPointF(5, -5));
    } else {
        p.drawLine(c + QPointF(-5.5, 0.5), c + QPointF(5.5, 0.5));
    }
}

void PaintTopButton(QPainter& p, QSize size, const QString& text, Content icon, Look look)
{
    const QRectF r(0, 0, size.width(), size.height());
    QColor ink = look == Look::Pressed ? palette::Accent() : (look == Look::Hover ? palette::Ink() : palette::Muted());
    if (look == Look::Hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 10));
        p.drawRoundedRect(r.adjusted(4, 3, -4, -3), 5, 5);
    }
    // The pressed look is bold and therefore wider, so the text is measured with the same font it
    // is drawn in; otherwise the group would sit off centre.
    const QFont font = UiFont(13, look == Look::Pressed);
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const qreal textWidth = metrics.horizontalAdvance(text);
    const qreal iconSide = 15;
    const qreal gap = 5;
    // Centres icon, gap and text as one group. With an 88-wide button and 26 pixels of text, x is
    // 21, the text starts at 41 and ends at 67, again 21 from the edge.
    const qreal x = (r.width() - iconSide - gap - textWidth) / 2;
    DrawContent(p, icon, QRectF(x, (r.height() - iconSide) / 2 - 0.5, iconSide, iconSide), ink, Qt::transparent);
    p.setPen(ink);
    // The 2 extra pixels keep a text of fractional width from being clipped at its last character.
    p.drawText(QRectF(x + iconSide + gap, 0, textWidth + 2, r.height() - 1), Qt::AlignVCenter | Qt::AlignLeft, text);
    if (look == Look::Pressed) {
        p.setPen(Qt::NoPen);
        p.setBrush(palette::Accent());
        p.drawRoundedRect(QRectF((r.width() - 30) / 2, r.height() - 3, 30, 3), 1.5, 1.5);
    }
}

void PaintBigButton(QPainter& p, QSize size, Content kind, const QString& title, Look look)
{
    // The half-pixel inset puts the 1-wide border on pixel centres and inside the pixmap: at a
    // width of 186 the right edge is at 185.5 and its stroke covers 185 to 186.
    const QRectF r = QRectF(0, 0, size.width(), size.height()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor bg = palette::Panel();
    QColor border = palette::Line();
    if (look == Look::Hover) {
        bg = QColor(247, 251, 254);
        border = WithAlpha(palette::Accent(), 150);
    } else if (look == Look::Pressed) {
        bg = palette::AccentSoft();
        border = palette::Accent();
    }
    p.setPen(QPen(border, 1));
    p.setBrush(bg);
    p.drawRoundedRect(r, 10, 10);
    // The icon sits on a soft disc in the upper part; the capacity lines go below the title.
    const QPointF centre(r.center().x(), 50);
    p.setPen(Qt::NoPen);
    p.setBrush(look == Look::Normal ? palette::AccentSoft() : QColor(222, 236, 249));
    p.drawEllipse(centre, 32, 32);
    const QColor ink = look == Look::Pressed ? palette::AccentDark() : palette::Accent();
    // The 44-pixel square fits the disc: half its diagonal is about 31.1, just under the radius of
    // 32.
    DrawContent(p, kind, QRectF(centre.x() - 22, centre.y() - 22, 44, 44), ink, Qt::white);
    p.setFont(UiFont(14, true));
    p.setPen(look == Look::Normal ? palette::Ink() : palette::AccentDark());
    p.drawText(QRectF(0, 90, size.width(), 22), Qt::AlignCenter, title);
    p.setPen(QPen(palette::Line(), 1));
    // A 1-wide line at 119.5 covers exactly the row from 119 to 120 at ratio 1 and so stays sharp.
    p.drawLine(QPointF(24, 119.5), QPointF(size.width() - 24, 119.5));
}

void PaintNav(QPainter& p, QSize size, bool right, Look look)
{
    const QRectF r = QRectF(0, 0, size.width(), size.height()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(look == Look::Normal ? palette::Line() : WithAlpha(palette::Accent(), 160), 1));
    p.setBrush(look == Look::Pressed ? palette::AccentSoft() : QColor(255, 255, 255, 235));
    p.drawRoundedRect(r, 5, 5);
    const QColor ink = look == Look::Normal ? palette::Muted() : palette::Accent();
    p.setPen(RoundPen(ink, 1.6));
    const QPointF c = r.center();
    // The sign alone mirrors the chevron: with 2 the point is on the right, with -2 on the left.
    const qreal dx = right ? 2 : -2;
    p.drawLine(c + QPointF(-dx, -5), c + QPointF(dx, 0));
    p.drawLine(c + QPointF(dx, 0), c + QPointF(-dx, 5));
}

void PaintArrow(QPainter& p, QSize size, bool up, Look look)
{
    const QColor ink = look == Look::Pressed ? palette::AccentDark()
                     : look == Look::Hover   ? palette::Accent()
                                             : palette::Faint();
    // In a 16 by 8 button the centre is (8, 4), so the upward triangle has its base at 6.5 and its
    // tip at 1.5, leaving 1.5 pixels above and below.
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    QPainterPath tri;
    if (up) {
        tri.moveTo(c.x() - 4.5, c.y() + 2.5);
        tri.lineTo(c.x() + 4.5, c.y() + 2.5);
        tri.lineTo(c.x(), c.y() - 2.5);
    } else {
        tri.moveTo(c.x() - 4.5, c.y() - 2.5);
        tri.lineTo(c.x() + 4.5, c.y() - 2.5);
        tri.lineTo(c.x(), c.y() + 2.5);
    }
    tri.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(tri);
}

void PaintTextButton(QPainter& p, QSize size, const QString& text, Look look, bool primary, bool backArrow)
{
    const QRectF r = QRectF(0, 0, size.width(), size.height()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the inset height makes both ends full half circles: a height of 26 gives 25 after the
    // inset and a radius of 12.5.
    const qreal radius = r.height() / 2;
    QColor bg, border, ink;
    if (primary) {
        bg = look == Look::Pressed ? palette::AccentDark() : (look == Look::Hover ? QColor(40, 138, 210) : palette::Accent());
        // The border takes the fill's colour, so a primary button shows no outline yet covers the
        // same area as a plain one.
        border = bg;
        ink = Qt::white;
    } else {
        bg = look == Look::Pressed ? palette::AccentSoft() : palette::Panel();
        border = look == Look::Normal ? palette::Line() : WithAlpha(palette::Accent(), 170);
        ink = look == Look::Normal ? palette::Ink() : palette::Accent();
    }
    p.setPen(QPen(border, 1));
    p.setBrush(bg);
    p.drawRoundedRect(r, radius, radius);
    const QFont font = UiFont(12);
    p.setFont(font);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(text);
    // The inset rectangle starts at 0.5, so its left edge is added to get back to the painter's
    // coordinates.
    qreal x = (r.width() - textWidth) / 2 + r.left();
    if (backArrow) {
        // Moves the caption 4 right and puts the arrow's point 8 left of that. The group then
        // reaches 4 beyond the plain caption on either side and stays centred.
        x += 4;
        p.setPen(RoundPen(ink, 1.4));
        const QPointF a(x - 8, r.center().y());
        p.drawLine(a, a + QPointF(3.5, -3.5));
        p.drawLine(a, a + QPointF(3.5, 3.5));
    }
    p.setPen(ink);
    p.drawText(QRectF(x, r.top(), textWidth + 2, r.height() - 1), Qt::AlignVCenter | Qt::AlignLeft, text);
}

// Gives the look a short form for the cache names. Two looks sharing a letter would share a
// pixmap, so a new look needs a letter of its own.
QString LookName(Look look)
{
    switch (look) {
    case Look::Normal: return QStringLiteral("n");
    case Look::Hover: return QStringLiteral("h");
    case Look::Pressed: return QStringLiteral("p");
    }
    return QString();
}

}  // namespace

QFont UiFont(int pixelSize, bool bold)
{
    QFont font;
    // Qt tries the families in this order and moves on when one is not installed, ending with the
    // generic sans-serif.
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Microsoft YaHei"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("PingFang SC"),
                      QStringLiteral("Source Han Sans SC"), QStringLiteral("sans-serif")});
    // Set in pixels, not points, because the captions are placed in fixed logical-pixel boxes and
    // must not grow with the screen's DPI setting.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Sizes are in logical pixels. The painting functions place some parts at fixed offsets, such as
// the big button's disc at 50 and its title at 90, so a new size here may need new offsets there.
// A value outside the enum gives an invalid size.
QSize SkinSize(Skin skin)
{
    switch (skin) {
    case Skin::Minimize:
    case Skin::Close: return QSize(34, 31);
    case Skin::TopEncode:
    case Skin::TopDecode: return QSize(88, 28);
    case Skin::BigFile:
    case Skin::BigText:
    case Skin::BigMark: return QSize(186, 171);
    case Skin::NavRight:
    case Skin::NavLeft: return QSize(15, 61);
    case Skin::DepthUp:
    case Skin::DepthDown: return QSize(16, 8);
    case Skin::Back: return QSize(72, 26);
    }
    return QSize();
}

QPixmap Picture(Skin skin, Look look, qreal dpr)
{
    const QSize size = SkinSize(skin);
    // The words drawn on the button are part of its name: a picture per language.
    const QString title = SkinAction(skin);
    const QString name = QStringLiteral("skin%1-%2-").arg(int(skin)).arg(title) + LookName(look);
    // The lambda captures by reference, which holds because Cached runs it, if at all, before
    // returning.
    return Cached(name, size, dpr, [&](QPainter& p) {
        switch (skin) {
        case Skin::Minimize: PaintWindowControl(p, size, false, look); break;
        case Skin::Close: PaintWindowControl(p, size, true, look); break;
        case Skin::TopEncode: PaintTopButton(p, size, title, Content::File, look); break;
        case Skin::TopDecode: PaintTopButton(p, size, title, Content::Picture, look); break;
        case Skin::BigFile: PaintBigButton(p, size, Content::File, title, look); break;
        case Skin::BigText: PaintBigButton(p, size, Content::Text, title, look); break;
        case Skin::BigMark: PaintBigButton(p, size, Content::Watermark, title, look); break;
        case Skin::NavRight: PaintNav(p, size, true, look); break;
        case Skin::NavLeft: PaintNav(p, size, false, look); break;
        case Skin::DepthUp: PaintArrow(p, size, true, look); break;
        case Skin::DepthDown: PaintArrow(p, size, false, look); break;
        case Skin::Back: PaintTextButton(p, size, title, look, false, true); break;
        }
    });
}

// Picture draws these words on the top, big and back buttons. For the window controls and arrows
// they only enter the cache name, so those are stored again when the wording changes.
QString SkinAction(Skin skin)
{
    switch (skin) {
    case Skin::Minimize: return Tr("最小化");
    case Skin::Close: return Tr("关闭");
    case Skin::TopEncode: return Tr("编码");
    case Skin::TopDecode: return Tr("解码");
    case Skin::BigFile: return Tr("写入文件");
    case Skin::BigText: return Tr("写入文本");
    case Skin::BigMark: return Tr("写入水印");
    case Skin::NavRight: return Tr("显示右边的按钮");
    case Skin::NavLeft: return Tr("显示左边的按钮");
    case Skin::DepthUp: return Tr("增大写入深度");
    case Skin::DepthDown: return Tr("减小写入深度");
    case Skin::Back: return Tr("返回");
    }
    return QString();
}

QPixmap TextButton(const QString& text, QSize size, Look look, qreal dpr, bool primary)
{
    // The caller chooses the size, so it is part of the name: OK at 72 by 26, primary and hovered,
    // becomes text-OK-72x26-1-h, to which Key adds the ratio.
    const QString name = QStringLiteral("text-%1-%2x%3-%4-").arg(text).arg(size.width()).arg(size.height()).arg(primary) +
                         LookName(look);
    return Cached(name, size, dpr, [&](QPainter& p) { PaintTextButton(p, size, text, look, primary, false); });
}

QPixmap ContentIcon(Content kind, int side, qreal dpr)
{
    const QString name = QStringLiteral("icon%1-%2").arg(int(kind)).arg(side);
    return Cached(name, QSize(side, side), dpr, [&](QPainter& p) {
        const QRectF r(0, 0, side, side);
        p.setPen(Qt::NoPen);
        p.setBrush(palette::AccentSoft());
        p.drawRoundedRect(r, side * 0.24, side * 0.24);
        // An inset of 0.18 on both sides leaves 64 percent for the drawing: a side of 50 has
        // margins of 9 and an icon of 32.
        const qreal inset = side * 0.18;
        const QColor ink = kind == Content::Warning ? QColor(214, 128, 30) : palette::Accent();
        DrawContent(p, kind, r.adjusted(inset, inset, -inset, -inset), ink, Qt::white);
    });
}

QPixmap Shadow(qreal dpr)
{
    return Cached(QStringLiteral("shadow"), QSize(kShadowSide, kShadowSide), dpr, [&](QPainter& p) {
        // The shadow falls one pixel low: the band is 2 pixels above, 3 left, 4 right
        // and 5 below the window, densest at the window's edge.
        QImage image(p.device()->width(), p.device()->height(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // The image is sized in device pixels while the shadow's geometry is logical, so the loops
        // divide by this ratio.
        const qreal scale = p.device()->devicePixelRatioF();
        const QRectF window(kShadowLeft, kShadowTop, 485, 485);
        const QRectF caster = window.translated(0, 1);
        const qreal reach = 5.5;
        for (int y = 0; y < image.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Half a pixel is added to sample at the pixel's centre: row 3 at ratio 2 stands for
            // 1.75 logical pixels.
            const qreal ly = (y + 0.5) / scale;
            for (int x = 0; x < image.width(); ++x) {
                const qreal lx = (x + 0.5) / scale;
                // The area under the window stays transparent, so just the band around it is
                // shaded.
                if (window.contains(lx, ly))
                    continue;
                // Distance to the caster along one axis, zero between its two edges. A point 3
                // left and 4 above the corner gets 3 and 4, so a distance of 5, which rounds the
                // shadow's corners.
                const qreal dx = std::max({caster.left() - lx, 0.0, lx - caster.right()});
                const qreal dy = std::max({caster.top() - ly, 0.0, ly - caster.bottom()});
                const qreal distance = std::sqrt(dx * dx + dy * dy);
                // Needed before the square below: past the reach the falloff turns negative, and
                // squaring it would make the shadow grow again.
                if (distance >= reach)
                    continue;
                const qreal fall = 1.0 - distance / reach;
                // The square makes the shadow fade quickly near the edge and softly further out:
                // at 2.75, half the reach, a quarter of the maximum is left. Adding 0.5 rounds to
                // the nearest whole alpha.
                const int alpha = std::clamp(int(kShadowMaxAlpha * fall * fall + 0.5), 0, kShadowMaxAlpha);
                row[x] = qRgba(0, 0, 0, alpha);  // black: premultiplied equals straight
            }
        }
        // Without the ratio the image would count as larger in logical pixels and be scaled up
        // when drawn; with it, one image pixel meets one pixmap pixel.
        image.setDevicePixelRatio(scale);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPointF(0, 0), image);
    });
}

QPixmap EdgeStrip(qreal dpr)
{
    return Cached(QStringLiteral("strip"), QSize(kStripWidth, kStripHeight), dpr, [&](QPainter& p) {
        // Three rows, darkest next to the panel; the ends fade out over a few pixels.
        const int alphas[kStripHeight] = {4, 9, kStripMaxAlpha};
        for (int row = 0; row < kStripHeight; ++row) {
            // One horizontal gradient per row: full strength is reached 6 pixels in from the left
            // and held until 6 pixels before the right end.
            QLinearGradient fade(0, 0, kStripWidth, 0);
            const QColor c(0, 0, 0, alphas[row]);
            fade.setColorAt(0, QColor(0, 0, 0, 0));
            fade.setColorAt(6.0 / kStripWidth, c);
            fade.setColorAt(1 - 6.0 / kStripWidth, c);
            fade.setColorAt(1, QColor(0, 0, 0, 0));
            p.fillRect(QRectF(0, row, kStripWidth, 1), fade);
        }
    });
}

QPixmap LoadingBackground(qreal dpr)
{
    const QString invitation = Tr("拖放图片到这里");
    // The translated text belongs to the name, so another language gets a picture of its own.
    return Cached(QStringLiteral("loading-bg-") + invitation, QSize(375, 375), dpr, [&](QPainter& p) {
        const QRectF r(0.5, 0.5, 374, 374);
        p.setPen(QPen(QColor(214, 219, 225), 1.2, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(243, 245, 247));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 12, 12);
        // The 72-pixel glyph spans 143.5 to 215.5 in height, just above the text box that starts
        // at 217.5.
        DrawPictureGlyph(p, QRectF(375 / 2.0 - 36, 375 / 2.0 - 44, 72, 72), QColor(196, 203, 211), Qt::transparent);
        p.setFont(UiFont(12));
        p.setPen(QColor(160, 168, 178));
        p.drawText(QRectF(0, 375 / 2.0 + 30, 375, 20), Qt::AlignCenter, invitation);
    });
}

QPixmap PictureBackdrop(qreal dpr)
{
    return Cached(QStringLiteral("backdrop"), QSize(375, 375), dpr, [&](QPainter& p) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0.5, 0.5, 374, 374), 12, 12);
        // Cuts the squares to the same rounded shape as the loading background's corners.
        p.setClipPath(clip);
        p.fillRect(QRectF(0, 0, 375, 375), QColor(246, 247, 249));
        const int cell = 10;
        for (int y = 0; y < 375; y += cell) {
            // Odd rows start one cell further right: row 0 fills x = 0, 20, 40 and row 1 fills 10,
            // 30, 50. The side of 375 is no multiple of 10, so the last cells run over the edge
            // and are cut off.
            for (int x = (y / cell) % 2 * cell; x < 375; x += 2 * cell)
                p.fillRect(QRectF(x, y, cell, cell), QColor(237, 240, 243));
        }
    });
}

// Painted directly and not cached, since the phase changes from frame to frame. save and restore
// give the caller's pen, brush and clip back unchanged.
void PaintLoadingFrame(QPainter& p, const QRectF& rect, double phase)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect.adjusted(1.5, 1.5, -1.5, -1.5), 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 243, 246));
    p.drawPath(clip);
    p.setClipPath(clip);
    // A light band sweeps across diagonally, once per cycle.
    const qreal span = rect.width() + rect.height();
    // For a 375-pixel square the offset runs from -375 at phase 0, where the band lies wholly
    // before the top left corner, to 525 at phase 1.
    const qreal pos = -rect.height() + phase * span * 1.2;
    QLinearGradient band(QPointF(rect.left() + pos, rect.top()), QPointF(rect.left() + pos + 160, rect.top() + 160));
    // Both ends are transparent, and a gradient continues its end colours outward, so filling the
    // whole rectangle brightens nothing but the band.
    band.setColorAt(0, QColor(255, 255, 255, 0));
    band.setColorAt(0.5, QColor(255, 255, 255, 170));
    band.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(rect, band);
    p.setClipping(false);
    PaintSpinner(p, QRectF(rect.center().x() - 22, rect.center().y() - 22, 44, 44), phase, palette::Accent());
    p.restore();
}

void PaintSpinner(QPainter& p, const QRectF& rect, double phase, const QColor& color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal pen = std::max<qreal>(2.0, rect.width() * 0.09);
    // Half the stroke lies outside the ring's line, so pulling the ring in by a full pen width
    // keeps it within the rectangle.
    const QRectF ring = rect.adjusted(pen, pen, -pen, -pen);
    p.setPen(QPen(WithAlpha(color, 50), pen));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);
    p.setPen(QPen(color, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arcs in sixteenths of a degree, counterclockwise, so the minus sign turns the
    // spinner clockwise. Phase 0.25 gives -1440, or 90 degrees on from three o'clock to six. The
    // remainder keeps phases above 1 within one turn.
    const int start = int(-phase * 360.0 * 16.0) % (360 * 16);
    p.drawArc(ring, start, 100 * 16);
    p.restore();
}

void PaintStartWindowBackground(QPainter& p, const QRectF& rect)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette::Line(), 1));
    p.setBrush(palette::Panel());
    p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.restore();
}

// The measures are fractions of the side, so one drawing serves every icon size. The side is in
// real pixels; no device ratio is set.
QImage AppIconImage(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = side;
    const QRectF tile(s * 0.04, s * 0.04, s * 0.92, s * 0.92);
    QLinearGradient sky(tile.topLeft(), tile.bottomLeft());
    sky.setColorAt(0, QColor(62, 160, 228));
    sky.setColorAt(1, QColor(22, 88, 164));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(tile, s * 0.21, s * 0.21);
    // Sun, mountains and two lines of mist: a picture with a pattern hidden in it.
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawEllipse(QPointF(s * 0.68, s * 0.31), s * 0.075, s * 0.075);
    QPainterPath hills;
    hills.moveTo(s * 0.16, s * 0.64);
    hills.lineTo(s * 0.39, s * 0.37);
    hills.lineTo(s * 0.52, s * 0.52);
    hills.lineTo(s * 0.62, s * 0.43);
    hills.lineTo(s * 0.84, s * 0.64);
    hills.closeSubpath();
    p.drawPath(hills);
    // At a side of 16 the factor gives 0.72, so the limit of 1 applies; at 256 the lines are 11.52
    // wide.
    const qreal pen = std::max<qreal>(1.0, s * 0.045);
    p.setBrush(Qt::NoBrush);
    const qreal ys[] = {0.74, 0.84};
    for (int i = 0; i < 2; ++i) {
        QPainterPath mist;
        const qreal y = s * ys[i];
        // The second line is drawn in by 0.06 at both ends: the first runs from 0.2 to 0.8 of the
        // side, the second from 0.26 to 0.74.
        const qreal x0 = s * (0.2 + 0.06 * i), x1 = s * (0.8 - 0.06 * i);
        const qreal amp = s * 0.03;
        mist.moveTo(x0, y);
        const int waves = 2;
        const qreal w = (x1 - x0) / waves;
        for (int k = 0; k < waves; ++k) {
            const qreal a = x0 + k * w;
            // A wave is one arch up and one down. With both control points at the same spot the
            // curve reaches three quarters of their height, so 5.76 pixels at a side of 256, where
            // amp is 7.68.
            mist.cubicTo(a + w * 0.25, y - amp, a + w * 0.25, y - amp, a + w * 0.5, y);
            mist.cubicTo(a + w * 0.75, y + amp, a + w * 0.75, y + amp, a + w, y);
        }
        p.setPen(RoundPen(QColor(255, 255, 255, i == 0 ? 230 : 160), pen));
        p.drawPath(mist);
    }
    // Ends painting before the image is returned, so no active painter still refers to it.
    p.end();
    return image;
}

QIcon AppIcon()
{
    QIcon icon;
    // Each size is drawn afresh and not scaled down from the largest, so the minimum line width
    // takes effect in the small ones.
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(AppIconImage(side)));
    return icon;
}

}  // namespace lumivex::windows::skins
