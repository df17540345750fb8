/*
 * Tests the Lfo and TripLfo oscillators and their shared phase wrapping. Each test prepares an
 * oscillator, sets its shape, rate, seed or phase, and reads samples. Together they check shape
 * values at fixed phases, sample-and-hold redraws lined up with the square's flips, that
 * fillScaled matches per-sample output, the 2205-sample rate glide, TripLfo's host sync and output
 * smoothing, and finite output with an in-range phase at any step size.
 */
#include "engine/dsp/Lfo.h"
#include "engine/dsp/TripLfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// A juce::Random seed whose next nextFloat() is exactly 0.5, i.e. a sample-and-hold draw of 0.
juce::int64 seedDrawingHalf()
{
    // The result satisfies seed * multiplier + 11 ≡ wanted modulo 2^48, obtained by subtracting 11
    // and multiplying by the multiplier's inverse.
    const juce::uint64 multiplier = 0x5deece66dULL;
    juce::uint64 inverse = multiplier; // Newton iteration for the inverse modulo 2^64
    // An odd number is its own inverse modulo 8, and each Newton step doubles the correct low
    // bits: 3, 6, 12, 24, 48, 96 after six steps, which covers all 64.
    for (int i = 0; i < 6; ++i)
        inverse *= 2 - multiplier * inverse;

    const juce::uint64 wanted = 0x800000000000ULL;
    return (juce::int64) (((wanted - 11) * inverse) & 0xffffffffffffULL);
}
}

TEST (Lfo, ShapesAtNamedPhases)
{
    struct Case { int shape; double phase; float expected; };
    // Each case sets a fresh oscillator's phase and reads its first sample, so the value comes
    // from exactly that phase. Phases 1e-9 below pi or 2 pi check the value just before a jump.
    const Case cases[] = {
        { 0, 0.0, 0.0f }, { 0, pi / 2, 1.0f }, { 0, 3 * pi / 2, -1.0f },
        { 1, 0.0, 0.0f }, { 1, pi / 2, 1.0f }, { 1, pi, 0.0f }, { 1, 3 * pi / 2, -1.0f },
        { 2, 0.0, -1.0f }, { 2, pi, 0.0f }, { 2, 1.5 * pi, 0.5f },
        { 3, 0.0, 1.0f }, { 3, pi, 0.0f }, { 3, 0.5 * pi, 0.5f },
        { 4, 0.0, 1.0f }, { 4, pi - 1.0e-9, 1.0f }, { 4, pi, -1.0f }, { 4, 2 * pi - 1.0e-9, -1.0f },
        { 5, 0.0, -1.0f }, { 5, pi, 0.0f }, { 5, 2 * pi - 1.0e-9, 1.0f },
        { 6, 0.0, 1.0f }, { 6, pi, 0.0f }, { 6, 2 * pi - 1.0e-9, -1.0f },
        { 7, 0.0, -1.0f }, { 7, 1.0, 0.0f }, { 7, 2 * pi - 1.0e-9, (float) (1.0 - 2.0 * std::pow (1.0 + 2 * pi, -2 * pi)) },
        { 8, 0.0, 1.0f }, { 8, 1.0, 0.0f }, { 8, 2 * pi - 1.0e-9, (float) (2.0 * std::pow (1.0 + 2 * pi, -2 * pi) - 1.0) },
    };

    for (const auto& c : cases)
    {
        Lfo lfo;
        lfo.prepare (44100.0);
        lfo.setShape (c.shape);
        lfo.setPhase (c.phase);
        EXPECT_NEAR (lfo.getNextSample(), c.expected, 2.0e-6f) << "shape " << c.shape << " at phase " << c.phase;
    }
}

TEST (Lfo, SampleAndHoldRedrawsExactlyWhenTheSquareFlips)
{
    Lfo hold, square;
    for (auto* lfo : { &hold, &square })
    {
        lfo->setRate (40.0);
        lfo->prepare (48000.0);
    }
    hold.setShape (9);
    square.setShape (4);
    hold.setSeed (42);

    float lastHeld = hold.getNextSample();
    float lastSquare = square.getNextSample();
    EXPECT_NE (lastHeld, 0.0f); // the first sample, in the high half, draws at once
    int changes = 0;

    for (int n = 1; n < 48000; ++n)
    {
        const float held = hold.getNextSample();
        const float sq = square.getNextSample();
        // The held value changes on exactly the samples where the square flips.
        ASSERT_EQ (held != lastHeld, sq != lastSquare) << "sample " << n;
        ASSERT_GE (held, -1.0f);
        ASSERT_LT (held, 1.0f);
        changes += held != lastHeld ? 1 : 0;
        lastHeld = held;
        lastSquare = sq;
    }

    // Forty cycles in one second would give 80 changes; the glide up from 0.01 Hz over the first
    // 2205 samples loses about one cycle.
    EXPECT_NEAR (changes, 78, 3); // two per cycle once the 40 Hz glide is done
}

TEST (Lfo, FilledRunsMatchSampleBySampleScaledOutput)
{
    // The filter drift's sample-and-hold (its own loop, through rate and depth glides and
    // many redraws) and a sine (the general path), in runs of several lengths.
    for (const int shape : { 9, 0 })
    {
        Lfo filled, reference;
        for (auto* lfo : { &filled, &reference })
        {
            lfo->setRate (0.86);
            lfo->prepare (48000.0);
            lfo->setShape (shape);
            lfo->setSeed (5);
        }

        std::vector<float> run (700);
        int position = 0;

        // Since 700 + 1 + 64 = 765, the rate and depth change falls between two runs.
        for (const int length : { 700, 1, 64, 333, 700, 700, 700, 700 })
        {
            if (position == 765)
                for (auto* lfo : { &filled, &reference })
                {
                    lfo->setRate (90.0);
                    lfo->setDepth (0.4f);
                }

            // fillScaled must give bit-identical values to calling getNextSampleScaled once per
            // sample.
            filled.fillScaled (run.data(), length);

            for (int i = 0; i < length; ++i)
                ASSERT_EQ (run[(size_t) i], reference.getNextSampleScaled()) << "shape " << shape << ", sample " << position + i;

            position += length;
        }

        EXPECT_EQ (filled.getPhase(), reference.getPhase()) << "shape " << shape;
    }
}

TEST (Lfo, RepeatedDrawIsRedrawnByLfoButKeptByTripLfo)
{
    const auto seed = seedDrawingHalf();

    juce::Random reference (seed);
    // A first draw of 0.5 maps to a held value of (0.5 - 0.5) * 2 = 0.
    ASSERT_EQ (reference.nextFloat(), 0.5f);
    const float secondDraw = (reference.nextFloat() - 0.5f) * 2.0f;

    Lfo lfo;
    lfo.prepare (44100.0);
    lfo.setShape (9);
    lfo.setSeed (seed);
    // Lfo does not output that 0 draw; its first sample is the second draw.
    EXPECT_EQ (lfo.getNextSample(), secondDraw);

    TripLfo trip;
    trip.prepare (44100.0);
    trip.setShape (9);
    trip.setSeed (seed);
    // TripLfo outputs the 0 from the first draw.
    EXPECT_EQ (trip.getNextSample(), 0.0f);
}

TEST (Lfo, RateGlidesOver2205SamplesAtAnyRate)
{
    for (double sampleRate : { 44100.0, 96000.0 })
    {
        Lfo lfo;
        lfo.setRate (10.0);
        lfo.prepare (sampleRate); // takes the first glide step
        for (int i = 0; i < 1101; ++i)
            lfo.getNextSample();

        // prepare took step 1 and the loop took 1101 more, so 1102 of the 2205 steps are done.
        // That is 0.01 + 9.99 * 0.49977 ≈ 5.003 Hz, given here as radians per sample.
        const double expectedMid = (0.01 + (10.0 - 0.01) * 1102.0 / 2205.0) * 2 * pi / sampleRate;
        EXPECT_NEAR (lfo.getIncrement(), expectedMid, 1.0e-4 * expectedMid) << sampleRate;

        lfo.setRate (10.0); // same rate: the glide carries on
        for (int i = 0; i < 1102; ++i)
            lfo.getNextSample();

        // After 2204 steps the glide is still one step short of the target.
        EXPECT_LT (lfo.getIncrement(), 10.0 * 2 * pi / sampleRate) << sampleRate;
        lfo.getNextSample();
        EXPECT_NEAR (lfo.getIncrement(), 10.0 * 2 * pi / sampleRate, 1.0e-12) << sampleRate;
    }
}

TEST (TripLfo, SyncPhaseStaysInRangeForNegativeTimes)
{
    struct Case { double time; double offset; double expected; };
    // At 1 Hz the phase is 2 pi times the time plus the offset, wrapped into [0, 2 pi). For
    // example, -0.25 s gives -pi/2, which wraps to 1.5 pi, and -3.75 s with offset pi gives -6.5
    // pi, which wraps by 8 pi to 1.5 pi. An expected value of -1 means only the range is checked.
    const Case cases[] = {
        { -0.25, 0.0, 1.5 * pi },
        { -0.001, 0.0, 2 * pi - 0.002 * pi },
        { -3.75, pi, 1.5 * pi },
        { 1.25, 0.0, 0.5 * pi },
        { -1.0e12, 0.3, -1.0 },
        { -123456.789, 0.0, -1.0 },
    };

    for (const auto& c : cases)
    {
        TripLfo trip;
        trip.prepare (48000.0); // 1 Hz until told otherwise
        trip.syncToPosition (c.time, c.offset);
        EXPECT_GE (trip.getPhase(), 0.0) << c.time;
        EXPECT_LT (trip.getPhase(), 2 * pi) << c.time;
        if (c.expected >= 0.0)
        {
            EXPECT_NEAR (trip.getPhase(), c.expected, 1.0e-6) << c.time;
        }
    }
}

TEST (TripLfo, SmoothingFollowsTheShape)
{
    TripLfo trip;
    trip.prepare (48000.0);
    // The pole is exp(-2 pi fc / rate), with fc at 100 Hz for the default shape.
    EXPECT_NEAR (trip.getSmoothingPole(), std::exp (-2 * pi * 100.0 / 48000.0), 1.0e-12);

    trip.setShape (9);
    EXPECT_FALSE (trip.isSmoothingOutput());
    // Shape 9 turns the smoothing off and moves the cutoff to 20 kHz.
    EXPECT_NEAR (trip.getSmoothingPole(), std::exp (-2 * pi * 20000.0 / 48000.0), 1.0e-12);

    trip.prepare (44100.0);
    // At 44.1 kHz, exp(-2 pi * 20000 / 44100) ≈ exp(-2.85) ≈ 0.058.
    EXPECT_NEAR (trip.getSmoothingPole(), 0.058, 0.001);

    trip.setShape (4);
    EXPECT_TRUE (trip.isSmoothingOutput());
    EXPECT_NEAR (trip.getSmoothingPole(), std::exp (-2 * pi * 100.0 / 44100.0), 1.0e-12);
}

TEST (TripLfo, PrepareKeepsTheOutputMemory)
{
    TripLfo trip;
    trip.setShape (4);
    trip.prepare (48000.0);
    trip.setRate (0.5); // glides down from 0.01 Hz: the square stays high
    float settled = 0.0f;
    for (int i = 0; i < 4800; ++i)
        settled = trip.getNextSample();

    ASSERT_NEAR (settled, 1.0f, 1.0e-3f);
    // Had prepare cleared the output memory, the next sample would restart from 0 and rise through
    // the 100 Hz pole instead of staying above 0.9.
    trip.prepare (48000.0);
    EXPECT_GT (trip.getNextSample(), 0.9f);
}

// Steps of a whole cycle or more come from rates near or above the sample rate: a host
// that runs at a few hertz, or a tempo far beyond any song's. Each one wraps at once.
TEST (LfoPhase, AnyStepWrapsIntoOneCycle)
{
    // The steps run from half a radian up to the largest double and infinity.
    const double steps[] { 0.5, 2 * pi - 1.0e-9, 2 * pi, 2.5 * 2 * pi, 1.0e6, 1.0e15, 1.0e300,
                           std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity() };

    for (const auto step : steps)
    {
        auto phase = 6.0;
        for (int i = 0; i < 1000; ++i)
        {
            phase = Lfo::advancePhase (phase, step);
            ASSERT_GE (phase, 0.0) << step;
            ASSERT_LT (phase, 2 * pi) << step;
        }
    }

    // Below a cycle per step nothing differs from a plain subtraction.
    EXPECT_EQ (Lfo::advancePhase (6.0, 0.5), 6.5 - 2 * pi);
    // From phase 1.0, a 0.5 step does not cross 2 pi, so there is no wrap.
    EXPECT_EQ (Lfo::advancePhase (1.0, 0.5), 1.5);
}

TEST (LfoPhase, OscillatorsFarAboveTheSampleRateStayInRange)
{
    const double rates[] { 100.0, 47999.0, 1.0e9, 1.0e30, std::numeric_limits<double>::infinity() };

    for (const auto rate : rates)
        for (int shape : { 0, 4, 9 })
        {
            Lfo lfo;
            lfo.setShape (shape);
            // At a 1 Hz sample rate, even the lowest tested rate makes 100 cycles per step.
            lfo.prepare (1.0); // a host's 1 Hz
            lfo.setRate (rate);

            TripLfo trip;
            trip.setShape (shape);
            trip.prepare (1.0);
            trip.setRate (rate);

            std::vector<float> filled (3000);
            // fillScaled runs first and getNextSample carries on from where it stopped, so both
            // paths are checked on the same fast phase.
            lfo.fillScaled (filled.data(), (int) filled.size());

            for (int i = 0; i < 3000; ++i)
            {
                ASSERT_TRUE (std::isfinite (lfo.getNextSample())) << rate << " shape " << shape;
                ASSERT_TRUE (std::isfinite (trip.getNextSample())) << rate << " shape " << shape;
                ASSERT_TRUE (std::isfinite (filled[(size_t) i])) << rate << " shape " << shape;
            }

            EXPECT_GE (lfo.getPhase(), 0.0);
            EXPECT_LT (lfo.getPhase(), 2 * pi);
            EXPECT_GE (trip.getPhase(), 0.0);
            EXPECT_LT (trip.getPhase(), 2 * pi);
        }
}
