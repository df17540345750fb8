#include "AnalogDrift.h"

AnalogDrift::AnalogDrift()
{
    random.setSeedRandomly();
    depth.setCurrentAndTargetValue (1.0f);
    leftGain.setCurrentAndTargetValue (1.0f);
    rightGain.setCurrentAndTargetValue (1.0f);
}

void AnalogDrift::prepareLfo (WavetableLfo& lfo, double sampleRate, float outputScale)
{
    lfo.prepare (sampleRate);
    const auto whole = random.nextInt (3);
    const auto fraction = random.nextFloat();
    lfo.setRate (2.0f + (float) whole + fraction);
    lfo.outputGain.setTargetValue (outputScale);
}

void AnalogDrift::prepare (double sampleRate)
{
    prepareLfo (leftLfo, sampleRate, 0.0996f);
    prepareLfo (rightLfo, sampleRate, 0.08976f);
    leftGain.reset (sampleRate, (double) random.nextFloat() * 0.2 + 0.5678);
    rightGain.reset (sampleRate, (double) random.nextFloat() * 0.2 + 0.5);
    depth.reset (sampleRate, 0.01);
}

void AnalogDrift::processBlock (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        processSample (left[i], right[i]);
}

void AnalogDrift::setSeed (juce::int64 seed) noexcept
{
    random.setSeed (seed);
    leftLfo.setSeed (seed + 1);
    rightLfo.setSeed (seed + 2);
}
