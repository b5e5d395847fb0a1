// Every lumivex-cli command's exit status: 0 success, 2 a refusal the user can act on,
// 1 any other failure.

#include "cli_shared.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

using namespace lumivex::testing;

namespace {

struct Case {
    const char* name;
    std::vector<const char*> args;  // "@x" is the file x in the shared folder
    int status;
};

// Takes every numbered output name of full.png with this suffix (once per shared folder).
void Exhaust(const CliShared& shared, const QString& suffix)
{
    if (QFileInfo::exists(shared.in(QStringLiteral("full%1%2.png").arg(suffix).arg(99999))))
        return;
    for (int n = 1; n <= 99999; ++n)
        QFile(shared.in(QStringLiteral("full%1%2.png").arg(suffix).arg(n))).open(QIODevice::WriteOnly);
}

class CliStatus : public ::testing::TestWithParam<Case> {};

TEST_P(CliStatus, ExitStatus)
{
    const CliShared& shared = CliShared::Get();
    ASSERT_TRUE(shared.ready());
    QStringList args;
    for (const char* word : GetParam().args) {
        const QString w = QString::fromUtf8(word);
        if (w == QLatin1String("@long"))
            args << QString(600, QLatin1Char('a'));  // a symbol larger than the picture holds
        else
            args << (w.startsWith(QLatin1Char('@')) ? shared.in(w.mid(1)) : w);
    }
    if (args.contains(shared.in("full.png")))
        Exhaust(shared, args.first() == "write-text" ? "_LXtext" : "_LXfile");
    const CliResult r = shared.run(args);
    EXPECT_EQ(r.status, GetParam().status) << r.err.toStdString();
    if (r.status != 0)
        EXPECT_FALSE(r.err.trimmed().isEmpty());
}

const Case kCases[] = {
    {"help", {"--help"}, 0},
    {"no_command", {}, 1},
    {"unknown_command", {"frobnicate"}, 1},
    {"unknown_option", {"capacity", "@pic.png", "--x"}, 1},
    {"capacity", {"capacity", "@pic.png"}, 0},
    {"capacity_unreadable", {"capacity", "@broken.png"}, 1},
    {"capacity_bad_depth", {"capacity", "@pic.png", "--depth", "9"}, 1},
    {"write_file", {"write-file", "@pic.png", "@small.txt"}, 0},
    {"write_file_named_like_an_option", {"write-file", "@pic.png", "--", "--lock"}, 0},
    {"write_file_too_large", {"write-file", "@pic.png", "@big.bin"}, 2},
    {"write_file_names_exhausted", {"write-file", "@full.png", "@small.txt"}, 2},
    {"write_file_missing_payload", {"write-file", "@pic.png", "@missing.txt"}, 1},
    {"write_file_unreadable", {"write-file", "@broken.png", "@small.txt"}, 1},
    {"detect_nothing", {"detect", "@pic.png"}, 0},
    {"detect_file", {"detect", "@hidden.png"}, 0},
    {"detect_exists_not_replaced", {"detect", "@hidden.png", "--extract-to", "@out"}, 2},
    {"detect_locked_wrong_password", {"detect", "@locked.png", "--extract-to", "@out", "--password-file", "@wrong.txt"}, 2},
    {"detect_locked_opened", {"detect", "@locked.png", "--password-file", "@password.txt"}, 0},
    {"detect_unreadable", {"detect", "@broken.png"}, 1},
    {"write_text", {"write-text", "@pic.png", "words"}, 0},
    {"write_text_not_writable", {"write-text", "@pic.png", "@long"}, 2},
    {"write_text_names_exhausted", {"write-text", "@full.png", "words"}, 2},
    {"write_text_unreadable", {"write-text", "@broken.png", "words"}, 1},
    {"read_text", {"read-text", "@text.png"}, 0},
    {"read_text_unreadable", {"read-text", "@broken.png"}, 1},
    {"watermark", {"watermark", "@pic.png", "@mark.png"}, 0},
    {"watermark_missing_mark", {"watermark", "@pic.png", "@missing.png"}, 1},
    {"views", {"views", "@pic.png", "@views-new"}, 0},
    {"views_missing_folder", {"views", "@pic.png", "@views-missing"}, 1},
    {"views_exist", {"views", "@pic.png", "@views"}, 2},
    {"export_view", {"export-view", "@pic.png", "3"}, 0},
    {"export_view_bad_code", {"export-view", "@pic.png", "4"}, 1},
    {"analyze", {"analyze", "@pic.png", "@hidden.png", "@text.png"}, 0},
    {"analyze_json", {"analyze", "--json", "@pic.png"}, 0},
    {"analyze_unreadable", {"analyze", "@broken.png", "@pic.png"}, 1},
    {"analyze_exists_not_replaced", {"analyze", "@hidden.png", "--extract-to", "@out"}, 2},
    {"analyze_usage", {"analyze"}, 1},
    {"expand", {"expand", "%纯文件名%", "@pic.png"}, 0},
    {"expand_usage", {"expand", "%纯文件名%"}, 1},
};

INSTANTIATE_TEST_SUITE_P(EveryCommand, CliStatus, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
