#pragma once

#include "engine/LinearSmoother.h"

// Two-channel trapezoidal state-variable filter with eight output modes. Cutoff,
// resonance and mode-4 gain glide over 10 ms; the glides advance on channel 0
// only, so a stereo caller runs channel 0 before channel 1 of each frame.
class StateVariableFilter
{
public:
    StateVariableFilter();

    // Does nothing when the rate is unchanged, so running glides and state survive.
    void prepare (const double& newSampleRate);
    void reset();

    void setMode (const int& newMode) noexcept { mode = newMode; }
    void setCutoff (float hz);
    void setResonance (float resonance);
    void setGain (const float& newGain);

    float processSample (const float& x, const int& channel) noexcept
    {
        if (channel == 0
            && (cutoffSmoother.isSmoothing() || resonanceSmoother.isSmoothing() || gainSmoother.isSmoothing()))
            advanceGlides();

        auto& z1 = s1[channel];
        auto& z2 = s2[channel];
        const float twoR = 2.0f * R;
        const float hp = (x - feedback * z1 - z2) * inverseDenominator;
        const float bp = g * hp + z1;
        z1 = g * hp + bp;
        const float lp = g * bp + z2;
        z2 = g * bp + lp;

        switch (mode)
        {
            case 0: return lp;
            case 1: return bp;
            case 2: return hp;
            case 3: return twoR * bp;
            case 4: return x + gainCoefficient * twoR * bp;
            case 5: return x - twoR * bp;
            case 6: return x - 2.0f * twoR * bp;
            case 7: return lp - hp;
            default: return 0.0f;
        }
    }

    int getMode() const noexcept { return mode; }
    float getCutoff() const noexcept { return cutoff; }
    float getCutoffTarget() const noexcept { return cutoffSmoother.getTargetValue(); }
    float getResonanceTarget() const noexcept { return resonanceSmoother.getTargetValue(); }
    float getCutoffCeiling() const noexcept { return cutoffCeiling; }
    bool isGliding() const noexcept { return cutoffSmoother.isSmoothing(); }

private:
    void advanceGlides() noexcept;
    void updateQ() noexcept;
    void updateCoefficients() noexcept;

    int mode = 0;
    float cutoff = 1000.0f;
    float q = 1.0f;
    float gain = 0.01f;
    double sampleRate = 44100.0;
    float g = 1.0f;
    float R = 1.0f;
    float gainCoefficient = 0.0f;
    float feedback = 3.0f;    // 2R + g, kept with the coefficients
    float inverseDenominator = 0.25f; // 1 / (1 + 2Rg + g^2): a multiply per sample, not a divide
    float s1[2] = { 0.0f, 0.0f };
    float s2[2] = { 0.0f, 0.0f };
    LinearSmoother cutoffSmoother;
    LinearSmoother resonanceSmoother;
    LinearSmoother gainSmoother;
    float cutoffCeiling = 22000.0f;
    double rampSeconds = 0.01; // double, so that 48 kHz gives exactly 480 steps
};
