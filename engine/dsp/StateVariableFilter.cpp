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

    restartGlides (true);
}

void StateVariableFilter::reset()
{
    g = 1.0f;
    R = 1.0f;
    gainCoefficient = 0.0f;
    feedback = 3.0f;
    inverseDenominator = 0.25f;
    s1[0] = s1[1] = s2[0] = s2[1] = 0.0f;

    restartGlides (false);
}

void StateVariableFilter::restartGlides (bool snapCutoff)
{
    cutoffSmoother.reset (sampleRate, rampSeconds);
    resonanceSmoother.reset (sampleRate, rampSeconds);
    gainSmoother.reset (sampleRate, rampSeconds);

    // A new rate may lower the ceiling: prepare jumps there, reset glides there.
    const auto limited = std::clamp (cutoffSmoother.getTargetValue(), 0.0f, cutoffCeiling);
    if (snapCutoff)
        cutoffSmoother.setCurrentAndTargetValue (limited);
    else
        cutoffSmoother.setTargetValue (limited);

    cutoff = cutoffSmoother.getCurrentValue();
    gain = gainSmoother.getTargetValue();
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
    updateCoefficients();
}

void StateVariableFilter::updateCoefficients() noexcept
{
    const auto c = coefficientsFor (cutoff, resonanceSmoother.getCurrentValue(), gain, (float) sampleRate);
    g = c.g;
    R = c.R;
    gainCoefficient = c.gainCoefficient;
    feedback = c.feedback;
    inverseDenominator = c.inverseDenominator;
}

void StateVariableFilter::glideRun (const float* cutoffTargets, const float* resonanceTargets, int numFrames,
                                    RunCoefficients& c) noexcept
{
    float cutoffs[runLength], resonances[runLength], gains[runLength];
    const auto rate = (float) sampleRate;

    // Local copies, so that the loop keeps them in registers rather than in this object.
    auto cutoffGlide = cutoffSmoother;
    auto resonanceGlide = resonanceSmoother;
    auto gainGlide = gainSmoother;
    const auto ceiling = cutoffCeiling;
    auto workingCutoff = cutoff;
    auto workingGain = gain;
    int firstGliding = numFrames;

    for (int i = 0; i < numFrames; ++i)
    {
        // setCutoff and setResonance, with their NaN guards.
        const auto hz = cutoffTargets[i];
        cutoffGlide.setTargetValue (std::min (hz >= 1.0f ? hz : 1.0f, ceiling));
        const auto res = resonanceTargets[i];
        resonanceGlide.setTargetValue (std::min (res >= 0.0f ? res : 0.0f, 1.0f));

        if (cutoffGlide.isSmoothing() || resonanceGlide.isSmoothing() || gainGlide.isSmoothing())
        {
            workingCutoff = cutoffGlide.getNextValue();
            resonanceGlide.getNextValue();
            workingGain = gainGlide.getNextValue();
            firstGliding = std::min (firstGliding, i);
        }

        cutoffs[i] = workingCutoff;
        resonances[i] = resonanceGlide.getCurrentValue();
        gains[i] = workingGain;
    }

    // Frames before the first glide step keep the coefficients they had; after it the
    // coefficients follow the working values, also on frames where the glide has ended.
    for (int i = 0; i < firstGliding; ++i)
    {
        c.g[i] = g;
        c.R[i] = R;
        c.gainCoefficient[i] = gainCoefficient;
        c.feedback[i] = feedback;
        c.inverseDenominator[i] = inverseDenominator;
    }

    for (int i = firstGliding; i < numFrames; ++i)
    {
        const float gValue = fastTan (3.14159265358979f * cutoffs[i] / rate);
        const float damping = 1.0f - resonances[i];
        c.g[i] = gValue;
        c.R[i] = damping;
        c.gainCoefficient[i] = gains[i];
        c.feedback[i] = 2.0f * damping + gValue;
        c.inverseDenominator[i] = 1.0f / (1.0f + 2.0f * damping * gValue + gValue * gValue);
    }

    if (firstGliding < numFrames)
    {
        const auto last = (size_t) numFrames - 1;
        g = c.g[last];
        R = c.R[last];
        gainCoefficient = c.gainCoefficient[last];
        feedback = c.feedback[last];
        inverseDenominator = c.inverseDenominator[last];
    }

    cutoff = workingCutoff;
    gain = workingGain;
    cutoffSmoother = cutoffGlide;
    resonanceSmoother = resonanceGlide;
    gainSmoother = gainGlide;
}

void StateVariableFilter::processStereo (float* left, float* right, const float* cutoffTargets,
                                         const float* resonanceTargets, int numFrames) noexcept
{
    RunCoefficients c;
    float z1[2] = { s1[0], s1[1] }, z2[2] = { s2[0], s2[1] };

    for (int start = 0; start < numFrames; start += runLength)
    {
        const int n = std::min (runLength, numFrames - start);
        glideRun (cutoffTargets + start, resonanceTargets + start, n, c);

        for (int i = 0; i < n; ++i)
        {
            const auto k = c.at (i);
            left[start + i] = tick (left[start + i], z1[0], z2[0], k);
            right[start + i] = tick (right[start + i], z1[1], z2[1], k);
        }
    }

    s1[0] = z1[0];
    s1[1] = z1[1];
    s2[0] = z2[0];
    s2[1] = z2[1];
}

void StateVariableFilter::processStereoCascade (StateVariableFilter& first, StateVariableFilter& second,
                                                float* left, float* right,
                                                const float* firstCutoffs, const float* firstResonances,
                                                const float* secondCutoffs, const float* secondResonances,
                                                int numFrames) noexcept
{
    RunCoefficients a, b;
    float z1[4] = { first.s1[0], first.s1[1], second.s1[0], second.s1[1] };
    float z2[4] = { first.s2[0], first.s2[1], second.s2[0], second.s2[1] };

    for (int start = 0; start < numFrames; start += runLength)
    {
        const int n = std::min (runLength, numFrames - start);
        first.glideRun (firstCutoffs + start, firstResonances + start, n, a);
        second.glideRun (secondCutoffs + start, secondResonances + start, n, b);

        // One loop for both stages: the second stage's recurrence overlaps the first's.
        for (int i = 0; i < n; ++i)
        {
            const auto ka = a.at (i);
            const auto kb = b.at (i);
            const auto l = first.tick (left[start + i], z1[0], z2[0], ka);
            const auto r = first.tick (right[start + i], z1[1], z2[1], ka);
            left[start + i] = second.tick (l, z1[2], z2[2], kb);
            right[start + i] = second.tick (r, z1[3], z2[3], kb);
        }
    }

    first.s1[0] = z1[0];
    first.s1[1] = z1[1];
    second.s1[0] = z1[2];
    second.s1[1] = z1[3];
    first.s2[0] = z2[0];
    first.s2[1] = z2[1];
    second.s2[0] = z2[2];
    second.s2[1] = z2[3];
}
