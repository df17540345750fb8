#include "Compressor.h"
#include "FloatBits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace FloatBits;

namespace
{
constexpr double shelfQ = 0.707106781186548;
constexpr float silenceDb = -144.5f;

// Level in dB of a positive mean square, silenceDb for 0. The natural log within about
// two float ulps (mantissa in [sqrt 0.5, sqrt 2), a degree-9 polynomial, ln 2 in two
// parts), written with integer selects only so that a loop of it vectorises.
forcedinline float levelOf (float meanSquare) noexcept
{
    const std::int32_t bits = bitsOf (meanSquare);
    const std::int32_t mantissaBits = (bits & 0x007fffff) | 0x3f000000; // [0.5, 1)
    const std::int32_t low = maskOf (mantissaBits < bitsOf (0.707106781186547524f));
    const float e = (float) (((bits >> 23) & 0xff) - 126 + low);
    const float mantissa = fromBits (mantissaBits);
    const float m = select (low, mantissa + mantissa, mantissa) - 1.0f;
    const float z = m * m;
    float y = m * z * ((((((((7.0376836292e-2f * m - 1.1514610310e-1f) * m + 1.1676998740e-1f) * m
                            - 1.2420140846e-1f) * m + 1.4249322787e-1f) * m - 1.6668057665e-1f) * m
                          + 2.0000714765e-1f) * m - 2.4999993993e-1f) * m + 3.3333331174e-1f);
    y += -2.12194440e-4f * e;
    y += -0.5f * z;
    const float logarithm = m + y + 0.693359375f * e;
    const std::int32_t silent = maskOf (bits == 0);
    return select (silent, silenceDb, logarithm * 4.34294481903252f);
}
}

Compressor::Compressor (int rate, int maximumBlockLength)
    : sampleRate (rate),
      levelCoefficient (coefficient (5.0)),
      lowShelf (5, 50.0 / rate, shelfQ, -12.1),
      highShelf (6, 9950.0 / rate, shelfQ, 8.2),
      reductionBuffer (1, std::max (1, maximumBlockLength)),
      dryBuffer (2, std::max (1, maximumBlockLength))
{
    finalFollower.attack = coefficient (1.0);
    fastFollower.release = coefficient (21.0);
    secondFollower = { 0.0f, coefficient (21.0), coefficient (52.0) };
    thirdFollower = { 0.0f, coefficient (52.0), coefficient (103.0) };
    slowFollower = { 0.0f, coefficient (103.0), coefficient (204.0) };

    amountSmoother.reset (sampleRate, 0.01);
    envelopeSmoother.reset (sampleRate, 0.01);
    enableSmoother.reset (sampleRate, 0.15);
    enableSmoother.setCurrentAndTargetValue (0.0f);

    reductionBuffer.clear();
    dryBuffer.clear();
}

float Compressor::levelInDb (float meanSquare) noexcept
{
    return levelOf (meanSquare);
}

float Compressor::coefficient (double ms) const noexcept
{
    const auto samples = (float) ((double) sampleRate * ms * 0.001);
    return samples <= 0.0f ? 0.0f : (float) std::exp (-1.0 / (double) samples);
}

float Compressor::staticCurve (float x) const noexcept
{
    if (x >= kneeWidth)
        return -x;

    if (x > -kneeWidth)
        return kneeCoefficient * (x + kneeWidth) * (x + kneeWidth);

    return 0.0f;
}

void Compressor::updateMakeup() noexcept
{
    makeup = envelopeGain - 0.5f * staticCurve (-threshold);
}

void Compressor::updateAmount (float amount) noexcept
{
    threshold = -33.0f * amount;
    mix = amount == 0.0f ? 0.0f : 0.62f * amount + 0.3f;
    kneeWidth = 6.0f - 5.5f * amount;
    kneeCoefficient = kneeWidth == 0.0f ? 0.0f : -0.25f / kneeWidth;
    updateMakeup();
}

void Compressor::updateEnvelope (float envelope) noexcept
{
    const double e2 = (double) envelope * (double) envelope;
    envelopeGain = (float) (-6.0 * e2);
    finalFollower.attack = coefficient ((double) (float) (e2 * 97.0 + 1.0));
    updateMakeup();
}

void Compressor::runDetector (const float* inL, const float* inR, float* reduction, int numSamples) noexcept
{
    const float t = threshold;
    const float w = kneeWidth;

    // Per run: the filtered mean square (a recurrence), its level in dB (vectorised),
    // then the followers (recurrences again).
    constexpr int run = 64;
    float levels[run];

    // Local copies: the reduction buffer could alias the members, which would keep every
    // filter and follower state in memory through the loops.
    auto low = lowShelf, high = highShelf;
    auto level = meanSquare;
    const auto smoothing = levelCoefficient;
    auto fast = fastFollower, second = secondFollower, third = thirdFollower, slow = slowFollower, last = finalFollower;

    for (int start = 0; start < numSamples; start += run)
    {
        const int n = std::min (run, numSamples - start);

        for (int i = 0; i < n; ++i)
        {
            auto s = (inL[start + i] + inR[start + i]) * 0.5f;
            s = high.processSample (low.processSample (s));

            const float s2 = s * s;
            level = (level - s2) * smoothing + s2;
            levels[i] = level;
        }

        for (int i = 0; i < n; ++i)
            levels[i] = levelOf (levels[i]);

        for (int i = 0; i < n; ++i)
        {
            // Soft-knee limiter: above the knee the level is pulled all the way down to the threshold.
            const float d = levels[i] - t;
            float gr = 0.0f;
            if (d >= w)
                gr = d;
            else if (d > -w)
                gr = (w + d) * (w + d) / (4.0f * w);

            const float peak = std::max (std::max (fast.process (gr), second.process (gr)),
                                         std::max (third.process (gr), slow.process (gr)));
            reduction[start + i] = last.process (peak);
        }
    }

    lowShelf = low;
    highShelf = high;
    meanSquare = level;
    fastFollower = fast;
    secondFollower = second;
    thirdFollower = third;
    slowFollower = slow;
    finalFollower = last;
}

void Compressor::reset() noexcept
{
    lowShelf.clearMemory();
    highShelf.clearMemory();
    meanSquare = 0.0f;

    for (auto* follower : { &finalFollower, &fastFollower, &secondFollower, &thirdFollower, &slowFollower })
        follower->state = 0.0f;
}

void Compressor::growBuffers (int numSamples)
{
    reductionBuffer.setSize (1, 2 * numSamples);
    dryBuffer.setSize (2, 2 * numSamples);
    reductionBuffer.clear();
    dryBuffer.clear();
}

void Compressor::process (const float* inL, const float* inR, float* outL, float* outR, int numSamples)
{
    if (! enableSmoother.isSmoothing() && enableSmoother.getTargetValue() <= 0.0f)
        return;

    if (numSamples <= 0)
        return;

    // The only allocation on the audio thread: a block longer than the prepared buffers.
    if (numSamples > dryBuffer.getNumSamples())
        growBuffers (numSamples);

    auto* dryL = dryBuffer.getWritePointer (0);
    auto* dryR = dryBuffer.getWritePointer (1);
    std::copy (inL, inL + numSamples, dryL);
    std::copy (inR, inR + numSamples, dryR);

    auto* reduction = reductionBuffer.getWritePointer (0);
    runDetector (dryL, dryR, reduction, numSamples);

    // A level beyond the float range leaves an infinity or NaN in the detector, which would
    // hold the gain down for good: it starts again from silence instead.
    if (! std::isfinite (meanSquare))
        reset();

    const auto applyGain = [&] (int i, float makeupDb, float wet)
    {
        const float g = makeupDb - reduction[i];
        const float gain = g <= silenceDb ? 0.0f : std::exp (g * 0.115129254649702f);
        const float l = dryL[i];
        const float r = dryR[i];
        outL[i] = (gain * l - l) * wet + l;
        outR[i] = (gain * r - r) * wet + r;
    };

    if (amountSmoother.isSmoothing() || envelopeSmoother.isSmoothing())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            if (amountSmoother.isSmoothing())
                updateAmount (amountSmoother.getNextValue());

            if (envelopeSmoother.isSmoothing())
                updateEnvelope (envelopeSmoother.getNextValue());

            applyGain (i, makeup, mix);
        }
    }
    else
    {
        // Settled: make-up and mix held in registers, not reloaded after every store.
        const auto makeupDb = makeup, wet = mix;

        for (int i = 0; i < numSamples; ++i)
            applyGain (i, makeupDb, wet);
    }

    if (enableSmoother.isSmoothing())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float v = enableSmoother.getNextValue();
            outL[i] = (outL[i] - dryL[i]) * v + dryL[i];
            outR[i] = (outR[i] - dryR[i]) * v + dryR[i];
        }
    }
    else
    {
        const float v = enableSmoother.getTargetValue();
        for (int i = 0; i < numSamples; ++i)
        {
            outL[i] = (outL[i] - dryL[i]) * v + dryL[i];
            outR[i] = (outR[i] - dryR[i]) * v + dryR[i];
        }
    }
}
