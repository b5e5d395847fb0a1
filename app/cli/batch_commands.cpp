// lumivex-cli batch: the batch window's runs from a terminal. One line per row on stdout
// (the row, a tab, then what the batch list would show: the detection text or the path
// written, or why the row failed); a progress line on stderr only when stderr is a
// terminal; every row is tried; status 0 when every row succeeded, 1 otherwise.

#include "cli.h"
#include "password_input.h"

#include "batch/batch_run.h"
#include "batch/script.h"
#include "core/encoding.h"
#include "core/tr.h"

#include <QFile>
#include <QStringDecoder>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define LUMIVEX_ISATTY(f) _isatty(_fileno(f))
#else
#include <unistd.h>
#define LUMIVEX_ISATTY(f) isatty(fileno(f))
#endif

namespace lumivex::cli {

namespace {

int Report(const batch::RunReport& report)
{
    const QString summary = batch::FailureSummary(report);
    if (!summary.isEmpty())
        Err() << summary << Qt::endl;
    return report.allSucceeded() ? kOk : kFailed;
}

// One line on stdout per finished row: row(index), a tab, what the row shows or why it
// failed; while a row runs, "[k/n] label(index)" on stderr, rewritten in place, when
// stderr is a terminal.
batch::RunHooks LineHooks(std::function<QString(int)> row, std::function<QString(int)> label)
{
    const bool terminal = LUMIVEX_ISATTY(stderr);
    batch::RunHooks hooks;
    hooks.starting = [=](int index, int count) {
        if (terminal)
            Err() << "\r\x1b[K[" << index + 1 << '/' << count << "] " << label(index) << Qt::flush;
    };
    hooks.finished = [=](int index, int, const batch::RowResult& result) {
        if (terminal)
            Err() << "\r\x1b[K" << Qt::flush;
        Out() << row(index) << '\t' << (result.ok ? result.shown : Tr("失败：") + result.message) << Qt::endl;
    };
    return hooks;
}

// two: the rows' steps may go on two at a time (the detection, which writes nothing).
int RunOver(const QStringList& pictures, const batch::RowStep& step, bool two = false)
{
    const auto picture = [&pictures](int index) { return pictures.at(index); };
    const batch::RunHooks hooks = LineHooks(picture, picture);
    return Report(two ? batch::RunRowsTwoAtATime(pictures, step, hooks) : batch::RunRows(pictures, step, hooks));
}

// A script file in UTF-8, or else in GBK (GB18030) as Windows editors save it.
bool ReadScript(const QString& path, QString* script)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    *script = utf8.decode(bytes);
    if (utf8.hasError())
        *script = FromGb18030(bytes);
    return true;
}

int RunScriptFile(const QString& path)
{
    QString script;
    if (!ReadScript(path, &script)) {
        Err() << Tr("无法读取脚本：") << path << Qt::endl;
        return kFailed;
    }
    const std::vector<batch::ScriptLine> lines = batch::ScriptLines(script);
    return Report(batch::RunScript(
        script, LineHooks([&lines](int index) { return QString::number(lines.at(index).number); },
                          [&lines](int index) { return Tr("第 %1 行").arg(lines.at(index).number); })));
}

bool ReadViewCode(const QString& word, int* code)
{
    bool ok = false;
    *code = word.toInt(&ok);
    return ok && *code >= 0 && *code <= 3;
}

int Batch(const Args& args)
{
    const QString what = args.words.value(0);
    const bool lock = args.has("--lock");
    const bool jpeg = args.has("--jpeg");
    // --lock (with its --password-file) belongs to the file write alone, --jpeg to the two
    // writes.
    if (args.words.isEmpty() || (args.has("--password-file") && !lock) || (lock && what != QLatin1String("write-file")) ||
        (jpeg && what != QLatin1String("write-file") && what != QLatin1String("write-text")))
        return UsageError(QStringLiteral("batch"));
    const QStringList rest = args.words.mid(1);
    if (what == QLatin1String("script"))
        return rest.size() == 1 ? RunScriptFile(rest.first()) : UsageError(QStringLiteral("batch"));
    if (what == QLatin1String("detect")) {
        if (rest.isEmpty())
            return UsageError(QStringLiteral("batch"));
        return RunOver(rest, [](int, const QString& picture) { return batch::DetectRow(picture); }, true);
    }
    // The other operations take their one choice, then the pictures.
    if (rest.size() < 2)
        return UsageError(QStringLiteral("batch"));
    const QString choice = rest.first();
    const QStringList pictures = rest.mid(1);
    if (what == QLatin1String("write-text")) {
        if (choice.isEmpty()) {
            Err() << Tr("文本模板是空的") << Qt::endl;
            return kFailed;
        }
        return RunOver(pictures, batch::WriteTextStep(choice, jpeg));
    }
    if (what == QLatin1String("write-file")) {
        // --lock: one password for every picture, asked once (twice on a terminal).
        batch::FileWriteChoice write{choice};
        write.keepJpeg = jpeg;
        if (lock) {
            Expected<Secret> password = ReadPassword(args.value("--password-file"), true);
            if (!password)
                return Fail(password.failure());
            write.password = std::make_shared<const Secret>(std::move(password.value()));
        }
        return RunOver(pictures, batch::WriteFileStep(write));
    }
    if (what == QLatin1String("watermark"))
        return RunOver(pictures, batch::WatermarkStep(choice));
    if (what == QLatin1String("export-view")) {
        int code = 0;
        if (!ReadViewCode(choice, &code)) {
            Err() << Tr("视图代码须为 0、1、2 或 3") << Qt::endl;
            return kFailed;
        }
        return RunOver(pictures, batch::ExportViewStep(code));
    }
    Err() << Tr("未知的批量操作：") << what << Qt::endl;
    return UsageError(QStringLiteral("batch"));
}

const Registration batchCommand{
    "batch",
    QT_TRANSLATE_NOOP("lumivex", "detect 图片... | write-text 模板 图片... [--jpeg] | write-file 文件 图片... [--jpeg] "
                                 "[--lock [--password-file 密码文件]] | watermark 水印 图片... | export-view 0|1|2|3 图片... | "
                                 "script 脚本文件"),
    QT_TRANSLATE_NOOP("lumivex", "对多张图片执行同一操作（或执行脚本文件中的引擎命令行），每行输出一行：该行、制表符，"
                                 "然后是检测到的文本或写出的路径，或失败的原因；全部成功时状态 0，任何一行失败时状态 1；"
                                 "--jpeg 时 JPEG 图片保持 JPEG（写入其 DCT 系数），其他图片照常写入"),
    {{"--lock", false}, {"--password-file", true}, {"--jpeg", false}},
    &Batch};

}  // namespace

}  // namespace lumivex::cli
