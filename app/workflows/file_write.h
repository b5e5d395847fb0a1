#pragma once
// Hiding a file, with its name, in a picture: the file package goes to the scratch file
// "temp_in.bin", the engine writes "temp_in.png", and that is copied to a new name
// beside the picture (photo.jpg -> photo_LXfile1.png, never replacing a file). In the JPEG
// mode the package goes to "temp_jpg.bin", into the picture's coefficients, and out as
// "temp_out.jpg" (photo.jpg -> photo_LXfile1.jpg).

#include "file_lock.h"

#include "core/result.h"

#include "common/bit_capacity.h"

#include <QSize>
#include <QString>
#include <QtGlobal>

namespace lumivex {

// A password lock for WriteFile: the file is hidden as an encrypted container under the
// neutral name (see file_lock.h). cost is the key derivation's; tests pass a cheap one.
struct FileLock {
    const Secret& password;
    LockCost cost = DefaultLockCost();
};

// Bytes a file needs in a picture: its size plus its name's length in GB18030 (GBK)
// bytes, or when locked the container plus the neutral name; -1 when the file cannot be
// read. Compared against FileCapacity.
qint64 FileNeeded(const QString& file, bool locked = false);

// Hides file in picture and returns the output picture's path.
// depth (1..8) is the write depth the capacity is checked at; automatic selects the
// engine's adaptive writer (en_bin_A, which picks its own depth of 2..8 up to what the
// package needs) over the one-bit writer (en_bin, capacity of depth 1 whatever depth says).
// Failures, with nothing written beside the picture:
//   Unreadable    the picture cannot be decoded by the engine (checked first, see
//                 EnginePictureSize), or the file to hide is no readable regular file
//   TooLarge      the message is TooLargeText(file, needed, capacity)
//   Refused       the file's content holds the package's end marker (it could not be
//                 found again)
//   EngineFailed  the writing run failed; the message is its reason
//   WriteFailed   a scratch file or the output could not be written
//   ReadOnlyFolder the picture's folder does not let this user write
//   NamesExhausted all 99999 output names are taken
// With a lock, the too-large check counts the container's overhead, and an empty password
// or a name over 4096 UTF-8 bytes is Refused.
Expected<QString> WriteFile(const QString& picture, const QString& file, int depth, bool automatic,
                            const FileLock* lock = nullptr);

// Hides file in the JPEG picture's coefficients (en_jpg), so that the output is a JPEG of
// the same photo, "<name>_LXfile<n>.jpg" beside it: the same file package (plain or, with
// lock, the locked container), the same refusals and failures as WriteFile, checked against
// the JPEG mode's capacity (JpegFileCapacityFor); a picture that is no JPEG is Refused and
// one the engine cannot keep Unreadable (JpegPayloadCapacity). Nothing is written beside the
// picture after a failure.
Expected<QString> WriteFileIntoJpeg(const QString& picture, const QString& file, const FileLock* lock = nullptr);

// Hides the scratch file package (a file package of at most JpegPayloadCapacity bytes) in
// picture's coefficients and copies the result to the first free "<name><suffix><n>.jpg".
// EngineFailed with the engine's reason when the engine refuses; then the output naming's
// failures (ReadOnlyFolder, NamesExhausted, WriteFailed).
Expected<QString> WriteJpegPackage(const QString& picture, const QString& package, const QString& suffix);

// Whether a write at the chosen depth uses the engine's adaptive writer: depth 1 writes
// one bit per sample (en_bin); 2..8 let en_bin_A choose up to that depth.
constexpr bool WritesAdaptively(int depth) { return depth >= common::kMinAdaptiveDepth; }

// common::AdaptiveDepthFor and common::ReadableBytes for a picture of this size.
int AdaptiveDepthFor(qint64 length, QSize size);
qint64 ReadableBytes(QSize size, int depth, bool adaptive);

}  // namespace lumivex
