#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <utility>

namespace ondrel
{

// The widget library's look: a fixed colour table, the two embedded Open Sans
// faces for every text, light rounded menus and flat text and toggle buttons.
// Combo boxes, menu scroll arrows and window frames draw nothing, so the
// window's bitmaps carry the look.
class OndrelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    OndrelLookAndFeel();

    // Made once per process from the embedded font data and shared by every instance.
    static juce::Typeface::Ptr getRegularTypeface();
    static juce::Typeface::Ptr getBoldTypeface();

    // The colours the constructor sets, in the order it sets them.
    static const std::array<std::pair<int, juce::uint32>, 32> colourTable;

    // The one label whose text is always the bold product name.
    static constexpr const char* pluginNameLabel = "pluginName";

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    int getMinimumScrollbarThumbSize (juce::ScrollBar&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h,
                      bool ticked, bool isEnabled,
                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area, const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int, int, bool) override {}
    int getDefaultMenuBarHeight() override { return 24; }
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;
    int getPopupMenuBorderSize() override { return 2; }

    void drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) override {}
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    juce::Font getLabelFont (juce::Label&) override;

    juce::Font getSliderPopupFont (juce::Slider&) override;

    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawResizableFrame (juce::Graphics&, int, int, const juce::BorderSize<int>&) override {}

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    const float highlightDarkening = 0.06f;
    const float menuOpacity = 1.0f;
    const float tickOffset = 0.0f;

private:
    static juce::Font regularFont (float height, float extraKerning = 0.0f);
    static juce::Font boldFont (float height, float extraKerning = 0.0f);
    juce::uint8 menuAlpha() const noexcept;
    juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrelLookAndFeel)
};

} // namespace ondrel
