#pragma once
// Texts for the user. Every source text is the Chinese text the user sees; under any other
// locale the English catalogue (context "lumivex") replaces them (language.h).

#include <QString>

namespace lumivex {

// The text in the current language. A literal passed along through a variable is marked
// where it is written with QT_TRANSLATE_NOOP("lumivex", ...) so the catalogue tools find it.
// disambiguation tells apart one source text that needs two translations (a word on a
// button and the same word in a table heading, say).
QString Tr(const char* source, const char* disambiguation = nullptr);

// text followed by reason in parentheses: full-width ones in Chinese, " (reason)" in a
// catalogue's language.
QString WithReason(const QString& text, const QString& reason);

// The title of every failure message: "错误".
QString ErrorTitle();

}  // namespace lumivex
