#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ondrel
{

// How the widgets read a press: from the real-time modifier state, not the
// event. In left-handed mode a state with the right button reads as a left
// press and any other as a right press; the modifier keys stay as they are.
struct MouseButtons
{
    static juce::ModifierKeys atPress (bool leftHanded)
    {
        using Keys = juce::ModifierKeys;
        const auto mods = Keys::getCurrentModifiersRealtime();

        if (! leftHanded)
            return mods;

        if (mods.isRightButtonDown())
            return mods.withoutFlags (Keys::rightButtonModifier).withFlags (Keys::leftButtonModifier);

        return mods.withoutFlags (Keys::leftButtonModifier).withFlags (Keys::rightButtonModifier);
    }
};

} // namespace ondrel
