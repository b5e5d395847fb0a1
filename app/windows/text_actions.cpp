#include "text_actions.h"

#include "qrtext/text_write.h"
#include "workflows/capacity.h"
#include "workflows/jpeg_text.h"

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
    const AppModel& model = context_.model;
    WriteTextPage* page = context_.panel->writeTextPage();
    // The JPEG mode counts the text's UTF-8 bytes against its capacity in bytes.
    if (model.jpegMode())
        page->setCounter(QStringLiteral("输入最多 %1/%2 字节:")
                             .arg(page->text().toUtf8().size())
                             .arg(qMax<qint64>(0, JpegTextCapacityFor(model.jpegCapacity()))));
    else
        page->setCounter(TextCounterText(page->text(), TextCapacityFor(model.pictureSize())));
    ApplyScrollBarRule(page->textBox());
}

bool TextActions::checkFit()
{
    const AppModel& model = context_.model;
    WriteTextPage* page = context_.panel->writeTextPage();
    const bool fits = model.jpegMode() ? CheckJpegTextFits(model.jpegCapacity(), page->text()).ok()
                                       : context_.operations.textFits(model.currentPicture(), page->text());
    page->setWritable(fits);
    return fits;
}

void TextActions::writeText()
{
    if (context_.model.busy())
        return;
    WriteTextPage* page = context_.panel->writeTextPage();
    BusyFeedback::Scope busy(*context_.busy);
    const QString picture = context_.model.currentPicture();
    const bool jpeg = context_.model.jpegMode();
    if (jpeg && !context_.operations.writeJpegText)
        return;
    const Expected<QString> result = jpeg ? context_.operations.writeJpegText(picture, page->text())
                                          : context_.operations.writeText(picture, page->text());
    // A text too long for the JPEG has failed the fit test as one too large for any symbol.
    const bool unfit = !result.ok() && (result.kind() == FailKind::NotWritable || (jpeg && result.kind() == FailKind::TooLarge));
    // Every other outcome means the text passed the fit test.
    page->setWritable(!unfit);
    if (result.ok())
        emit written(result.value());
    else if (!unfit)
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
