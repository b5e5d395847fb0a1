// lumivex-cli: a thin command line over the same operations the windows use.

#include "cli.h"

#include "core/data_folder.h"
#include "core/engine.h"
#include "core/picture_info.h"
#include "core/tr.h"
#include "core/version.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace lumivex::cli {

namespace {
std::vector<Command>& Registry()
{
    static std::vector<Command> commands;
    return commands;
}
}  // namespace

Registration::Registration(const char* name, const char* usage, const char* summary, std::vector<Option> options,
                           std::function<int(const Args&)> run)
{
    Registry().push_back({QString::fromUtf8(name), QString::fromUtf8(usage), QString::fromUtf8(summary),
                          std::move(options), std::move(run)});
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

int ExitFor(FailKind kind)
{
    switch (kind) {
    case FailKind::TooLarge:
    case FailKind::NotWritable:
    case FailKind::ReadOnlyFolder:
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
    s << '\n' << Tr("选项：") << '\n'
      << "  --help, -h\n      " << Tr("列出全部命令；命令后的 --help 显示该命令的用法") << '\n'
      << "  --version\n      " << Tr("显示版本") << "\n\n"
      << Tr("退出状态：0 成功；2 用户可以处理的拒绝（太大、不可写入、文件已存在未替换、输出文件名已用尽）；"
            "1 其他失败")
      << Qt::endl;
}

// Parses words against c's options into *args. When the command is not to run, its help
// having been asked for or a usage error said on stderr, returns the exit status.
std::optional<int> Parse(const Command& c, const QStringList& words, Args* args)
{
    static const QRegularExpression optionWord(QStringLiteral("^(--[^-].*|-[A-Za-z].*)$"));
    bool help = false;
    bool usage = false;
    QString unknown;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i);
        if (word == QLatin1String("--")) {
            args->words += words.mid(i + 1);
            break;
        }
        const auto option = std::find_if(c.options.begin(), c.options.end(),
                                         [&word](const Option& o) { return word == QLatin1String(o.name); });
        if (word == QLatin1String("--help") || word == QLatin1String("-h")) {
            help = true;
        } else if (option == c.options.end()) {
            if (!optionWord.match(word).hasMatch())
                args->words << word;
            else if (unknown.isEmpty())
                unknown = word;
        } else if (!option->takesValue) {
            args->options.insert(word, QString());
        } else {
            usage = usage || args->options.contains(word) || i + 1 == words.size();
            args->options.insert(word, words.value(++i));
        }
    }
    if (help) {
        Out() << UsageLine(c) << '\n' << Tr(c.summary.toUtf8().constData()) << Qt::endl;
        return kOk;
    }
    if (!unknown.isEmpty())
        Err() << Tr("未知选项：%1").arg(unknown) << Qt::endl;
    if (!unknown.isEmpty() || usage)
        return UsageError(c.name);
    return std::nullopt;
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

bool SearchablePicture(const QString& picture)
{
    return IsJpegFile(picture) || ReadablePicture(picture);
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
    if (args.first() == QLatin1String("--version")) {
        Out() << VersionLine(QStringLiteral("lumivex-cli")) << Qt::endl;
        return kOk;
    }
    const QString name = args.takeFirst();
    for (const Command& c : Commands()) {
        if (c.name != name)
            continue;
        Args parsed;
        if (const std::optional<int> status = Parse(c, args, &parsed))
            return *status;
        // The data folder of the desktop program: beside the executable, or for an installed
        // copy in the user's data location.
        auto folder = lumivex::DataFolder::Prepare(QCoreApplication::applicationDirPath());
        // Every command works through the engine: it gets ready while the command starts.
        lumivex::StartEngineSession();
        return c.run(parsed);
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
    QCoreApplication::setApplicationVersion(lumivex::Version());
    // The texts are written in Chinese; the English catalogue replaces them elsewhere.
    QTranslator english;
    if (!ChineseLocale() && english.load(QStringLiteral(":/lumivex/cli/lumivex_en.qm")))
        QCoreApplication::installTranslator(&english);
    const int status = Run(app.arguments().mid(1));
    Out().flush();
    Err().flush();
    return status;
}
