#pragma once
// Texts for the user. Every source text is the Chinese text the user sees; a program may
// install a catalogue (context "lumivex") that replaces them: the command line does so for
// non-Chinese locales, the windows never do.

#include <QString>

namespace lumivex {

// The text in the current language. A literal passed along through a variable is marked
// where it is written with QT_TRANSLATE_NOOP("lumivex", ...) so the catalogue tools find it.
QString Tr(const char* source);

// text followed by reason in parentheses: full-width ones in Chinese, " (reason)" in a
// catalogue's language.
QString WithReason(const QString& text, const QString& reason);

// The title of every failure message: "错误".
QString ErrorTitle();

}  // namespace lumivex
