/*
 * Builds a batch row's detection and analysis texts from one Analyze call: the result's own part
 * goes through DetectionText, its verdict, rate and finds through AnalysisText.
 */
#include "analysis_column.h"

#include "batch_list.h"

#include "core/tr.h"

namespace lumivex::batch {

namespace {

QString Verdict(AnalysisVerdict verdict)
{
    switch (verdict) {
    case AnalysisVerdict::Clean: return Tr("[干净]");
    case AnalysisVerdict::Suspect: return Tr("[可疑]");
    // Leaves the switch for the shared return, which also covers a value outside the enum.
    case AnalysisVerdict::Unsure: break;
    }
    return Tr("[不确定]");
}

// A text's start for one cell: at most chars characters, on one line.
QString Start(QString text, int chars)
{
    // The pair goes first, so that a Windows line break becomes one blank, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The ellipsis counts towards the limit: with chars 24, a 25-character text keeps 23 plus the
    // ellipsis.
    return text.size() > chars ? text.left(chars - 1) + QChar(0x2026) : text;
}

}  // namespace

QString AnalysisHeader()
{
    return Tr("分析");
}

QString AnalysisText(const Analysis& analysis)
{
    QString text = Verdict(analysis.verdict);
    // The rate is a fraction and may be absent even for a suspect picture; 0.41 gives "41%".
    if (analysis.verdict == AnalysisVerdict::Suspect && analysis.rate)
        text += QLatin1Char(' ') + QString::number(*analysis.rate * 100, 'f', 0) + QLatin1Char('%');
    for (const AnalysisFind& f : analysis.found) {
        // This program's own content is already in the detection column.
        if (f.kind == AnalysisFind::Kind::Lumivex)
            continue;
        text += QLatin1Char(' ') + (f.kind == AnalysisFind::Kind::Text ? Tr("文本：%1").arg(Start(f.preview, 24))
                                                                         : Tr("%1 文件").arg(f.type));
        break;
    }
    return text;
}

RowResult DetectAndAnalyseRow(const QString& picture)
{
    RecordingNotifier notes;
    const Expected<Analysis> analysis = Analyze(picture, notes);
    if (!analysis)
        return RowResult{false, NothingText(), analysis.message(), QString()};
    RowResult result{true, DetectionText(analysis->own), QString(), AnalysisText(*analysis)};
    for (const RecordingNotifier::Message& note : notes.messages) {
        // A note fails the row but keeps both texts; notes "a" and "b" give "a；b".
        result.ok = false;
        result.message += (result.message.isEmpty() ? QString() : QStringLiteral("；")) + note.text;
    }
    return result;
}

}  // namespace lumivex::batch
