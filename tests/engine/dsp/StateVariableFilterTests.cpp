/*
 * Tests of StateVariableFilter. Magnitude responses per mode are checked against the prewarped
 * analogue prototype, and cutoff and resonance clamping are covered. Glides advance only on
 * channel 0, run for 480 steps, and survive a repeated prepare. The run-based paths
 * (processStereo, processStereoCascade, glideFour) must reproduce per-sample processSample calls
 * exactly, state included. makeFilter sets the targets before prepare so each filter starts with
 * no glide in progress.
 */
#include "engine/dsp/StateVariableFilter.h"
#include "ToneMeasurement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double filterRate = 48000.0;

// The trapezoidal filter is the bilinear image of the analogue prototype with a prewarped cutoff.
double prewarpedDb (bool highPass, double cutoff, double frequency, double damping)
{
    constexpr auto halfTurn = juce::MathConstants<double>::pi;
    const double omega = std::tan (halfTurn * frequency / filterRate) / std::tan (halfTurn * cutoff / filterRate);
    const double magnitude = std::hypot (1.0 - omega * omega, 2.0 * damping * omega);
    return 20.0 * std::log10 ((highPass ? omega * omega : 1.0) / magnitude);
}

StateVariableFilter makeFilter (int mode, float cutoff, float resonance, float gain = 0.0f)
{
    StateVariableFilter f;
    f.setMode (mode);
    f.setCutoff (cutoff);
    f.setResonance (resonance);
    f.setGain (gain);
    f.prepare (filterRate); // snaps the glides to the targets
    return f;
}
}

TEST (StateVariableFilter, ResponsesAtNamedFrequencies)
{
    // resonance 0.29 gives R = 0.71, q = 0.704: within 0.05 dB of a Butterworth pair.
    const double qDb = 20.0 * std::log10 (1.0 / (2.0 * 0.71));

    struct Case { const char* name; int mode; float cutoff; float resonance; float gain; double testHz; double expectedDb; double tolerance; };
    // Mode numbers follow the case names: 0 low-pass, 1 band-pass, 2 high-pass, 3 unit band-pass,
    // 4 band boost, 5 notch (below), 6 all-pass, 7 peak. The peak target 2 * 0.704 is about 2.97
    // dB, and the boost 1.9 is about 5.58 dB.
    const Case cases[] = {
        { "low-pass at cutoff", 0, 1000.0f, 0.29f, 0.0f, 1000.0, qDb, 0.02 },
        { "low-pass passband", 0, 1000.0f, 0.29f, 0.0f, 50.0, 0.0, 0.02 },
        { "low-pass decade above", 0, 1000.0f, 0.29f, 0.0f, 10000.0, prewarpedDb (false, 1000.0, 10000.0, 0.71), 0.05 },
        { "high-pass at cutoff", 2, 1000.0f, 0.29f, 0.0f, 1000.0, qDb, 0.02 },
        { "high-pass passband", 2, 1000.0f, 0.29f, 0.0f, 15000.0, 0.0, 0.05 },
        { "high-pass decade below", 2, 1000.0f, 0.29f, 0.0f, 100.0, prewarpedDb (true, 1000.0, 100.0, 0.71), 0.05 },
        { "band-pass centre gain q", 1, 2000.0f, 0.8f, 0.0f, 2000.0, 20.0 * std::log10 (1.0 / (2.0 * 0.2)), 0.05 },
        { "unit band-pass centre", 3, 2000.0f, 0.8f, 0.0f, 2000.0, 0.0, 0.02 },
        { "band boost centre 1 + 0.9", 4, 1000.0f, 0.29f, 0.9f, 1000.0, 20.0 * std::log10 (1.9), 0.02 },
        { "band boost far below", 4, 1000.0f, 0.6f, 0.9f, 20.0, 0.0, 0.1 },
        { "band boost with gain 0", 4, 1000.0f, 0.29f, 0.0f, 1000.0, 0.0, 1.0e-4 },
        { "all-pass below", 6, 1000.0f, 0.29f, 0.0f, 300.0, 0.0, 0.02 },
        { "all-pass above", 6, 1000.0f, 0.29f, 0.0f, 5000.0, 0.0, 0.02 },
        { "peak at cutoff (lp - hp)", 7, 1000.0f, 0.29f, 0.0f, 1000.0, 20.0 * std::log10 (2.0 * 0.704), 0.05 },
    };

    for (const auto& c : cases)
    {
        auto f = makeFilter (c.mode, c.cutoff, c.resonance, c.gain);
        // Every case runs on channel 0, the channel that advances glides.
        const double db = toneGainDb ([&f] (float x) { return f.processSample (x, 0); }, c.testHz, filterRate);
        EXPECT_NEAR (db, c.expectedDb, c.tolerance) << c.name;
    }

    // The notch must take the centre frequency below -50 dB.
    auto notch = makeFilter (5, 1000.0f, 0.29f);
    EXPECT_LT (toneGainDb ([&notch] (float x) { return notch.processSample (x, 0); }, 1000.0, filterRate), -50.0);
}

TEST (StateVariableFilter, CutoffIsClampedToOneHertzAndTheCeiling)
{
    struct Case { double sampleRate; float request; float expected; };
    // The ceiling is min (22000, (rate - 2) / 2), as in the fastTan test. At 32 kHz that is 15999,
    // at 44.1 or 48 kHz it is 22000, and anything under 1 Hz, including zero and negative values,
    // becomes 1.
    const Case cases[] = {
        { 48000.0, 0.0f, 1.0f },
        { 48000.0, -100.0f, 1.0f },
        { 48000.0, 0.5f, 1.0f },
        { 48000.0, 30000.0f, 22000.0f },
        { 44100.0, 25000.0f, 22000.0f },
        { 32000.0, 20000.0f, 15999.0f },
        { 32000.0, 15000.0f, 15000.0f },
    };

    for (const auto& c : cases)
    {
        StateVariableFilter f;
        f.prepare (c.sampleRate);
        // Set after prepare, so this is a glide target; the 2000 samples below outlast the glide,
        // and only then does getCutoff reach it.
        f.setCutoff (c.request);
        EXPECT_FLOAT_EQ (f.getCutoffTarget(), c.expected) << c.sampleRate << " Hz, request " << c.request;

        for (int i = 0; i < 2000; ++i)
            f.processSample (0.0f, 0);

        EXPECT_FLOAT_EQ (f.getCutoff(), c.expected) << c.sampleRate << " Hz, request " << c.request;
    }
}

TEST (StateVariableFilter, ResonanceOfOneRingsWithoutNaN)
{
    // Resonance 1 gives R = 0, no damping, so an impulse should ring on without decaying or
    // turning into NaN.
    auto f = makeFilter (0, 1000.0f, 1.0f);
    EXPECT_FLOAT_EQ (f.getResonanceTarget(), 1.0f);

    float tailPeak = 0.0f;
    for (int n = 0; n < 48000; ++n)
    {
        const float y = f.processSample (n == 0 ? 1.0f : 0.0f, 0);
        ASSERT_TRUE (std::isfinite (y)) << "sample " << n;
        if (n > 40000)
            tailPeak = std::max (tailPeak, std::abs (y));
    }

    EXPECT_GT (tailPeak, 0.01f); // undamped: still ringing after most of a second

    // Requests above 1 are clamped to 1.
    f.setResonance (2.0f);
    EXPECT_FLOAT_EQ (f.getResonanceTarget(), 1.0f);
}

TEST (StateVariableFilter, GlidesAdvanceOnChannelZeroOnly)
{
    auto f = makeFilter (0, 1000.0f, 0.3f);
    f.setCutoff (2000.0f);

    // A thousand channel-1 samples leave the cutoff untouched.
    for (int i = 0; i < 1000; ++i)
        f.processSample (0.1f, 1);

    EXPECT_FLOAT_EQ (f.getCutoff(), 1000.0f);

    for (int i = 0; i < 240; ++i)
        f.processSample (0.1f, 0);

    // 240 of the 480 steps land at the midpoint of 1000 and 2000 Hz, so the glide is linear in Hz.
    EXPECT_NEAR (f.getCutoff(), 1500.0f, 0.1f);

    // The same request again and a repeated prepare do not restart the 480-step glide.
    f.setCutoff (2000.0f);
    f.prepare (filterRate);
    for (int i = 0; i < 239; ++i)
        f.processSample (0.1f, 0);

    EXPECT_TRUE (f.isGliding());
    // The 480th step, counted from the first glide, ends it exactly on the target.
    f.processSample (0.1f, 0);
    EXPECT_FALSE (f.isGliding());
    EXPECT_EQ (f.getCutoff(), 2000.0f);
}

TEST (StateVariableFilter, RepeatedPrepareKeepsMemoryAndResetClearsIt)
{
    // A 200 Hz low-pass fed DC for 1000 samples, so its memory is far from zero.
    auto f = makeFilter (0, 200.0f, 0.3f);
    for (int i = 0; i < 1000; ++i)
        f.processSample (1.0f, 0);

    auto twin = f;
    f.prepare (filterRate);
    // After prepare at the same rate, the next output equals that of a copy that was never
    // re-prepared.
    EXPECT_EQ (f.processSample (0.0f, 0), twin.processSample (0.0f, 0));

    f.reset();
    // After reset, zero input gives exactly zero output.
    EXPECT_EQ (f.processSample (0.0f, 0), 0.0f);
}

TEST (StateVariableFilter, ChannelsKeepSeparateMemory)
{
    auto f = makeFilter (0, 500.0f, 0.3f);
    std::vector<float> mono;
    auto reference = f;

    for (int n = 0; n < 500; ++n)
    {
        const float x = std::sin ((float) n * 0.05f);
        const float left = f.processSample (x, 0);
        // Channel 1 gets a different, louder signal; channel 0's output must still match a copy
        // that never saw channel 1.
        f.processSample (-3.0f * x, 1);
        ASSERT_EQ (left, reference.processSample (x, 0)) << "sample " << n;
    }
}

TEST (StateVariableFilter, FastTanStaysWithinItsErrorOverEveryCutoff)
{
    // Every argument a cutoff from 1 Hz to the ceiling can give, at the rates a host may use.
    for (const double sampleRate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        // Same ceiling as the cutoff clamp.
        const float ceiling = std::min (22000.0f, ((float) sampleRate - 2.0f) * 0.5f);
        double worst = 0.0;
        float worstCutoff = 0.0f;

        // Cutoffs grow geometrically by 1.0007 from 1 Hz; the loop ends on the first step clamped
        // to the ceiling, so the ceiling itself is always tested.
        for (int step = 0;; ++step)
        {
            const float cutoff = std::min (ceiling, std::pow (1.0007f, (float) step));
            const float x = 3.14159265358979f * cutoff / (float) sampleRate;
            const double exact = std::tan ((double) x);
            // Relative error, since tan grows without bound as x nears pi/2 at the highest
            // cutoffs.
            const double error = std::abs ((double) StateVariableFilter::fastTan (x) - exact) / exact;

            if (error > worst)
            {
                worst = error;
                worstCutoff = cutoff;
            }

            if (cutoff == ceiling)
                break;
        }

        EXPECT_LT (worst, 3.0e-7) << sampleRate << " Hz, worst at a cutoff of " << worstCutoff << " Hz";
    }
}

TEST (StateVariableFilter, StereoRunMatchesSampleBySampleProcessing)
{
    // Targets that move every frame (as Trip and the drift move them), a NaN, values out of
    // range, and runs longer and shorter than the internal run of frames.
    struct Case { const char* name; int mode; int frames; };
    const Case cases[] = { { "low-pass", 0, 1000 }, { "high-pass", 2, 1000 }, { "band boost", 4, 37 }, { "peak", 7, 130 } };

    for (const auto& c : cases)
    {
        // Both copies get the same new gain after prepare, so the gain change is applied the same
        // way on both paths.
        auto blockwise = makeFilter (c.mode, 800.0f, 0.5f, 0.9f);
        auto reference = blockwise;
        blockwise.setGain (0.2f);
        reference.setGain (0.2f);

        std::vector<float> left ((size_t) c.frames), right ((size_t) c.frames), cutoffs ((size_t) c.frames), resonances ((size_t) c.frames);

        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = std::sin ((float) i * 0.07f);
            right[i] = 0.5f * std::cos ((float) i * 0.11f);
            // A swept cutoff of 200 to 1400 Hz, then 30000 Hz (above the ceiling, so clamped) for
            // frames 300 to 399, then 2000 Hz.
            cutoffs[i] = i < 300 ? 800.0f + 600.0f * std::sin ((float) i * 0.01f) : (i < 400 ? 30000.0f : 2000.0f);
            // NaN at frame 17. The sweep reaches -0.2 and 1.2, outside the 0 to 1 range, so
            // clamping is exercised.
            resonances[i] = i == 17 ? std::nanf ("") : (i < 500 ? 0.5f + 0.7f * std::sin ((float) i * 0.02f) : 0.9f);
        }

        // 5 % size keeps the index inside the shortest run; with 37 or more frames it is always
        // frame 5.
        cutoffs[5 % cutoffs.size()] = std::nanf ("");
        auto expectedLeft = left, expectedRight = right;

        // The per-frame reference sets the targets, then processes channel 0 (which advances the
        // glide) before channel 1.
        for (size_t i = 0; i < left.size(); ++i)
        {
            reference.setCutoff (cutoffs[i]);
            reference.setResonance (resonances[i]);
            expectedLeft[i] = reference.processSample (expectedLeft[i], 0);
            expectedRight[i] = reference.processSample (expectedRight[i], 1);
        }

        blockwise.processStereo (left.data(), right.data(), cutoffs.data(), resonances.data(), c.frames);

        for (size_t i = 0; i < left.size(); ++i)
        {
            ASSERT_EQ (left[i], expectedLeft[i]) << c.name << ", frame " << i;
            ASSERT_EQ (right[i], expectedRight[i]) << c.name << ", frame " << i;
        }

        // The glide position and the filter memory after the run must also match, not only the
        // audio.
        EXPECT_EQ (blockwise.getCutoff(), reference.getCutoff()) << c.name;
        EXPECT_EQ (blockwise.processSample (0.3f, 0), reference.processSample (0.3f, 0)) << c.name;
    }
}

TEST (StateVariableFilter, CascadeMatchesTwoStereoRuns)
{
    // The engine's pairs (two high-passes, two low-passes) run with their modes built in;
    // any other pair takes the general path.
    struct Case { const char* name; int firstMode, secondMode; };
    const Case cases[] = { { "high-passes", 2, 2 }, { "low-passes", 0, 0 }, { "boost then peak", 4, 7 } };
    constexpr int frames = 700;

    for (const auto& c : cases)
    {
        // Two different modes and settings, so mixing up the two filters' coefficients or memories
        // would show.
        auto first = makeFilter (c.firstMode, 200.0f, 0.9f, 0.3f), second = makeFilter (c.secondMode, 500.0f, 0.84f, 0.3f);
        auto firstAlone = first, secondAlone = second;
        // A third way: the glides of this pair and of another (the engine's other filter module)
        // advanced together run by run, then the audio of this pair through their coefficients.
        auto firstAhead = first, secondAhead = second;
        // The other module's pair: a 90 Hz high-pass and a 9 kHz low-pass, each fed the other
        // target arrays below.
        auto otherFirst = makeFilter (2, 90.0f, 0.5f, 0.3f), otherSecond = makeFilter (0, 9000.0f, 0.2f, 0.3f);
        std::vector<float> left (frames), right (frames), cutoffs1 (frames), cutoffs2 (frames), res1 (frames), res2 (frames);

        for (size_t i = 0; i < (size_t) frames; ++i)
        {
            left[i] = std::sin ((float) i * 0.05f);
            right[i] = std::sin ((float) i * 0.031f + 1.0f);
            cutoffs1[i] = 200.0f + 150.0f * std::sin ((float) i * 0.003f);
            cutoffs2[i] = 500.0f + 300.0f * std::sin ((float) i * 0.003f);
            res1[i] = 0.9f;
            res2[i] = 0.84f - 0.2f * std::sin ((float) i * 0.01f);
        }

        auto expectedLeft = left, expectedRight = right;
        auto aheadLeft = left, aheadRight = right;
        // The reference runs each filter over the whole buffer in place, first then second.
        firstAlone.processStereo (expectedLeft.data(), expectedRight.data(), cutoffs1.data(), res1.data(), frames);
        secondAlone.processStereo (expectedLeft.data(), expectedRight.data(), cutoffs2.data(), res2.data(), frames);
        StateVariableFilter::processStereoCascade (first, second, left.data(), right.data(), cutoffs1.data(), res1.data(),
                                                   cutoffs2.data(), res2.data(), frames);

        constexpr int run = StateVariableFilter::runLength;
        // The order pairs each filter with its own target arrays; coefficients[1] and [3] belong
        // to firstAhead and secondAhead.
        StateVariableFilter* four[] = { &otherFirst, &firstAhead, &otherSecond, &secondAhead };
        StateVariableFilter::RunCoefficients coefficients[4];

        for (int start = 0; start < frames; start += run) // 700 frames end on a short run
        {
            const auto at = (size_t) start;
            const float* cutoffRuns[] = { cutoffs2.data() + at, cutoffs1.data() + at, cutoffs1.data() + at, cutoffs2.data() + at };
            const float* resonanceRuns[] = { res2.data() + at, res1.data() + at, res1.data() + at, res2.data() + at };
            const auto n = std::min (run, frames - start);
            // glideFour advances all four glides over n frames and writes each filter's
            // coefficients for that run.
            StateVariableFilter::glideFour (four, cutoffRuns, resonanceRuns, n, coefficients);
            // This overload takes the precomputed coefficients instead of target arrays.
            StateVariableFilter::processStereoCascade (firstAhead, secondAhead, aheadLeft.data() + at, aheadRight.data() + at,
                                                       coefficients[1], coefficients[3], n);
        }

        for (size_t i = 0; i < (size_t) frames; ++i)
        {
            ASSERT_EQ (left[i], expectedLeft[i]) << c.name << ", frame " << i;
            ASSERT_EQ (right[i], expectedRight[i]) << c.name << ", frame " << i;
            ASSERT_EQ (aheadLeft[i], expectedLeft[i]) << c.name << ", glides ahead, frame " << i;
            ASSERT_EQ (aheadRight[i], expectedRight[i]) << c.name << ", glides ahead, frame " << i;
        }

        // One more sample on channel 1 checks that the second filter's memory ended the same on
        // all three paths.
        const auto expectedNext = secondAlone.processSample (0.2f, 1);
        EXPECT_EQ (second.processSample (0.2f, 1), expectedNext) << c.name;
        EXPECT_EQ (secondAhead.processSample (0.2f, 1), expectedNext) << c.name;
    }
}

TEST (StateVariableFilter, FixedCascadeMatchesSampleBySampleProcessing)
{
    // PRE's low-pass and bump, steady or still gliding to new settings when the run starts
    // (the glide then ends within the run), and a pair without a built-in path.
    struct Case { const char* name; int firstMode, secondMode; bool retuned; };
    const Case cases[] = { { "low-pass and bump", 0, 4, false },
                           { "low-pass and bump, gliding", 0, 4, true },
                           { "band-pass and notch", 1, 5, false } };
    constexpr int frames = 1500;

    for (const auto& c : cases)
    {
        // A low-pass near the top of the band and a 25 Hz bump with gain 0.15.
        auto first = makeFilter (c.firstMode, 21000.0f, 0.2f), second = makeFilter (c.secondMode, 25.0f, 0.107f, 0.15f);

        // New targets after prepare, so both filters start the run mid-glide; the 480-step glide
        // ends inside the first 700-frame call.
        if (c.retuned)
        {
            first.setCutoff (19000.0f);
            second.setCutoff (138.0f);
            second.setGain (0.58f);
        }

        auto firstAlone = first, secondAlone = second;
        std::vector<float> left (frames), right (frames);

        for (size_t i = 0; i < (size_t) frames; ++i)
        {
            // A step of 0.8 every 100 frames adds transients on the left.
            left[i] = std::sin ((float) i * 0.013f) + (i % 100 == 3 ? 0.8f : 0.0f);
            right[i] = 0.7f * std::sin ((float) i * 0.29f + 0.5f);
        }

        auto expectedLeft = left, expectedRight = right;

        // Per frame, the first filter takes channel 0 then 1, and the second filter then takes
        // both results in the same order.
        for (size_t i = 0; i < (size_t) frames; ++i)
        {
            const auto l = firstAlone.processSample (expectedLeft[i], 0);
            const auto r = firstAlone.processSample (expectedRight[i], 1);
            expectedLeft[i] = secondAlone.processSample (l, 0);
            expectedRight[i] = secondAlone.processSample (r, 1);
        }

        // In two calls, so that the second starts where the first left off.
        StateVariableFilter::processStereoCascade (first, second, left.data(), right.data(), 700);
        // The second call covers the remaining 800 frames with no target arrays, continuing from
        // the glide and memory the first call left.
        StateVariableFilter::processStereoCascade (first, second, left.data() + 700, right.data() + 700, frames - 700);

        for (size_t i = 0; i < (size_t) frames; ++i)
        {
            ASSERT_EQ (left[i], expectedLeft[i]) << c.name << ", frame " << i;
            ASSERT_EQ (right[i], expectedRight[i]) << c.name << ", frame " << i;
        }

        // The second filter's memory must also end the same.
        EXPECT_EQ (second.processSample (0.2f, 1), secondAlone.processSample (0.2f, 1)) << c.name;
    }
}
