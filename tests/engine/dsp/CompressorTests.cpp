/*
 * Tests for the compressor, each built by makeCompressor, which sets the amount and envelope
 * targets and switches the unit fully on. Most tests first run silence so the amount and envelope
 * glides can settle. They then check one of the following: the settings each amount step maps to,
 * the gain on tones against a level worked out here, the timing of the final attack, the crossfade
 * when disabled, that one long block matches many short ones, or the accuracy of the static
 * level-to-decibel conversion.
 */
#include "engine/dsp/Biquad.h"
#include "engine/dsp/Compressor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int detectorRate = 48000;

std::unique_ptr<Compressor> makeCompressor (float amount, float envelope, int block = 512)
{
    // The block size given here is the prepared buffer size; a later test passes longer blocks to
    // process than this.
    auto c = std::make_unique<Compressor> (detectorRate, block);
    c->amountSmoother.setTargetValue (amount);
    c->envelopeSmoother.setTargetValue (envelope);
    c->enabled = true;
    c->enableSmoother.setTargetValue (1.0f);
    // Snapping starts the enable glide at 1, so processing is fully on from the first sample
    // instead of fading in.
    c->enableSmoother.snap();
    return c;
}

void runSilence (Compressor& c, int samples)
{
    std::vector<float> l ((size_t) samples, 0.0f), r ((size_t) samples, 0.0f);
    // Input and output are the same arrays, so this runs in place and the result is simply
    // dropped.
    c.process (l.data(), r.data(), l.data(), r.data(), samples);
}

}

TEST (Compressor, AmountStepsGiveTheirThresholdKneeMixAndMakeup)
{
    struct Step { int step; float threshold; float knee; float mix; float makeup; };
    // The amount is sqrt(step / 6), so step 3 is sqrt(0.5) ≈ 0.707 and step 6 is 1. Step 0 keeps a
    // 0 dB threshold and zero mix, while step 6 gives a -33 dB threshold, 0.5 dB knee, 0.92 mix
    // and 16.5 dB makeup.
    const Step steps[] = {
        { 0, 0.0f, 6.0f, 0.0f, 0.75f },
        { 1, -13.47f, 3.755f, 0.553f, 6.74f },
        { 2, -19.05f, 2.825f, 0.658f, 9.53f },
        { 3, -23.33f, 2.111f, 0.738f, 11.67f },
        { 4, -26.94f, 1.509f, 0.806f, 13.47f },
        { 5, -30.12f, 0.979f, 0.866f, 15.06f },
        { 6, -33.0f, 0.5f, 0.92f, 16.5f },
    };

    for (const auto& s : steps)
    {
        auto c = makeCompressor (std::sqrt ((float) s.step / 6.0f), 0.0f);
        // A thousand samples of silence let the amount glide reach its target before the getters
        // are read.
        runSilence (*c, 1000);
        EXPECT_NEAR (c->getThreshold(), s.threshold, 0.01f) << "step " << s.step;
        EXPECT_NEAR (c->getKneeWidth(), s.knee, 0.001f) << "step " << s.step;
        EXPECT_NEAR (c->getMix(), s.mix, 0.001f) << "step " << s.step;
        EXPECT_NEAR (c->getMakeup(), s.makeup, 0.01f) << "step " << s.step;
    }

    auto slow = makeCompressor (1.0f, 1.0f);
    runSilence (*slow, 1000);
    // With the envelope control at 1, the step-6 makeup is 6 dB lower: 10.5 dB instead of 16.5.
    EXPECT_NEAR (slow->getMakeup(), 16.5f - 6.0f, 1.0e-4f);
}

TEST (Compressor, StepZeroPassesTheInputUnchanged)
{
    auto c = makeCompressor (0.0f, 0.3f);
    runSilence (*c, 480); // the amount glides down from 0.01 first
    std::vector<float> l (4800), r (4800);
    for (size_t i = 0; i < l.size(); ++i)
    {
        l[i] = 4.0f * std::sin ((float) i * 0.1f);
        r[i] = 0.5f * std::cos ((float) i * 0.03f);
    }

    auto outL = l, outR = r;
    // The signal is split at 480, so the second call starts mid-signal. With mix 0 the output must
    // equal the input bit for bit across both calls.
    c->process (outL.data(), outR.data(), outL.data(), outR.data(), 480);
    c->process (outL.data() + 480, outR.data() + 480, outL.data() + 480, outR.data() + 480, 4320);
    EXPECT_EQ (outL, l);
    EXPECT_EQ (outR, r);
}

TEST (Compressor, FullScaleSineAtStepSixIsPulledToTheThreshold)
{
    // Each frequency is weighed by the detector's tilt (less lows, more highs); the expected
    // figure takes the level from the same two shelves.
    for (double hz : { 300.0, 1000.0, 12000.0 })
    {
        // This one is prepared for 960 samples but is fed 480 at a time below.
        auto c = makeCompressor (1.0f, 0.0f, 960);
        // These shelves apply the tilt described above to the dry sine only, to work out the level
        // the detector should see; they never touch the compressor's signal.
        Biquad low (5, 50.0 / detectorRate, 0.707106781186548, -12.1), high (6, 9950.0 / detectorRate, 0.707106781186548, 8.2);
        double power = 0.0;
        const int length = 2 * detectorRate;
        std::vector<float> l ((size_t) length), r ((size_t) length);
        for (int n = 0; n < length; ++n)
        {
            l[(size_t) n] = r[(size_t) n] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * n / detectorRate);
            const double s = high.processSample (low.processSample (l[(size_t) n]));
            // Power is summed over the second second only, after the shelves have settled;
            // dividing by detectorRate below turns it into a mean square.
            if (n >= detectorRate)
                power += s * s;
        }
        const double levelDb = 10.0 * std::log10 (power / detectorRate);

        // This processes in place, so afterwards l holds the compressed output.
        for (int start = 0; start < length; start += 480)
            c->process (l.data() + start, r.data() + start, l.data() + start, r.data() + start, 480);

        double peak = 0.0;
        // The peak is taken over the last half second, by which time the gain has settled.
        for (int n = length - detectorRate / 2; n < length; ++n)
            peak = std::max (peak, (double) std::abs (l[(size_t) n]));

        // Reduction = level + 33 dB, 16.5 dB back, blended at 0.92 with the dry sine. The 5 ms
        // average ripples a little at twice the tone and the fast follower holds its peaks.
        const double compressedGain = std::pow (10.0, (16.5 - (levelDb + 33.0)) / 20.0);
        // For example, a weighted level of -3 dB means 30 dB of reduction. Then compressedGain =
        // 10^(-13.5 / 20) ≈ 0.211 and expected = (0.211 - 1) * 0.92 + 1 ≈ 0.274.
        const double expected = (compressedGain - 1.0) * 0.92 + 1.0;
        EXPECT_NEAR (peak, expected, 0.01) << hz << " Hz, detector level " << levelDb << " dB";
        // Ripple may pull the measured peak up to 0.01 below the expectation, but it may rise at
        // most 0.002 above it.
        EXPECT_LT (peak, expected + 0.002) << hz << " Hz";
    }
}

TEST (Compressor, FinalAttackRunsFromOneToNinetyEightMilliseconds)
{
    // A very loud 1 kHz step (reduction about 90 dB at step 6): the 5 ms level average is near
    // the top within a few ms, so the final attack shapes the rise of the reduction. Read at
    // the tone's peaks (samples 12 + 48k), where input and output give the gain directly.
    struct Case { float envelope; double ms; double lowest; double highest; };
    // Each time lands on a tone peak at n = 12 modulo 48: 5.25 ms is sample 252 = 5 * 48 + 12, and
    // 98.25 ms is 4716 = 98 * 48 + 12. With envelope 1, the reduction at 98.25 ms should be about
    // 1 - e^-1 ≈ 63% of its final value.
    const Case cases[] = {
        { 0.0f, 5.25, 0.9, 1.0 },
        { 0.0f, 20.25, 0.99, 1.01 },
        { 1.0f, 5.25, 0.0, 0.1 },
        { 1.0f, 98.25, 1.0 - std::exp (-1.0) - 0.05, 1.0 - std::exp (-1.0) + 0.05 },
        { 1.0f, 500.25, 0.99, 1.01 },
    };

    for (const auto& c : cases)
    {
        // The block equals one second here, so the whole tone goes through in a single call.
        auto comp = makeCompressor (1.0f, c.envelope, detectorRate);
        runSilence (*comp, 2000);

        std::vector<float> l ((size_t) detectorRate), r ((size_t) detectorRate);
        for (int n = 0; n < detectorRate; ++n)
            l[(size_t) n] = r[(size_t) n] = 1000.0f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * n / 48.0);
        const auto input = l;
        comp->process (l.data(), r.data(), l.data(), r.data(), detectorRate);

        auto reductionAt = [&] (size_t n)
        {
            // This undoes the dry blend. Since out / in = 1 + (g - 1) * mix, the wet gain is g =
            // (out / in - 1) / mix + 1, and subtracting its dB from the makeup gives the
            // reduction.
            const double gain = ((double) l[n] / input[n] - 1.0) / comp->getMix() + 1.0;
            return comp->getMakeup() - 20.0 * std::log10 (gain);
        };

        // 47964 = 999 * 48 + 12, the last peak before the end of the second.
        const double final = reductionAt ((size_t) detectorRate - 36);
        // A 60 dB peak, minus 3.01 dB from a sine's peak to its mean square, plus 33 dB above the
        // -33 dB threshold, gives about 90 dB.
        ASSERT_NEAR (final, 60.0 - 3.01 + 33.0, 0.5) << "envelope " << c.envelope;

        // lround(5.25 * 48) = 252 and lround(500.25 * 48) = 24012, both at tone peaks.
        const double fraction = reductionAt ((size_t) std::lround (c.ms * detectorRate / 1000.0)) / final;
        EXPECT_GE (fraction, c.lowest) << "envelope " << c.envelope << " at " << c.ms << " ms";
        EXPECT_LE (fraction, c.highest) << "envelope " << c.envelope << " at " << c.ms << " ms";
    }
}

TEST (Compressor, EnableCrossfadesOver150ms)
{
    auto fading = makeCompressor (1.0f, 0.0f, 1024);
    auto steady = makeCompressor (1.0f, 0.0f, 1024);
    // floor(48000 * 0.15) = 7200 samples of fade.
    const int fadeLength = (int) std::floor (detectorRate * 0.15);

    auto sine = [] (int n) { return 0.8f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * n / detectorRate); };
    int n = 0;
    auto block = [&] (Compressor& c, std::vector<float>& l, std::vector<float>& r, int start)
    {
        for (size_t i = 0; i < l.size(); ++i)
            l[i] = r[i] = sine (start + (int) i);
        c.process (l.data(), r.data(), l.data(), r.data(), (int) l.size());
    };

    std::vector<float> fl (480), fr (480), sl (480), sr (480);
    // A second with both units on brings them to the same settled state before one is switched
    // off.
    for (; n < detectorRate; n += 480)
    {
        block (*fading, fl, fr, n);
        block (*steady, sl, sr, n);
    }

    fading->enabled = false;
    fading->enableSmoother.setTargetValue (0.0f);

    // This runs 17 blocks, 8160 samples in all: the 7200-sample fade plus two blocks after it.
    for (int done = 0; done < fadeLength + 960; done += 480, n += 480)
    {
        block (*fading, fl, fr, n);
        block (*steady, sl, sr, n);

        for (int i = 0; i < 480; ++i)
        {
            const int step = done + i + 1;
            // The weight drops by 1 / 7200 per sample, starting with the first: step 1 gives 1 -
            // 1/7200, and from step 7200 on the weight is 0, leaving only the dry sine.
            const float v = step >= fadeLength ? 0.0f : 1.0f - (float) step / (float) fadeLength;
            const float dry = sine (n + i);
            // The fading output must equal the dry sine plus the weighted difference toward the
            // still-enabled twin's output.
            ASSERT_NEAR (fl[(size_t) i], dry + (sl[(size_t) i] - dry) * v, 1.0e-4f) << "fade step " << step;
            // Both channels carry the same sine, so they must stay identical all through the fade.
            ASSERT_EQ (fl[(size_t) i], fr[(size_t) i]);
        }
    }

    // Faded out: the module returns at once and leaves the audio untouched.
    std::vector<float> l (480, 0.3f), r (480, -0.3f);
    fading->process (l.data(), r.data(), l.data(), r.data(), 480);
    EXPECT_EQ (l, std::vector<float> (480, 0.3f));
    EXPECT_EQ (r, std::vector<float> (480, -0.3f));
}

TEST (Compressor, BlockLongerThanThePreparedBuffersMatchesShortBlocks)
{
    // Both are prepared for 64 samples, while the whole run below asks for 5000 at once.
    auto whole = makeCompressor (0.8f, 0.4f, 64);
    auto chunked = makeCompressor (0.8f, 0.4f, 64);

    // Settled glides: the detector takes threshold and knee once per block.
    runSilence (*whole, 600);
    runSilence (*chunked, 600);

    // The left channel drops 20 dB after sample 2500, so the release is exercised too.
    std::vector<float> l (5000), r (5000);
    for (size_t i = 0; i < l.size(); ++i)
    {
        l[i] = (float) std::sin (0.02 * (double) i) * (i > 2500 ? 0.1f : 1.0f);
        r[i] = (float) std::sin (0.05 * (double) i);
    }

    auto wl = l, wr = r;
    whole->process (wl.data(), wr.data(), wl.data(), wr.data(), 5000);

    std::vector<float> cl (l.size()), cr (r.size());
    // Chunks of 50 are smaller than the prepared 64 and use separate input and output arrays, so
    // out-of-place processing is compared as well.
    for (int start = 0; start < 5000; start += 50)
        chunked->process (l.data() + start, r.data() + start, cl.data() + start, cr.data() + start, 50);

    for (size_t i = 0; i < l.size(); ++i)
    {
        // ASSERT_EQ demands bit-identical samples.
        ASSERT_EQ (wl[i], cl[i]) << "sample " << i;
        ASSERT_EQ (wr[i], cr[i]) << "sample " << i;
    }
}

TEST (Compressor, DetectorLevelIsExactToAHundredThousandthOfADecibel)
{
    // Mean squares from far below the silence floor to far above full scale, and exact silence.
    double worst = 0.0;
    float worstAt = 0.0f;

    // Multiplying by 1.0013 covers 36 decades in roughly 64,000 points.
    for (float ms = 1.0e-30f; ms < 1.0e6f; ms *= 1.0013f)
    {
        // Beside the approximation, the float result itself rounds by up to 1.2e-7 of its size.
        const double exact = 10.0 * std::log10 ((double) ms);
        // Only the error beyond the float rounding allowance counts; at -100 dB, for example, that
        // allowance is 2e-5 dB.
        const double error = std::abs ((double) Compressor::levelInDb (ms) - exact) - 2.0e-7 * std::abs (exact);
        if (error > worst)
        {
            worst = error;
            worstAt = ms;
        }
    }

    EXPECT_LT (worst, 1.0e-5) << "worst at a mean square of " << worstAt;
    // Exact silence maps to a fixed floor of -144.5 rather than to minus infinity.
    EXPECT_EQ (Compressor::levelInDb (0.0f), -144.5f);
}
