#include "ondrel/OndrelLookAndFeel.h"
#include "ondrel/OndrelTopNotificationAmount.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using widgettest::hex;
using widgettest::render;

namespace
{
int countPixels (const juce::Image& image, juce::Rectangle<int> area, std::function<bool (juce::Colour)> matches)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += matches (image.getPixelAt (x, y)) ? 1 : 0;
    return count;
}

bool isDigitInk (juce::Colour c)
{
    return c.getAlpha() == 255 && c.getGreen() > 0x90;
}
} // namespace

TEST (OndrelTopNotificationAmount, NothingAtAllIsDrawnForNoNotices)
{
    ondrel::OndrelTopNotificationAmount badge;
    badge.setBounds (0, 0, 11, 16);
    EXPECT_EQ (badge.amount, 0);

    for (const int amount : { 0, -1 })
    {
        badge.amount = amount;
        const auto image = render (badge);
        EXPECT_EQ (countPixels (image, image.getBounds(), [] (juce::Colour c) { return c.getAlpha() != 0; }), 0)
            << "amount " << amount;
    }
}

TEST (OndrelTopNotificationAmount, CountIsLightDigitsOnRed)
{
    ondrel::OndrelLookAndFeel lookAndFeel;
    ondrel::OndrelTopNotificationAmount badge;
    badge.setLookAndFeel (&lookAndFeel);
    EXPECT_FALSE (widgettest::takesClicks (badge));

    // Wide enough to read both digits apart.
    badge.setBounds (0, 0, 30, 16);
    badge.amount = 12;
    const auto image = render (badge);

    // The red fill is inset by one pixel; the digits stay off the fill's one-pixel rim.
    EXPECT_EQ (image.getPixelAt (0, 8).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (29, 8).getAlpha(), 0);
    EXPECT_EQ (hex (image.getPixelAt (1, 8)), hex (juce::Colour (0xffe74f47)));
    EXPECT_EQ (hex (image.getPixelAt (15, 14)), hex (juce::Colour (0xffe74f47)));
    EXPECT_EQ (image.getPixelAt (15, 15).getAlpha(), 0);

    // Two digits side by side: light ink both left and right of the centre.
    EXPECT_GT (countPixels (image, { 2, 2, 13, 12 }, isDigitInk), 3);
    EXPECT_GT (countPixels (image, { 15, 2, 13, 12 }, isDigitInk), 3);

    badge.amount = 1;
    const auto one = render (badge);
    EXPECT_GT (countPixels (image, image.getBounds(), isDigitInk), countPixels (one, one.getBounds(), isDigitInk));

    // At the window's size the count still draws, squeezed into the badge.
    badge.setBounds (0, 0, 11, 16);
    badge.amount = 12;
    const auto small = render (badge);
    EXPECT_GT (countPixels (small, small.getBounds(), isDigitInk), 4);
    widgettest::savePicture (badge.createComponentSnapshot (badge.getLocalBounds(), true, 8.0f), "badge-12-zoomed");
    badge.setLookAndFeel (nullptr);
}
