/*
 * Tests the level meter's envelope follower and its displayed reading at 44.1 kHz. The feed helper
 * repeats one constant stereo value in blocks. The tests check which samples of a block the
 * follower uses, the release time, that the reading is the channel mean capped at 1, and that zero
 * or negative times act at once.
 */
#include "engine/dsp/LevelMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int meterRate = 44100;

// Samples are rounded up to whole blocks; every caller passes a multiple of the block size.
void feed (LevelMeter& meter, float left, float right, int samples, int block = 10)
{
    std::vector<float> l ((size_t) block, left), r ((size_t) block, right);
    const float* channels[] = { l.data(), r.data() };
    for (int done = 0; done < samples; done += block)
        meter.process (block, channels);
}
}

TEST (LevelMeter, OnlyEveryOtherSampleCountsFromTheEndOfTheBlock)
{
    // This is the per-step factor that leaves 1% after 66 ms worth of steps, that is 0.01^(1 /
    // 2910.6).
    const double attack = std::pow (0.01, 1.0 / (meterRate * 66.0 * 0.001));

    struct Case { std::vector<float> block; double expected; };
    // Only samples at an odd distance from the block's end count: {1, 0} takes the 1, {0, 1} takes
    // the 0, and a one-sample block takes nothing. Two counted 1s starting from zero give 1 - a,
    // then a(1 - a) + (1 - a) = 1 - a^2.
    const Case cases[] = {
        { { 1.0f }, 0.0 },
        { { 1.0f, 0.0f }, 1.0 - attack },
        { { 0.0f, 1.0f }, 0.0 },
        { { 1.0f, 0.0f, 0.0f }, 0.0 },
        { { 0.0f, -1.0f, 0.0f }, 1.0 - attack },
        { { -1.0f, 0.0f, 1.0f, 0.0f }, 1.0 - attack * attack },
    };

    for (size_t c = 0; c < std::size (cases); ++c)
    {
        LevelMeter meter;
        meter.setTimes (meterRate, 66.0, 1550.0, 1.0);
        const float* channels[] = { cases[c].block.data(), cases[c].block.data() };
        meter.process ((int) cases[c].block.size(), channels);
        EXPECT_NEAR (meter.getEnvelope (0), cases[c].expected, 1.0e-6) << "case " << c;
        EXPECT_NEAR (meter.getEnvelope (1), cases[c].expected, 1.0e-6) << "case " << c;
    }
}

TEST (LevelMeter, ReleaseFallsToOnePercentInAbout3Point1Seconds)
{
    LevelMeter meter;
    meter.setTimes (meterRate, 66.0, 1550.0, 1.0);
    feed (meter, 1.0f, -1.0f, 5 * meterRate);
    for (int i = 0; i < 100; ++i)
        meter.getLevel(); // finish the 1 ms scale ramp

    ASSERT_NEAR (meter.getLevel(), 1.0f, 1.0e-6f);

    // The named time counts steps, and steps come every other sample, so a 1550 ms release takes
    // about 3.1 s to reach 1%.
    feed (meter, 0.0f, 0.0f, 3 * meterRate);
    EXPECT_GT (meter.getLevel(), 0.0105f);
    feed (meter, 0.0f, 0.0f, (int) (0.1 * meterRate));
    EXPECT_NEAR (meter.getLevel(), 0.01f, 0.0005f);
}

TEST (LevelMeter, ReadingIsTheMeanOfTheChannelsAndNeverAboveOne)
{
    struct Case { float left; float right; float expected; };
    const Case cases[] = {
        { 1.0f, 1.0f, 1.0f },
        { 1.0f, 0.0f, 0.5f },
        { 0.0f, -1.0f, 0.5f },
        { 8.0f, 8.0f, 1.0f },
        { 4.0f, 0.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        LevelMeter meter;
        meter.setTimes (meterRate, 66.0, 1550.0, 1.0);
        feed (meter, c.left, c.right, 2 * meterRate);
        float reading = 0.0f;
        for (int i = 0; i < 100; ++i)
        {
            reading = meter.getLevel();
            ASSERT_LE (reading, 1.0f);
        }
        EXPECT_NEAR (reading, c.expected, 1.0e-5f) << c.left << ", " << c.right;
    }
}

TEST (LevelMeter, ZeroTimesActAtOnce)
{
    LevelMeter meter;
    meter.setTimes (meterRate, 0.0, 0.0, 1.0);
    // With blocks of two, each call counts exactly one sample.
    feed (meter, 0.7f, 0.7f, 2, 2);
    EXPECT_NEAR (meter.getEnvelope (0), 0.7f, 1.0e-4f);
    feed (meter, 0.0f, 0.0f, 2, 2);
    EXPECT_NEAR (meter.getEnvelope (0), 0.0f, 1.0e-4f);

    // A negative attack acts like zero, and the release can be set separately.
    meter.setAttack (-5.0);
    meter.setRelease (1550.0);
    feed (meter, 0.5f, 0.5f, 2, 2);
    EXPECT_NEAR (meter.getEnvelope (1), 0.5f, 1.0e-4f);
}
