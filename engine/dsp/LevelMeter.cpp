#include "LevelMeter.h"

#include <algorithm>
#include <cmath>

LevelMeter::LevelMeter()
{
    setTimes (44100, 5.0, 100.0, 1.0);
}

double LevelMeter::coefficient (double ms) const noexcept
{
    if (ms <= 0.0)
        ms = 0.01;

    // Covers 99 % of the distance after the given time.
    return std::pow (0.01, 1.0 / (sampleRate * ms * 0.001));
}

void LevelMeter::setTimes (int newSampleRate, double attackTimeMs, double releaseTimeMs, double scale)
{
    sampleRate = newSampleRate;
    attackCoefficient = coefficient (attackTimeMs);
    releaseCoefficient = coefficient (releaseTimeMs);
    attackMs = attackTimeMs;
    releaseMs = releaseTimeMs;
    scaleSmoother.reset (sampleRate, 0.001);
    scaleSmoother.setTargetValue ((float) scale);
}

void LevelMeter::setAttack (double ms)
{
    attackMs = ms <= 0.0 ? 0.01 : ms;
    attackCoefficient = coefficient (attackMs);
}

void LevelMeter::setRelease (double ms)
{
    releaseMs = ms <= 0.0 ? 0.01 : ms;
    releaseCoefficient = coefficient (releaseMs);
}

void LevelMeter::process (int numSamples, const float* const* channels) noexcept
{
    for (int channel = 0; channel < 2; ++channel)
    {
        const float* samples = channels[channel];
        double e = envelope[channel];

        // Counting k down from n and using even k: samples n - k, i.e. the odd ones for an odd n.
        for (int i = numSamples & 1; i < numSamples; i += 2)
        {
            const double x = std::abs ((double) samples[i]);
            e = (e - x) * (x > e ? attackCoefficient : releaseCoefficient) + x;
        }

        // An infinity or NaN would stop the meter for good: it falls to silence instead.
        if (! std::isfinite (e))
            e = 0.0;

        envelope[channel] = e;
        publishedEnvelope[channel].store ((float) e, std::memory_order_relaxed);
    }
}

float LevelMeter::getLevel() noexcept
{
    const double s = scaleSmoother.getNextValue();
    const double left = publishedEnvelope[0].load (std::memory_order_relaxed);
    const double right = publishedEnvelope[1].load (std::memory_order_relaxed);
    return (float) std::min (1.0, (left + right) * 0.5 * s);
}
