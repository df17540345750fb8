/*
 * Fills, then outlines, through the shared RoundedPanel helpers on every paint, reading the public
 * corner size and colours at that moment.
 */
#include "OndrelTopBox.h"

#include "RoundedPanel.h"

namespace ondrel
{

OndrelTopBox::OndrelTopBox()
{
    setInterceptsMouseClicks (false, false);
}

void OndrelTopBox::paint (juce::Graphics& g)
{
    RoundedPanel::fill (g, getWidth(), getHeight(), cornerSize, fillColour);
    RoundedPanel::outline (g, getWidth(), getHeight(), cornerSize, edgeColour, bevelColour);
}

} // namespace ondrel
