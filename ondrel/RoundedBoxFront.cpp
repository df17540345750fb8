/*
 * Draws only the edge and bevel of a rounded frame through RoundedPanel::outline, into a cached
 * image that lets mouse clicks through; new colours and each resize trigger a repaint.
 */
#include "RoundedBoxFront.h"

#include "RoundedPanel.h"

namespace ondrel
{

RoundedBoxFront::RoundedBoxFront()
{
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (true);
}

void RoundedBoxFront::setColours (juce::Colour newEdgeColour, juce::Colour newBevelColour)
{
    edgeColour = newEdgeColour;
    bevelColour = newBevelColour;
    repaint();
}

void RoundedBoxFront::paint (juce::Graphics& g)
{
    RoundedPanel::outline (g, getWidth(), getHeight(), cornerSize, edgeColour, bevelColour);
}

void RoundedBoxFront::resized()
{
    repaint();
}

} // namespace ondrel
