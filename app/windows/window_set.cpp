#include "window_set.h"

#include "compositing.h"
#include "window_decoration.h"

#include "core/tr.h"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QShortcut>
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
    connect(main_, &MainArea::backgroundDoubleClicked, startControl_, [this] { startControl_->bringIn(); });
    connect(main_, &MainArea::wheelNotches, navigator_, &PanelNavigator::wheelNotches);
    connect(main_->pictureBox(), &PictureBox::clicked, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton || button == Qt::RightButton)
            startControl_->bringIn();
    });
    connect(main_->loadingBox(), &LoadingBox::rightClicked, startControl_, [this] { startControl_->bringIn(); });
    // The keyboard's click brings the start window in with the focus on its first link;
    // its double click opens the picture as the mouse's does (nothing before one is loaded).
    connect(main_->loadingBox(), &LoadingBox::keyClicked, startControl_, [this] { startControl_->bringIn(true); });
    connect(main_->loadingBox(), &LoadingBox::keyDoubleClicked, intake_, [this] {
        if (!model_.currentPicture().isEmpty())
            intake_->openCurrentPicture();
    });

    // Start window.
    connect(start_, &StartWindow::openClicked, intake_, &IntakeActions::openPictureDialog);
    connect(start_, &StartWindow::clipboardClicked, intake_, &IntakeActions::takeClipboardOrScreen);
    connect(start_, &StartWindow::batchClicked, this, &WindowSet::batchRequested);
    connect(start_, &StartWindow::helpClicked, this, &WindowSet::openHelp);
    connect(start_, &StartWindow::quitClicked, this, &QWidget::close);
    connect(start_, &StartWindow::escapePressed, this, [this] {
        main_->loadingBox()->setFocus(Qt::OtherFocusReason);
        startControl_->sendAway();
    });

    // Panel.
    connect(panel_, &OperationPanel::wheelNotches, navigator_, &PanelNavigator::wheelNotches);
    connect(panel_, &OperationPanel::backClicked, navigator_, [this] { navigator_->showEncodePage(2); });
    connect(panel_->encodeButton(), &QAbstractButton::clicked, navigator_, [this] { navigator_->showEncodePage(2); });
    connect(panel_, &OperationPanel::aboutEscaped, this, &WindowSet::leaveAbout);

    // The keyboard's order: the picture area, the start window, the panel, then the main
    // window's two buttons at its top right.
    ChainTabOrder(QList<QWidget*>{main_->loadingBox()} + start_->links() + panel_->tabOrder() +
                  QList<QWidget*>{main_->minimizeButton(), main_->closeButton()});
    main_->loadingBox()->setFocus(Qt::OtherFocusReason);
    ring_ = new FocusRing(this);
    addShortcuts();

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

void WindowSet::leaveAbout()
{
    if (model_.busy())
        return;
    if (model_.currentPicture().isEmpty()) {
        navigator_->slidePanel(0, 3);
        startControl_->bringIn(true);
        return;
    }
    navigator_->openPage(InnerPage::Encode, 2, 300, TopSelection::Encode,
                         [this] { panel_->setOuterPage(OuterPage::Operations); });
}

void WindowSet::addShortcuts()
{
    const auto add = [this](QKeySequence::StandardKey key, const std::function<void()>& action) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, [this, action] {
            if (!model_.busy())
                action();
        });
    };
    add(QKeySequence::Open, [this] { intake_->openPictureDialog(); });
    add(QKeySequence::Paste, [this] { intake_->takeClipboardOrScreen(Qt::LeftButton); });
    add(QKeySequence::HelpContents, [this] { openHelp(); });
    add(QKeySequence::Quit, [this] { close(); });
}

bool WindowSet::focusNextPrevChild(bool next)
{
    // In welcome mode the picture area leads on to the start window, which Tab brings in
    // (as resting the mouse there would) and enters at its first link.
    if (next && model_.welcomeMode() && focusWidget() == main_->loadingBox() && start_->isHidden()) {
        startControl_->bringIn(true);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void WindowSet::keyPressEvent(QKeyEvent* event)
{
    // Escape reaches here from wherever the focus is (the start window keeps its own).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !model_.busy() &&
        panel_->escape()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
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
