#include "Saturator.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double shelfQ = 0.707106781186548;

// tanh within 1e-7 absolute (a few float ulps) at about a third of the library's cost: a
// short series near 0, where the exponential form would cancel, and exp elsewhere.
inline float fastTanh (float x) noexcept
{
    const float a = std::abs (x);

    if (a < 0.0625f)
    {
        const float x2 = x * x;
        return x * (1.0f + x2 * (-1.0f / 3.0f + x2 * (2.0f / 15.0f + x2 * (-17.0f / 315.0f))));
    }

    const float t = std::exp (-2.0f * a);
    return std::copysign ((1.0f - t) / (1.0f + t), x);
}

float decibelsToGain (float db) noexcept
{
    return db <= -144.5f ? 0.0f : std::exp (db * 0.115129254649702f);
}
}

Saturator::Saturator (int sampleRate, int /*maximumBlockLength*/, double dcConstant)
    : dcCoefficient ((float) (1.0 - dcConstant / sampleRate)),
      preEmphasis (200.0 / sampleRate, shelfQ, 3.0),
      deEmphasis (200.0 / sampleRate, shelfQ, -3.0)
{
    driveSmoother.reset (sampleRate, 0.01);
    characterSmoother.reset (sampleRate, 0.01);
}

void Saturator::updateDrive (float value) noexcept
{
    const auto d = (float) ((double) value * (double) value);
    driveDb = 30.0f * d + 5.0f;
    wet = std::clamp (d / 0.04f, 0.0f, 1.0f);
    driveOffset = -2.0f * d;
    updateGains();
}

void Saturator::updateCharacter (float value) noexcept
{
    trim = 3.5f * value - 1.0f;
    asymmetry = 0.75f * value;
    updateGains();
}

void Saturator::updateGains() noexcept
{
    positiveDrive = decibelsToGain ((1.0f + asymmetry) * driveDb);
    negativeDrive = decibelsToGain ((1.0f - asymmetry) * driveDb);

    // The shaper's mean gain at +-1, compensated by half in dB.
    const float t = (std::tanh (negativeDrive) / negativeDrive + std::tanh (positiveDrive) / positiveDrive) * 0.5f;
    const float tDb = t > 0.0f ? std::log (t) * 8.68588963806504f : -144.5f;
    const float m = decibelsToGain (driveOffset - 0.5f * tDb + trim);

    positiveMakeup = m / positiveDrive;
    negativeMakeup = m / negativeDrive;
}

void Saturator::process (const float* in, float* out, int numSamples) noexcept
{
    // One pass per sample: the same arithmetic as filtering the whole block stage by
    // stage, but a NaN is caught before it spreads through the rest of the block.
    for (int i = 0; i < numSamples; ++i)
    {
        if (driveSmoother.isSmoothing())
            updateDrive (driveSmoother.getNextValue());

        if (characterSmoother.isSmoothing())
            updateCharacter (characterSmoother.getNextValue());

        const float x = preEmphasis.processSample (in[i]);
        const float shaped = x > 0.0f ? fastTanh (positiveDrive * x) * positiveMakeup
                                      : fastTanh (negativeDrive * x) * negativeMakeup;
        const float blended = deEmphasis.processSample ((shaped - x) * wet + x);

        const float y = dcCoefficient * dcOutput + (blended - dcInput);
        dcInput = blended;
        dcOutput = y;

        if (std::isnan (y))
        {
            out[i] = 0.0f;
            preEmphasis.clearMemory();
            deEmphasis.clearMemory();
            dcInput = 0.0f;
            dcOutput = 0.0f;
            continue;
        }

        out[i] = y;
    }
}
