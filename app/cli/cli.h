#pragma once
// Command registry of lumivex-cli. A command file defines its commands with
//   static const lumivex::cli::Registration reg{"name", "args", "summary", &Run};
// Run gets the words after the command name and returns the exit status:
//   0 success, 2 a refusal the user can act on (too large, not writable), 1 other failures.
// Every command answers --help itself through the registry.

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace lumivex::cli {

enum Exit { kOk = 0, kFailed = 1, kRefused = 2 };

struct Command {
    QString name;
    QString usage;    // the words after the name, e.g. "PICTURE FILE [--depth D]"
    QString summary;  // one line
    std::function<int(const QStringList& args)> run;
};

struct Registration {
    Registration(const char* name, const char* usage, const char* summary, std::function<int(const QStringList&)> run);
};

const std::vector<Command>& Commands();

QTextStream& Out();  // standard output, UTF-8
QTextStream& Err();  // standard error, UTF-8

// Small argument helpers: take the value after a flag ("--depth 3"), removing both words;
// returns false when the flag is absent; sets *bad when the flag has no value.
bool TakeOption(QStringList& args, const QString& flag, QString* value, bool* bad);
bool TakeFlag(QStringList& args, const QString& flag);
// Prints "usage: lumivex-cli NAME USAGE" on stderr and returns kFailed.
int UsageError(const QString& name);

}  // namespace lumivex::cli
