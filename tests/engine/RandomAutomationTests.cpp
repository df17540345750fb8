/*
 * Runs TovikInput at seven sample rates for 0.75 s each, through random block sizes, while
 * parameters, the case sound and the module order change at random between blocks. It fails on the
 * first output sample that is not finite or is subnormal. One seeded Random drives both the input
 * and the changes, so every run repeats exactly.
 */
#include "ProcessorFixture.h"

#include <cmath>

namespace
{
// Noise with loud bursts and stretches of silence, where denormals would grow.
float testSample (juce::Random& random, int i, double rate)
{
    // The pattern repeats every 0.25 s: loud noise up to ±4 for 0.02 s, silence until 0.12 s, then
    // quiet noise. At 48 kHz that is 960, 4800 and 6240 samples.
    const auto second = (double) i / rate;
    const auto phase = std::fmod (second, 0.25);

    if (phase < 0.02)
        return (random.nextFloat() * 2.0f - 1.0f) * 4.0f;

    if (phase < 0.12)
        return 0.0f;

    return (random.nextFloat() * 2.0f - 1.0f) * 0.3f;
}
} // namespace

TEST (RandomAutomation, OutputStaysFiniteAndNormalAtEveryRateAndBlockSize)
{
    const double rates[] { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    juce::Random random (7);

    for (const auto rate : rates)
    {
        auto p = std::make_unique<TovikInput>();
        // Prepared for 4096 samples, the largest block drawn below.
        p->prepareToPlay (rate, 4096);
        auto parameters = p->getParameters();

        juce::AudioBuffer<float> block (2, 4096);
        juce::MidiBuffer midi;
        const auto total = (int) (rate * 0.75);
        int done = 0;

        while (done < total)
        {
            // Block sizes from 1 to 4096, mostly small, changing every block.
            const auto n = random.nextBool() ? 1 + random.nextInt (64) : 1 + random.nextInt (4096);

            for (int k = random.nextInt (4); k > 0; --k)
                parameters[random.nextInt (parameters.size())]->setValue (random.nextFloat());

            if (random.nextInt (50) == 0)
                p->triggerCaseSound();

            if (random.nextInt (80) == 0)
                p->setModuleOrder ({ random.nextInt (4), random.nextInt (4), random.nextInt (4), random.nextInt (4) });

            juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, 0, n);
            for (int i = 0; i < n; ++i)
            {
                const auto v = testSample (random, done + i, rate);
                view.setSample (0, i, v);
                // The right channel is the left scaled by -0.5, so the two channels differ.
                view.setSample (1, i, -0.5f * v);
            }

            p->processBlock (view, midi);

            for (int ch = 0; ch < 2; ++ch)
            {
                for (int i = 0; i < n; ++i)
                {
                    const auto y = view.getSample (ch, i);
                    ASSERT_TRUE (std::isfinite (y)) << rate << " Hz, block of " << n << ", sample " << done + i;
                    ASSERT_NE (std::fpclassify (y), FP_SUBNORMAL)
                        << rate << " Hz, block of " << n << ", sample " << done + i;
                }
            }

            done += n;
        }
    }
}
