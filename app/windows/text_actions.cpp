#include "text_actions.h"

#include "qrtext/text_write.h"
#include "workflows/capacity.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>

namespace lumivex::windows {

TextActions::TextActions(PageContext& context, QObject* parent) : QObject(parent), context_(context)
{
    OperationPanel* panel = context_.panel;
    connect(panel->encodePage(), &EncodePage::writeTextClicked, this, &TextActions::openWriteTextPage);
    connect(panel->encodePage(), &EncodePage::planeViewRequested, this, &TextActions::showHiddenPlane);
    WriteTextPage* write = panel->writeTextPage();
    connect(write, &WriteTextPage::textChanged, this, &TextActions::refreshCounter);
    connect(write, &WriteTextPage::checkClicked, this, &TextActions::checkFit);
    connect(write, &WriteTextPage::writeClicked, this, &TextActions::writeText);
    FoundTextPage* found = panel->foundTextPage();
    connect(found, &FoundTextPage::copyClicked, this, &TextActions::copyFoundText);
    connect(found, &FoundTextPage::rewriteClicked, this, &TextActions::editFoundText);
    refreshCounter();
}

void TextActions::openWriteTextPage()
{
    context_.navigator->openPage(InnerPage::WriteText);
    refreshCounter();
    // Typing goes straight into the text box, after the text it already holds.
    QPlainTextEdit* box = context_.panel->writeTextPage()->textBox();
    box->moveCursor(QTextCursor::End);
    box->setFocus(Qt::OtherFocusReason);
}

void TextActions::refreshCounter()
{
    WriteTextPage* page = context_.panel->writeTextPage();
    page->setCounter(TextCounterText(page->text(), TextCapacityFor(context_.model.pictureSize())));
    ApplyScrollBarRule(page->textBox());
}

bool TextActions::checkFit()
{
    WriteTextPage* page = context_.panel->writeTextPage();
    const bool fits = context_.operations.textFits(context_.model.currentPicture(), page->text());
    page->setWritable(fits);
    return fits;
}

void TextActions::writeText()
{
    if (context_.model.busy())
        return;
    WriteTextPage* page = context_.panel->writeTextPage();
    BusyFeedback::Scope busy(*context_.busy);
    const Expected<QString> result = context_.operations.writeText(context_.model.currentPicture(), page->text());
    // Every outcome but NotWritable means the text passed the fit test.
    page->setWritable(result.ok() || result.kind() != FailKind::NotWritable);
    if (result.ok())
        emit written(result.value());
    else if (result.kind() != FailKind::NotWritable)
        context_.fail(result.message());
}

void TextActions::showHiddenPlane()
{
    const QString picture = context_.model.currentPicture();
    if (picture.isEmpty() || context_.model.busy() || !context_.operations.showHiddenPlane)
        return;
    BusyFeedback::Scope busy(*context_.busy);
    const Status shown = context_.operations.showHiddenPlane(picture);
    if (!shown)
        context_.fail(shown.message());
}

void TextActions::showFoundText(const QString& text)
{
    context_.navigator->openPage(InnerPage::FoundText, 2, 300, TopSelection::Decode);
    context_.panel->foundTextPage()->setText(text);
}

void TextActions::copyFoundText()
{
    QGuiApplication::clipboard()->setText(context_.panel->foundTextPage()->text());
    QLabel* note = context_.panel->foundTextPage()->copiedNote();
    note->show();
    if (context_.navigator->clock().fixedPauses)
        BusyFeedback::Pause(500);
    note->hide();
}

void TextActions::editFoundText()
{
    context_.panel->writeTextPage()->setText(context_.panel->foundTextPage()->text());
    openWriteTextPage();
}

}  // namespace lumivex::windows
