#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The divider between two of the upper sections: a dark and a light line, one
// pixel each, over the full height. Clicks pass through it.
class SectionSeparator : public juce::Component
{
public:
    SectionSeparator();
    void paint (juce::Graphics&) override;

    // A dark line at x = 0 and a light one at x = 1, as both separators draw them.
    static void paintLines (juce::Graphics&, int height, juce::Colour left, juce::Colour right);
};
