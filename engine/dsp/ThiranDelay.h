#pragma once

#include <array>

// The fractional delay that makes an oversampler's latency a whole number of samples, as
// the framework's oversampler adds it with integer latency on: the fraction chosen by the
// framework's rule and run, as its delay line runs it there, as a first-order Thiran
// all-pass on a stereo pair.
class ThiranDelay
{
public:
    // Rounds latencyToRound (the filters' own latency) up to whole samples.
    explicit ThiranDelay (float latencyToRound = 0.0f);

    // The delay added, 0 or between 0.618 and 1.618 samples.
    float getDelayInSamples() const noexcept { return delay; }

    void reset() noexcept;
    // In place; does nothing when the latency was already whole.
    void process (float* left, float* right, int numSamples) noexcept;

private:
    float delay = 0.0f;
    float alpha = 0.0f;
    std::array<float, 2> lastInput {}, lastOutput {};
};
