#pragma once
// Finds and decodes the text symbols in a parity plane (the engine's de_mig output).
//
// The engine enlarges a symbol by nearest neighbour to T x T pixels, so module widths
// alternate (2 and 3 pixels at a factor of 2.5), which general QR detectors often
// misread. The reader therefore inverts that enlargement: given the square region a
// symbol occupies, each version's cells are sampled back at the source pixel positions,
// checked against the version's fixed patterns, and the best match is decoded at one
// module per cell, its fixed patterns restored first. The region is found two ways:
//  - frames: the quiet zone makes a symbol's region a light square whose top and bottom
//    rows are single light runs against the dark rest of the carrier's plane; a crop or
//    a paste into another picture moves that frame but keeps its size;
//  - placement: where en_mig puts each version in a plane of this size, for a frame
//    damaged by an edit.
// Only when neither reads anything is the whole plane handed to a general detector.

#include <QByteArray>
#include <opencv2/core.hpp>
#include <vector>

namespace lumivex::qrread {

enum class Route {
    Nothing,     // no symbol decoded
    Frames,      // read inside frames found in the plane
    Placement,   // read at en_mig's placement for this plane size
    WholePlane,  // the general detector read it from the whole plane
};

struct PlaneSymbols {
    std::vector<QByteArray> data;  // each symbol's bytes, top to bottom, left to right
    Route route = Route::Nothing;
};

// plane: 8-bit, one channel; a pixel is light when not 0.
PlaneSymbols DecodePlane(const cv::Mat& plane);

// Builds the tables a search checks regions against (every version's fixed modules),
// which the first search of a process would otherwise build: about 10 ms, most of it the
// first touch of their memory. Safe on any thread; once built, calls return at once.
void PrepareSearch();
bool SearchPrepared();

// The three ways on their own, for measurement.
PlaneSymbols DecodeAtFrames(const cv::Mat& plane);
PlaneSymbols DecodeAtPlacement(const cv::Mat& plane);
PlaneSymbols DecodeWholePlane(const cv::Mat& plane);

// The longest prefix of bytes that is well-formed UTF-8 (no overlong forms, surrogates
// or code points above U+10FFFF): a symbol's text is cut before its first invalid byte.
QByteArray ValidUtf8Prefix(const QByteArray& bytes);

}  // namespace lumivex::qrread
