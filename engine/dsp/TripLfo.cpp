/*
 * Produces one LFO sample per call: the Lfo shape at the current phase (or, for shape 9, a random
 * level held between square-wave edges), scaled by a gliding depth and passed through a one-pole
 * lowpass. While the rate glides, getNextSample recomputes the phase increment every sample.
 * prepare must follow a sample-rate change: it recomputes the increment and pole and restarts the
 * phase at 0.
 */
#include "TripLfo.h"
#include "Lfo.h"

#include <cmath>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
}

TripLfo::TripLfo()
    : b (std::exp (-twoPi * 0.45))
{
    a0 = 1.0 - b;
    random.setSeedRandomly();
    rateSmoother.reset (44100.0, rampSeconds);
    rateSmoother.setCurrentAndTargetValue (0.01f);
}

void TripLfo::updateSmoothing() noexcept
{
    // At 48 kHz, 100 Hz gives a ratio of about 0.00208 and a pole b of about 0.987.
    cutoffRatio = (smoothOutput ? 100.0 : 20000.0) / sampleRate;
    b = std::exp (-twoPi * cutoffRatio);
    a0 = 1.0 - b;
}

void TripLfo::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    updateSmoothing();
    increment = rate * twoPi / sampleRate;
    depthSmoother.reset (sampleRate, 0.05);
    phase = 0.0;
}

void TripLfo::setRate (double hz)
{
    if (hz == rate)
        return;

    rate = hz;
    rateSmoother.setTargetValue ((float) hz);
}

void TripLfo::setShape (int newShape) noexcept
{
    shape = newShape;
    setSmoothOutput (newShape != 9);
}

void TripLfo::setSmoothOutput (bool shouldSmooth) noexcept
{
    smoothOutput = shouldSmooth;
    updateSmoothing();
}

void TripLfo::syncToPosition (double timeInSeconds, double phaseOffset) noexcept
{
    // increment is rate·2π/sampleRate, so this is the phase the host time reaches: 1.25 s at 1 Hz
    // gives 2.5π, wrapped to 0.5π.
    const double c = timeInSeconds * sampleRate * increment + phaseOffset;

    // A host position we cannot use leaves the free-running phase alone.
    if (! std::isfinite (c))
        return;

    // fmod first, so that a large negative time needs no long loop of 2 pi steps.
    double wrapped = std::fmod (c, twoPi);
    if (wrapped < 0.0)
        wrapped += twoPi;

    // If adding 2π to a tiny negative remainder rounds to exactly 2π, this fmod folds it back to
    // 0.
    phase = juce::jlimit (0.0, twoPi, std::fmod (wrapped, twoPi));
}

void TripLfo::setPhase (double newPhase) noexcept
{
    phase = juce::jlimit (0.0, twoPi, newPhase);
}

void TripLfo::setRampTime (float seconds)
{
    rampSeconds = seconds;
    rateSmoother.reset (44100.0, seconds);
}

float TripLfo::getNextSample() noexcept
{
    if (rateSmoother.isSmoothing())
        increment = (double) rateSmoother.getNextValue() * twoPi / sampleRate;

    float value;

    if (shape == 9)
    {
        const int sign = Lfo::isSquareHigh (phase, pulseWidth) ? 1 : -1;

        // A new level in [-1, 1) is drawn only when the square changes sign, twice per cycle.
        if (sign != lastSign)
        {
            lastSign = sign;
            heldValue = (random.nextFloat() - 0.5f) * 2.0f;
        }

        value = heldValue;
    }
    else
    {
        value = Lfo::shapeValue (shape, phase, pulseWidth);
    }

    phase = Lfo::advancePhase (phase, increment);

    const double depth = depthSmoother.getNextValue();
    y = a0 * (depth * (double) value) + b * y;
    return (float) y;
}
