// The window's two timers: the refresh of every control and meter, and the
// one-shot lock synchronisation after each build; and the lock list written back.

#include "TovikInputPluginWindow.h"

#include "engine/TovikInput.h"

void TovikInputPluginWindow::timerCallback (int timerID)
{
    if (timerID == refreshTimerId)
    {
        refresh();
    }
    else if (timerID == lockSyncTimerId)
    {
        applyParameterLocks();
        stopTimer (lockSyncTimerId);
    }
}

void TovikInputPluginWindow::refresh()
{
    auto& p = *processor;

    for (auto* knob : knobs)
        knob->syncFromParameter();
    for (auto* button : buttons)
        button->syncFromParameter();
    for (auto* box : boxes)
        box->syncFromParameter();

    // What the oversampling toggle brings back; read from the parameter, which
    // the audio thread's applied setting may not have caught up with.
    if (const auto factor = p.oversampleParam->getIndex(); factor > 0)
        lastOversampling = factor;

    // While Trip runs, a modulated knob shows the live value; its parameter stays as it is.
    if (p.tripEnableParam->getValue() >= 0.5f)
    {
        struct Modulation { juce::AudioProcessorParameter* depth; ondrel::OndrelKnob& knob; TovikInput::ModulatedValue value; };
        for (const auto& m : { Modulation { p.tripHPFreqParam, highPassMultiplierKnob, TovikInput::modHighPassMultiplier },
                               Modulation { p.tripLPFreqParam, lowPassMultiplierKnob, TovikInput::modLowPassMultiplier },
                               Modulation { p.tripHPQParam, highPassResonanceKnob, TovikInput::modHighPassResonance },
                               Modulation { p.tripLPQParam, lowPassResonanceKnob, TovikInput::modLowPassResonance },
                               Modulation { p.tripVolumeParam, volumeKnob, TovikInput::modVolume } })
        {
            if (m.depth->getValue() != 0.5f)
                m.knob.setKnobValue (p.modulatedValues[(size_t) m.value].load(), juce::dontSendNotification);
        }
    }

    refreshTripBox();

    const auto [large, small] = vuDisplayValues (p.levelMeter.getLevel());
    meterKnob.setKnobValue (large, juce::dontSendNotification);
    smallMeterKnob.setKnobValue (small, juce::dontSendNotification);

    refreshRoutingStrip();
    updateScaleLabels (false);

    notificationsButton.setToggleState (isNotificationPanelShowing(), juce::dontSendNotification);
    // The news thread may raise the count at any time, so it is read on every tick.
    syncNotificationBadge();
}

std::pair<double, double> TovikInputPluginWindow::vuDisplayValues (float level)
{
    // The large display is full from a level of 0.5; the small one starts late and is full from 0.85.
    const auto g = 2.0f * level;
    const auto small = (double) g < 0.1 ? 0.0 : (double) ((g - 0.0707f) * 1.2832028f);
    return { (double) g, small };
}

void TovikInputPluginWindow::applyParameterLocks()
{
    const auto locked = processor->copyLockedParameters();

    const auto isListed = [&locked] (const juce::AudioProcessorParameter* parameter)
    {
        return parameter != nullptr && locked.contains (parameter->getName (50));
    };

    for (auto* knob : knobs)
        if (isListed (knob->linkedParameter))
            knob->setLocked (true);

    for (auto* button : buttons)
    {
        if (isListed (button->linkedParameter))
        {
            button->locked = true;
            button->lockIcon.setVisible (button->hasLockFeature);
        }
    }

    for (auto* box : boxes)
    {
        if (isListed (box->linkedParameter) && box->hasLockFeature)
        {
            box->locked = true;
            box->lockIcon.setVisible (true);
        }
    }
}

void TovikInputPluginWindow::storeParameterLocks()
{
    juce::StringArray names;
    for (auto* knob : knobs)
        if (knob->linkedParameter != nullptr && knob->locked)
            names.add (knob->linkedParameter->getName (50));
    for (auto* button : buttons)
        if (button->linkedParameter != nullptr && button->locked)
            names.add (button->linkedParameter->getName (50));

    const auto text = names.joinIntoString ("|");

    // The host may ask for the state on another thread: hand both over in one step.
    const juce::ScopedLock lock (processor->getCallbackLock());
    processor->lockedParameters = std::move (names);
    processor->parameterLockText = text;
}
