// The window as the one listener of its controls: host gestures around user
// edits, the preset browser's choice, and the lock protocol.

#include "TovikInputPluginWindow.h"

#include "engine/TovikInput.h"

namespace
{
// Returns the linked parameter only when the slider is an OndrelKnob that has one. For any other
// slider, or a knob linked to nothing, it returns null, and each slider callback below then does
// nothing.
juce::AudioProcessorParameter* parameterOf (juce::Slider* slider)
{
    auto* knob = dynamic_cast<ondrel::OndrelKnob*> (slider);
    return knob != nullptr ? knob->linkedParameter : nullptr;
}
} // namespace

// Records the slider so that sliderValueChanged knows a drag gesture is already open.
// addIfNotAlreadyThere keeps at most one entry per slider.
void TovikInputPluginWindow::sliderDragStarted (juce::Slider* slider)
{
    if (auto* parameter = parameterOf (slider))
    {
        slidersInGesture.addIfNotAlreadyThere (slider);
        parameter->beginChangeGesture();
    }
}

void TovikInputPluginWindow::sliderValueChanged (juce::Slider* slider)
{
    auto* parameter = parameterOf (slider);
    if (parameter == nullptr)
        return;

    // A drag is one gesture; a change outside one (a wheel step, the randomizer)
    // gets a gesture of its own, so that the host records it too.
    const auto inGesture = slidersInGesture.contains (slider);
    if (! inGesture)
        parameter->beginChangeGesture();
    // The slider's value is passed on unchanged. setValueNotifyingHost takes a normalised value,
    // so the knob is expected to run over 0 to 1.
    parameter->setValueNotifyingHost ((float) slider->getValue());
    if (! inGesture)
        parameter->endChangeGesture();
}

// The slider leaves the set before the gesture ends. After that, any later change outside a drag
// opens its own gesture again in sliderValueChanged.
void TovikInputPluginWindow::sliderDragEnded (juce::Slider* slider)
{
    if (auto* parameter = parameterOf (slider))
    {
        slidersInGesture.removeFirstMatchingValue (slider);
        parameter->endChangeGesture();
    }
}

// Only OndrelButtons with a linked parameter are handled. The toggle state maps to 1 or 0, sent
// inside one begin/end gesture.
void TovikInputPluginWindow::buttonClicked (juce::Button* button)
{
    auto* ondrelButton = dynamic_cast<ondrel::OndrelButton*> (button);
    if (ondrelButton == nullptr || ondrelButton->linkedParameter == nullptr)
        return;

    auto* parameter = ondrelButton->linkedParameter;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (button->getToggleState() ? 1.0f : 0.0f);
    parameter->endChangeGesture();
}

// Only the oversampling box is handled. The value from getParameterValue goes to the host as the
// parameter's normalised value.
void TovikInputPluginWindow::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &oversamplingBox)
        return;

    auto* parameter = processor->oversampleParam;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost ((float) oversamplingBox.getParameterValue());
    parameter->endChangeGesture();
}

// A path that is not absolute loads with a default File. After loading, every knob and button
// re-reads its parameter, and the module order is followed. Every other broadcaster goes to
// onTripBoxChanged.
void TovikInputPluginWindow::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &presetBox)
    {
        const auto path = presetBox.getCurrentPresetPath();
        processor->loadPresetFile (juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File());

        for (auto* knob : knobs)
            knob->syncFromParameter();
        for (auto* button : buttons)
            button->syncFromParameter();
        followModuleOrder();
        return;
    }

    onTripBoxChanged (source);
}

// Only these three messages do anything; all others are ignored. LockParameterUpdate only stores
// the locks as they stand now.
void TovikInputPluginWindow::actionListenerCallback (const juce::String& message)
{
    if (message == "LockParameterUpdate")
    {
        storeParameterLocks();
    }
    else if (message == "LockParameterAll")
    {
        for (auto* knob : knobs)
            knob->setLocked (true);
        for (auto* button : buttons)
        {
            button->locked = true;
            if (button->hasLockFeature)
                button->lockIcon.setVisible (true);
        }
        storeParameterLocks();
    }
    else if (message == "unLockParameterAll")
    {
        for (auto* knob : knobs)
            knob->setLocked (false);
        // Unlocking hides the lock icon only on buttons that have the lock feature.
        for (auto* button : buttons)
        {
            // A button without the lock feature (Bypass) stays locked.
            button->locked = ! button->hasLockFeature;
            if (button->hasLockFeature)
                button->lockIcon.setVisible (false);
        }
        storeParameterLocks();
    }
}
