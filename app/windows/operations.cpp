#include "operations.h"

#include "workflows/capacity.h"
#include "workflows/file_lock.h"
#include "workflows/file_search.h"
#include "workflows/file_write.h"
#include "workflows/jpeg_text.h"
#include "workflows/views.h"
#include "qrtext/text_read.h"
#include "qrtext/text_write.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace lumivex::windows {

QString OpenFailedText(const QString& path)
{
    return QStringLiteral("打开文件失败：") + path;
}

Operations Operations::Real()
{
    Operations operations;
    operations.detect = [](const QString& picture, Notifier& notifier) { return DetectHidden(picture, notifier); };
    operations.writeFile = [](const QString& picture, const QString& file, int depth, bool automatic) {
        return WriteFile(picture, file, depth, automatic);
    };
    operations.writeLockedFile = [](const QString& picture, const QString& file, int depth, bool automatic,
                                    const Secret& password) {
        const FileLock lock{password};
        return WriteFile(picture, file, depth, automatic, &lock);
    };
    operations.jpegCapacity = [](const QString& picture) { return JpegPayloadCapacity(picture); };
    operations.writeJpegFile = [](const QString& picture, const QString& file, const Secret* password) {
        if (!password)
            return WriteFileIntoJpeg(picture, file);
        const FileLock lock{*password};
        return WriteFileIntoJpeg(picture, file, &lock);
    };
    operations.writeJpegText = [](const QString& picture, const QString& text) { return WriteTextIntoJpeg(picture, text); };
    operations.extractFoundFile = [](const FilePackage& package) { return ExtractFoundFile(package); };
    operations.writeText = [](const QString& picture, const QString& text) { return WriteFittingText(picture, text); };
    operations.textFits = [](const QString& picture, const QString& text) { return TextFits(picture, text); };
    operations.showHiddenPlane = [](const QString& picture) { return ShowHiddenPlane(picture); };
    operations.fitWatermark = [](const QString& chosen, const QString& picture) { return FitWatermark(chosen, picture); };
    operations.writeWatermark = [](const QString& picture, const QString& watermark, Channels channels,
                                   Notifier& notifier) { return WriteWatermark(picture, watermark, channels, notifier); };
    operations.analyse = [](const QString& picture, const Detection& own) { return AnalyzeWith(picture, own); };
    operations.saveFind = [](const QString& picture, const Analysis& analysis, const AnalysisFind& find,
                             const QString& path) { return SaveFind(picture, analysis, find, path); };
    operations.makeViews = [](const QString& picture) { return MakeViews(picture); };
    operations.openFile = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    operations.chooseOpenPath = [](QWidget* parent, const QString& title, const QString& folder, const QString& filter) {
        const QString chosen = QFileDialog::getOpenFileName(parent, title, folder, filter);
        return chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen);
    };
    operations.chooseSavePath = [](QWidget* parent, const SaveRequest& request) {
        QFileDialog dialog(parent, request.title, QString(), request.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        if (!request.defaultSuffix.isEmpty())
            dialog.setDefaultSuffix(request.defaultSuffix);
        const QString proposed = request.proposedPath;
        if (proposed.endsWith(QLatin1Char('/')) || proposed.endsWith(QLatin1Char('\\')))
            dialog.setDirectory(proposed);
        else if (!proposed.isEmpty())
            dialog.selectFile(proposed);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return QDir::toNativeSeparators(dialog.selectedFiles().front());
    };
    operations.chooseFileToHide = [](QWidget* parent, const QString& folder, qint64 lockedCapacity) {
        return ChooseFileToHide(parent, folder, lockedCapacity);
    };
    operations.unlockFile = [](QWidget* parent, const FilePackage& locked) -> std::optional<UnlockedFile> {
        std::optional<UnlockedFile> opened;
        PasswordDialog dialog(PasswordDialog::Purpose::Unlock, parent, OpensInto(locked, opened));
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return opened;
    };
    operations.confirm = [](QWidget* parent, const QString& title, const QString& text) {
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
               QMessageBox::Yes;
    };
    return operations;
}

}  // namespace lumivex::windows
