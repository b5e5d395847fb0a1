// lumivex-cli: a thin command line over the same operations the windows use.

#include "cli.h"

#include "core/data_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <memory>
#include <vector>

namespace lumivex::cli {

namespace {
std::vector<Command>& Registry()
{
    static std::vector<Command> commands;
    return commands;
}
}  // namespace

Registration::Registration(const char* name, const char* usage, const char* summary,
                           std::function<int(const QStringList&)> run)
{
    Registry().push_back({QString::fromUtf8(name), QString::fromUtf8(usage), QString::fromUtf8(summary), std::move(run)});
}

const std::vector<Command>& Commands()
{
    return Registry();
}

QTextStream& Out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& Err()
{
    static QTextStream stream(stderr);
    return stream;
}

bool TakeOption(QStringList& args, const QString& flag, QString* value, bool* bad)
{
    const int i = args.indexOf(flag);
    if (i < 0)
        return false;
    if (i + 1 >= args.size()) {
        *bad = true;
        args.removeAt(i);
        return true;
    }
    *value = args.at(i + 1);
    args.remove(i, 2);
    return true;
}

bool TakeFlag(QStringList& args, const QString& flag)
{
    return args.removeAll(flag) > 0;
}

int ExitFor(FailKind kind)
{
    switch (kind) {
    case FailKind::TooLarge:
    case FailKind::NotWritable:
    case FailKind::Refused:
    case FailKind::NamesExhausted:
    case FailKind::WrongPassword:
    case FailKind::Corrupt:
    case FailKind::Truncated:
    case FailKind::Unsupported:
        return kRefused;
    case FailKind::Unreadable:
    case FailKind::EngineFailed:
    case FailKind::WriteFailed:
        return kFailed;
    }
    return kFailed;
}

int Fail(const Failure& failure)
{
    Err() << failure.message << Qt::endl;
    return ExitFor(failure.kind);
}

void StderrNotifier::error(const QString&, const QString& text)
{
    Err() << text << Qt::endl;
}

int UsageError(const QString& name)
{
    for (const Command& c : Commands()) {
        if (c.name == name)
            Err() << "usage: lumivex-cli " << c.name << ' ' << c.usage << Qt::endl;
    }
    return kFailed;
}

namespace {

void PrintHelp(QTextStream& s)
{
    s << "usage: lumivex-cli COMMAND [ARGS...]\n\ncommands:\n";
    for (const Command& c : Commands())
        s << "  " << c.name << ' ' << c.usage << "\n      " << c.summary << '\n';
    s << "\nexit status: 0 success, 2 refused (too large, not writable), 1 other failures\n";
    s.flush();
}

}  // namespace
}  // namespace lumivex::cli

int main(int argc, char** argv)
{
    using namespace lumivex::cli;
    // Picture codecs come from the Gui module; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lumivex"));
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        PrintHelp(args.isEmpty() ? Err() : Out());
        return args.isEmpty() ? kFailed : kOk;
    }
    const QString name = args.takeFirst();
    for (const Command& c : Commands()) {
        if (c.name != name)
            continue;
        if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
            Out() << "usage: lumivex-cli " << c.name << ' ' << c.usage << "\n" << c.summary << Qt::endl;
            return kOk;
        }
        // The data folder lies beside the executable, as for the desktop program.
        auto folder = lumivex::DataFolder::Prepare(QCoreApplication::applicationDirPath());
        const int status = c.run(args);
        Out().flush();
        Err().flush();
        return status;
    }
    Err() << "lumivex-cli: unknown command '" << name << "'\n";
    PrintHelp(Err());
    return kFailed;
}
