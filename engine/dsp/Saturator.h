#pragma once

#include "ShelfBiquad.h"
#include "engine/LinearSmoother.h"

#include <array>
#include <cstddef>
#include <utility>

#include <juce_core/juce_core.h>

// Single-channel asymmetric tanh shaper between a +3 dB low-shelf pre-emphasis
// and its exact inverse, blended with its input, then DC-blocked and guarded
// against NaN. The positive half-wave is driven harder, adding even harmonics.
class Saturator
{
public:
    Saturator (int sampleRate, int maximumBlockLength, double dcConstant);

    // in and out may be the same buffer.
    void process (const float* in, float* out, int numSamples) noexcept;

    // Silences the filters' memory; drive and character stay.
    void reset() noexcept;

    // left.process and right.process on the two buffers in place, with the two channels
    // interleaved so that their filter recurrences overlap.
    static void processStereo (Saturator& left, Saturator& right, float* leftSamples, float* rightSamples,
                               int numSamples) noexcept;

    // tanh within 2e-7 absolute, written without floating-point comparisons or library
    // calls so that a loop of it vectorises.
    static float fastTanh (float x) noexcept;

    float getWet() const noexcept { return wet; }
    float getPositiveDrive() const noexcept { return positiveDrive; }
    float getNegativeDrive() const noexcept { return negativeDrive; }
    float getPositiveMakeup() const noexcept { return positiveMakeup; }
    float getNegativeMakeup() const noexcept { return negativeMakeup; }

    // The owner sets drive and character through these targets.
    LinearSmoother driveSmoother;
    LinearSmoother characterSmoother;

private:
    static constexpr int runLength = 256;

    struct State
    {
        ShelfBiquad preEmphasis, deEmphasis;
        float dcInput, dcOutput;
    };

    template <std::size_t... channel>
    static std::array<State, sizeof...(channel)> statesOf (Saturator* const* saturators, std::index_sequence<channel...>)
    {
        return { State { saturators[channel]->preEmphasis, saturators[channel]->deEmphasis,
                         saturators[channel]->dcInput, saturators[channel]->dcOutput }... };
    }

    template <std::size_t numChannels>
    static void processRun (Saturator* const* saturators, float* const* samples, int numSamples) noexcept;
    void processSampleBySample (const float* in, float* out, int numSamples) noexcept;
    forcedinline float shape (float x) const noexcept;
    void shapeRun (float* x, int numSamples) const noexcept;

    void updateDrive (float value) noexcept;
    void updateCharacter (float value) noexcept;
    void updateGains() noexcept;

    float dcInput = 0.0f;
    float dcOutput = 0.0f;
    float dcCoefficient;
    float negativeDrive = 1.0f;
    float positiveDrive = 1.0f;
    float negativeMakeup = 1.0f;
    float positiveMakeup = 1.0f;
    float trim = 0.0f;
    float driveOffset = 0.0f;
    float asymmetry = 0.0f;
    float driveDb = 0.0f;
    float wet = 0.0f;
    ShelfBiquad preEmphasis;
    ShelfBiquad deEmphasis;
};
