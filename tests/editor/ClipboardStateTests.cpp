#include "engine/ProcessorTestHelpers.h"
#include "engine/TestDocuments.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The X clipboard is shared by every process on the display, so this runs with
// the window tests, which take the display one at a time.
using namespace testhelpers;

class ClipboardState : public TestDocuments {};

TEST_F (ClipboardState, SystemClipboardCarriesTheStateWhenADisplayIsOpen)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display: the clipboard cannot be reached";

    TovikInput source;
    setDistinctState (source);
    source.copyToClipboard();
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), source.getStateText());

    TovikInput target;
    target.pasteFromClipboard();
    EXPECT_TRUE (sameState (snapshot (target), snapshot (source)));

    juce::SystemClipboard::copyTextToClipboard ("not a state");
    const auto before = snapshot (target);
    target.pasteFromClipboard();
    EXPECT_EQ (snapshot (target), before);
}
