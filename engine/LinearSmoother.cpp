/*
 * Implements the smoother's setup and its bulk skip; the per-sample steps are defined inline in
 * the class.
 */
#include "LinearSmoother.h"

#include <cmath>

void LinearSmoother::reset (double newSampleRate, double rampSeconds) noexcept
{
    sampleRate = newSampleRate;
    // 10 ms at 44100 Hz gives 441 steps; with zero steps every new target snaps.
    stepsToTarget = (int) std::floor (rampSeconds * newSampleRate);
    inverseSteps = stepsToTarget > 0 ? 1.0f / (float) stepsToTarget : 0.0f;
    snap();
}

void LinearSmoother::setCurrentAndTargetValue (float newValue) noexcept
{
    target = newValue;
    snap();
}

void LinearSmoother::skip (int numSamples) noexcept
{
    if (numSamples >= countdown)
    {
        snap();
        return;
    }

    current += step * (float) numSamples;
    countdown -= numSamples;
}
