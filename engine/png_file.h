// PNG files read and written through libpng directly, with exactly the calls the picture
// library's own PNG codec makes (same libpng, same transforms, same encoder settings), so
// a run whose pictures are all PNG need not load the library's codec module and its
// dependency tree (about 120 shared libraries, some 140 ms of every engine start).
//
// Results are those of cv::imread / cv::imwrite with default parameters, sample for sample
// and byte for byte; whatever this does not take on (see each function) is left to them.
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <functional>
#include <string>

namespace murk {

// Decodes the PNG file at path as cv::imread(path, flags) does, for flags
// cv::IMREAD_COLOR (8-bit blue-green-red) or cv::IMREAD_GRAYSCALE (8-bit grey). Returns an
// empty Mat, and leaves the verdict to cv::imread, for other flags, for a file that
// libpng rejects anywhere up to its end (cv::imread fails on those too, in its own words)
// and for a file whose Exif orientation the library applies (it turns such a picture as
// the tag says, by rules of its own; common/exif_orientation.h tells which).
cv::Mat DecodePngAsLibrary(const std::string& path, int flags);

// The two ways DecodePngAsLibrary goes, for tests and benchmarks. DecodePlainPng takes the
// common case in colour only, several times faster: the file read whole and decoded by
// common::DecodePlainPng (an 8-bit RGB or RGBA picture, not interlaced, every chunk sound
// and in order, no palette or transparency, no Exif that turns it). It returns an empty
// Mat for every other file. DecodePngWithLibpng is DecodePngAsLibrary without it.
cv::Mat DecodePlainPng(const std::string& path);
cv::Mat DecodePngWithLibpng(const std::string& path, int flags);

// Gives row r (0-based, top first) of a picture being encoded: cols pixels of the
// picture's channels, 8-bit samples in blue-green-red(-alpha) order. It may fill scratch
// (room for one row) and return it, or return a row of its own; the row is only read.
using RowSource = std::function<const std::uint8_t*(int r, std::uint8_t* scratch)>;

// Writes rows x cols pixels of 1, 3 or 4 8-bit channels to path as cv::imwrite with no
// parameters writes a ".png" name. False, with whatever was written left for the caller
// to remove, when the file cannot be created or written to the end (a full disk included,
// which cv::imwrite can miss at the final flush).
bool EncodePngAsLibrary(const std::string& path, int rows, int cols, int channels, const RowSource& rows_of);
bool EncodePngAsLibrary(const std::string& path, const cv::Mat& picture);

// Writes the same pixels as EncodePngAsLibrary (8-bit, 1, 3 or 4 channels, every row
// filtered by its left neighbour) with the whole filtered picture compressed at once by
// libdeflate (level 1): about half the time of zlib's run-length matching on the noise of
// a parity plane, and a smaller file, at the cost of holding the filtered picture
// (rows x (1 + cols x channels) bytes) and its compressed stream in memory. The bytes are
// not the library encoder's. False, with whatever was written left for the caller to
// remove, when the file cannot be written to the end or the memory is not there.
bool EncodePngInOnePiece(const std::string& path, int rows, int cols, int channels, const RowSource& rows_of);

// Whether cv::imwrite would choose its PNG encoder for path: the extension after the last
// dot is "png" in any case.
bool HasPngExtension(const std::string& path);

}  // namespace murk
