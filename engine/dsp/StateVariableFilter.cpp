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

    cutoffSmoother.reset (sampleRate, rampSeconds);
    resonanceSmoother.reset (sampleRate, rampSeconds);
    gainSmoother.reset (sampleRate, rampSeconds);

    cutoffSmoother.setCurrentAndTargetValue (std::clamp (cutoffSmoother.getTargetValue(), 0.0f, cutoffCeiling));
    cutoff = cutoffSmoother.getCurrentValue();
    gain = gainSmoother.getTargetValue();
    updateCoefficients();
}

void StateVariableFilter::reset()
{
    g = 1.0f;
    R = 1.0f;
    gainCoefficient = 0.0f;
    feedback = 3.0f;
    inverseDenominator = 0.25f;
    s1[0] = s1[1] = s2[0] = s2[1] = 0.0f;

    cutoffSmoother.reset (sampleRate, rampSeconds);
    resonanceSmoother.reset (sampleRate, rampSeconds);
    gainSmoother.reset (sampleRate, rampSeconds);

    cutoffSmoother.setTargetValue (std::clamp (cutoffSmoother.getTargetValue(), 0.0f, cutoffCeiling));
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

void StateVariableFilter::processStereo (float* left, float* right, const float* cutoffTargets,
                                         const float* resonanceTargets, int numFrames) noexcept
{
    constexpr int run = 64;
    float cutoffs[run], resonances[run], gains[run];
    float gs[run], dampings[run], gainCoefficients[run], feedbacks[run], inverseDenominators[run];
    const auto rate = (float) sampleRate;

    // Local copies, so that the loops keep them in registers rather than in this object.
    auto cutoffGlide = cutoffSmoother;
    auto resonanceGlide = resonanceSmoother;
    auto gainGlide = gainSmoother;
    const auto ceiling = cutoffCeiling;
    auto workingCutoff = cutoff;
    auto workingGain = gain;
    float z1[2] = { s1[0], s1[1] }, z2[2] = { s2[0], s2[1] };

    for (int start = 0; start < numFrames; start += run)
    {
        const int n = std::min (run, numFrames - start);
        int firstGliding = n;

        for (int i = 0; i < n; ++i)
        {
            // setCutoff and setResonance, with their NaN guards.
            const auto hz = cutoffTargets[start + i];
            cutoffGlide.setTargetValue (std::min (hz >= 1.0f ? hz : 1.0f, ceiling));
            const auto res = resonanceTargets[start + i];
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
            gs[i] = g;
            dampings[i] = R;
            gainCoefficients[i] = gainCoefficient;
            feedbacks[i] = feedback;
            inverseDenominators[i] = inverseDenominator;
        }

        for (int i = firstGliding; i < n; ++i)
        {
            const float gValue = fastTan (3.14159265358979f * cutoffs[i] / rate);
            const float damping = 1.0f - resonances[i];
            gs[i] = gValue;
            dampings[i] = damping;
            gainCoefficients[i] = gains[i];
            feedbacks[i] = 2.0f * damping + gValue;
            inverseDenominators[i] = 1.0f / (1.0f + 2.0f * damping * gValue + gValue * gValue);
        }

        if (firstGliding < n)
        {
            g = gs[n - 1];
            R = dampings[n - 1];
            gainCoefficient = gainCoefficients[n - 1];
            feedback = feedbacks[n - 1];
            inverseDenominator = inverseDenominators[n - 1];
        }

        auto* l = left + start;
        auto* r = right + start;

        for (int i = 0; i < n; ++i)
        {
            const Coefficients c { gs[i], dampings[i], gainCoefficients[i], feedbacks[i], inverseDenominators[i] };
            l[i] = tick (l[i], z1[0], z2[0], c);
            r[i] = tick (r[i], z1[1], z2[1], c);
        }
    }

    cutoff = workingCutoff;
    gain = workingGain;
    cutoffSmoother = cutoffGlide;
    resonanceSmoother = resonanceGlide;
    gainSmoother = gainGlide;
    s1[0] = z1[0];
    s1[1] = z1[1];
    s2[0] = z2[0];
    s2[1] = z2[1];
}
