#pragma once
// What a picture hides, searched in a fixed order: a JPEG in its coefficients alone (a
// file or a text written into a JPEG that stays a JPEG, found without decoding a pixel;
// its pixels' low bits keep nothing); any other picture for a text (a QR Code symbol in
// the blue channel's lowest bit), and only when there is none, a file package in the low
// bits. The windows' detection on load and on the decode
// button, the batch detection and lumivex-cli's detect command all use this one search.

#include "file_lock.h"
#include "file_package.h"

#include "core/notifier.h"
#include "core/result.h"

#include <QString>

#include <optional>

namespace lumivex {

struct Detection {
    enum class Kind { Nothing, Text, File };
    Kind kind = Kind::Nothing;
    QString text;      // Kind::Text: the hidden text, never empty
    FilePackage file;  // Kind::File: the hidden file (content and name)
    // A file locked with a password: file holds the container under the neutral name;
    // UnlockPackage gives the real file.
    bool locked() const { return kind == Kind::File && IsLockedPackage(file); }
};

// The search: a JPEG by SearchJpegHidden; any other picture (and a JPEG whose coefficients
// the engine cannot read) for a text, then a file. Fails (Unreadable, with the engine's
// reason) only when the engine cannot read the picture at all; a picture that hides
// nothing is a Detection of Kind::Nothing. The file search reports a missing engine dump
// through notifier and goes on.
Expected<Detection> SearchHidden(const QString& picture, Notifier& notifier);

// What a JPEG's coefficients hide (a text or a file of the JPEG mode, or Kind::Nothing),
// the whole search of a JPEG whose coefficients the engine reads: its pixels' low bits
// keep nothing. None for a picture whose bytes are no JPEG's and one the engine cannot read
// that way (12-bit, lossless, damaged): the searches of its pixels then say what they
// find. Reads the coefficients only, no pixel.
std::optional<Detection> SearchJpegHidden(const QString& picture);

// The same for callers that show nothing for an unreadable picture: Kind::Nothing then.
Detection DetectHidden(const QString& picture, Notifier& notifier);

// The hidden text alone, searched in the same order (a JPEG's coefficients, then the QR
// Code symbol); "" when there is none. Fails as ReadHiddenText.
Expected<QString> SearchHiddenText(const QString& picture);

}  // namespace lumivex
