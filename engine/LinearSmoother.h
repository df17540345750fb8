#pragma once

// Linear ramp over one float value: the parameters' 10 ms smoothing and the
// engine's gain, crossfade and enable ramps. Audio-thread only once prepared.
class LinearSmoother
{
public:
    LinearSmoother() = default;

    // Snaps to the target and sets the ramp length to floor(seconds * rate) steps.
    void reset (double newSampleRate, double rampSeconds) noexcept;

    // Starts a ramp of exactly the configured length from the current value.
    // Inline: the DSP blocks call it per sample.
    void setTargetValue (float newTarget) noexcept
    {
        if (newTarget == target)
            return;

        target = newTarget;

        if (stepsToTarget <= 0)
        {
            snap();
            return;
        }

        countdown = stepsToTarget;
        // A multiply, not a divide: the filters move their targets every sample and
        // this sits on their critical path. The last step still lands on the target.
        step = (target - current) * inverseSteps;
    }

    // Jumps straight to a value: no ramp runs afterwards.
    void setCurrentAndTargetValue (float newValue) noexcept;

    float getNextValue() noexcept
    {
        if (countdown <= 0)
            return target;

        --countdown;
        current = countdown == 0 ? target : current + step;
        return current;
    }

    // Advances by n steps at once (the end result equals n calls of getNextValue).
    void skip (int numSamples) noexcept;

    void snap() noexcept { current = target; countdown = 0; }

    float getCurrentValue() const noexcept { return current; }
    float getTargetValue() const noexcept { return target; }
    bool isSmoothing() const noexcept { return countdown > 0; }
    int getRemainingSteps() const noexcept { return countdown; }
    int getRampLength() const noexcept { return stepsToTarget; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    double sampleRate = 44100.0;
    float current = 0.01f;
    float target = 0.01f;
    float step = 0.0f;
    int countdown = 0;
    int stepsToTarget = 441;
    float inverseSteps = 1.0f / 441.0f;
};
