#pragma once

#include "Biquad.h"
#include "engine/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Stereo-linked soft-knee compressor blended in parallel with the dry signal.
// The detector hears the mid signal through a tilt (less lows, more highs), a
// 5 ms mean-square level and four attack/release followers whose largest output
// feeds a final attack stage. Half of a full-scale signal's reduction returns
// as make-up. Buffers are sized at construction for the longest expected block.
class Compressor
{
public:
    Compressor (int sampleRate, int maximumBlockLength);

    // In place is allowed (the engine passes the same buffers as input and output).
    void process (const float* inL, const float* inR, float* outL, float* outR, int numSamples);

    // Forgets the level it has heard: the detector's filters, mean square and followers.
    void reset() noexcept;

    // 10 log10 of a mean square (-144.5 for 0), within 1e-5 dB plus the float rounding of the result.
    static float levelInDb (float meanSquare) noexcept;

    float getThreshold() const noexcept { return threshold; }
    float getKneeWidth() const noexcept { return kneeWidth; }
    float getMix() const noexcept { return mix; }
    float getMakeup() const noexcept { return makeup; }

    // The owner drives these: amount 0 ... 1, envelope 0 ... 1, enable 0 or 1 (150 ms).
    LinearSmoother amountSmoother;
    LinearSmoother envelopeSmoother;
    bool enabled = false;
    LinearSmoother enableSmoother;

private:
    struct Follower
    {
        float state = 0.0f;
        float attack = 0.0f;
        float release = 0.0f;

        float process (float x) noexcept
        {
            state = (state - x) * (x > state ? attack : release) + x;
            return state;
        }
    };

    float coefficient (double ms) const noexcept;
    void updateAmount (float amount) noexcept;
    void updateEnvelope (float envelope) noexcept;
    void updateMakeup() noexcept;
    float staticCurve (float x) const noexcept;
    void runDetector (const float* inL, const float* inR, float* reduction, int numSamples) noexcept;
    void growBuffers (int numSamples);

    int sampleRate;
    float levelCoefficient;
    float meanSquare = 0.0f;
    Biquad lowShelf;
    Biquad highShelf;
    Follower finalFollower, fastFollower, secondFollower, thirdFollower, slowFollower;
    float threshold = 0.0f;
    float kneeWidth = 0.0f;
    float mix = 0.0f;
    float makeup = 0.0f;
    float kneeCoefficient = 0.0f;
    float envelopeGain = 0.0f;
    juce::AudioBuffer<float> reductionBuffer;
    juce::AudioBuffer<float> dryBuffer;
};
