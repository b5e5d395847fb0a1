#include "intake_actions.h"

#include "core/data_folder.h"
#include "core/picture_info.h"
#include "core/tr.h"

#include <QClipboard>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>

namespace lumivex::windows {

namespace {

// The offscreen and minimal platforms (tests, grabs) have no window stacking.
bool PlatformHasWindowSystem()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal");
}

}  // namespace

QString PictureFilter()
{
    return Tr("图片文件 (*.png *.bmp *.gif *.jpg *.jpeg);;*.png (*.png);;*.bmp (*.bmp);;*.gif (*.gif);;"
              "*.jpg (*.jpg);;*.jpeg (*.jpeg);;所有文件 (*)");
}

IntakeActions::IntakeActions(PageContext& context, MainArea* main, PictureLoad* load, StartWindowControl* start,
                             FileActions* files, TextActions* texts, ViewActions* views, QObject* parent)
    : QObject(parent), context_(context), main_(main), load_(load), start_(start), files_(files), texts_(texts),
      views_(views)
{
    connect(files_, &FileActions::loadRequested, this, &IntakeActions::loadPicture);
    connect(context_.panel->decodeButton(), &QAbstractButton::clicked, this, &IntakeActions::decode);
    connect(main_->pictureBox(), &PictureBox::doubleClicked, this, &IntakeActions::openCurrentPicture);
}

void IntakeActions::loadPicture(const QString& path)
{
    AppModel& model = context_.model;
    BusyFeedback::Scope busy(*context_.busy);
    model.setWheelEnabled(true);
    context_.panel->setOuterPage(OuterPage::Operations);
    model.setCurrentPicture(path);

    // The header gives the picture's size at once; the pixels are read and decoded for
    // the box off the UI thread, once, while the loading effect and the engine runs go on.
    const PictureHeader header = load_->readHeader(path);
    raiseToFront();
    model.setPictureTransparent(false);
    context_.panel->setTransparencyNotesVisible(false);
    if (header.bytes <= 0)
        return;
    // Whether the picture has transparent parts (a decode for the kinds that can have
    // them) is found beside the detection.
    QFuture<bool> transparency = QtConcurrent::run([path] { return HasTransparency(path); });

    model.setWelcomeMode(false);
    start_->sendAway();

    const PictureFit fit = FitPicture(header.size);
    load_->startDecode(path, header, fit, main_->devicePixelRatioF());

    // Loading effect: the animation plays for 200 ms in place of the picture.
    main_->zoomContainer()->hide();
    main_->loadingBox()->setAnimating(true);
    if (context_.navigator->clock().fixedPauses)
        BusyFeedback::Pause(200);
    main_->loadingBox()->setAnimating(false);
    main_->loadingBox()->setBackdrop(true);

    main_->pictureBox()->setGeometry(0, 0, fit.box.width(), fit.box.height());
    main_->zoomContainer()->show();
    model.setPictureSize(header.size.isValid() ? header.size : QSize(0, 0));
    context_.panel->encodePage()->setSummary(SummaryLine(path, model.pictureSize(), header.bytes));
    files_->showCapacity();

    const bool found = detectHidden();
    model.setPictureTransparent(transparency.result());
    context_.panel->setTransparencyNotesVisible(model.pictureTransparent());
    load_->waitForDecode();
    if (!found)
        context_.navigator->showEncodePage(5);
}

void IntakeActions::dropFiles(const QStringList& paths)
{
    const DropPlan plan = PlanDrop(paths, [](const QString& path) { return PictureSize(path); });
    if (plan.action == DropAction::Nothing)
        return;
    BusyFeedback::Scope busy(*context_.busy);
    loadPicture(plan.carrier);
    // The shortcut always lets the engine choose the depth; the capacity is checked at
    // the write depth in force.
    if (plan.action == DropAction::LoadAndWrite)
        files_->writeFileInto(plan.carrier, plan.file, true);
}

void IntakeActions::loadScratchPicture(const QImage& image)
{
    const DataFolder* folder = CurrentDataFolder();
    if (!folder)
        return;
    folder->ensureTemp();
    const QString path = folder->temp(QStringLiteral("cp.bmp"));
    const Status saved = SaveBitmap(image, path);
    if (!saved.ok()) {
        context_.fail(Tr("写出临时文件失败：") + path);
        return;
    }
    context_.model.setWelcomeMode(false);
    start_->sendAway();
    loadPicture(path);
}

void IntakeActions::takeClipboardOrScreen(Qt::MouseButton button)
{
    if (context_.model.busy())
        return;
    QImage image;
    if (button == Qt::LeftButton) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data || !data->hasImage())
            return;
        image = QGuiApplication::clipboard()->image();
    } else if (button == Qt::RightButton) {
        QScreen* screen = context_.window->screen() ? context_.window->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        image = screen->grabWindow(0).toImage();
    }
    if (image.isNull())
        return;
    loadScratchPicture(image);
}

void IntakeActions::openPictureDialog()
{
    if (context_.model.busy() || !context_.operations.chooseOpenPath)
        return;
    const QString chosen =
        context_.operations.chooseOpenPath(context_.window, Tr("选择一个图片"), QString(), PictureFilter());
    if (chosen.isEmpty())
        return;
    context_.model.setWelcomeMode(false);
    start_->sendAway();
    loadPicture(chosen);
}

void IntakeActions::raiseToFront()
{
    QWidget* window = context_.window;
    if (!window->isVisible() || !PlatformHasWindowSystem())
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

void IntakeActions::openCurrentPicture()
{
    context_.openWithDesktop(context_.model.currentPicture());
}

bool IntakeActions::detectHidden()
{
    BusyFeedback::Scope busy(*context_.busy);
    const Detection detection = context_.operations.detect(context_.model.currentPicture(), context_.notifier);
    switch (detection.kind) {
    case Detection::Kind::Text: texts_->showFoundText(detection.text); return true;
    case Detection::Kind::File: files_->showFoundFile(detection.file); return true;
    case Detection::Kind::Nothing: break;
    }
    return false;
}

void IntakeActions::decode()
{
    if (context_.model.busy())
        return;
    if (!detectHidden())
        views_->openSpectrumPage(true);
}

}  // namespace lumivex::windows
