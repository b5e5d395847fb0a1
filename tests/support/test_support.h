#pragma once
// Helpers for tests that run operations against a real data folder and engine.

#include "core/data_folder.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace lumivex::testing {

// A run folder in a fresh temporary directory with a prepared data folder (engine and
// default watermarks written out from the resources). Destroying it shuts the data
// folder down (its temp folder goes) and removes the whole directory.
class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    QString path(const QString& name) const;  // a path inside the sandbox (not in the data folder)
    const DataFolder& data() const { return *data_; }
    QString dir() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<DataFolder> data_;
};

// A photo-like test picture: smooth gradients with deterministic noise, w x h pixels.
QImage PhotoLike(int width, int height, unsigned seed = 1);
// Saves image to path (format by extension); fails the current test when it cannot.
QString SavePicture(const QImage& image, const QString& path);
QByteArray ReadAll(const QString& path);

struct CliResult {
    int status = -1;  // exit status; -1 when the program crashed or did not end in time
    QString out;
    QString err;
};

// A private copy of the lumivex-cli at program in folder/run (or folder/copyFolder), so
// that its data folder lies inside folder. Runs start in folder, offscreen, in a Chinese
// locale (the program's own texts), with a private runtime folder, and may take up to two
// minutes.
class CliCopy {
public:
    CliCopy(const QString& folder, const QString& program, const QString& copyFolder = QStringLiteral("run"));
    bool installed() const { return installed_; }
    // env: NAME=VALUE settings over the test's own environment (e.g. the locale); a bare
    // NAME removes that variable.
    CliResult run(const QStringList& args, const QStringList& env = {}) const;
    // Later runs start launcher with the program and its arguments after launcher's own
    // (setpriv and its options, say, to run as another user).
    void runThrough(const QStringList& launcher) { launcher_ = launcher; }

private:
    QString folder_;
    QString program_;
    QStringList launcher_;
    bool installed_ = false;
};
bool WriteAll(const QString& path, const QByteArray& bytes);
// Every file under folder (hidden ones too), by path relative to it, sorted.
QStringList FilesUnder(const QString& folder);

// image encoded as "jpg" or "png", tagged with an Exif orientation (1 to 8; 6 turns it a
// quarter clockwise when shown): an APP1 segment after a JPEG's start, an eXIf chunk after
// a PNG's header.
QByteArray WithOrientation(const QImage& image, const char* format, int orientation);

}  // namespace lumivex::testing
