/*
 * Implements the shared processor base: the four gain ramps of the bypass crossfade, the program
 * name taken from the preset path, the supported bus layouts and a locked copy of the lock list.
 * setBypassed only rearms ramps, and prepareFades sets their step and resting state.
 * FadeRamp::apply then scales a buffer sample by sample, so prepareFades must run for a new rate
 * before the ramps are applied at it.
 */
#include "OndrelProcessor.h"

// Fading in, samples are scaled only while gain is below 1, and gain keeps rising past it. Fading
// out, gain stops at floor. At 44.1 kHz and 10 ms the step is 1/441, so a fade takes 441 samples.
void OndrelProcessor::FadeRamp::apply (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    buffer.setNotClear();
    const auto numChannels = buffer.getNumChannels();
    auto* const* channels = buffer.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
    {
        if (direction == 0)
        {
            if (gain < 1.0f)
                for (int ch = 0; ch < numChannels; ++ch)
                    channels[ch][i] *= gain;

            gain += step;
            // Summing a float step drifts: land exactly on 1 so the fade lasts its nominal length.
            if (gain > 1.0f - 0.5f * step && gain < 1.0f)
                gain = 1.0f;
        }
        else
        {
            // Clamped so that a faded signal never changes sign.
            if (gain < floor)
                gain = floor;

            for (int ch = 0; ch < numChannels; ++ch)
                channels[ch][i] *= gain;

            gain -= step;
            if (gain < floor + 0.5f * step && gain > floor)
                gain = floor;
        }
    }
}

// prepareFades overwrites these values at once, leaving both fade-ins at 1 and both fade-outs at
// their floor, all finished.
OndrelProcessor::OndrelProcessor()
{
    positionInfo.resetToDefault();
    positionInfo.bpm = 120.0;
    positionInfo.timeSigNumerator = 4;
    positionInfo.timeSigDenominator = 4;

    for (auto* ramp : { &wetFadeIn, &dryFadeIn, &wetFadeOut, &dryFadeOut })
        *ramp = FadeRamp { 0.01f, 1.0f, 0.0f, 0 };

    prepareFades (44100.0, 10.0);
}

OndrelProcessor::~OndrelProcessor() = default;

const juce::String OndrelProcessor::getName() const
{
    return "Tovik";
}

// A path such as "Presets/Warm Pad.mvp" gives "Warm Pad", and an empty or blank result gives
// "Init".
const juce::String OndrelProcessor::getProgramName (int)
{
    // The preset is kept as a path (or, from an old state, any text): its file name without the extension.
    auto name = presetName.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);

    if (name.endsWithIgnoreCase (".mvp"))
        name = name.dropLastCharacters (4);

    name = name.trim();
    return name.isEmpty() ? juce::String ("Init") : name;
}

juce::StringArray OndrelProcessor::copyLockedParameters() const
{
    const juce::ScopedLock lock (getCallbackLock());
    return lockedParameters;
}

// Accepts mono in with mono or stereo out, and stereo in with stereo out. A layout without an
// input bus counts as 0 channels and is refused.
bool OndrelProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.inputBuses.isEmpty() ? 0 : layouts.getMainInputChannels();
    const auto out = layouts.outputBuses.isEmpty() ? 0 : layouts.getMainOutputChannels();

    return (in == 1 && (out == 1 || out == 2)) || (in == 2 && out == 2);
}

// Entering bypass restarts the wet fade-out from 1 and the dry fade-in from its floor, and leaving
// it does the reverse pair. Directions stay as prepareFades set them.
void OndrelProcessor::setBypassed (bool shouldBeBypassed)
{
    if (shouldBeBypassed == bypassed)
        return;

    bypassed = shouldBeBypassed;
    bypassFaded = false;

    if (shouldBeBypassed)
    {
        wetFadeOut.gain = 1.0f;
        dryFadeIn.gain = dryFadeIn.floor;
    }
    else
    {
        wetFadeIn.gain = wetFadeIn.floor;
        dryFadeOut.gain = 1.0f;
    }
}

void OndrelProcessor::prepareFades (double newSampleRate, double milliseconds)
{
    // At 48 kHz and 10 ms the step is 1/480.
    const auto step = 1.0f / (float) (milliseconds / 1000.0 * newSampleRate);

    for (auto* ramp : { &wetFadeIn, &dryFadeIn, &wetFadeOut, &dryFadeOut })
        ramp->step = step;

    wetFadeIn.direction = dryFadeIn.direction = 0;
    wetFadeIn.gain = dryFadeIn.gain = 1.0f;
    wetFadeOut.direction = dryFadeOut.direction = 1;
    wetFadeOut.gain = wetFadeOut.floor;
    dryFadeOut.gain = dryFadeOut.floor;
}
