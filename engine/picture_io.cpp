#include "picture_io.h"

#include "libraries.h"
#include "png_file.h"

#include "common/picture_limits.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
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

std::uint64_t Le64(const std::uint8_t* p) { return Le32(p) | (std::uint64_t(Le32(p + 4)) << 32); }

enum class Format { kUnknown, kPng, kJpeg, kBmp, kGif, kTiff, kPnm, kSunRaster, kWebp, kJp2, kJ2k, kExr, kHdr };

Format Sniff(const std::uint8_t* head, std::size_t n) {
  static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
  static const std::uint8_t kJp2[12] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0d, 0x0a, 0x87, 0x0a};
  if (n >= 8 && std::memcmp(head, kPng, 8) == 0) return Format::kPng;
  if (n >= 3 && head[0] == 0xff && head[1] == 0xd8 && head[2] == 0xff) return Format::kJpeg;
  if (n >= 2 && head[0] == 'B' && head[1] == 'M') return Format::kBmp;
  if (n >= 6 && (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0)) {
    return Format::kGif;
  }
  if (n >= 4 && (std::memcmp(head, "II", 2) == 0 || std::memcmp(head, "MM", 2) == 0)) return Format::kTiff;
  if (n >= 2 && head[0] == 'P' && ((head[1] >= '1' && head[1] <= '7') || head[1] == 'F' || head[1] == 'f')) {
    return Format::kPnm;
  }
  if (n >= 4 && Be32(head) == 0x59a66a95u) return Format::kSunRaster;
  if (n >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0) return Format::kWebp;
  if (n >= 12 && std::memcmp(head, kJp2, 12) == 0) return Format::kJp2;
  if (n >= 4 && head[0] == 0xff && head[1] == 0x4f && head[2] == 0xff && head[3] == 0x51) return Format::kJ2k;
  if (n >= 4 && Le32(head) == 20000630u) return Format::kExr;
  if (n >= 2 && head[0] == '#' && head[1] == '?') return Format::kHdr;
  return Format::kUnknown;
}

// A picture's declared size; rows or cols -1 where the header could not be read, which
// leaves the verdict to the decoder.
struct Declared {
  std::int64_t rows = -1;
  std::int64_t cols = -1;
};

// Positions f at byte at (64-bit offsets on every platform).
bool SeekTo(std::FILE* f, std::uint64_t at) {
  if (at > std::uint64_t(INT64_MAX)) return false;
#ifdef _WIN32
  return _fseeki64(f, static_cast<long long>(at), SEEK_SET) == 0;
#else
  return fseeko(f, static_cast<off_t>(at), SEEK_SET) == 0;
#endif
}

bool ReadAt(std::FILE* f, std::uint64_t at, std::uint8_t* out, std::size_t n) {
  return SeekTo(f, at) && std::fread(out, 1, n, f) == n;
}

// The first page of a TIFF file (classic or big), as the decoder reads it.
Declared TiffSize(std::FILE* f, const std::uint8_t* head, std::size_t n) {
  Declared d;
  const bool le = head[0] == 'I';
  auto u16 = [le](const std::uint8_t* p) { return le ? Le16(p) : Be16(p); };
  auto u32 = [le](const std::uint8_t* p) { return le ? Le32(p) : Be32(p); };
  auto u64 = [le, u32](const std::uint8_t* p) {
    return le ? Le64(p) : (std::uint64_t(u32(p)) << 32) | u32(p + 4);
  };
  const std::uint32_t version = u16(head + 2);
  if (version != 42 && version != 43) return d;
  const bool big = version == 43;
  if (big && n < 16) return d;
  std::uint64_t ifd = big ? u64(head + 8) : u32(head + 4);
  std::uint8_t count_bytes[8];
  if (!ReadAt(f, ifd, count_bytes, big ? 8 : 2)) return d;
  const std::uint64_t entries = std::min<std::uint64_t>(big ? u64(count_bytes) : u16(count_bytes), 4096);
  const std::size_t entry_size = big ? 20 : 12;
  std::vector<std::uint8_t> table(entries * entry_size);
  if (!ReadAt(f, ifd + (big ? 8 : 2), table.data(), table.size())) return d;
  for (std::uint64_t i = 0; i < entries; ++i) {
    const std::uint8_t* e = &table[i * entry_size];
    const std::uint32_t tag = u16(e), type = u16(e + 2);
    const std::uint8_t* value = e + (big ? 12 : 8);
    std::int64_t v = -1;
    if (type == 3) v = u16(value);          // SHORT
    else if (type == 4) v = u32(value);     // LONG
    else if (type == 16) v = std::int64_t(std::min<std::uint64_t>(u64(value), INT64_MAX));  // LONG8
    if (tag == 256) d.cols = v;
    if (tag == 257) d.rows = v;
  }
  return d;
}

// The portable any-map family: "P1".."P6" and "PF"/"Pf" give width and height as the
// next two numbers (comments from "#" to the line end); "P7" names them WIDTH and HEIGHT.
Declared PnmSize(const std::uint8_t* head, std::size_t n) {
  Declared d;
  std::string text(reinterpret_cast<const char*>(head) + 2, n - 2);
  if (head[1] == '7') {
    auto number_after = [&text](const char* key) -> std::int64_t {
      const std::size_t at = text.find(key);
      if (at == std::string::npos) return -1;
      return std::strtoll(text.c_str() + at + std::strlen(key), nullptr, 10);
    };
    d.cols = number_after("WIDTH");
    d.rows = number_after("HEIGHT");
    return d;
  }
  std::int64_t numbers[2] = {-1, -1};
  std::size_t i = 0;
  for (std::int64_t& number : numbers) {
    while (i < text.size()) {
      if (text[i] == '#') {
        while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
      } else if (std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
      } else {
        break;
      }
    }
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return d;
    number = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      number = std::min<std::int64_t>(number * 10 + (text[i] - '0'), INT64_MAX / 100);
      ++i;
    }
  }
  d.cols = numbers[0];
  d.rows = numbers[1];
  return d;
}

Declared WebpSize(const std::uint8_t* head, std::size_t n) {
  Declared d;
  if (n < 30) return d;
  const std::uint8_t* chunk = head + 12;
  if (std::memcmp(chunk, "VP8X", 4) == 0) {
    d.cols = std::int64_t(Le32(head + 24) & 0xffffff) + 1;
    d.rows = std::int64_t(Le32(head + 27) & 0xffffff) + 1;
  } else if (std::memcmp(chunk, "VP8L", 4) == 0) {
    const std::uint32_t bits = Le32(head + 21);
    d.cols = std::int64_t(bits & 0x3fff) + 1;
    d.rows = std::int64_t((bits >> 14) & 0x3fff) + 1;
  } else if (std::memcmp(chunk, "VP8 ", 4) == 0) {
    d.cols = Le16(head + 26) & 0x3fff;
    d.rows = Le16(head + 28) & 0x3fff;
  }
  return d;
}

// A JPEG 2000 codestream's SIZ segment starts right after its first marker: Xsiz, Ysiz,
// XOsiz, YOsiz from byte 8 on. A JP2 file wraps it; its header box holds an image header
// box with the height and the width.
Declared J2kSize(const std::uint8_t* siz) {
  Declared d;
  d.cols = std::int64_t(Be32(siz + 8)) - Be32(siz + 16);
  d.rows = std::int64_t(Be32(siz + 12)) - Be32(siz + 20);
  return d;
}

Declared Jp2Size(std::FILE* f) {
  Declared d;
  std::uint64_t at = 0;
  for (int boxes = 0; boxes < 64; ++boxes) {
    std::uint8_t box[16];
    if (!ReadAt(f, at, box, 8)) return d;
    std::uint64_t length = Be32(box);
    std::uint64_t header = 8;
    if (length == 1) {
      if (!ReadAt(f, at + 8, box + 8, 8)) return d;
      length = (std::uint64_t(Be32(box + 8)) << 32) | Be32(box + 12);
      header = 16;
    }
    if (std::memcmp(box + 4, "jp2h", 4) == 0) {
      std::uint8_t ihdr[16];
      if (!ReadAt(f, at + header, ihdr, sizeof ihdr) || std::memcmp(ihdr + 4, "ihdr", 4) != 0) return d;
      d.rows = Be32(ihdr + 8);
      d.cols = Be32(ihdr + 12);
      return d;
    }
    if (length < header) return d;  // 0: the box runs to the end of the file
    at += length;
  }
  return d;
}

// OpenEXR: attributes (name, type, size, value) follow the 8-byte magic and version until
// an empty name; the data window is the picture.
Declared ExrSize(std::FILE* f) {
  Declared d;
  std::uint64_t at = 8;
  for (int attributes = 0; attributes < 256; ++attributes) {
    std::uint8_t buffer[600];
    if (!SeekTo(f, at)) return d;
    const std::size_t len = std::fread(buffer, 1, sizeof buffer, f);
    if (len == 0 || buffer[0] == 0) return d;
    const void* name_end = std::memchr(buffer, 0, len);
    if (name_end == nullptr) return d;
    const std::size_t name_len = static_cast<const std::uint8_t*>(name_end) - buffer;
    const void* type_end = std::memchr(buffer + name_len + 1, 0, len - name_len - 1);
    if (type_end == nullptr) return d;
    const std::size_t value_at = static_cast<const std::uint8_t*>(type_end) - buffer + 1 + 4;
    if (value_at > len) return d;
    const std::uint32_t size = Le32(buffer + value_at - 4);
    if (std::strcmp(reinterpret_cast<const char*>(buffer), "dataWindow") == 0) {
      if (size != 16 || value_at + 16 > len) return d;
      const auto x0 = static_cast<std::int32_t>(Le32(buffer + value_at));
      const auto y0 = static_cast<std::int32_t>(Le32(buffer + value_at + 4));
      const auto x1 = static_cast<std::int32_t>(Le32(buffer + value_at + 8));
      const auto y1 = static_cast<std::int32_t>(Le32(buffer + value_at + 12));
      d.cols = std::int64_t(x1) - x0 + 1;
      d.rows = std::int64_t(y1) - y0 + 1;
      return d;
    }
    at += value_at + size;
  }
  return d;
}

// Radiance: header lines up to an empty line, then a line such as "-Y 480 +X 640".
Declared HdrSize(std::FILE* f) {
  Declared d;
  if (std::fseek(f, 0, SEEK_SET) != 0) return d;
  char line[512];
  bool header = true;
  for (int lines = 0; lines < 256 && std::fgets(line, sizeof line, f) != nullptr; ++lines) {
    if (header) {
      if (line[0] == '\n' || line[0] == '\r') header = false;
      continue;
    }
    char a[3], b[3];
    long long first = 0, second = 0;
    if (std::sscanf(line, "%2s %lld %2s %lld", a, &first, b, &second) != 4) return d;
    const bool y_first = a[1] == 'Y';
    d.rows = y_first ? first : second;
    d.cols = y_first ? second : first;
    return d;
  }
  return d;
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

// Checks what can be known about the file before it is decoded; throws on a failure.
Format Inspect(const std::string& path) {
  std::string problem;
  std::FILE* f = OpenRegularFile(path, &problem);
  if (f == nullptr) Fail(problem, path);
  struct Closer {
    std::FILE* f;
    ~Closer() { std::fclose(f); }
  } closer{f};

  std::uint8_t head[512];
  const std::size_t n = std::fread(head, 1, sizeof head, f);
  if (n == 0) Fail("picture file is empty", path);

  const Format format = Sniff(head, n);
  Declared declared;
  switch (format) {
    case Format::kGif:
      Fail("GIF pictures cannot be read", path);
    case Format::kPng:
      if (n < 24) Fail("picture file is truncated", path);
      declared.cols = Be32(head + 16);
      declared.rows = Be32(head + 20);
      break;
    case Format::kBmp:
      if (n < 26) Fail("picture file is truncated", path);
      if (Le32(head + 14) == 12) {
        declared.cols = Le16(head + 18);
        declared.rows = Le16(head + 20);
      } else {
        declared.cols = static_cast<std::int32_t>(Le32(head + 18));
        declared.rows = static_cast<std::int32_t>(Le32(head + 22));
        if (declared.rows < 0) declared.rows = -declared.rows;  // top-down rows
      }
      break;
    case Format::kJpeg: {
      if (std::fseek(f, 2, SEEK_SET) != 0) Fail("cannot read picture", path);
      ByteReader reader(f);
      const JpegLayout layout = WalkJpeg(reader);
      if (!layout.complete) Fail("picture file is truncated", path);
      declared.rows = layout.rows;
      declared.cols = layout.cols;
      break;
    }
    case Format::kTiff: declared = TiffSize(f, head, n); break;
    case Format::kPnm: declared = PnmSize(head, n); break;
    case Format::kSunRaster:
      if (n >= 12) {
        declared.cols = Be32(head + 4);
        declared.rows = Be32(head + 8);
      }
      break;
    case Format::kWebp: declared = WebpSize(head, n); break;
    case Format::kJp2: declared = Jp2Size(f); break;
    case Format::kJ2k:
      if (n >= 28) declared = J2kSize(head + 4);
      break;
    case Format::kExr: declared = ExrSize(f); break;
    case Format::kHdr: declared = HdrSize(f); break;
    case Format::kUnknown: break;
  }
  // A header that names no size is left to the decoder (a JPEG may name 0 rows and give
  // them later in the stream).
  const bool named = format == Format::kJpeg ? declared.rows > 0 && declared.cols > 0
                                             : declared.rows >= 0 && declared.cols >= 0;
  if (named) CheckPictureSize(declared.rows, declared.cols, path);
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
    try {
      picture = DecodePictureFile(path, flags);
    } catch (const cv::Exception&) {
      picture.release();
    }
    said = capture.Captured();
  }
  if (picture.empty()) Fail("not a readable picture, or a damaged one", path);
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
    Fail("picture size " + std::to_string(cols) + "x" + std::to_string(rows) + " is outside 1x1 to " +
             std::to_string(common::kMaxSide) + " per side and " + std::to_string(common::kMaxPixels) + " pixels",
         path);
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
