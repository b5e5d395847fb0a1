#include "core/data_folder.h"
#include "core/engine.h"
#include "core/settings.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

QString Data(const QString& run, const QString& name)
{
    return QDir(run).filePath(QStringLiteral("Lumivex_Data/") + name);
}

TEST(DataFolder, StartUpCreatesTheLayoutAndShutDownRemovesOnlyTemp)
{
    QTemporaryDir run;
    {
        auto folder = DataFolder::Prepare(run.path());
        EXPECT_FALSE(folder->relocated());
        EXPECT_TRUE(QFileInfo(Data(run.path(), "temp")).isDir());
        const QFileInfo engine(folder->enginePath());
        EXPECT_TRUE(engine.isFile());
        EXPECT_TRUE(engine.isExecutable());
        for (const char* mark : {"Mark/Mark1.png", "Mark/Mark2.png"}) {
            const QImage image(Data(run.path(), mark));
            EXPECT_EQ(image.size(), QSize(128, 128)) << mark;
        }
        WriteSetting("openfile", "/some/folder/");
        EXPECT_EQ(ReadSetting("openfile"), "/some/folder/");
        EXPECT_EQ(ReadSetting("openmark"), "");
        // The written engine runs: no verb prints the usage and ends with status 0.
        EXPECT_TRUE(RunEngine({}).succeeded());
    }
    EXPECT_FALSE(QFileInfo::exists(Data(run.path(), "temp")));
    EXPECT_TRUE(QFileInfo::exists(Data(run.path(), "rado.ini")));
    EXPECT_TRUE(QFileInfo::exists(Data(run.path(), "Murkweller")) || QFileInfo::exists(Data(run.path(), "Murkweller.exe")));
    EXPECT_EQ(CurrentDataFolder(), nullptr);
}

TEST(DataFolder, ExistingFilesAreNeverReplaced)
{
    QTemporaryDir run;
    QDir().mkpath(Data(run.path(), "Mark"));
    ASSERT_TRUE(WriteAll(Data(run.path(), DataFolder::EngineFileName()), "my own engine"));
    ASSERT_TRUE(WriteAll(Data(run.path(), "Mark/Mark2.png"), "custom"));
    auto folder = DataFolder::Prepare(run.path());
    EXPECT_EQ(ReadAll(folder->enginePath()), "my own engine");
    EXPECT_EQ(ReadAll(Data(run.path(), "Mark/Mark2.png")), "custom");
    EXPECT_EQ(QImage(Data(run.path(), "Mark/Mark1.png")).size(), QSize(128, 128));
}

// The engine's modules as the application carries them: "Murkweller-<part>-<stamp>".
QStringList OwnModules()
{
    return QDir(QStringLiteral(":/lumivex/engine")).entryList({QStringLiteral("Murkweller-*")}, QDir::Files);
}

// A module of another build and a stale copy of one of this build's lie in the data
// folder: beside a user's engine both stay (they may be that engine's, and an existing
// file is never replaced); when the engine is written anew, its modules are written with
// it. An engine written anew finds its own modules.
TEST(DataFolder, TheEngineAndItsModulesComeFromOneBuild)
{
    const QStringList own = OwnModules();
    ASSERT_EQ(own.size(), 2);
    const QString other = QString(own.first()).replace(QRegularExpression("-[0-9a-f]+(\\.|$)"), "-0123456789ab\\1");
    ASSERT_NE(other, own.first());
    for (const bool userEngine : {false, true}) {
        QTemporaryDir run;
        QDir().mkpath(Data(run.path(), ""));
        ASSERT_TRUE(WriteAll(Data(run.path(), other), "another build's module"));
        ASSERT_TRUE(WriteAll(Data(run.path(), own.first()), "stale"));
        if (userEngine)
            ASSERT_TRUE(WriteAll(Data(run.path(), DataFolder::EngineFileName()), "my own engine"));
        auto folder = DataFolder::Prepare(run.path());
        EXPECT_EQ(QFileInfo::exists(Data(run.path(), other)), userEngine);
        EXPECT_EQ(ReadAll(Data(run.path(), own.first())) == "stale", userEngine);
        EXPECT_EQ(ReadAll(Data(run.path(), own.last())), ReadAll(":/lumivex/engine/" + own.last()));
        if (userEngine)
            continue;
        EXPECT_EQ(ReadAll(Data(run.path(), own.first())), ReadAll(":/lumivex/engine/" + own.first()));
        // A JPEG needs the codecs module: the engine written out takes its own from beside it.
        const QString jpeg = QDir(run.path()).filePath("picture.jpg"), small = QDir(run.path()).filePath("small.png");
        ASSERT_TRUE(PhotoLike(40, 30).save(jpeg));
        const EngineRun resized = RunEngine({"resize", jpeg, small, "6", "8"});  // rows, columns
        EXPECT_TRUE(resized.succeeded()) << resized.errorText.toStdString();
        EXPECT_EQ(QImage(small).size(), QSize(8, 6));
    }
}

TEST(DataFolder, UnwritableRunFolderMovesToUserData)
{
    QTemporaryDir run;
    // A file where the data folder should be makes the run folder unusable, even for root.
    ASSERT_TRUE(WriteAll(QDir(run.path()).filePath("Lumivex_Data"), "in the way"));
    QStandardPaths::setTestModeEnabled(true);
    auto folder = DataFolder::Prepare(run.path());
    QStandardPaths::setTestModeEnabled(false);
    EXPECT_TRUE(folder->relocated());
    EXPECT_FALSE(folder->dataDir().startsWith(run.path()));
    EXPECT_TRUE(QFileInfo(folder->enginePath()).isExecutable());
    EXPECT_TRUE(folder->ensureTemp());
    const QString data = folder->dataDir();
    folder.reset();
    QDir(data).removeRecursively();
}

// An installed copy, laid out as the package lays it out (<prefix>/bin and the engine with
// its modules in <prefix>/lib/lumivex), runs that engine and writes nothing under the
// prefix, though it could: the data folder goes to the user's data location, without an
// engine.
TEST(DataFolder, InstalledCopyRunsTheInstalledEngineAndWritesNothingUnderItsPrefix)
{
    QTemporaryDir prefix;
    const QString bin = QDir(prefix.path()).filePath("bin");
    const QString lib = QDir(prefix.path()).filePath("lib/lumivex");
    QDir().mkpath(bin);
    QDir().mkpath(lib);
    {
        // The resources hold this build's engine and modules; preparing a data folder
        // elsewhere registers them.
        QTemporaryDir elsewhere;
        auto builtIn = DataFolder::Prepare(elsewhere.path());
        for (const QString& name : QDir(":/lumivex/engine").entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(":/lumivex/engine/" + name, QDir(lib).filePath(name)));
        QFile::setPermissions(QDir(lib).filePath(DataFolder::EngineFileName()),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QStringList installed = FilesUnder(prefix.path());

    auto folder = DataFolder::Prepare(bin);
    EXPECT_TRUE(folder->installed());
    EXPECT_TRUE(folder->relocated());
    EXPECT_EQ(folder->enginePath(), QDir(lib).filePath(DataFolder::EngineFileName()));
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    EXPECT_TRUE(folder->dataDir().startsWith(userData)) << folder->dataDir().toStdString();
    EXPECT_EQ(QImage(QDir(folder->markDir()).filePath("Mark1.png")).size(), QSize(128, 128));
    EXPECT_TRUE(QDir(folder->dataDir()).entryList({"Murkweller*"}, QDir::Files).isEmpty());
    // A JPEG needs the codecs module: the installed engine takes it from beside itself.
    const QString small = folder->temp("small.png");
    ASSERT_TRUE(PhotoLike(40, 30).save(folder->temp("picture.jpg")));
    const EngineRun resized = RunEngine({"resize", folder->temp("picture.jpg"), small, "6", "8"});
    EXPECT_TRUE(resized.succeeded()) << resized.errorText.toStdString();
    EXPECT_EQ(QImage(small).size(), QSize(8, 6));
    WriteSetting("openfile", "/some/folder/");
    EXPECT_TRUE(QFileInfo::exists(QDir(folder->dataDir()).filePath("rado.ini")));
    EXPECT_EQ(FilesUnder(prefix.path()), installed);

    const QString data = folder->dataDir();
    folder.reset();
    QDir(data).removeRecursively();
}

TEST(DataFolder, TwoInstancesKeepSeparateScratchFolders)
{
    QTemporaryDir run;
    auto first = DataFolder::Prepare(run.path());
    auto second = DataFolder::Prepare(run.path());
    EXPECT_NE(first->tempDir(), second->tempDir());
    ASSERT_TRUE(WriteAll(first->temp("tempA.bin"), "mine"));
    second.reset();
    EXPECT_EQ(ReadAll(first->temp("tempA.bin")), "mine");
}

}  // namespace
