#include "libraries.h"

#include "picture_io.h"

#if defined(MURK_CODECS_LIBRARY) && defined(MURK_WINDOWS_LIBRARY)
#define MURK_LOAD_ON_USE 1
#include <dlfcn.h>
#else
#include <opencv2/highgui.hpp>
#include <opencv2/imgcodecs.hpp>
#endif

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
#include <system_error>
#include <cstdio>
#include <cstdlib>

namespace murk {

#ifdef MURK_LOAD_ON_USE

namespace {

// The library's C++ entry points under their Itanium names (libstdc++'s string ABI), the
// names the linker would have bound had the modules been linked.
using ImreadFn = cv::Mat (*)(const cv::String&, int);
using ImwriteFn = bool (*)(const cv::String&, cv::InputArray, const std::vector<int>&);
using HaveWriterFn = bool (*)(const cv::String&);
using NamedWindowFn = void (*)(const cv::String&, int);
using ImshowFn = void (*)(const cv::String&, cv::InputArray);
using WaitKeyFn = int (*)(int);
using DestroyAllFn = void (*)();

#define MURK_STRING "NSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"

struct Codecs {
  ImreadFn imread = nullptr;
  ImwriteFn imwrite = nullptr;
  HaveWriterFn have_writer = nullptr;
  std::string error;
};

struct Windows {
  NamedWindowFn named_window = nullptr;
  ImshowFn imshow = nullptr;
  WaitKeyFn wait_key = nullptr;
  DestroyAllFn destroy_all = nullptr;
  std::string error;
};

template <class Fn>
bool Bind(void* module, const char* name, Fn* fn, std::string* error) {
  *fn = reinterpret_cast<Fn>(dlsym(module, name));
  if (*fn == nullptr && error->empty()) *error = std::string("missing ") + name;
  return *fn != nullptr;
}

void* Open(const char* file, std::string* error) {
  void* module = dlopen(file, RTLD_LAZY | RTLD_LOCAL);
  if (module == nullptr) {
    const char* why = dlerror();
    *error = why != nullptr ? why : file;
  }
  return module;
}

const Codecs& LoadedCodecs() {
  static const Codecs codecs = [] {
    Codecs c;
    void* module = Open(MURK_CODECS_LIBRARY, &c.error);
    if (module == nullptr) return c;
    Bind(module, "_ZN2cv6imreadERK" MURK_STRING "i", &c.imread, &c.error);
    Bind(module, "_ZN2cv7imwriteERK" MURK_STRING "RKNS_11_InputArrayERKSt6vectorIiSaIiEE", &c.imwrite, &c.error);
    Bind(module, "_ZN2cv15haveImageWriterERK" MURK_STRING, &c.have_writer, &c.error);
    return c;
  }();
  return codecs;
}

const Codecs& RequireCodecs(const std::string& path) {
  const Codecs& c = LoadedCodecs();
  if (!c.error.empty()) Fail("cannot load the picture codecs (" + c.error + ")", path);
  return c;
}

Windows LoadWindows() {
  Windows w;
  void* module = Open(MURK_WINDOWS_LIBRARY, &w.error);
  if (module == nullptr) return w;
  Bind(module, "_ZN2cv11namedWindowERK" MURK_STRING "i", &w.named_window, &w.error);
  Bind(module, "_ZN2cv6imshowERK" MURK_STRING "RKNS_11_InputArrayE", &w.imshow, &w.error);
  Bind(module, "_ZN2cv7waitKeyEi", &w.wait_key, &w.error);
  Bind(module, "_ZN2cv17destroyAllWindowsEv", &w.destroy_all, &w.error);
  return w;
}

#undef MURK_STRING

}  // namespace

cv::Mat DecodePictureFile(const std::string& path, int flags) { return RequireCodecs(path).imread(path, flags); }

bool EncodePictureFile(const std::string& path, const cv::Mat& picture) {
  return RequireCodecs(path).imwrite(path, picture, std::vector<int>());
}

bool CanEncodePictureFile(const std::string& path) { return RequireCodecs(path).have_writer(path); }

namespace {

// Exit statuses of the window child.
constexpr int kShownAndClosed = 0;
constexpr int kNoWindowModule = 3;

int ShowInThisProcess(const std::vector<ShownPicture>& windows) {
  const Windows w = LoadWindows();
  if (!w.error.empty()) return kNoWindowModule;
  for (const ShownPicture& shown : windows) {
    w.named_window(shown.title, 1 /* cv::WINDOW_AUTOSIZE */);
    w.imshow(shown.title, shown.picture);
  }
  w.wait_key(0);
  w.destroy_all();
  return kShownAndClosed;
}

}  // namespace

#else  // the modules are linked

cv::Mat DecodePictureFile(const std::string& path, int flags) { return cv::imread(path, flags); }

bool EncodePictureFile(const std::string& path, const cv::Mat& picture) { return cv::imwrite(path, picture); }

bool CanEncodePictureFile(const std::string& path) { return cv::haveImageWriter(path); }

namespace {

constexpr int kShownAndClosed = 0;
[[maybe_unused]] constexpr int kNoWindowModule = 3;

int ShowInThisProcess(const std::vector<ShownPicture>& windows) {
  for (const ShownPicture& shown : windows) {
    cv::namedWindow(shown.title, cv::WINDOW_AUTOSIZE);
    cv::imshow(shown.title, shown.picture);
  }
  cv::waitKey(0);
  cv::destroyAllWindows();
  return kShownAndClosed;
}

}  // namespace

#endif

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
  if (ShowInThisProcess(windows) != kShownAndClosed) Fail("cannot load the window module", path);
#endif
}

}  // namespace murk
