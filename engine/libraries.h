// The parts of the picture library that bring large dependency trees are loaded when a verb
// first needs them, each through a module of the engine's own beside its executable
// (module_seam.h): the codecs (about 120 libraries, GDAL and DICOM among them) on the
// first picture other than PNG read or written (PNG pictures never need them: png_file.h),
// the windows (a GUI toolkit with OpenGL) only for the display verbs. A run with no verb
// loads only the library's core.
#pragma once

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace murk {

// The library reads its decoders' size limits (OPENCV_IO_MAX_IMAGE_WIDTH, _HEIGHT and
// _PIXELS) from the environment once, as its codecs load: the engine sets them to its own
// limits (common/picture_limits.h) before it loads a module, whatever the environment held,
// so that pictures of every format are held to the same limits.

// cv::imread, cv::imwrite with the encoder's defaults, cv::haveImageWriter. A codecs module
// that cannot be loaded, or comes from another build, throws EngineError. *oversized: the
// decoder refused the picture for its size, read from its header.
cv::Mat DecodePictureFile(const std::string& path, int flags, bool* oversized);
bool EncodePictureFile(const std::string& path, const cv::Mat& picture);
bool CanEncodePictureFile(const std::string& path);

struct ShownPicture {
  std::string title;
  cv::Mat picture;
};

// Shows each picture in a window of its own until a key is pressed in one of them or one
// of them is closed. On
// systems where the window toolkit ends the process when the display cannot be opened,
// the windows live in a child process, so that failure becomes EngineError (path names
// the picture concerned) instead of an abort.
void ShowUntilKey(const std::vector<ShownPicture>& windows, const std::string& path);

}  // namespace murk
