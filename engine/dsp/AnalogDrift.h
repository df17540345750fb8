#pragma once

#include "WavetableLfo.h"

// Slow per-channel level wander just below unity, as analogue circuitry drifts:
// a random step LFO plus a trace of noise, scaled by depth and smoothed over
// more than half a second.
class AnalogDrift
{
public:
    AnalogDrift();

    // Draws fresh LFO rates and smoothing lengths each time.
    void prepare (double sampleRate);

    void processSample (float& left, float& right) noexcept
    {
        processFrame (left, right, [this] { return random.nextFloat(); });
    }

    // The same as processSample on every frame, with the noise drawn inline.
    void processBlock (float* left, float* right, int numSamples) noexcept;

    float getLeftRate() const noexcept { return leftLfo.getRate(); }
    float getRightRate() const noexcept { return rightLfo.getRate(); }

    // Repeatable output for tests; the engine keeps its random seeds.
    void setSeed (juce::int64 seed) noexcept;

    // The owner sets the drift depth through this smoother's target.
    LinearSmoother depth;

private:
    template <typename Draw>
    void processFrame (float& left, float& right, Draw&& nextFloat) noexcept
    {
        const auto n1 = nextFloat();
        const auto d = depth.getNextValue();
        const auto l = leftLfo.getNextSample();
        leftGain.setTargetValue (1.0f - (l + n1 * 0.0096f) * d);

        const auto n2 = nextFloat();
        const auto r = rightLfo.getNextSample();
        rightGain.setTargetValue (1.0f - (r + n2 * 0.0088f) * d);

        left *= leftGain.getNextValue();
        right *= rightGain.getNextValue();
    }

    void prepareLfo (WavetableLfo& lfo, double sampleRate, float outputScale);

    juce::Random random;
    WavetableLfo leftLfo;
    WavetableLfo rightLfo;
    LinearSmoother leftGain;
    LinearSmoother rightGain;
};
