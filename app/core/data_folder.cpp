#include "data_folder.h"

#include "paths.h"
#include "tr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>

// Resources live in this static library; the initialiser must be pulled in explicitly.
static void InitCoreResources()
{
    Q_INIT_RESOURCE(lumivex_core);
}

namespace lumivex {

namespace {

DataFolder* g_current = nullptr;

QString Join(const QString& dir, const QString& name)
{
    return NativePath(EnsureBackslash(dir) + name);
}

// True when files can be created in dir (creating dir first when needed).
bool Writable(const QString& dir)
{
    if (!QDir().mkpath(dir))
        return false;
    QTemporaryFile probe(Join(dir, QStringLiteral(".probe-XXXXXX")));
    return probe.open();
}

// Writes a resource out byte for byte unless target already exists; an existing file,
// whatever its content, is never replaced. True when it wrote the file.
bool WriteOutIfMissing(const QString& resource, const QString& target, bool executable)
{
    if (QFileInfo::exists(target))
        return false;
    QFile source(resource);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(source.readAll());
    if (!out.commit())
        return false;
    if (executable) {
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner |
                                          QFileDevice::ExeGroup | QFileDevice::ExeOther);
    }
    return true;
}

// The engine and its modules (engine/module_seam.h), written as one set: a module's name
// carries the stamp of its build, which is the one its engine loads, so a module written
// beside an engine of another build is never taken by it. When the engine is written
// anew, every module file there goes first: none of them can be that engine's.
void WriteOutEngine(const QString& dataDir, const QString& enginePath)
{
    const QString resources = QStringLiteral(":/lumivex/engine");
    const QStringList modulePattern{QStringLiteral("Murkweller-*")};
    if (WriteOutIfMissing(resources + QStringLiteral("/Murkweller"), enginePath, true)) {
        for (const QString& old : QDir(dataDir).entryList(modulePattern, QDir::Files))
            QFile::remove(Join(dataDir, old));
    }
    for (const QString& module : QDir(resources).entryList(modulePattern, QDir::Files))
        WriteOutIfMissing(resources + QLatin1Char('/') + module, Join(dataDir, module), false);
}

// The engine of an installed copy whose executable lies in runFolder; "" when there is
// none (a build tree, an unpacked archive of the programs alone).
QString InstalledEngine(const QString& runFolder)
{
    const QString engine = QDir::cleanPath(QDir(runFolder).filePath(
        QStringLiteral(LUMIVEX_INSTALLED_ENGINE_DIR "/") + DataFolder::EngineFileName()));
    return QFileInfo(engine).isExecutable() ? NativePath(engine) : QString();
}

QString UserDataFolder()
{
    return Join(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation), QStringLiteral("Lumivex_Data"));
}

}  // namespace

QString DataFolder::EngineFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Murkweller.exe");
#else
    return QStringLiteral("Murkweller");
#endif
}

std::unique_ptr<DataFolder> DataFolder::Prepare(const QString& runFolder)
{
    InitCoreResources();
    std::unique_ptr<DataFolder> folder(new DataFolder);
    folder->runFolder_ = runFolder;
    folder->enginePath_ = InstalledEngine(runFolder);
    folder->installed_ = !folder->enginePath_.isEmpty();
    folder->dataDir_ = Join(runFolder, QStringLiteral("Lumivex_Data"));
    if (folder->installed_ || !Writable(folder->dataDir_)) {
        folder->dataDir_ = UserDataFolder();
        folder->relocated_ = true;
        QDir().mkpath(folder->dataDir_);
    }
    if (!folder->installed_)
        folder->enginePath_ = Join(folder->dataDir_, EngineFileName());

    // Claim a scratch folder no live instance holds. A lock left by a crashed instance is
    // stale and taken over, together with the folder's old content.
    for (int n = 1; n <= 1000; ++n) {
        const QString name = n == 1 ? QStringLiteral("temp") : QStringLiteral("temp-%1").arg(n);
        auto lock = std::make_unique<QLockFile>(Join(folder->dataDir_, name + QStringLiteral(".lock")));
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            folder->tempDir_ = Join(folder->dataDir_, name);
            folder->tempLock_ = std::move(lock);
            break;
        }
    }
    if (folder->tempDir_.isEmpty())
        folder->tempDir_ = Join(folder->dataDir_, QStringLiteral("temp"));
    folder->ensureTemp();

    {
        // Programs starting together write the folder's files one after another: one that
        // finds the engine missing writes it and its modules while the others wait, then
        // they find them there (else one could remove the modules another's engine is
        // about to load).
        // (QLockFile::lock would wait in steps growing to seconds; these waits are short.)
        QLockFile writing(Join(folder->dataDir_, QStringLiteral("write.lock")));
        for (int waited = 0; !writing.tryLock(0) && waited < 30000; waited += 5)
            QThread::msleep(5);
        if (!folder->installed_)
            WriteOutEngine(folder->dataDir_, folder->enginePath());
        QDir().mkpath(folder->markDir());
        WriteOutIfMissing(QStringLiteral(":/lumivex/marks/Mark1.png"), Join(folder->markDir(), QStringLiteral("Mark1.png")),
                          false);
        WriteOutIfMissing(QStringLiteral(":/lumivex/marks/Mark2.png"), Join(folder->markDir(), QStringLiteral("Mark2.png")),
                          false);
    }

    g_current = folder.get();
    return folder;
}

DataFolder::~DataFolder()
{
    if (!tempDir_.isEmpty())
        QDir(tempDir_).removeRecursively();
    tempLock_.reset();
    if (g_current == this)
        g_current = nullptr;
}

QString DataFolder::enginePath() const
{
    return enginePath_;
}

QString DataFolder::markDir() const
{
    return Join(dataDir_, QStringLiteral("Mark"));
}

QString DataFolder::settingsPath() const
{
    return Join(dataDir_, QStringLiteral("rado.ini"));
}

namespace {
thread_local QString tScratchName;  // the calling thread's own scratch subfolder, if any
}  // namespace

OwnScratchFolder::OwnScratchFolder(const QString& name) : previous_(tScratchName)
{
    tScratchName = name;
}

OwnScratchFolder::~OwnScratchFolder()
{
    tScratchName = previous_;
}

QString DataFolder::tempDir() const
{
    return tScratchName.isEmpty() ? tempDir_ : Join(tempDir_, tScratchName);
}

QString DataFolder::temp(const QString& name) const
{
    return Join(tempDir(), name);
}

bool DataFolder::ensureTemp() const
{
    return QDir().mkpath(tempDir());
}

DataFolder* CurrentDataFolder()
{
    return g_current;
}

Expected<const DataFolder*> ScratchFolder()
{
    const DataFolder* folder = CurrentDataFolder();
    if (!folder || !folder->ensureTemp())
        return Failure{FailKind::WriteFailed,
                       Tr("临时文件写入失败：") + (folder ? folder->tempDir() : QStringLiteral("Lumivex_Data"))};
    return folder;
}

}  // namespace lumivex
