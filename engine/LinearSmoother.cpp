#include "LinearSmoother.h"

#include <cmath>

void LinearSmoother::reset (double newSampleRate, double rampSeconds) noexcept
{
    sampleRate = newSampleRate;
    stepsToTarget = (int) std::floor (rampSeconds * newSampleRate);
    snap();
}

void LinearSmoother::setTargetValue (float newTarget) noexcept
{
    if (newTarget == target)
        return;

    target = newTarget;

    if (stepsToTarget <= 0)
    {
        snap();
        return;
    }

    countdown = stepsToTarget;
    step = (target - current) / (float) stepsToTarget;
}

void LinearSmoother::setCurrentAndTargetValue (float newValue) noexcept
{
    target = newValue;
    snap();
}

float LinearSmoother::getNextValue() noexcept
{
    if (countdown <= 0)
        return target;

    --countdown;
    current = countdown == 0 ? target : current + step;
    return current;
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
