#pragma once
// Finding a hidden file: the engine dumps the picture's low bits to the scratch file
// "tempA.bin" (adaptive depth first, then depth 1), the dump is searched for the file
// package, and a found file is extracted into the scratch folder "defile".

#include "file_lock.h"
#include "file_package.h"

#include "core/engine.h"
#include "core/notifier.h"
#include "core/result.h"

#include <QString>
#include <memory>

namespace lumivex {

// Searches picture for a file package: de_bin_A first, de_bin when that finds none.
// Returns the last reader's package (found() false when no content was found). An engine
// run that leaves no dump is reported through notifier ("临时文件写入失败：" + path,
// title "错误") and the search goes on. Fails with EngineFailed (the engine's reason) only
// when the engine refused the picture and no dump could be searched. Holds one dump's
// package at a time. started: the first reader's run from StartFileSearch(picture), or
// none to run it here.
Expected<FilePackage> SearchFilePackage(const QString& picture, Notifier& notifier,
                                        std::unique_ptr<QueuedEngineRun> started = nullptr);

// Searches a JPEG's coefficients for a file package (de_jpg into the scratch file
// "tempJ.bin": the coefficients only, no pixel is decoded). found() false when they hide
// none; EngineFailed (the engine's reason) when the engine refused the picture (not a JPEG
// it can read, a damaged one).
Expected<FilePackage> SearchJpegPackage(const QString& picture);

// Hands the first reader's engine run on picture to the engine now (an earlier dump
// removed first), so that it goes on beside other work; hand it to SearchFilePackage. None
// without a data folder.
std::unique_ptr<QueuedEngineRun> StartFileSearch(const QString& picture);

// The longest start of text whose UTF-8 form is at most bytes bytes: whole characters only.
QString CutUtf8(const QString& text, int bytes);

// A name that is safe to create inside one folder: the last component of name (after
// the last "\" or "/"), with characters that file systems refuse (controls, < > : " | ? *)
// and characters that make the shown name lie (Unicode format characters such as the
// bidi controls and zero-width characters, line and paragraph separators) replaced by "_", trailing dots and blanks dropped, reserved device names prefixed
// with "_", and at most 200 UTF-8 bytes (the extension kept). An empty result, "." or
// ".." becomes "unnamed".
QString SafeFoundName(const QString& name);

// Empties and re-creates the scratch folder "defile", writes the found file into it
// under SafeFoundName and returns its path.
Expected<QString> ExtractFoundFile(const FilePackage& package);

// Writes the found file into folder under SafeFoundName; never replaces an existing file
// or link, even a dangling one (Refused, "文件已存在，未替换："), and never leaves a
// partial file. Returns the path written.
Expected<QString> ExtractFoundFileTo(const FilePackage& package, const QString& folder);

// An unlocked file (see UnlockPackage) reaches the disk only through these, each time as
// a file its owner alone may read (0600 from its creation on, see OwnerOnlyPermissions).

// Empties and re-creates "defile" and writes the unlocked file into it under
// SafeFoundName of its real name, for the desktop to open; returns its path.
Expected<QString> ExtractUnlockedFile(const UnlockedFile& file);

// Writes the unlocked file into folder under SafeFoundName of its real name with the rules
// of ExtractFoundFileTo (never replacing a file). Returns the path written.
Expected<QString> ExtractUnlockedFileTo(const UnlockedFile& file, const QString& folder);

// Writes the unlocked file to path, which the user chose in a save dialog, replacing a
// file there; a failure ("写出文件失败：" and path) leaves that file as it was.
Status SaveUnlockedFile(const UnlockedFile& file, const QString& path);

}  // namespace lumivex
