// Every lumivex-cli command's exit status: 0 success, 2 a refusal the user can act on,
// 1 any other failure.

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

using namespace lumivex::testing;

namespace {

struct Case {
    const char* name;
    std::vector<const char*> args;  // "@x" is the file x in the shared folder
    int status;
};

// One folder for the whole table, with the inputs every case needs.
class CliStatus : public ::testing::TestWithParam<Case> {
public:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        cli = std::make_unique<CliCopy>(dir->path(), QStringLiteral(LUMIVEX_CLI));
        const QImage photo = PhotoLike(100, 100);
        SavePicture(photo, In("pic.png"));
        SavePicture(photo, In("full.png"));
        SavePicture(PhotoLike(24, 24, 3), In("mark.png"));
        WriteAll(In("broken.png"), "not a picture");
        WriteAll(In("big.bin"), QByteArray(3730, 'x'));  // one byte too many at depth 1
        WriteAll(In("small.txt"), "hidden words");
        QDir().mkpath(In("out"));
        WriteAll(In("out/small.txt"), "mine");
        QDir().mkpath(In("views"));
        WriteAll(In("views/dtf1.png"), "mine");
        QDir().mkpath(In("views-new"));
        WriteAll(In("password.txt"), "right horse\n");
        WriteAll(In("wrong.txt"), "wrong horse\n");
        hidden = cli->run({"write-file", In("pic.png"), In("small.txt")}).out.trimmed();
        locked = cli->run({"write-file", In("pic.png"), In("small.txt"), "--lock", "--password-file", In("password.txt")})
                     .out.trimmed();
        text = cli->run({"write-text", In("pic.png"), "words"}).out.trimmed();
    }
    static void TearDownTestSuite()
    {
        cli.reset();
        dir.reset();
    }
    static QString In(const QString& name) { return dir->filePath(name); }
    // Takes every numbered output name of full.png with this suffix (once per run).
    static void Exhaust(const QString& suffix)
    {
        if (QFileInfo::exists(In(QStringLiteral("full%1%2.png").arg(suffix).arg(99999))))
            return;
        for (int n = 1; n <= 99999; ++n)
            QFile(In(QStringLiteral("full%1%2.png").arg(suffix).arg(n))).open(QIODevice::WriteOnly);
    }

    static std::unique_ptr<QTemporaryDir> dir;
    static std::unique_ptr<CliCopy> cli;
    static QString hidden;  // a picture hiding small.txt
    static QString text;    // a picture hiding a text
    static QString locked;  // a picture hiding small.txt locked with the password in password.txt
};

std::unique_ptr<QTemporaryDir> CliStatus::dir;
std::unique_ptr<CliCopy> CliStatus::cli;
QString CliStatus::hidden;
QString CliStatus::text;
QString CliStatus::locked;

TEST_P(CliStatus, ExitStatus)
{
    ASSERT_TRUE(cli->installed());
    ASSERT_FALSE(hidden.isEmpty());
    ASSERT_FALSE(text.isEmpty());
    ASSERT_FALSE(locked.isEmpty());
    QStringList args;
    for (const char* word : GetParam().args) {
        const QString w = QString::fromUtf8(word);
        if (w == QLatin1String("@hidden"))
            args << hidden;
        else if (w == QLatin1String("@locked"))
            args << locked;
        else if (w == QLatin1String("@text"))
            args << text;
        else if (w == QLatin1String("@long"))
            args << QString(600, QLatin1Char('a'));  // a symbol larger than the picture holds
        else
            args << (w.startsWith(QLatin1Char('@')) ? In(w.mid(1)) : w);
    }
    if (args.contains(In("full.png")))
        Exhaust(args.first() == QLatin1String("write-text") ? QStringLiteral("_LXtext") : QStringLiteral("_LXfile"));
    const CliResult r = cli->run(args);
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
    {"write_file_too_large", {"write-file", "@pic.png", "@big.bin"}, 2},
    {"write_file_names_exhausted", {"write-file", "@full.png", "@small.txt"}, 2},
    {"write_file_missing_payload", {"write-file", "@pic.png", "@missing.txt"}, 1},
    {"write_file_unreadable", {"write-file", "@broken.png", "@small.txt"}, 1},
    {"detect_nothing", {"detect", "@pic.png"}, 0},
    {"detect_file", {"detect", "@hidden"}, 0},
    {"detect_exists_not_replaced", {"detect", "@hidden", "--extract-to", "@out"}, 2},
    {"detect_locked_wrong_password", {"detect", "@locked", "--extract-to", "@out", "--password-file", "@wrong.txt"}, 2},
    {"detect_locked_opened", {"detect", "@locked", "--password-file", "@password.txt"}, 0},
    {"detect_unreadable", {"detect", "@broken.png"}, 1},
    {"write_text", {"write-text", "@pic.png", "words"}, 0},
    {"write_text_not_writable", {"write-text", "@pic.png", "@long"}, 2},
    {"write_text_names_exhausted", {"write-text", "@full.png", "words"}, 2},
    {"write_text_unreadable", {"write-text", "@broken.png", "words"}, 1},
    {"read_text", {"read-text", "@text"}, 0},
    {"read_text_unreadable", {"read-text", "@broken.png"}, 1},
    {"watermark", {"watermark", "@pic.png", "@mark.png"}, 0},
    {"watermark_missing_mark", {"watermark", "@pic.png", "@missing.png"}, 1},
    {"views", {"views", "@pic.png", "@views-new"}, 0},
    {"views_missing_folder", {"views", "@pic.png", "@views-missing"}, 1},
    {"views_exist", {"views", "@pic.png", "@views"}, 2},
    {"export_view", {"export-view", "@pic.png", "3"}, 0},
    {"export_view_bad_code", {"export-view", "@pic.png", "4"}, 1},
    {"expand", {"expand", "%纯文件名%", "@pic.png"}, 0},
    {"expand_usage", {"expand", "%纯文件名%"}, 1},
};

INSTANTIATE_TEST_SUITE_P(EveryCommand, CliStatus, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
