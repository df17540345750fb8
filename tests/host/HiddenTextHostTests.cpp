#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <string_view>

// Texts that the code keeps scrambled must not turn up in plain form anywhere in
// the built module, where an optimiser that unscrambles constants would leave them.
TEST (ModuleBinary, HoldsNoHiddenTextInPlainForm)
{
    const juce::File bundle (TOVIK_VST3_BUNDLE);
    const auto library = bundle.getChildFile ("Contents/x86_64-linux/" + bundle.getFileNameWithoutExtension() + ".so");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (library.loadFileAsData (bytes)) << library.getFullPathName();
    const std::string_view module (static_cast<const char*> (bytes.getData()), bytes.getSize());

    for (auto* text : { "<Tovik_SETTINGS", "The preset could not be saved", "/Presets/", "MellorvaneNews",
                        "The news server could not be reached", "mellorvane.example.com/account",
                        "You're up to date", "Notifications are off" })
        EXPECT_EQ (module.find (text), std::string_view::npos) << text;
}
