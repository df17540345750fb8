/*
 * Paints a one-line bubble: a rounded panel in the bubble colours, with the text centred in the
 * tooltip text colour and in the face the look-and-feel gives its font. setText and setFont
 * repaint it; dismiss and a click both hide it behind a fading copy and send one change message.
 */
#include "OndrelBubble.h"

#include "LookAndFeelFont.h"

namespace ondrel
{

OndrelBubble::OndrelBubble()
{
    setAlwaysOnTop (true);
    setAlpha (0.0f);
    setVisible (false);
}

void OndrelBubble::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

void OndrelBubble::setFont (const juce::Font& newFont)
{
    // An equal font changes nothing, so no repaint.
    if (newFont == font)
        return;

    font = newFont;
    repaint();
}

void OndrelBubble::dismiss()
{
    // Never faded in: there is nothing to take away and nothing to announce.
    if (getAlpha() <= 0.0f)
        return;

    // The animator fades a proxy image of the bubble, so hiding the bubble itself straight after
    // does not cut the fade short.
    animator.fadeOut (this, fadeOutMs);
    setVisible (false);
    sendChangeMessage();
}

void OndrelBubble::mouseDown (const juce::MouseEvent&)
{
    dismiss();
}

void OndrelBubble::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced (0.5f);

    g.setColour (findColour (juce::BubbleComponent::backgroundColourId, true));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (findColour (juce::BubbleComponent::outlineColourId, true));
    g.drawRoundedRectangle (area, 4.0f, 1.0f);

    g.setFont (LookAndFeelFont::resolve (*this, font));
    g.setColour (findColour (juce::TooltipWindow::textColourId, true));
    g.drawFittedText (text, getLocalBounds(), juce::Justification::centred, 1);
}

} // namespace ondrel
