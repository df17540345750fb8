/*
 * Checks what OndrelLookAndFeel changes relative to the framework's LookAndFeel_V4: its colour
 * table, its two embedded typefaces and the fonts built on them, and menu drawing. It also covers
 * tooltip and menu placement, combo box layout, the corner resizer and the scrollbar thumb. Most
 * drawing tests render into a transparent image and read individual pixels. The expected values
 * come from the proportions worked out in each test.
 */
#include "ondrel/OndrelLookAndFeel.h"
#include "ondrel/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using ondrel::OndrelLookAndFeel;

juce::Colour pixelAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}
} // namespace

TEST (OndrelLookAndFeel, ColourTableHoldsTheInterfaceColours)
{
    struct Case { const char* name; int id; juce::uint32 argb; };
    const Case cases[] = {
        { "menu background", juce::PopupMenu::backgroundColourId, 0x00000000 },
        { "menu text", juce::PopupMenu::textColourId, 0xff202020 },
        { "menu highlight", juce::PopupMenu::highlightedBackgroundColourId, 0xffd2d2d2 },
        { "menu highlighted text", juce::PopupMenu::highlightedTextColourId, 0xff151515 },
        { "menu header", juce::PopupMenu::headerTextColourId, 0xff202020 },
        { "label text", juce::Label::textColourId, 0xff202020 },
        { "label editing", juce::Label::textWhenEditingColourId, 0xff202020 },
        { "combo text", juce::ComboBox::textColourId, 0xffd2d2d2 },
        { "combo arrow", juce::ComboBox::arrowColourId, 0xffd2d2d2 },
        { "bubble background", juce::BubbleComponent::backgroundColourId, 0xf2d2d2d2 },
        { "bubble outline", juce::BubbleComponent::outlineColourId, 0x73969696 },
        { "tooltip background", juce::TooltipWindow::backgroundColourId, 0xffd2d2d2 },
        { "tooltip text", juce::TooltipWindow::textColourId, 0xff202020 },
        { "button", juce::TextButton::buttonColourId, 0x80d2d2d2 },
        { "button on", juce::TextButton::buttonOnColourId, 0xff3b3b3b },
        { "button text off", juce::TextButton::textColourOffId, 0xff000000 },
        { "button text on", juce::TextButton::textColourOnId, 0xff202020 },
        { "toggle text", juce::ToggleButton::textColourId, 0xff202020 },
        { "toggle tick", juce::ToggleButton::tickColourId, 0xff202020 },
        { "editor background", juce::TextEditor::backgroundColourId, 0x00000000 },
        { "editor text", juce::TextEditor::textColourId, 0xff202020 },
        { "editor outline", juce::TextEditor::outlineColourId, 0x00000000 },
        { "editor focused outline", juce::TextEditor::focusedOutlineColourId, 0x00000000 },
        { "editor highlight", juce::TextEditor::highlightColourId, 0xffa1a1a1 },
        { "editor highlighted text", juce::TextEditor::highlightedTextColourId, 0xff181818 },
        { "caret", juce::CaretComponent::caretColourId, 0xff535353 },
        { "scroll thumb", juce::ScrollBar::thumbColourId, 0xffa1a1a1 },
        { "list background", juce::ListBox::backgroundColourId, 0x00000000 },
        { "list text", juce::ListBox::textColourId, 0xff202020 },
        { "slider thumb", juce::Slider::thumbColourId, 0xff788593 },
        { "slider track", juce::Slider::trackColourId, 0xff35495e },
        { "slider background", juce::Slider::backgroundColourId, 0xff18191a },
    };

    // One instance answers every colour case; each lookup goes through findColour with the
    // colour's id.
    OndrelLookAndFeel lookAndFeel;
    for (const auto& c : cases)
        EXPECT_EQ (lookAndFeel.findColour (c.id).getARGB(), c.argb) << c.name;

    // Colours outside the table keep the framework's own.
    juce::LookAndFeel_V4 framework;
    // A plain LookAndFeel_V4 gives the reference values. Any colour id not set in the table should
    // match it.
    for (const auto id : { (int) juce::TooltipWindow::outlineColourId, (int) juce::ResizableWindow::backgroundColourId })
        EXPECT_EQ (lookAndFeel.findColour (id), framework.findColour (id)) << "colour id " << id;
}

TEST (OndrelLookAndFeel, OnlyPlainBoldSelectsTheBoldFace)
{
    struct Case { const char* name; int style; bool bold; };
    const Case cases[] = {
        { "plain", juce::Font::plain, false },
        { "bold", juce::Font::bold, true },
        { "italic", juce::Font::italic, false },
        { "bold italic", juce::Font::bold | juce::Font::italic, false },
        { "underlined", juce::Font::underlined, false },
        { "bold underlined", juce::Font::bold | juce::Font::underlined, false },
    };

    OndrelLookAndFeel lookAndFeel;
    // Static accessors, so the faces can be fetched without an instance.
    const auto regular = OndrelLookAndFeel::getRegularTypeface();
    const auto bold = OndrelLookAndFeel::getBoldTypeface();
    ASSERT_NE (regular, nullptr);
    ASSERT_NE (bold, nullptr);
    ASSERT_NE (regular, bold);

    // Whatever face a font names, the embedded faces answer: no system font is used.
    for (const auto* faceName : { "DejaVu Sans", "Open Sans", "Nonexistent Face" })
        for (const auto& c : cases)
            EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font (faceName, 15.0f, c.style)), c.bold ? bold : regular)
                << faceName << ", " << c.name;
}

TEST (OndrelLookAndFeel, EmbeddedFacesAreOpenSansMadeOncePerProcess)
{
    const auto regular = OndrelLookAndFeel::getRegularTypeface();
    const auto bold = OndrelLookAndFeel::getBoldTypeface();

    EXPECT_EQ (regular->getName(), "Open Sans");
    EXPECT_EQ (bold->getName(), "Open Sans");
    EXPECT_EQ (regular->getStyle(), "Regular");
    EXPECT_EQ (bold->getStyle(), "Bold");
    // Repeated calls return the same pointer, so each face is made only once.
    EXPECT_EQ (OndrelLookAndFeel::getRegularTypeface(), regular);
    EXPECT_EQ (OndrelLookAndFeel::getBoldTypeface(), bold);

    // The faces really differ: bold text is wider.
    const auto text = "COMPRESSOR";
    // A 3% margin on width separates the two faces reliably, so a bold request answered with the
    // regular face would fail here.
    EXPECT_GT (juce::Font (bold).withHeight (16.0f).getStringWidthFloat (text),
               juce::Font (regular).withHeight (16.0f).getStringWidthFloat (text) * 1.03f);
}

TEST (OndrelLookAndFeel, FontsCarryTheEmbeddedFaceSizeAndKerning)
{
    OndrelLookAndFeel lookAndFeel;
    juce::TextButton button;
    juce::ComboBox box;
    juce::Slider slider;
    juce::Label pluginName (OndrelLookAndFeel::pluginNameLabel);
    // Its font is 9-point italic, yet the look and feel answers with 27-pixel bold and no italic.
    pluginName.setFont (juce::Font (9.0f, juce::Font::italic));
    juce::Label boldLabel, italicLabel;
    boldLabel.setFont (juce::Font (20.0f, juce::Font::bold).withExtraKerningFactor (0.2f));
    italicLabel.setFont (juce::Font (12.0f, juce::Font::italic));

    const auto regular = OndrelLookAndFeel::getRegularTypeface();
    const auto bold = OndrelLookAndFeel::getBoldTypeface();

    // Labels other than the product name keep their own font's point height; the rest are set in pixels.
    enum Unit { pixels, points };
    struct Case { const char* name; juce::Font font; juce::Typeface::Ptr face; float height; Unit unit; float kerning; };
    const Case cases[] = {
        { "popup menu", lookAndFeel.getPopupMenuFont(), regular, 16.0f, pixels, 0.01f },
        { "text button", lookAndFeel.getTextButtonFont (button, 60), regular, 16.0f, pixels, 0.0f },
        { "combo box", lookAndFeel.getComboBoxFont (box), regular, 14.0f, pixels, 0.01f },
        { "slider popup", lookAndFeel.getSliderPopupFont (slider), regular, 14.0f, pixels, 0.01f },
        { "plugin name label", lookAndFeel.getLabelFont (pluginName), bold, 27.0f, pixels, 0.01f },
        { "bold label", lookAndFeel.getLabelFont (boldLabel), bold, boldLabel.getFont().getHeightInPoints(), points, 0.0f },
        { "italic label", lookAndFeel.getLabelFont (italicLabel), regular, italicLabel.getFont().getHeightInPoints(), points, 0.0f },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.font.getTypefacePtr(), c.face) << c.name;
        // Pixel cases are checked with getHeight and point cases with getHeightInPoints, so each
        // case is measured in the unit the look and feel sets.
        EXPECT_NEAR (c.unit == points ? c.font.getHeightInPoints() : c.font.getHeight(), c.height, 1.0e-3f) << c.name;
        EXPECT_NEAR (c.font.getExtraKerningFactor(), c.kerning, 1.0e-6f) << c.name;
        // Italic is dropped from every returned font, including the italic inputs.
        EXPECT_FALSE (c.font.isItalic()) << c.name;
    }
}

TEST (OndrelLookAndFeel, MenuSeparatorIsOneFaintLineAtTheMiddle)
{
    OndrelLookAndFeel lookAndFeel;
    juce::Image image (juce::Image::ARGB, 100, 24, true);
    {
        juce::Graphics g (image);
        // The second argument marks the item as a separator, so no text or icon is drawn.
        lookAndFeel.drawPopupMenuItem (g, { 0, 0, 100, 24 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    }

    // round (24 * 0.5 - 0.5) = 12 rows down, 5 pixels in from each side, alpha 0.3.
    EXPECT_EQ (pixelAt (image, 50, 12).getAlpha(), 76);
    EXPECT_EQ (pixelAt (image, 5, 12).getAlpha(), 76);
    // The rows above and below are empty, and so are the columns just past each end. The line
    // covers x 5 to 94 of the 100-pixel width.
    for (auto [x, y] : { std::pair { 50, 11 }, std::pair { 50, 13 }, std::pair { 4, 12 }, std::pair { 95, 12 } })
        EXPECT_EQ (pixelAt (image, x, y).getAlpha(), 0) << x << ", " << y;
}

TEST (OndrelLookAndFeel, HighlightedMenuItemIsDarkerThanThePanel)
{
    OndrelLookAndFeel lookAndFeel;
    juce::Image image (juce::Image::ARGB, 200, 26, true);
    {
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuBackground (g, 200, 26);
        // The background is drawn first, then a highlighted item over the full area, so the
        // rounded corners show the panel underneath.
        lookAndFeel.drawPopupMenuItem (g, { 0, 0, 200, 26 }, false, true, true, false, false, {}, {}, nullptr, nullptr);
    }

    // 0xd2 / 1.06 = 198.1, truncated.
    EXPECT_EQ (hex (pixelAt (image, 100, 12)), hex (juce::Colour (0xffc6c6c6)));
    // Outside the rounded highlight the panel shows its own colour.
    EXPECT_EQ (hex (pixelAt (image, 2, 12)), hex (juce::Colour (0xffd2d2d2)));
}

TEST (OndrelLookAndFeel, TooltipOpensAwayFromTheNearerEdges)
{
    OndrelLookAndFeel lookAndFeel;
    const juce::Rectangle<int> parent (0, 0, 1000, 750);
    const auto tip = juce::String ("Brightness");

    // Near the lower right, the tip opens up and to the left: its right edge is 12 pixels left of
    // the mouse and its bottom edge 6 pixels above it.
    const auto lowerRight = lookAndFeel.getTooltipBounds (tip, { 900, 700 }, parent);
    EXPECT_EQ (lowerRight.getRight(), 900 - 12);
    EXPECT_EQ (lowerRight.getBottom(), 700 - 6);

    const auto upperLeft = lookAndFeel.getTooltipBounds (tip, { 100, 100 }, parent);
    // Near the upper left it opens down and to the right, 24 pixels right of the mouse and 6 below
    // it.
    EXPECT_EQ (upperLeft.getX(), 124);
    EXPECT_EQ (upperLeft.getY(), 106);
    EXPECT_EQ (upperLeft.getWidth(), lowerRight.getWidth());

    // A tip that would leave the area is moved back inside it.
    const auto clipped = lookAndFeel.getTooltipBounds (tip, { 490, 370 }, { 400, 300, 120, 90 });
    EXPECT_TRUE (juce::Rectangle<int> (400, 300, 120, 90).contains (clipped)) << clipped.toString();
}

TEST (OndrelLookAndFeel, MenusOpenInsideTheTargetsParent)
{
    OndrelLookAndFeel lookAndFeel;
    juce::Component window, child, loose;
    window.addAndMakeVisible (child);

    // Menus open in the target's parent component when the target has one.
    EXPECT_EQ (lookAndFeel.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&child)), &window);
    // A target without a parent and with no parent given yields null.
    EXPECT_EQ (lookAndFeel.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&loose)), nullptr);
    // A parent given in the options is used even though the target has none.
    EXPECT_EQ (lookAndFeel.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&loose)
                                                                 .withParentComponent (&window)), &window);
}

TEST (OndrelLookAndFeel, ComboBoxListIsOneColumnOfLabelHighItems)
{
    OndrelLookAndFeel lookAndFeel;
    juce::ComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    box.setBounds (0, 0, 140, 22);

    juce::Label label;
    lookAndFeel.positionComboBoxText (box, label);
    // The text label is inset by one pixel at the top and left and is 2 pixels shorter than the
    // 22-pixel box.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 1, 140, 20));
    EXPECT_EQ (label.getFont().getTypefacePtr(), OndrelLookAndFeel::getRegularTypeface());

    const auto options = lookAndFeel.getOptionsForComboBoxPopupMenu (box, label);
    EXPECT_EQ (options.getMaximumNumColumns(), 1);
    EXPECT_EQ (options.getStandardItemHeight(), 20);
    // The popup is at least as wide as the box, 140, and lists 20-pixel items in one column.
    EXPECT_EQ (options.getMinimumWidth(), 140);
    EXPECT_EQ (options.getTargetComponent(), &box);
    // Detached before the look and feel goes out of scope.
    box.setLookAndFeel (nullptr);
}

TEST (OndrelLookAndFeel, CornerResizerLightsUpUnderTheMouse)
{
    OndrelLookAndFeel lookAndFeel;

    auto draw = [&lookAndFeel] (bool mouseOver)
    {
        juce::Image image (juce::Image::ARGB, 40, 40, true);
        juce::Graphics g (image);
        // The last argument means not dragging; only the mouse-over state changes between the two
        // images.
        lookAndFeel.drawCornerResizer (g, 40, 40, mouseOver, false);
        return image;
    };

    const auto idle = draw (false);
    const auto over = draw (true);

    // Inside the L's corner arm, near the bottom right; the top left stays empty.
    EXPECT_EQ (pixelAt (over, 30, 30).getARGB(), 0xffd3d3d3u);
    EXPECT_NEAR (pixelAt (idle, 30, 30).getAlpha(), 76, 1);
    EXPECT_EQ (pixelAt (over, 8, 8).getAlpha(), 0);

    juce::Image tiny (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (tiny);
    // At 4 × 4, nothing is drawn at the middle pixel.
    lookAndFeel.drawCornerResizer (g, 4, 4, true, false);
    EXPECT_EQ (pixelAt (tiny, 2, 2).getAlpha(), 0);
}

TEST (OndrelLookAndFeel, ScrollbarThumbIsAtLeastTwiceItsThickness)
{
    OndrelLookAndFeel lookAndFeel;
    juce::ScrollBar vertical (true);
    vertical.setBounds (0, 0, 8, 300);
    // A vertical bar 8 pixels wide has a thumb of at least 2 × 8 = 16 pixels.
    EXPECT_EQ (lookAndFeel.getMinimumScrollbarThumbSize (vertical), 16);
}
