/*
 * Tests OndrelBubble's lifecycle and drawing. It starts hidden and transparent, and a dismiss or
 * click only acts once its alpha is above zero. On screen it hides at once while a fading snapshot
 * takes its place, and off screen it just hides. ChangeCounter checks that each dismissal is
 * announced exactly once. Rendering tests check that font and text changes repaint only on a real
 * change, and that colours and single-line layout come from the parents and the look-and-feel.
 */
#include "ondrel/OndrelBubble.h"
#include "ondrel/OndrelLookAndFeel.h"
#include "TestDisplay.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using widgettest::hex;
using widgettest::render;

TEST (OndrelBubble, StartsHiddenTransparentAndOnTop)
{
    ondrel::OndrelBubble bubble;
    EXPECT_FALSE (bubble.isVisible());
    EXPECT_EQ (bubble.getAlpha(), 0.0f);
    EXPECT_TRUE (bubble.isAlwaysOnTop());
    EXPECT_TRUE (bubble.getBounds().isEmpty());
}

TEST (OndrelBubble, DismissBeforeAnyFadeInDoesNothing)
{
    ondrel::OndrelBubble bubble;
    widgettest::ChangeCounter changes (bubble);
    bubble.setBounds (0, 0, 120, 30);
    bubble.setVisible (true);

    // The alpha is still 0 from construction, so neither the dismiss nor the click counts as
    // closing a shown bubble.
    bubble.dismiss();
    bubble.mouseDown (widgettest::pressOn (bubble, { 5.0f, 5.0f }));

    EXPECT_EQ (changes.deliver(), 0);
    EXPECT_TRUE (bubble.isVisible());
}

TEST (OndrelBubble, ClickHidesAtOnceBehindAFadingCopyAndAnnouncesOnce)
{
    // The fade needs a component on the real desktop, which needs an X display, so without one the
    // test is skipped.
    if (! testDisplayAvailable())
        GTEST_SKIP() << "needs an X display";

    juce::Component window;
    window.setBounds (100, 100, 300, 200);
    window.addToDesktop (0);
    window.setVisible (true);

    ondrel::OndrelBubble bubble;
    window.addChildComponent (bubble);
    bubble.setBounds (40, 40, 160, 30);
    bubble.setText ("Hello");
    bubble.setVisible (true);
    bubble.setAlpha (1.0f);
    ASSERT_TRUE (bubble.isShowing());

    widgettest::ChangeCounter changes (bubble);
    bubble.mouseDown (widgettest::pressOn (bubble, { 10.0f, 10.0f }));

    EXPECT_FALSE (bubble.isVisible());
    // Besides the hidden bubble, the window now holds the snapshot component that runs the fade.
    EXPECT_EQ (window.getNumChildComponents(), 2) << "the fading copy stands in for the bubble";
    EXPECT_TRUE (bubble.animator.isAnimating());
    EXPECT_EQ (changes.deliver(), 1);

    // After the fade the copy is gone and the bubble is transparent again, so a
    // dismiss before the next fade-in announces nothing.
    // The fade runs on the message thread's timer: on a loaded machine it may need longer than 300 ms.
    for (int waited = 0; bubble.animator.isAnimating() && waited < 10000; waited += 50)
        widgettest::pumpMessages (50);
    EXPECT_FALSE (bubble.animator.isAnimating());
    EXPECT_EQ (window.getNumChildComponents(), 1);
    EXPECT_EQ (bubble.getAlpha(), 0.0f);
    // With alpha back at 0 the bubble counts as not faded in, so this dismiss sends nothing and
    // the count stays at 1.
    bubble.dismiss();
    EXPECT_EQ (changes.deliver(), 1);

    // Faded in again with a new text, it can be dismissed again.
    bubble.setText ("Again");
    bubble.setVisible (true);
    bubble.setAlpha (1.0f);
    bubble.dismiss();
    EXPECT_EQ (changes.deliver(), 2);
    window.removeFromDesktop();
}

TEST (OndrelBubble, DismissOffScreenHidesWithoutFade)
{
    ondrel::OndrelBubble bubble;
    bubble.setBounds (0, 0, 100, 20);
    bubble.setVisible (true);
    bubble.setAlpha (1.0f);
    widgettest::ChangeCounter changes (bubble);

    // The bubble has no parent on the desktop, so it is not showing. Dismiss hides it without an
    // animation but still announces once.
    bubble.dismiss();
    EXPECT_FALSE (bubble.isVisible());
    EXPECT_FALSE (bubble.animator.isAnimating());
    EXPECT_EQ (changes.deliver(), 1);
}

TEST (OndrelBubble, SameFontAgainDoesNotRepaint)
{
    ondrel::OndrelBubble bubble;
    bubble.setBounds (0, 0, 100, 20);
    bubble.setVisible (true);
    int repaints = 0;
    // The probe counts repaint requests through the cached-image hook. The counter is reset after
    // installing it so only the following calls are counted.
    bubble.setCachedComponentImage (new widgettest::RepaintProbe (repaints));
    repaints = 0;

    const juce::Font font (15.0f, juce::Font::bold);
    bubble.setFont (font);
    EXPECT_EQ (repaints, 1);
    // Setting an equal font is ignored, while a new height and a new text each repaint once.
    bubble.setFont (font);
    EXPECT_EQ (repaints, 1);
    bubble.setFont (font.withHeight (16.0f));
    EXPECT_EQ (repaints, 2);

    bubble.setText ("Hi");
    EXPECT_EQ (repaints, 3);
    EXPECT_EQ (bubble.text, "Hi");
}

TEST (OndrelBubble, PaintsTheLookAndFeelsBubbleOnOneLine)
{
    ondrel::OndrelLookAndFeel lookAndFeel;
    juce::Component overlay;
    overlay.setLookAndFeel (&lookAndFeel);
    overlay.setBounds (0, 0, 200, 60);

    ondrel::OndrelBubble bubble;
    overlay.addAndMakeVisible (bubble);
    bubble.setBounds (0, 0, 120, 40);
    bubble.setFont (juce::Font (14.0f));

    const auto blank = render (bubble);
    const auto inside = blank.getPixelAt (60, 20);
    EXPECT_EQ (inside.getAlpha(), 0xf2);
    EXPECT_NEAR (inside.getRed(), 0xd2, 1);
    EXPECT_EQ (blank.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner";
    // At the top edge the outline is drawn, so the red channel is more than 20 below the body's.
    EXPECT_LT (blank.getPixelAt (60, 0).getRed(), 0xd2 - 20) << "grey outline";

    // Colours come from the parents before the look-and-feel.
    overlay.setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xff102030));
    EXPECT_EQ (hex (render (bubble).getPixelAt (60, 20)), hex (juce::Colour (0xff102030)));
    overlay.removeColour (juce::BubbleComponent::backgroundColourId);

    // A text far too long for the width stays on the middle line: nothing is wrapped above or below it.
    bubble.setText ("A line of text that is much too long for a bubble of this width");
    const auto squeezed = render (bubble);
    int inkAbove = 0, inkBelow = 0, inkOnLine = 0;
    // The bands 2 to 9 and 30 to 37 lie above and below the centred text line at 12 to 27. Each
    // counts dark pixels, so wrapped text would show up outside the middle band.
    for (int x = 2; x < 118; ++x)
    {
        for (int y = 2; y < 10; ++y)
            inkAbove += squeezed.getPixelAt (x, y).getBrightness() < 0.5f ? 1 : 0;
        for (int y = 30; y < 38; ++y)
            inkBelow += squeezed.getPixelAt (x, y).getBrightness() < 0.5f ? 1 : 0;
        for (int y = 12; y < 28; ++y)
            inkOnLine += squeezed.getPixelAt (x, y).getBrightness() < 0.5f ? 1 : 0;
    }
    EXPECT_EQ (inkAbove, 0);
    EXPECT_EQ (inkBelow, 0);
    EXPECT_GT (inkOnLine, 50);

    bubble.setText ("You found it!");
    bubble.setAlpha (1.0f);
    widgettest::savePicture (render (bubble), "bubble");
    overlay.setLookAndFeel (nullptr);
}
