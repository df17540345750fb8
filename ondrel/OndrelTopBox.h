#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ondrel
{

// The panel behind a group of top-bar controls: drawn like RoundedBox but not
// cached, and coloured by writing the members and repainting. Clicks pass through.
class OndrelTopBox : public juce::Component
{
public:
    OndrelTopBox();

    void paint (juce::Graphics&) override;

    int cornerSize = 3;
    juce::Colour fillColour { 0xff1f2020 };
    juce::Colour edgeColour { 0xff000000 };
    juce::Colour bevelColour { 0xff1f2122 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrelTopBox)
};

} // namespace ondrel
