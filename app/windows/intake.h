#pragma once
// The decisions of picture intake as plain functions: what a drop of files does, how a
// picture fits the 375 x 375 picture area, the summary line, and the bitmap file that
// clipboard and screen pictures become.

#include "core/result.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

namespace lumivex::windows {

enum class DropAction {
    Nothing,       // the drop changes nothing
    Load,          // load the one dropped path
    LoadAndWrite,  // load the carrier picture, then write the other file into it
};

struct DropPlan {
    DropAction action = DropAction::Nothing;
    QString carrier;  // the path to load
    QString file;     // LoadAndWrite: the file to write into the carrier
};

// Pixel size of a picture file; 0 x 0 when it cannot be read.
using PictureSizeOf = std::function<QSize(const QString& path)>;

// One path loads it. Two paths: the one with a picture name is the carrier; when both
// have picture names the one with more pixels is, the second at equal counts; when
// neither has, nothing happens. Three or more paths do nothing. sizeOf is asked only
// when both names are picture names.
DropPlan PlanDrop(const QStringList& paths, const PictureSizeOf& sizeOf);

// Side of the square picture area, in pixels.
constexpr int kPictureSide = 375;

struct PictureFit {
    QSize box;        // size of the picture box; may exceed the area in one direction
    bool stretched;   // true: the picture fills the box; false: drawn at its own size, centred
};

// A picture at least kPictureSide on both sides is stretched so that its shorter side is
// kPictureSide (the area shows the box's top-left square); a smaller one, or one of size
// 0 x 0, sits centred at its own size in a kPictureSide square box.
PictureFit FitPicture(QSize picture);

// NameOf(path) + "   " + W + "x" + H + "   " + FormatSize(bytes).
QString SummaryLine(const QString& path, QSize size, qint64 bytes);

// Writes image to path as an uncompressed Windows bitmap, replacing an earlier file.
Status SaveBitmap(const QImage& image, const QString& path);

}  // namespace lumivex::windows
