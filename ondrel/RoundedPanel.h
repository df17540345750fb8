#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ondrel
{

// The drawing shared by the rounded panels. The fill and the edge leave the
// bottom row free for the bevel, which is outlined one pixel taller and under
// the edge, so only its bottom line shows below the panel.
struct RoundedPanel
{
    static void fill (juce::Graphics& g, int width, int height, int cornerSize, juce::Colour fillColour)
    {
        g.setColour (fillColour);
        g.fillRoundedRectangle (1.0f, 1.0f, (float) width - 2.0f, (float) height - 3.0f, (float) cornerSize);
    }

    static void outline (juce::Graphics& g, int width, int height, int cornerSize,
                         juce::Colour edgeColour, juce::Colour bevelColour)
    {
        g.setColour (bevelColour);
        g.drawRoundedRectangle (1.0f, 1.0f, (float) width - 2.0f, (float) height - 2.0f, (float) cornerSize, 1.0f);
        g.setColour (edgeColour);
        g.drawRoundedRectangle (1.0f, 1.0f, (float) width - 2.0f, (float) height - 3.0f, (float) cornerSize, 1.0f);
    }
};

} // namespace ondrel
