/*
 * Compares FirOversampler with juce::dsp::Oversampling using half-band equiripple FIR stages, for
 * one to four stages. Each comparison sends the same stereo block through both the same way: up, a
 * tanh shaper on every oversampled channel, then down in place, so the stage histories carry over
 * between calls. The tests cover latency and factor, the output across ragged block sizes with a
 * reset and near-silence, the oversampled samples themselves, that a reset clears all history, and
 * that one non-finite input sample spoils only a limited stretch.
 */
#include "engine/dsp/FirOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Both oversamplers are prepared for this many input samples per call, and no test passes more.
constexpr int maximumBlock = 512;

using Reference = juce::dsp::Oversampling<float>;

std::unique_ptr<Reference> makeReference (int stages)
{
    // This uses two channels, with stages as the log2 of the factor; the two true flags ask the
    // framework for its maximum-quality filters and integer latency.
    auto reference = std::make_unique<Reference> (2, (size_t) stages, Reference::filterHalfBandFIREquiripple, true, true);
    reference->initProcessing (maximumBlock);
    return reference;
}

FirOversampler makeOversampler (int stages)
{
    FirOversampler oversampler (stages);
    oversampler.initProcessing (maximumBlock);
    return oversampler;
}

// The bend PRE puts between the two passes, so that each stage's history matters.
void shape (float* samples, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        samples[i] = std::tanh (samples[i]);
}

// One block through ours, in place.
void runOurs (FirOversampler& oversampler, juce::AudioBuffer<float>& buffer, int n)
{
    // The up pass reads the block, and the down pass writes the result back over it.
    oversampler.processSamplesUp (buffer.getReadPointer (0), buffer.getReadPointer (1), n);
    for (int ch = 0; ch < 2; ++ch)
        shape (oversampler.getOversampled (ch), (size_t) (n * oversampler.getFactor()));
    oversampler.processSamplesDown (buffer.getWritePointer (0), buffer.getWritePointer (1), n);
}

void runReference (Reference& reference, juce::AudioBuffer<float>& buffer, int n)
{
    // The block wraps the buffer's own memory, so processSamplesDown writes over the input.
    juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), 2, (size_t) n);
    auto up = reference.processSamplesUp (block);
    for (size_t ch = 0; ch < 2; ++ch)
        shape (up.getChannelPointer (ch), up.getNumSamples());
    reference.processSamplesDown (block);
}

juce::AudioBuffer<float> noise (juce::Random& random, int n, float amplitude)
{
    // A zero-length request still gets a one-sample buffer, and the loops below then write
    // nothing.
    juce::AudioBuffer<float> buffer (2, juce::jmax (1, n));
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * amplitude);
    return buffer;
}
}

TEST (FirOversampler, ReportsTheFrameworksLatencyAndFactor)
{
    for (int stages = 1; stages <= 4; ++stages)
    {
        const auto reference = makeReference (stages);
        const FirOversampler oversampler (stages);
        EXPECT_EQ (oversampler.getLatencyInSamples(), reference->getLatencyInSamples()) << stages << " stages";
        EXPECT_EQ (oversampler.getFactor(), (int) reference->getOversamplingFactor()) << stages << " stages";
    }
}

TEST (FirOversampler, MatchesTheFrameworksOversamplerOverBlockSizesResetAndNearSilence)
{
    // Sizes around the inner run length and the block limit, an empty block, a reset
    // in the middle, loud noise (that the shaper bends) and then two levels of near-silence.
    const int sizes[] = { 512, 1, 2, 3, 15, 16, 17, 31, 33, 0, 100, 511, 7, 255, 256, 257, 64, 512, 1, 512, 48, 512, 512 };
    // The reset comes just before index 11, the 511-sample block, which follows the empty block
    // and the 100-sample block.
    constexpr int resetAt = 11;
    // Blocks 17 to 19 use an amplitude of 1e-7, and blocks 20 to 22 use 1e-20.
    constexpr int quietFrom = 17;

    for (int stages = 1; stages <= 4; ++stages)
    {
        auto reference = makeReference (stages);
        auto oversampler = makeOversampler (stages);
        // Seeding with the stage count makes each stage count's noise repeatable yet different
        // from the others.
        juce::Random random (stages);
        float largest = 0.0f;
        int blockIndex = 0;

        for (const auto size : sizes)
        {
            if (blockIndex == resetAt)
            {
                reference->reset();
                oversampler.reset();
            }

            const auto amplitude = blockIndex < quietFrom ? 3.0f : (blockIndex < 20 ? 1.0e-7f : 1.0e-20f);
            auto expected = noise (random, size, amplitude);
            // Both paths start from identical noise, and each then overwrites its own copy.
            auto actual = expected;
            runReference (*reference, expected, size);
            runOurs (oversampler, actual, size);

            for (int ch = 0; ch < 2; ++ch)
            {
                for (int i = 0; i < size; ++i)
                {
                    // The bound is an absolute 1e-6, the same for the loud blocks and the
                    // near-silent ones.
                    const auto difference = std::abs (actual.getSample (ch, i) - expected.getSample (ch, i));
                    largest = std::max (largest, difference);
                    ASSERT_LE (difference, 1.0e-6f)
                        << stages << " stages, block " << blockIndex << " (" << size << " samples), channel " << ch
                        << ", sample " << i << ": " << actual.getSample (ch, i) << " against " << expected.getSample (ch, i);
                }
            }

            ++blockIndex;
        }

        // The worst difference for each stage count goes into the test report.
        RecordProperty ("largestDifference" + std::to_string (stages), juce::String (largest).toStdString());
    }
}

TEST (FirOversampler, UpsampledBlockMatchesTheFrameworksAtEveryRate)
{
    // The oversampled samples themselves, which PRE's saturators see.
    for (int stages = 1; stages <= 4; ++stages)
    {
        auto reference = makeReference (stages);
        auto oversampler = makeOversampler (stages);
        juce::Random random (10 + stages);

        for (const auto size : { 300, 13, 512 })
        {
            auto input = noise (random, size, 1.0f);
            juce::dsp::AudioBlock<float> block (input.getArrayOfWritePointers(), 2, (size_t) size);
            oversampler.processSamplesUp (input.getReadPointer (0), input.getReadPointer (1), size);
            const auto up = reference->processSamplesUp (block);

            for (int ch = 0; ch < 2; ++ch)
                for (size_t i = 0; i < up.getNumSamples(); ++i)
                    ASSERT_NEAR (oversampler.getOversampled (ch)[i], up.getSample (ch, (int) i), 1.0e-6f)
                        << stages << " stages, " << size << " samples, channel " << ch << ", sample " << i;

            // Both down passes still run, so the next size starts from matching filter histories.
            reference->processSamplesDown (block);
            oversampler.processSamplesDown (input.getWritePointer (0), input.getWritePointer (1), size);
        }
    }
}

TEST (FirOversampler, ResetLeavesNothingOfEarlierAudio)
{
    for (int stages = 1; stages <= 4; ++stages)
    {
        auto oversampler = makeOversampler (stages);
        juce::Random random (3);
        // Loud noise over a full block fills every stage's history before the reset.
        auto loud = noise (random, maximumBlock, 4.0f);
        runOurs (oversampler, loud, maximumBlock);

        oversampler.reset();

        juce::AudioBuffer<float> silence (2, maximumBlock);
        silence.clear();
        runOurs (oversampler, silence, maximumBlock);
        // The findMinMax of an all-zero channel equals the default Range, 0 to 0, so any leftover
        // value fails.
        EXPECT_EQ (silence.findMinMax (0, 0, maximumBlock), juce::Range<float>()) << stages << " stages";
        EXPECT_EQ (silence.findMinMax (1, 0, maximumBlock), juce::Range<float>()) << stages << " stages";

        // Nor in the oversampled block handed out before any new input.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < maximumBlock * oversampler.getFactor(); ++i)
                ASSERT_EQ (oversampler.getOversampled (ch)[i], 0.0f) << stages << " stages";
    }
}

TEST (FirOversampler, RecoversFromNonFiniteInput)
{
    // One bad sample in the left channel spoils only the samples its filters span: the
    // output is finite again after the latency and a little more, and then matches a run
    // that saw a plain 0 there, in both channels.
    struct Case { const char* name; float bad; };
    const Case cases[] = { { "NaN", std::numeric_limits<float>::quiet_NaN() },
                           { "+inf", std::numeric_limits<float>::infinity() },
                           { "-inf", -std::numeric_limits<float>::infinity() } };
    constexpr int badAt = 700;
    // Four full blocks make 2048 samples, and sample 700 falls inside the second block.
    constexpr int length = 4 * maximumBlock;

    for (const auto& c : cases)
    {
        for (int stages = 1; stages <= 4; ++stages)
        {
            juce::Random random (5);
            auto clean = noise (random, length, 0.8f);
            // The clean run gets a 0 at the same place, so the two runs differ only in that one
            // sample.
            clean.setSample (0, badAt, 0.0f);
            auto spoiled = clean;
            spoiled.setSample (0, badAt, c.bad);

            auto cleanOversampler = makeOversampler (stages);
            auto spoiledOversampler = makeOversampler (stages);

            for (int start = 0; start < length; start += maximumBlock)
            {
                // These buffers refer into clean and spoiled without copying, so each block is
                // processed in place inside the long buffers.
                juce::AudioBuffer<float> a (clean.getArrayOfWritePointers(), 2, start, maximumBlock);
                juce::AudioBuffer<float> b (spoiled.getArrayOfWritePointers(), 2, start, maximumBlock);
                runOurs (cleanOversampler, a, maximumBlock);
                runOurs (spoiledOversampler, b, maximumBlock);
            }

            // The spoiled stretch: the filters' whole length (twice the latency), then at most
            // 48 samples (1 ms at 48 kHz) for the fractional delay's all-pass to drop the bad
            // value and forget it.
            const auto settled = badAt + 2 * (int) spoiledOversampler.getLatencyInSamples() + 48;

            for (int ch = 0; ch < 2; ++ch)
            {
                for (int i = 0; i < length; ++i)
                {
                    // Samples before the bad one are compared too, so any effect reaching backward
                    // in time would fail.
                    if (i >= badAt && i < settled)
                        continue;

                    ASSERT_TRUE (std::isfinite (spoiled.getSample (ch, i)))
                        << c.name << ", " << stages << " stages, channel " << ch << ", sample " << i;
                    ASSERT_NEAR (spoiled.getSample (ch, i), clean.getSample (ch, i), 1.0e-6f)
                        << c.name << ", " << stages << " stages, channel " << ch << ", sample " << i;
                }
            }
        }
    }
}
