// lumivex-cli: a thin command line over the same operations the windows use.

#include "cli.h"

#include "core/data_folder.h"
#include "core/engine.h"
#include "core/picture_info.h"
#include "core/tr.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>
#include <cstdio>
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

namespace {

// A command's usage line, in the current language.
QString UsageLine(const Command& c)
{
    return Tr("用法：lumivex-cli %1 %2").arg(c.name, Tr(c.usage.toUtf8().constData()));
}

void PrintHelp(QTextStream& s)
{
    s << Tr("用法：lumivex-cli 命令 [参数...]") << "\n\n" << Tr("命令：") << '\n';
    for (const Command& c : Commands())
        s << "  " << c.name << ' ' << Tr(c.usage.toUtf8().constData()) << "\n      "
          << Tr(c.summary.toUtf8().constData()) << '\n';
    s << '\n'
      << Tr("退出状态：0 成功；2 用户可以处理的拒绝（太大、不可写入、文件已存在未替换、输出文件名已用尽）；"
            "1 其他失败")
      << Qt::endl;
}

// The first word that looks like an option ("--name" or "-x") and is none of the
// command's, or "". Options are the "--name" words of its usage; words after a lone "--"
// are never options.
QString UnknownOption(const Command& c, const QStringList& args)
{
    static const QRegularExpression optionWord(QStringLiteral("^(--[^-].*|-[A-Za-z].*)$"));
    static const QRegularExpression optionInUsage(QStringLiteral("--[A-Za-z][A-Za-z-]*"));
    QStringList known;
    for (const auto& match : optionInUsage.globalMatch(c.usage))
        known << match.captured();
    for (const QString& word : args) {
        if (word == QLatin1String("--"))
            break;
        if (optionWord.match(word).hasMatch() && !known.contains(word))
            return word;
    }
    return QString();
}

// Chinese under a Chinese locale (the texts as written), English otherwise. The message
// language follows LC_ALL, then LC_MESSAGES, then LANG, as for any program on the system.
bool ChineseLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value.startsWith(QLatin1String("zh"));
    }
    return QLocale::system().language() == QLocale::Chinese;
}

// The libraries' own notes (the platform's runtime folder, libpng's remarks on colour
// profiles read through Qt's picture plugins) mean nothing to the user of a command:
// only a fatal one is shown.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

}  // namespace

int UsageError(const QString& name)
{
    for (const Command& c : Commands()) {
        if (c.name == name)
            Err() << UsageLine(c) << Qt::endl;
    }
    return kFailed;
}

bool ReadablePicture(const QString& picture, QSize* size)
{
    const Expected<QSize> decoded = EnginePictureSize(picture);
    if (!decoded) {
        Err() << decoded.message() << Qt::endl;
        return false;
    }
    if (size)
        *size = *decoded;
    return true;
}

void NoteTransparency(const QString& picture)
{
    const QString notice = TransparencyNotice(picture);
    if (!notice.isEmpty())
        Err() << notice << Qt::endl;
}

// Runs the command the words name.
int Run(QStringList args)
{
    if (args.isEmpty()) {
        Err() << Tr("用法：lumivex-cli 命令 [参数...]") << Tr("（lumivex-cli --help 列出全部命令）") << Qt::endl;
        return kFailed;
    }
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        PrintHelp(Out());
        return kOk;
    }
    const QString name = args.takeFirst();
    for (const Command& c : Commands()) {
        if (c.name != name)
            continue;
        if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
            Out() << UsageLine(c) << '\n' << Tr(c.summary.toUtf8().constData()) << Qt::endl;
            return kOk;
        }
        const QString unknown = UnknownOption(c, args);
        if (!unknown.isEmpty()) {
            Err() << Tr("未知选项：%1").arg(unknown) << Qt::endl;
            return UsageError(c.name);
        }
        args.removeOne(QStringLiteral("--"));
        // The data folder lies beside the executable, as for the desktop program.
        auto folder = lumivex::DataFolder::Prepare(QCoreApplication::applicationDirPath());
        // Every command works through the engine: it gets ready while the command starts.
        lumivex::StartEngineSession();
        return c.run(args);
    }
    Err() << Tr("未知命令：%1").arg(name) << Tr("（lumivex-cli --help 列出全部命令）") << Qt::endl;
    return kFailed;
}

}  // namespace lumivex::cli

int main(int argc, char** argv)
{
    using namespace lumivex::cli;
    qInstallMessageHandler(QuietMessages);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lumivex"));
    // The texts are written in Chinese; the English catalogue replaces them elsewhere.
    QTranslator english;
    if (!ChineseLocale() && english.load(QStringLiteral(":/lumivex/cli/lumivex_en.qm")))
        QCoreApplication::installTranslator(&english);
    const int status = Run(app.arguments().mid(1));
    Out().flush();
    Err().flush();
    return status;
}
