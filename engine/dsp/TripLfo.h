#pragma once

#include "engine/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The Trip modulator: the Lfo shapes with a gliding rate, a phase that can follow
// the host timeline and a one-pole output smoothing (100 Hz, or 20 kHz for S&H
// so its steps stay sharp).
class TripLfo
{
public:
    TripLfo();

    void prepare (double newSampleRate);

    void setRate (double hz);

    // Also chooses the output smoothing: every shape but sample-and-hold is smoothed at 100 Hz.
    void setShape (int newShape) noexcept;
    void setSmoothOutput (bool shouldSmooth) noexcept;

    void syncToPosition (double timeInSeconds, double phaseOffset) noexcept;

    float getNextSample() noexcept;

    void setPhase (double newPhase) noexcept;
    void setDepth (float depth) noexcept { depthSmoother.setTargetValue (depth); }
    void setRampTime (float seconds);

    int getShape() const noexcept { return shape; }
    bool isSmoothingOutput() const noexcept { return smoothOutput; }
    double getSmoothingPole() const noexcept { return b; }
    double getPhase() const noexcept { return phase; }

    // Repeatable output for tests; the engine keeps its random seed.
    void setSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

private:
    void updateSmoothing() noexcept;

    double rate = 1.0;
    int shape = 0;
    float rampSeconds = 0.05f;
    bool smoothOutput = true;
    double a0;
    double b;
    double y = 0.0;
    double cutoffRatio = 0.45;
    double increment = 1.0;
    double phase = 0.0;
    float pulseWidth = 0.5f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> depthSmoother { 1.0f };
    int lastSign = -1;
    float heldValue = 0.0f;
    juce::Random random;
    double sampleRate = 44100.0;
    LinearSmoother rateSmoother;
};
