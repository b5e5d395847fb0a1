/*
 * Joins the file pages to the model and to the operations that do the work. A write goes from the
 * chosen file through writeFileInto to the result page, the too-large page or a failure message.
 * The capacity figures are worked out from the model, so the model is changed first and the page
 * redrawn after it. A found file is kept in the model, locked or open, and both opening and saving
 * pass through unlockFoundFile before they read its name, path or content.
 */
#include "file_actions.h"

#include "core/output.h"
#include "core/paths.h"
#include "core/picture_info.h"
#include "core/settings.h"
#include "workflows/capacity.h"
#include "workflows/file_lock.h"
#include "workflows/file_search.h"
#include "workflows/file_write.h"
#include "workflows/jpeg_text.h"

#include <QPixmap>

namespace lumivex::windows {

FileActions::FileActions(PageContext& context, QObject* parent) : QObject(parent), context_(context)
{
    OperationPanel* panel = context_.panel;
    EncodePage* encode = panel->encodePage();
    connect(encode, &EncodePage::writeFileClicked, this, &FileActions::chooseAndWriteFile);
    connect(encode, &EncodePage::depthUpClicked, this, [this] { changeDepth(+1); });
    connect(encode, &EncodePage::depthDownClicked, this, [this] { changeDepth(-1); });

    WriteResultPage* result = panel->writeResultPage();
    // The output is asked for at the click, not when connecting, so the button acts on the result
    // the page shows at that moment.
    connect(result, &WriteResultPage::openClicked, this,
            [this] { context_.openWithDesktop(context_.panel->writeResultPage()->output()); });
    connect(result, &WriteResultPage::saveAsClicked, this, &FileActions::saveWriteResultAs);
    connect(result, &WriteResultPage::loadClicked, this,
            [this] { emit loadRequested(context_.panel->writeResultPage()->output()); });

    FoundFilePage* found = panel->foundFilePage();
    connect(found, &FoundFilePage::openClicked, this, &FileActions::openFoundFile);
    connect(found, &FoundFilePage::saveClicked, this, &FileActions::saveFoundFile);

    // Only the model gets the remembered choice here; the tick box follows when showFigures next
    // runs.
    context_.model.setKeepJpeg(ReadKeepJpeg());
    connect(encode, &EncodePage::keepJpegToggled, this, &FileActions::setKeepJpeg);
}

void FileActions::showCapacity()
{
    AppModel& model = context_.model;
    // A depth already chosen is kept when another picture is loaded; only an unset one becomes 1.
    if (model.writeDepth() <= 0)
        model.setWriteDepth(1);
    // A JPEG's capacity in its coefficients, read from them alone (and kept by the engine for
    // the detection that follows).
    const QString picture = model.currentPicture();
    // Stays -1 when the picture is not a JPEG, the operation is not set or the reading fails. It
    // is stored in every case, so the figure of an earlier picture cannot linger, and a failed
    // reading raises no message.
    qint64 jpeg = -1;
    if (context_.operations.jpegCapacity && IsJpegFile(picture)) {
        const Expected<qint64> capacity = context_.operations.jpegCapacity(picture);
        if (capacity.ok())
            jpeg = capacity.value();
    }
    model.setJpegCapacity(jpeg);
    showFigures();
}

void FileActions::showFigures()
{
    const AppModel& model = context_.model;
    const QSize size = model.pictureSize();
    EncodePage* encode = context_.panel->encodePage();
    encode->showCapacity(model.writeDepth(), FileCapacityFor(size, model.writeDepth()), TextCapacityFor(size),
                         WatermarkSideLimitFor(size));
    encode->showJpegChoice(model.jpegWritable(), model.keepJpeg(), JpegFileCapacityFor(model.jpegCapacity()));
    // Must follow showCapacity, which writes the text figure in characters; this replaces it with
    // the figure in bytes.
    if (model.jpegMode())
        encode->showJpegTextCapacity(JpegTextCapacityFor(model.jpegCapacity()));
    showDepthArrows();
}

void FileActions::setKeepJpeg(bool keep)
{
    // The model comes first because showFigures reads the mode back from it.
    context_.model.setKeepJpeg(keep);
    WriteKeepJpeg(keep);
    showFigures();
}

void FileActions::changeDepth(int delta)
{
    AppModel& model = context_.model;
    // Held at the ends: +1 at depth 8 stays 8, and -1 at depth 1 stays 1.
    model.setWriteDepth(qBound(1, model.writeDepth() + delta, 8));
    context_.panel->encodePage()->showFileCapacity(model.writeDepth(),
                                                   FileCapacityFor(model.pictureSize(), model.writeDepth()));
    showDepthArrows();
}

// Uses the same limits, 1 and 8, as the bound in changeDepth; the two have to change together.
void FileActions::showDepthArrows()
{
    const int depth = context_.model.writeDepth();
    EncodePage* encode = context_.panel->encodePage();
    encode->depthUpButton()->setEnabled(depth < 8);
    encode->depthDownButton()->setEnabled(depth > 1);
}

void FileActions::chooseAndWriteFile()
{
    AppModel& model = context_.model;
    const Operations& operations = context_.operations;
    if (model.busy() || (!operations.chooseFileToHide && !operations.chooseOpenPath))
        return;
    SkinButton* button = context_.panel->encodePage()->fileButton();
    // Off while the dialog is open and the write runs, so a second click cannot start another.
    // From here on there is no early return, because the button must be switched on again at the
    // end.
    button->setEnabled(false);
    // The dialog starts in the folder of the last chosen file, or beside the current picture when
    // none is remembered.
    QString folder = ReadSetting(QStringLiteral("openfile"));
    if (folder.isEmpty())
        folder = DirOf(model.currentPicture());
    FileToHide chosen;
    // The limit follows the same mode and depth as the figure on the page.
    const qint64 capacity = model.jpegMode() ? JpegFileCapacityFor(model.jpegCapacity())
                                             : FileCapacityFor(model.pictureSize(), model.writeDepth());
    // The plain path chooser is the fallback. It yields no password, so a file picked through it
    // is written unlocked.
    if (operations.chooseFileToHide)
        chosen = operations.chooseFileToHide(context_.window, folder, LockedFileCapacity(capacity));
    else
        chosen.path = operations.chooseOpenPath(context_.window, QStringLiteral("选择一个文件"), folder, QString());
    const QString file = chosen.path;
    if (!file.isEmpty()) {
        const int depth = model.writeDepth();
        writeFileInto(model.currentPicture(), file, WritesAdaptively(depth),
                      chosen.password ? &*chosen.password : nullptr);
        // Remembered once a file was picked, whether or not the write succeeded; a cancelled
        // dialog leaves the old folder.
        WriteSetting(QStringLiteral("openfile"), DirOf(file));
    }
    button->setEnabled(true);
}

void FileActions::writeFileInto(const QString& picture, const QString& file, bool automatic, const Secret* password)
{
    // Ends the operation on every way out, the early return included, and covers the opening of
    // the page that follows the write.
    BusyFeedback::Scope busy(*context_.busy);
    const Operations& operations = context_.operations;
    const int depth = context_.model.writeDepth();
    // The JPEG mode holds for the current picture, as its figures show.
    const bool jpeg = context_.model.jpegMode() && picture == context_.model.currentPicture();
    if ((jpeg && !operations.writeJpegFile) || (!jpeg && password && !operations.writeLockedFile))
        return;
    // The JPEG case is tested first because its operation takes the password as a pointer that may
    // be null, and needs no depth. The locked write takes a reference, so the pointer is followed
    // only where it is known to be set.
    const Expected<QString> written = jpeg       ? operations.writeJpegFile(picture, file, password)
                                      : password ? operations.writeLockedFile(picture, file, depth, automatic, *password)
                                                 : operations.writeFile(picture, file, depth, automatic);
    if (written.ok())
        showWriteResult(written.value(), ResultKind::File);
    else if (written.kind() == FailKind::TooLarge)
        showTooLarge(written.message());
    else
        context_.fail(written.message());
}

void FileActions::showTooLarge(const QString& text)
{
    context_.navigator->openPage(InnerPage::TooLarge);
    context_.panel->tooLargePage()->setText(text);
}

void FileActions::showWriteResult(const QString& output, ResultKind kind)
{
    context_.navigator->openPage(InnerPage::WriteResult, 2, 200);
    context_.panel->writeResultPage()->showResult(output, kind);
}

void FileActions::saveWriteResultAs()
{
    context_.saveWrittenPictureAs(context_.panel->writeResultPage()->output());
}

void FileActions::showFoundFile(const FilePackage& package)
{
    context_.navigator->openPage(InnerPage::FoundFile, 2, 300, TopSelection::Decode);
    // A locked package is not extracted: content and name go into the model unchanged, and
    // unlockFoundFile later rebuilds the package from them.
    if (IsLockedPackage(package)) {
        context_.model.setFoundLockedFile(package.content, package.name);
        context_.panel->foundFilePage()->showLocked();
        return;
    }
    presentFoundFile(package);
}

// A failed extraction is reported but does not end the work. The content is still remembered, with
// an empty path and the package's own name, so the file can be saved from memory.
void FileActions::presentFoundFile(const FilePackage& package)
{
    QString path;
    const Expected<QString> extracted = context_.operations.extractFoundFile(package);
    if (extracted.ok())
        path = extracted.value();
    else
        context_.fail(extracted.message());
    const QString shownName = path.isEmpty() ? package.name : NameOf(path);
    context_.model.setFoundFile(path, package.content, shownName);
    QPixmap picture;
    if (!path.isEmpty() && IsPictureName(NameOf(path)))
        picture.load(path);
    // The picture is left null when the file is no picture or cannot be read as one.
    context_.panel->foundFilePage()->showFile(shownName, picture,
                                              QStringLiteral(".") + ExtensionOf(shownName).toUpper());
}

void FileActions::presentUnlockedFile(UnlockedFile file)
{
    // Shown under the name it would be written as; the picture is read from memory.
    const QString shownName = SafeFoundName(file.name);
    QPixmap picture;
    if (IsPictureName(shownName))
        picture.loadFromData(file.content.data(), uint(file.content.size()));
    // The move empties file, so the name and the picture have to be taken from it beforehand.
    context_.model.setFoundUnlockedFile(std::move(file), shownName);
    context_.panel->foundFilePage()->showFile(shownName, picture,
                                              QStringLiteral(".") + ExtensionOf(shownName).toUpper());
}

// False means the caller must stop: there is no way to ask for a password, or the file was not
// opened. The model is left as it was in both cases, so a later click can try again.
bool FileActions::unlockFoundFile()
{
    AppModel& model = context_.model;
    if (!model.foundFileLocked())
        return true;
    if (!context_.operations.unlockFile)
        return false;
    const FilePackage locked{model.foundFileContent(), model.foundFileName()};
    std::optional<UnlockedFile> opened = context_.operations.unlockFile(context_.window, locked);
    if (!opened)
        return false;
    presentUnlockedFile(std::move(*opened));
    return true;
}

void FileActions::openFoundFile()
{
    if (!unlockFoundFile())
        return;
    // Read only after the unlocking, which replaces what the model holds.
    AppModel& model = context_.model;
    // An unlocked file reaches the scratch folder at its first opening.
    if (const UnlockedFile* unlocked = model.foundUnlockedFile(); unlocked && model.foundFilePath().isEmpty()) {
        const Expected<QString> extracted = ExtractUnlockedFile(*unlocked);
        if (!extracted) {
            context_.fail(extracted.message());
            return;
        }
        // With the path remembered, the next opening skips the extraction. A failure above stores
        // nothing, so the next click extracts again.
        model.setFoundFilePath(extracted.value());
    }
    context_.openWithDesktop(model.foundFilePath());
}

void FileActions::saveFoundFile()
{
    if (!unlockFoundFile())
        return;
    const AppModel& model = context_.model;
    // Taken after the unlocking, since a locked file is then renamed to the name SafeFoundName
    // gives.
    const QString name = model.foundFileName();
    SaveRequest request;
    request.title = QStringLiteral("保存文件");
    // The name is appended without a separator, so this relies on DirOf ending its result with
    // one.
    request.proposedPath = DirOf(model.currentPicture()) + name;
    request.defaultSuffix = ExtensionOf(name);
    // The found file is saved as it was hidden, whatever its kind: no lossy warning here.
    if (!context_.operations.chooseSavePath)
        return;
    const QString chosen = context_.operations.chooseSavePath(context_.window, request);
    if (chosen.isEmpty())
        return;
    // Set only for a file opened with a password; its content is then saved from there, and any
    // other file from foundFileContent().
    const UnlockedFile* unlocked = model.foundUnlockedFile();
    const Status saved = unlocked ? SaveUnlockedFile(*unlocked, chosen) : WriteFileReplacing(chosen, model.foundFileContent());
    if (!saved)
        context_.fail(QStringLiteral("写出文件失败：") + chosen);
}

}  // namespace lumivex::windows
