#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The divider between the TRIP and MASTER sections: darker than the section
// separators. Clicks pass through it.
class VerticalSeparator : public juce::Component
{
public:
    VerticalSeparator();
    void paint (juce::Graphics&) override;
};
