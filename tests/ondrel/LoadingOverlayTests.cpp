/*
 * Checks the loading overlay's animated dots and its rendering. The timer callback cycles the dots
 * string on each tick. A rendered 1000 by 750 image is then probed pixel by pixel for the
 * translucent veil, the dashed frame, and where the caption sits next to the dots.
 */
#include "ondrel/LoadingOverlay.h"
#include "ondrel/OndrelLookAndFeel.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using widgettest::hex;
using widgettest::render;

namespace
{
const juce::Colour ink (0xff3d3d3d);

// A column counts as inked when any pixel in [top, bottom) is both dark (brightness under 0.4) and
// nearly opaque (alpha over 200), which rules out the translucent veil.
bool columnHasInk (const juce::Image& image, int x, int top, int bottom)
{
    for (int y = top; y < bottom; ++y)
        if (image.getPixelAt (x, y).getBrightness() < 0.4f && image.getPixelAt (x, y).getAlpha() > 200)
            return true;
    return false;
}

int inkColumns (const juce::Image& image, int left, int right, int top, int bottom)
{
    int count = 0;
    for (int x = left; x < right; ++x)
        count += columnHasInk (image, x, top, bottom) ? 1 : 0;
    return count;
}
} // namespace

TEST (LoadingOverlay, DotsRunToThreeAndStartAgain)
{
    ondrel::LoadingOverlay overlay;
    // The fourth tick empties the string, so one cycle is four ticks and eight calls show the
    // pattern starting again.
    const char* expected[] = { ".", "..", "...", "", ".", "..", "...", "" };
    for (const auto* dots : expected)
    {
        overlay.timerCallback();
        EXPECT_EQ (overlay.dots, dots);
    }
}

TEST (LoadingOverlay, VeilCaptionAndDashedFrame)
{
    ondrel::OndrelLookAndFeel lookAndFeel;
    ondrel::LoadingOverlay overlay;
    overlay.setLookAndFeel (&lookAndFeel);
    overlay.setBounds (0, 0, 1000, 750);
    EXPECT_TRUE (overlay.isAlwaysOnTop());
    EXPECT_TRUE (widgettest::takesClicks (overlay));
    EXPECT_FALSE (overlay.getLookAndFeel().getTypefaceForFont (juce::Font (50.0f)) == nullptr);
    EXPECT_TRUE (overlay.getCaption().isNotEmpty());

    const auto empty = render (overlay);

    // The light veil at alpha 0.55 everywhere off the text and the frame.
    const auto veil = empty.getPixelAt (500, 100);
    // 0.55 of 255 is 140.25, which rounds to the stored alpha of 140.
    EXPECT_EQ (veil.getAlpha(), 140);
    for (const auto channel : { veil.getRed(), veil.getGreen(), veil.getBlue() })
        EXPECT_NEAR (channel, 0xc9, 1);

    // Dashes of 12 with gaps of 12, 5 thick, 7 pixels in, each side starting with a dash.
    struct Spot { const char* name; int x, y; bool dash; };
    const Spot spots[] = {
        { "top, first dash", 12, 7, true },
        { "top, first gap", 25, 7, false },
        { "top, second dash", 37, 7, true },
        { "top, edge of thickness", 12, 5, true },
        { "top, beyond thickness", 12, 11, false },
        { "right, first dash", 993, 12, true },
        { "right, first gap", 993, 25, false },
        { "bottom, first dash", 988, 743, true },
        { "bottom, first gap", 975, 743, false },
        { "left, first dash", 7, 738, true },
        { "left, first gap", 7, 725, false },
    };
    for (const auto& s : spots)
    {
        const auto pixel = empty.getPixelAt (s.x, s.y);
        if (s.dash)
            EXPECT_EQ (hex (pixel), hex (ink)) << s.name;
        else
            EXPECT_EQ (pixel.getAlpha(), 140) << s.name;
    }

    // The caption ends where the dots begin, at w / 2 + 50, and sits on the middle band.
    const int split = 550;
    // split is w / 2 + 50 = 550 for this width. With dots empty, the caption must ink more than 20
    // of the 60 columns left of split on the middle band, and nothing right of split or far to the
    // left may be inked.
    EXPECT_GT (inkColumns (empty, split - 60, split, 350, 400), 20);
    EXPECT_EQ (inkColumns (empty, split + 1, 990, 340, 410), 0);
    EXPECT_EQ (inkColumns (empty, 20, 300, 340, 410), 0);

    // Setting dots directly skips the timer, so the second render does not depend on timing.
    overlay.dots = "...";
    const auto running = render (overlay);
    EXPECT_GT (inkColumns (running, split, split + 40, 350, 400), 6);
    EXPECT_EQ (inkColumns (running, split + 60, 990, 340, 410), 0);
    // The caption does not move when the dots appear.
    for (int x = split - 60; x < split; ++x)
        EXPECT_EQ (columnHasInk (running, x, 350, 400), columnHasInk (empty, x, 350, 400)) << "column " << x;

    widgettest::savePicture (running, "loading-overlay");
    overlay.setLookAndFeel (nullptr);
}
