#include "FirOversampler.h"
#include "CpuDispatch.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace
{
// Outputs per pass over a filter's taps: both channels' sums stay in vector registers
// while the taps go by.
constexpr int run = 16;

// a[c][j] = sum over m, in the order of m, of taps[m] × (x[c][j + m] + x[c][j + span − m]),
// for both channels and j < run: the framework's sum for one output, term by term.
forcedinline void pairedTaps (const float* x0, const float* x1, int span, const float* taps, int numTaps,
                              float* a0, float* a1) noexcept
{
    for (int j = 0; j < run; ++j)
    {
        a0[j] = (x0[j] + x0[j + span]) * taps[0];
        a1[j] = (x1[j] + x1[j + span]) * taps[0];
    }

    for (int m = 1; m < numTaps; ++m)
    {
        const float t = taps[m];
        const float* p0 = x0 + m;
        const float* q0 = x0 + span - m;
        const float* p1 = x1 + m;
        const float* q1 = x1 + span - m;

        for (int j = 0; j < run; ++j)
        {
            a0[j] += (p0[j] + q0[j]) * t;
            a1[j] += (p1[j] + q1[j]) * t;
        }
    }
}
}

FirOversampler::FirOversampler (int numStages)
{
    jassert (numStages >= 1 && numStages <= 4);
    numStages = std::clamp (numStages, 1, 4);
    factor = 1 << numStages;
    stages.resize ((size_t) numStages);

    // The framework's maximum-quality design: the first stage has the narrower transitions.
    const auto design = [] (float transitionWidth, float stopbandDb, float gain, int& order)
    {
        const auto coefficients = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transitionWidth, stopbandDb);
        const auto* h = coefficients->getRawCoefficients();
        order = (int) coefficients->getFilterOrder();
        Filter filter;
        filter.span = (order + 1) / 2;
        // The framework doubles the input before the sum; doubling the taps instead gives the same products.
        for (int k = 0; k < filter.span; k += 2)
            filter.taps.push_back (gain * h[k]);

        jassert (h[filter.span] == 0.5f);
        return filter;
    };

    float uncompensated = 0.0f;

    for (size_t n = 0; n < stages.size(); ++n)
    {
        const auto widthUp = 0.10f * (n == 0 ? 0.5f : 1.0f);
        const auto widthDown = 0.12f * (n == 0 ? 0.5f : 1.0f);
        int orderUp = 0, orderDown = 0;
        stages[n].up = design (widthUp, -90.0f + 10.0f * (float) n, 2.0f, orderUp);
        stages[n].down = design (widthDown, -75.0f + 10.0f * (float) n, 1.0f, orderDown);

        // Each stage delays by half its two filters' orders at its own rate, summed as the framework does.
        uncompensated += (float) (orderUp + orderDown) * 0.5f / (float) (2 << n);
    }

    fractionalDelay = ThiranDelay (uncompensated);
    latency = uncompensated + fractionalDelay.getDelayInSamples();
}

void FirOversampler::initProcessing (size_t newMaximumBlock)
{
    maximumBlock = newMaximumBlock;

    // Each buffer: the history, the longest block, and one run's slack that a last partial
    // run may read (its extra results are never stored).
    for (size_t n = 0; n < stages.size(); ++n)
    {
        auto& stage = stages[n];
        const auto length = (maximumBlock << n) + (size_t) run;

        for (size_t ch = 0; ch < 2; ++ch)
        {
            stage.upInput[ch].assign ((size_t) stage.up.span + length, 0.0f);
            stage.downEven[ch].assign ((size_t) stage.down.span + length, 0.0f);
            stage.downOdd[ch].assign ((size_t) stage.down.centre() + length, 0.0f);
        }
    }

    for (size_t ch = 0; ch < 2; ++ch)
    {
        oversampled[ch].assign (maximumBlock * (size_t) factor, 0.0f);
        scratch[ch].assign (maximumBlock * (size_t) factor / 2, 0.0f);
    }

    reset();
}

void FirOversampler::reset() noexcept
{
    for (auto& stage : stages)
        for (auto* buffers : { &stage.upInput, &stage.downEven, &stage.downOdd })
            for (auto& buffer : *buffers)
                std::fill (buffer.begin(), buffer.end(), 0.0f);

    for (auto* buffers : { &oversampled, &scratch })
        for (auto& buffer : *buffers)
            std::fill (buffer.begin(), buffer.end(), 0.0f);

    fractionalDelay.reset();
}

// Built for wider vector units too and chosen at load time: the same IEEE operations
// lane by lane (no fused multiply-adds), so every build gives the same samples.
TOVIK_TARGET_CLONES
void FirOversampler::upsample (const Filter& filter, const float* const* in, float* const* out, int numSamples) noexcept
{
    // in[c][span + i] is input sample i; even output 2i is the filter's sum, odd output
    // 2i + 1 the input delayed to the centre tap (2x × 1/2, exactly x).
    const auto* taps = filter.taps.data();
    const auto numTaps = (int) filter.taps.size();
    const auto centre = filter.centre();

    for (int start = 0; start < numSamples; start += run)
    {
        float a0[run], a1[run];
        pairedTaps (in[0] + start, in[1] + start, filter.span, taps, numTaps, a0, a1);

        const auto length = std::min (run, numSamples - start);
        const auto* d0 = in[0] + start + centre;
        const auto* d1 = in[1] + start + centre;
        auto* y0 = out[0] + 2 * start;
        auto* y1 = out[1] + 2 * start;

        for (int j = 0; j < length; ++j)
        {
            y0[2 * j] = a0[j];
            y0[2 * j + 1] = d0[j];
            y1[2 * j] = a1[j];
            y1[2 * j + 1] = d1[j];
        }
    }
}

TOVIK_TARGET_CLONES
void FirOversampler::downsample (const Filter& filter, const float* const* in, float* const* even, float* const* odd,
                                 float* const* out, int numSamples) noexcept
{
    const auto span = filter.span;
    const auto centre = filter.centre();

    // The 2n input samples split by phase, behind their histories.
    for (size_t ch = 0; ch < 2; ++ch)
    {
        const auto* x = in[ch];
        auto* e = even[ch] + span;
        auto* o = odd[ch] + centre;

        for (int i = 0; i < numSamples; ++i)
        {
            e[i] = x[2 * i];
            o[i] = x[2 * i + 1];
        }
    }

    // Output i: the even phase's sum plus the odd phase at the centre tap, odd[c][i]
    // being the odd input delayed by centre samples.
    const auto* taps = filter.taps.data();
    const auto numTaps = (int) filter.taps.size();

    for (int start = 0; start < numSamples; start += run)
    {
        float a0[run], a1[run];
        pairedTaps (even[0] + start, even[1] + start, span, taps, numTaps, a0, a1);

        const auto length = std::min (run, numSamples - start);
        const auto* o0 = odd[0] + start;
        const auto* o1 = odd[1] + start;
        auto* y0 = out[0] + start;
        auto* y1 = out[1] + start;

        for (int j = 0; j < length; ++j)
        {
            y0[j] = a0[j] + o0[j] * 0.5f;
            y1[j] = a1[j] + o1[j] * 0.5f;
        }
    }
}

void FirOversampler::keepHistory (Stereo& buffers, int history, int numSamples) noexcept
{
    for (auto& buffer : buffers)
        std::copy (buffer.begin() + numSamples, buffer.begin() + numSamples + history, buffer.begin());
}

void FirOversampler::processSamplesUp (const float* left, const float* right, int numSamples) noexcept
{
    jassert (numSamples >= 0 && (size_t) numSamples <= maximumBlock);
    numSamples = std::clamp (numSamples, 0, (int) maximumBlock);

    if (numSamples == 0)
        return;

    auto& first = stages.front();
    std::copy (left, left + numSamples, first.upInput[0].begin() + first.up.span);
    std::copy (right, right + numSamples, first.upInput[1].begin() + first.up.span);

    for (size_t n = 0; n < stages.size(); ++n)
    {
        auto& stage = stages[n];
        const auto length = numSamples << n;
        const float* in[] = { stage.upInput[0].data(), stage.upInput[1].data() };
        float* out[] = { oversampled[0].data(), oversampled[1].data() };

        if (n + 1 < stages.size())
        {
            auto& next = stages[n + 1];
            out[0] = next.upInput[0].data() + next.up.span;
            out[1] = next.upInput[1].data() + next.up.span;
        }

        upsample (stage.up, in, out, length);
        keepHistory (stage.upInput, stage.up.span, length);
    }
}

void FirOversampler::processSamplesDown (float* left, float* right, int numSamples) noexcept
{
    jassert (numSamples >= 0 && (size_t) numSamples <= maximumBlock);
    numSamples = std::clamp (numSamples, 0, (int) maximumBlock);

    if (numSamples == 0)
        return;

    for (auto n = stages.size(); n-- > 0;)
    {
        auto& stage = stages[n];
        const auto length = numSamples << n;
        const float* in[] = { scratch[0].data(), scratch[1].data() };
        float* even[] = { stage.downEven[0].data(), stage.downEven[1].data() };
        float* odd[] = { stage.downOdd[0].data(), stage.downOdd[1].data() };
        // Each stage splits its input before it writes, so one scratch pair serves every rate.
        float* out[] = { scratch[0].data(), scratch[1].data() };

        if (n + 1 == stages.size())
        {
            in[0] = oversampled[0].data();
            in[1] = oversampled[1].data();
        }

        if (n == 0)
        {
            out[0] = left;
            out[1] = right;
        }

        downsample (stage.down, in, even, odd, out, length);
        keepHistory (stage.downEven, stage.down.span, length);
        keepHistory (stage.downOdd, stage.down.centre(), length);
    }

    fractionalDelay.process (left, right, numSamples);
}
