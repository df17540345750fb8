#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ondrel
{

// The filled plate behind a framed control (the Trip box), without edges.
// Drawn into a cached image; clicks pass through.
class RoundedBoxBack : public juce::Component
{
public:
    RoundedBoxBack();

    using juce::Component::setColour;
    void setColour (juce::Colour newFillColour);

    void paint (juce::Graphics&) override;
    void resized() override;

    int cornerSize = 3;
    juce::Colour fillColour { 0xff1f2020 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoundedBoxBack)
};

} // namespace ondrel
