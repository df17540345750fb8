#include "StateVariableFilter.h"

#include <algorithm>
#include <cmath>

StateVariableFilter::StateVariableFilter() = default;

void StateVariableFilter::prepare (const double& newSampleRate)
{
    if (newSampleRate == sampleRate)
        return;

    sampleRate = newSampleRate;
    cutoffCeiling = std::min (22000.0f, ((float) sampleRate - 2.0f) * 0.5f);

    cutoffSmoother.reset (sampleRate, rampSeconds);
    resonanceSmoother.reset (sampleRate, rampSeconds);
    gainSmoother.reset (sampleRate, rampSeconds);

    cutoffSmoother.setCurrentAndTargetValue (std::clamp (cutoffSmoother.getTargetValue(), 0.0f, cutoffCeiling));
    cutoff = cutoffSmoother.getCurrentValue();
    gain = gainSmoother.getTargetValue();
    updateQ();
    updateCoefficients();
}

void StateVariableFilter::reset()
{
    g = 1.0f;
    R = 1.0f;
    gainCoefficient = 0.0f;
    feedback = 3.0f;
    inverseDenominator = 0.25f;
    s1[0] = s1[1] = s2[0] = s2[1] = 0.0f;

    cutoffSmoother.reset (sampleRate, rampSeconds);
    resonanceSmoother.reset (sampleRate, rampSeconds);
    gainSmoother.reset (sampleRate, rampSeconds);

    cutoffSmoother.setTargetValue (std::clamp (cutoffSmoother.getTargetValue(), 0.0f, cutoffCeiling));
    cutoff = cutoffSmoother.getCurrentValue();
    gain = gainSmoother.getTargetValue();
    updateQ();
    updateCoefficients();
}

void StateVariableFilter::setCutoff (float hz)
{
    // Also maps NaN to 1 Hz: a NaN coefficient would silence the filter for good.
    if (! (hz >= 1.0f))
        hz = 1.0f;

    cutoffSmoother.setTargetValue (std::min (hz, cutoffCeiling));
}

void StateVariableFilter::setResonance (float resonance)
{
    if (! (resonance >= 0.0f))
        resonance = 0.0f;

    resonanceSmoother.setTargetValue (std::min (resonance, 1.0f));
}

void StateVariableFilter::setGain (const float& newGain)
{
    gainSmoother.setTargetValue (newGain);
}

void StateVariableFilter::advanceGlides() noexcept
{
    cutoff = cutoffSmoother.getNextValue();
    resonanceSmoother.getNextValue();
    gain = gainSmoother.getNextValue();
    updateQ();
    updateCoefficients();
}

void StateVariableFilter::updateQ() noexcept
{
    // In double so that a resonance of exactly 1 gives an infinite q (and R = 0), not a NaN.
    q = (float) (1.0 / ((1.0 - (double) resonanceSmoother.getCurrentValue()) * 2.0));
}

void StateVariableFilter::updateCoefficients() noexcept
{
    g = std::tan (3.14159265358979f * cutoff / (float) sampleRate);
    R = 1.0f / (2.0f * q);
    gainCoefficient = gain;
    feedback = 2.0f * R + g;
    inverseDenominator = 1.0f / (1.0f + 2.0f * R * g + g * g);
}
