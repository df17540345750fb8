#include "ThiranDelay.h"

#include <algorithm>
#include <cmath>

#include <juce_core/juce_core.h>

ThiranDelay::ThiranDelay (float latencyToRound)
{
    delay = 1.0f - (latencyToRound - std::floor (latencyToRound));
    if (delay == 1.0f)
        delay = 0.0f;
    else if (delay < 0.618f)
        delay += 1.0f;

    // The framework's split of the delay: a fraction under 0.618 borrows one whole sample,
    // which leaves no whole-sample part at delays below two samples.
    auto whole = (int) std::floor (delay);
    auto fraction = delay - (float) whole;
    if (fraction < 0.618f && whole >= 1)
    {
        ++fraction;
        --whole;
    }
    jassert (whole == 0);
    alpha = (1.0f - fraction) / (1.0f + fraction);
}

void ThiranDelay::reset() noexcept
{
    lastInput.fill (0.0f);
    lastOutput.fill (0.0f);
}

void ThiranDelay::process (float* left, float* right, int numSamples) noexcept
{
    if (delay == 0.0f)
        return;

    // The one recursive state is checked per run, off the recursion's critical path: a
    // non-finite result passes on but does not outlive its run.
    constexpr int run = 32;
    float* samples[] = { left, right };
    const auto a = alpha;
    auto x1 = lastInput, y = lastOutput;

    for (int start = 0; start < numSamples; start += run)
    {
        const auto end = std::min (numSamples, start + run);

        for (int i = start; i < end; ++i)
        {
            for (size_t ch = 0; ch < 2; ++ch)
            {
                const auto x = samples[ch][i];
                y[ch] = x1[ch] + a * (x - y[ch]);
                x1[ch] = x;
                samples[ch][i] = y[ch];
            }
        }

        for (auto& state : y)
            if (! std::isfinite (state))
                state = 0.0f;
    }

    lastInput = x1;
    lastOutput = y;
}
