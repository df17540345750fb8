// Every test process runs with its own empty home folder, so nothing it does
// touches the user's documents or settings, and with JUCE's message manager up.
// Its settings start with notifications switched off: a processor that a test
// builds sends no news request unless the test asks for one.

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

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
    return result;
}
