/*
 * Tests the About overlay as a child filling a 1000 by 750 test window: where the card sits and
 * how it draws, the text rows and their bounds, the logo click game with its speech bubble,
 * dismissing the bubble, closing by a click elsewhere, the reset on a new show, and the new layout
 * after a resize. Pixel checks read a snapshot of the whole window, looking for the card's light
 * grey and for dark ink; two tests also save pictures through widgettest::savePicture.
 */
#include "ondrel/WidgetHarness.h"

#include "editor/AboutWindow.h"

#include <map>

namespace
{
using harness::Mouse;

// The overlay as the window holds it: a hidden child of the window's full
// 1000 by 750 size, over a black window.
class AboutOverlay : public harness::WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Without a processor from the harness setup, the overlay is not attached and the window
        // keeps its size.
        if (processor == nullptr)
            return;

        window->setSize (1000, 750);
        window->addChildComponent (overlay);
        overlay.setBounds (0, 0, 1000, 750);
    }

    void showOverlay()
    {
        overlay.show();
        ASSERT_TRUE (overlay.isVisible());
        // Showing fades the overlay in; waiting for full alpha keeps snapshots and clicks from
        // catching it partly transparent.
        ASSERT_TRUE (harness::pumpUntil ([this] { return overlay.getAlpha() >= 1.0f; }));
    }

    // (500, 230) lies inside the logo band, which spans x 380 to 620 and y 209 to 257 at the
    // default size.
    void clickLogo() { Mouse (overlay).click ({ 500.0f, 230.0f }); }

    // A click that starts on the bubble: the bubble's own handler, then the
    // overlay as its mouse listener, as the framework delivers it.
    void clickBubble()
    {
        // Built by hand rather than through Mouse, so both handlers get the same event, whose
        // component is the bubble; (20, 20) is therefore in the bubble's own coordinates.
        const auto at = juce::Point<float> (20.0f, 20.0f);
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at,
                                  juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &overlay.bubble, &overlay.bubble, now, at, now, 1, false);
        overlay.bubble.mouseDown (e);
        overlay.mouseDown (e);
    }

    AboutWindow overlay;
};

int countPixels (const juce::Image& image, juce::Rectangle<int> area, std::function<bool (juce::Colour)> test)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += test (image.getPixelAt (x, y)) ? 1 : 0;
    return count;
}

// The card's light grey: red between 0xc0 and 0xd8, with blue within 4 of red.
bool isCard (juce::Colour c) { return c.getRed() > 0xc0 && c.getRed() < 0xd8 && std::abs (c.getRed() - c.getBlue()) < 4; }
bool isInk (juce::Colour c) { return c.getBrightness() < 0.35f; }
} // namespace

TEST_F (AboutOverlay, CardSitsInTheMiddleWithTheLogoNameVersionCreditsAndNotice)
{
    showOverlay();
    // The card is 240 by 354 and centred: (1000 - 240) / 2 = 380 and (750 - 354) / 2 = 198.
    EXPECT_EQ (overlay.cardX, 380);
    EXPECT_EQ (overlay.cardY, 198);
    EXPECT_TRUE (overlay.isAlwaysOnTop());

    const auto image = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
    widgettest::savePicture (window->createComponentSnapshot (window->getLocalBounds(), true, 2.0f), "about-overlay", "editor");

    // The card: (381, 199), 238 by 352, with rounded corners; the window shows around it.
    struct Probe { int x, y; bool card; };
    // Probes just inside and just outside each side of the drawn card; (381, 199) is its top-left
    // corner, which the rounding leaves uncovered.
    for (const auto p : { Probe { 500, 201, true }, Probe { 382, 400, true }, Probe { 617, 400, true },
                          Probe { 500, 549, true }, Probe { 379, 400, false }, Probe { 620, 400, false },
                          Probe { 500, 197, false }, Probe { 500, 552, false }, Probe { 381, 199, false } })
        EXPECT_EQ (isCard (image.getPixelAt (p.x, p.y)), p.card) << p.x << ", " << p.y;

    // Dark ink in the logo band and on each text row.
    EXPECT_GT (countPixels (image, { 380, 209, 240, 48 }, isInk), 150) << "logo";
    for (int row = 0; row < AboutWindow::numRows; ++row)
    {
        auto& label = overlay.labels[(size_t) row];
        EXPECT_EQ (label.getX(), 380) << row;
        EXPECT_EQ (label.getWidth(), 240) << row;
        EXPECT_FALSE (widgettest::takesClicks (label)) << row;
        EXPECT_GT (countPixels (image, label.getBounds(), isInk), 15) << "row " << row << ": " << label.getText();
    }

    struct Row { int row, y, height; const char* text; };
    // Each row's y is fixed relative to the card; the product name sits 73 below cardY.
    for (const auto r : { Row { AboutWindow::productRow, 271, 20, "Tovik" }, Row { AboutWindow::codeTitleRow, 323, 22, "DSP & Code" },
                          Row { AboutWindow::ideaTitleRow, 368, 22, "Idea" }, Row { AboutWindow::designTitleRow, 413, 22, "Design" },
                          Row { AboutWindow::qaTitleRow, 458, 22, "QA" } })
    {
        EXPECT_EQ (overlay.labels[(size_t) r.row].getText(), r.text);
        EXPECT_EQ (overlay.labels[(size_t) r.row].getY(), r.y) << r.text;
        EXPECT_EQ (overlay.labels[(size_t) r.row].getHeight(), r.height) << r.text;
    }
    EXPECT_EQ (overlay.labels[(size_t) AboutWindow::versionRow].getText(), juce::String ("Version ") + JucePlugin_VersionString + " (build MV-4417)");
    EXPECT_EQ (overlay.labels[(size_t) AboutWindow::noticeRow].getBounds(), juce::Rectangle<int> (380, 506, 240, 42));
    // The bubble sits 15 right of and 78 below the card's corner and stays hidden until the fourth
    // logo click.
    EXPECT_EQ (overlay.bubble.getBounds(), juce::Rectangle<int> (395, 276, 210, 38));
    EXPECT_FALSE (overlay.bubble.isVisible());
}

TEST_F (AboutOverlay, LogoClicksBringTheBubbleAndChangeItsTextAtTheirCounts)
{
    showOverlay();
    const std::map<int, juce::String> texts { { 4, "You are uncommonly curious!" }, { 8, "Banana Hammock." },
                                              { 10, "What happens if you\nclick it 42 times?" },
                                              { 38, "The answer is..." }, { 42, "42" } };
    juce::String expected = AboutWindow::bubbleStartText;

    for (int click = 1; click <= 42; ++click)
    {
        clickLogo();
        EXPECT_EQ (overlay.logoClicks, click);
        EXPECT_TRUE (overlay.isVisible()) << click << ": the logo never closes the overlay";
        EXPECT_EQ (overlay.bubble.isVisible(), click >= 4) << click;

        // The sixth click picks a two-line joke whose exact text the test does not fix, so it is
        // only checked to differ and then carried forward as the expected text.
        if (click == 6)
        {
            EXPECT_NE (overlay.bubble.text, expected);
            EXPECT_TRUE (overlay.bubble.text.containsChar ('\n')) << "a two-line joke";
            expected = overlay.bubble.text;
        }
        else if (texts.count (click) > 0)
        {
            expected = texts.at (click);
        }
        EXPECT_EQ (overlay.bubble.text, expected) << click;

        // The bubble fades in after it appears; the picture waits until it is opaque.
        if (click == 4)
        {
            ASSERT_TRUE (harness::pumpUntil ([this] { return overlay.bubble.getAlpha() >= 1.0f; }));
            widgettest::savePicture (window->createComponentSnapshot ({ 380, 198, 240, 354 }, true, 2.0f), "about-bubble", "editor");
        }
    }

    // Both ends of the logo band count, the pixel beyond does not.
    for (const auto at : { juce::Point<float> (380, 209), juce::Point<float> (620, 257) })
    {
        Mouse (overlay).click (at);
        EXPECT_TRUE (overlay.isVisible()) << at.toString();
    }
    // 42 from the loop plus the two band-edge clicks; none of them counted as outside.
    EXPECT_EQ (overlay.logoClicks, 44);
    EXPECT_EQ (overlay.outsideClicks, 0);
}

TEST_F (AboutOverlay, AClickOnTheBubbleDismissesItAndAClickElsewhereClosesTheOverlay)
{
    showOverlay();
    for (int i = 0; i < 4; ++i)
        clickLogo();
    ASSERT_TRUE (overlay.bubble.isVisible());
    ASSERT_TRUE (harness::pumpUntil ([this] { return overlay.bubble.getAlpha() >= 1.0f; }));

    int announcements = 0;
    struct Counter : juce::ChangeListener
    {
        explicit Counter (int& n) : count (n) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int& count;
    } counter (announcements);
    overlay.bubble.addChangeListener (&counter);

    // The bubble's change message is delivered through the message loop, so messages are pumped
    // before the count is read.
    clickBubble();
    widgettest::pumpMessages (30);
    overlay.bubble.removeChangeListener (&counter);
    EXPECT_FALSE (overlay.bubble.isVisible());
    EXPECT_EQ (announcements, 1) << "dismissed once";
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.outsideClicks, 0);

    // The credits pass the click through to the overlay, which closes.
    Mouse (overlay).click ({ 500.0f, 350.0f });
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.outsideClicks, 1);
}

TEST_F (AboutOverlay, ShowingAgainStartsTheLogoGameAnew)
{
    showOverlay();
    // Closed and shown again while the bubble is still fading in.
    for (int i = 0; i < 5; ++i)
        clickLogo();
    ASSERT_TRUE (overlay.bubble.isVisible());
    Mouse (overlay).click ({ 50.0f, 50.0f }); // outside the card
    ASSERT_FALSE (overlay.isVisible());

    showOverlay();
    EXPECT_EQ (overlay.logoClicks, 0);
    EXPECT_EQ (overlay.outsideClicks, 0);
    EXPECT_FALSE (overlay.bubble.isVisible());
    for (int i = 0; i < 3; ++i)
        clickLogo();
    // The count restarted from zero, so the bubble again needs four clicks.
    EXPECT_FALSE (overlay.bubble.isVisible()) << "three clicks after a new show";
    clickLogo();
    EXPECT_TRUE (overlay.bubble.isVisible());
}

TEST_F (AboutOverlay, ResizingRecentresTheCardAndRebuildsItsContent)
{
    showOverlay();
    const auto* firstLogo = overlay.logo.get();
    overlay.setBounds (0, 0, 801, 601);
    // Integer centring of the 240 by 354 card in 801 by 601: (801 - 240) / 2 = 280 and (601 - 354)
    // / 2 = 123, the halves dropped.
    EXPECT_EQ (overlay.cardX, 280);
    EXPECT_EQ (overlay.cardY, 123);
    // A new logo object shows that the content was rebuilt, not just moved.
    EXPECT_NE (overlay.logo.get(), firstLogo);
    // Rows and bubble move with the card: the product row keeps its offset of 73 (123 + 73 = 196)
    // and the bubble its offset of 78 (123 + 78 = 201).
    EXPECT_EQ (overlay.labels[(size_t) AboutWindow::productRow].getBounds(), juce::Rectangle<int> (280, 196, 240, 20));
    EXPECT_EQ (overlay.bubble.getBounds(), juce::Rectangle<int> (295, 201, 210, 38));
    EXPECT_EQ (overlay.getNumChildComponents(), AboutWindow::numRows + 2) << "one logo, the rows and the bubble";
}
