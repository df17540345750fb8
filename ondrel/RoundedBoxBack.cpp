/*
 * Fills a rounded panel with no edge or bevel into a cached image; setColour and every resize call
 * repaint, and the panel never takes mouse clicks.
 */
#include "RoundedBoxBack.h"

#include "RoundedPanel.h"

namespace ondrel
{

RoundedBoxBack::RoundedBoxBack()
{
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (true);
}

void RoundedBoxBack::setColour (juce::Colour newFillColour)
{
    fillColour = newFillColour;
    repaint();
}

void RoundedBoxBack::paint (juce::Graphics& g)
{
    RoundedPanel::fill (g, getWidth(), getHeight(), cornerSize, fillColour);
}

void RoundedBoxBack::resized()
{
    repaint();
}

} // namespace ondrel
