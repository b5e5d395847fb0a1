#pragma once
// Passwords for locked files, read where they never show: from the terminal with echo
// off, or from a file named with --password-file. A password never travels on the
// command line itself, and nothing here prints it.

#include "core/result.h"
#include "workflows/secret.h"

#include <QString>
#include <QStringList>

namespace lumivex::cli {

// The longest password accepted, in bytes.
inline constexpr int kMaxPasswordBytes = 4096;

// The first line of file (without its line end). Refused when it is empty or longer than
// kMaxPasswordBytes; Unreadable when the file cannot be read.
Expected<Secret> PasswordFromFile(const QString& file);

// Asks on the terminal (not on standard input or output, which may be redirected) with
// echo off; with confirm asks a second time and refuses two different answers. Fails
// (Refused) when there is no terminal or the password is empty.
Expected<Secret> PasswordFromTerminal(bool confirm);

// PasswordFromFile(file) when file is not empty, else PasswordFromTerminal(confirm).
Expected<Secret> ReadPassword(const QString& file, bool confirm);

}  // namespace lumivex::cli
