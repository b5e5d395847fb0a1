#pragma once
// Output pictures for the user: new files beside the source picture, named
//   DirOf(source) + StripExtension(NameOf(source)) + suffix + n + ".png"
// (".jpg" for a JPEG that stays a JPEG) with n the smallest of 1 .. 99999 that names no
// existing file (a link counts, even a
// dangling one). A source without any
// folder gives a name in the current folder. No existing file is ever replaced: the file
// is written under a temporary name and renamed into place only where no file of that
// name exists at that moment.

#include "result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFileDevice>
#include <QString>
#include <functional>

class QIODevice;

namespace lumivex {

// The extension of every output picture but a JPEG that stays a JPEG.
inline constexpr char kPngExtension[] = "png";
inline constexpr char kJpegExtension[] = "jpg";

// The first free output name for source and suffix; "" when all 99999 are taken.
QString FreeOutputPath(const QString& source, const QString& suffix, const QString& extension = kPngExtension);

// A new file that never replaces one: content is written in full under a temporary name in
// folder, then renamed (without replacing, so a name taken meanwhile, even by another
// process, is skipped) to the first of nameAt(1) .. nameAt(count) that no file has.
// permissions: those of the new file. ReadOnly: folder does not let this user write.
struct NewFile {
    enum class Outcome { Written, NamesTaken, ReadOnly, Failed } outcome = Outcome::Failed;
    QString path;  // the name written; for NamesTaken the last name; otherwise the name tried
};
NewFile WriteNewFile(QIODevice& content, const QString& folder, const std::function<QString(int)>& nameAt, int count,
                     QFileDevice::Permissions permissions);
// The same for one name; NamesTaken when a file of that name exists.
NewFile WriteNewFile(QIODevice& content, const QString& path, QFileDevice::Permissions permissions);
// The same for content in memory, written from where it lies (no buffer in between).
NewFile WriteNewFile(QByteArrayView content, const QString& path, QFileDevice::Permissions permissions);
// Permissions of an ordinary new file (read-write for the owner, readable by all).
QFileDevice::Permissions OrdinaryFilePermissions();
// Permissions of a file only its owner may read or write (0600). Every new file is staged
// with them, so a file written with them is never readable by others, not even while it
// is being written.
QFileDevice::Permissions OwnerOnlyPermissions();

// Copies the file from to the first free output name; returns the name written.
// Failures: ReadOnlyFolder, NamesExhausted, WriteFailed.
Expected<QString> CopyToFreeOutput(const QString& from, const QString& source, const QString& suffix,
                                   const QString& extension = kPngExtension);

// Writes bytes to path, replacing a file there (for destinations the user chose in a
// save dialog), through a temporary file so a failure leaves the old file intact.
Status WriteFileReplacing(const QString& path, const QByteArray& bytes);
// The same for bytes only their owner may read: the file replacing path is staged in
// path's folder as 0600 from its creation and renamed over path, whatever permissions the
// replaced file had (a save through QSaveFile would take those, or the umask's). A link
// at path is replaced, not written through. Nothing goes through a buffer in between.
Status WriteOwnerOnlyFileReplacing(const QString& path, QByteArrayView bytes);
// Copies a file to path the same way as WriteFileReplacing.
Status CopyFileReplacing(const QString& from, const QString& path);

}  // namespace lumivex
