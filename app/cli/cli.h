#pragma once
// Command registry of lumivex-cli. A command file defines its commands with
//   static const lumivex::cli::Registration reg{"name", "args", "summary", {options}, &Run};
// Run gets the words after the command name, parsed against the command's options, and
// returns the exit status (ExitFor). Every command answers --help itself through the registry.

#include "core/notifier.h"
#include "core/result.h"

#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <vector>

namespace lumivex::cli {

// Exit status: 0 success, 2 a refusal the user can act on (too large, not writable, a file
// that exists and is not replaced, output names used up, a locked file that the password
// does not open), 1 every other failure.
enum Exit { kOk = 0, kFailed = 1, kRefused = 2 };

// The one mapping from a failure to the exit status; every command uses it.
int ExitFor(FailKind kind);
// Prints the failure's message as one line on stderr and returns ExitFor(its kind).
int Fail(const Failure& failure);

// Failures the operations report on the way: one line on stderr each, the text alone.
class StderrNotifier : public Notifier {
public:
    void error(const QString& title, const QString& text) override;
};

// One option of a command: a flag ("--lock") or one that takes the next word as its value
// ("--depth 3").
struct Option {
    const char* name;
    bool takesValue;
};

// A command's words, parsed against its options: options anywhere among the positional
// words, until a lone "--" after which every word is positional. An unknown option, a
// value option given twice or without its value, is a usage error before the command runs.
struct Args {
    QStringList words;                // the positional words, in order
    QHash<QString, QString> options;  // the options given, with their values ("" for a flag)
    bool has(const char* name) const { return options.contains(QLatin1String(name)); }
    QString value(const char* name) const { return options.value(QLatin1String(name)); }
};

struct Command {
    QString name;
    QString usage;    // the words after the name, e.g. "PICTURE FILE [--depth D]"
    QString summary;  // one line
    std::vector<Option> options;
    std::function<int(const Args& args)> run;
};

struct Registration {
    Registration(const char* name, const char* usage, const char* summary, std::vector<Option> options,
                 std::function<int(const Args&)> run);
};

const std::vector<Command>& Commands();

QTextStream& Out();  // standard output, UTF-8
QTextStream& Err();  // standard error, UTF-8

// Prints "usage: lumivex-cli NAME USAGE" on stderr and returns kFailed.
int UsageError(const QString& name);

// Every command that takes a picture starts here: true when the engine decodes it (its
// size in *size when given); otherwise its one line goes to stderr and the command ends
// with kFailed before anything else happens.
bool ReadablePicture(const QString& picture, QSize* size = nullptr);
// The same for commands that only search a picture: a JPEG passes at once, its search
// reading the coefficients alone (and saying itself why a picture cannot be read).
bool SearchablePicture(const QString& picture);
// Says on stderr, before a write, that the picture's transparency will be lost.
void NoteTransparency(const QString& picture);

}  // namespace lumivex::cli
