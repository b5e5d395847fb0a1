// analyze: what other programs hid in pictures, beside what this program hid itself. Each
// picture decoded once, in an engine session, for the detection and the analysis; two
// pictures at a time, as the batch detection goes.

#include "cli.h"

#include "batch/batch_run.h"
#include "workflows/analysis.h"

#include "qrtext/text_read.h"

#include "core/tr.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace lumivex::cli {

namespace {

QString VerdictText(AnalysisVerdict verdict)
{
    switch (verdict) {
    case AnalysisVerdict::Clean: return Tr("干净");
    case AnalysisVerdict::Suspect: return Tr("可疑");
    case AnalysisVerdict::Unsure: break;
    }
    return Tr("不确定");
}

QString KindText(AnalysisFind::Kind kind)
{
    switch (kind) {
    case AnalysisFind::Kind::Text: return Tr("[文本]");
    case AnalysisFind::Kind::File: return Tr("[文件]");
    case AnalysisFind::Kind::Lumivex: break;
    }
    return Tr("[本程序]");
}

QString Percent(const std::optional<double>& rate)
{
    return rate ? QString::number(*rate * 100, 'f', 1) + QLatin1Char('%') : QStringLiteral("-");
}

// Columns a text takes on a terminal: East Asian wide characters take two.
int Columns(const QString& text)
{
    int columns = 0;
    for (char32_t c : text.toUcs4()) {
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                          (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
        columns += wide ? 2 : 1;
    }
    return columns;
}

QString Padded(const QString& text, int columns)
{
    return text + QString(std::max(0, columns - Columns(text)), QLatin1Char(' '));
}

// One line of a preview: line breaks and tabs as blanks, at most 60 characters.
QString OneLine(QString text)
{
    for (QChar& c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return text.size() > 60 ? text.left(59) + QChar(0x2026) : text;
}

// A channel's rate, by its name; a grey picture's one figure stands for all three.
std::optional<double> ChannelRate(const Analysis& a, const char* name)
{
    for (const ChannelEstimate& c : a.channels) {
        if (c.channel == QLatin1String(name) || c.channel == QLatin1String("grey"))
            return c.rate;
    }
    return std::nullopt;
}

QJsonValue JsonRate(const std::optional<double>& rate)
{
    return rate ? QJsonValue(*rate) : QJsonValue(QJsonValue::Null);
}

QJsonObject ToJson(const QString& picture, const Analysis& a)
{
    QJsonObject channels;
    for (const ChannelEstimate& c : a.channels)
        channels.insert(c.channel, JsonRate(c.rate));
    QJsonArray found;
    for (const AnalysisFind& f : a.found)
        found.append(QJsonObject{{QStringLiteral("layout"), f.layout},
                                 {QStringLiteral("kind"), QString::fromLatin1(FindKindName(f.kind))},
                                 {QStringLiteral("preview"), f.preview}});
    return QJsonObject{{QStringLiteral("path"), picture},
                       {QStringLiteral("verdict"), QString::fromLatin1(VerdictName(a.verdict))},
                       {QStringLiteral("rate"), JsonRate(a.rate)},
                       {QStringLiteral("channels"), channels},
                       {QStringLiteral("found"), found}};
}

// The table: one row per picture (verdict, rates, path last, so that wide names cannot
// push the columns), its reasons and finds on lines of their own below it.
class Table {
public:
    Table()
    {
        header_ = {Tr("判定"), Tr("比例"), Tr("红"), Tr("绿"), Tr("蓝"), Tr("图片文件")};
        for (AnalysisVerdict v : {AnalysisVerdict::Clean, AnalysisVerdict::Suspect, AnalysisVerdict::Unsure})
            width_ = std::max(width_, Columns(VerdictText(v)));
        for (const QString& h : header_)
            width_ = std::max(width_, Columns(h));
        width_ = std::max(width_, Columns(QStringLiteral("100.0%"))) + 2;
        QString line;
        for (int i = 0; i < header_.size() - 1; ++i)
            line += Padded(header_[i], width_);
        Out() << line << header_.last() << '\n';
    }

    void add(const QString& picture, const Analysis& a) const
    {
        const QString cells[] = {VerdictText(a.verdict), Percent(a.rate), Percent(ChannelRate(a, "red")),
                                 Percent(ChannelRate(a, "green")), Percent(ChannelRate(a, "blue"))};
        QString line;
        for (const QString& cell : cells)
            line += Padded(cell, width_);
        Out() << line << picture << '\n';
        const QString indent(width_, QLatin1Char(' '));
        for (const QString& reason : AnalysisReasons(a))
            Out() << indent << reason << '\n';
        for (const AnalysisFind& f : a.found)
            Out() << indent << KindText(f.kind) << ' ' << f.layout << Tr("：") << OneLine(f.preview) << '\n';
        Out().flush();
    }

private:
    QStringList header_;
    int width_ = 0;
};

// Writes the picture's finds into folder; the worse of the failures' statuses, or kOk.
int ExtractFinds(const QString& picture, const Analysis& a, const QString& folder, bool json)
{
    QTextStream& notes = json ? Err() : Out();
    int status = kOk;
    for (const AnalysisFind& f : a.found) {
        // This program's texts are shown, never extracted, and its locked files open only
        // with their password: both are lumivex-cli detect's.
        if (f.kind == AnalysisFind::Kind::Lumivex && (f.type != QLatin1String("file") || a.own.locked()))
            continue;
        const Expected<QString> path = SaveFindInto(picture, a, f, folder);
        if (!path) {
            const int failed = Fail(path.failure());
            status = status == kFailed ? kFailed : failed;
            continue;
        }
        notes << Tr("已提取：") << *path << Qt::endl;
    }
    return status;
}

int AnalyzeCommand(const Args& args)
{
    const bool json = args.has("--json");
    const bool extract = args.has("--extract-to");
    const QString folder = args.value("--extract-to");
    if (args.words.isEmpty())
        return UsageError(QStringLiteral("analyze"));
    if (extract && !QFileInfo(folder).isDir())
        return Fail({FailKind::Unreadable, Tr("不是文件夹：") + folder});
    // The text search gets ready while the engine decodes the first picture.
    const TextSearchPreparation preparation;
    std::optional<Table> table;
    if (!json)
        table.emplace();
    QJsonArray pictures;
    int status = kOk;
    // Two pictures at a time where there are two cores (a helper thread with its own engine
    // session and scratch folder), each decoded once in its session; what a row found is
    // said on this thread, in list order.
    struct Row {
        std::optional<Expected<Analysis>> analysis;
        RecordingNotifier notes;
    };
    std::vector<Row> rows(std::size_t(args.words.size()));
    const batch::RowStep step = [&rows](int index, const QString& picture) {
        Row& row = rows[std::size_t(index)];
        row.analysis = Analyze(picture, row.notes);
        return batch::RowResult{};
    };
    batch::RunHooks hooks;
    hooks.finished = [&](int index, int, const batch::RowResult&) {
        Row& row = rows[std::size_t(index)];
        const QString& picture = args.words.at(index);
        for (const RecordingNotifier::Message& note : row.notes.messages)
            Err() << note.text << Qt::endl;
        const Expected<Analysis>& analysis = *row.analysis;
        if (!analysis) {
            // Every picture is tried; one that cannot be read is said and left out.
            Fail(analysis.failure());
            status = kFailed;
        } else {
            if (json)
                pictures.append(ToJson(picture, *analysis));
            else
                table->add(picture, *analysis);
            if (extract) {
                const int extracted = ExtractFinds(picture, *analysis, folder, json);
                if (status == kOk)
                    status = extracted;
            }
        }
        row.analysis.reset();
    };
    batch::RunRowsTwoAtATime(args.words, step, hooks);
    if (json)
        Out() << QString::fromUtf8(QJsonDocument(pictures).toJson(QJsonDocument::Indented)) << Qt::flush;
    return status;
}

const Registration analyzeCommand{
    "analyze", QT_TRANSLATE_NOOP("lumivex", "[--json] [--extract-to 文件夹] 图片..."),
    QT_TRANSLATE_NOOP("lumivex", "分析图片里其他程序可能隐藏的内容：最低位被替换的样本比例（逐通道）和判定（干净、可疑、"
                                 "不确定），简单工具常用的低位布局里能读出的文本和文件，以及本程序自己隐藏的内容；"
                                 "JPEG 只检验其系数。--json 输出 JSON 数组；--extract-to 把找到的文件和文本写入文件夹，"
                                 "从不替换已有文件。看不出 ±1 嵌入和很小的载荷"),
    {{"--json", false}, {"--extract-to", true}},
    &AnalyzeCommand};

}  // namespace

}  // namespace lumivex::cli
