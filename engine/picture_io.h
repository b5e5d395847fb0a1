// Picture and file input/output shared by every verb, and the failure type of the engine.
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace murk {

// A run that cannot finish. what() is the complete line the engine prints on stderr.
class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws EngineError with the line "Murkweller: <problem>: <path>".
[[noreturn]] void Fail(const std::string& problem, const std::string& path);

// Opens path for reading as bytes when it names a regular file (after links); a FIFO,
// device or folder is refused without blocking. nullptr on failure, *problem saying why.
std::FILE* OpenRegularFile(const std::string& path, std::string* problem);

// Throws unless rows x cols lies within the picture limits (common/picture_limits.h).
void CheckPictureSize(std::int64_t rows, std::int64_t cols, const std::string& path);

// Decodes a picture file (format from its content) into 8-bit blue-green-red samples:
// alpha dropped, grey expanded to three equal channels, deeper samples reduced to 8 bits.
// Missing, empty, truncated, oversized or undecodable files throw EngineError, and so do
// files that are not regular files and JPEG files the decoder had to patch up (corrupt
// or missing scan data, which it would fill with grey). The caller owns the result and
// may change it; a kept copy of the same file is handed over rather than decoded again.
cv::Mat ReadPicture(const std::string& path);

// The picture a verb only reads. While decoded pictures are kept (a session), the last one
// read this way stays decoded for the next request and is handed out again as long as its
// file is the same: path, size, modification and change time and, where the system has
// them, device and file number. Callers must not change the samples.
cv::Mat ReadPictureShared(const std::string& path);

// What identifies one version of a file, for keeping what was read from it.
struct FileStamp {
  std::int64_t size = -1;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  std::uint64_t device = 0, number = 0;
  bool operator==(const FileStamp& o) const {
    return size == o.size && modified_ns == o.modified_ns && changed_ns == o.changed_ns && device == o.device &&
           number == o.number;
  }
};

// The stamp of the file at path (following links): size, modification and change time
// and, where the system has them, device and file number. False when it cannot be had.
bool StampOf(const std::string& path, FileStamp* stamp);

// Nanoseconds of the system clock.
std::int64_t NowNs();

// Whether what a read made of a file may be kept for later requests: the file was stamped
// `before` the read, which started at started_ns (NowNs()), and `after` it; it must not have
// changed meanwhile and must have settled before (no change in the last 2 s).
bool MayKeepRead(const FileStamp& before, const FileStamp& after, std::int64_t started_ns);

// Turns keeping the last shared picture on or off (off drops it). Off for a plain run.
void KeepDecodedPictures(bool keep);
bool KeepsDecodedPictures();

// As ReadPicture, but into one 8-bit grey plane.
cv::Mat ReadGreyPicture(const std::string& path);

// The name an output is first written under: hidden, in the output's folder, keeping the
// output's extension so that the encoder is chosen as for the output itself,
// e.g. "dir/out.png" -> "dir/.out.png.tmp-<pid>.png". "\" and "/" both separate folders.
std::string TempPathFor(const std::string& path);

// Encodes the picture in the format named by the path's extension, with the encoder's
// defaults, under TempPathFor(path), then renames it over the path. On failure nothing is
// left at either name and EngineError is thrown.
void WritePicture(const std::string& path, const cv::Mat& picture);

// As WritePicture for a picture made row by row (rows x cols pixels of `channels` 8-bit
// samples, 1, 3 or 4): make_row(r, scratch) fills scratch, room for one row, with row r.
// The same pixels as WritePicture of the whole picture; a PNG output is compressed in one
// piece by EncodePngInOnePiece (faster on noise such as a parity plane, other bytes than
// the library's encoder), any other format goes through WritePicture.
void WritePictureRows(const std::string& path, int rows, int cols, int channels,
                      const std::function<void(int r, std::uint8_t* row)>& make_row);

// Puts a picture file made by write_file (given an open file, true when it wrote the
// whole picture) at path the way WritePicture does: under TempPathFor(path), then renamed;
// on failure nothing is left.
void WritePictureFile(const std::string& path, const std::function<bool(std::FILE* file)>& write_file);

// A byte file written under TempPathFor(path) and renamed into place by Commit(); dropped
// without trace when destroyed uncommitted.
class OutputFile {
 public:
  explicit OutputFile(std::string path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(const std::uint8_t* data, std::size_t size);
  void Commit();

 private:
  std::string path_;
  std::string temp_;
  std::FILE* file_ = nullptr;
  bool committed_ = false;
};

// Throws unless k names a channel (0 blue, 1 green, 2 red); path names the picture concerned.
void CheckChannel(int k, const std::string& path);

// Makes the lowest bit of channel k zero in every pixel of an 8-bit three-channel picture:
// odd samples round up (255 becomes 254), so every sample of the channel ends even and <= 254.
void EvenChannel(cv::Mat& picture, int k);

// EvenChannel over a run of samples, whatever their channel.
void EvenSamples(std::uint8_t* samples, std::size_t count);

}  // namespace murk
