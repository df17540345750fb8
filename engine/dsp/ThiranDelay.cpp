#include "ThiranDelay.h"
#include "FloatBits.h"

#include <cmath>

#include <juce_core/juce_core.h>

using namespace FloatBits;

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

    float* samples[] = { left, right };
    auto x1 = lastInput, y = lastOutput;

    for (int i = 0; i < numSamples; ++i)
    {
        for (size_t ch = 0; ch < 2; ++ch)
        {
            const auto x = samples[ch][i];
            const auto out = x1[ch] + alpha * (x - y[ch]);
            samples[ch][i] = out;
            x1[ch] = x;
            // The one recursive state: a non-finite result passes on but is not kept.
            y[ch] = select (maskOf ((bitsOf (out) & 0x7fffffff) < 0x7f800000), out, 0.0f);
        }
    }

    lastInput = x1;
    lastOutput = y;
}
