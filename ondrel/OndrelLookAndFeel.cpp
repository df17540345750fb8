/*
 * Applies the colour table to this look-and-feel in its constructor, then answers the framework's
 * drawing and font queries. Every font it hands out comes from two process-wide typefaces built
 * from embedded font data, and getTypefaceForFont sends any other font to one of them by its style
 * flags. Menu panels and highlights take their alpha from menuOpacity through menuAlpha.
 * getTooltipBounds and drawTooltip build the same text layout, so a tooltip's box fits the text it
 * draws. Most draw methods read colours back with findColour, so they show the table's values
 * unless a component sets its own colour.
 */
#include "OndrelLookAndFeel.h"

#include <TovikResources.h>

namespace ondrel
{

using juce::Colour;
using juce::Font;
using juce::Graphics;
using juce::Justification;

// The declared size must equal the number of entries (32 here): surplus entries fail to compile,
// and missing ones would be zero pairs that set colour id 0 to transparent.
const std::array<std::pair<int, juce::uint32>, 32> OndrelLookAndFeel::colourTable { {
    { juce::PopupMenu::backgroundColourId,             0x00000000 },
    { juce::PopupMenu::textColourId,                   0xff202020 },
    { juce::PopupMenu::highlightedBackgroundColourId,  0xffd2d2d2 },
    { juce::PopupMenu::highlightedTextColourId,        0xff151515 },
    { juce::PopupMenu::headerTextColourId,             0xff202020 },
    { juce::Label::textColourId,                       0xff202020 },
    { juce::Label::textWhenEditingColourId,            0xff202020 },
    { juce::ComboBox::textColourId,                    0xffd2d2d2 },
    { juce::ComboBox::arrowColourId,                   0xffd2d2d2 },
    { juce::BubbleComponent::backgroundColourId,       0xf2d2d2d2 },
    { juce::BubbleComponent::outlineColourId,          0x73969696 },
    { juce::TooltipWindow::backgroundColourId,         0xffd2d2d2 },
    { juce::TooltipWindow::textColourId,               0xff202020 },
    { juce::TextButton::buttonColourId,                0x80d2d2d2 },
    { juce::TextButton::buttonOnColourId,              0xff3b3b3b },
    { juce::TextButton::textColourOffId,               0xff000000 },
    { juce::TextButton::textColourOnId,                0xff202020 },
    { juce::ToggleButton::textColourId,                0xff202020 },
    { juce::ToggleButton::tickColourId,                0xff202020 },
    { juce::TextEditor::backgroundColourId,            0x00000000 },
    { juce::TextEditor::textColourId,                  0xff202020 },
    { juce::TextEditor::outlineColourId,               0x00000000 },
    { juce::TextEditor::focusedOutlineColourId,        0x00000000 },
    { juce::TextEditor::highlightColourId,             0xffa1a1a1 },
    { juce::TextEditor::highlightedTextColourId,       0xff181818 },
    { juce::CaretComponent::caretColourId,             0xff535353 },
    { juce::ScrollBar::thumbColourId,                  0xffa1a1a1 },
    { juce::ListBox::backgroundColourId,               0x00000000 },
    { juce::ListBox::textColourId,                     0xff202020 },
    { juce::Slider::thumbColourId,                     0xff788593 },
    { juce::Slider::trackColourId,                     0xff35495e },
    { juce::Slider::backgroundColourId,                0xff18191a },
} };

// Runs through the table in order, so if an id appeared twice the later value would be the one
// kept.
OndrelLookAndFeel::OndrelLookAndFeel()
{
    for (const auto& [colourId, argb] : colourTable)
        setColour (colourId, Colour (argb));
}

// The function-local static is created once, on the first call, with thread-safe initialisation,
// and every later call returns the same pointer.
juce::Typeface::Ptr OndrelLookAndFeel::getRegularTypeface()
{
    static const auto typeface = juce::Typeface::createSystemTypefaceFor (TovikResources::OpenSansRegular_ttf,
                                                                         (size_t) TovikResources::OpenSansRegular_ttfSize);
    return typeface;
}

juce::Typeface::Ptr OndrelLookAndFeel::getBoldTypeface()
{
    static const auto typeface = juce::Typeface::createSystemTypefaceFor (TovikResources::OpenSansBold_ttf,
                                                                         (size_t) TovikResources::OpenSansBold_ttfSize);
    return typeface;
}

// Height is set first, then kerning as a fraction of that height: regularFont (16.0f, 0.01f) adds
// 0.16 pixels between characters.
Font OndrelLookAndFeel::regularFont (float height, float extraKerning)
{
    return Font (getRegularTypeface()).withHeight (height).withExtraKerningFactor (extraKerning);
}

Font OndrelLookAndFeel::boldFont (float height, float extraKerning)
{
    return Font (getBoldTypeface()).withHeight (height).withExtraKerningFactor (extraKerning);
}

juce::Typeface::Ptr OndrelLookAndFeel::getTypefaceForFont (const Font& font)
{
    // Bold italic and underlined bold stay regular: only the plain bold style has its own face.
    return font.getStyleFlags() == Font::bold ? getBoldTypeface() : getRegularTypeface();
}

// Twice the bar's thinner side: a vertical bar 10 pixels wide gets a thumb of at least 20 pixels.
int OndrelLookAndFeel::getMinimumScrollbarThumbSize (juce::ScrollBar& scrollBar)
{
    return juce::jmin (scrollBar.getWidth(), scrollBar.getHeight()) * 2;
}

// Fills, then strokes, one rounded path, so the fill and the outline always share the same
// squared-off corners.
void OndrelLookAndFeel::drawButtonBackground (Graphics& g, juce::Button& button, const Colour& backgroundColour,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Alpha is scaled before hovering darkens the colour by 15%: an enabled button keeps 90% of
    // the given alpha, a disabled one 50%.
    auto baseColour = backgroundColour.withMultipliedAlpha (button.isEnabled() ? 0.9f : 0.5f);

    if (shouldDrawButtonAsHighlighted)
        baseColour = baseColour.darker (0.15f);

    // The size is one pixel smaller and the path starts at 0.5, so the 1-pixel stroke stays inside
    // the component.
    const auto width = (float) button.getWidth() - 1.0f;
    const auto height = (float) button.getHeight() - 1.0f;

    // A button 1 pixel or less in either dimension draws nothing at all.
    if (width <= 0.0f || height <= 0.0f)
        return;

    const auto flatLeft = button.isConnectedOnLeft();
    const auto flatRight = button.isConnectedOnRight();
    const auto flatTop = button.isConnectedOnTop();
    const auto flatBottom = button.isConnectedOnBottom();

    juce::Path outline;
    // A corner stays round only if neither side meeting there is connected; a button connected on
    // its left alone keeps only its top-right and bottom-right corners round.
    outline.addRoundedRectangle (0.5f, 0.5f, width, height, 3.0f, 3.0f,
                                 ! (flatLeft || flatTop), ! (flatRight || flatTop),
                                 ! (flatLeft || flatBottom), ! (flatRight || flatBottom));

    g.setColour (baseColour);
    g.fillPath (outline);

    // The outline takes its colour from the look-and-feel's off-text colour, not from the button,
    // and darkens by 20% only while the button is pressed.
    auto outlineColour = findColour (juce::TextButton::textColourOffId);
    if (shouldDrawButtonAsDown)
        outlineColour = outlineColour.darker (0.2f);

    g.setColour (outlineColour);
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}

// A fixed 16-pixel regular font, whatever the button height passed in.
Font OndrelLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return regularFont (16.0f);
}

void OndrelLookAndFeel::drawButtonText (Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);
    // The toggle state picks the on or off text colour, asked of the button so that a colour set
    // on the button overrides the table; disabled buttons draw at half alpha.
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    const auto width = button.getWidth();
    const auto height = button.getHeight();
    // The vertical inset is 4 pixels, or half the height for buttons under 8 pixels high: a
    // 6-pixel button gets 3.
    const auto yIndent = juce::jmin (4, juce::roundToInt ((float) height * 0.5f));
    // The horizontal inset is the smaller of the font height and an eighth of the short side plus
    // 2: a 100 by 24 button gets min (16, 24 / 8 + 2) = 5.
    const auto indent = juce::jmin (juce::roundToInt (font.getHeight()), juce::jmin (width, height) / 8 + 2);

    // Only one line is allowed, so drawFittedText squeezes or truncates text that doesn't fit.
    g.drawFittedText (button.getButtonText(), indent, yIndent, width - 2 * indent, height - 2 * yIndent,
                      Justification::centred, 1);
}

void OndrelLookAndFeel::drawToggleButton (Graphics& g, juce::ToggleButton& button,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The focus frame covers the whole component, in the text-editor focused-outline colour from
    // the table.
    if (button.hasKeyboardFocus (true))
    {
        g.setColour (button.findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, button.getWidth(), button.getHeight());
    }

    const auto height = (float) button.getHeight();
    // The tick width is 1.1 times the smaller of 14 and three quarters of the height: a
    // 24-pixel-high button gets min (14, 18) × 1.1 = 15.4.
    const auto tickWidth = juce::jmin (14.0f, height * 0.75f) * 1.1f;

    // The tick area passed on is square, vertically centred and 4 pixels from the left;
    // drawTickBox then shrinks its box from this area.
    drawTickBox (g, button, 4.0f, (height - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (regularFont (16.0f));

    // Called after setColour, this keeps the text colour but draws it at half strength.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // Text starts 5 pixels after the tick width (x = 20 for 15.4), keeps a 2-pixel right margin
    // and may wrap to 10 lines.
    const auto textX = (int) tickWidth + 5;
    g.drawFittedText (button.getButtonText(), textX, 0, button.getWidth() - textX - 2, button.getHeight(),
                      Justification::centredLeft, 10);
}

// Draws a square outline at 70% of the given width and, when ticked, a filled dot; the enabled,
// hover and pressed flags are ignored.
void OndrelLookAndFeel::drawTickBox (Graphics& g, juce::Component&, float x, float y, float w, float h,
                                     bool ticked, bool, bool, bool)
{
    const auto size = w * 0.7f;
    // For the 24-pixel button above (x 4, y 4.3, w = h = 15.4) the side is 10.78, the left edge 2
    // and the top (15.4 − 10.78) / 2 + 3.8 + 1 ≈ 7.11.
    const juce::Rectangle<float> box (x - 2.0f, (h - size) * 0.5f + (y - 0.5f) + 1.0f, size, size);

    g.setColour (findColour (juce::ToggleButton::textColourId));
    g.drawRect (box, 1.0f);

    if (ticked)
    {
        // The dot is the box side minus 6, floored at 0, so a box of 6 pixels or less shows no
        // dot; a 10.78 box gets a 4.78 dot with 3 pixels free on every side.
        const auto dot = juce::jmax (0.0f, size - 6.0f);
        g.setColour (findColour (juce::ToggleButton::tickColourId));
        g.fillEllipse (box.getX() + 3.0f, box.getY() + 3.0f, dot, dot);
    }
}

// Clamps menuOpacity to 0 to 1 and scales it to a byte: 1.0 gives 255 and 0.5 gives 128.
juce::uint8 OndrelLookAndFeel::menuAlpha() const noexcept
{
    return (juce::uint8) juce::roundToInt (juce::jlimit (0.0f, 1.0f, menuOpacity) * 255.0f);
}

void OndrelLookAndFeel::drawPopupMenuBackground (Graphics& g, int width, int height)
{
    // The menu window itself is see-through; only the rounded panel shows.
    g.fillAll (juce::Colours::transparentBlack);

    // The panel fills the whole menu area with the highlighted-background colour at menuAlpha,
    // outlined in the same translucent value the table gives bubble outlines.
    const juce::Rectangle<float> panel (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId).withAlpha (menuAlpha()));
    g.fillRoundedRectangle (panel, 2.0f);
    g.setColour (Colour (0x73969696));
    g.drawRoundedRectangle (panel, 2.0f, 1.0f);
}

void OndrelLookAndFeel::drawPopupMenuItem (Graphics& g, const juce::Rectangle<int>& area,
                                           bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                           bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                                           const juce::Drawable* icon, const Colour* textColour)
{
    // Separators draw a thin line and return. Other items draw the optional highlight, then an
    // icon or tick dot in a square left column, an optional submenu arrow, the text, and any
    // shortcut.
    const auto x = area.getX();
    const auto y = area.getY();
    const auto w = area.getWidth();
    const auto h = area.getHeight();

    if (isSeparator)
    {
        // The line has 5-pixel side margins and is one pixel high at about mid-height (row 4 of a
        // 9-pixel item), in the text colour at 76/255 alpha; an item with no height left draws
        // nothing.
        auto r = area.reduced (5, 0);
        r.removeFromTop (juce::roundToInt ((float) h * 0.5f - 0.5f));
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 76));
        g.fillRect (r.removeFromTop (juce::jmin (1, r.getHeight())));
        return;
    }

    // The inner area is inset 1 pixel on each side, with its sizes floored at 0 for tiny items.
    const auto fx = x + 1;
    const auto fy = y + 1;
    const auto fw = juce::jmax (0, w - 2);
    const auto fh = juce::jmax (0, h - 2);
    const auto font = getPopupMenuFont();

    // An item's own text colour wins over the table, but a highlighted item always switches to the
    // highlighted-text colour.
    auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId)
                         .darker (highlightDarkening).withAlpha (menuAlpha()));
        // The highlight is placed from fixed offsets 5,3 rather than from the area's position, and
        // is 8 pixels narrower and 4 pixels shorter than the inner area.
        g.fillRoundedRectangle (5.0f, 3.0f, (float) (fw - 8), (float) (fh - 4), 3.0f);
        colour = findColour (juce::PopupMenu::highlightedTextColourId);
    }

    g.setColour (colour);
    // Inactive items draw the tick dot, arrow and text at 30% opacity.
    if (! isActive)
        g.setOpacity (0.3f);

    g.setFont (font);

    // The left column is as wide as the inner area's smaller side: a 200 by 22 item (inner 198 by
    // 20) gets a 20-pixel column, text from x + 21 and 178 pixels left for text.
    const auto m = juce::jmin (fw, fh);
    const auto textX = fx + m;
    auto remaining = fw - m;
    // The column width and inner height, each less 2 and floored at 0; both are 18 for the item
    // above.
    const auto u = juce::jmax (0, m - 2);
    const auto v = juce::jmax (0, fh - 2);

    if (icon != nullptr)
    {
        // The icon box starts 9,5 from the item's corner and is 6 pixels smaller than u by v (12
        // by 12 above); the icon is centred and never enlarged.
        icon->drawWithin (g, juce::Rectangle<float> ((float) (x + 9), (float) (y + 5),
                                                     (float) juce::jmax (0, u - 6), (float) juce::jmax (0, v - 6)),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        // The 6-pixel dot's left edge is at half of u plus 4 (13 for u = 18) and its top at half
        // of v minus 2 plus tickOffset, both measured from the graphics origin.
        g.fillEllipse ((float) u * 0.5f + 4.0f, (float) v * 0.5f - 2.0f + tickOffset, 6.0f, 6.0f);
    }

    if (hasSubMenu)
    {
        // The arrow is 65% of the font ascent high; that height, truncated, is taken off the text
        // width, and the arrow points right from 5 pixels before the new text end, centred on the
        // inner height.
        const auto arrowH = 0.65f * font.getAscent();
        remaining -= juce::jmin (remaining, (int) arrowH);
        const auto ax = (float) (textX + remaining - 5);
        const auto cy = (float) fh * 0.5f + (float) fy;

        juce::Path arrow;
        arrow.addTriangle (ax, cy - arrowH * 0.5f, ax, cy + arrowH * 0.5f, ax + 0.6f * arrowH, cy);
        g.fillPath (arrow);
    }

    // The text box starts 7 pixels after the column and is 9 pixels narrower than what remains,
    // floored at 0: 169 pixels from x + 28 for the item above.
    const juce::Rectangle<int> textArea (textX + 7, y, remaining - juce::jmin (remaining, 9), fh);
    g.drawFittedText (text, textArea, Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // The shortcut uses three quarters of the menu font height (12 pixels) and is
        // right-aligned in the same box as the item text.
        g.setFont (font.withHeight (font.getHeight() * 0.75f).withHorizontalScale (menuOpacity));
        g.drawText (shortcutKeyText, textArea.toFloat(), Justification::centredRight, true);
    }
}

void OndrelLookAndFeel::drawPopupMenuSectionHeader (Graphics& g, const juce::Rectangle<int>& area,
                                                    const juce::String& sectionName)
{
    // A bold 16-pixel header, 12 pixels in from the left with a 4-pixel right margin,
    // bottom-aligned in the top 80% of the area so it sits a little above the row's bottom.
    g.setFont (boldFont (16.0f));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    g.drawFittedText (sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16,
                      (int) ((float) area.getHeight() * 0.8f), Justification::bottomLeft, 1);
}

Font OndrelLookAndFeel::getPopupMenuFont()
{
    // Shared by menu items and, through layoutTooltipText, by tooltip sizing and drawing.
    return regularFont (16.0f, 0.01f);
}

juce::Component* OndrelLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    // Menus open inside the plug-in window rather than as windows of their own.
    if (auto* target = options.getTargetComponent())
        if (auto* parent = target->getParentComponent())
            return parent;

    // Without a target that has a parent, the menu falls back to whatever parent the options
    // themselves name.
    return options.getParentComponent();
}

Font OndrelLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    // A 14-pixel regular font with 1% extra kerning; positionComboBoxText also puts it on the
    // box's label.
    return regularFont (14.0f, 0.01f);
}

void OndrelLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The full width: the box draws no arrow.
    label.setBounds (1, 1, box.getWidth(), box.getHeight() - 2);
    // Setting the font here keeps the label in step with getComboBoxFont whenever the box lays out
    // its text.
    label.setFont (getComboBoxFont (box));
    label.repaint();
}

juce::PopupMenu::Options OndrelLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // The menu is at least as wide as the box, has a single column, and uses item heights equal to
    // the label's height (the box height minus 2 after positionComboBoxText).
    return juce::PopupMenu::Options().withTargetComponent (&box)
                                     .withMinimumWidth (box.getWidth())
                                     .withMaximumNumColumns (1)
                                     .withStandardItemHeight (label.getHeight());
}

Font OndrelLookAndFeel::getLabelFont (juce::Label& label)
{
    // Matching is by component name, so any label given this name gets the bold 27-pixel font,
    // whatever font it was set to.
    if (label.getName() == pluginNameLabel)
        return boldFont (27.0f, 0.01f);

    const auto labelFont = label.getFont();
    // Other labels keep only their point height; their face is chosen again from the style flags,
    // so settings such as kerning are not carried over.
    return Font (getTypefaceForFont (labelFont)).withPointHeight (labelFont.getHeightInPoints());
}

Font OndrelLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    // Sliders' value popups use the same 14-pixel font as combo boxes.
    return regularFont (14.0f, 0.01f);
}

void OndrelLookAndFeel::drawCornerResizer (Graphics& g, int w, int h, bool isMouseOver, bool)
{
    // Draws nothing when the area is 4 pixels or less in either dimension, or when the embedded
    // SVG fails to parse or convert; the SVG is parsed afresh on every paint.
    if (w - 4 <= 0 || h - 4 <= 0)
        return;

    auto svg = juce::XmlDocument::parse (juce::String::fromUTF8 (TovikResources::CornerResizer_svg,
                                                                TovikResources::CornerResizer_svgSize));
    if (svg == nullptr)
        return;

    auto icon = juce::Drawable::createFromSVG (*svg);
    if (icon == nullptr)
        return;

    // The icon's black is recoloured at full alpha while hovered and 76/255 otherwise, then
    // stretched, ignoring its aspect, into the area less a 2-pixel margin.
    icon->replaceColour (juce::Colours::black, Colour (0xffd3d3d3).withAlpha ((juce::uint8) (isMouseOver ? 255 : 76)));
    icon->drawWithin (g, juce::Rectangle<float> (2.0f, 2.0f, (float) (w - 4), (float) (h - 4)),
                      juce::RectanglePlacement::stretchToFit, 1.0f);
}

juce::TextLayout OndrelLookAndFeel::layoutTooltipText (const juce::String& text, Colour colour)
{
    // Centred text in the menu font, wrapped at 400 pixels with balanced line lengths; sizing and
    // drawing both call this, so they get the same layout.
    juce::AttributedString s;
    s.setJustification (Justification::centred);
    s.append (text, getPopupMenuFont(), colour);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, 400.0f);
    return layout;
}

juce::Rectangle<int> OndrelLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                          juce::Rectangle<int> parentArea)
{
    // Colour doesn't change the layout's size, so black serves only to build it.
    const auto layout = layoutTooltipText (tipText, juce::Colours::black);
    // The box is the text plus 18 pixels across and 9 down: a 120 by 20 layout gives 138 by 29.
    const auto w = (int) (layout.getWidth() + 18.0f);
    const auto h = (int) (layout.getHeight() + 9.0f);

    // The tip opens away from the parent area's centre: 24 pixels right of the mouse in the left
    // half, otherwise ending 12 pixels left of it; 6 below it in the top half, otherwise ending 6
    // above. It is then pushed inside parentArea.
    const auto x = screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24;
    const auto y = screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6;

    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void OndrelLookAndFeel::drawTooltip (Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<float> bounds (0.0f, 0.0f, (float) width, (float) height);

    // Fills a box with 3-pixel rounded corners, then outlines it and draws the text, laid out
    // again, in the table's tooltip text colour, centred over the whole box.
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, 3.0f);

    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    // The outline is inset by half a pixel and is one pixel smaller, so the 1-pixel line stays
    // inside the component.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - 1), 3.0f, 1.0f);

    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId)).draw (g, bounds);
}

} // namespace ondrel
