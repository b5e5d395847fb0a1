#pragma once
// Texts that reach a given QR version, and an in-process stand-in for the engine's
// en_mig that produces the parity plane a written picture would show.

#include "qrtext/text_symbol.h"

#include <QString>
#include <opencv2/core.hpp>

namespace lumivex::testing {

enum class TextKind { Ascii, Chinese, Mixed, Emoji };
const char* KindName(TextKind kind);

// A deterministic text of n characters (code points) of the kind.
QString SampleText(TextKind kind, int n, unsigned seed);
// The longest prefix of SampleText(kind, ..., seed) whose symbol has this version; when
// shortest is set, the shortest one instead (one character more than version - 1 holds).
QString TextForVersion(int version, TextKind kind, unsigned seed, bool shortest = false);

// The smallest square picture side that passes the fit test for a symbol of this side.
int SmallestFittingSide(int symbolSide);

struct Embedded {
    cv::Mat plane;    // 8-bit, 255 where the blue channel's lowest bit is 1
    cv::Rect region;  // where the symbol picture (quiet zone included) went
};
// The plane of a width x height picture after en_mig with this symbol, built with
// OpenCV's own nearest-neighbour resize so that it does not share code with the reader.
Embedded EmbedPlane(const TextSymbol& symbol, int width, int height);

}  // namespace lumivex::testing
