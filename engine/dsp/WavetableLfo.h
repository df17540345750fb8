#pragma once

#include "engine/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// Random two-step wavetable oscillator: every half cycle a new random level,
// softened by a 100 Hz one-pole. The table is redrawn in place at every wrap.
// Output is unipolar, 0 ... outputGain.
class WavetableLfo
{
public:
    WavetableLfo();

    void prepare (double newSampleRate);
    void setRate (float hz);

    float getNextSample() noexcept
    {
        if (position >= (float) tableSize)
        {
            position -= (float) tableSize;

            // Far below the audio range one step can pass the whole table: wrap it in one go.
            if (position >= (float) tableSize)
                position = std::isfinite (position) ? std::fmod (position, (float) tableSize) : 0.0f;

            drawTable();
        }

        const auto index = (int) position;
        position += increment;

        y = b * y + a0 * (double) randomTable[index];
        return ((float) y + 1.0f) * 0.5f * outputGain.getNextValue();
    }

    float getRate() const noexcept { return rate; }

    // Repeatable output for tests; the engine seeds from the clock. The table drawn
    // at construction came from the clock, so it is drawn again from the new seed.
    void setSeed (juce::int64 seed) noexcept
    {
        random.setSeed (seed);
        drawTable();
    }

    static constexpr int tableSize = 1024;

    // The owner sets the output scale through this smoother's target.
    LinearSmoother outputGain;

private:
    void drawTable() noexcept;

    double a0;
    double b;
    double y = 0.0;
    double cutoffRatio = 0.45;
    float position = 0.0f;
    float rate = 1.0f;
    double sampleRate = 44100.0;
    float increment;
    float randomTable[tableSize + 1];
    juce::Random random { juce::Time::currentTimeMillis() };
};
