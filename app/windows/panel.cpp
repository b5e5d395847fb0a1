/*
 * Nests two page stacks, the inner one inside the outer stack's first page, and turns keyboard,
 * wheel and back-button input into focus moves, button clicks or signals for whoever owns the
 * panel. OuterPage and InnerPage values are cast straight to stack indexes, so the order in which
 * the constructor adds the pages has to follow the enums. Which top button is selected is stored
 * in the buttons themselves and read back from there. Focus and tab order both draw on
 * pageControls, while Escape looks for the current page's back button.
 */
#include "panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace lumivex::windows {

namespace {
// The inner pages take the wheel without moving the panel.
class InnerPages : public QStackedWidget {
public:
    using QStackedWidget::QStackedWidget;

protected:
    // An ignored wheel event would travel up to OperationPanel::wheelEvent and be counted as
    // notches; accepting it here ends its way.
    void wheelEvent(QWheelEvent* event) override { event->accept(); }
};
}  // namespace

int TakeWheelNotches(int& accumulated, int angleDeltaY)
{
    accumulated += angleDeltaY;
    // Division truncates toward zero, so the remainder keeps its sign: 100 left over plus 50 gives
    // 1 notch and leaves 30, while -150 gives -1 and leaves -30.
    const int notches = accumulated / 120;
    accumulated -= notches * 120;
    return notches;
}

OperationPanel::OperationPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("操作面板"));
    // A click on the background takes the focus from a text box; Tab passes the panel by.
    setFocusPolicy(Qt::ClickFocus);
    outer_ = new QStackedWidget(this);
    outer_->setObjectName(QStringLiteral("选择夹1"));
    outer_->setGeometry(0, 0, kWidth, kContentHeight);

    auto* operations = new QWidget;
    // Created before the two top buttons on purpose: later siblings are stacked higher, and this
    // stack covers the whole area the buttons sit in.
    inner_ = new InnerPages(operations);
    inner_->setObjectName(QStringLiteral("选择夹2"));
    inner_->setGeometry(0, 0, kWidth, kContentHeight);
    encode_ = new EncodePage;
    foundText_ = new FoundTextPage;
    tooLarge_ = new TooLargePage;
    writeText_ = new WriteTextPage;
    markWrite_ = new MarkWritePage;
    writeResult_ = new WriteResultPage;
    markResult_ = new MarkResultPage;
    spectrum_ = new SpectrumPage;
    foundFile_ = new FoundFilePage;
    // Listed in InnerPage order, because setInnerPage and innerPage cast between the enum and the
    // stack index. addWidget then makes the stack the pages' parent and owner.
    QWidget* pages[kInnerPageCount] = {encode_, foundText_, tooLarge_, writeText_, markWrite_,
                                       writeResult_, markResult_, spectrum_, foundFile_};
    for (QWidget* page : pages)
        inner_->addWidget(page);
    // Signal chained to signal: a listener on the panel's backClicked hears these five pages alike
    // and is not told which one sent it.
    for (TitledPage* page : std::initializer_list<TitledPage*>{tooLarge_, writeText_, markWrite_, writeResult_, markResult_})
        connect(page, &TitledPage::backClicked, this, &OperationPanel::backClicked);

    encodeButton_ = new SkinButton(skins::Skin::TopEncode, operations);
    encodeButton_->setObjectName(QStringLiteral("图形按钮1"));
    encodeButton_->move(21, 0);
    decodeButton_ = new SkinButton(skins::Skin::TopDecode, operations);
    decodeButton_->setObjectName(QStringLiteral("图形按钮2"));
    decodeButton_->move(133, 0);

    about_ = new AboutPage;
    // Index 0 is the operations page and index 1 the about page; OuterPage has to number them the
    // same way.
    outer_->addWidget(operations);
    outer_->addWidget(about_);
    // Comes last because it sets the visibility of both top buttons, which must exist by then.
    setInnerPage(InnerPage::Encode);
}

QList<QWidget*> OperationPanel::pageControls(InnerPage page) const
{
    switch (page) {
    case InnerPage::Encode: return encode_->controls();
    case InnerPage::FoundText: return foundText_->controls();
    case InnerPage::TooLarge: return tooLarge_->controls();
    case InnerPage::WriteText: return writeText_->controls();
    case InnerPage::MarkWrite: return markWrite_->controls();
    case InnerPage::WriteResult: return writeResult_->controls();
    case InnerPage::MarkResult: return markResult_->controls();
    case InnerPage::Spectrum: return spectrum_->controls();
    case InnerPage::FoundFile: return foundFile_->controls();
    }
    // Reached with a value outside the enum; the callers then simply find no controls.
    return {};
}

QList<QWidget*> OperationPanel::tabOrder() const
{
    // Only the page shown and, on the pages that have them, the top buttons are visible
    // for the keyboard to reach.
    QList<QWidget*> order{encodeButton_, decodeButton_};
    // Relies on the InnerPage values running from 0 without gaps.
    for (int i = 0; i < kInnerPageCount; ++i)
        order += pageControls(InnerPage(i));
    return order;
}

void OperationPanel::focusFirstControl(InnerPage page)
{
    // Null for a page that is not a TitledPage; the first usable control is then taken at once.
    const auto* titled = qobject_cast<const TitledPage*>(inner_->widget(int(page)));
    QWidget* first = nullptr;
    for (QWidget* control : pageControls(page)) {
        // The page itself may not show yet (the panel opens after the switch).
        if (control->isHidden() || !control->isEnabled() || control->focusPolicy() == Qt::NoFocus)
            continue;
        // Keeps the back button as a fallback. With back and an edit box the box replaces it and
        // the loop ends; with back alone, back gets the focus.
        if (!first)
            first = control;
        if (!titled || control != titled->backButton()) {
            first = control;
            break;
        }
    }
    if (first)
        first->setFocus(Qt::OtherFocusReason);
}

OuterPage OperationPanel::outerPage() const
{
    return OuterPage(outer_->currentIndex());
}

void OperationPanel::setOuterPage(OuterPage page)
{
    outer_->setCurrentIndex(int(page));
}

InnerPage OperationPanel::innerPage() const
{
    return InnerPage(inner_->currentIndex());
}

void OperationPanel::setInnerPage(InnerPage page)
{
    inner_->setCurrentIndex(int(page));
    const bool topButtons = page == InnerPage::Encode || page == InnerPage::FoundText || page == InnerPage::Spectrum ||
                            page == InnerPage::FoundFile;
    encodeButton_->setVisible(topButtons);
    decodeButton_->setVisible(topButtons);
}

int OperationPanel::pageHeight(InnerPage page) const
{
    return PageHeight(page) + (page == InnerPage::Spectrum ? spectrum_->analysisHeight() : 0);
}

void OperationPanel::setTransparencyNotesVisible(bool visible)
{
    encode_->setTransparencyNoteVisible(visible);
    writeText_->transparencyNote()->setVisible(visible);
    markWrite_->transparencyNote()->setVisible(visible);
}

void OperationPanel::setTopSelection(TopSelection selection)
{
    encodeButton_->setSelected(selection == TopSelection::Encode);
    decodeButton_->setSelected(selection == TopSelection::Decode);
}

// Encode is asked first, but setTopSelection marks at most one of the two, so the order does not
// matter after it has run.
TopSelection OperationPanel::topSelection() const
{
    if (encodeButton_->selected())
        return TopSelection::Encode;
    if (decodeButton_->selected())
        return TopSelection::Decode;
    return TopSelection::None;
}

void OperationPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), skins::palette::Panel());
}

void OperationPanel::mousePressEvent(QMouseEvent* event)
{
    // The panel's background belongs to the panel: a press there starts a drag of the
    // window set (see WindowDragger), never a click on the main window below.
    event->accept();
}

bool OperationPanel::escape()
{
    // Tested before the inner stack, which keeps its current page while the about page shows;
    // otherwise Escape would press a back button nobody can see.
    if (outerPage() == OuterPage::About) {
        emit aboutEscaped();
        return true;
    }
    const auto* titled = qobject_cast<const TitledPage*>(inner_->currentWidget());
    SkinButton* back = titled ? titled->backButton() : nullptr;
    if (!back || back->isHidden() || !back->isEnabled())
        return false;
    back->click();
    return true;
}

void OperationPanel::wheelEvent(QWheelEvent* event)
{
    // Movement short of a notch waits in the member: four events of 30 emit one signal, with the
    // fourth.
    const int notches = TakeWheelNotches(wheelAccumulated_, event->angleDelta().y());
    if (notches != 0)
        emit wheelNotches(notches);
    // Accepted even when no notch is complete, so small movements do not pass on to the parent.
    event->accept();
}

}  // namespace lumivex::windows
