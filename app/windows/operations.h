#pragma once
// The operations of the workflows that the windows call, and the dialogs they ask the user
// through, gathered so that tests can put recorders or fakes in their place. Real() binds
// the library functions and Qt's dialogs.

#include "core/notifier.h"
#include "core/result.h"
#include "workflows/analysis.h"
#include "workflows/detect.h"
#include "workflows/file_lock.h"
#include "workflows/file_package.h"
#include "workflows/secret.h"
#include "workflows/watermark.h"

#include "lock_dialogs.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace lumivex::windows {

// What a save dialog is opened with.
struct SaveRequest {
    QString title;         // "" for the platform's own
    QString proposedPath;  // the folder (ending in a separator) or a whole proposed path
    QString defaultSuffix; // added when the user types a name without one
    QString filter;        // Qt filter text; "" for all files
};

struct Operations {
    // What the picture hides: a text first, then a file.
    std::function<Detection(const QString& picture, Notifier& notifier)> detect;
    // Hides file in picture; see WriteFile.
    std::function<Expected<QString>(const QString& picture, const QString& file, int depth, bool automatic)> writeFile;
    // Hides file in picture locked with password; see WriteFile with a FileLock.
    std::function<Expected<QString>(const QString& picture, const QString& file, int depth, bool automatic,
                                    const Secret& password)>
        writeLockedFile;
    // The JPEG mode's payload capacity of a picture (JpegPayloadCapacity).
    std::function<Expected<qint64>(const QString& picture)> jpegCapacity;
    // Hides file in the JPEG's coefficients, locked with password when given (WriteFileIntoJpeg).
    std::function<Expected<QString>(const QString& picture, const QString& file, const Secret* password)> writeJpegFile;
    // Writes text into the JPEG's coefficients, its fit test first (WriteTextIntoJpeg).
    std::function<Expected<QString>(const QString& picture, const QString& text)> writeJpegText;
    // Writes a found file into the scratch folder "defile"; returns its path.
    std::function<Expected<QString>(const FilePackage& package)> extractFoundFile;
    // The write-text page's write: fit test, then the write (WriteFittingText).
    std::function<Expected<QString>(const QString& picture, const QString& text)> writeText;
    // The fit test alone ("准确确认").
    std::function<bool(const QString& picture, const QString& text)> textFits;
    // The engine's own view of the hidden plane (read_mig); waits until the user closes it.
    std::function<Status(const QString& picture)> showHiddenPlane;
    // Prepares a chosen watermark for the picture (FitWatermark).
    std::function<Expected<FittedWatermark>(const QString& chosen, const QString& picture)> fitWatermark;
    // Writes the watermark (WriteWatermark); reports its own failures through notifier.
    std::function<Expected<WrittenWatermark>(const QString& picture, const QString& watermark, Channels channels,
                                             Notifier& notifier)>
        writeWatermark;
    // What other programs hid, once the detection found own (AnalyzeWith).
    std::function<Expected<Analysis>(const QString& picture, const Detection& own)> analyse;
    // Writes a find's whole content to the path the user chose (SaveFind).
    std::function<Status(const QString& picture, const Analysis& analysis, const AnalysisFind& find,
                         const QString& path)>
        saveFind;
    // Makes the four spectrum views of a picture in the temp folder (MakeViews).
    std::function<Status(const QString& picture)> makeViews;
    // Opens a file with the desktop's "open" action for its type.
    std::function<bool(const QString& path)> openFile;

    // The dialogs: the chosen path in native form, "" when the user cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QString& folder, const QString& filter)> chooseOpenPath;
    std::function<QString(QWidget* parent, const SaveRequest& request)> chooseSavePath;
    // The open dialog for the file to hide, with the tick box "用密码加密" and then the
    // password typed twice when it is ticked; path "" when the user cancelled. The
    // write-file button uses it over chooseOpenPath when set.
    // lockedCapacity: see ChooseFileToHide.
    std::function<FileToHide(QWidget* parent, const QString& folder, qint64 lockedCapacity)> chooseFileToHide;
    // Asks for the password of a locked found file until it opens (the real file, in
    // memory) or the user cancels (none). A wrong password is said in the dialog and opens
    // nothing. The typed password is tried in its forms (OpensInto), so a file locked by an
    // earlier version opens too.
    std::function<std::optional<UnlockedFile>(QWidget* parent, const FilePackage& locked)> unlockFile;
    // A yes/no question; true for yes.
    std::function<bool(QWidget* parent, const QString& title, const QString& text)> confirm;

    static Operations Real();
};

// The failure message when the desktop's "open" action fails for path (no program for
// its type, the file gone): "打开文件失败：" and the path.
QString OpenFailedText(const QString& path);

}  // namespace lumivex::windows
