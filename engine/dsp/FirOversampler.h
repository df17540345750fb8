#pragma once

#include "ThiranDelay.h"

#include <array>
#include <cstddef>
#include <vector>

// Stereo oversampling by 2, 4, 8 or 16 through one to four half-band equiripple FIR
// stages: sample for sample what juce::dsp::Oversampling<float> (2 channels, half-band
// FIR equiripple, maximum quality, integer latency) produces, with the same latency.
// Each stage works polyphase: going up it computes only the even outputs (the odd ones
// are the centre tap, a plain delay), going down only the outputs it keeps, and neither
// touches the zero taps. Both channels run in one loop over whole runs of samples, with
// the histories kept ahead of each block instead of shifted sample by sample.
class FirOversampler
{
public:
    // numStages 1 to 4: twofold to sixteenfold.
    explicit FirOversampler (int numStages);

    // Allocates for blocks of up to maximumBlock samples at the host rate, then resets.
    void initProcessing (size_t maximumBlock);
    // Clears every filter history and the fractional delay: nothing of earlier audio remains.
    void reset() noexcept;

    // Latency at the host rate, a whole number of samples (the fractional part is delayed away).
    float getLatencyInSamples() const noexcept { return latency; }
    int getFactor() const noexcept { return factor; }

    // Upsamples n samples of each channel; the factor × n results are at getOversampled (channel),
    // to be processed in place.
    void processSamplesUp (const float* left, const float* right, int numSamples) noexcept;
    float* getOversampled (int channel) noexcept { return oversampled[(size_t) channel].data(); }
    // Downsamples the factor × n oversampled samples back into left and right.
    void processSamplesDown (float* left, float* right, int numSamples) noexcept;

private:
    using Stereo = std::array<std::vector<float>, 2>;

    // One half-band filter of length 4 k + 3: its k + 1 distinct non-zero outer taps (every
    // other one from the edge; the centre tap is 1/2) and the distance span = 2 k + 1 between
    // the two inputs that share a tap, which is also the history its sums need.
    struct Filter
    {
        std::vector<float> taps;
        int span = 0;

        // Delay of the centre tap, in samples of the filter's even (or odd) phase.
        int centre() const noexcept { return (span + 1) / 2; }
    };

    struct Stage
    {
        Filter up, down;
        Stereo upInput;             // up history, then this stage's input block
        Stereo downEven, downOdd;   // down histories, then the even and odd input samples
    };

    static void upsample (const Filter& filter, const float* const* in, float* const* out, int numSamples) noexcept;
    static void downsample (const Filter& filter, const float* const* in, float* const* even, float* const* odd,
                            float* const* out, int numSamples) noexcept;
    static void keepHistory (Stereo& buffers, int history, int numSamples) noexcept;

    int factor = 1;
    std::vector<Stage> stages;
    Stereo oversampled, scratch;
    size_t maximumBlock = 0;

    ThiranDelay fractionalDelay;
    float latency = 0.0f;
};
