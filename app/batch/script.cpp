#include "script.h"

#include "batch/templates.h"

#include "core/engine.h"
#include "core/tr.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace lumivex::batch {

std::vector<ScriptLine> ScriptLines(const QString& script)
{
    static const QRegularExpression kLineEnd(QStringLiteral("\r\n|\n|\r"));
    std::vector<ScriptLine> lines;
    const QStringList all = script.split(kLineEnd);
    for (int i = 0; i < all.size(); ++i) {
        if (!all.at(i).isEmpty())
            lines.push_back(ScriptLine{i + 1, all.at(i)});
    }
    return lines;
}

QStringList SplitWords(const QString& line)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

QString ScriptFile(const QString& line)
{
    QStringList quoted;
    for (const QString& piece : line.split(QLatin1Char(' '))) {
        if (piece.startsWith(QLatin1Char('"')))
            quoted.push_back(piece.mid(1, piece.size() - 2));
    }
    return quoted.size() >= 3 ? quoted.at(2) : QString();
}

QStringList ScriptWords(const ScriptLine& line, const QDateTime& now)
{
    return SplitWords(ExpandTemplate(line.text, ScriptFile(line.text), line.number, now));
}

RunReport RunScript(const QString& script, const RunHooks& hooks)
{
    const std::vector<ScriptLine> lines = ScriptLines(script);
    QStringList texts;
    for (const ScriptLine& line : lines)
        texts.push_back(line.text);
    const RowStep step = [&lines](int index, const QString&) {
        const ScriptLine& line = lines.at(index);
        const QStringList words = ScriptWords(line, QDateTime::currentDateTime());
        const EngineRun run = RunEngine(words);
        return RowResult{run.succeeded(), words.join(QLatin1Char(' ')), run.reason()};
    };
    RunReport report = RunRows(texts, step, hooks);
    for (RowFailure& failure : report.failures)
        failure.label = Tr("第 %1 行").arg(lines.at(failure.index).number);
    return report;
}

}  // namespace lumivex::batch
