#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ondrel
{

// The veil over the window while the interface images are re-tinted: a caption
// with running dots inside a dashed frame. Its user shows and hides it and runs
// its timer (each tick advances the dots). It takes the clicks meant for the
// controls underneath.
class LoadingOverlay : public juce::Component,
                       public juce::Timer
{
public:
    LoadingOverlay();
    ~LoadingOverlay() override;

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    // "", ".", "..", "..." in turn.
    juce::String dots;

    // One word saying that the interface is loading; kept scrambled in the module.
    static juce::String getCaption();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoadingOverlay)
};

} // namespace ondrel
