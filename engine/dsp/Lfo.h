#pragma once

#include "engine/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// Ten-shape LFO (0 sine ... 9 sample-and-hold, the order of the Trip Wave choices).
// Drives the filter drift and the Trip box preview.
class Lfo
{
public:
    Lfo();

    void prepare (double newSampleRate);
    void resetPhase (double newPhase);

    void setRate (double hz);
    void setShape (int newShape) noexcept { shape = newShape; }
    void setPulseWidth (float width) noexcept { pulseWidth = width; }
    void setPhase (double newPhase) noexcept;
    void setDepth (float depth) noexcept { depthSmoother.setTargetValue (depth); }

    float getNextSample() noexcept;
    float getNextSampleScaled() noexcept { const auto depth = depthSmoother.getNextValue(); return depth * getNextSample(); }
    // getNextSampleScaled for each of numSamples samples.
    void fillScaled (float* destination, int numSamples) noexcept;

    double getPhase() const noexcept { return phase; }
    double getIncrement() const noexcept { return increment; }

    // Repeatable output for tests; the engine keeps its random seed.
    void setSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    // Value of a deterministic shape (0 ... 8) at phase 0 <= phase < 2 pi; shared with TripLfo.
    static float shapeValue (int shape, double phase, float pulseWidth) noexcept;

    static bool isSquareHigh (double phase, float pulseWidth) noexcept
    {
        return phase < (double) pulseWidth * juce::MathConstants<double>::twoPi;
    }

    // One step of a phase kept in 0 <= phase < 2 pi, in constant time whatever the step: a
    // step of a whole cycle or more (a rate near or above the sample rate) wraps in one go,
    // and one that overflows starts the cycle again.
    static double advancePhase (double phase, double increment) noexcept
    {
        constexpr auto twoPi = juce::MathConstants<double>::twoPi;
        phase += increment;

        if (phase >= twoPi)
        {
            phase -= twoPi;

            if (phase >= twoPi)
                phase = std::isfinite (phase) ? std::fmod (phase, twoPi) : 0.0;
        }

        return phase;
    }

private:
    static double wrapPhase (double newPhase) noexcept;
    float drawHeld (float previous) noexcept;

    double sampleRate = 44100.0;
    double rate = 1.0;
    int shape = 0;
    float rampSeconds = 0.05f;
    double increment = 1.0;
    double phase = 0.0;
    float pulseWidth = 0.5f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> depthSmoother { 1.0f };
    int lastSign = -1;
    float heldValue = 0.0f;
    juce::Random random;
    LinearSmoother rateSmoother;
};
