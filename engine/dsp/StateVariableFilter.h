#pragma once

#include "FloatBits.h"
#include "engine/LinearSmoother.h"

#include <cstdint>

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
    // Silences what the filter holds; cutoff, resonance, gain and their glides stay.
    void clearState() noexcept { s1[0] = s1[1] = s2[0] = s2[1] = 0.0f; }

    void setMode (const int& newMode) noexcept { mode = newMode; }
    void setCutoff (float hz);
    void setResonance (float resonance);
    void setGain (const float& newGain);

    float processSample (const float& x, const int& channel) noexcept
    {
        if (channel == 0 && isGlidingAny())
            advanceGlides();

        return tick (x, s1[channel], s2[channel], coefficients());
    }

    // The same as, for each frame i: setCutoff (cutoffTargets[i]), setResonance
    // (resonanceTargets[i]), then processSample on left[i] (channel 0) and right[i]
    // (channel 1). The glides run first for a run of frames, so the coefficients
    // are computed in a loop the compiler vectorises.
    void processStereo (float* left, float* right, const float* cutoffTargets, const float* resonanceTargets,
                        int numFrames) noexcept;

    // processStereo of first and then of second on the same buffers, in one loop.
    static void processStereoCascade (StateVariableFilter& first, StateVariableFilter& second, float* left, float* right,
                                      const float* firstCutoffs, const float* firstResonances,
                                      const float* secondCutoffs, const float* secondResonances, int numFrames) noexcept;

    // For each frame: processSample of left (channel 0) and right (channel 1) through first,
    // then through second. While neither glides, the coefficients stay in registers.
    static void processStereoCascade (StateVariableFilter& first, StateVariableFilter& second, float* left, float* right,
                                      int numFrames) noexcept;

    // tan on [0, pi/2): a polynomial on [0, pi/4] and the cotangent above it, within
    // 3e-7 relative of the exact value over every cutoff from 1 Hz to the ceiling.
    // The branches are bitwise selects: with floating-point comparisons the compiler
    // would not vectorise a loop of these.
    static float fastTan (float x) noexcept
    {
        constexpr std::int32_t quarterPiBits = 0x3f490fdb; // x is positive, so its bits order like x
        constexpr float halfPiHigh = 1.57079637f;         // float nearest pi/2
        constexpr float halfPiLow = -4.37113883e-8f;      // pi/2 - halfPiHigh
        const std::int32_t upper = FloatBits::maskOf (FloatBits::bitsOf (x) > quarterPiBits);
        const float reflected = (halfPiHigh - x) + halfPiLow; // exact subtraction when x is within a factor 2 of pi/2
        const float y = FloatBits::select (upper, reflected, x);
        const float z = y * y;
        const float t = (((((9.38540185543e-3f * z + 3.11992232697e-3f) * z + 2.44301354525e-2f) * z
                           + 5.34112807005e-2f) * z + 1.33387994085e-1f) * z + 3.33331568548e-1f) * z * y + y;
        return FloatBits::select (upper, 1.0f, t) / FloatBits::select (upper, t, 1.0f);
    }

    int getMode() const noexcept { return mode; }
    float getCutoff() const noexcept { return cutoff; }
    float getCutoffTarget() const noexcept { return cutoffSmoother.getTargetValue(); }
    float getResonanceTarget() const noexcept { return resonanceSmoother.getTargetValue(); }
    float getCutoffCeiling() const noexcept { return cutoffCeiling; }
    bool isGliding() const noexcept { return cutoffSmoother.isSmoothing(); }

    struct Coefficients
    {
        float g, R, gainCoefficient, feedback, inverseDenominator;
    };

    static constexpr int runLength = 64;

    // Each frame's coefficients over a run of at most runLength frames.
    struct RunCoefficients
    {
        float g[runLength], R[runLength], gainCoefficient[runLength], feedback[runLength], inverseDenominator[runLength];

        Coefficients at (int i) const noexcept
        {
            const auto k = (size_t) i;
            return { g[k], R[k], gainCoefficient[k], feedback[k], inverseDenominator[k] };
        }
    };

    // The glides of four filters over a run of numFrames (at most runLength) frames, as
    // processStereo would advance them with these targets, each filter's coefficients
    // going to c[f]. The glides do not depend on the audio, so a caller can advance every
    // filter it has in one pass, their recurrences overlapping, before any of them runs.
    static void glideFour (StateVariableFilter* const* filters, const float* const* cutoffTargets,
                           const float* const* resonanceTargets, int numFrames, RunCoefficients* c) noexcept;

    // The audio half of processStereoCascade over a run whose glides glideFour has
    // advanced: first's coefficients in firstRun, second's in secondRun.
    static void processStereoCascade (StateVariableFilter& first, StateVariableFilter& second, float* left, float* right,
                                      const RunCoefficients& firstRun, const RunCoefficients& secondRun,
                                      int numFrames) noexcept;

private:
    void restartGlides (bool snapCutoff);

    static Coefficients coefficientsFor (float cutoffHz, float resonance, float gainValue, float rate) noexcept
    {
        const float gValue = fastTan (3.14159265358979f * cutoffHz / rate);
        const float damping = 1.0f - resonance; // 1 / (2q) with q = 1 / (2 (1 - resonance))
        return { gValue, damping, gainValue, 2.0f * damping + gValue,
                 1.0f / (1.0f + 2.0f * damping * gValue + gValue * gValue) };
    }

    // One sample; outputMode is the mode when known where the call is compiled, else -1.
    template <int outputMode>
    static float tickIn (int runtimeMode, float x, float& z1, float& z2, const Coefficients& c) noexcept
    {
        const float twoR = 2.0f * c.R;
        const float hp = (x - c.feedback * z1 - z2) * c.inverseDenominator;
        const float bp = c.g * hp + z1;
        z1 = c.g * hp + bp;
        const float lp = c.g * bp + z2;
        z2 = c.g * bp + lp;

        switch (outputMode >= 0 ? outputMode : runtimeMode)
        {
            case 0: return lp;
            case 1: return bp;
            case 2: return hp;
            case 3: return twoR * bp;
            case 4: return x + c.gainCoefficient * twoR * bp;
            case 5: return x - twoR * bp;
            case 6: return x - 2.0f * twoR * bp;
            case 7: return lp - hp;
            default: return 0.0f;
        }
    }

    float tick (float x, float& z1, float& z2, const Coefficients& c) const noexcept
    {
        return tickIn<-1> (mode, x, z1, z2, c);
    }

    // Advances the glides of each filter over numFrames (at most runLength) frames with its
    // targets and gives each frame's coefficients. Several filters' glides go frame by frame
    // side by side, so that their recurrences overlap.
    template <size_t numFilters>
    static void glideRuns (StateVariableFilter* const* filters, const float* const* cutoffTargets,
                           const float* const* resonanceTargets, int numFrames, RunCoefficients* c) noexcept;
    template <size_t numFilters, bool gainGliding>
    static void glideRunsWith (StateVariableFilter* const* filters, const float* const* cutoffTargets,
                               const float* const* resonanceTargets, int numFrames, RunCoefficients* c) noexcept;
    void finishGlideRun (const float* cutoffs, const float* resonances, const float* gains, int firstGliding,
                         int numFrames, RunCoefficients& c) noexcept;

    template <int firstMode, int secondMode>
    static void cascade (StateVariableFilter& first, StateVariableFilter& second, float* left, float* right,
                         const float* firstCutoffs, const float* firstResonances, const float* secondCutoffs,
                         const float* secondResonances, int numFrames) noexcept;
    struct CascadeState;

    template <int firstMode, int secondMode>
    static void cascadeRun (CascadeState& state, int modeA, int modeB, float* left, float* right,
                            const RunCoefficients& ka, const RunCoefficients& kb, int numFrames) noexcept;

    template <int firstMode, int secondMode>
    static void steadyCascade (StateVariableFilter& first, StateVariableFilter& second, float* left, float* right,
                               int numFrames) noexcept;
    bool isGlidingAny() const noexcept
    {
        return cutoffSmoother.isSmoothing() || resonanceSmoother.isSmoothing() || gainSmoother.isSmoothing();
    }
    Coefficients coefficients() const noexcept { return { g, R, gainCoefficient, feedback, inverseDenominator }; }

    template <int outputMode>
    void stereoRun (float* left, float* right, const float* cutoffTargets, const float* resonanceTargets,
                    int numFrames) noexcept;

    void advanceGlides() noexcept;
    void updateCoefficients() noexcept;

    int mode = 0;
    float cutoff = 1000.0f;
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
