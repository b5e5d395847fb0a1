#pragma once
// Writing a watermark picture into the frequency domain of a picture's colour channels.
//
// The engine zeroes the spectrum coefficients under the mark's dark pixels (en_dtf for one
// channel, en_dtf_3 for all three). A mark must be at most half the picture's extended
// DFT size on each side; FitWatermark keeps it within the picture's side limit
// trunc(min(W, H) * 0.7 / 2), which is always inside that.
//
// Scratch files in the temp folder: "mark.png" (a GIF mark converted to PNG, which the
// engine can read), "resize.png" (a mark fitted to the side limit), "info.png" (the
// working copy that becomes the output) and "markcheck.png" (its spectrum views, read
// to check that the mark shows; removed afterwards).

#include "core/notifier.h"
#include "core/result.h"

#include <QString>

namespace lumivex {

struct Channels {
    bool red = true, green = true, blue = true;
};

struct FittedWatermark {
    QString path;   // the mark to pass to WriteWatermark: the chosen file or a temp copy
    bool resized;   // true when the mark was scaled to the side limit (an S x S square)
};

// Prepares the chosen mark for picture: a GIF is converted to the temp "mark.png" (its
// transparent parts become white), then a mark wider or higher than the picture's side
// limit S is scaled by the engine's nearest-neighbour resize to an S x S square in the
// temp "resize.png". Fails for an empty path (Refused), a mark or picture that cannot be
// read (Unreadable), a picture too small to hold any mark (TooLarge) and a failed
// engine run (EngineFailed).
Expected<FittedWatermark> FitWatermark(const QString& chosen, const QString& picture);

// Below this peak signal-to-noise ratio (dB) a written picture differs visibly from its
// source.
constexpr double kVisibleChangePsnr = 30.0;

struct WrittenWatermark {
    QString path;   // the new picture
    double psnr;    // between source and new picture over all samples, dB; about 361
                    // when equal, NaN when the source could not be compared
    QString notice; // "" or the note to show with the result (one sentence, no path): the
                    // new picture differs visibly from the source (psnr below
                    // kVisibleChangePsnr), since every written channel is stretched to 0..255
};

// Writes watermark into the chosen channels of picture and copies the result to the first
// free name DirOf(picture) + stem + "_LXEW" + n + ".png"; returns that name with the
// difference from the source. All three
// channels take one en_dtf_3 run from the source; a subset copies the source to the
// temp "info.png" and runs en_dtf on it in place for red, green, blue in that order.
// Refused when no watermark or no channel is chosen; Unreadable when the watermark file
// cannot be read by the engine; EngineFailed (with the engine's reason) when a run fails,
// e.g. for a source the engine cannot read or a mark too large for the picture;
// NotWritable when the mark does not show in the written picture's spectrum in every
// chosen channel (the views' values under the mark's dark cells are not clearly below
// those under its light cells), as happens on smooth pictures, where the change is lost
// in the output's 8-bit rounding. Every failure is reported once through notifier (title "错误") and also returned;
// on failure no output file is written.
Expected<WrittenWatermark> WriteWatermark(const QString& picture, const QString& watermark, Channels channels,
                                          Notifier& notifier);

}  // namespace lumivex
