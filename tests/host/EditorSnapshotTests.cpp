#include "HostTool.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
bool hasDisplay()
{
    const char* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0;
}

juce::File outputFile (const juce::String& name)
{
    const juce::File folder (TOVIK_TEST_OUTPUT_DIR);
    folder.createDirectory();
    return folder.getChildFile (name);
}

// Counts the pixels of a logical area (scaled to the picture) that pass a test.
template <typename Test>
int countPixels (const juce::Image& image, double scale, juce::Rectangle<int> logical, Test&& test)
{
    const auto area = (logical.toDouble() * scale).toNearestInt();
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += test (image.getPixelAt (x, y)) ? 1 : 0;
    return count;
}

juce::Colour at (const juce::Image& image, double scale, int x, int y)
{
    return image.getPixelAt (juce::roundToInt (x * scale), juce::roundToInt (y * scale));
}
} // namespace

TEST (EditorSnapshot, ShowsTheWindowAtItsScaleInARealHostWindow)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display (run-tests.sh starts one)";

    struct Case { const char* scaleText; double scale; int width, height; };
    for (const auto c : { Case { "1", 1.0, 1000, 750 }, Case { "0.5", 0.5, 500, 375 } })
    {
        const auto png = outputFile (juce::String ("editor-scale-") + c.scaleText + ".png");
        png.deleteFile();

        int exitCode = 0;
        const auto printed = runHostTool ({ "snapshot", TOVIK_VST3_BUNDLE, png.getFullPathName(), "--scale", c.scaleText,
                                            "--set", "SoftClip=On" }, exitCode);
        ASSERT_EQ (exitCode, 0) << printed;

        const auto image = juce::ImageFileFormat::loadFrom (png);
        ASSERT_TRUE (image.isValid()) << c.scaleText;
        EXPECT_EQ (image.getWidth(), c.width) << c.scaleText;
        EXPECT_EQ (image.getHeight(), c.height) << c.scaleText;

        // The top bar is dark, with the product name in light letters beside the logo.
        EXPECT_LT (at (image, c.scale, 500, 25).getBrightness(), 0.2f) << c.scaleText;
        EXPECT_GT (countPixels (image, c.scale, { 45, 10, 100, 25 }, [] (juce::Colour p) { return p.getBrightness() > 0.7f; }), 20)
            << c.scaleText << ": product name";
        EXPECT_GT (countPixels (image, c.scale, { 5, 5, 35, 35 }, [] (juce::Colour p) { return p.getBrightness() > 0.7f; }), 20)
            << c.scaleText << ": logo";

        // The device case and the drift switch's tape label.
        EXPECT_GT (at (image, c.scale, 360, 540).getBrightness(), 0.3f) << c.scaleText << ": case plate";
        const auto tape = at (image, c.scale, 897, 185);
        EXPECT_GT (tape.getRed(), tape.getBlue() + 20) << c.scaleText << ": tape label";
    }
}

TEST (EditorSnapshot, RefusesBadArguments)
{
    int exitCode = 0;
    runHostTool ({ "snapshot", TOVIK_VST3_BUNDLE }, exitCode);
    EXPECT_EQ (exitCode, 2);
    runHostTool ({ "snapshot", TOVIK_VST3_BUNDLE, "out.png", "--scale", "3" }, exitCode);
    EXPECT_EQ (exitCode, 2);
    runHostTool ({ "snapshot", TOVIK_VST3_BUNDLE, "out.png", "--set", "NoSuchThing=1" }, exitCode);
    EXPECT_EQ (exitCode, 1);
}
