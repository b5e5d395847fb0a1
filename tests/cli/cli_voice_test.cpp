// lumivex-cli speaks one language: Chinese under a Chinese locale, English otherwise, in
// its help, its results and its errors; a mistyped option is named; nothing the
// libraries say reaches stderr.

#include "cli_shared.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace lumivex::testing;

namespace {

enum class Voice { Chinese, English };

struct Locale {
    const char* name;
    QStringList env;  // over the test's environment; no runtime folder, as on a bare server
    Voice voice;
};

const Locale kLocales[] = {
    {"zh_CN", {"LC_ALL=zh_CN.UTF-8", "XDG_RUNTIME_DIR"}, Voice::Chinese},
    {"zh_via_LANG", {"LC_ALL", "LC_MESSAGES", "LANG=zh_CN.UTF-8", "XDG_RUNTIME_DIR"}, Voice::Chinese},
    {"C", {"LC_ALL=C", "XDG_RUNTIME_DIR"}, Voice::English},
    {"en_US", {"LC_ALL", "LC_MESSAGES", "LANG=en_US.UTF-8", "XDG_RUNTIME_DIR"}, Voice::English},
    {"C_over_zh_LANG", {"LC_ALL=C", "LANG=zh_CN.UTF-8", "XDG_RUNTIME_DIR"}, Voice::English},
};

// The lines a run prints; a line ending in "…" only has to start with what comes before it.
struct Said {
    const char* zh;
    const char* en;
};

struct Case {
    const char* name;
    std::vector<const char*> args;
    int status;
    std::vector<Said> out;  // checked line by line when not empty
    std::vector<Said> err;  // exactly these lines
};

// "@x" in a case's text is the path of x in the shared folder.
QString Expand(const char* text)
{
    QString s = QString::fromUtf8(text);
    return s.replace(QRegularExpression(QStringLiteral("@([\\w./-]+)")), CliShared::Get().in(QStringLiteral("\\1")));
}

void ExpectLines(const QString& got, const std::vector<Said>& want, Voice voice, const char* stream)
{
    QStringList lines = got.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    ASSERT_EQ(lines.size(), qsizetype(want.size())) << stream << ":\n" << got.toStdString();
    for (size_t i = 0; i < want.size(); ++i) {
        QString expected = Expand(voice == Voice::Chinese ? want[i].zh : want[i].en);
        const QString& line = lines.at(qsizetype(i));
        if (expected.endsWith(QStringLiteral("…")))
            EXPECT_TRUE(line.startsWith(expected.chopped(1))) << stream << ": " << line.toStdString();
        else
            EXPECT_EQ(line, expected) << stream;
    }
}

class CliVoice : public ::testing::TestWithParam<std::tuple<Case, Locale>> {};

TEST_P(CliVoice, OneLanguageNoNoise)
{
    const auto& [c, locale] = GetParam();
    ASSERT_TRUE(CliShared::Get().ready());
    QStringList args;
    for (const char* word : c.args)
        args << Expand(word);
    const CliResult r = CliShared::Get().run(args, locale.env);
    EXPECT_EQ(r.status, c.status);
    if (!c.out.empty())
        ExpectLines(r.out.section(QLatin1Char('\n'), 0, int(c.out.size()) - 1) + QLatin1Char('\n'), c.out,
                    locale.voice, "stdout");
    ExpectLines(r.err, c.err, locale.voice, "stderr");
}

const Case kCases[] = {
    {"help", {"--help"}, 0, {{"用法：lumivex-cli 命令 [参数...]", "usage: lumivex-cli COMMAND [ARGS...]"}}, {}},
    {"command_help", {"write-text", "--help"}, 0,
     {{"用法：lumivex-cli write-text 图片 (文本 | --text-file 文件) [--jpeg]",
       "usage: lumivex-cli write-text PICTURE (TEXT | --text-file FILE) [--jpeg]"}},
     {}},
    {"no_command", {}, 1, {},
     {{"用法：lumivex-cli 命令 [参数...]（lumivex-cli --help 列出全部命令）",
       "usage: lumivex-cli COMMAND [ARGS...] (lumivex-cli --help lists the commands)"}}},
    {"unknown_command", {"frobnicate"}, 1, {},
     {{"未知命令：frobnicate（lumivex-cli --help 列出全部命令）",
       "unknown command frobnicate (lumivex-cli --help lists the commands)"}}},
    {"unknown_option", {"capacity", "@pic.png", "--x"}, 1, {},
     {{"未知选项：--x", "unknown option --x"}, {"用法：lumivex-cli capacity 图片 …", "usage: lumivex-cli capacity PICTURE …"}}},
    {"capacity", {"capacity", "@pic.png"}, 0,
     {{"文件：3730 字节（3.64KB），写入深度 1", "file: 3730 bytes (3.64KB) at depth 1"},
      {"文本：88 个字符", "text: 88 characters"},
      {"水印：35 x 35 像素", "watermark: 35 x 35 px"}},
     {}},
    {"capacity_unreadable", {"capacity", "@broken.png"}, 1, {},
     {{"无法读取图片：@broken.png（…", "cannot read the picture: @broken.png (…"}}},
    {"write_file_too_large", {"write-file", "@pic.png", "@big.bin"}, 2, {},
     {{"big.bin的大小:3.65KB 大于本张图片最大可容纳空间:3.64KB", "big.bin is 3.65KB, more than this picture can hold: 3.64KB"}}},
    {"detect_nothing", {"detect", "@pic.png"}, 0, {{"未发现隐藏内容", "nothing found"}}, {}},
    {"read_text_none", {"read-text", "@pic.png"}, 0, {}, {{"未发现文本", "no text found"}}},
    {"analyze", {"analyze", "@pic.png"}, 0,
     {{"判定      比例      红        绿        蓝        图片文件", "verdict  rate     red      green    blue     picture"}},
     {}},
    {"analyze_unreadable", {"analyze", "@broken.png"}, 1, {},
     {{"无法读取图片：@broken.png（…", "cannot read the picture: @broken.png (…"}}},
    {"views_exist", {"views", "@pic.png", "@views"}, 2, {},
     {{"文件已存在，不会覆盖：@views/dtf1.png", "the file exists and is not replaced: @views/dtf1.png"}}},
};

INSTANTIATE_TEST_SUITE_P(EveryLocale, CliVoice, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(kLocales)),
                         [](const ::testing::TestParamInfo<std::tuple<Case, Locale>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
