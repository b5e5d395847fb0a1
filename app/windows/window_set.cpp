#include "window_set.h"

#include "compositing.h"
#include "core/data_folder.h"
#include "core/output.h"
#include "core/paths.h"
#include "core/picture_info.h"
#include "core/settings.h"
#include "workflows/capacity.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

namespace lumivex::windows {

namespace {

// The offscreen and minimal platforms (tests, grabs) have no window stacking or shapes.
bool PlatformHasWindowSystem()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal");
}

// Shadow and edge strip: pictures with per-pixel alpha that take no part in the mouse.
class DecorationWidget : public QWidget {
public:
    DecorationWidget(QPixmap (*picture)(qreal), QWidget* parent) : QWidget(parent), picture_(picture)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, picture_(devicePixelRatioF()));
    }

private:
    QPixmap (*picture_)(qreal);
};

// Drags the whole window set when the left button goes down on a watched surface (the
// main window's background; the panel and whatever on it leaves the mouse alone) and
// the mouse then moves a few pixels, so clicks and double clicks stay clicks. The window
// system moves the window where it can (Wayland allows nothing else); otherwise the
// window follows the mouse.
class WindowDragger : public QObject {
public:
    explicit WindowDragger(QWidget* window) : QObject(window), window_(window) {}

    // backgroundOnly: presses that reach surface from its children (the picture area on
    // the main window) do not drag.
    void watch(QWidget* surface, bool backgroundOnly)
    {
        surface->installEventFilter(this);
        if (backgroundOnly)
            backgroundOnly_.append(surface);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            auto* surface = qobject_cast<QWidget*>(watched);
            const bool onChild = surface && surface->childAt(mouse->position().toPoint()) != nullptr;
            if (mouse->button() == Qt::LeftButton && !(onChild && backgroundOnly_.contains(surface))) {
                pressed_ = true;
                manual_ = false;
                pressGlobal_ = mouse->globalPosition().toPoint();
                windowAtPress_ = window_->pos();
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!pressed_ || !(mouse->buttons() & Qt::LeftButton))
                break;
            const QPoint offset = mouse->globalPosition().toPoint() - pressGlobal_;
            if (manual_) {
                window_->move(windowAtPress_ + offset);
                return true;
            }
            if (offset.manhattanLength() >= QApplication::startDragDistance() / 2 + 1) {
                QWindow* handle = window_->windowHandle();
                if (handle && handle->startSystemMove()) {
                    pressed_ = false;
                } else {
                    manual_ = true;
                    window_->move(windowAtPress_ + offset);
                }
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            pressed_ = false;
            manual_ = false;
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
    QList<QWidget*> backgroundOnly_;
    bool pressed_ = false;
    bool manual_ = false;
    QPoint pressGlobal_;
    QPoint windowAtPress_;
};

// The file's picture read and decoded for the picture box: stretched pictures at the box's size in
// device pixels, the others at their own size.
QImage DecodeForBox(const QString& path, QSize scaledTo)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (scaledTo.isValid())
        reader.setScaledSize(scaledTo);
    return reader.read();
}

bool SwapsSides(QImageIOHandler::Transformations transformation)
{
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

}  // namespace

WindowSet::WindowSet(AppModel& model, Operations operations, Notifier& notifier, QWidget* parent)
    : QWidget(parent), model_(model), operations_(std::move(operations)), notifier_(notifier)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("Lumivex 岚纹"));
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
    dragger_ = dragger;
    dragger->watch(main_, true);
    dragger->watch(panel_, false);

    panelTimer_.setTimerType(Qt::PreciseTimer);
    panelTimer_.setInterval(kPanelTickMs);
    connect(&panelTimer_, &QTimer::timeout, this, &WindowSet::panelTick);
    startTimer_.setTimerType(Qt::PreciseTimer);
    startTimer_.setInterval(kStartTickMs);
    connect(&startTimer_, &QTimer::timeout, this, &WindowSet::startTick);
    hoverTimer_.setInterval(kHoverPeriodMs);
    connect(&hoverTimer_, &QTimer::timeout, this, &WindowSet::hoverTick);
    hoverTimer_.start();
    connect(&decode_, &QFutureWatcher<QImage>::finished, this, [this] {
        if (decode_.future().isValid() && decode_.property("generation").toInt() == decodeGeneration_) {
            const QImage image = decode_.result();
            if (timing_.decodeDone < 0 && loadClock_.isValid())
                timing_.decodeDone = loadClock_.elapsed();
            if (image.isNull()) {
                main_->pictureBox()->clear();
                return;
            }
            QPixmap pixmap = QPixmap::fromImage(image);
            if (decodeStretched_)
                pixmap.setDevicePixelRatio(devicePixelRatioF());
            main_->pictureBox()->setPicture(pixmap, decodeStretched_);
        }
    });

    // Main window.
    connect(main_->minimizeButton(), &QAbstractButton::clicked, this, &QWidget::showMinimized);
    connect(main_->closeButton(), &QAbstractButton::clicked, this, &QWidget::close);
    connect(main_, &MainArea::backgroundDoubleClicked, this, &WindowSet::bringStartWindow);
    connect(main_, &MainArea::wheelNotches, this, &WindowSet::wheelNotches);
    connect(main_->pictureBox(), &PictureBox::clicked, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton || button == Qt::RightButton)
            bringStartWindow();
    });
    connect(main_->pictureBox(), &PictureBox::doubleClicked, this, &WindowSet::openCurrentPicture);
    connect(main_->loadingBox(), &LoadingBox::rightClicked, this, &WindowSet::bringStartWindow);

    // Start window.
    connect(start_, &StartWindow::openClicked, this, &WindowSet::openPictureDialog);
    connect(start_, &StartWindow::clipboardClicked, this, &WindowSet::takeClipboardOrScreen);
    connect(start_, &StartWindow::batchClicked, this, [this] {
        if (operations_.openBatch)
            operations_.openBatch(this);
    });
    connect(start_, &StartWindow::helpClicked, this, &WindowSet::openHelp);
    connect(start_, &StartWindow::quitClicked, this, &QWidget::close);

    // Panel.
    connect(panel_, &OperationPanel::wheelNotches, this, &WindowSet::wheelNotches);
    connect(panel_, &OperationPanel::backClicked, this, [this] { showEncodePage(2); });
    connect(panel_->encodeButton(), &QAbstractButton::clicked, this, [this] { showEncodePage(2); });
    connect(panel_->decodeButton(), &QAbstractButton::clicked, this, [this] {
        if (model_.busy())
            return;
        if (!detectHidden())
            openSpectrumPage(true);
    });
    EncodePage* encode = panel_->encodePage();
    connect(encode, &EncodePage::writeFileClicked, this, &WindowSet::writeFileButton);
    connect(encode, &EncodePage::writeTextClicked, this, [this] { openPage(kWriteTextPage, PageHeight(kWriteTextPage), 2); });
    connect(encode, &EncodePage::writeMarkClicked, this, [this] { openPage(kMarkWritePage, PageHeight(kMarkWritePage), 2); });
    connect(encode, &EncodePage::depthUpClicked, this, [this] { changeDepth(+1); });
    connect(encode, &EncodePage::depthDownClicked, this, [this] { changeDepth(-1); });
    FoundTextPage* foundText = panel_->foundTextPage();
    connect(foundText, &FoundTextPage::copyClicked, this, &WindowSet::copyFoundText);
    connect(foundText, &FoundTextPage::rewriteClicked, this, [this] {
        panel_->writeTextPage()->textBox()->setPlainText(panel_->foundTextPage()->text());
        openPage(kWriteTextPage, PageHeight(kWriteTextPage), 2);
    });
    connect(foundText, &FoundTextPage::hiddenSpaceClicked, this, [this] { openSpectrumPage(false); });
    WriteResultPage* result = panel_->writeResultPage();
    connect(result, &WriteResultPage::openClicked, this, [this] {
        if (operations_.openFile)
            operations_.openFile(panel_->writeResultPage()->output());
    });
    connect(result, &WriteResultPage::saveAsClicked, this, &WindowSet::saveWriteResultAs);
    connect(result, &WriteResultPage::loadClicked, this, [this] { loadPicture(panel_->writeResultPage()->output()); });
    FoundFilePage* foundFile = panel_->foundFilePage();
    connect(foundFile, &FoundFilePage::openClicked, this, [this] {
        if (operations_.openFile && !model_.foundFilePath().isEmpty())
            operations_.openFile(model_.foundFilePath());
    });
    connect(foundFile, &FoundFilePage::saveClicked, this, &WindowSet::saveFoundFile);
    connect(foundFile, &FoundFilePage::hiddenSpaceClicked, this, [this] { openSpectrumPage(false); });

    composited_ = DesktopComposites();
    layoutPanel();
    layoutStartWindow();
    busy_->install();
}

WindowSet::~WindowSet()
{
    ++decodeGeneration_;
    decode_.waitForFinished();
}

void WindowSet::setTickIntervals(int panelMs, int startMs)
{
    panelTimer_.setInterval(panelMs);
    startTimer_.setInterval(startMs);
}

QString WindowSet::tempPath(const QString& name) const
{
    const DataFolder* folder = CurrentDataFolder();
    return folder ? folder->temp(name) : QString();
}

// --- intake ---------------------------------------------------------------------------------

void WindowSet::loadPicture(const QString& path)
{
    BusyFeedback::Scope busy(*busy_);
    loadClock_.start();
    timing_ = LoadTiming();
    loadOpening_ = false;

    model_.setWheelEnabled(true);
    panel_->setOuterPage(kOperationsPage);
    model_.setCurrentPicture(path);

    // The header gives the picture's size at once; the pixels are read and decoded for
    // the box off the UI thread, once, while the loading effect and the engine runs go on.
    QFile file(path);
    const bool readable = file.open(QIODevice::ReadOnly);
    const qint64 bytes = readable ? file.size() : 0;
    timing_.read = loadClock_.elapsed();
    raiseToFront();
    if (bytes <= 0)
        return;

    model_.setWelcomeMode(false);
    sendStartWindowAway();

    QSize size;
    QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone;
    {
        QImageReader reader(&file);
        reader.setAutoTransform(true);
        if (reader.canRead()) {
            size = reader.size();
            transformation = reader.transformation();
        }
        if (!size.isValid())
            size = QSize();
    }
    file.close();
    const QSize fileSize = size;
    if (SwapsSides(transformation))
        size.transpose();
    const PictureFit fit = FitPicture(size);
    ++decodeGeneration_;
    main_->pictureBox()->clear();
    if (size.isValid() && !size.isEmpty()) {
        decodeStretched_ = fit.stretched;
        QSize scaledTo;
        if (fit.stretched) {
            scaledTo = (QSizeF(fit.box) * devicePixelRatioF()).toSize().boundedTo(size);
            if (SwapsSides(transformation))
                scaledTo.transpose();
            if (scaledTo == fileSize)
                scaledTo = QSize();
        }
        decode_.setProperty("generation", decodeGeneration_);
        decode_.setFuture(QtConcurrent::run(DecodeForBox, path, scaledTo));
    } else {
        decode_.setProperty("generation", -1);
    }

    // Loading effect: the animation plays for 200 ms in place of the picture.
    main_->zoomContainer()->hide();
    main_->loadingBox()->setAnimating(true);
    BusyFeedback::Pause(200);
    main_->loadingBox()->setAnimating(false);
    main_->loadingBox()->setBackdrop(true);
    timing_.effectDone = loadClock_.elapsed();

    main_->pictureBox()->setGeometry(0, 0, fit.box.width(), fit.box.height());
    main_->zoomContainer()->show();
    model_.setPictureSize(size.isValid() ? size : QSize(0, 0));
    panel_->encodePage()->setSummary(SummaryLine(path, model_.pictureSize(), bytes));
    showCapacity();

    timing_.detectStart = loadClock_.elapsed();
    const qint64 engineBefore = busy_->engineMs();
    const bool found = detectHidden();
    timing_.detectDone = loadClock_.elapsed();
    timing_.detectEngineMs = busy_->engineMs() - engineBefore;
    waitForDecode();
    if (!found) {
        loadOpening_ = true;
        showEncodePage(5);
    }
}

void WindowSet::waitForDecode()
{
    if (!decode_.isRunning())
        return;
    QEventLoop loop;
    connect(&decode_, &QFutureWatcher<QImage>::finished, &loop, &QEventLoop::quit);
    if (decode_.isRunning())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void WindowSet::showCapacity()
{
    if (model_.writeDepth() <= 0)
        model_.setWriteDepth(1);
    const QSize size = model_.pictureSize();
    panel_->encodePage()->showCapacity(model_.writeDepth(), FileCapacityFor(size, model_.writeDepth()),
                                       TextCapacityFor(size), WatermarkSideLimitFor(size));
}

void WindowSet::changeDepth(int delta)
{
    model_.setWriteDepth(qBound(1, model_.writeDepth() + delta, 8));
    panel_->encodePage()->showFileCapacity(model_.writeDepth(), FileCapacityFor(model_.pictureSize(), model_.writeDepth()));
}

void WindowSet::dropFiles(const QStringList& paths)
{
    const DropPlan plan = PlanDrop(paths, [](const QString& path) { return PictureSize(path); });
    if (plan.action == DropAction::Nothing)
        return;
    BusyFeedback::Scope busy(*busy_);
    loadPicture(plan.carrier);
    if (plan.action != DropAction::LoadAndWrite)
        return;
    // The shortcut always lets the engine choose the depth; the capacity is checked at
    // the write depth in force.
    const Expected<QString> written = operations_.writeFile(plan.carrier, plan.file, model_.writeDepth(), true);
    if (written.ok())
        showWriteResult(written.value(), 1);
    else if (written.kind() == FailKind::TooLarge)
        showTooLarge(written.message());
    else
        notifier_.error(QStringLiteral("错误"), written.message());
}

void WindowSet::loadScratchPicture(const QImage& image)
{
    const DataFolder* folder = CurrentDataFolder();
    if (!folder)
        return;
    folder->ensureTemp();
    const QString path = folder->temp(QStringLiteral("cp.bmp"));
    const Status saved = SaveBitmap(image, path);
    if (!saved.ok()) {
        notifier_.error(QStringLiteral("错误"), QStringLiteral("写出临时文件失败：") + path);
        return;
    }
    model_.setWelcomeMode(false);
    sendStartWindowAway();
    loadPicture(path);
}

void WindowSet::takeClipboardOrScreen(Qt::MouseButton button)
{
    if (model_.busy())
        return;
    QImage image;
    if (button == Qt::LeftButton) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data || !data->hasImage())
            return;
        image = QGuiApplication::clipboard()->image();
    } else if (button == Qt::RightButton) {
        QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        image = screen->grabWindow(0).toImage();
    }
    if (image.isNull())
        return;
    loadScratchPicture(image);
}

void WindowSet::openPictureDialog()
{
    if (model_.busy())
        return;
    const QString filter = QStringLiteral(
        "图片文件 (*.png *.bmp *.gif *.jpg *.jpeg);;*.png (*.png);;*.bmp (*.bmp);;*.gif (*.gif);;"
        "*.jpg (*.jpg);;*.jpeg (*.jpeg);;所有文件 (*)");
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("选择一个图片"), QString(), filter);
    if (chosen.isEmpty())
        return;
    model_.setWelcomeMode(false);
    sendStartWindowAway();
    loadPicture(QDir::toNativeSeparators(chosen));
}

void WindowSet::raiseToFront()
{
    if (!isVisible() || !PlatformHasWindowSystem())
        return;
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void WindowSet::openCurrentPicture()
{
    if (model_.currentPicture().isEmpty() || !operations_.openFile)
        return;
    operations_.openFile(model_.currentPicture());
}

// --- detection and result pages ------------------------------------------------------------

bool WindowSet::detectHidden()
{
    BusyFeedback::Scope busy(*busy_);
    const Detection detection = operations_.detect(model_.currentPicture(), notifier_);
    switch (detection.kind) {
    case Detection::Kind::Text: showFoundText(detection.text); return true;
    case Detection::Kind::File: showFoundFile(detection.file); return true;
    case Detection::Kind::Nothing: break;
    }
    return false;
}

void WindowSet::showFoundText(const QString& text)
{
    openPage(kFoundTextPage, PageHeight(kFoundTextPage), 2, 300, TopSelection::Decode);
    panel_->foundTextPage()->setText(text);
}

void WindowSet::showFoundFile(const FilePackage& package)
{
    openPage(kFoundFilePage, PageHeight(kFoundFilePage), 2, 300, TopSelection::Decode);
    QString path;
    const Expected<QString> extracted = operations_.extractFoundFile(package);
    if (extracted.ok())
        path = extracted.value();
    else
        notifier_.error(QStringLiteral("错误"), extracted.message());
    const QString shownName = path.isEmpty() ? package.name : NameOf(path);
    model_.setFoundFile(path, package.content, shownName);
    QPixmap picture;
    if (!path.isEmpty() && IsPictureName(NameOf(path)))
        picture.load(path);
    panel_->foundFilePage()->showFile(shownName, picture, QStringLiteral(".") + ExtensionOf(shownName).toUpper());
}

void WindowSet::openSpectrumPage(bool withNote)
{
    openPage(kSpectrumPage, PageHeight(kSpectrumPage), 2, 300, TopSelection::Decode);
    panel_->spectrumPage()->setNoteVisible(withNote);
}

void WindowSet::showWriteResult(const QString& output, int kind)
{
    openPage(kWriteResultPage, PageHeight(kWriteResultPage), 2, 200);
    panel_->writeResultPage()->showResult(output, kind);
}

void WindowSet::showTooLarge(const QString& text)
{
    openPage(kTooLargePage, PageHeight(kTooLargePage), 2);
    panel_->tooLargePage()->setText(text);
}

void WindowSet::writeFileButton()
{
    if (model_.busy())
        return;
    SkinButton* button = panel_->encodePage()->fileButton();
    button->setEnabled(false);
    QString folder = ReadSetting(QStringLiteral("openfile"));
    if (folder.isEmpty())
        folder = DirOf(model_.currentPicture());
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("选择一个文件"), folder);
    if (!chosen.isEmpty()) {
        const QString file = QDir::toNativeSeparators(chosen);
        {
            BusyFeedback::Scope busy(*busy_);
            const int depth = model_.writeDepth();
            const Expected<QString> written = operations_.writeFile(model_.currentPicture(), file, depth, depth >= 2);
            if (written.ok())
                showWriteResult(written.value(), 1);
            else if (written.kind() == FailKind::TooLarge)
                showTooLarge(written.message());
            else
                notifier_.error(QStringLiteral("错误"), written.message());
        }
        WriteSetting(QStringLiteral("openfile"), DirOf(file));
    }
    button->setEnabled(true);
}

void WindowSet::saveWriteResultAs()
{
    const QString output = panel_->writeResultPage()->output();
    if (output.isEmpty())
        return;
    QFileDialog dialog(this, QString(), DirOf(model_.currentPicture()), QStringLiteral("PNG (*.png);;所有文件 (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = QDir::toNativeSeparators(dialog.selectedFiles().front());
    if (!CopyFileReplacing(output, chosen).ok())
        notifier_.error(QStringLiteral("错误"), QStringLiteral("写出文件失败：") + chosen);
}

void WindowSet::saveFoundFile()
{
    const QString name = model_.foundFileName();
    QFileDialog dialog(this, QStringLiteral("保存文件"), DirOf(model_.currentPicture()) + name);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(ExtensionOf(name));
    dialog.selectFile(DirOf(model_.currentPicture()) + name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = QDir::toNativeSeparators(dialog.selectedFiles().front());
    if (!WriteFileReplacing(chosen, model_.foundFileContent()).ok())
        notifier_.error(QStringLiteral("错误"), QStringLiteral("写出文件失败：") + chosen);
}

void WindowSet::copyFoundText()
{
    QGuiApplication::clipboard()->setText(panel_->foundTextPage()->text());
    QLabel* note = panel_->foundTextPage()->copiedNote();
    note->show();
    BusyFeedback::Pause(500);
    note->hide();
}

// --- navigation -------------------------------------------------------------------------------

void WindowSet::slidePanel(int target, int speed)
{
    if (!StartPanelSlide(panelSlide_, panelHeight_, target, speed))
        return;
    if (!panelTimer_.isActive())
        panelTimer_.start();
}

void WindowSet::openPage(int index, int height, int speed, int waitMs, TopSelection selection)
{
    model_.enterBusy();
    slidePanel(0, speed + 1);
    BusyFeedback::Pause(waitMs);
    panel_->setInnerPage(index);
    if (selection != TopSelection::None)
        panel_->setTopSelection(selection);
    if (loadOpening_ && loadClock_.isValid())
        timing_.pageSwitched = loadClock_.elapsed();
    emit pageSwitched(index, panelHeight_);
    slidePanel(height, speed);
    model_.leaveBusy();
}

void WindowSet::showEncodePage(int speed)
{
    openPage(kEncodePage, PageHeight(kEncodePage), speed, 300, TopSelection::Encode);
}

void WindowSet::openHelp()
{
    sendStartWindowAway();
    model_.setWheelEnabled(true);
    model_.setWelcomeMode(false);
    panel_->setFocus();
    model_.enterBusy();
    slidePanel(0, 3);
    BusyFeedback::Pause(200);
    panel_->setOuterPage(kAboutPage);
    slidePanel(kAboutHeight, 5);
    model_.leaveBusy();
}

void WindowSet::wheelNotches(int notches)
{
    if (!model_.wheelEnabled() || notches == 0)
        return;
    AddWheelNotches(panelSlide_, notches);
    if (!panelTimer_.isActive())
        panelTimer_.start();
    if (panel_->outerPage() == kAboutPage && panelHeight_ == 0) {
        startState_.visible = true;
        layoutStartWindow();
    }
}

void WindowSet::panelTick()
{
    setPanelHeight(PanelSlideTick(panelSlide_, panelHeight_));
    if (!panelSlide_.running) {
        panelTimer_.stop();
        if (loadOpening_) {
            loadOpening_ = false;
            if (loadClock_.isValid())
                timing_.panelOpen = loadClock_.elapsed();
        }
        emit panelSettled(panelHeight_);
    }
}

void WindowSet::setPanelHeight(int height)
{
    if (height == panelHeight_)
        return;
    panelHeight_ = height;
    layoutPanel();
}

void WindowSet::layoutPanel()
{
    const int top = kMainTop + MainArea::kSide - panelHeight_;
    panel_->setGeometry(kMainLeft + 1, top, OperationPanel::kWidth, panelHeight_);
    strip_->setGeometry(kMainLeft + 1, top - skins::kStripHeight, skins::kStripWidth, skins::kStripHeight);
    panel_->setVisible(panelHeight_ > 0);
    strip_->setVisible(panelHeight_ > 0);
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
    if (panelHeight_ > 0)
        region += composited_ ? panel_->geometry().united(strip_->geometry()) : panel_->geometry();
    setMask(region);
}

void WindowSet::bringStartWindow()
{
    startState_.visible = true;
    StartBringIn(startSlide_, startState_);
    if (!startTimer_.isActive())
        startTimer_.start();
    layoutStartWindow();
}

void WindowSet::sendStartWindowAway()
{
    // Already gone: restarting the run would change nothing that shows.
    if (startState_.height == 0 && !startState_.visible && !startSlide_.running)
        return;
    StartSendAway(startSlide_, startState_);
    if (!startTimer_.isActive())
        startTimer_.start();
}

void WindowSet::startTick()
{
    startState_ = StartSlideTick(startSlide_, startState_);
    layoutStartWindow();
    if (!startSlide_.running)
        startTimer_.stop();
}

void WindowSet::layoutStartWindow()
{
    const int h = startState_.height;
    start_->setGeometry(kMainLeft + 55, kMainTop + MainArea::kSide - 55 - h, StartWindow::kWidth, h);
    start_->setOpacityLevel(startState_.opacity);
    start_->setVisible(startState_.visible && h > 0);
}

QRect WindowSet::mainRectOnScreen() const
{
    return QRect(mapToGlobal(QPoint(kMainLeft, kMainTop)), QSize(MainArea::kSide, MainArea::kSide));
}

void WindowSet::hoverCheck(QPointF globalPos, bool focused)
{
    const QRect main = mainRectOnScreen();
    if (HoverInside(globalPos.x(), globalPos.y(), main.left(), main.top(), main.width(), main.height())) {
        if (model_.welcomeMode() && focused)
            bringStartWindow();
    } else {
        sendStartWindowAway();
    }
}

void WindowSet::setHoverTracking(bool on)
{
    if (on)
        hoverTimer_.start();
    else
        hoverTimer_.stop();
}

void WindowSet::hoverTick()
{
    if (!isVisible())
        return;
    hoverCheck(QCursor::pos(), isActiveWindow());
}

bool WindowSet::settle(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (panelTimer_.isActive() || startTimer_.isActive() || decode_.isRunning() ||
           panel_->encodePage()->stripMoving()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        BusyFeedback::Pause(5);
    }
    return true;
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

namespace {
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
            dropFiles(paths);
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
