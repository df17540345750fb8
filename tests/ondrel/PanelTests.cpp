/*
 * Renders the four rounded panel widgets offscreen and checks their pixels, start colours,
 * caching, click pass-through and repaint on colour change. Each test builds its panels directly,
 * sizes them and reads pixels from render(). Colours are compared as hex strings, or per channel
 * within one step through expectHue where blending rounds. The panels are fed the same fill, edge
 * and bevel constants so one widget's output can be compared against another's. The last test
 * saves a picture of all four over a backdrop under the look-and-feel.
 */
#include "ondrel/OndrelLookAndFeel.h"
#include "ondrel/OndrelTopBox.h"
#include "ondrel/RoundedBox.h"
#include "ondrel/RoundedBoxBack.h"
#include "ondrel/RoundedBoxFront.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using widgettest::hex;
using widgettest::render;

namespace
{
// Shared colours for every pixel test; comparing the box with the top box only works because both
// get these same three values.
const juce::Colour fill (0xff305070);
const juce::Colour edge (0xff000000);
const juce::Colour bevel (0xffe0e0e0);

// True only for a fully transparent pixel, so even faint antialiasing counts as drawn.
bool isClear (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha() == 0;
}

// Colour channels within one step (premultiplied storage rounds).
void expectHue (juce::Colour actual, juce::Colour expected, const char* where)
{
    EXPECT_NEAR (actual.getRed(), expected.getRed(), 1) << where;
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 1) << where;
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 1) << where;
}
} // namespace

TEST (RoundedPanels, FilledPanelsLeaveTheTwoBottomRowsForTheBevel)
{
    // A plate 54 high fills rows 1 to 51 and leaves rows 52 and 53 clear.
    ondrel::RoundedBoxBack back;
    back.setColour (fill);
    back.setBounds (0, 0, 82, 54);
    const auto image = render (back);

    // Sampled at the horizontal centre (x 41 of 82) so corner rounding cannot affect the result;
    // the first, a middle and the last filled row must all equal the fill exactly.
    for (const int y : { 1, 2, 27, 50, 51 })
        EXPECT_EQ (hex (image.getPixelAt (41, y)), hex (fill)) << "row " << y;
    for (const int y : { 0, 52, 53 })
        EXPECT_TRUE (isClear (image, 41, y)) << "row " << y;
    // Columns 0 and 81 stay clear at mid height, so the fill is inset at the sides as well as at
    // the top.
    EXPECT_TRUE (isClear (image, 0, 27));
    EXPECT_TRUE (isClear (image, 81, 27));
}

TEST (RoundedPanels, BevelShowsOnlyAsTheLineUnderTheEdge)
{
    ondrel::RoundedBox box;
    box.setColours (edge, bevel, fill);
    box.setBounds (0, 0, 100, 30);
    const auto image = render (box);

    // A twin with a transparent bevel shows that the bottom-row colour comes from the bevel and
    // not from the fill or the edge.
    ondrel::RoundedBox noBevel;
    noBevel.setColours (edge, juce::Colours::transparentBlack, fill);
    noBevel.setBounds (box.getBounds());
    const auto without = render (noBevel);

    // Inside: the fill. Bottom row: the bevel alone, half covered by its one-pixel outline.
    EXPECT_EQ (hex (image.getPixelAt (50, 15)), hex (fill));
    const auto bottom = image.getPixelAt (50, 29);
    expectHue (bottom, bevel, "bottom row");
    // An alpha near 128, half of 255, is the half coverage the comment above describes.
    EXPECT_NEAR (bottom.getAlpha(), 128, 2);
    EXPECT_TRUE (isClear (without, 50, 29));

    // The dark edge runs along the top, over the fill's first row.
    EXPECT_LT (image.getPixelAt (50, 1).getBrightness(), fill.getBrightness() * 0.9f);
    // Row 1 must be at least 10% darker than the fill and row 0 must carry some ink darker than
    // the fill, both from the edge stroke.
    EXPECT_GT (image.getPixelAt (50, 0).getAlpha(), 0);
    EXPECT_LT (image.getPixelAt (50, 0).getBrightness(), fill.getBrightness());
}

TEST (RoundedPanels, TopBoxDrawsAsTheRoutingPanelWithoutCaching)
{
    ondrel::RoundedBox box;
    ondrel::OndrelTopBox top;
    box.setColours (edge, bevel, fill);
    top.edgeColour = edge;
    top.bevelColour = bevel;
    top.fillColour = fill;
    box.setBounds (0, 0, 322, 29);
    top.setBounds (box.getBounds());

    const auto a = render (box);
    const auto b = render (top);
    // The probe points cover centre, top, both bottom rows, both sides and a corner pixel, so any
    // difference in inset, bevel or rounding shows up.
    for (const auto& [x, y] : { std::pair { 161, 14 }, std::pair { 161, 0 }, std::pair { 161, 27 }, std::pair { 161, 28 },
                               std::pair { 0, 14 }, std::pair { 1, 14 }, std::pair { 321, 14 }, std::pair { 1, 1 } })
        EXPECT_EQ (hex (a.getPixelAt (x, y)), hex (b.getPixelAt (x, y))) << x << ", " << y;

    // The box keeps a cached image while the top box has none.
    EXPECT_NE (box.getCachedComponentImage(), nullptr);
    EXPECT_EQ (top.getCachedComponentImage(), nullptr);
}

TEST (RoundedPanels, FrontFrameOutlinesWithoutFilling)
{
    ondrel::RoundedBoxFront front;
    front.setColours (edge, bevel);
    front.setBounds (0, 0, 82, 54);
    const auto image = render (front);

    // The centre stays clear, so the frame draws no fill; its top row has visible edge ink and its
    // bottom row the bevel hue.
    EXPECT_TRUE (isClear (image, 41, 27));
    EXPECT_GT (image.getPixelAt (41, 1).getAlpha(), 100);
    expectHue (image.getPixelAt (41, 53), bevel, "bottom row");
    EXPECT_NE (front.getCachedComponentImage(), nullptr);
}

TEST (RoundedPanels, StartColoursAndCorner)
{
    ondrel::RoundedBox box;
    ondrel::OndrelTopBox top;
    ondrel::RoundedBoxBack back;
    ondrel::RoundedBoxFront front;

    // Pointers let one loop check the same-named field across different panel types.
    for (const auto* fillColour : { &box.fillColour, &top.fillColour, &back.fillColour })
        EXPECT_EQ (hex (*fillColour), hex (juce::Colour (0xff1f2020)));
    for (const auto* edgeColour : { &box.edgeColour, &top.edgeColour, &front.edgeColour })
        EXPECT_EQ (hex (*edgeColour), hex (juce::Colour (0xff000000)));
    for (const auto* bevelColour : { &box.bevelColour, &top.bevelColour, &front.bevelColour })
        EXPECT_EQ (hex (*bevelColour), hex (juce::Colour (0xff1f2122)));
    for (const int corner : { box.cornerSize, top.cornerSize, back.cornerSize, front.cornerSize })
        EXPECT_EQ (corner, 3);
}

TEST (RoundedPanels, ClicksReachTheControlBeneath)
{
    juce::Component window;
    window.setBounds (0, 0, 200, 100);
    window.setVisible (true);
    juce::TextButton control;
    ondrel::RoundedBox box;
    ondrel::OndrelTopBox top;
    ondrel::RoundedBoxBack back;
    ondrel::RoundedBoxFront front;
    window.addAndMakeVisible (control);
    control.setBounds (0, 0, 200, 100);

    // Each panel is added alone over the full-size button and removed again before the next, so
    // only one panel covers the point at a time.
    const std::pair<const char*, juce::Component*> panels[] = { { "RoundedBox", &box }, { "OndrelTopBox", &top },
                                                                 { "RoundedBoxBack", &back }, { "RoundedBoxFront", &front } };
    for (const auto& [name, panel] : panels)
    {
        window.addAndMakeVisible (panel);
        panel->setBounds (20, 20, 100, 50);
        // Getting the button back means the panel does not claim (60, 40), even though that point
        // lies inside the panel's bounds.
        EXPECT_EQ (window.getComponentAt (60, 40), &control) << name;
        window.removeChildComponent (panel);
    }
}

TEST (RoundedPanels, ColourSettersRepaint)
{
    int repaints = 0;
    ondrel::RoundedBox box;
    ondrel::RoundedBoxBack back;
    ondrel::RoundedBoxFront front;
    for (auto* panel : std::initializer_list<juce::Component*> { &box, &back, &front })
    {
        panel->setBounds (0, 0, 50, 20);
        panel->setVisible (true);
        // The probe counts repaints through the cached-image hook; the counter is reset afterwards
        // so repaints from set-up are excluded.
        panel->setCachedComponentImage (new widgettest::RepaintProbe (repaints));
    }
    repaints = 0;

    // Each colour setter call must add exactly one repaint.
    box.setColours (edge, bevel, fill);
    EXPECT_EQ (repaints, 1);
    back.setColour (fill);
    EXPECT_EQ (repaints, 2);
    front.setColours (edge, bevel);
    EXPECT_EQ (repaints, 3);

    // The framework's own colour setter is still reachable on the plate.
    back.setColour (juce::Label::textColourId, juce::Colours::red);
    EXPECT_TRUE (back.isColourSpecified (juce::Label::textColourId));
}

TEST (RoundedPanels, HarnessPicture)
{
    ondrel::OndrelLookAndFeel lookAndFeel;
    juce::Component harness;
    harness.setLookAndFeel (&lookAndFeel);
    harness.setBounds (0, 0, 360, 150);
    harness.setOpaque (false);

    ondrel::OndrelTopBox top;
    top.fillColour = juce::Colour (0xff232323);
    top.edgeColour = juce::Colour (0xff0a0a0b);
    top.bevelColour = juce::Colour (0xff333535).withAlpha (0.7f);
    ondrel::RoundedBox routing;
    ondrel::RoundedBoxBack back;
    back.setColour (juce::Colour (0xff18191a));
    ondrel::RoundedBoxFront front;
    front.setColours (juce::Colour (0xff000000), juce::Colour (0xff000000).withAlpha (0.01f));

    struct Backdrop : juce::Component
    {
        // Gives the translucent bevels and edges in the saved picture a ground to blend over.
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff2b2d30)); }
    } backdrop;
    harness.addAndMakeVisible (backdrop);
    backdrop.setBounds (harness.getLocalBounds());
    for (auto* panel : std::initializer_list<juce::Component*> { &top, &routing, &back, &front })
        harness.addAndMakeVisible (panel);
    top.setBounds (10, 10, 322, 29);
    routing.setBounds (10, 60, 220, 50);
    back.setBounds (250, 60, 82, 54);
    front.setBounds (back.getBounds());

    widgettest::savePicture (render (harness), "panels");
    // Clears the harness's pointer to the look-and-feel before the locals are destroyed.
    harness.setLookAndFeel (nullptr);
}
