#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ondrel
{

// The small red count badge at the notifications button. Its user writes
// `amount` and repaints; nothing at all is drawn while the amount is 0 or less.
class OndrelTopNotificationAmount : public juce::Component
{
public:
    OndrelTopNotificationAmount();

    void paint (juce::Graphics&) override;

    int cornerSize = 1;
    int amount = 0;
    juce::Colour fillColour { 0xffe74f47 };
    juce::Colour textColour { 0xfff2f2f2 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrelTopNotificationAmount)
};

} // namespace ondrel
