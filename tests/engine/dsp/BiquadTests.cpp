/*
 * Tests Biquad and ShelfBiquad filters against known gains at DC, at Nyquist and at the centre
 * frequency. They also check that a boost followed by the same cut cancels, and that in-place
 * block processing matches processing into a separate buffer. Filters take a frequency normalised
 * by the sample rate (hz / 44100). The cases use an integer filter type: 0 low-pass, 1 high-pass,
 * 2 band-pass, 3 notch, 4 peak, 5 low shelf and 6 high shelf. Noise input comes from a fixed-seed
 * generator, so every run sees the same samples.
 */
#include "engine/dsp/Biquad.h"
#include "engine/dsp/ShelfBiquad.h"
#include "ToneMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double biquadRate = 44100.0;

// Steady-state gain for a constant input (DC) or an alternating one (Nyquist).
double edgeGainDb (Biquad filter, bool nyquist)
{
    // The filter is passed by value, so the caller's filter state is left untouched. After 200000
    // samples the transient has died away, and the magnitude of the last output is the
    // steady-state gain. For Nyquist the input alternates, and the last sample n = 199999 is odd,
    // so it takes -1; the abs removes that sign.
    float y = 0.0f;
    for (int n = 0; n < 200000; ++n)
        y = filter.processSample (nyquist && (n & 1) ? -1.0f : 1.0f);

    return 20.0 * std::log10 (std::abs (y));
}

// Uses a linear congruential generator. The top 24 bits are divided by 2^24 to give [0, 1), then
// mapped to [-1, 1).
std::vector<float> noise (int length)
{
    std::vector<float> v ((size_t) length);
    unsigned state = 12345;
    for (auto& x : v)
    {
        state = state * 1664525u + 1013904223u;
        x = (float) (state >> 8) / (float) (1u << 24) * 2.0f - 1.0f;
    }
    return v;
}
}

TEST (Biquad, ShelvesReachTheirGainsAtTheEdges)
{
    struct Case { const char* name; int type; double hz; double gainDb; bool nyquist; double expectedDb; };
    const Case cases[] = {
        { "compressor low shelf at DC", 5, 50.0, -12.1, false, -12.1 },
        { "compressor low shelf at Nyquist", 5, 50.0, -12.1, true, 0.0 },
        { "compressor high shelf at Nyquist", 6, 9950.0, 8.2, true, 8.2 },
        { "compressor high shelf at DC", 6, 9950.0, 8.2, false, 0.0 },
        { "low shelf boost at DC", 5, 200.0, 3.0, false, 3.0 },
        { "high shelf cut at Nyquist", 6, 3000.0, -6.0, true, -6.0 },
        { "low-pass at DC", 0, 1000.0, 0.0, false, 0.0 },
        { "high-pass at Nyquist", 1, 1000.0, 0.0, true, 0.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (edgeGainDb (Biquad (c.type, c.hz / biquadRate, 0.707106781186548, c.gainDb), c.nyquist), c.expectedDb, 0.01) << c.name;
}

TEST (Biquad, ResponsesAtTheCentreFrequency)
{
    struct Case { const char* name; int type; double q; double gainDb; double expectedDb; double tolerance; };
    // -3.0103 dB is 20·log10(1/sqrt(2)), the gain of a Butterworth low-pass or high-pass at its
    // corner.
    const Case cases[] = {
        { "low-pass -3 dB", 0, 0.707106781186548, 0.0, -3.0103, 0.01 },
        { "high-pass -3 dB", 1, 0.707106781186548, 0.0, -3.0103, 0.01 },
        { "band-pass 0 dB", 2, 2.0, 0.0, 0.0, 0.01 },
        { "peak boost", 4, 1.0, 6.0, 6.0, 0.01 },
        { "peak cut", 4, 1.0, -9.0, -9.0, 0.01 },
        { "peak 0 dB", 4, 1.0, 0.0, 0.0, 0.001 },
    };

    for (const auto& c : cases)
    {
        Biquad f (c.type, 1000.0 / biquadRate, c.q, c.gainDb);
        EXPECT_NEAR (toneGainDb ([&f] (float x) { return f.processSample (x); }, 1000.0, biquadRate), c.expectedDb, c.tolerance) << c.name;
    }

    // A notch at its centre should remove the tone almost entirely, so the test only requires it
    // to be below -50 dB.
    Biquad notch (3, 1000.0 / biquadRate, 1.0, 0.0);
    EXPECT_LT (toneGainDb ([&notch] (float x) { return notch.processSample (x); }, 1000.0, biquadRate), -50.0);
}

TEST (Biquad, BoostFollowedBySameCutIsFlat)
{
    struct Case { const char* name; int type; double hz; double gainDb; };
    const Case cases[] = {
        { "saturator low shelves", 5, 200.0, 3.0 },
        { "deep low shelf", 5, 50.0, 12.1 },
        { "high shelf", 6, 9950.0, 8.2 },
        { "peak", 4, 1000.0, 10.0 },
    };

    const auto input = noise (20000);

    for (const auto& c : cases)
    {
        Biquad boost (c.type, c.hz / biquadRate, 0.707106781186548, c.gainDb);
        // Negating the gain gives the inverse response for shelves and peaks. Running both stages
        // in place over the same noise should therefore restore the input.
        Biquad cut (c.type, c.hz / biquadRate, 0.707106781186548, -c.gainDb);
        auto signal = input;
        boost.processBlock (signal.data(), signal.data(), (int) signal.size());
        cut.processBlock (signal.data(), signal.data(), (int) signal.size());

        float worst = 0.0f;
        for (size_t i = 0; i < signal.size(); ++i)
            worst = std::max (worst, std::abs (signal[i] - input[i]));

        EXPECT_LT (worst, 3.0e-4f) << c.name; // float coefficients: flat to about 0.002 dB
    }
}

TEST (Biquad, ZeroGainShelvesAndPeakPassUnchanged)
{
    const auto input = noise (4000);

    for (int type : { 4, 5, 6 })
    {
        // At 0 dB the shelves and the peak should reduce to a pass-through, within 1e-6 of the
        // input at every sample.
        Biquad f (type, 0.01, 0.707106781186548, 0.0);
        std::vector<float> out (input.size());
        f.processBlock (input.data(), out.data(), (int) input.size());

        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR (out[i], input[i], 1.0e-6f) << "type " << type << " sample " << i;
    }
}

TEST (Biquad, InPlaceMatchesSeparateBuffers)
{
    const auto input = noise (1000);
    // The two filters are built identically, so the separate-buffer and in-place outputs must
    // match exactly, not just within a tolerance.
    ShelfBiquad a (200.0 / biquadRate, 0.707106781186548, 3.0);
    ShelfBiquad b (200.0 / biquadRate, 0.707106781186548, 3.0);

    std::vector<float> separate (input.size());
    a.processBlock (input.data(), separate.data(), (int) input.size());
    auto inPlace = input;
    b.processBlock (inPlace.data(), inPlace.data(), (int) inPlace.size());

    EXPECT_EQ (separate, inPlace);
    // +3 dB at DC confirms that ShelfBiquad behaves as a low shelf.
    EXPECT_NEAR (edgeGainDb (ShelfBiquad (200.0 / biquadRate, 0.707106781186548, 3.0), false), 3.0, 0.01); // always a low shelf
}
