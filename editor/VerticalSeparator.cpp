/*
 * Paints the divider between TRIP and MASTER with the section separators' line routine, in darker
 * colours, cached as an image.
 */
#include "VerticalSeparator.h"

#include "SectionSeparator.h"

VerticalSeparator::VerticalSeparator()
{
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (true);
}

void VerticalSeparator::paint (juce::Graphics& g)
{
    SectionSeparator::paintLines (g, getHeight(), juce::Colour (0xff060606), juce::Colour (0xff383939).withAlpha (0.5f));
}
