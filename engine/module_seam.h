/* The engine's own modules over the picture library's codecs and windows, loaded when a
 * verb first needs them (libraries.h). Plain C on both sides of the seam: the modules are
 * built against the library's C++ interface, the engine sees only these functions.
 *
 * Each module answers murk_module_stamp with the stamp of the sources it was built from
 * (MURK_MODULE_STAMP, the same for the engine of that build), which is also part of its
 * file name; the engine takes only modules with its own stamp. */
#ifndef MURK_MODULE_SEAM_H
#define MURK_MODULE_SEAM_H

#include <stddef.h>

#if defined(_WIN32)
#define MURK_MODULE_EXPORT __declspec(dllexport)
#else
#define MURK_MODULE_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A picture in memory: rows x cols pixels of the library's sample type `type` (CV_8UC3 and
 * so on), rows step bytes apart. handle is the codecs module's own for a picture it
 * decoded (null otherwise). */
typedef struct MurkPicture {
  int rows;
  int cols;
  int type;
  size_t step;
  unsigned char* data;
  void* handle;
} MurkPicture;

typedef const char* (*MurkModuleStamp)(void);

/* Codecs module. read: path decoded as cv::imread(path, flags) does into *picture; 1 on
 * success, 2 for a picture whose header names a size beyond the decoders' limits, 0 for
 * any other file it cannot decode (picture left empty both times). A decoded picture is
 * given back with release. write: cv::imwrite(path, picture) with the encoders' defaults, 1
 * when written. can_write: cv::haveImageWriter(path). None of them throws. */
typedef int (*MurkCodecsRead)(const char* path, int flags, MurkPicture* picture);
typedef void (*MurkCodecsRelease)(MurkPicture* picture);
typedef int (*MurkCodecsWrite)(const char* path, const MurkPicture* picture);
typedef int (*MurkCodecsCanWrite)(const char* path);

/* Windows module: shows each picture in an autosized window of its own under its title,
 * waits until a key is pressed in any of them or one of them is closed, and closes them
 * all; 1 when that went through. */
typedef int (*MurkWindowsShow)(const char* const* titles, const MurkPicture* pictures, int count);

#ifdef __cplusplus
}
#endif

#endif /* MURK_MODULE_SEAM_H */
