#pragma once
// The application's data folder "Lumivex_Data" beside the executable:
//   Murkweller(.exe)   the engine, written out from the application's resources when missing
//   Murkweller-codecs-<stamp>, Murkweller-windows-<stamp>   its modules, likewise, and
//                      all of them anew whenever the engine is written anew
//   Mark/Mark1.png, Mark/Mark2.png   default 128 x 128 watermark pictures, likewise
//   rado.ini           the settings file
//   temp/              this instance's scratch folder, removed at shut-down
// When the folder beside the executable cannot be written, the data folder lives in the
// user's data location instead.
//
// An installed copy (the executable in <prefix>/bin, the engine and its modules in
// <prefix>/lib/lumivex, as the package lays them out) runs the installed engine, writes
// no engine anywhere and keeps the rest of the data folder in the user's data location,
// whoever runs it (root included): nothing is written under the prefix.
//
// Each running instance owns its own scratch folder
// ("temp", or "temp-2", "temp-3", ... while another instance holds "temp"), guarded by a
// lock file, so two instances never overwrite or delete each other's scratch files.

#include "result.h"

#include <QString>
#include <memory>

class QLockFile;

namespace lumivex {

class DataFolder {
public:
    // Prepares the data folder for an application whose executable lies in runFolder.
    // Never fails outright: a folder that cannot be prepared shows up later as a missing
    // engine or scratch file, which the operations report.
    static std::unique_ptr<DataFolder> Prepare(const QString& runFolder);
    ~DataFolder();  // removes this instance's scratch folder with everything in it

    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    const QString& runFolder() const { return runFolder_; }
    const QString& dataDir() const { return dataDir_; }
    // The scratch folder of the calling thread: the instance's temp folder, or the
    // thread's own subfolder of it while an OwnScratchFolder lives on the thread.
    QString tempDir() const;
    QString enginePath() const;
    QString markDir() const;
    QString settingsPath() const;
    // Path of a scratch file in the temp folder.
    QString temp(const QString& name) const;
    // Creates the temp folder when it is missing; true when it exists afterwards.
    bool ensureTemp() const;
    // True when the data folder lives in the user's data location (an installed copy, or a
    // run folder that cannot be written).
    bool relocated() const { return relocated_; }
    // True for an installed copy: the engine is the one installed beside the prefix's bin.
    bool installed() const { return installed_; }

    static QString EngineFileName();  // "Murkweller", "Murkweller.exe" on Windows

private:
    DataFolder() = default;
    QString runFolder_;
    QString dataDir_;
    QString tempDir_;
    QString enginePath_;
    bool relocated_ = false;
    bool installed_ = false;
    std::unique_ptr<QLockFile> tempLock_;
};

// Gives the thread it lives on scratch files of its own, in the subfolder name of the
// instance's temp folder (removed with it), so that operations on two threads never use
// the same scratch file.
class OwnScratchFolder {
public:
    explicit OwnScratchFolder(const QString& name);
    ~OwnScratchFolder();
    OwnScratchFolder(const OwnScratchFolder&) = delete;
    OwnScratchFolder& operator=(const OwnScratchFolder&) = delete;

private:
    QString previous_;
};

// The data folder of this process: the one most recently prepared and still alive.
DataFolder* CurrentDataFolder();

// That data folder with the calling thread's scratch folder made; WriteFailed
// ("临时文件写入失败：" + the scratch folder, or "Lumivex_Data" without a data folder) when
// either is missing.
Expected<const DataFolder*> ScratchFolder();

}  // namespace lumivex
