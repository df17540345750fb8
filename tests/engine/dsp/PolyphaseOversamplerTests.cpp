/*
 * Checks that PolyphaseOversampler reproduces juce::dsp::Oversampling sample for sample, with both
 * running the same tanh curve between their up and down passes. Each block is filled with noise,
 * copied, and sent through both paths. The outputs are then compared with exact float equality.
 */
#include "engine/dsp/PolyphaseOversampler.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (PolyphaseOversampler, MatchesTheFrameworksOversamplerSampleForSample)
{
    using Oversampling = juce::dsp::Oversampling<float>;
    constexpr int maximumBlock = 512;
    // Two channels, factor 2 (two halving stages, so 4x in this class), half-band polyphase IIR,
    // maximum quality and integer latency.
    Oversampling reference (2, 2, Oversampling::filterHalfBandPolyphaseIIR, true, true);
    reference.initProcessing (maximumBlock);
    PolyphaseOversampler oversampler;
    oversampler.initProcessing (maximumBlock);

    EXPECT_EQ (oversampler.getLatencyInSamples(), reference.getLatencyInSamples());

    // A curve between the two passes, as Soft Clip uses it; blocks of several sizes, a
    // reset in the middle, loud noise and then near-silence (where the states snap to 0).
    const auto shape = [] (float* samples, size_t n) { for (size_t i = 0; i < n; ++i) samples[i] = std::tanh (samples[i]); };
    juce::Random random (7);
    // Sizes include 1, odd lengths, 511 and a zero-length block, so partial and empty calls must
    // keep both filters' states in step.
    const int sizes[] = { 512, 1, 37, 512, 0, 256, 511, 64, 512, 512 };
    int blockIndex = 0;

    for (const auto size : sizes)
    {
        // Block 5 is the 256-sample one, right after the empty block, so the reset happens with
        // the states full of the earlier loud noise.
        if (blockIndex == 5)
        {
            reference.reset();
            oversampler.reset();
        }

        // Blocks 7 to 9 drop to 1e-7, the near-silence where the states snap to zero.
        const auto amplitude = blockIndex < 7 ? 3.0f : 1.0e-7f;
        // jmax keeps at least one sample of storage for the zero-length block; only `size` samples
        // are filled and compared.
        juce::AudioBuffer<float> expected (2, juce::jmax (1, size));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < size; ++i)
                expected.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * amplitude);

        auto actual = expected;

        // The block wraps `expected` itself, so processSamplesDown writes the reference result
        // back into it.
        juce::dsp::AudioBlock<float> block (expected.getArrayOfWritePointers(), 2, (size_t) size);
        auto up = reference.processSamplesUp (block);
        for (size_t ch = 0; ch < 2; ++ch)
            shape (up.getChannelPointer (ch), up.getNumSamples());
        reference.processSamplesDown (block);

        oversampler.processSamplesUp (actual.getReadPointer (0), actual.getReadPointer (1), size);
        for (int ch = 0; ch < 2; ++ch)
            shape (oversampler.getOversampled (ch), (size_t) (size * PolyphaseOversampler::factor));
        oversampler.processSamplesDown (actual.getWritePointer (0), actual.getWritePointer (1), size);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < size; ++i)
                ASSERT_EQ (actual.getSample (ch, i), expected.getSample (ch, i))
                    << "block " << blockIndex << " (" << size << " samples), channel " << ch << ", sample " << i;

        ++blockIndex;
    }
}
