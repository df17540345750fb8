#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ondrel
{

// A font resolved through a component's own look-and-feel. A plain font would
// take its face from the process's default look-and-feel, not from the one the
// window gives its tree.
struct LookAndFeelFont
{
    static juce::Font plain (juce::Component& component, float height)
    {
        return resolve (component, juce::Font (height));
    }

    // The look-and-feel's face for the font, at the font's height, kerning and scale.
    static juce::Font resolve (juce::Component& component, const juce::Font& font)
    {
        return juce::Font (component.getLookAndFeel().getTypefaceForFont (font))
            .withHeight (font.getHeight())
            .withExtraKerningFactor (font.getExtraKerningFactor())
            .withHorizontalScale (font.getHorizontalScale());
    }
};

} // namespace ondrel
