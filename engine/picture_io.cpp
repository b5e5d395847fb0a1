#include "picture_io.h"

#include "libraries.h"
#include "png_file.h"

#include "common/jpeg_start.h"
#include "common/picture_limits.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace murk {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
int DupFd(int fd) { return _dup(fd); }
int Dup2Fd(int from, int to) { return _dup2(from, to); }
int CloseFd(int fd) { return _close(fd); }
int OpenNullDevice() { return _open("NUL", _O_WRONLY); }
int FileNo(std::FILE* f) { return _fileno(f); }
long ProcessId() { return _getpid(); }
#else
int DupFd(int fd) { return dup(fd); }
int Dup2Fd(int from, int to) { return dup2(from, to); }
int CloseFd(int fd) { return close(fd); }
int OpenNullDevice() { return open("/dev/null", O_WRONLY); }
int FileNo(std::FILE* f) { return fileno(f); }
long ProcessId() { return static_cast<long>(getpid()); }
#endif

// The codec libraries report their own diagnostics on stderr ("libpng error: ...",
// "Premature end of JPEG file"). The engine's stderr carries exactly one line per failure,
// so those are taken aside while a codec runs and the engine names the problem itself;
// Captured() gives what the codec said.
class StderrCapture {
 public:
  StderrCapture() {
    std::fflush(stderr);
    sink_ = std::tmpfile();
    saved_ = DupFd(2);
    if (saved_ >= 0) {
      const int sink_fd = sink_ != nullptr ? FileNo(sink_) : OpenNullDevice();
      if (sink_fd >= 0) Dup2Fd(sink_fd, 2);
      if (sink_ == nullptr && sink_fd >= 0) CloseFd(sink_fd);
    }
  }
  ~StderrCapture() {
    Restore();
    if (sink_ != nullptr) std::fclose(sink_);
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Ends the capture; the start of what was written meanwhile.
  std::string Captured() {
    Restore();
    if (sink_ == nullptr || std::fseek(sink_, 0, SEEK_SET) != 0) return std::string();
    std::string text(std::size_t(1) << 14, '\0');
    text.resize(std::fread(&text[0], 1, text.size(), sink_));
    return text;
  }

 private:
  void Restore() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      Dup2Fd(saved_, 2);
      CloseFd(saved_);
      saved_ = -1;
    }
  }

  std::FILE* sink_ = nullptr;
  int saved_ = -1;
};

std::string LimitsText() {
  return "1x1 to " + std::to_string(common::kMaxSide) + " per side and " + std::to_string(common::kMaxPixels) +
         " pixels";
}

// Paths are echoed inside a one-line message; control characters would break the line.
std::string Printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02x", c);
      out += esc;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint32_t Be16(const std::uint8_t* p) { return (std::uint32_t(p[0]) << 8) | p[1]; }
std::uint32_t Le16(const std::uint8_t* p) { return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8); }
std::uint32_t Le32(const std::uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }

enum class Format { kOther, kPng, kJpeg, kBmp, kGif };

Format Sniff(const std::uint8_t* head, std::size_t n) {
  static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
  if (n >= 8 && std::memcmp(head, kPng, 8) == 0) return Format::kPng;
  if (common::StartsAsJpeg(head, n)) return Format::kJpeg;
  if (n >= 2 && head[0] == 'B' && head[1] == 'M') return Format::kBmp;
  if (n >= 6 && (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0)) {
    return Format::kGif;
  }
  return Format::kOther;
}

// Sequential reading of a file through a 64 KiB buffer.
class ByteReader {
 public:
  explicit ByteReader(std::FILE* f) : f_(f), buffer_(std::size_t(1) << 16) {}

  bool Next(std::uint8_t& byte) {
    if (pos_ == len_ && !Fill()) return false;
    byte = buffer_[pos_++];
    return true;
  }

  bool Skip(std::size_t n) {
    while (n > 0) {
      if (pos_ == len_ && !Fill()) return false;
      const std::size_t step = std::min(n, len_ - pos_);
      pos_ += step;
      n -= step;
    }
    return true;
  }

  // Moves past the next 0xff byte; false when the file ends first.
  bool SkipPastFF() {
    while (true) {
      if (pos_ == len_ && !Fill()) return false;
      const void* hit = std::memchr(&buffer_[pos_], 0xff, len_ - pos_);
      if (hit != nullptr) {
        pos_ = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - buffer_.data()) + 1;
        return true;
      }
      pos_ = len_;
    }
  }

 private:
  bool Fill() {
    len_ = std::fread(buffer_.data(), 1, buffer_.size(), f_);
    pos_ = 0;
    return len_ > 0;
  }

  std::FILE* f_;
  std::vector<std::uint8_t> buffer_;
  std::size_t pos_ = 0, len_ = 0;
};

struct JpegLayout {
  bool complete = false;  // the end-of-image marker was reached
  std::int64_t rows = -1;
  std::int64_t cols = -1;
};

// Walks a JPEG file from just after its start-of-image marker: marker segments are skipped
// by their length, entropy-coded data up to the next marker that is neither a stuffed
// 0xff00 nor a restart, stray bytes up to the next 0xff (as the decoder does). A file that
// ends before its end-of-image marker is truncated: the decoder would fill the missing part
// with grey and call it a picture.
JpegLayout WalkJpeg(ByteReader& in) {
  JpegLayout layout;
  std::uint8_t marker = 0, b[5];
  while (true) {
    if (!in.SkipPastFF()) return layout;
    do {
      if (!in.Next(marker)) return layout;
    } while (marker == 0xff);
    if (marker == 0xd9) {
      layout.complete = true;
      return layout;
    }
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) continue;  // no length
    if (!in.Next(b[0]) || !in.Next(b[1])) return layout;
    const std::size_t length = Be16(b);
    if (length < 2) continue;
    std::size_t rest = length - 2;
    const bool frame_header = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 &&
                              marker != 0xc8 && marker != 0xcc;
    if (frame_header && rest >= 5) {
      for (std::uint8_t& x : b) {
        if (!in.Next(x)) return layout;
      }
      layout.rows = Be16(b + 1);
      layout.cols = Be16(b + 3);
      rest -= 5;
    }
    if (!in.Skip(rest)) return layout;
  }
}

// Checks what can be known about the file before it is decoded; throws on a failure. The
// size of a picture in another format is checked by the library's decoder once it has read
// the header (the limits are in its environment, libraries.h).
Format Inspect(const std::string& path) {
  std::string problem;
  std::FILE* f = OpenRegularFile(path, &problem);
  if (f == nullptr) Fail(problem, path);
  struct Closer {
    std::FILE* f;
    ~Closer() { std::fclose(f); }
  } closer{f};

  std::uint8_t head[32];
  const std::size_t n = std::fread(head, 1, sizeof head, f);
  if (n == 0) Fail("picture file is empty", path);

  const Format format = Sniff(head, n);
  switch (format) {
    case Format::kGif:
      Fail("GIF pictures cannot be read", path);
    case Format::kPng:
      if (n < 24) Fail("picture file is truncated", path);
      CheckPictureSize(Be32(head + 20), Be32(head + 16), path);
      break;
    case Format::kBmp: {
      if (n < 26) Fail("picture file is truncated", path);
      const bool core = Le32(head + 14) == 12;  // the old header, with 16-bit sizes
      const std::int64_t cols = core ? std::int64_t(Le16(head + 18)) : std::int32_t(Le32(head + 18));
      const std::int64_t rows = core ? std::int64_t(Le16(head + 20)) : std::int32_t(Le32(head + 22));
      // Negative rows run top-down; a negative width is left to the decoder.
      if (cols >= 0) CheckPictureSize(rows < 0 ? -rows : rows, cols, path);
      break;
    }
    case Format::kJpeg: {
      if (std::fseek(f, 2, SEEK_SET) != 0) Fail("cannot read picture", path);
      ByteReader reader(f);
      const JpegLayout layout = WalkJpeg(reader);
      if (!layout.complete) Fail("picture file is truncated", path);
      // A frame that names no size is left to the decoder (it may give its rows later).
      if (layout.rows > 0 && layout.cols > 0) CheckPictureSize(layout.rows, layout.cols, path);
      break;
    }
    case Format::kOther: break;
  }
  return format;
}

cv::Mat Decode(const std::string& path, int flags, int type) {
  const Format format = Inspect(path);
  cv::Mat picture;
  std::string said;
  // Most pictures are PNG: read them without loading the codec module. A file this leaves
  // (damage, an Exif chunk) goes to the library as any other, for its own verdict.
  if (format == Format::kPng) picture = DecodePngAsLibrary(path, flags);
  if (picture.empty()) {
    StderrCapture capture;
    bool oversized = false;
    try {
      picture = DecodePictureFile(path, flags, &oversized);
    } catch (const cv::Exception&) {
      picture.release();
    }
    said = capture.Captured();
    if (oversized) Fail("picture size is outside " + LimitsText(), path);
  }
  if (picture.empty()) Fail("not a readable picture, or a damaged one", path);
  // Where the library's codecs were loaded before the engine set their limits (a program
  // linking them itself), they decode pictures up to their own limits: the engine's hold.
  CheckPictureSize(picture.rows, picture.cols, path);
  // The JPEG decoder reports a damaged or cut-short scan only as a warning ("Corrupt JPEG
  // data: ...", "Premature end of JPEG file") and fills the rest of the picture with grey;
  // such a picture would pass for a real one.
  if (format == Format::kJpeg && (said.find("Corrupt JPEG data") != std::string::npos ||
                                  said.find("Premature end of JPEG file") != std::string::npos)) {
    Fail("picture file is damaged (corrupt JPEG data)", path);
  }
  if (picture.type() != type) Fail("picture decodes to an unexpected sample type", path);
  if (!picture.isContinuous()) picture = picture.clone();
  return picture;
}


}  // namespace

bool StampOf(const std::string& path, FileStamp* stamp) {
#ifdef _WIN32
  struct _stat64 st;
  if (_stat64(path.c_str(), &st) != 0) return false;
  stamp->modified_ns = static_cast<std::int64_t>(st.st_mtime) * 1000000000;
  stamp->changed_ns = static_cast<std::int64_t>(st.st_ctime) * 1000000000;
#else
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
#if defined(__APPLE__)
  stamp->modified_ns = std::int64_t(st.st_mtimespec.tv_sec) * 1000000000 + st.st_mtimespec.tv_nsec;
  stamp->changed_ns = std::int64_t(st.st_ctimespec.tv_sec) * 1000000000 + st.st_ctimespec.tv_nsec;
#else
  stamp->modified_ns = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp->changed_ns = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
#endif
  stamp->device = static_cast<std::uint64_t>(st.st_dev);
  stamp->number = static_cast<std::uint64_t>(st.st_ino);
#endif
  stamp->size = static_cast<std::int64_t>(st.st_size);
  return true;
}

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool MayKeepRead(const FileStamp& before, const FileStamp& after, std::int64_t started_ns) {
  // A file changed within this span before it was read may change again without a new
  // time stamp (file systems keep times in steps of up to 2 s).
  constexpr std::int64_t kSettledNs = std::int64_t(2) * 1000000000;
  return after == before && started_ns - before.modified_ns >= kSettledNs;
}

namespace {

// The last picture read through ReadPictureShared in a session: one at a time, dropped
// before another picture is decoded so that two never take memory together.
struct KeptPicture {
  bool enabled = false;
  std::string path;
  FileStamp stamp;
  cv::Mat picture;

  void Drop() {
    path.clear();
    picture.release();
  }
  bool Holds(const std::string& p, const FileStamp& s) const { return !picture.empty() && path == p && stamp == s; }
};

KeptPicture& Kept() {
  static KeptPicture kept;
  return kept;
}

void Forget(const std::string& path) {
  if (Kept().path == path) Kept().Drop();
}

std::size_t NameStart(const std::string& path) {
  const std::size_t sep = path.find_last_of("/\\");
  return sep == std::string::npos ? 0 : sep + 1;
}

void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

}  // namespace

std::FILE* OpenRegularFile(const std::string& path, std::string* problem) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (!fs::exists(st)) {
    *problem = "picture not found";
    return nullptr;
  }
  if (fs::is_directory(st)) {
    *problem = "picture path is a folder";
    return nullptr;
  }
  if (!fs::is_regular_file(st)) {
    *problem = "not a regular file (a pipe or a device)";
    return nullptr;
  }
#ifdef _WIN32
  std::FILE* f = std::fopen(path.c_str(), "rb");
#else
  // Opened without blocking and checked again, so that a path swapped for a pipe after
  // the check above cannot hold the run.
  std::FILE* f = nullptr;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    struct stat opened {};
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0) {
      f = fdopen(fd, "rb");
    }
    if (f == nullptr) close(fd);
  }
#endif
  if (f == nullptr) *problem = "cannot open picture";
  return f;
}

void Fail(const std::string& problem, const std::string& path) {
  throw EngineError("Murkweller: " + problem + ": " + Printable(path));
}

void CheckPictureSize(std::int64_t rows, std::int64_t cols, const std::string& path) {
  if (!common::WithinPictureLimits(rows, cols)) {
    Fail("picture size " + std::to_string(cols) + "x" + std::to_string(rows) + " is outside " + LimitsText(), path);
  }
}

cv::Mat ReadPicture(const std::string& path) {
  KeptPicture& kept = Kept();
  FileStamp stamp;
  if (kept.enabled && StampOf(path, &stamp) && kept.Holds(path, stamp)) {
    cv::Mat picture = kept.picture;
    kept.Drop();
    return picture;
  }
  kept.Drop();
  return Decode(path, cv::IMREAD_COLOR, CV_8UC3);
}

cv::Mat ReadPictureShared(const std::string& path) {
  KeptPicture& kept = Kept();
  if (!kept.enabled) return Decode(path, cv::IMREAD_COLOR, CV_8UC3);
  FileStamp before;
  const bool stamped = StampOf(path, &before);
  if (stamped && kept.Holds(path, before)) return kept.picture;
  kept.Drop();
  const std::int64_t started = NowNs();
  cv::Mat picture = Decode(path, cv::IMREAD_COLOR, CV_8UC3);
  FileStamp after;
  // Kept only when the file did not change while it was decoded and had settled before.
  if (stamped && StampOf(path, &after) && MayKeepRead(before, after, started)) {
    kept.path = path;
    kept.stamp = before;
    kept.picture = picture;
  }
  return picture;
}

bool KeepsDecodedPictures() { return Kept().enabled; }

void KeepDecodedPictures(bool keep) {
  Kept().enabled = keep;
  if (!keep) Kept().Drop();
}

cv::Mat ReadGreyPicture(const std::string& path) {
  return Decode(path, cv::IMREAD_GRAYSCALE, CV_8UC1);
}

std::string TempPathFor(const std::string& path) {
  const std::size_t name_start = NameStart(path);
  const std::string name = path.substr(name_start);
  const std::size_t dot = name.find_last_of('.');
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  return path.substr(0, name_start) + "." + name + ".tmp-" + std::to_string(ProcessId()) +
         extension;
}

namespace {

// Whether an output under temp is a PNG that png_file writes itself (8-bit, 1, 3 or 4
// channels), without the codec module.
bool WritesOwnPng(const std::string& temp, int depth, int channels) {
  return HasPngExtension(temp) && depth == CV_8U && (channels == 1 || channels == 3 || channels == 4);
}

// Renames a written temp over path, or removes it and fails.
void CommitPicture(const std::string& path, const std::string& temp, bool written) {
  if (!written) {
    RemoveQuietly(temp);
    Fail("cannot write picture", path);
  }
  Forget(path);
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    RemoveQuietly(temp);
    Fail("cannot write picture", path);
  }
}

}  // namespace

void WritePicture(const std::string& path, const cv::Mat& picture) {
  const std::string temp = TempPathFor(path);
  bool written = false;
  if (!picture.empty() && picture.dims == 2 && WritesOwnPng(temp, picture.depth(), picture.channels())) {
    written = EncodePngAsLibrary(temp, picture);
  } else {
    if (!CanEncodePictureFile(path)) Fail("no picture format for the output's extension", path);
    try {
      StderrCapture quiet;
      written = EncodePictureFile(temp, picture);
    } catch (const cv::Exception&) {
      written = false;
    }
  }
  CommitPicture(path, temp, written);
}

void WritePictureFile(const std::string& path, const std::function<bool(std::FILE* file)>& write_file) {
  const std::string temp = TempPathFor(path);
  bool written = false;
  if (std::FILE* f = std::fopen(temp.c_str(), "wb")) {
    // Large writes in few calls: a plane of a megabyte would take hundreds at the default.
    std::setvbuf(f, nullptr, _IOFBF, std::size_t(1) << 18);
    written = write_file(f);
    written = std::fclose(f) == 0 && written;
  }
  CommitPicture(path, temp, written);
}

void WritePictureRows(const std::string& path, int rows, int cols, int channels,
                      const std::function<void(int r, std::uint8_t* row)>& make_row) {
  const std::string temp = TempPathFor(path);
  if (!WritesOwnPng(temp, CV_8U, channels)) {
    cv::Mat picture(rows, cols, CV_MAKETYPE(CV_8U, channels));
    for (int r = 0; r < rows; ++r) make_row(r, picture.ptr<std::uint8_t>(r));
    WritePicture(path, picture);
    return;
  }
  CommitPicture(path, temp, EncodePngInOnePiece(temp, rows, cols, channels, [&make_row](int r, std::uint8_t* row) {
                  make_row(r, row);
                  return static_cast<const std::uint8_t*>(row);
                }));
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)), temp_(TempPathFor(path_)) {
  file_ = std::fopen(temp_.c_str(), "wb");
  if (file_ == nullptr) Fail("cannot create output file", path_);
}

OutputFile::~OutputFile() {
  if (file_ != nullptr) std::fclose(file_);
  if (!committed_) RemoveQuietly(temp_);
}

void OutputFile::Write(const std::uint8_t* data, std::size_t size) {
  if (size != 0 && std::fwrite(data, 1, size, file_) != size) Fail("cannot write output file", path_);
}

void OutputFile::Commit() {
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!closed) Fail("cannot write output file", path_);
  Forget(path_);
  std::error_code ec;
  fs::rename(temp_, path_, ec);
  if (ec) Fail("cannot write output file", path_);
  committed_ = true;
}

void CheckChannel(int k, const std::string& path) {
  if (k < 0 || k > 2) {
    Fail("channel selector " + std::to_string(k) + " is outside 0 (blue) to 2 (red)", path);
  }
}

void EvenSamples(std::uint8_t* samples, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t v = samples[i];
    samples[i] = v == 255 ? std::uint8_t(254) : std::uint8_t(v + (v & 1));
  }
}

void EvenChannel(cv::Mat& picture, int k) {
  CV_Assert(picture.type() == CV_8UC3 && k >= 0 && k < 3);
  for (int r = 0; r < picture.rows; ++r) {
    std::uint8_t* p = picture.ptr<std::uint8_t>(r) + k;
    for (int c = 0; c < picture.cols; ++c, p += 3) {
      const std::uint8_t v = *p;
      *p = v == 255 ? std::uint8_t(254) : std::uint8_t(v + (v & 1));
    }
  }
}

}  // namespace murk
