#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ondrel
{

// A speech-bubble panel with one line of text over other components. It starts
// hidden and fully transparent: its user places it and fades it in. A click on
// it, or `dismiss`, hides it at once behind a 300 ms fading copy and announces
// that with one change message.
class OndrelBubble : public juce::Component,
                     public juce::ChangeBroadcaster
{
public:
    OndrelBubble();

    void setText (const juce::String& newText);
    void setFont (const juce::Font& newFont);
    void dismiss();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    juce::Font font;
    juce::String text;
    juce::ComponentAnimator animator;

    static constexpr int fadeOutMs = 300;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrelBubble)
};

} // namespace ondrel
