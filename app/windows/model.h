#pragma once
// The application's state that outlives any one widget: the current picture, the write
// depth and the two intake flags. Widgets read it and change it through the window set.

#include "workflows/file_lock.h"

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QString>
#include <optional>

namespace lumivex::windows {

class AppModel : public QObject {
    Q_OBJECT
public:
    explicit AppModel(QObject* parent = nullptr) : QObject(parent) {}

    // The path last given to LoadPicture; "" until the first load. It is set before the
    // file is read, so an unreadable file still becomes the current picture.
    const QString& currentPicture() const { return currentPicture_; }
    void setCurrentPicture(const QString& path);
    // Size of the current picture as decoded at load (0 x 0 when it could not be).
    QSize pictureSize() const { return pictureSize_; }
    void setPictureSize(QSize size) { pictureSize_ = size; }
    // Whether the current picture has parts that are not fully opaque (HasTransparency).
    bool pictureTransparent() const { return pictureTransparent_; }
    void setPictureTransparent(bool transparent) { pictureTransparent_ = transparent; }

    // Low bits per sample for file writing: 0 until the first load, then 1..8.
    int writeDepth() const { return writeDepth_; }
    void setWriteDepth(int depth);

    // The JPEG mode's payload capacity of the current picture (JpegPayloadCapacity) as found
    // at load; -1 for a picture that is no JPEG the engine can write into.
    qint64 jpegCapacity() const { return jpegCapacity_; }
    void setJpegCapacity(qint64 capacity) { jpegCapacity_ = capacity; }
    // Whether the current picture can stay a JPEG: a JPEG that takes at least a file of one
    // byte with a name of one byte in its coefficients.
    bool jpegWritable() const;
    // The remembered choice (ReadKeepJpeg): whether writing into a JPEG keeps it a JPEG.
    bool keepJpeg() const { return keepJpeg_; }
    void setKeepJpeg(bool keep) { keepJpeg_ = keep; }
    // Whether a file or a text written into the current picture goes into its coefficients.
    bool jpegMode() const { return keepJpeg_ && jpegWritable(); }

    // True from start-up until a picture has been loaded or the help opened: while on,
    // resting the mouse over the main window brings in the start window.
    bool welcomeMode() const { return welcomeMode_; }
    void setWelcomeMode(bool on) { welcomeMode_ = on; }

    // Whether the mouse wheel moves the operation panel; off until the first load.
    bool wheelEnabled() const { return wheelEnabled_; }
    void setWheelEnabled(bool on) { wheelEnabled_ = on; }

    // The file the last detection found: where its copy lies in the scratch folder ("" when
    // it could not be written there, or has not been for a locked one), its content and its
    // name.
    const QString& foundFilePath() const { return foundFilePath_; }
    const QByteArray& foundFileContent() const { return foundFileContent_; }
    const QString& foundFileName() const { return foundFileName_; }
    void setFoundFile(const QString& path, const QByteArray& content, const QString& name)
    {
        foundFilePath_ = path;
        foundFileContent_ = content;
        foundFileName_ = name;
        foundFileLocked_ = false;
        foundUnlockedFile_.reset();
    }
    // A found file locked with a password: content is its container and name the neutral
    // name until the password opens it; nothing lies in the scratch folder meanwhile.
    bool foundFileLocked() const { return foundFileLocked_; }
    void setFoundLockedFile(const QByteArray& container, const QString& name)
    {
        setFoundFile(QString(), container, name);
        foundFileLocked_ = true;
    }
    // The found file once its password has opened it: the real file, held in memory that
    // is wiped when the next found file replaces it, and written only where the user opens
    // or saves it. name: the name it is shown and written under. Null otherwise.
    const UnlockedFile* foundUnlockedFile() const { return foundUnlockedFile_ ? &*foundUnlockedFile_ : nullptr; }
    void setFoundUnlockedFile(UnlockedFile file, const QString& name)
    {
        setFoundFile(QString(), QByteArray(), name);
        foundUnlockedFile_.emplace(std::move(file));
    }
    // Where the unlocked file was written to be opened.
    void setFoundFilePath(const QString& path) { foundFilePath_ = path; }

    // True while an operation runs the engine or waits for an animation: user commands
    // that would start another operation are refused meanwhile.
    bool busy() const { return busy_ > 0; }
    void enterBusy() { ++busy_; }
    void leaveBusy() { if (busy_ > 0) --busy_; }

signals:
    void currentPictureChanged(const QString& path);
    void writeDepthChanged(int depth);

private:
    QString currentPicture_;
    QSize pictureSize_;
    bool pictureTransparent_ = false;
    int writeDepth_ = 0;
    qint64 jpegCapacity_ = -1;
    bool keepJpeg_ = true;
    bool welcomeMode_ = true;
    bool wheelEnabled_ = false;
    int busy_ = 0;
    QString foundFilePath_;
    QByteArray foundFileContent_;
    QString foundFileName_;
    bool foundFileLocked_ = false;
    std::optional<UnlockedFile> foundUnlockedFile_;
};

// Holds the model's busy state for one scope.
class BusyScope {
public:
    explicit BusyScope(AppModel& model) : model_(model) { model_.enterBusy(); }
    ~BusyScope() { model_.leaveBusy(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    AppModel& model_;
};

}  // namespace lumivex::windows
