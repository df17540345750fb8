#include "engine/dsp/AnalogDrift.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST (AnalogDrift, GainsStayWithinTheirBounds)
{
    constexpr double rate = 48000.0;
    const int seconds = 12;

    for (juce::int64 seed : { 1, 2, 3 })
    {
        AnalogDrift drift;
        drift.setSeed (seed);
        drift.prepare (rate);
        drift.depth.setTargetValue (0.01f);

        float lowestLeft = 1.0f, lowestRight = 1.0f, highest = 0.0f;
        float lateLowestLeft = 1.0f, lateLowestRight = 1.0f;

        for (int n = 0; n < seconds * (int) rate; ++n)
        {
            float left = 1.0f, right = 1.0f;
            drift.processSample (left, right);
            lowestLeft = std::min (lowestLeft, left);
            lowestRight = std::min (lowestRight, right);
            highest = std::max (highest, std::max (left, right));

            if (n > 8 * (int) rate)
            {
                lateLowestLeft = std::min (lateLowestLeft, left);
                lateLowestRight = std::min (lateLowestRight, right);
            }
        }

        // The first 10 ms glide from full depth moves the level only a small fraction of a dB.
        EXPECT_LE (highest, 1.0f) << "seed " << seed;
        EXPECT_GT (lowestLeft, 0.995f) << "seed " << seed;
        EXPECT_GT (lowestRight, 0.995f) << "seed " << seed;

        // Targets lie within 1 - (0.0996 + 0.0096) * 0.01 ... 1 (left) and 1 - (0.08976 + 0.0088) * 0.01 ... 1
        // (right). A float gain only moves when (target - gain) / length exceeds half its ulp, so it
        // can rest up to about 0.0011 below the lowest target where the start-up left it.
        EXPECT_GE (lateLowestLeft, 1.0f - (0.0996f + 0.0096f) * 0.01f - 0.0012f) << "seed " << seed;
        EXPECT_GE (lateLowestRight, 1.0f - (0.08976f + 0.0088f) * 0.01f - 0.0012f) << "seed " << seed;
        EXPECT_LT (lateLowestLeft, 1.0f - 0.0001f) << "seed " << seed;
    }
}

TEST (AnalogDrift, EachPrepareDrawsNewRatesBetweenTwoAndFiveHertz)
{
    AnalogDrift drift;
    drift.prepare (44100.0);
    const float firstLeft = drift.getLeftRate();
    drift.prepare (44100.0);

    EXPECT_NE (drift.getLeftRate(), firstLeft);

    for (int i = 0; i < 50; ++i)
    {
        drift.prepare (44100.0);
        for (float r : { drift.getLeftRate(), drift.getRightRate() })
        {
            EXPECT_GE (r, 2.0f);
            EXPECT_LT (r, 5.0f);
        }
    }
}

TEST (WavetableLfo, RatesAtOrBelowZeroRunAtTheFloor)
{
    for (float request : { 0.0f, -3.0f, 0.001f, std::nanf ("") })
    {
        WavetableLfo lfo;
        lfo.prepare (48000.0);
        lfo.setRate (request);
        EXPECT_FLOAT_EQ (lfo.getRate(), 0.01f) << request;
    }
}

TEST (WavetableLfo, OutputIsUnipolarUpToTheOutputGain)
{
    WavetableLfo lfo;
    lfo.setSeed (7);
    lfo.prepare (48000.0);
    lfo.setRate (50.0f);
    lfo.outputGain.setTargetValue (0.0996f);

    for (int n = 0; n < 48000; ++n)
    {
        const float v = lfo.getNextSample();
        ASSERT_GE (v, 0.0f) << n;
        ASSERT_LE (v, n < 480 ? 1.0f : 0.0996f) << n;
    }
}

TEST (WavetableLfo, SeededOutputDoesNotDependOnWhenItWasBuilt)
{
    // The table drawn at construction comes from the clock; a seed must replace it.
    WavetableLfo early;
    std::this_thread::sleep_for (std::chrono::milliseconds (5));
    WavetableLfo late;

    for (auto* lfo : { &early, &late })
    {
        lfo->setSeed (42);
        lfo->prepare (48000.0);
        lfo->setRate (3.0f);
    }

    for (int n = 0; n < 48000; ++n)
        ASSERT_EQ (early.getNextSample(), late.getNextSample()) << "sample " << n;
}

TEST (AnalogDrift, BlocksMatchFrameByFrameProcessing)
{
    // processBlock draws its noise inline; it must follow the same random sequence,
    // across blocks of several sizes, and leave the generator where frames would.
    for (juce::int64 seed : { 1, 99, 123456789 })
    {
        AnalogDrift byBlock, byFrame;
        for (auto* d : { &byBlock, &byFrame })
        {
            d->setSeed (seed);
            d->prepare (48000.0);
            d->depth.setTargetValue (0.5f);
        }

        int blockIndex = 0;
        for (const int size : { 512, 1, 37, 0, 4096, 3 })
        {
            std::vector<float> left ((size_t) size, 0.7f), right ((size_t) size, -0.4f);
            auto frameLeft = left, frameRight = right;
            byBlock.processBlock (left.data(), right.data(), size);
            for (size_t i = 0; i < (size_t) size; ++i)
                byFrame.processSample (frameLeft[i], frameRight[i]);

            for (size_t i = 0; i < (size_t) size; ++i)
            {
                ASSERT_EQ (left[i], frameLeft[i]) << "seed " << seed << ", block " << blockIndex << ", frame " << i;
                ASSERT_EQ (right[i], frameRight[i]) << "seed " << seed << ", block " << blockIndex << ", frame " << i;
            }
            ++blockIndex;
        }
    }
}
