#pragma once
// The pictures of the windows, drawn in code: buttons in their normal, hover and pressed
// looks, backgrounds, the shadow, the panel's edge strip, the loading animation, icons and
// the application icon. Every picture is rendered for a device pixel ratio, so it stays
// crisp on high-DPI screens, and cached per (picture, look, ratio).

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

class QPainter;
class QRectF;

namespace lumivex::windows::skins {

// One flat look: light greys, white panels, one blue accent.
namespace palette {
inline QColor Background() { return QColor(249, 249, 249); }  // the main window
inline QColor Panel() { return QColor(255, 255, 255); }
inline QColor Ink() { return QColor(38, 50, 60); }
inline QColor Muted() { return QColor(110, 121, 133); }
inline QColor Faint() { return QColor(168, 176, 186); }
inline QColor Line() { return QColor(226, 230, 234); }
inline QColor Accent() { return QColor(32, 126, 196); }
inline QColor AccentDark() { return QColor(22, 98, 160); }
inline QColor AccentSoft() { return QColor(234, 243, 251); }
}  // namespace palette

// The UI font at a pixel size: a CJK-capable sans serif.
QFont UiFont(int pixelSize, bool bold = false);

enum class Look { Normal, Hover, Pressed };

enum class Skin {
    Minimize,    // 34 x 31
    Close,       // 34 x 31
    TopEncode,   // 88 x 28, "编码"
    TopDecode,   // 88 x 28, "解码"
    BigFile,     // 186 x 171, write a file
    BigText,     // 186 x 171, write a text
    BigMark,     // 186 x 171, write a watermark
    NavRight,    // 15 x 61, scrolls the strip left to show what lies right
    NavLeft,     // 15 x 61
    DepthUp,     // 16 x 8
    DepthDown,   // 16 x 8
    Back,        // 72 x 26, "返回"
};

QSize SkinSize(Skin skin);
// What a button of this skin does, in the current language ("写入文件", "返回", ...): its
// accessible name, and the words drawn on the buttons that show words.
QString SkinAction(Skin skin);
QPixmap Picture(Skin skin, Look look, qreal dpr);

// A rounded text button of any size (save, copy and the like); primary buttons are
// filled with the accent colour.
QPixmap TextButton(const QString& text, QSize size, Look look, qreal dpr, bool primary = false);

// What a page shows for the kind of content: a file, a text, a watermark.
enum class Content { File, Text, Watermark, Picture, Warning };
QPixmap ContentIcon(Content kind, int side, qreal dpr);

// 492 x 492: a soft shadow band around the 485 x 485 main window lying at 3, 2 in it,
// alpha at most 46, fully transparent inside.
QPixmap Shadow(qreal dpr);
constexpr int kShadowSide = 492;
constexpr int kShadowLeft = 3;
constexpr int kShadowTop = 2;
constexpr int kShadowMaxAlpha = 46;

// 488 x 3: the faint dark line on top of the operation panel, alpha at most 17.
QPixmap EdgeStrip(qreal dpr);
constexpr int kStripWidth = 488;
constexpr int kStripHeight = 3;
constexpr int kStripMaxAlpha = 17;

// 375 x 375: the picture area before a picture is shown (with the drop hint), and the
// backdrop of a picture smaller than the area (a faint checkerboard, which also shows
// where a picture is transparent).
QPixmap LoadingBackground(qreal dpr);
QPixmap PictureBackdrop(qreal dpr);
// One frame of the loading animation over rect; phase runs 0..1 and repeats.
void PaintLoadingFrame(QPainter& painter, const QRectF& rect, double phase);
// A small spinner (busy indicator) centred in rect; phase 0..1 repeats.
void PaintSpinner(QPainter& painter, const QRectF& rect, double phase, const QColor& color);

// Background of the start window (375 x 110) and of the about page.
void PaintStartWindowBackground(QPainter& painter, const QRectF& rect);

// The application icon at side pixels, and as a QIcon with the usual sizes.
QImage AppIconImage(int side);
QIcon AppIcon();

}  // namespace lumivex::windows::skins
