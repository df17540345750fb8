/*
 * Runs the host tool's snapshot command on both the VST3 and CLAP modules and checks the saved
 * PNG: its size at each scale, the top bar, each section's controls by counted pixel shares, the
 * background plates, knob corners and separators. It also checks that bad arguments give the
 * expected exit codes, and that a scale outside 0.5 to 2 is refused before any picture or settings
 * are written. countPixels and at map layout coordinates onto the picture by the scale, so one
 * table of layout positions serves every scale.
 */
#include "HostTool.h"
#include "SavedWindowSize.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Tests that need a window skip when DISPLAY is unset or empty.
bool hasDisplay()
{
    const char* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0;
}

juce::File outputFile (const juce::String& name)
{
    const juce::File folder (TOVIK_TEST_OUTPUT_DIR);
    // The output folder is created on demand; pictures are kept there for inspection.
    folder.createDirectory();
    return folder.getChildFile (name);
}

// Counts the pixels of a logical area (scaled to the picture) that pass a test.
template <typename Test>
int countPixels (const juce::Image& image, double scale, juce::Rectangle<int> logical, Test&& test)
{
    // The logical rectangle is scaled and rounded, e.g. { 135, 135, 110, 50 } at 0.5 covers 55 by
    // 25 pixels.
    const auto area = (logical.toDouble() * scale).toNearestInt();
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += test (image.getPixelAt (x, y)) ? 1 : 0;
    return count;
}

juce::Colour at (const juce::Image& image, double scale, int x, int y)
{
    // Positions are rounded after scaling, so odd layout coordinates at 0.5 land on the nearest
    // pixel.
    return image.getPixelAt (juce::roundToInt (x * scale), juce::roundToInt (y * scale));
}
} // namespace

TEST (EditorSnapshot, ShowsTheWindowAtItsScaleInARealHostWindow)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display (run-tests.sh starts one)";

    struct Module { const char* format; const char* path; };
    struct Case { const char* scaleText; double scale; int width, height; };
    // The CLAP editor is embedded in the host's own window, as a DAW on Linux shows it.
    for (const auto m : { Module { "vst3", TOVIK_VST3_BUNDLE }, Module { "clap", TOVIK_CLAP_MODULE } })
    for (const auto c : { Case { "1", 1.0, 1000, 750 }, Case { "0.5", 0.5, 500, 375 } })
    {
        const auto which = juce::String (m.format) + " at " + c.scaleText;
        const auto png = outputFile (juce::String ("editor-") + m.format + "-scale-" + c.scaleText + ".png");
        // An old picture is deleted first, so the checks read only what this run wrote.
        png.deleteFile();

        int exitCode = 0;
        const auto printed = runHostTool ({ "snapshot", m.path, png.getFullPathName(), "--scale", c.scaleText,
                                            "--set", "SoftClip=On" }, exitCode);
        // The tool's printed output is attached to the failure, naming the module and scale.
        ASSERT_EQ (exitCode, 0) << which << ": " << printed;

        const auto image = juce::ImageFileFormat::loadFrom (png);
        ASSERT_TRUE (image.isValid()) << which;
        EXPECT_EQ (image.getWidth(), c.width) << which;
        EXPECT_EQ (image.getHeight(), c.height) << which;

        // The top bar is dark, with the product name in light letters beside the logo.
        EXPECT_LT (at (image, c.scale, 500, 25).getBrightness(), 0.2f) << which;
        // The whole name area must hold more than 20 bright pixels, so a blank bar fails.
        EXPECT_GT (countPixels (image, c.scale, { 45, 10, 100, 25 }, [] (juce::Colour p) { return p.getBrightness() > 0.7f; }), 20)
            << which << ": product name";
        EXPECT_GT (countPixels (image, c.scale, { 5, 5, 35, 35 }, [] (juce::Colour p) { return p.getBrightness() > 0.7f; }), 20)
            << which << ": logo";

        // Every section shows its controls bound to their parameters: named areas of
        // the layout and what a user sees there, counted in pixels of the picture.
        const auto orange = [] (juce::Colour p) { return p.getRed() > 200 && p.getGreen() > 90 && p.getGreen() < 200 && p.getBlue() < 120; };
        const auto light = [] (juce::Colour p) { return p.getBrightness() > 0.7f; };
        const auto dark = [] (juce::Colour p) { return p.getBrightness() < 0.25f; };
        // Small text is checked on the full-size picture only.
        struct Area { const char* name; juce::Rectangle<int> logical; bool (*test) (juce::Colour); double share; bool text = false; };
        // The unary plus turns each captureless lambda into the plain function pointer that
        // Area::test holds.
        const Area areas[] = {
            { "PREAMP: VU meter face", { 135, 135, 110, 50 }, +light, 0.6 },
            { "PREAMP: oversampling box shows OFF", { 52, 327, 50, 20 }, +orange, 0.05 },
            { "PREAMP: Gain ring's step 0 lit", { 137, 518, 20, 14 }, +orange, 0.015, true },
            { "PREAMP: Gain knob body", { 180, 455, 30, 20 }, +dark, 0.6 },
            { "COMPRESSOR: switch's ON lit", { 440, 428, 20, 14 }, +orange, 0.015, true },
            { "FILTERS: high-pass off lit", { 567, 380, 30, 14 }, +orange, 0.015, true },
            { "FILTERS: drift ON lit", { 885, 117, 26, 14 }, +orange, 0.015, true },
            { "TRIP: SPEED caption", { 160, 692, 40, 14 }, +light, 0.015, true },
            { "MASTER: Soft Clip on", { 912, 645, 30, 34 }, +orange, 0.4 },
            { "MASTER: ROUTING caption", { 590, 692, 60, 14 }, +light, 0.015, true },
            { "top bar: Bypass on", { 959, 15, 16, 16 }, +orange, 0.1 },
        };
        for (const auto& area : areas)
        {
            // Areas marked as text are skipped below full scale, where small letters blur.
            if (area.text && c.scale < 1.0)
                continue;
            const auto pixels = (area.logical.toDouble() * c.scale).toNearestInt();
            // The share divides by the scaled rectangle's pixel count, e.g. the VU meter at 0.5
            // needs at least 0.6 of 1375 pixels, 825, to be light.
            const auto share = countPixels (image, c.scale, area.logical, area.test) / (double) (pixels.getWidth() * pixels.getHeight());
            EXPECT_GE (share, area.share) << which << ": " << area.name;
        }

        // The background: light faces behind the upper sections, the dark TRIP and
        // MASTER strip, and no square around a knob where its picture meets the face.
        struct Plate { const char* name; int x, y; bool light; };
        for (const auto& p : { Plate { "PREAMP face beside the Gain knob", 112, 494, true },
                               Plate { "COMPRESSOR face under the switch", 420, 500, true },
                               Plate { "FILTERS face between the frequency knobs", 760, 340, true },
                               Plate { "TRIP strip", 30, 730, false }, Plate { "MASTER strip", 500, 720, false } })
        {
            const auto brightness = at (image, c.scale, p.x, p.y).getBrightness();
            if (p.light)
                EXPECT_GT (brightness, 0.75f) << which << ": " << p.name;
            else
                EXPECT_LT (brightness, 0.2f) << which << ": " << p.name;
        }
        struct Knob { const char* name; int x, y; };
        for (const auto& k : { Knob { "Gain", 118, 420 }, Knob { "High Pass Frequency", 570, 280 }, Knob { "Mix", 754, 635 } })
        {
            const auto inside = at (image, c.scale, k.x + 4, k.y + 4), outside = at (image, c.scale, k.x - 4, k.y + 4);
            // Points 4 pixels either side of a knob's corner must match within 0.04 brightness, so
            // a square drawn behind the knob picture fails.
            EXPECT_NEAR (inside.getBrightness(), outside.getBrightness(), 0.04f) << which << ": corner of the " << k.name << " knob";
        }
        if (c.scale >= 1.0)
            for (const auto x : { 306, 532 })
                EXPECT_LT (at (image, c.scale, x, 300).getBrightness(), at (image, c.scale, x - 6, 300).getBrightness() - 0.1f)
                    << which << ": section separator at " << x;

        // The device case and the drift switch's tape label.
        EXPECT_GT (at (image, c.scale, 360, 540).getBrightness(), 0.3f) << which << ": case plate";
        const auto tape = at (image, c.scale, 873, 185);
        // The label counts as tape-coloured when red exceeds blue by more than 20.
        EXPECT_GT (tape.getRed(), tape.getBlue() + 20) << which << ": tape label";
    }
}

TEST (EditorSnapshot, RefusesBadArguments)
{
    int exitCode = 0;
    runHostTool ({ "snapshot", TOVIK_VST3_BUNDLE }, exitCode);
    // Without an output path the expected exit code is 2, while an out-of-range scale or an
    // unknown parameter, below, expects 1.
    EXPECT_EQ (exitCode, 2);
    runHostTool ({ "snapshot", TOVIK_VST3_BUNDLE, "out.png", "--scale", "3" }, exitCode);
    EXPECT_EQ (exitCode, 1);
    runHostTool ({ "snapshot", TOVIK_VST3_BUNDLE, "out.png", "--set", "NoSuchThing=1" }, exitCode);
    EXPECT_EQ (exitCode, 1);
}

TEST (EditorSnapshot, RefusesAScaleThatIsNotANumberInRangeBeforeAnythingIsSaved)
{
    // Settings as an earlier editor left them, for every later instance.
    const auto png = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("snapshot", ".png");
    // A saved window size of 0.75 is written first, so any write by a refused run would show as a
    // change to this file.
    productSettingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Tovik_GLOBAL_SETTINGS WindowSize=\"0.75\"/>\r\n");
    const auto settings = productSettingsFile().loadFileAsString();

    for (const auto* module : { TOVIK_VST3_BUNDLE, TOVIK_CLAP_MODULE })
    {
        // The list includes values just outside 0.5 to 2, non-numbers, infinities and "1e0", which
        // is expected refused although it equals 1.
        for (const auto* scale : { "nan", "inf", "-inf", "-1", "0", "0.49", "2.01", "1e0", "half" })
        {
            const auto which = juce::String (module) + " --scale \"" + scale + "\"";
            int exitCode = 0;
            const auto printed = runHostTool ({ "snapshot", module, png.getFullPathName(), "--scale", scale }, exitCode);
            EXPECT_EQ (exitCode, 1) << which << "\n" << printed;
            EXPECT_TRUE (printed.contains ("--scale " + juce::String (scale) + ": give a scale from 0.5 to 2")) << which << "\n" << printed;
            // A refused scale must leave no picture and the settings file byte for byte as
            // written.
            EXPECT_FALSE (png.exists()) << which;
            EXPECT_EQ (productSettingsFile().loadFileAsString(), settings) << which;
            png.deleteFile();
        }
    }
}
