#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ondrel
{

// The edge and bevel outline in front of a framed control (the Trip box),
// with nothing filled. Drawn into a cached image; clicks pass through.
class RoundedBoxFront : public juce::Component
{
public:
    RoundedBoxFront();

    void setColours (juce::Colour newEdgeColour, juce::Colour newBevelColour);

    void paint (juce::Graphics&) override;
    void resized() override;

    int cornerSize = 3;
    juce::Colour edgeColour { 0xff000000 };
    juce::Colour bevelColour { 0xff1f2122 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoundedBoxFront)
};

} // namespace ondrel
