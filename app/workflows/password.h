#pragma once
// The one encoding of a password, whatever it is entered through (the password dialogs,
// lumivex-cli's terminal prompt, a password file): the key of a locked file is derived
// from these bytes, so a file locked one way opens every other way.
//   UTF-8, in Unicode normalization form C (a composed "é" and "e" with a combining
//   accent are the same password), a leading byte-order mark (U+FEFF) dropped,
//   1 .. kMaxPasswordBytes bytes after that.
// The entered text itself is only the way in: a password file's line end is dropped by
// its reader before this.

#include "secret.h"

#include "core/result.h"

#include <QString>
#include <optional>

namespace lumivex {

// The longest password, in bytes of its encoded form: the one limit of every way in.
inline constexpr int kMaxPasswordBytes = 1024;

// What a reader takes in before encoding: normalization never shrinks text to less than
// a third of its bytes, so anything longer than this is too long whatever it encodes to.
inline constexpr int kMaxEnteredBytes = 4 * kMaxPasswordBytes;

// entered: the bytes typed on a terminal or read from a password file (UTF-8 expected).
// Fails (Refused) when they are not UTF-8, when nothing is left, or when the encoded form
// is longer than kMaxPasswordBytes; the message says which.
Expected<Secret> EncodePassword(const Secret& entered);

// The same for the text of a password field. Its characters are overwritten and text is
// cleared whatever the outcome. (A QString shared with another owner, such as a line edit,
// is wiped only in this copy: the caller clears that owner first.)
Expected<Secret> EncodePassword(QString& text);

// What one entered password opens a locked file with. Locking takes the encoded form
// alone; files locked before this encoding existed got their key from the entry as it was
// taken in then, which differs from the encoded form for a leading byte-order mark, text
// not in form C, bytes that are not UTF-8, or a text over the limit of that time:
//   terminal, password file  the line's bytes, 1..4096 of them
//   password field           the first 1024 UTF-16 units of its text (the field held no
//                            more), as UTF-8 with an unpaired surrogate as U+FFFD, not empty
// UnlockPackage (file_lock.h) tries encoded first and earlier only after WrongPassword.
struct PasswordForms {
    // EncodePassword's form, or its refusal: the answer when earlier does not open the file
    // either, so a password that opens nothing is told what it is told when locking.
    Expected<Secret> encoded;
    // The earlier form, when it differs from encoded and the earlier version took it.
    std::optional<Secret> earlier;
};

// The forms of entered (a terminal's or a password file's line, without its line end).
// Fails with EncodePassword's refusal when neither form exists.
Expected<PasswordForms> PasswordFormsToOpen(Secret&& entered);

// The forms of a password field's text, which is overwritten and cleared as by
// EncodePassword.
Expected<PasswordForms> PasswordFormsToOpen(QString& text);

}  // namespace lumivex
