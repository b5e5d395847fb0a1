// The batch list's rules and the script lines, in-process: size texts, which dropped paths
// become rows, the detection column's text, word splitting, and the run frame's order,
// stop request and removed rows (with steps that run no engine).

#include "batch/analysis_column.h"
#include "batch/batch_list.h"
#include "batch/batch_run.h"
#include "batch/script.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace lumivex;
using namespace lumivex::batch;
using namespace lumivex::testing;

namespace {

struct SizeCase {
    qint64 bytes;
    const char* text;
};

class ListSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ListSize, RoundsToThreeDecimalsThenCuts)
{
    EXPECT_EQ(ListSizeText(GetParam().bytes), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ListSize,
                         ::testing::Values(SizeCase{1572864, "1 MB"}, SizeCase{1048100, "1 MB"},
                                           SizeCase{1048000, "1023 KB"}, SizeCase{1023, "1023 字节"},
                                           SizeCase{0, "0 字节"}, SizeCase{1024, "1 KB"},
                                           SizeCase{1048575, "1 MB"},
                                           SizeCase{5 * 1048576 - 1, "5 MB"}, SizeCase{3 * 1048576 - 600, "2 MB"}));

struct PrefixCase {
    const char* name;
    const char* text;
    const char* shown;
};

class Column3 : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(Column3, ShowsTheFirst32GbkBytesOfWholeCharacters)
{
    Detection found;
    found.kind = Detection::Kind::Text;
    found.text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(DetectionText(found), QStringLiteral("[文本]") + QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Column3,
    ::testing::Values(PrefixCase{"Ascii40", "0123456789abcdefghijABCDEFGHIJ!?0123456789",
                                 "0123456789abcdefghijABCDEFGHIJ!?"},
                      PrefixCase{"Short", "hello", "hello"},
                      PrefixCase{"Chinese", "一二三四五六七八九十一二三四五六七八九十", "一二三四五六七八九十一二三四五六"},
                      // 1 + 15 * 2 = 31 bytes: the 16th character would take it to 33.
                      PrefixCase{"ChineseAfterOneByte", "a一二三四五六七八九十一二三四五六七八", "a一二三四五六七八九十一二三四五"},
                      // An emoji takes 4 GB18030 bytes and is never split.
                      PrefixCase{"FourByteCharacter", "0123456789012345678901234567890😀x",
                                 "0123456789012345678901234567890"},
                      PrefixCase{"LineBreaksShowAsBlanks", "第一行\r\n第二行\nthird", "第一行 第二行 third"}),
    [](const ::testing::TestParamInfo<PrefixCase>& info) { return std::string(info.param.name); });

TEST(Column3, FileAndNothing)
{
    Detection file;
    file.kind = Detection::Kind::File;
    file.file.name = QStringLiteral("笔记.txt");
    EXPECT_EQ(DetectionText(file), QStringLiteral("[文件]笔记.txt"));
    EXPECT_EQ(DetectionText(Detection{}), QStringLiteral("[无]"));
}

// The analysis column: the verdict, a suspect picture's share, the first content another
// program left readable; this program's own content is the detection column's.
TEST(AnalysisColumn, VerdictShareAndFirstFindOfAnotherProgram)
{
    const auto find = [](AnalysisFind::Kind kind, const char* type, const char* preview) {
        AnalysisFind f;
        f.kind = kind;
        f.type = QString::fromLatin1(type);
        f.preview = QString::fromUtf8(preview);
        return f;
    };
    const auto analysis = [](AnalysisVerdict verdict, std::optional<double> rate, std::vector<AnalysisFind> found) {
        Analysis a;
        a.verdict = verdict;
        a.rate = rate;
        a.found = std::move(found);
        return a;
    };
    using K = AnalysisFind::Kind;
    const std::pair<Analysis, const char*> cases[] = {
        {analysis(AnalysisVerdict::Suspect, 0.414, {}), "[可疑] 41%"},
        {analysis(AnalysisVerdict::Suspect, std::nullopt, {}), "[可疑]"},
        {analysis(AnalysisVerdict::Clean, 0.01, {}), "[干净]"},
        {analysis(AnalysisVerdict::Unsure, std::nullopt, {}), "[不确定]"},
        {analysis(AnalysisVerdict::Clean, 0.0, {find(K::Lumivex, "text", "mine"), find(K::File, "png", "png, 9 bytes")}),
         "[干净] png 文件"},
        {analysis(AnalysisVerdict::Suspect, 0.5, {find(K::Text, "text", "line one\nline two and a much longer rest")}),
         "[可疑] 50% 文本：line one line two and a…"},
    };
    for (const auto& [a, text] : cases)
        EXPECT_EQ(batch::AnalysisText(a), QString::fromUtf8(text));
}

TEST(BatchList, DropKeepsExistingFilesInOrderAndSkipsFoldersAndMissingPaths)
{
    QTemporaryDir dir;
    const QString a = SavePicture(PhotoLike(64, 48), dir.filePath("a.png"));
    const QString b = SavePicture(PhotoLike(30, 20), dir.filePath("b.bmp"));
    const QString empty = dir.filePath("empty.txt");
    ASSERT_TRUE(WriteAll(empty, QByteArray()));
    QDir().mkpath(dir.filePath("folder"));
    const QStringList dropped{b, dir.filePath("folder"), dir.filePath("missing.png"), a, empty, b};
    EXPECT_EQ(AddablePaths(dropped), (QStringList{b, a, empty, b}));

    const NewRow row = MakeRow(a);
    EXPECT_EQ(row.name, QStringLiteral("a.png"));
    EXPECT_EQ(row.resolution, QStringLiteral("64x48"));
    EXPECT_EQ(row.path, a);
    const NewRow none = MakeRow(empty);
    EXPECT_EQ(none.size, QStringLiteral("0 字节"));
    EXPECT_EQ(none.resolution, QStringLiteral("0x0"));
}

struct WordsCase {
    const char* name;
    const char* line;
    std::vector<const char*> words;
};

class Words : public ::testing::TestWithParam<WordsCase> {};

TEST_P(Words, QuotesGroupBlanksSeparate)
{
    QStringList expected;
    for (const char* w : GetParam().words)
        expected.push_back(QString::fromUtf8(w));
    EXPECT_EQ(SplitWords(QString::fromUtf8(GetParam().line)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Words,
    ::testing::Values(
        WordsCase{"Plain", "de_dtf a.png b.png 0", {"de_dtf", "a.png", "b.png", "0"}},
        WordsCase{"QuotedPathWithSpace",
                  R"(en_dtf "D:\my pics\a.png" "D:\p\mark.png" "D:\p\out 1.png" 0)",
                  {"en_dtf", R"(D:\my pics\a.png)", R"(D:\p\mark.png)", R"(D:\p\out 1.png)", "0"}},
        WordsCase{"BlanksAndTabsRun", "  resize\t a.png   b.png 10  10 ", {"resize", "a.png", "b.png", "10", "10"}},
        WordsCase{"EmptyQuotedWord", R"(de_bin "" out.bin)", {"de_bin", "", "out.bin"}},
        WordsCase{"QuoteInsideWord", R"(a"b c"d e)", {"ab cd", "e"}},
        WordsCase{"UnclosedQuoteRunsToTheEnd", R"(de_mig "a b.png 0)", {"de_mig", "a b.png 0"}},
        WordsCase{"ShellSignsArePlain", "de_mig a.png;rm b.png|x $(y) 0", {"de_mig", "a.png;rm", "b.png|x", "$(y)", "0"}},
        WordsCase{"Blank", "   ", {}}),
    [](const ::testing::TestParamInfo<WordsCase>& info) { return std::string(info.param.name); });

TEST(Script, FileIsTheThirdQuotedPieceAtSingleSpaces)
{
    EXPECT_EQ(ScriptFile(R"(en_dtf "D:\p\a.png" "D:\p\mark.png" "D:\p\out%次数%.png" 0)"),
              QStringLiteral(R"(D:\p\out%次数%.png)"));
    // A quoted path with a space is cut at the space; the third piece is then another one.
    EXPECT_EQ(ScriptFile(R"(en_dtf "D:\p\a.png" "D:\p\mark.png" "D:\my pics\o.png" 0)"), QStringLiteral(R"(D:\m)"));
    EXPECT_EQ(ScriptFile(R"(de_dtf_3 "a.png" "b.png")"), QString());
    EXPECT_EQ(ScriptFile(QString()), QString());
}

TEST(Script, LinesAreNumberedOverEveryLineAndEmptyOnesSkipped)
{
    const std::vector<ScriptLine> lines = ScriptLines(QStringLiteral("first\r\n\r\nthird\nfourth\n"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].number, 1);
    EXPECT_EQ(lines[0].text, QStringLiteral("first"));
    EXPECT_EQ(lines[1].number, 3);
    EXPECT_EQ(lines[2].number, 4);
    EXPECT_TRUE(ScriptLines(QString()).empty());
}

TEST(Script, WordsAreExpandedWithTheLineNumberAndTheFile)
{
    const ScriptLine line{3, R"(en_dtf "/p/a b.png" "/p/mark.png" "/p/out%次数%.png" "%纯文件名%")"};
    EXPECT_EQ(ScriptWords(line, QDateTime::currentDateTime()),
              (QStringList{"en_dtf", "/p/a b.png", "/p/mark.png", "/p/out3.png", "out%次数%"}));
}

// --- the run frame ---------------------------------------------------------------------------

RowStep Recorder(QStringList* seen, const QString& failing = QString())
{
    return [seen, failing](int index, const QString& item) {
        seen->push_back(QString::number(index + 1) + QLatin1Char(':') + item);
        if (item == failing)
            return RowResult{false, QString(), QStringLiteral("broken")};
        return RowResult{true, item.toUpper(), QString()};
    };
}

TEST(RunFrame, RowsInOrderWithProgressAndOneSummary)
{
    QStringList seen;
    QStringList progress;
    RunHooks hooks;
    hooks.starting = [&](int index, int count) { progress.push_back(QStringLiteral("%1/%2").arg(index + 1).arg(count)); };
    hooks.finished = [&](int, int, const RowResult& r) { progress.push_back(r.ok ? r.shown : r.message); };
    const RunReport report = RunRows({"/x/a.png", "/x/b.png", "/x/c.png"}, Recorder(&seen, "/x/b.png"), hooks);
    EXPECT_EQ(seen, (QStringList{"1:/x/a.png", "2:/x/b.png", "3:/x/c.png"}));
    EXPECT_EQ(progress, (QStringList{"1/3", "/X/A.PNG", "2/3", "broken", "3/3", "/X/C.PNG"}));
    EXPECT_EQ(report.handled, 3);
    EXPECT_FALSE(report.allSucceeded());
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].index, 1);
    EXPECT_EQ(FailureSummary(report), QStringLiteral("1 个项目处理失败：\nb.png：broken"));
    EXPECT_TRUE(RunRows(QStringList{}, Recorder(&seen)).allSucceeded());
}

TEST(RunFrame, StopEndsTheRunAfterTheCurrentRow)
{
    QStringList seen;
    bool stop = false;
    RunHooks hooks;
    hooks.finished = [&](int index, int, const RowResult&) { stop = index == 1; };
    hooks.stopRequested = [&] { return stop; };
    const RunReport report = RunRows({"a", "b", "c", "d"}, Recorder(&seen), hooks);
    EXPECT_EQ(seen, (QStringList{"1:a", "2:b"}));
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.handled, 2);
    EXPECT_FALSE(report.allSucceeded());
}

TEST(RunFrame, RowsGoneBeforeTheirTurnAreSkippedAndKeepTheirNumber)
{
    QStringList seen;
    QStringList rows{"a", "b", "c"};
    bool removed = false;
    RunHooks hooks;
    // The first row's end takes the second row out of the list and adds a fourth.
    hooks.finished = [&](int index, int, const RowResult&) {
        if (index == 0) {
            removed = true;
            rows.push_back("d");
        }
    };
    const ItemAt itemAt = [&](int index) -> std::optional<QString> {
        if (index == 1 && removed)
            return std::nullopt;
        return rows.at(index);
    };
    const RunReport report = RunRows(int(rows.size()), itemAt, Recorder(&seen), hooks);
    EXPECT_EQ(seen, (QStringList{"1:a", "3:c"}));
    EXPECT_EQ(report.count, 3);
    EXPECT_EQ(report.skipped, 1);
    EXPECT_TRUE(report.allSucceeded());
}

TEST(RunFrame, SummaryOfManyFailuresStaysShort)
{
    RunReport report;
    for (int i = 0; i < 25; ++i)
        report.failures.push_back(RowFailure{i, QString(), QStringLiteral("p%1.png").arg(i), QStringLiteral("x")});
    const QString summary = FailureSummary(report, 20);
    EXPECT_TRUE(summary.startsWith(QStringLiteral("25 个项目处理失败：\np0.png：x\n")));
    EXPECT_TRUE(summary.endsWith(QStringLiteral("p19.png：x\n……另有 5 个"))) << summary.toStdString();
}

}  // namespace
