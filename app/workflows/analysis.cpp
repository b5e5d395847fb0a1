/*
 * Builds an Analysis of a picture from the engine's report and this program's own search, then
 * words its reasons and saves its finds. An engine verb writes a file in the scratch folder,
 * EngineOutput reads and deletes it, ParseAnalysisReport turns the bytes into an Analysis, and
 * AddOwn then merges the program's own detection into it. The saving functions need that same
 * Analysis and the picture it was made from: own content is held in memory, while an engine find
 * is extracted again when asked for. Failures are passed up as values in Expected or Status.
 */
#include "analysis.h"

#include "file_search.h"

#include "qrtext/text_read.h"

#include "core/data_folder.h"
#include "core/engine.h"
#include "core/output.h"
#include "core/paths.h"
#include "core/picture_info.h"
#include "core/tr.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <limits>
#include <memory>

namespace lumivex {

namespace {

// Stands for a figure the engine did not give. NaN is unequal even to itself, so test it with
// std::isfinite, not with ==.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
// The longest start of a text a preview shows, in bytes of UTF-8 (the engine's text preview).
constexpr int kPreviewBytes = 1024;

double Number(const QByteArray& word)
{
    bool ok = false;
    const double value = word.toDouble(&ok);
    return ok ? value : kNone;
}

// "0.125" gives 0.125; "-", an absent word or an infinite one gives nullopt. A rate that is
// present is therefore finite, and AnalysisReasons formats it without a further check.
std::optional<double> Rate(const QByteArray& word)
{
    const double value = Number(word);
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// The engine writes "-" for no reason. Other words are kept as they came and get their wording in
// AnalysisReasons.
QString Unsure(const QByteArray& word)
{
    return word == "-" ? QString() : QString::fromLatin1(word);
}

// An unknown word gives nullopt, which differs from the valid verdict "unsure":
// ParseAnalysisReport refuses the report for the first and accepts the second.
std::optional<AnalysisVerdict> Verdict(const QByteArray& word)
{
    if (word == "clean")
        return AnalysisVerdict::Clean;
    if (word == "suspect")
        return AnalysisVerdict::Suspect;
    if (word == "unsure")
        return AnalysisVerdict::Unsure;
    return std::nullopt;
}

QString SizePreview(const QString& what, qint64 bytes)
{
    return QStringLiteral("%1, %2 bytes").arg(what).arg(bytes);
}

// The finds of this program's own detection.
void AddOwn(Analysis& analysis, const Detection& own)
{
    // Stored before the switch so that a detection of nothing is recorded too. AnalysisReasons
    // tests own.kind, and FindContent takes the full content from here, as the find carries only a
    // preview.
    analysis.own = own;
    AnalysisFind find;
    find.kind = AnalysisFind::Kind::Lumivex;
    switch (own.kind) {
    case Detection::Kind::Nothing:
        return;
    case Detection::Kind::Text: {
        find.layout = QStringLiteral("lumivex:text");
        find.type = QStringLiteral("text");
        find.extension = QStringLiteral(".txt");
        // Counted in UTF-8 bytes, the form FindContent returns, not in characters: "红" counts as
        // 3.
        find.length = own.text.toUtf8().size();
        find.preview = CutUtf8(own.text, kPreviewBytes);
        break;
    }
    case Detection::Kind::File:
        // The jpeg flag comes from the engine's report, so AddOwn has to run after the report is
        // parsed.
        find.layout = analysis.jpeg ? QStringLiteral("lumivex:jpeg") : QStringLiteral("lumivex:file");
        find.type = QStringLiteral("file");
        find.name = own.file.name;
        if (const QString extension = ExtensionOf(NameOf(own.file.name)); !extension.isEmpty())
            find.extension = QLatin1Char('.') + extension;
        find.length = own.file.content.size();
        find.preview = SizePreview(own.file.name, find.length);
        break;
    }
    // The program's own find goes ahead of the engine's finds.
    analysis.found.insert(analysis.found.begin(), find);
}

// What an engine run wrote to output, read and removed (a failed run's output removed).
Expected<QByteArray> EngineOutput(const QString& picture, const EngineRun& run, const QString& output)
{
    QFile file(output);
    if (!run.succeeded()) {
        file.remove();
        return UnreadablePicture(picture, run);
    }
    // A run can report success and still leave no file to read; that is a failure of its own, not
    // an empty result.
    if (!file.open(QIODevice::ReadOnly))
        return Failure{FailKind::EngineFailed, Tr("引擎没有写出结果：") + output};
    QByteArray bytes = file.readAll();
    file.close();
    file.remove();
    return bytes;
}

// Runs the engine verb that writes output and reads what it wrote.
Expected<QByteArray> EngineOutput(const QString& picture, const QStringList& arguments, const QString& output)
{
    // A file left under this name by an earlier run would otherwise be read as this run's result
    // if the engine wrote nothing.
    QFile::remove(output);
    return EngineOutput(picture, RunEngine(arguments), output);
}

// The engine's analysis of picture, handed to the session now (its report removed first)
// and read by FinishAnalysis.
std::unique_ptr<QueuedEngineRun> StartAnalysis(const QString& picture, const QString& report)
{
    QFile::remove(report);
    return std::make_unique<QueuedEngineRun>(QStringList{QStringLiteral("analyse"), picture, report});
}

// run.finish() is evaluated before the body of EngineOutput starts, so the report is not opened
// until the run has been finished.
Expected<Analysis> FinishAnalysis(const QString& picture, QueuedEngineRun& run, const QString& report)
{
    const Expected<QByteArray> bytes = EngineOutput(picture, run.finish(), report);
    if (!bytes)
        return bytes.failure();
    return ParseAnalysisReport(*bytes);
}

}  // namespace

bool Analysis::foundOthers() const
{
    // The program's own find shares this list, so a list that is not empty does not yet mean the
    // engine found something.
    for (const AnalysisFind& f : found) {
        if (f.kind != AnalysisFind::Kind::Lumivex)
            return true;
    }
    return false;
}

// Gives back the words that Verdict reads. With no default label, a compiler can warn when a new
// enumerator is left out.
const char* VerdictName(AnalysisVerdict verdict)
{
    switch (verdict) {
    case AnalysisVerdict::Clean: return "clean";
    case AnalysisVerdict::Suspect: return "suspect";
    case AnalysisVerdict::Unsure: break;
    }
    return "unsure";
}

const char* FindKindName(AnalysisFind::Kind kind)
{
    switch (kind) {
    case AnalysisFind::Kind::Text: return "text";
    case AnalysisFind::Kind::File: return "file";
    case AnalysisFind::Kind::Lumivex: break;
    }
    return "lumivex";
}

// Each line is a key and its fields, parted by single spaces. Only the first line and a known
// verdict are required; unknown keys are skipped and the other lines may come in any order. A
// repeated key replaces the earlier value, except that channel and find lines add up.
Expected<Analysis> ParseAnalysisReport(const QByteArray& report)
{
    const Failure refused{FailKind::Unreadable, Tr("引擎的分析报告无法读取")};
    const QList<QByteArray> lines = report.split('\n');
    // The whole line must match, so another format number or a trailing carriage return is
    // refused, as is an empty report.
    if (lines.isEmpty() || lines.first() != "lumivex-analysis 1")
        return refused;
    Analysis a;
    bool verdict = false;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> w = line.split(' ');
        const QByteArray& key = w.first();
        // A field past the end of the line reads as empty, so a short line gives NaN or nullopt
        // instead of an index out of range.
        const auto field = [&w](int i) { return i < w.size() ? w[i] : QByteArray(); };
        if (key == "source") {
            a.jpeg = field(1) == "jpeg";
        } else if (key == "verdict") {
            const std::optional<AnalysisVerdict> v = Verdict(field(1));
            // The last verdict line decides: an unknown word there clears the flag even after a
            // good one.
            verdict = v.has_value();
            a.verdict = v.value_or(AnalysisVerdict::Unsure);
        } else if (key == "reason") {
            a.unsure = Unsure(field(1));
        } else if (key == "rate") {
            a.rate = Rate(field(1));
        } else if (key == "estimates") {
            a.ws = Number(field(1));
            a.spa = Number(field(2));
            a.couples = Number(field(3));
        } else if (key == "channel" && w.size() >= 3) {
            a.channels.push_back({QString::fromLatin1(field(1)), Rate(field(2))});
        } else if (key == "own") {
            a.ownPackageAtStart = field(1) != "none";
        } else if (key == "jpeg") {
            a.chiSquareP = Number(field(1));
            a.evenedShare = Number(field(2));
        } else if (key == "find" && w.size() >= 9) {
            // Field 5 is not read. For example, "find a:b text note .txt x 5 1 68656c6c6f" gives a
            // text of length 5, exact, with the preview "hello". Lines with fewer than nine words
            // are skipped whole.
            AnalysisFind f;
            f.kind = field(2) == "file" ? AnalysisFind::Kind::File : AnalysisFind::Kind::Text;
            f.layout = QString::fromLatin1(field(1));
            f.type = QString::fromLatin1(field(3));
            f.extension = QString::fromLatin1(field(4));
            f.length = field(6).toLongLong();
            f.exact = field(7) == "1";
            // Hex keeps spaces and line breaks of the content from upsetting the split into lines
            // and words.
            const QByteArray head = QByteArray::fromHex(field(8));
            f.preview = f.kind == AnalysisFind::Kind::Text ? QString::fromUtf8(head) : SizePreview(f.type, f.length);
            a.found.push_back(f);
        }
    }
    // Without this, the default verdict would pass for the engine's judgement.
    if (!verdict)
        return refused;
    return a;
}

Expected<Analysis> AnalyzeWith(const QString& picture, const Detection& own)
{
    const Expected<const DataFolder*> scratch = ScratchFolder();
    if (!scratch)
        return scratch.failure();
    const DataFolder* folder = *scratch;
    const QString report = folder->temp(QStringLiteral("analysis.txt"));
    // The temporary run lives to the end of this full expression, so it outlasts FinishAnalysis,
    // which holds it by reference.
    Expected<Analysis> analysis = FinishAnalysis(picture, *StartAnalysis(picture, report), report);
    if (analysis)
        AddOwn(analysis.value(), own);
    return analysis;
}

Expected<Analysis> Analyze(const QString& picture, Notifier& notifier)
{
    if (IsJpegFile(picture)) {
        // Nothing this program hides in pixels survives a JPEG's compression (not even a
        // text, at quality 100 without subsampling): its own content in a JPEG is what its
        // JPEG verbs hid in the coefficients, read from the coefficients the analysis read.
        Expected<Analysis> analysis = AnalyzeWith(picture, Detection());
        if (!analysis)
            return analysis;
        // When the search returns nothing, the empty Detection stored by AnalyzeWith stays in
        // place.
        if (const std::optional<Detection> own = SearchJpegHidden(picture))
            AddOwn(analysis.value(), *own);
        return analysis;
    }
    const Expected<const DataFolder*> scratch = ScratchFolder();
    if (!scratch)
        return scratch.failure();
    const DataFolder* folder = *scratch;
    // The detection's order (SearchHidden): the text first, then a file. The text's plane
    // decodes the picture; the analysis is handed to the session as soon as the plane is
    // written, so that the engine analyses the kept picture while the plane is searched.
    const QString report = folder->temp(QStringLiteral("analysis.txt"));
    std::unique_ptr<QueuedEngineRun> analysisRun;
    const Expected<QString> text = ReadHiddenText(picture, [&] { analysisRun = StartAnalysis(picture, report); });
    // ReadHiddenText may return without having called the callback, for instance when it fails
    // early; FinishAnalysis needs a run in any case.
    if (!analysisRun)
        analysisRun = StartAnalysis(picture, report);
    // Finished before the text's failure is returned, so that the report file is read and removed
    // on that path too. If both failed, the text's failure is the one reported.
    Expected<Analysis> analysis = FinishAnalysis(picture, *analysisRun, report);
    if (!text)
        return text.failure();
    if (!analysis)
        return analysis;
    Detection own;
    // A text found ends the search: the file package is not looked for, and own holds one
    // detection at most.
    if (!text->isEmpty()) {
        own.kind = Detection::Kind::Text;
        own.text = *text;
    } else if (analysis->ownPackageAtStart) {
        // This program writes its file package from the start of the low bits' stream, and
        // only there: where the engine saw no start marker there, the search has nothing to
        // find and its dumps are left out.
        const Expected<FilePackage> file = SearchFilePackage(picture, notifier);
        if (!file)
            return file.failure();
        // A marker without a complete file is no failure. own stays as it was, and AnalysisReasons
        // words this case from ownPackageAtStart.
        if (file->found()) {
            own.kind = Detection::Kind::File;
            own.file = *file;
        }
    }
    AddOwn(analysis.value(), own);
    return analysis;
}

Expected<Analysis> Analyze(const QString& picture)
{
    SilentNotifier silent;
    return Analyze(picture, silent);
}

// Lists the evidence first, then the cause of doubt, then the note on an incomplete file. The list
// can be empty: a JPEG with an unsure verdict gets no evidence line, nor does another picture
// without a rate.
QStringList AnalysisReasons(const Analysis& a)
{
    QStringList reasons;
    // 0.12345 becomes "0.123", and an estimate that is missing shows as "-".
    const auto figure = [](double x) { return std::isfinite(x) ? QString::number(x, 'f', 3) : QStringLiteral("-"); };
    if (a.jpeg) {
        if (a.verdict == AnalysisVerdict::Suspect)
            reasons << Tr("JPEG 系数的卡方检验：从开头起 %1% 的系数成对地被拉平了，像是最低位被替换")
                           .arg(QString::number(a.evenedShare * 100, 'f', 0));
        else if (a.verdict == AnalysisVerdict::Clean)
            reasons << Tr("JPEG 系数的卡方检验和直方图都像普通照片");
    } else if (a.rate) {
        // The rate is a fraction shown as a percentage: 0.1234 reads "12.3".
        reasons << Tr("估计 %1% 的样本最低位被替换（WS %2，SPA %3，配对 %4）")
                       .arg(QString::number(*a.rate * 100, 'f', 1), figure(a.ws), figure(a.spa), figure(a.couples));
    }
    // The names are the words of the report's reason line. QT_TRANSLATE_NOOP only marks the texts
    // for translation, so the static table keeps the source strings and Tr is applied at each use.
    static const struct {
        const char* name;
        const char* text;
    } kUnsure[] = {
        {"disagree", QT_TRANSLATE_NOOP("lumivex", "几种估计的结果相差太大")},
        {"too-small", QT_TRANSLATE_NOOP("lumivex", "图片太小，样本不够估计")},
        {"flat", QT_TRANSLATE_NOOP("lumivex", "图片大多是平坦的颜色，估计不可靠")},
        {"saturated", QT_TRANSLATE_NOOP("lumivex", "太多样本处在最暗或最亮处，估计不可靠")},
        {"was-jpeg", QT_TRANSLATE_NOOP("lumivex", "图片以前是 JPEG，估计的波动更大")},
        {"histogram", QT_TRANSLATE_NOOP("lumivex", "JPEG 系数的直方图不对称，不像编码器的输出")},
    };
    for (const auto& u : kUnsure) {
        if (a.unsure == QLatin1String(u.name))
            reasons << Tr(u.text);
    }
    if (a.ownPackageAtStart && a.own.kind == Detection::Kind::Nothing)
        reasons << Tr("低位开头有本程序的文件标记，但没有找到完整的文件（图片可能被改动过）");
    return reasons;
}

// find must come from this analysis: an own find is answered from analysis.own without touching
// the picture, any other by running the engine on the picture again with the find's layout.
Expected<QByteArray> FindContent(const QString& picture, const Analysis& analysis, const AnalysisFind& find)
{
    if (find.kind == AnalysisFind::Kind::Lumivex)
        return find.type == QLatin1String("text") ? analysis.own.text.toUtf8() : analysis.own.file.content;
    const Expected<const DataFolder*> scratch = ScratchFolder();
    if (!scratch)
        return scratch.failure();
    const DataFolder* folder = *scratch;
    const QString output = folder->temp(QStringLiteral("analysis_find.bin"));
    // The output path is given twice, once for the engine to write and once for EngineOutput to
    // read, and the two must agree.
    return EngineOutput(picture, {QStringLiteral("analyse_find"), picture, find.layout, output}, output);
}

QString FindFileName(const QString& picture, const AnalysisFind& find)
{
    // This name was read out of the picture, so it goes through SafeFoundName before it serves as
    // a file name.
    if (find.kind == AnalysisFind::Kind::Lumivex && find.type == QLatin1String("file"))
        return SafeFoundName(find.name);
    QString layout = find.layout;
    // Windows does not allow a colon in file names. With the layout "lumivex:text" and the
    // extension ".txt", the name for photo.png is photo_lumivex-text.txt; the extension has to
    // bring its own dot.
    layout.replace(QLatin1Char(':'), QLatin1Char('-'));
    return StripExtension(NameOf(picture)) + QLatin1Char('_') + layout + find.extension;
}

Status SaveFind(const QString& picture, const Analysis& analysis, const AnalysisFind& find, const QString& path)
{
    // The content is fetched before path is touched, so a failed extraction leaves a file already
    // there as it was.
    const Expected<QByteArray> content = FindContent(picture, analysis, find);
    if (!content)
        return content.failure();
    if (!WriteFileReplacing(path, *content))
        return Failure{FailKind::WriteFailed, Tr("写出文件失败：") + path};
    return Success();
}

Expected<QString> SaveFindInto(const QString& picture, const Analysis& analysis, const AnalysisFind& find,
                               const QString& folder)
{
    // An own file already is a package with content and name. Other finds are wrapped into one
    // below, so that both kinds are written by ExtractFoundFileTo.
    if (find.kind == AnalysisFind::Kind::Lumivex && find.type == QLatin1String("file"))
        return ExtractFoundFileTo(analysis.own.file, folder);
    const Expected<QByteArray> content = FindContent(picture, analysis, find);
    if (!content)
        return content.failure();
    return ExtractFoundFileTo(FilePackage{*content, FindFileName(picture, find)}, folder);
}

}  // namespace lumivex
