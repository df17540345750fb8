#pragma once

#include "ThiranDelay.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// Fourfold stereo oversampling by two half-band polyphase IIR stages: sample for
// sample what juce::dsp::Oversampling<float> (2 channels, 2 stages, polyphase IIR,
// maximum quality, integer latency) produces, with the same latency. Each stage runs
// its four all-pass chains (the direct and the delayed path of both channels) side by
// side in the lanes of one vector, with the same operations lane by lane.
class PolyphaseOversampler
{
public:
    PolyphaseOversampler();

    // Allocates for blocks of up to maximumBlock samples at the host rate, then resets.
    void initProcessing (size_t maximumBlock);
    void reset() noexcept;

    // Latency at the host rate, a whole number of samples (the fractional part is delayed away).
    float getLatencyInSamples() const noexcept { return latency; }

    // Upsamples n samples of each channel; the 4n results are at getOversampled (channel).
    void processSamplesUp (const float* left, const float* right, int numSamples) noexcept;
    float* getOversampled (int channel) noexcept { return oversampled[(size_t) channel].data(); }
    // Downsamples the 4n oversampled samples back into left and right.
    void processSamplesDown (float* left, float* right, int numSamples) noexcept;

    static constexpr int factor = 4;

private:
    static constexpr int maximumSections = 24;
    static constexpr int maximumLaneSections = (maximumSections + 1) / 2;
    using Lanes = std::array<float, 4>; // left direct, left delayed, right direct, right delayed

    struct Path
    {
        std::vector<float> coefficients; // the direct path's sections first, then the delayed path's
        // Section k of each lane's chain; the delayed path may be one section shorter, its
        // lanes then pass the last section's input through.
        std::array<Lanes, maximumLaneSections> laneCoefficients {};
        std::array<Lanes, maximumLaneSections> state {};
        int laneSections = 0;
        bool delayedShorter = false;
    };

    struct Stage
    {
        Path up, down;
        std::array<float, 2> downDelay {};
    };

    static Path designPath (float transitionWidth, float stopbandDb);
    static void upsample (Path& path, const float* const* in, float* const* out, int numSamples) noexcept;
    static void downsample (Path& path, std::array<float, 2>& delay, const float* const* in, float* const* out,
                            int numSamples) noexcept;
    template <int fixedSections, bool delayedShorter>
    static void upsampleWith (Path& path, const float* const* in, float* const* out, int numSamples) noexcept;
    template <int fixedSections, bool delayedShorter>
    static void downsampleWith (Path& path, std::array<float, 2>& delay, const float* const* in, float* const* out,
                                int numSamples) noexcept;
    static void snapToZero (Path& path) noexcept;
    template <int firstSections, bool firstShorter, int secondSections, bool secondShorter>
    void upsampleBoth (const float* left, const float* right, int numSamples) noexcept;
    template <int firstSections, bool firstShorter, int secondSections, bool secondShorter>
    void downsampleBoth (float* left, float* right, int numSamples) noexcept;

    std::array<Stage, 2> stages;
    std::array<std::vector<float>, 2> twice, oversampled;
    ThiranDelay fractionalDelay;
    float latency = 0.0f;
};
