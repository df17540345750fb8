/*
 * Tests of Saturator: the drives, makeup and wet amount it derives from its smoothers, its
 * small-signal gain, the positive/negative asymmetry, DC blocking, recovery from NaN and infinity,
 * and fastTanh's error. The stereo and vectorised paths must equal the single-channel,
 * sample-by-sample ones exactly. Most tests start from makeSaturator, which runs silence first so
 * the smoothed settings have settled before any measured audio.
 */
#include "engine/dsp/Saturator.h"
#include "ToneMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr int rate = 48000;

// 48 kHz, 512-sample block; the character target 0.16^1.2 is about 0.111, close to the 0.11 the
// stereo test uses.
Saturator makeSaturator()
{
    Saturator s (rate, 512, 5.0);
    s.driveSmoother.setTargetValue (0.15f);
    s.characterSmoother.setTargetValue ((float) std::pow ((double) 0.16f, 1.2));
    std::vector<float> silence (1000, 0.0f);
    // Processed in place, since input and output are the same buffer; 1000 samples cover the 480
    // of the first 10 ms.
    s.process (silence.data(), silence.data(), 1000); // the first 10 ms derive the gains
    return s;
}

std::vector<float> sine (int length, double hz, float amplitude)
{
    std::vector<float> v ((size_t) length);
    for (int n = 0; n < length; ++n)
        v[(size_t) n] = amplitude * (float) std::sin (2.0 * 3.14159265358979323846 * hz * n / rate);
    return v;
}
}

TEST (Saturator, EngineSettingsGiveTheDesignedDrivesAndMakeup)
{
    auto s = makeSaturator();
    EXPECT_NEAR (s.getWet(), 0.5625f, 1.0e-4f);
    EXPECT_NEAR (s.getPositiveDrive(), 2.029f, 0.001f);
    EXPECT_NEAR (s.getNegativeDrive(), 1.820f, 0.001f);
    // Makeup times drive is the shaper's slope near zero; it is equal on both halves, so small
    // signals see no asymmetry.
    EXPECT_NEAR (s.getPositiveMakeup() * s.getPositiveDrive(), 1.313f, 0.001f);
    EXPECT_NEAR (s.getNegativeMakeup() * s.getNegativeDrive(), 1.313f, 0.001f);
}

TEST (Saturator, SmallSignalGainIsAbout1176)
{
    auto s = makeSaturator();
    // Wet mix of the shaped slope 1.313 with a dry slope of 1: (1.313 - 1) * 0.5625 + 1 = 1.176,
    // about 1.41 dB.
    const double expected = 20.0 * std::log10 ((1.313 - 1.0) * 0.5625 + 1.0);

    for (double hz : { 100.0, 1000.0, 10000.0 })
    {
        const double db = toneGainDb ([&s] (float x)
                                      {
                                          // toneGainDb's 0.25 sine is scaled to 0.001 to stay in
                                          // the linear region, and the output is scaled back so
                                          // the measured gain is unaffected.
                                          float in = x * 0.004f, out = 0.0f;
                                          s.process (&in, &out, 1);
                                          return out / 0.004f;
                                      }, hz, rate);
        EXPECT_NEAR (db, expected, 0.02) << hz << " Hz";
    }
    EXPECT_NEAR (std::pow (10.0, expected / 20.0), 1.176, 0.001);
}

TEST (Saturator, PositivePeaksAreCompressedHarder)
{
    auto s = makeSaturator();
    // One second of a 1 kHz full-scale sine; only the second half is measured, after the DC
    // blocker has settled.
    const auto in = sine (rate, 1000.0, 1.0f);
    std::vector<float> out (in.size());
    s.process (in.data(), out.data(), (int) in.size());

    float highest = 0.0f, lowest = 0.0f;
    for (size_t i = in.size() / 2; i < in.size(); ++i)
    {
        highest = std::max (highest, out[i]);
        lowest = std::min (lowest, out[i]);
    }

    // The positive peak must sit at least 0.01 below the magnitude of the negative one.
    EXPECT_LT (highest, -lowest - 0.01f);

    // The asymmetry shows as a second harmonic, which a symmetric shaper would not make.
    double h1s = 0.0, h1c = 0.0, h2s = 0.0, h2c = 0.0;
    // Projections onto 1 kHz and 2 kHz over the settled half; the second harmonic must be within
    // 50 dB of the fundamental.
    for (size_t i = in.size() / 2; i < in.size(); ++i)
    {
        const double w = 2.0 * 3.14159265358979323846 * 1000.0 * (double) i / rate;
        h1s += out[i] * std::sin (w);
        h1c += out[i] * std::cos (w);
        h2s += out[i] * std::sin (2.0 * w);
        h2c += out[i] * std::cos (2.0 * w);
    }
    EXPECT_GT (20.0 * std::log10 (std::hypot (h2s, h2c) / std::hypot (h1s, h1c)), -50.0);
}

TEST (Saturator, SilenceStaysSilentAndDcDecays)
{
    auto s = makeSaturator();
    // The output starts at 1.0 so that every sample must really be overwritten with zero.
    std::vector<float> zeros (4800, 0.0f), out (4800, 1.0f);
    s.process (zeros.data(), out.data(), 4800);
    EXPECT_EQ (out, zeros);

    // DC blocker pole 1 - 5 / 48000: a time constant of 0.2 s.
    std::vector<float> dc ((size_t) rate * 2, 0.5f), dcOut (dc.size());
    s.process (dc.data(), dcOut.data(), (int) dc.size());
    EXPECT_GT (dcOut.front(), 0.4f);
    EXPECT_LT (std::abs (dcOut.back()), 1.0e-3f);
    // After 0.2 s, one time constant, the output should have fallen to e^-1 of its early value,
    // within 0.05.
    EXPECT_NEAR (dcOut[(size_t) (0.2 * rate)] / dcOut[10], std::exp (-1.0), 0.05);
}

TEST (Saturator, NaNBecomesZeroAndTheNextSampleIsNormal)
{
    auto reference = makeSaturator();
    auto in = sine (2000, 440.0, 0.5f);
    std::vector<float> expected (in.size());
    reference.process (in.data(), expected.data(), (int) in.size());

    // Each bad value is tried on a fresh saturator, so one case cannot leave state for the next.
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        auto broken = in;
        broken[1000] = bad;
        std::vector<float> out (in.size());
        auto fresh = makeSaturator();
        fresh.process (broken.data(), out.data(), (int) broken.size());

        // The bad sample gives exactly zero, and every earlier sample is identical to the clean
        // run.
        EXPECT_EQ (out[1000], 0.0f) << bad;
        for (size_t i = 0; i < 1000; ++i)
            ASSERT_EQ (out[i], expected[i]) << bad << " sample " << i;

        // The memories restart from zero: output stays finite and close to the undisturbed path.
        for (size_t i = 1001; i < out.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (out[i])) << bad << " sample " << i;
            // The tolerance of 0.6 allows for the restarted memories but still catches runaway
            // output.
            ASSERT_NEAR (out[i], expected[i], 0.6f) << bad << " sample " << i;
        }
        // The sample after the bad one carries signal again; the output is not left muted.
        EXPECT_NE (out[1001], 0.0f);
    }
}

TEST (Saturator, FastTanhStaysWithinItsError)
{
    // Both branches, the hand-over at 0.0625 and far into saturation.
    double worst = 0.0;
    float worstAt = 0.0f;

    // x runs from -20 to 20 in steps of 1e-4, 400001 points.
    for (int i = -200000; i <= 200000; ++i)
    {
        const float x = (float) i * 1.0e-4f;
        const double error = std::abs ((double) Saturator::fastTanh (x) - std::tanh ((double) x));

        if (error > worst)
        {
            worst = error;
            worstAt = x;
        }
    }

    EXPECT_LT (worst, 2.0e-7) << "worst at " << worstAt;
    // Far arguments and infinity clamp to exactly ±1, and zero maps to exactly zero.
    EXPECT_EQ (Saturator::fastTanh (1000.0f), 1.0f);
    EXPECT_EQ (Saturator::fastTanh (-std::numeric_limits<float>::infinity()), -1.0f);
    EXPECT_EQ (Saturator::fastTanh (0.0f), 0.0f);
}

TEST (Saturator, StereoRunsMatchEachChannelAlone)
{
    // From the first gliding samples on, across run boundaries, with a NaN in the right channel only.
    struct Case { const char* name; int length; bool nanInRight; };
    const Case cases[] = { { "glide then runs", 3000, false }, { "short block", 7, false }, { "NaN on the right", 1000, true } };

    for (const auto& c : cases)
    {
        Saturator left (rate, 512, 5.0), right (rate, 512, 5.0);
        // The copies are taken before any target is set, so all four start identical.
        auto leftAlone = left, rightAlone = right;

        for (auto* s : { &left, &right, &leftAlone, &rightAlone })
        {
            s->driveSmoother.setTargetValue (0.15f);
            s->characterSmoother.setTargetValue (0.11f);
        }

        auto l = sine (c.length, 440.0, 1.5f), r = sine (c.length, 1700.0, 0.8f);
        if (c.nanInRight)
            r[700] = std::numeric_limits<float>::quiet_NaN();

        auto expectedLeft = l, expectedRight = r;
        // Each channel alone is processed in place, as processStereo processes l and r.
        leftAlone.process (expectedLeft.data(), expectedLeft.data(), c.length);
        rightAlone.process (expectedRight.data(), expectedRight.data(), c.length);
        Saturator::processStereo (left, right, l.data(), r.data(), c.length);

        for (size_t i = 0; i < l.size(); ++i)
        {
            ASSERT_EQ (l[i], expectedLeft[i]) << c.name << ", sample " << i;
            ASSERT_EQ (r[i], expectedRight[i]) << c.name << ", sample " << i;
        }
    }
}

TEST (Saturator, VectorisedRunsMatchTheSampleBySamplePath)
{
    // A NaN at a run's end sends that whole run down the scalar path; every sample before it
    // must equal the vectorised run's, whichever vector width the machine chose.
    const int length = 256;
    for (const float amplitude : { 0.01f, 0.5f, 4.0f })
    {
        auto vectorised = makeSaturator(), scalar = makeSaturator();
        auto a = sine (length, 997.0, amplitude), b = a;
        // Only the last sample differs; comparison stops before it.
        b[length - 1] = std::numeric_limits<float>::quiet_NaN();

        vectorised.process (a.data(), a.data(), length);
        scalar.process (b.data(), b.data(), length);

        for (int i = 0; i < length - 1; ++i)
            ASSERT_EQ (a[(size_t) i], b[(size_t) i]) << "amplitude " << amplitude << ", sample " << i;
    }
}
