// Every test process runs with its own empty home folder, so nothing it does
// touches the user's documents or settings, and with JUCE's message manager up.
// Its settings start with notifications switched off: a processor that a test
// builds sends no news request unless the test asks for one.

#include "TestDisplay.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <X11/Xlib.h>

namespace
{
Display* testDisplay = nullptr;

// JUCE only looks these atoms up, and a bare X server without a window manager
// has not made them yet: putting a window on the desktop would then fail.
void openTestDisplay()
{
    const char* name = std::getenv ("DISPLAY");
    if (name == nullptr || *name == 0)
        return;

    testDisplay = XOpenDisplay (nullptr);
    if (testDisplay == nullptr)
        return;

    XInternAtom (testDisplay, "WM_PROTOCOLS", False);
    XInternAtom (testDisplay, "WM_STATE", False);
    XSync (testDisplay, False);
}
} // namespace

bool testDisplayAvailable()
{
    return testDisplay != nullptr;
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // mkdtemp, not a name picked and then created: ctest starts many of these processes at once.
    const auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("tovik-test-home-XXXXXX").getFullPathName().toStdString();
    std::vector<char> path (pattern.begin(), pattern.end());
    path.push_back ('\0');
    if (mkdtemp (path.data()) == nullptr)
        return 1;

    const juce::File home (juce::String::fromUTF8 (path.data()));
    setenv ("HOME", path.data(), 1);

    // Kept open until the end, so the atoms stay interned.
    openTestDisplay();

    const auto makerSettings = home.getChildFile ("Documents/Mellorvane/Settings/Mellorvane.mvs");
    if (! makerSettings.getParentDirectory().createDirectory().wasOk()
        || ! makerSettings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                            "<MELLORVANE_GLOBAL_SETTINGS MV-pn1=\"0\"/>\r\n"))
        return 1;

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();

    if (testDisplay != nullptr)
        XCloseDisplay (testDisplay);

    return result;
}
