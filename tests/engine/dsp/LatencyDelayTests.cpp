#include "engine/dsp/LatencyDelay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

TEST (LatencyDelay, DelaysBothChannelsByWholeSamples)
{
    for (int k : { 0, 1, 7, 100, 4096, 131071 })
    {
        auto delay = std::make_unique<LatencyDelay>();
        delay->delaySmoother.setTargetValue ((float) k);

        for (int n = 0; n < 441; ++n)
        {
            float l = 0.0f, r = 0.0f;
            delay->processFrame (l, r);
        }

        for (int n = 0; n <= k + 2; ++n)
        {
            float l = n == 0 ? 1.0f : 0.0f;
            float r = n == 0 ? -0.5f : 0.0f;
            delay->processFrame (l, r);
            ASSERT_EQ (l, n == k ? 1.0f : 0.0f) << "delay " << k << " frame " << n;
            ASSERT_EQ (r, n == k ? -0.5f : 0.0f) << "delay " << k << " frame " << n;
        }
    }
}

TEST (LatencyDelay, NewDelayGlidesOver441Frames)
{
    LatencyDelay delay;
    delay.delaySmoother.setTargetValue (100.0f);

    // With a ramp as input the output tells the delay in use at every frame.
    int previous = 0, steps = 0;
    for (int n = 0; n < 600; ++n)
    {
        float l = (float) (n + 1000), r = 0.0f;
        delay.processFrame (l, r);
        const int d = n + 1000 - (int) l;

        ASSERT_GE (d, previous) << "frame " << n;
        steps += d != previous ? 1 : 0;
        previous = d;

        if (n == 219)
        {
            EXPECT_NEAR (d, 50, 1);
        }

        if (n < 440)
        {
            ASSERT_LT (d, 100) << "frame " << n;
        }
        else
        {
            ASSERT_EQ (d, 100) << "frame " << n;
        }
    }

    EXPECT_EQ (steps, 100); // one sample roughly every 4.4 frames
}

TEST (LatencyDelay, WriteIndexWrapsWithoutDiscontinuity)
{
    auto delay = std::make_unique<LatencyDelay>();
    delay->delaySmoother.setTargetValue (7.0f);

    for (int n = 0; n < 3 * LatencyDelay::capacity; ++n)
    {
        float l = (float) (n % 1000000), r = (float) -(n % 1000000);
        delay->processFrame (l, r);

        if (n >= 441)
        {
            ASSERT_EQ (l, (float) ((n - 7) % 1000000)) << "frame " << n;
            ASSERT_EQ (r, -l) << "frame " << n;
        }
    }
}

TEST (LatencyDelay, ClearSilencesEverythingADelayOfThatLengthCanStillRead)
{
    // Where the ring's newest frame lies when it is cleared: mid-ring, and just below its
    // end, so that the cleared frames wrap round to its start.
    for (const int framesBefore : { 5000, LatencyDelay::capacity - 20 })
    {
        for (const int cleared : { 99, 100, 300 })
        {
            auto delay = std::make_unique<LatencyDelay>();
            delay->delaySmoother.setCurrentAndTargetValue (100.0f);

            for (int n = 0; n < framesBefore; ++n)
            {
                float l = 1.0f, r = -1.0f;
                delay->processFrame (l, r);
            }

            delay->clear (cleared);

            float loudest = 0.0f;
            for (int n = 0; n < 200; ++n)
            {
                float l = 0.0f, r = 0.0f;
                delay->processFrame (l, r);
                loudest = std::max ({ loudest, std::abs (l), std::abs (r) });
            }

            // The frame written 100 frames before the first read after the clear is the 100th newest.
            EXPECT_EQ (loudest, cleared >= 100 ? 0.0f : 1.0f) << framesBefore << " frames, " << cleared << " cleared";
        }
    }
}
