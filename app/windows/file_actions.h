#pragma once
// The file pages' actions: the capacity figures and the write depth on the encode page,
// the write-file button, the too-large page, the write result page and the found-file page.

#include "page_context.h"

#include "workflows/file_lock.h"
#include "workflows/file_package.h"

#include <QObject>

namespace lumivex::windows {

class FileActions : public QObject {
    Q_OBJECT
public:
    explicit FileActions(PageContext& context, QObject* parent = nullptr);

    // Finds the capacity of the current picture, a JPEG's in its coefficients too, and
    // writes the figures (the depth becomes 1 at the first load).
    void showCapacity();
    // The JPEG choice: remembered in the settings, the figures follow.
    void setKeepJpeg(bool keep);
    // The depth arrows: depth + delta within 1..8; the file figure follows.
    void changeDepth(int delta);
    // The write-file button: pick a file (and, when the user ticks "用密码加密", a
    // password), write it at the chosen depth.
    void chooseAndWriteFile();
    // Writes file into picture (locked with password when given), into its coefficients in
    // the JPEG mode, and shows the result page, the too-large page or the failure.
    void writeFileInto(const QString& picture, const QString& file, bool automatic, const Secret* password = nullptr);
    void showTooLarge(const QString& text);
    void showWriteResult(const QString& output, ResultKind kind);
    // Shows a found file: extracted into the scratch folder "defile" and remembered. A
    // locked file is remembered as it is and shown as locked; open and save ask for its
    // password, and the opened file stays in memory: it is written into "defile" (0600)
    // when opened, and only to the chosen path (0600) when saved.
    void showFoundFile(const FilePackage& package);

signals:
    // "载入" on the write result page.
    void loadRequested(const QString& path);

private:
    void showFigures();
    void showDepthArrows();
    void saveWriteResultAs();
    void openFoundFile();
    void saveFoundFile();
    // Extracts package into "defile", remembers it and shows it on the found-file page.
    void presentFoundFile(const FilePackage& package);
    // Remembers an unlocked file in memory and shows it on the found-file page.
    void presentUnlockedFile(UnlockedFile file);
    // For a locked found file, asks for the password and presents the opened file; true
    // when the found file is open (or was never locked).
    bool unlockFoundFile();

    PageContext& context_;
};

}  // namespace lumivex::windows
