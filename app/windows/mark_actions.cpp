#include "mark_actions.h"

namespace lumivex::windows {

MarkActions::MarkActions(PageContext& context, QObject* parent) : QObject(parent), context_(context)
{
    connect(context_.panel->encodePage(), &EncodePage::writeMarkClicked, this, &MarkActions::openWritePage);
}

void MarkActions::openWritePage()
{
    context_.navigator->openPage(InnerPage::MarkWrite);
}

}  // namespace lumivex::windows
