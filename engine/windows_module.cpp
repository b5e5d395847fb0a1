// The windows module (module_seam.h): the picture library's windows behind one C call.
#include "module_seam.h"

#include <opencv2/highgui.hpp>

extern "C" {

MURK_MODULE_EXPORT const char* murk_module_stamp(void) { return MURK_MODULE_STAMP; }

MURK_MODULE_EXPORT int murk_windows_show(const char* const* titles, const MurkPicture* pictures, int count) {
  try {
    for (int i = 0; i < count; ++i) {
      const MurkPicture& p = pictures[i];
      cv::namedWindow(titles[i], cv::WINDOW_AUTOSIZE);
      cv::imshow(titles[i], cv::Mat(p.rows, p.cols, p.type, p.data, p.step));
    }
    // A key in any of the windows ends the view, and so does closing one of them (the
    // desktop's close button hides it, and a wait for a key alone would never end).
    for (;;) {
      if (cv::waitKey(100) >= 0) break;
      bool all_shown = true;
      for (int i = 0; i < count; ++i) all_shown = all_shown && cv::getWindowProperty(titles[i], cv::WND_PROP_VISIBLE) > 0;
      if (!all_shown) break;
    }
    cv::destroyAllWindows();
    return 1;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
