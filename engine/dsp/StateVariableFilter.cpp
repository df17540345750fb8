/*
 * Turns per-frame cutoff and resonance targets into runs of per-frame coefficients and applies a
 * stereo two-state recurrence with them, either for one filter or for two filters in series.
 * glideRuns copies each filter's smoothers into locals and steps them frame by frame over at most
 * runLength frames. finishGlideRun then derives the coefficients and writes the smoothers, working
 * cutoff and gain back. Each processing loop holds the z1/z2 states in locals and stores them into
 * the filters only when the call ends. Modes 0, 2 and 4 get compiled-in tick specialisations, and
 * every other mode goes through the -1 instantiation, which is also passed the runtime mode.
 */
#include "StateVariableFilter.h"
#include "CpuDispatch.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

StateVariableFilter::StateVariableFilter() = default;

void StateVariableFilter::prepare (const double& newSampleRate)
{
    // The same rate returns at once, so a repeated prepare neither restarts the glides nor moves
    // the cutoff.
    if (newSampleRate == sampleRate)
        return;

    sampleRate = newSampleRate;
    // The ceiling is half of two below the rate, capped at 22 kHz. At 44100 Hz this gives (44100 -
    // 2) * 0.5 = 21049 Hz. At 48000 Hz it gives 23999 Hz, which is capped to 22000 Hz.
    cutoffCeiling = std::min (22000.0f, ((float) sampleRate - 2.0f) * 0.5f);

    restartGlides (true);
}

void StateVariableFilter::reset()
{
    // These neutral coefficients agree with finishGlideRun's formulas. With g = 1 and R = 1,
    // feedback is 2 * 1 + 1 = 3 and the inverse denominator is 1 / (1 + 2 + 1) = 0.25.
    g = 1.0f;
    R = 1.0f;
    gainCoefficient = 0.0f;
    feedback = 3.0f;
    inverseDenominator = 0.25f;
    s1[0] = s1[1] = s2[0] = s2[1] = 0.0f;

    // Unlike prepare, reset lets the cutoff glide to its clamped target instead of jumping there.
    restartGlides (false);
}

void StateVariableFilter::restartGlides (bool snapCutoff)
{
    // The smoothers are reset with the current rate because the number of steps in a ramp of
    // rampSeconds depends on it.
    cutoffSmoother.reset (sampleRate, rampSeconds);
    resonanceSmoother.reset (sampleRate, rampSeconds);
    gainSmoother.reset (sampleRate, rampSeconds);

    // A new rate may lower the ceiling: prepare jumps there, reset glides there.
    const auto limited = std::clamp (cutoffSmoother.getTargetValue(), 0.0f, cutoffCeiling);
    if (snapCutoff)
        cutoffSmoother.setCurrentAndTargetValue (limited);
    else
        cutoffSmoother.setTargetValue (limited);

    // The coefficients use the cutoff's current value but the gain's target, so after a restart
    // the gain starts at its target while the cutoff may still glide.
    cutoff = cutoffSmoother.getCurrentValue();
    gain = gainSmoother.getTargetValue();
    updateCoefficients();
}

void StateVariableFilter::setCutoff (float hz)
{
    // Also maps NaN to 1 Hz: a NaN coefficient would silence the filter for good.
    if (! (hz >= 1.0f))
        hz = 1.0f;

    // The target is capped at the ceiling set by the last prepare. For example, 30000 Hz at 48 kHz
    // becomes 22000 Hz.
    cutoffSmoother.setTargetValue (std::min (hz, cutoffCeiling));
}

void StateVariableFilter::setResonance (float resonance)
{
    if (! (resonance >= 0.0f))
        resonance = 0.0f;

    // Resonance is capped to [0, 1], which keeps the damping 1 - resonance in finishGlideRun
    // within [0, 1].
    resonanceSmoother.setTargetValue (std::min (resonance, 1.0f));
}

void StateVariableFilter::setGain (const float& newGain)
{
    // Gain targets are taken as given, with no range or NaN guard.
    gainSmoother.setTargetValue (newGain);
}

void StateVariableFilter::advanceGlides() noexcept
{
    cutoff = cutoffSmoother.getNextValue();
    // Resonance is only stepped here; updateCoefficients reads its value back through
    // getCurrentValue.
    resonanceSmoother.getNextValue();
    gain = gainSmoother.getNextValue();
    updateCoefficients();
}

void StateVariableFilter::updateCoefficients() noexcept
{
    const auto c = coefficientsFor (cutoff, resonanceSmoother.getCurrentValue(), gain, (float) sampleRate);
    g = c.g;
    R = c.R;
    gainCoefficient = c.gainCoefficient;
    feedback = c.feedback;
    inverseDenominator = c.inverseDenominator;
}

template <size_t numFilters>
void StateVariableFilter::glideRuns (StateVariableFilter* const* filters, const float* const* cutoffTargets,
                                     const float* const* resonanceTargets, int numFrames, RunCoefficients* c) noexcept
{
    bool gainGliding = false;
    for (size_t f = 0; f < numFilters; ++f)
        gainGliding = gainGliding || filters[f]->gainSmoother.isSmoothing();

    // Nothing in a run sets a gain: one that is not gliding at its start stays where it is,
    // and the loop then needs fewer registers.
    if (gainGliding)
        glideRunsWith<numFilters, true> (filters, cutoffTargets, resonanceTargets, numFrames, c);
    else
        glideRunsWith<numFilters, false> (filters, cutoffTargets, resonanceTargets, numFrames, c);
}

template <size_t numFilters, bool gainGliding>
void StateVariableFilter::glideRunsWith (StateVariableFilter* const* filters, const float* const* cutoffTargets,
                                         const float* const* resonanceTargets, int numFrames, RunCoefficients* c) noexcept
{
    // These arrays live on the stack and hold runLength frames, so numFrames must not exceed
    // runLength. Every caller here splits its block into runs of that length.
    float cutoffs[numFilters][runLength], resonances[numFilters][runLength], gains[numFilters][runLength];

    // Local copies, so that the loop keeps them in registers rather than in the filters.
    LinearSmoother cutoffGlide[numFilters], resonanceGlide[numFilters], gainGlide[numFilters];
    float ceiling[numFilters], workingCutoff[numFilters], workingGain[numFilters];
    int firstGliding[numFilters];

    for (size_t f = 0; f < numFilters; ++f)
    {
        cutoffGlide[f] = filters[f]->cutoffSmoother;
        resonanceGlide[f] = filters[f]->resonanceSmoother;
        gainGlide[f] = filters[f]->gainSmoother;
        ceiling[f] = filters[f]->cutoffCeiling;
        workingCutoff[f] = filters[f]->cutoff;
        workingGain[f] = filters[f]->gain;
        // numFrames stands for "no glide step in this run". Any lower value is the first frame
        // that stepped.
        firstGliding[f] = numFrames;

        // A settled gain's next value is its target, from the first frame that glides on.
        if (! gainGliding)
            std::fill (gains[f], gains[f] + numFrames, gainGlide[f].getTargetValue());
    }

    for (int i = 0; i < numFrames; ++i)
    {
        for (size_t f = 0; f < numFilters; ++f)
        {
            // setCutoff and setResonance, with their NaN guards.
            const auto hz = cutoffTargets[f][i];
            // A new target is set on every frame, so the per-frame target arrays steer the glide
            // within the run.
            cutoffGlide[f].setTargetValue (std::min (hz >= 1.0f ? hz : 1.0f, ceiling[f]));
            const auto res = resonanceTargets[f][i];
            resonanceGlide[f].setTargetValue (std::min (res >= 0.0f ? res : 0.0f, 1.0f));

            // The smoothers advance only on frames where at least one of them is still moving.
            // Otherwise the working cutoff and resonance carry over unchanged.
            if (cutoffGlide[f].isSmoothing() || resonanceGlide[f].isSmoothing() || (gainGliding && gainGlide[f].isSmoothing()))
            {
                workingCutoff[f] = cutoffGlide[f].getNextValue();
                resonanceGlide[f].getNextValue();

                if (gainGliding)
                    workingGain[f] = gainGlide[f].getNextValue();

                // The earliest stepping frame is kept, so finishGlideRun can reuse the stored
                // coefficients for every frame before it.
                firstGliding[f] = std::min (firstGliding[f], i);
            }

            cutoffs[f][i] = workingCutoff[f];
            resonances[f][i] = resonanceGlide[f].getCurrentValue();

            if (gainGliding)
                gains[f][i] = workingGain[f];
        }
    }

    for (size_t f = 0; f < numFilters; ++f)
    {
        auto& filter = *filters[f];
        filter.finishGlideRun (cutoffs[f], resonances[f], gains[f], firstGliding[f], numFrames, c[f]);
        filter.cutoff = workingCutoff[f];
        // A gain that was not gliding keeps its old value if nothing stepped. If anything stepped,
        // it becomes its target, the same value the gains array was filled with.
        filter.gain = gainGliding || firstGliding[f] == numFrames ? workingGain[f] : gainGlide[f].getTargetValue();
        filter.cutoffSmoother = cutoffGlide[f];
        filter.resonanceSmoother = resonanceGlide[f];
        filter.gainSmoother = gainGlide[f];
    }
}

// Built for wider vector units too and chosen at load time: the same IEEE operations
// lane by lane (no fused multiply-adds), so every build gives the same coefficients.
TOVIK_TARGET_CLONES
void StateVariableFilter::finishGlideRun (const float* cutoffs, const float* resonances, const float* gains,
                                          int firstGliding, int numFrames, RunCoefficients& c) noexcept
{
    const auto rate = (float) sampleRate;

    // Frames before the first glide step keep the coefficients they had; after it the
    // coefficients follow the working values, also on frames where the glide has ended.
    for (int i = 0; i < firstGliding; ++i)
    {
        // When no frame glided, firstGliding equals numFrames, so the whole run copies the stored
        // coefficients and the block below leaves them untouched.
        c.g[i] = g;
        c.R[i] = R;
        c.gainCoefficient[i] = gainCoefficient;
        c.feedback[i] = feedback;
        c.inverseDenominator[i] = inverseDenominator;
    }

    for (int i = firstGliding; i < numFrames; ++i)
    {
        // g is tan(pi * cutoff / rate). For example, a cutoff of 11025 Hz at 44100 Hz gives tan(pi
        // / 4) = 1. With resonance 0.5 this yields R = 0.5, feedback = 2 * 0.5 + 1 = 2 and an
        // inverse denominator of 1 / (1 + 1 + 1) = 1/3.
        const float gValue = fastTan (3.14159265358979f * cutoffs[i] / rate);
        const float damping = 1.0f - resonances[i];
        c.g[i] = gValue;
        c.R[i] = damping;
        c.gainCoefficient[i] = gains[i];
        c.feedback[i] = 2.0f * damping + gValue;
        c.inverseDenominator[i] = 1.0f / (1.0f + 2.0f * damping * gValue + gValue * gValue);
    }

    if (firstGliding < numFrames)
    {
        // The last frame's coefficients become the stored ones. The next run's frames before its
        // first glide step then continue from where this run ended.
        const auto last = (size_t) numFrames - 1;
        g = c.g[last];
        R = c.R[last];
        gainCoefficient = c.gainCoefficient[last];
        feedback = c.feedback[last];
        inverseDenominator = c.inverseDenominator[last];
    }
}

// Both filters' states for both channels, held locally while a cascade runs.
struct StateVariableFilter::CascadeState
{
    // Lanes 0 and 1 hold the first filter's left and right state, and lanes 2 and 3 hold the
    // second filter's.
    float z1[4], z2[4];

    CascadeState (const StateVariableFilter& first, const StateVariableFilter& second) noexcept
        : z1 { first.s1[0], first.s1[1], second.s1[0], second.s1[1] },
          z2 { first.s2[0], first.s2[1], second.s2[0], second.s2[1] }
    {
    }

    void storeTo (StateVariableFilter& first, StateVariableFilter& second) const noexcept
    {
        std::copy (z1, z1 + 2, first.s1);
        std::copy (z1 + 2, z1 + 4, second.s1);
        std::copy (z2, z2 + 2, first.s2);
        std::copy (z2 + 2, z2 + 4, second.s2);
    }
};

namespace
{
// Runs body<mode> with the mode as a constant for the modes the engine's chains use.
template <typename Body>
void withMode (int mode, Body&& body)
{
    // Any mode other than 0, 2 or 4 falls to the -1 instantiation.
    switch (mode)
    {
        case 0: body (std::integral_constant<int, 0>()); break;
        case 2: body (std::integral_constant<int, 2>()); break;
        case 4: body (std::integral_constant<int, 4>()); break;
        default: body (std::integral_constant<int, -1>()); break;
    }
}
}

void StateVariableFilter::processStereo (float* left, float* right, const float* cutoffTargets,
                                         const float* resonanceTargets, int numFrames) noexcept
{
    withMode (mode, [&] (auto m) { stereoRun<decltype (m)::value> (left, right, cutoffTargets, resonanceTargets, numFrames); });
}

template <int outputMode>
void StateVariableFilter::stereoRun (float* left, float* right, const float* cutoffTargets,
                                     const float* resonanceTargets, int numFrames) noexcept
{
    RunCoefficients c;
    // The states are worked on in locals and written back to s1 and s2 only after every run has
    // been processed.
    float z1[2] = { s1[0], s1[1] }, z2[2] = { s2[0], s2[1] };
    StateVariableFilter* self[] = { this };
    const auto runtimeMode = mode;

    for (int start = 0; start < numFrames; start += runLength)
    {
        const int n = std::min (runLength, numFrames - start);
        const float* cutoffRun[] = { cutoffTargets + start };
        const float* resonanceRun[] = { resonanceTargets + start };
        // The glides advance once per run of at most runLength frames, which keeps glideRuns
        // within its stack arrays.
        glideRuns<1> (self, cutoffRun, resonanceRun, n, &c);

        for (int i = 0; i < n; ++i)
        {
            // Both channels use the same coefficients on each frame, since one filter serves the
            // stereo pair.
            const auto k = c.at (i);
            left[start + i] = tickIn<outputMode> (runtimeMode, left[start + i], z1[0], z2[0], k);
            right[start + i] = tickIn<outputMode> (runtimeMode, right[start + i], z1[1], z2[1], k);
        }
    }

    s1[0] = z1[0];
    s1[1] = z1[1];
    s2[0] = z2[0];
    s2[1] = z2[1];
}

void StateVariableFilter::processStereoCascade (StateVariableFilter& first, StateVariableFilter& second,
                                                float* left, float* right,
                                                const float* firstCutoffs, const float* firstResonances,
                                                const float* secondCutoffs, const float* secondResonances,
                                                int numFrames) noexcept
{
    // The engine's filter modules run two high-passes or two low-passes.
    if (first.mode == 2 && second.mode == 2)
        cascade<2, 2> (first, second, left, right, firstCutoffs, firstResonances, secondCutoffs, secondResonances, numFrames);
    else if (first.mode == 0 && second.mode == 0)
        cascade<0, 0> (first, second, left, right, firstCutoffs, firstResonances, secondCutoffs, secondResonances, numFrames);
    else
        cascade<-1, -1> (first, second, left, right, firstCutoffs, firstResonances, secondCutoffs, secondResonances, numFrames);
}

template <int firstMode, int secondMode>
void StateVariableFilter::cascade (StateVariableFilter& first, StateVariableFilter& second, float* left, float* right,
                                   const float* firstCutoffs, const float* firstResonances, const float* secondCutoffs,
                                   const float* secondResonances, int numFrames) noexcept
{
    RunCoefficients c[2];
    // The states of both filters are held in one local block for the whole call and stored once at
    // the end.
    CascadeState state (first, second);
    StateVariableFilter* filters[] = { &first, &second };
    const auto modeA = first.mode, modeB = second.mode;

    for (int start = 0; start < numFrames; start += runLength)
    {
        const int n = std::min (runLength, numFrames - start);
        const float* cutoffRuns[] = { firstCutoffs + start, secondCutoffs + start };
        const float* resonanceRuns[] = { firstResonances + start, secondResonances + start };
        // Both filters' glides advance together over the same run, giving one coefficient run per
        // filter.
        glideRuns<2> (filters, cutoffRuns, resonanceRuns, n, c);
        cascadeRun<firstMode, secondMode> (state, modeA, modeB, left + start, right + start, c[0], c[1], n);
    }

    state.storeTo (first, second);
}

template <int firstMode, int secondMode>
void StateVariableFilter::cascadeRun (CascadeState& state, int modeA, int modeB, float* left, float* right,
                                      const RunCoefficients& ka, const RunCoefficients& kb, int numFrames) noexcept
{
    auto& z1 = state.z1;
    auto& z2 = state.z2;

    // One loop for both stages: the second stage's recurrence overlaps the first's.
    for (int i = 0; i < numFrames; ++i)
    {
        const auto a = ka.at (i);
        const auto b = kb.at (i);
        // Within each frame, both channels pass through the first filter and then feed the second
        // filter directly. The second stage therefore sees the first stage's output from the same
        // frame.
        const auto l = tickIn<firstMode> (modeA, left[i], z1[0], z2[0], a);
        const auto r = tickIn<firstMode> (modeA, right[i], z1[1], z2[1], a);
        left[i] = tickIn<secondMode> (modeB, l, z1[2], z2[2], b);
        right[i] = tickIn<secondMode> (modeB, r, z1[3], z2[3], b);
    }
}

void StateVariableFilter::glideFour (StateVariableFilter* const* filters, const float* const* cutoffTargets,
                                     const float* const* resonanceTargets, int numFrames, RunCoefficients* c) noexcept
{
    // This computes four filters' coefficient runs in one pass, for example two cascades sharing
    // one run. The caller must keep numFrames within runLength.
    glideRuns<4> (filters, cutoffTargets, resonanceTargets, numFrames, c);
}

void StateVariableFilter::processStereoCascade (StateVariableFilter& first, StateVariableFilter& second, float* left,
                                                float* right, const RunCoefficients& firstRun,
                                                const RunCoefficients& secondRun, int numFrames) noexcept
{
    // This overload uses coefficient runs computed beforehand and does not advance any smoother.
    // numFrames must not exceed the frames those runs hold.
    CascadeState state (first, second);
    const auto modeA = first.mode, modeB = second.mode;

    if (modeA == 2 && modeB == 2)
        cascadeRun<2, 2> (state, modeA, modeB, left, right, firstRun, secondRun, numFrames);
    else if (modeA == 0 && modeB == 0)
        cascadeRun<0, 0> (state, modeA, modeB, left, right, firstRun, secondRun, numFrames);
    else
        cascadeRun<-1, -1> (state, modeA, modeB, left, right, firstRun, secondRun, numFrames);

    state.storeTo (first, second);
}

void StateVariableFilter::processStereoCascade (StateVariableFilter& first, StateVariableFilter& second, float* left,
                                                float* right, int numFrames) noexcept
{
    // If either filter reports a glide, every sample goes through processSample, which updates
    // each filter's own state. Only settled filters take the fixed-coefficient loop below.
    if (first.isGlidingAny() || second.isGlidingAny())
    {
        for (int i = 0; i < numFrames; ++i)
        {
            const auto l = first.processSample (left[i], 0);
            const auto r = first.processSample (right[i], 1);
            left[i] = second.processSample (l, 0);
            right[i] = second.processSample (r, 1);
        }

        return;
    }

    // PRE's low-pass and bump.
    if (first.mode == 0 && second.mode == 4)
        steadyCascade<0, 4> (first, second, left, right, numFrames);
    else
        steadyCascade<-1, -1> (first, second, left, right, numFrames);
}

template <int firstMode, int secondMode>
void StateVariableFilter::steadyCascade (StateVariableFilter& first, StateVariableFilter& second, float* left,
                                         float* right, int numFrames) noexcept
{
    // The coefficients are read once for the whole block, which holds only because neither filter
    // is gliding on this path.
    const auto ka = first.coefficients();
    const auto kb = second.coefficients();
    const auto modeA = first.mode, modeB = second.mode;
    CascadeState state (first, second);
    auto& z1 = state.z1;
    auto& z2 = state.z2;

    for (int i = 0; i < numFrames; ++i)
    {
        const auto l = tickIn<firstMode> (modeA, left[i], z1[0], z2[0], ka);
        const auto r = tickIn<firstMode> (modeA, right[i], z1[1], z2[1], ka);
        left[i] = tickIn<secondMode> (modeB, l, z1[2], z2[2], kb);
        right[i] = tickIn<secondMode> (modeB, r, z1[3], z2[3], kb);
    }

    // The cascade's states are written back into both filters only after the whole block has been
    // processed.
    state.storeTo (first, second);
}
