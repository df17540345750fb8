#pragma once

#include "EditorFixture.h"
#include "ParameterEventRecorder.h"

#include <juce_audio_processors/juce_audio_processors.h>


namespace windowtest
{

using HostRecorder = ParameterEventRecorder;

// A left-button mouse event on a component, pressed at `down` and now at `now`.
inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> now, juce::Point<float> down)
{
    const auto time = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), now,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, time, down, time, 1, false);
}

// A press on the middle of a component, a drag upwards in steps, and the release.
inline void dragUp (juce::Component& component, int pixels, int steps)
{
    const auto start = component.getLocalBounds().getCentre().toFloat();
    component.mouseDown (mouseAt (component, start, start));
    for (int i = 1; i <= steps; ++i)
        component.mouseDrag (mouseAt (component, start.translated (0.0f, -(float) (pixels * i / steps)), start));
    component.mouseUp (mouseAt (component, start.translated (0.0f, -(float) pixels), start));
}

} // namespace windowtest
