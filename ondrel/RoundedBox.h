#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ondrel
{

// A filled rounded panel with a dark edge and a one-pixel bevel line under it
// (the routing strip's panel). Drawn into a cached image; clicks pass through.
class RoundedBox : public juce::Component
{
public:
    RoundedBox();

    void setColours (juce::Colour newEdgeColour, juce::Colour newBevelColour, juce::Colour newFillColour);

    void paint (juce::Graphics&) override;

    int cornerSize = 3;
    juce::Colour fillColour { 0xff1f2020 };
    juce::Colour edgeColour { 0xff000000 };
    juce::Colour bevelColour { 0xff1f2122 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoundedBox)
};

} // namespace ondrel
