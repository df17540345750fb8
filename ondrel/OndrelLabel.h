#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A label that can act as a button: the ring and scale labels round the
// stepped knobs set their parameter when clicked. Without a click function it
// is a plain framework label.
class OndrelLabel : public juce::Label
{
public:
    using juce::Label::Label;

    // Called on every mouse press on the label.
    std::function<void (const juce::MouseEvent&)> onClick;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrelLabel)
};
