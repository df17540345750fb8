#pragma once

#include "ShelfBiquad.h"
#include "engine/LinearSmoother.h"

// Single-channel asymmetric tanh shaper between a +3 dB low-shelf pre-emphasis
// and its exact inverse, blended with its input, then DC-blocked and guarded
// against NaN. The positive half-wave is driven harder, adding even harmonics.
class Saturator
{
public:
    Saturator (int sampleRate, int maximumBlockLength, double dcConstant);

    // in and out may be the same buffer.
    void process (const float* in, float* out, int numSamples) noexcept;

    float getWet() const noexcept { return wet; }
    float getPositiveDrive() const noexcept { return positiveDrive; }
    float getNegativeDrive() const noexcept { return negativeDrive; }
    float getPositiveMakeup() const noexcept { return positiveMakeup; }
    float getNegativeMakeup() const noexcept { return negativeMakeup; }

    // The owner sets drive and character through these targets.
    LinearSmoother driveSmoother;
    LinearSmoother characterSmoother;

private:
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
