/*
 * Paints a two-pixel divider, a dark column beside a light one down the full height, and caches it
 * as an image.
 */
#include "SectionSeparator.h"

SectionSeparator::SectionSeparator()
{
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (true);
}

void SectionSeparator::paint (juce::Graphics& g)
{
    // The pair is fixed here; paintLines takes the colours as arguments.
    paintLines (g, getHeight(), juce::Colour (0xff252525).withAlpha (0.7f),
                juce::Colour (0xffababb4).brighter (0.3f).withAlpha (0.4f));
}

void SectionSeparator::paintLines (juce::Graphics& g, int height, juce::Colour left, juce::Colour right)
{
    g.setColour (left);
    g.fillRect (0, 0, 1, height);
    g.setColour (right);
    g.fillRect (1, 0, 1, height);
}
