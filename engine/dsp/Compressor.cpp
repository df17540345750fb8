#include "Compressor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double shelfQ = 0.707106781186548;
constexpr float silenceDb = -144.5f;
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

    for (int i = 0; i < numSamples; ++i)
    {
        auto s = (inL[i] + inR[i]) * 0.5f;
        s = highShelf.processSample (lowShelf.processSample (s));

        const float s2 = s * s;
        meanSquare = (meanSquare - s2) * levelCoefficient + s2;
        const float levelDb = meanSquare == 0.0f ? silenceDb : std::log (meanSquare) * 4.34294481903252f;

        // Soft-knee limiter: above the knee the level is pulled all the way down to the threshold.
        const float d = levelDb - t;
        float gr = 0.0f;
        if (d >= w)
            gr = d;
        else if (d > -w)
            gr = (w + d) * (w + d) / (4.0f * w);

        const float peak = std::max (std::max (fastFollower.process (gr), secondFollower.process (gr)),
                                     std::max (thirdFollower.process (gr), slowFollower.process (gr)));
        reduction[i] = finalFollower.process (peak);
    }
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

    for (int i = 0; i < numSamples; ++i)
    {
        if (amountSmoother.isSmoothing())
            updateAmount (amountSmoother.getNextValue());

        if (envelopeSmoother.isSmoothing())
            updateEnvelope (envelopeSmoother.getNextValue());

        const float g = makeup - reduction[i];
        const float gain = g <= silenceDb ? 0.0f : std::exp (g * 0.115129254649702f);
        const float l = dryL[i];
        const float r = dryR[i];
        outL[i] = (gain * l - l) * mix + l;
        outR[i] = (gain * r - r) * mix + r;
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
