/*
 * Tests LinearSmoother, a linear ramp whose step count is floor(sampleRate × seconds) from reset.
 * A fresh smoother holds 0.01 with 441 steps, the count that 44100 Hz and 0.01 s would give. The
 * tests pin down that the target is hit exactly on the last step, that a new target restarts a
 * full ramp from the current value, and that a repeated target changes nothing. They also check
 * zero-length ramps, reset snapping to the target, and skip matching repeated stepping.
 */
#include "engine/LinearSmoother.h"

#include <gtest/gtest.h>

TEST (LinearSmoother, FreshSmootherHoldsDefaultValue)
{
    LinearSmoother s;
    EXPECT_FLOAT_EQ (s.getCurrentValue(), 0.01f);
    EXPECT_FLOAT_EQ (s.getNextValue(), 0.01f);
    EXPECT_EQ (s.getRampLength(), 441);
}

TEST (LinearSmoother, RampTakesExactlyTheLengthAndLandsOnTarget)
{
    LinearSmoother s;
    // 48000 × 0.01 gives 480 steps.
    s.reset (48000.0, 0.01);
    ASSERT_EQ (s.getRampLength(), 480);
    s.setCurrentAndTargetValue (0.0f);
    s.setTargetValue (1.0f);

    float v = 0.0f;
    // The first 479 steps stay below 1 and end at 479/480. The 480th returns exactly 1.0, and the
    // value then holds there.
    for (int i = 0; i < 479; ++i)
    {
        v = s.getNextValue();
        ASSERT_LT (v, 1.0f) << "step " << i;
    }
    EXPECT_NEAR (v, 479.0f / 480.0f, 1.0e-5f);
    EXPECT_EQ (s.getNextValue(), 1.0f);
    EXPECT_FALSE (s.isSmoothing());
    EXPECT_EQ (s.getNextValue(), 1.0f);
}

TEST (LinearSmoother, SecondTargetRestartsFromCurrentValue)
{
    LinearSmoother s;
    s.reset (1000.0, 0.01); // 10 steps
    s.setCurrentAndTargetValue (0.0f);
    s.setTargetValue (1.0f);
    for (int i = 0; i < 5; ++i)
        s.getNextValue();
    // Five of ten steps reach 0.5. Retargeting to 0 restarts all ten steps from there, so the
    // first step is 0.5 − 0.05 = 0.45.
    EXPECT_NEAR (s.getCurrentValue(), 0.5f, 1.0e-6f);

    s.setTargetValue (0.0f);
    EXPECT_EQ (s.getRemainingSteps(), 10);
    EXPECT_NEAR (s.getNextValue(), 0.45f, 1.0e-6f);
}

TEST (LinearSmoother, SameTargetDoesNotRestart)
{
    LinearSmoother s;
    s.reset (1000.0, 0.01);
    s.setCurrentAndTargetValue (0.0f);
    s.setTargetValue (1.0f);
    s.getNextValue();
    s.setTargetValue (1.0f);
    // One of the ten steps has been taken, and the repeated target keeps the remaining 9 rather
    // than restarting.
    EXPECT_EQ (s.getRemainingSteps(), 9);
}

TEST (LinearSmoother, ZeroLengthJumpsAndResetSnaps)
{
    LinearSmoother s;
    s.reset (10.0, 0.01); // floor(0.1) = 0 steps
    s.setTargetValue (3.0f);
    EXPECT_EQ (s.getCurrentValue(), 3.0f);

    s.reset (1000.0, 0.01);
    s.setTargetValue (5.0f);
    s.getNextValue();
    // A reset in the middle of a ramp snaps the current value onto the target 5 and stops
    // smoothing.
    s.reset (1000.0, 0.01);
    EXPECT_EQ (s.getCurrentValue(), 5.0f);
    EXPECT_FALSE (s.isSmoothing());
}

TEST (LinearSmoother, SkipMatchesStepping)
{
    LinearSmoother a, b;
    for (auto* s : { &a, &b })
    {
        s->reset (1000.0, 0.01);
        s->setCurrentAndTargetValue (0.0f);
        s->setTargetValue (1.0f);
    }
    for (int i = 0; i < 4; ++i)
        a.getNextValue();
    b.skip (4);
    EXPECT_NEAR (a.getCurrentValue(), b.getCurrentValue(), 1.0e-6f);
    // Skipping beyond the remaining steps lands exactly on the target.
    b.skip (100);
    EXPECT_EQ (b.getCurrentValue(), 1.0f);
    EXPECT_FALSE (b.isSmoothing());
}
