#include "application.h"

#include "operations.h"
#include "skins.h"

#include "core/language.h"
#include "core/tr.h"
#include "core/version.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace lumivex::windows {

Application::Application()
{
    QApplication::setApplicationName(QStringLiteral("Lumivex"));
    QApplication::setApplicationVersion(Version());
    // The user's language, before anything shows a text.
    UseLanguage(LocaleLanguage());
    QApplication::setApplicationDisplayName(Tr("Lumivex 岚纹"));
    QApplication::setWindowIcon(skins::AppIcon());
    QApplication::setFont(skins::UiFont(12));

    data_ = DataFolder::Prepare(QCoreApplication::applicationDirPath());
    batchHost_ = BatchHost::WithDialogs();
    set_ = std::make_unique<WindowSet>(model_, Operations::Real(), notifier_);
    notifier_.setParentWidget(set_.get());
    // The batch window, opened by the start window's "批量" link, beside the main window.
    batchHost_.loadPicture = [this](const QString& path) { set_->intake()->loadPicture(path); };
    batchHost_.openFile = Operations::Real().openFile;
    QObject::connect(set_.get(), &WindowSet::batchRequested, set_.get(), [this] {
        batchNotifier_.setParentWidget(ShowBatchWindow(batch_, model_, batchHost_, batchNotifier_, set_.get()));
    });
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        set_->move(area.center() - QPoint(set_->width() / 2, set_->height() / 2));
    }
}

}  // namespace lumivex::windows
