#include "libraries.h"

#include "module_file.h"
#include "module_seam.h"
#include "picture_io.h"

#include "common/picture_limits.h"

#if defined(__unix__)
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace murk {

namespace {

template <class Fn>
bool Bind(void* module, const char* name, Fn* fn, std::string* error) {
  *fn = reinterpret_cast<Fn>(ModuleFunction(module, name));
  if (*fn == nullptr && error->empty()) *error = std::string("missing ") + name;
  return *fn != nullptr;
}

void SetDecoderLimits() {
  const std::pair<const char*, std::int64_t> limits[] = {{"OPENCV_IO_MAX_IMAGE_WIDTH", common::kMaxSide},
                                                         {"OPENCV_IO_MAX_IMAGE_HEIGHT", common::kMaxSide},
                                                         {"OPENCV_IO_MAX_IMAGE_PIXELS", common::kMaxPixels}};
  for (const auto& [name, value] : limits) {
#ifdef _WIN32
    _putenv_s(name, std::to_string(value).c_str());
#else
    setenv(name, std::to_string(value).c_str(), 1);
#endif
  }
}

// Opens the module file_name beside the engine's executable, when it comes from the
// engine's own build.
void* OpenOwnModule(const char* file_name, std::string* error) {
  SetDecoderLimits();
  const std::string path = ExecutableFolder() + file_name;
  void* module = OpenModule(path, error);
  MurkModuleStamp stamp = nullptr;
  if (module == nullptr || !Bind(module, "murk_module_stamp", &stamp, error)) return nullptr;
  if (std::strcmp(stamp(), MURK_MODULE_STAMP) != 0) {
    *error = path + " belongs to another engine build";
    return nullptr;
  }
  return module;
}

MurkPicture Describe(const cv::Mat& picture) {
  return {picture.rows, picture.cols, picture.type(), picture.step[0], picture.data, nullptr};
}

// Hands a picture the codecs module decoded back to it when the last Mat over it goes.
class DecodedPictures final : public cv::MatAllocator {
 public:
  explicit DecodedPictures(MurkCodecsRelease release) : release_(release) {}

  cv::Mat Wrap(const MurkPicture& p) const {
    cv::Mat picture(p.rows, p.cols, p.type, p.data, p.step);
    auto* u = new cv::UMatData(this);
    u->data = u->origdata = p.data;
    u->size = p.step * static_cast<std::size_t>(p.rows);
    u->userdata = p.handle;
    u->refcount = 1;
    picture.u = u;
    return picture;
  }

  // Pictures are only wrapped: a new size or type comes from the library's own allocator.
  cv::UMatData* allocate(int, const int*, int, void*, std::size_t*, cv::AccessFlag, cv::UMatUsageFlags) const override {
    return nullptr;
  }
  bool allocate(cv::UMatData*, cv::AccessFlag, cv::UMatUsageFlags) const override { return false; }
  void deallocate(cv::UMatData* u) const override {
    MurkPicture p{};
    p.handle = u->userdata;
    release_(&p);
    delete u;
  }

 private:
  MurkCodecsRelease release_;
};

struct Codecs {
  MurkCodecsRead read = nullptr;
  MurkCodecsRelease release = nullptr;
  MurkCodecsWrite write = nullptr;
  MurkCodecsCanWrite can_write = nullptr;
  const DecodedPictures* decoded = nullptr;  // never destroyed: a picture may outlive the run's statics
  std::string error;
};

const Codecs& RequireCodecs(const std::string& path) {
  static const Codecs codecs = [] {
    Codecs c;
    void* module = OpenOwnModule(MURK_CODECS_MODULE, &c.error);
    if (module != nullptr && Bind(module, "murk_codecs_read", &c.read, &c.error) &&
        Bind(module, "murk_codecs_release", &c.release, &c.error) &&
        Bind(module, "murk_codecs_write", &c.write, &c.error) &&
        Bind(module, "murk_codecs_can_write", &c.can_write, &c.error)) {
      c.decoded = new DecodedPictures(c.release);
    }
    return c;
  }();
  if (!codecs.error.empty()) Fail("cannot load the picture codecs (" + codecs.error + ")", path);
  return codecs;
}

// Exit statuses of the window child.
constexpr int kShownAndClosed = 0;
constexpr int kNoWindowModule = 3;
constexpr int kWindowsFailed = 4;

int ShowInThisProcess(const std::vector<ShownPicture>& windows) {
  std::string error;
  void* module = OpenOwnModule(MURK_WINDOWS_MODULE, &error);
  MurkWindowsShow show = nullptr;
  if (module == nullptr || !Bind(module, "murk_windows_show", &show, &error)) return kNoWindowModule;
  std::vector<const char*> titles;
  std::vector<MurkPicture> pictures;
  for (const ShownPicture& shown : windows) {
    titles.push_back(shown.title.c_str());
    pictures.push_back(Describe(shown.picture));
  }
  return show(titles.data(), pictures.data(), static_cast<int>(windows.size())) ? kShownAndClosed : kWindowsFailed;
}

}  // namespace

cv::Mat DecodePictureFile(const std::string& path, int flags, bool* oversized) {
  const Codecs& codecs = RequireCodecs(path);
  MurkPicture picture{};
  const int read = codecs.read(path.c_str(), flags, &picture);
  *oversized = read == 2;
  if (read != 1) return cv::Mat();
  return codecs.decoded->Wrap(picture);
}

bool EncodePictureFile(const std::string& path, const cv::Mat& picture) {
  if (picture.empty() || picture.dims != 2) return false;
  const MurkPicture described = Describe(picture);
  return RequireCodecs(path).write(path.c_str(), &described) != 0;
}

bool CanEncodePictureFile(const std::string& path) { return RequireCodecs(path).can_write(path.c_str()) != 0; }

void ShowUntilKey(const std::vector<ShownPicture>& windows, const std::string& path) {
#if defined(__unix__)
  // The window toolkit aborts the whole process when it cannot reach the display; the
  // child takes that fall, the parent names it.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) Fail("cannot start the windows", path);
  if (child == 0) {
#if defined(__linux__)
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // the windows close with the engine run
    if (getppid() == 1) _exit(1);
#endif
    // The toolkit's own complaints would break the engine's one-line report.
    const int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) dup2(null_fd, 2);
    _exit(ShowInThisProcess(windows));
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) Fail("cannot start the windows", path);
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kShownAndClosed) return;
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNoWindowModule) Fail("cannot load the window module", path);
  const char* display = std::getenv("DISPLAY");
  Fail(std::string("cannot open a window on the display") +
           (display != nullptr && *display != '\0' ? std::string(" ") + display : std::string()),
       path);
#else
  const int shown = ShowInThisProcess(windows);
  if (shown == kNoWindowModule) Fail("cannot load the window module", path);
  if (shown != kShownAndClosed) Fail("cannot open a window on the display", path);
#endif
}

}  // namespace murk
