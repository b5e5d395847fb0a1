// The codecs module (module_seam.h): the picture library's image codecs behind C calls.
#include "module_seam.h"

#include <opencv2/imgcodecs.hpp>

#include <new>

extern "C" {

MURK_MODULE_EXPORT const char* murk_module_stamp(void) { return MURK_MODULE_STAMP; }

MURK_MODULE_EXPORT int murk_codecs_read(const char* path, int flags, MurkPicture* picture) {
  *picture = MurkPicture{};
  try {
    auto* decoded = new cv::Mat(cv::imread(path, flags));
    if (decoded->empty()) {
      delete decoded;
      return 0;
    }
    *picture = MurkPicture{decoded->rows, decoded->cols, decoded->type(), decoded->step[0], decoded->data, decoded};
    return 1;
  } catch (const cv::Exception& e) {
    return e.func.find("validateInputImageSize") != std::string::npos ? 2 : 0;
  } catch (...) {
    return 0;
  }
}

MURK_MODULE_EXPORT void murk_codecs_release(MurkPicture* picture) {
  delete static_cast<cv::Mat*>(picture->handle);
  *picture = MurkPicture{};
}

MURK_MODULE_EXPORT int murk_codecs_write(const char* path, const MurkPicture* picture) {
  try {
    return cv::imwrite(path, cv::Mat(picture->rows, picture->cols, picture->type, picture->data, picture->step)) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

MURK_MODULE_EXPORT int murk_codecs_can_write(const char* path) {
  try {
    return cv::haveImageWriter(path) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
