/*
 * Shows a hand cursor on hover and forwards each press, only while onClick is set.
 */
#include "OndrelLabel.h"

void OndrelLabel::mouseEnter (const juce::MouseEvent&)
{
    if (onClick)
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void OndrelLabel::mouseDown (const juce::MouseEvent& event)
{
    if (onClick)
        onClick (event);
}
