// lumivex-cli and lumivex as the package installs them, copies in a prefix the test makes:
// the programs in <prefix>/bin, the engine and its modules in <prefix>/lib/lumivex. Run
// from there they use that engine, keep their data folder in the user's data location and
// write nothing under the prefix, though the test (root, often) could write there.

#include "core/version.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace lumivex::testing;

namespace {

TEST(InstalledCopy, RunsFromItsPrefixAndKeepsItsDataInTheUserLocation)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath("prefix");
    CliCopy cli(dir.path(), QStringLiteral(LUMIVEX_CLI), QStringLiteral("prefix/bin"));
    ASSERT_TRUE(cli.installed());
    const QString app = prefix + "/bin/lumivex";
    ASSERT_TRUE(QFile::copy(QStringLiteral(LUMIVEX_APP), app));
    QDir().mkpath(prefix + "/lib/lumivex");
    for (const QString& engineFile : QStringLiteral(LUMIVEX_ENGINE_FILES).split('|')) {
        const QString copy = prefix + "/lib/lumivex/" + QFileInfo(engineFile).fileName();
        ASSERT_TRUE(QFile::copy(engineFile, copy)) << engineFile.toStdString();
    }
    const QStringList installed = FilesUnder(prefix);

    // The version, in every language the same line.
    for (const char* locale : {"LC_ALL=C", "LC_ALL=zh_CN.UTF-8"}) {
        const CliResult version = cli.run({"--version"}, {locale});
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, "lumivex-cli " + lumivex::Version() + "\n");
        EXPECT_EQ(version.err, "");
    }
    QProcess appVersion;
    appVersion.start(app, {"--version"});
    ASSERT_TRUE(appVersion.waitForFinished(30000));
    EXPECT_EQ(appVersion.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(appVersion.readAllStandardOutput()), "lumivex " + lumivex::Version() + "\n");

    // A file hidden and found again through the installed engine.
    const QString picture = SavePicture(PhotoLike(120, 90), dir.filePath("picture.png"));
    ASSERT_TRUE(WriteAll(dir.filePath("note.txt"), "written by the installed copy"));
    const CliResult written = cli.run({"write-file", picture, dir.filePath("note.txt")});
    ASSERT_EQ(written.status, 0) << written.err.toStdString();
    EXPECT_EQ(written.out.trimmed(), dir.filePath("picture_LXfile1.png"));
    QDir().mkpath(dir.filePath("found"));
    const CliResult found = cli.run({"detect", written.out.trimmed(), "--extract-to", dir.filePath("found")});
    ASSERT_EQ(found.status, 0) << found.err.toStdString();
    EXPECT_EQ(ReadAll(dir.filePath("found/note.txt")), "written by the installed copy");

    EXPECT_EQ(FilesUnder(prefix), installed);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Lumivex/Lumivex_Data";
    EXPECT_EQ(QImage(data + "/Mark/Mark1.png").size(), QSize(128, 128));
    EXPECT_TRUE(QDir(data).entryList({"Murkweller*"}, QDir::Files).isEmpty());
}

}  // namespace
