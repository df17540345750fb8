#pragma once

#include "engine/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Two-channel whole-sample delay that keeps dry copies in step with the
// oversampling latency. A new delay glides over 441 frames at any rate.
class LatencyDelay
{
public:
    LatencyDelay();

    void processFrame (float& left, float& right) noexcept
    {
        // Masked every frame: the same ring positions as an unbounded backwards walk, without overflow.
        writeIndex = (writeIndex - 1) & mask;
        leftRing[writeIndex] = left;
        rightRing[writeIndex] = right;

        const auto d = (int) delaySmoother.getNextValue();
        left = leftRing[(writeIndex + d) & mask];
        right = rightRing[(writeIndex + d) & mask];
    }

    static constexpr int capacity = 131072;

    // Silences the frames written last: with a delay of at most that many frames,
    // nothing written before comes out again. The delay and its glide stay.
    void clear (int recentFrames = capacity) noexcept;

    // The owner sets the delay in samples through this smoother's target (whole numbers, below capacity).
    LinearSmoother delaySmoother;

private:
    juce::AudioBuffer<float> buffer { 2, capacity };
    int mask = capacity - 1;
    int writeIndex = capacity - 1;
    float* leftRing = nullptr;
    float* rightRing = nullptr;
};
