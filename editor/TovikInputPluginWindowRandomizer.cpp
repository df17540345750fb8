// The randomizer: every unlocked control gets a random setting in one step,
// and Soft Clip ends up on. Locks are how the user keeps a control out of it.

#include "TovikInputPluginWindow.h"

#include "engine/TovikInput.h"

#include <cmath>

namespace
{
// Every change goes to the host as a gesture of its own, so that the host, its
// automation and the DSP all see the value that the control shows.
void setThroughHost (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}
} // namespace

void TovikInputPluginWindow::randomize()
{
    auto& p = *processor;
    const auto locked = p.copyLockedParameters();
    const auto unlocked = [&locked] (const juce::AudioProcessorParameter* parameter)
    { return ! locked.contains (parameter->getName (50)); };

    // Continuous knobs, in the panel's knob order: a position in whole hundredths.
    for (auto* parameter : { p.volumeParam, p.compressorEnvelopeParam, p.highPassMultiplierParam,
                             p.highPassResonanceParam, p.lowPassResonanceParam, p.lowPassMultiplierParam,
                             p.tripSpeedParam, p.tripVolumeParam, p.tripHPFreqParam, p.tripHPQParam,
                             p.tripLPFreqParam, p.tripLPQParam, p.mixParam, p.outputParam })
        if (unlocked (parameter))
            setThroughHost (*parameter, std::round (random.nextFloat() * 100.0f) / 100.0f);

    // Stepped knobs: a random step.
    for (auto* parameter : { p.lowPassFrequencyParam, p.highPassFrequencyParam, p.gainParam, p.compressorAmountParam })
        if (unlocked (parameter))
        {
            const auto step = random.nextInt (parameter->getNumSteps());
            setThroughHost (*parameter, parameter->getNormalisableRange().convertTo0to1 ((float) step));
        }

    // Switches, Bypass never among them; one that keeps its state sends nothing.
    for (auto* parameter : { p.compressorEnableParam, p.filterDriftParam, p.tripEnableParam, p.tripSyncParam, p.softClipParam })
        if (unlocked (parameter))
            if (const auto on = random.nextBool(); on != parameter->isOn())
                setThroughHost (*parameter, on ? 1.0f : 0.0f);

    // Soft Clip is on after every randomize, locked or not.
    if (! p.softClipParam->isOn())
        setThroughHost (*p.softClipParam, 1.0f);
}
