/*
 * Gives each stereo channel a slowly wandering gain just under 1: per frame, processFrame
 * retargets a channel's smoother from its LFO sample plus noise and multiplies the sample by the
 * smoothed gain. prepare must run first, and both process paths share one random sequence.
 */
#include "AnalogDrift.h"

#include <algorithm>
#include <limits>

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
    // The rate is 2 plus a whole 0, 1 or 2 plus a fraction in [0, 1), so it lies in [2, 5); whole
    // 1 with fraction 0.25 gives 3.25.
    const auto whole = random.nextInt (3);
    const auto fraction = random.nextFloat();
    lfo.setRate (2.0f + (float) whole + fraction);
    lfo.outputGain.setTargetValue (outputScale);
}

void AnalogDrift::prepare (double sampleRate)
{
    prepareLfo (leftLfo, sampleRate, 0.0996f);
    prepareLfo (rightLfo, sampleRate, 0.08976f);
    // Ramp lengths are drawn anew on each prepare: left in [0.5678, 0.7678), right in [0.5, 0.7).
    leftGain.reset (sampleRate, (double) random.nextFloat() * 0.2 + 0.5678);
    rightGain.reset (sampleRate, (double) random.nextFloat() * 0.2 + 0.5);
    depth.reset (sampleRate, 0.01);
}

void AnalogDrift::processBlock (float* left, float* right, int numSamples) noexcept
{
    // juce::Random's generator and float conversion, inline rather than a call per draw.
    auto seed = random.getSeed();
    const auto nextFloat = [&seed]
    {
        seed = (juce::int64) ((((juce::uint64) seed) * 0x5deece66dLL + 11) & 0xffffffffffffLL);
        const auto result = static_cast<float> (static_cast<juce::uint32> ((int) (seed >> 16)))
                            / (static_cast<float> (std::numeric_limits<juce::uint32>::max()) + 1.0f);
        // Rounding a value near 2^32 to float can give exactly 1, so it is moved just below 1 to
        // keep draws in [0, 1).
        return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
    };

    // The gains of a run first, into local arrays that cannot alias the drift's own state,
    // then the audio: x * g is the same product whichever loop computes it.
    constexpr int run = 64;
    float leftGains[run], rightGains[run];

    for (int start = 0; start < numSamples; start += run)
    {
        // The last run may be shorter: 150 samples go as 64, 64 and 22.
        const auto n = std::min (run, numSamples - start);

        for (int i = 0; i < n; ++i)
        {
            // Starting at 1 lets processFrame's multiply leave the gain itself in each slot.
            leftGains[i] = rightGains[i] = 1.0f;
            processFrame (leftGains[i], rightGains[i], nextFloat);
        }

        for (int i = 0; i < n; ++i)
        {
            left[start + i] *= leftGains[i];
            right[start + i] *= rightGains[i];
        }
    }

    // Storing the advanced seed makes later calls continue the sequence rather than repeat it.
    random.setSeed (seed);
}

void AnalogDrift::setSeed (juce::int64 seed) noexcept
{
    random.setSeed (seed);
    leftLfo.setSeed (seed + 1);
    rightLfo.setSeed (seed + 2);
}
