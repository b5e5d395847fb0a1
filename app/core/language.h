#pragma once
// The language the programs speak. Every source text is the Chinese one (tr.h); the one
// English catalogue of the whole application, compiled at build time and embedded, replaces
// them for any other locale. Qt's own dialogs and buttons (file dialogs, message box
// buttons) follow the same language.

namespace lumivex {

enum class Language { Chinese, English };

// The user's language: Chinese when LC_ALL, else LC_MESSAGES, else LANG (the first of them
// that is set) starts with "zh", or, with none set, when the system locale's language is
// Chinese; English otherwise.
Language LocaleLanguage();

// Makes language the one Tr and Qt's own texts speak from now on; texts made before keep
// theirs. Needs the QCoreApplication made. Chinese installs Qt's Chinese catalogue (where
// the system has it), English the application's English one. False when a catalogue that
// language needs could not be loaded (the texts then stay as they were for that part).
bool UseLanguage(Language language);

// The language last made the one in use (Chinese before any UseLanguage).
Language CurrentLanguage();

}  // namespace lumivex
