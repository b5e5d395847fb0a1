#pragma once
// Engine scripts: lines of engine words typed by the user, each run as one engine call
// after template expansion. A line is never handed to a shell: it is split into words
// here and the engine is started with that list.

#include "batch_run.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace lumivex::batch {

struct ScriptLine {
    int number;    // counted from 1 over every line, empty ones included; the line's %次数%
    QString text;  // as typed
};

// The lines of a script that are run: split at "\r\n" (a lone "\n" or "\r" ends a line
// too), numbered over all lines, empty lines left out.
std::vector<ScriptLine> ScriptLines(const QString& script);

// The words of a line: blanks (spaces, tabs) separate words; a double-quoted stretch
// belongs to its word whatever it holds, quotes removed, so "D:\my pics\a.png" is one
// word and "" an empty one. An unclosed quote runs to the end of the line. Backslashes are
// plain characters.
QStringList SplitWords(const QString& line);

// The file a line's template variables describe: the line split at every single space,
// the pieces that start with a double quote kept, first and last character of each
// removed, and the third of them taken; "" when there are fewer than three. A quoted path
// holding a space is therefore cut at that space.
QString ScriptFile(const QString& line);

// The engine words of a script line: the line expanded as a template with ScriptFile and
// its number at the moment now, then split into words.
QStringList ScriptWords(const ScriptLine& line, const QDateTime& now);

// Runs each line of the script with the engine, one run after another, waited for. A row
// of the report is a line; a line fails when its engine run fails (with the engine's
// reason). shown is the expanded line. Nothing of the engine's console output is read.
RunReport RunScript(const QString& script, const RunHooks& hooks = {});

}  // namespace lumivex::batch
