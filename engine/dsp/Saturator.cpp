#include "Saturator.h"
#include "CpuDispatch.h"
#include "FloatBits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <juce_core/juce_core.h>

using namespace FloatBits;

namespace
{
constexpr double shelfQ = 0.707106781186548;

// exp (u) for u <= 0 within about one float ulp (range reduction by ln 2 in two parts and a
// degree-7 polynomial); u below -80 is taken as -80, so huge or NaN arguments give a tiny value.
forcedinline float expOfNegative (float u) noexcept
{
    // A mask rather than std::min, which keeps a branch the vectoriser refuses.
    const std::int32_t magnitude = bitsOf (u) & 0x7fffffff;
    const std::int32_t over = maskOf (magnitude > bitsOf (80.0f));
    const float a = select (over, 80.0f, fromBits (magnitude));
    const std::int32_t m = (std::int32_t) (a * 1.44269504088896341f + 0.5f);
    const float r = ((float) m * 0.693359375f - a) + (float) m * -2.12194440e-4f;
    const float p = (((((1.9875691500e-4f * r + 1.3981999507e-3f) * r + 8.3334519073e-3f) * r + 4.1665795894e-2f) * r
                      + 1.6666665459e-1f) * r + 5.0000001201e-1f) * r * r + r + 1.0f;
    return p * fromBits ((127 - m) << 23);
}

// tanh within 2e-7 absolute: a short series near 0, where the exponential form would
// cancel, and exp elsewhere. Forced inline, so that the loops using it vectorise.
forcedinline float tanhApproximation (float x) noexcept
{
    const std::int32_t magnitudeBits = bitsOf (x) & 0x7fffffff;
    const std::int32_t small = maskOf (magnitudeBits < bitsOf (0.0625f));
    const float x2 = x * x;
    const float series = x * (1.0f + x2 * (-1.0f / 3.0f + x2 * (2.0f / 15.0f + x2 * (-17.0f / 315.0f))));
    const float t = expOfNegative (-2.0f * fromBits (magnitudeBits));
    const float magnitude = (1.0f - t) / (1.0f + t);
    const float exponential = fromBits (bitsOf (magnitude) | (bitsOf (x) & std::numeric_limits<std::int32_t>::min()));
    return select (small, series, exponential);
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

void Saturator::reset() noexcept
{
    preEmphasis.clearMemory();
    deEmphasis.clearMemory();
    dcInput = 0.0f;
    dcOutput = 0.0f;
}

float Saturator::fastTanh (float x) noexcept
{
    return tanhApproximation (x);
}

// Built for wider vector units too and chosen at load time: the same IEEE operations
// lane by lane (no fused multiply-adds), so every build gives the same samples.
TOVIK_TARGET_CLONES
void Saturator::shapeRun (float* x, int numSamples) const noexcept
{
    for (int i = 0; i < numSamples; ++i)
        x[i] = shape (x[i]);
}

float Saturator::shape (float x) const noexcept
{
    // The positive half-wave is driven harder; x > 0 exactly when its bits are positive.
    const std::int32_t positive = maskOf (bitsOf (x) > 0);
    const float drive = select (positive, positiveDrive, negativeDrive);
    const float makeup = select (positive, positiveMakeup, negativeMakeup);
    const float shaped = tanhApproximation (drive * x) * makeup;
    return (shaped - x) * wet + x;
}

void Saturator::process (const float* in, float* out, int numSamples) noexcept
{
    auto* self = this;
    const auto* source = in;

    for (int start = 0; start < numSamples; start += runLength)
    {
        const auto n = std::min (runLength, numSamples - start);

        if (in != out)
            std::copy (source + start, source + start + n, out + start);

        float* samples[] = { out + start };
        processRun<1> (&self, samples, n);
    }
}

void Saturator::processStereo (Saturator& left, Saturator& right, float* leftSamples, float* rightSamples,
                               int numSamples) noexcept
{
    Saturator* saturators[] = { &left, &right };

    for (int start = 0; start < numSamples; start += runLength)
    {
        float* samples[] = { leftSamples + start, rightSamples + start };
        processRun<2> (saturators, samples, std::min (runLength, numSamples - start));
    }
}

template <std::size_t numChannels>
void Saturator::processRun (Saturator* const* saturators, float* const* samples, int numSamples) noexcept
{
    bool gliding = false;
    for (std::size_t c = 0; c < numChannels; ++c)
        gliding = gliding || saturators[c]->driveSmoother.isSmoothing() || saturators[c]->characterSmoother.isSmoothing();

    if (gliding)
    {
        for (std::size_t c = 0; c < numChannels; ++c)
            saturators[c]->processSampleBySample (samples[c], samples[c], numSamples);
        return;
    }

    // Stage by stage over the run, each filter's state in a local; the result is written
    // back only when it holds no NaN, otherwise the run is redone sample by sample.
    float workSpace[numChannels * runLength];
    float* work[numChannels];
    for (std::size_t c = 0; c < numChannels; ++c)
        work[c] = workSpace + c * runLength;
    auto state = statesOf (saturators, std::make_index_sequence<numChannels>());

    for (int i = 0; i < numSamples; ++i)
        for (std::size_t c = 0; c < numChannels; ++c)
            work[c][i] = state[c].preEmphasis.processSample (samples[c][i]);

    for (std::size_t c = 0; c < numChannels; ++c)
        saturators[c]->shapeRun (work[c], numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        for (std::size_t c = 0; c < numChannels; ++c)
        {
            const float blended = state[c].deEmphasis.processSample (work[c][i]);
            const float y = saturators[c]->dcCoefficient * state[c].dcOutput + (blended - state[c].dcInput);
            state[c].dcInput = blended;
            state[c].dcOutput = y;
            work[c][i] = y;
        }
    }

    for (std::size_t c = 0; c < numChannels; ++c)
    {
        std::int32_t nan = 0;
        for (int i = 0; i < numSamples; ++i)
            nan |= maskOf ((bitsOf (work[c][i]) & 0x7fffffff) > 0x7f800000);

        auto& s = *saturators[c];

        if (nan != 0)
        {
            s.processSampleBySample (samples[c], samples[c], numSamples);
            continue;
        }

        std::copy (work[c], work[c] + numSamples, samples[c]);
        s.preEmphasis = state[c].preEmphasis;
        s.deEmphasis = state[c].deEmphasis;
        s.dcInput = state[c].dcInput;
        s.dcOutput = state[c].dcOutput;
    }
}

void Saturator::processSampleBySample (const float* in, float* out, int numSamples) noexcept
{
    // One pass per sample: the same arithmetic as filtering the whole block stage by
    // stage, but a NaN is caught before it spreads through the rest of the block.
    for (int i = 0; i < numSamples; ++i)
    {
        if (driveSmoother.isSmoothing())
            updateDrive (driveSmoother.getNextValue());

        if (characterSmoother.isSmoothing())
            updateCharacter (characterSmoother.getNextValue());

        const float blended = deEmphasis.processSample (shape (preEmphasis.processSample (in[i])));

        const float y = dcCoefficient * dcOutput + (blended - dcInput);
        dcInput = blended;
        dcOutput = y;

        if (std::isnan (y))
        {
            out[i] = 0.0f;
            reset();
            continue;
        }

        out[i] = y;
    }
}
