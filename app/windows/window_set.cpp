#include "window_set.h"

#include "compositing.h"
#include "window_decoration.h"

#include "core/tr.h"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

namespace lumivex::windows {

namespace {

// The offscreen and minimal platforms (tests, grabs) have no window shapes.
bool PlatformHasWindowSystem()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal");
}

QStringList LocalPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths << QDir::toNativeSeparators(url.toLocalFile());
    }
    return paths;
}

}  // namespace

WindowSet::WindowSet(AppModel& model, Operations operations, Notifier& notifier, QWidget* parent)
    : QWidget(parent), model_(model), operations_(std::move(operations)), notifier_(notifier)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(Tr("Lumivex 岚纹"));
    setWindowIcon(skins::AppIcon());
    setFixedSize(kMainLeft + skins::kShadowSide - skins::kShadowLeft,
                 kMainTop + MainArea::kSide + (skins::kShadowSide - skins::kShadowTop - MainArea::kSide));
    setAcceptDrops(true);

    // Stacking, bottom to top: shadow, main window, panel and its strip, start window,
    // busy indicator.
    shadow_ = new DecorationWidget(&skins::Shadow, this);
    shadow_->setObjectName(QStringLiteral("阴影窗口"));
    shadow_->setGeometry(kMainLeft - skins::kShadowLeft, kMainTop - skins::kShadowTop, skins::kShadowSide, skins::kShadowSide);
    main_ = new MainArea(this);
    main_->move(kMainLeft, kMainTop);
    panel_ = new OperationPanel(this);
    strip_ = new DecorationWidget(&skins::EdgeStrip, this);
    strip_->setObjectName(QStringLiteral("面板边条"));
    start_ = new StartWindow(this);
    indicator_ = new BusyIndicator(this);
    indicator_->move(kMainLeft + (MainArea::kSide - indicator_->width()) / 2,
                     kMainTop + MainArea::kPictureTop + (kPictureSide - indicator_->height()) / 2);
    busy_ = new BusyFeedback(model_, indicator_, this);

    auto* dragger = new WindowDragger(this);
    dragger->watch(main_, true);
    dragger->watch(panel_, false);

    navigator_ = new PanelNavigator(model_, panel_, this);
    startControl_ = new StartWindowControl(model_, start_, this, main_->geometry(), this);
    load_ = new PictureLoad(main_->pictureBox(), this);
    context_.reset(new PageContext{model_, operations_, notifier_, panel_, navigator_, busy_, this});
    files_ = new FileActions(*context_, this);
    texts_ = new TextActions(*context_, this);
    marks_ = new MarkActions(*context_, this);
    views_ = new ViewActions(*context_, this);
    intake_ = new IntakeActions(*context_, main_, load_, startControl_, files_, texts_, views_, this);

    connect(texts_, &TextActions::written, files_, [this](const QString& output) {
        files_->showWriteResult(output, ResultKind::Text);
    });
    connect(marks_, &MarkActions::loadRequested, intake_, &IntakeActions::loadPicture);
    connect(navigator_, &PanelNavigator::heightChanged, this, &WindowSet::layoutPanel);
    connect(navigator_, &PanelNavigator::wheelOverClosedAbout, startControl_, &StartWindowControl::reveal);

    // Main window.
    connect(main_->minimizeButton(), &QAbstractButton::clicked, this, &QWidget::showMinimized);
    connect(main_->closeButton(), &QAbstractButton::clicked, this, &QWidget::close);
    connect(main_, &MainArea::backgroundDoubleClicked, startControl_, &StartWindowControl::bringIn);
    connect(main_, &MainArea::wheelNotches, navigator_, &PanelNavigator::wheelNotches);
    connect(main_->pictureBox(), &PictureBox::clicked, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton || button == Qt::RightButton)
            startControl_->bringIn();
    });
    connect(main_->loadingBox(), &LoadingBox::rightClicked, startControl_, &StartWindowControl::bringIn);

    // Start window.
    connect(start_, &StartWindow::openClicked, intake_, &IntakeActions::openPictureDialog);
    connect(start_, &StartWindow::clipboardClicked, intake_, &IntakeActions::takeClipboardOrScreen);
    connect(start_, &StartWindow::batchClicked, this, &WindowSet::batchRequested);
    connect(start_, &StartWindow::helpClicked, this, &WindowSet::openHelp);
    connect(start_, &StartWindow::quitClicked, this, &QWidget::close);

    // Panel.
    connect(panel_, &OperationPanel::wheelNotches, navigator_, &PanelNavigator::wheelNotches);
    connect(panel_, &OperationPanel::backClicked, navigator_, [this] { navigator_->showEncodePage(2); });
    connect(panel_->encodeButton(), &QAbstractButton::clicked, navigator_, [this] { navigator_->showEncodePage(2); });

    composited_ = DesktopComposites();
    layoutPanel();
    busy_->install();
}

WindowSet::~WindowSet() = default;

void WindowSet::setClock(const AnimationClock& clock)
{
    navigator_->setClock(clock);
    startControl_->setTickInterval(clock.startTickMs);
    panel_->encodePage()->setStripTickInterval(clock.stripTickMs);
}

void WindowSet::openHelp()
{
    startControl_->sendAway();
    model_.setWheelEnabled(true);
    model_.setWelcomeMode(false);
    panel_->setFocus();
    navigator_->openAbout();
}

void WindowSet::layoutPanel()
{
    const int height = navigator_->height();
    const int top = kMainTop + MainArea::kSide - height;
    panel_->setGeometry(kMainLeft + 1, top, OperationPanel::kWidth, height);
    strip_->setGeometry(kMainLeft + 1, top - skins::kStripHeight, skins::kStripWidth, skins::kStripHeight);
    panel_->setVisible(height > 0);
    strip_->setVisible(height > 0);
    updateMask();
}

void WindowSet::updateMask()
{
    // The window takes the mouse only where something of the set is drawn.
    if (!PlatformHasWindowSystem())
        return;
    // Without a compositing desktop the shadow and the edge strip would show black: the
    // set is then cut to its opaque parts.
    QRegion region(composited_ ? shadow_->geometry() : main_->geometry());
    if (navigator_->height() > 0)
        region += composited_ ? panel_->geometry().united(strip_->geometry()) : panel_->geometry();
    setMask(region);
}

bool WindowSet::settle(int timeoutMs)
{
    const auto still = [this] {
        return !navigator_->sliding() && !startControl_->sliding() && !load_->decoding() &&
               !panel_->encodePage()->stripMoving();
    };
    if (still())
        return true;
    // Each motion says when it has come to rest; the limit only ends a wait that would
    // never end.
    QEventLoop loop;
    const auto check = [&] {
        if (still())
            loop.quit();
    };
    connect(navigator_, &PanelNavigator::panelSettled, &loop, check);
    connect(startControl_, &StartWindowControl::settled, &loop, check);
    connect(load_, &PictureLoad::decodeEnded, &loop, check);
    connect(panel_->encodePage(), &EncodePage::stripStopped, &loop, check);
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(timeoutMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return still();
}

// --- window events ------------------------------------------------------------------------------

void WindowSet::showEvent(QShowEvent* event)
{
    composited_ = DesktopComposites();
    updateMask();
    QWidget::showEvent(event);
}

void WindowSet::paintEvent(QPaintEvent*)
{
    // Everything that shows is painted by the children; the rest stays transparent.
}

void WindowSet::dragEnterEvent(QDragEnterEvent* event)
{
    if (!LocalPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void WindowSet::dragMoveEvent(QDragMoveEvent* event)
{
    if (!LocalPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void WindowSet::dropEvent(QDropEvent* event)
{
    const QStringList paths = LocalPaths(event->mimeData());
    if (paths.isEmpty() || model_.busy())
        return;
    event->acceptProposedAction();
    // The drop source is answered first; the load (engine runs included) follows.
    QTimer::singleShot(0, this, [this, paths] {
        if (!model_.busy())
            intake_->dropFiles(paths);
    });
}

void WindowSet::closeEvent(QCloseEvent* event)
{
    // An operation in progress has the engine or a pause on the stack: it ends first.
    if (model_.busy()) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace lumivex::windows
