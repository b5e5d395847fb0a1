#include "text_actions.h"

#include <QClipboard>
#include <QGuiApplication>

namespace lumivex::windows {

TextActions::TextActions(PageContext& context, QObject* parent) : QObject(parent), context_(context)
{
    connect(context_.panel->encodePage(), &EncodePage::writeTextClicked, this, &TextActions::openWriteTextPage);
    FoundTextPage* found = context_.panel->foundTextPage();
    connect(found, &FoundTextPage::copyClicked, this, &TextActions::copyFoundText);
    connect(found, &FoundTextPage::rewriteClicked, this, &TextActions::editFoundText);
}

void TextActions::openWriteTextPage()
{
    context_.navigator->openPage(InnerPage::WriteText);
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
    context_.panel->writeTextPage()->textBox()->setPlainText(context_.panel->foundTextPage()->text());
    openWriteTextPage();
}

}  // namespace lumivex::windows
