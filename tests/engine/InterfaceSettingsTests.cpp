/*
 * Tests how TovikInput loads and saves its interface settings, using two files from the
 * TestDocuments fixture. The product file carries Tovik_GLOBAL_SETTINGS attributes and the maker
 * file carries MELLORVANE_GLOBAL_SETTINGS switches. Constructing a processor reads both files and
 * creates them empty when they are absent. Loading clamps window size to 0.5–2.0 and brightness
 * and contrast to ±0.5, and nonfinite values fall back to defaults. saveGuiSettings merges into
 * whatever the product file holds at save time.
 */
#include "TestDocuments.h"

#include "engine/TovikInput.h"

namespace
{
using InterfaceSettingsTest = TestDocuments;
}

TEST_F (InterfaceSettingsTest, NoFilesGiveDefaultsAndCreateBothFilesEmpty)
{
    TovikInput processor;
    // With no files, the defaults are window size 1.0, brightness and contrast 0, case sound on,
    // meter mode 4, and both maker switches off.
    EXPECT_EQ (processor.windowSize, 1.0);
    EXPECT_EQ (processor.brightness, 0.0f);
    EXPECT_EQ (processor.contrast, 0.0f);
    EXPECT_TRUE (processor.caseSoundEnabled);
    EXPECT_EQ (processor.meterMode, 4);
    EXPECT_FALSE (processor.leftHandedMouse);
    EXPECT_FALSE (processor.accelerateGui);

    // ASSERT is used so that the size checks never run against a file that was not created.
    ASSERT_TRUE (productFile().existsAsFile());
    ASSERT_TRUE (makerFile().existsAsFile());
    EXPECT_EQ (productFile().getSize(), 0);
    EXPECT_EQ (makerFile().getSize(), 0);
}

TEST_F (InterfaceSettingsTest, SavedValuesAreClampedOnLoad)
{
    // Each case writes only the listed attributes, so every field it leaves out must come back at
    // its default.
    struct Case { const char* attributes; double windowSize; float brightness; float contrast; bool caseSound; int meter; };
    // 3.0 clamps to 2.0 and 0.1 to 0.5, and 0.7 and -0.9 clamp to ±0.5. nan and ±inf give
    // defaults, while "abc" gives 0.5, the lower clamp. Meter is never clamped, even at the most
    // negative int, which is spelled -2147483647 - 1 because 2147483648 does not fit in an int
    // literal.
    const Case cases[] = {
        { "WindowSize=\"3.0\"", 2.0, 0.0f, 0.0f, true, 4 },
        { "WindowSize=\"0.1\" Brightness=\"0.7\" Contrast=\"-0.9\"", 0.5, 0.5f, -0.5f, true, 4 },
        { "WindowSize=\"1.5\" Brightness=\"-0.1\" Contrast=\"0.3\"", 1.5, -0.1f, 0.3f, true, 4 },
        { "WindowSize=\"nan\" Brightness=\"inf\" Contrast=\"-inf\"", 1.0, 0.0f, 0.0f, true, 4 },
        { "WindowSize=\"abc\"", 0.5, 0.0f, 0.0f, true, 4 },
        { "CaseSound=\"0\" Meter=\"2\"", 1.0, 0.0f, 0.0f, false, 2 },
        { "CaseSound=\"yes\" Meter=\"7\"", 1.0, 0.0f, 0.0f, true, 7 },
        { "Meter=\"-2147483648\"", 1.0, 0.0f, 0.0f, true, -2147483647 - 1 },
    };

    for (const auto& c : cases)
    {
        // The file is rewritten and a fresh processor is built each time, so every case is read
        // from disk.
        writeFile (productFile(), juce::String ("<Tovik_GLOBAL_SETTINGS ") + c.attributes + "/>");
        TovikInput processor;
        EXPECT_EQ (processor.windowSize, c.windowSize) << c.attributes;
        EXPECT_FLOAT_EQ (processor.brightness, c.brightness) << c.attributes;
        EXPECT_FLOAT_EQ (processor.contrast, c.contrast) << c.attributes;
        EXPECT_EQ (processor.caseSoundEnabled, c.caseSound) << c.attributes;
        EXPECT_EQ (processor.meterMode, c.meter) << c.attributes;
    }
}

TEST_F (InterfaceSettingsTest, MakerSwitchesAreRead)
{
    // Both "1" and "true" turn a maker switch on.
    writeFile (makerFile(), "<MELLORVANE_GLOBAL_SETTINGS MV-LHMouse=\"1\" MV-AccelerateGUI=\"true\"/>");
    TovikInput processor;
    EXPECT_TRUE (processor.leftHandedMouse);
    EXPECT_TRUE (processor.accelerateGui);
}

TEST_F (InterfaceSettingsTest, SaveClampsWindowSizeOnlyAndKeepsOtherKeys)
{
    TovikInput processor;
    // Window size 0.25 is below range and brightness 0.7 is above it, to show which clamps saving
    // applies.
    processor.windowSize = 0.25;
    processor.brightness = 0.7f;
    processor.contrast = -0.1f;
    processor.caseSoundEnabled = false;
    processor.meterMode = 9;

    // Another instance added a key after this one started.
    writeFile (productFile(), "<Tovik_GLOBAL_SETTINGS FutureKey=\"kept\" Meter=\"1\"/>");
    processor.saveGuiSettings();

    const auto xml = juce::XmlDocument::parse (productFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("FutureKey"), "kept");
    // Saving clamps window size to 0.5 but writes brightness 0.7 unclamped.
    EXPECT_EQ (xml->getDoubleAttribute ("WindowSize"), 0.5);
    EXPECT_FLOAT_EQ ((float) xml->getDoubleAttribute ("Brightness"), 0.7f);
    EXPECT_FLOAT_EQ ((float) xml->getDoubleAttribute ("Contrast"), -0.1f);
    EXPECT_EQ (xml->getStringAttribute ("CaseSound"), "0");
    EXPECT_EQ (xml->getStringAttribute ("Meter"), "9");

    TovikInput next;
    EXPECT_EQ (next.windowSize, 0.5);
    // The 0.7 on disk becomes 0.5 only when a new instance loads it.
    EXPECT_EQ (next.brightness, 0.5f);
    EXPECT_FALSE (next.caseSoundEnabled);
    EXPECT_EQ (next.meterMode, 9);
}
