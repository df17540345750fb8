/*
 * Paints into a cached image, so setColours changes all three colours and repaints in one step;
 * colour members written directly need their own repaint call to show.
 */
#include "RoundedBox.h"

#include "RoundedPanel.h"

namespace ondrel
{

RoundedBox::RoundedBox()
{
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (true);
}

void RoundedBox::setColours (juce::Colour newEdgeColour, juce::Colour newBevelColour, juce::Colour newFillColour)
{
    edgeColour = newEdgeColour;
    bevelColour = newBevelColour;
    fillColour = newFillColour;
    repaint();
}

void RoundedBox::paint (juce::Graphics& g)
{
    RoundedPanel::fill (g, getWidth(), getHeight(), cornerSize, fillColour);
    RoundedPanel::outline (g, getWidth(), getHeight(), cornerSize, edgeColour, bevelColour);
}

} // namespace ondrel
