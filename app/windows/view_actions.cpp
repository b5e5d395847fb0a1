#include "view_actions.h"

namespace lumivex::windows {

ViewActions::ViewActions(PageContext& context, QObject* parent) : QObject(parent), context_(context)
{
    connect(context_.panel->foundTextPage(), &FoundTextPage::hiddenSpaceClicked, this, [this] { openSpectrumPage(false); });
    connect(context_.panel->foundFilePage(), &FoundFilePage::hiddenSpaceClicked, this, [this] { openSpectrumPage(false); });
}

void ViewActions::openSpectrumPage(bool withNote)
{
    context_.navigator->openPage(InnerPage::Spectrum, 2, 300, TopSelection::Decode);
    context_.panel->spectrumPage()->setNoteVisible(withNote);
}

}  // namespace lumivex::windows
