/*
 * Gives each test an empty Documents folder under the test home. It also names the settings files
 * and presets folder read by product code, and writes text files into them.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

// Starts each test with no maker folder under the test process's own home
// (TestMain points HOME at a fresh temporary folder).
class TestDocuments : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto home = juce::File ("~");
        // Refuses to run unless HOME is the test home, so deleteRecursively never reaches a real
        // Documents folder.
        ASSERT_TRUE (home.getFullPathName().contains ("tovik-test-home")) << "HOME is not the test home";
        documents().deleteRecursively();
        ASSERT_FALSE (documents().exists());
    }

    static juce::File documents() { return juce::File ("~").getChildFile ("Documents"); }
    static juce::File makerFolder() { return documents().getChildFile ("Mellorvane"); }
    static juce::File settingsFolder() { return makerFolder().getChildFile ("Settings"); }
    static juce::File productFile() { return settingsFolder().getChildFile ("Tovik.mvs"); }
    static juce::File makerFile() { return settingsFolder().getChildFile ("Mellorvane.mvs"); }
    static juce::File presetsFolder() { return makerFolder().getChildFile ("Presets/Tovik"); }

    static void writeFile (const juce::File& file, const juce::String& text)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
        // FileOutputStream starts at the end of an existing file; rewinding and truncating replace
        // its contents instead of appending to them.
        out.setPosition (0);
        out.truncate();
        // UTF-8 with no byte-order mark, and line endings kept as given.
        out.writeText (text, false, false, nullptr);
    }
};
