/*
 * Draws a rounded badge inset 1 pixel, then the amount as decimal text in a 12-pixel font from
 * LookAndFeelFont::plain. The text is centred on one line inside a 2-pixel margin. The component
 * never takes mouse clicks.
 */
#include "OndrelTopNotificationAmount.h"

#include "LookAndFeelFont.h"

namespace ondrel
{

OndrelTopNotificationAmount::OndrelTopNotificationAmount()
{
    setInterceptsMouseClicks (false, false);
}

void OndrelTopNotificationAmount::paint (juce::Graphics& g)
{
    if (amount <= 0)
        return;

    const auto w = getWidth();
    const auto h = getHeight();

    g.setColour (fillColour);
    g.fillRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (0, w - 2), (float) juce::jmax (0, h - 2), (float) cornerSize);

    g.setFont (LookAndFeelFont::plain (*this, 12.0f));
    g.setColour (textColour);
    g.drawFittedText (juce::String (amount), 2, 2, juce::jmax (0, w - 4), juce::jmax (0, h - 4),
                      juce::Justification::centred, 1);
}

} // namespace ondrel
