#pragma once

#include <juce_graphics/juce_graphics.h>

// The X server under the test host's windows: setting it up for JUCE, reading
// back what it shows, and driving its pointer as a user would.
class X11Desktop
{
public:
    // Connects to $DISPLAY and interns WM_PROTOCOLS and WM_STATE, which JUCE
    // only looks up when they already exist: on a bare server without a window
    // manager it would otherwise fail to put a window on screen. Call before
    // JUCE starts. False when no server answers.
    static bool prepare();

    // What the server shows in a screen area, embedded plug-in windows
    // included; an invalid image without a server.
    static juce::Image capture (juce::Rectangle<int> screenArea);

    // Real pointer input through the XTest extension, at screen coordinates.
    static bool movePointer (juce::Point<int> screenPosition);
    static bool setButton (int button, bool down);
};
