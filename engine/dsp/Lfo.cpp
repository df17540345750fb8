/*
 * Turns a rate, shape, pulse width and depth into one control value per sample. A rate change
 * glides through rateSmoother, which recomputes the per-sample phase step (rate × 2π / sampleRate)
 * while it glides. Each sample takes the shape's value at the current phase and only then advances
 * the phase. Shape 9 draws a new random held value each time the pulse-width square changes sign.
 */
#include "Lfo.h"

#include <cmath>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr double pi = juce::MathConstants<double>::pi;
constexpr double invPiConstant = 0.3183098861837907;
}

Lfo::Lfo()
{
    random.setSeedRandomly();
    rateSmoother.reset (sampleRate, rampSeconds);
    rateSmoother.setCurrentAndTargetValue (0.01f);
}

void Lfo::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    // For example, 1 Hz at 48000 Hz gives a step of about 0.000131 radians per sample.
    increment = (double) rateSmoother.getNextValue() * twoPi / sampleRate;
    resetPhase (0.0);
}

double Lfo::wrapPhase (double newPhase) noexcept
{
    // Removes at most one cycle and clamps negatives to 0, so 7.0 becomes about 0.717 and -1.0
    // becomes 0.
    if (newPhase >= twoPi)
        newPhase -= twoPi;

    return newPhase < 0.0 ? 0.0 : newPhase;
}

void Lfo::resetPhase (double newPhase)
{
    // Resetting the depth smoother makes its current value its target, so the depth jumps instead
    // of gliding.
    depthSmoother.reset (sampleRate, 0.05);
    phase = wrapPhase (newPhase);
}

void Lfo::setPhase (double newPhase) noexcept
{
    phase = wrapPhase (newPhase);
}

void Lfo::setRate (double hz)
{
    // An unchanged rate leaves the smoother alone.
    if (hz == rate)
        return;

    rate = hz;
    rateSmoother.setTargetValue ((float) hz);
}

float Lfo::shapeValue (int shape, double phase, float pulseWidth) noexcept
{
    switch (shape)
    {
        case 0: return std::sin ((float) phase);
        case 1:
        {
            // Shifted a quarter cycle so the triangle starts at 0 and rises: phase 0 gives 0, π/2
            // gives 1, and 3π/2 wraps to 0 and gives -1.
            double p = phase + pi * 0.5;
            if (p >= twoPi)
                p -= twoPi;
            const auto ramp = (float) (p * invPiConstant);
            return p < pi ? 2.0f * ramp - 1.0f : 3.0f - 2.0f * ramp;
        }
        case 2: return (float) (phase * invPiConstant) - 1.0f;
        case 3: return 1.0f - (float) (phase * invPiConstant);
        case 4: return isSquareHigh (phase, pulseWidth) ? 1.0f : -1.0f;
        // A half-cosine that rises from -1 at phase 0 to 1 at 2π; case 6 falls from 1 to -1.
        case 5: return std::cos ((float) phase * 0.5f + 3.1415927410125732f);
        case 6: return std::cos ((float) phase * 0.5f);
        // Phase 0 gives -1, and near 2π the power is close to 0, so the value approaches 1.
        case 7: return 1.0f - 2.0f * std::pow (1.0f + (float) phase, -(float) phase);
        case 8: return 2.0f * std::pow (1.0f + (float) phase, -(float) phase) - 1.0f;
        default: return 0.0f;
    }
}

float Lfo::drawHeld (float previous) noexcept
{
    const auto v = (random.nextFloat() - 0.5f) * 2.0f;

    // A repeated value would hide the step; one more draw (kept even if equal again).
    return v == previous ? (random.nextFloat() - 0.5f) * 2.0f : v;
}

float Lfo::getNextSample() noexcept
{
    // The step is recomputed only during a glide; a steady rate keeps the last step.
    if (rateSmoother.isSmoothing())
        increment = (double) rateSmoother.getNextValue() * twoPi / sampleRate;

    float value;

    if (shape == 9)
    {
        const int sign = isSquareHigh (phase, pulseWidth) ? 1 : -1;

        if (sign != lastSign)
        {
            lastSign = sign;
            heldValue = drawHeld (heldValue);
        }

        value = heldValue;
    }
    else
    {
        value = shapeValue (shape, phase, pulseWidth);
    }

    phase = advancePhase (phase, increment);

    return value;
}

void Lfo::fillScaled (float* destination, int numSamples) noexcept
{
    // The local loop below handles only sample-and-hold at a steady rate; every other case goes
    // sample by sample.
    if (shape != 9 || rateSmoother.isSmoothing())
    {
        for (int i = 0; i < numSamples; ++i)
            destination[i] = getNextSampleScaled();

        return;
    }

    // The drift's sample-and-hold with its state held locally: the destination could alias
    // the members, which would keep them in memory through the loop.
    auto depth = depthSmoother;
    auto position = phase;
    auto sign = lastSign;
    auto held = heldValue;
    const auto step = increment;
    const auto width = pulseWidth;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto d = depth.getNextValue();
        const int newSign = isSquareHigh (position, width) ? 1 : -1;

        if (newSign != sign)
        {
            sign = newSign;
            held = drawHeld (held);
        }

        position = advancePhase (position, step);

        destination[i] = d * held;
    }

    depthSmoother = depth;
    phase = position;
    lastSign = sign;
    heldValue = held;
}
