#include "PolyphaseOversampler.h"

#include <cmath>
#include <type_traits>

PolyphaseOversampler::PolyphaseOversampler()
{
    // The framework's maximum-quality design: the first stage has the narrower transitions.
    for (size_t n = 0; n < stages.size(); ++n)
    {
        const auto widthUp = 0.10f * (n == 0 ? 0.5f : 1.0f);
        const auto widthDown = 0.12f * (n == 0 ? 0.5f : 1.0f);
        stages[n].up = designPath (widthUp, -90.0f + 10.0f * (float) n);
        stages[n].down = designPath (widthDown, -75.0f + 10.0f * (float) n);
    }

    // The filters' latency as the framework measures it, made whole by a fractional delay
    // chosen by the framework's rule.
    using Oversampling = juce::dsp::Oversampling<float>;
    const Oversampling uncompensated (2, 2, Oversampling::filterHalfBandPolyphaseIIR, true, false);
    const auto raw = uncompensated.getLatencyInSamples();

    fractionalDelay = ThiranDelay (raw);
    latency = raw + fractionalDelay.getDelayInSamples();
}

PolyphaseOversampler::Path PolyphaseOversampler::designPath (float transitionWidth, float stopbandDb)
{
    const auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopbandDb);
    Path path;

    for (int i = 0; i < structure.directPath.size(); ++i)
        path.coefficients.push_back (structure.directPath.getObjectPointer (i)->coefficients[0]);

    for (int i = 1; i < structure.delayedPath.size(); ++i)
        path.coefficients.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);

    jassert ((int) path.coefficients.size() <= maximumSections);
    return path;
}

void PolyphaseOversampler::initProcessing (size_t maximumBlock)
{
    for (size_t ch = 0; ch < 2; ++ch)
    {
        twice[ch].assign (2 * maximumBlock, 0.0f);
        oversampled[ch].assign (4 * maximumBlock, 0.0f);
    }

    reset();
}

void PolyphaseOversampler::reset() noexcept
{
    for (auto& stage : stages)
    {
        for (auto* path : { &stage.up, &stage.down })
            for (auto& channel : path->state)
                channel.fill (0.0f);

        stage.downDelay.fill (0.0f);
    }

    for (size_t ch = 0; ch < 2; ++ch)
    {
        std::fill (twice[ch].begin(), twice[ch].end(), 0.0f);
        std::fill (oversampled[ch].begin(), oversampled[ch].end(), 0.0f);
    }

    fractionalDelay.reset();
}

void PolyphaseOversampler::snapToZero (Path& path) noexcept
{
    for (auto& channel : path.state)
        for (size_t n = 0; n < path.coefficients.size(); ++n)
            juce::dsp::util::snapToZero (channel[n]);
}

namespace
{
// Runs body<n> for the designs' section counts, so that their loops unroll and the
// states stay in registers; any other count runs with the count known only at run time.
template <typename Body>
void withSectionCount (size_t count, Body&& body)
{
    switch (count)
    {
        case 4: body (std::integral_constant<int, 4>()); break;
        case 5: body (std::integral_constant<int, 5>()); break;
        case 6: body (std::integral_constant<int, 6>()); break;
        case 7: body (std::integral_constant<int, 7>()); break;
        default: body (std::integral_constant<int, 0>()); break;
    }
}
}

void PolyphaseOversampler::upsample (Path& path, const float* const* in, float* const* out, int numSamples) noexcept
{
    withSectionCount (path.coefficients.size(), [&] (auto fixed) { upsampleWith<decltype (fixed)::value> (path, in, out, numSamples); });
}

void PolyphaseOversampler::downsample (Path& path, std::array<float, 2>& delay, const float* const* in,
                                       float* const* out, int numSamples) noexcept
{
    withSectionCount (path.coefficients.size(), [&] (auto fixed) { downsampleWith<decltype (fixed)::value> (path, delay, in, out, numSamples); });
}

template <int fixedSections>
void PolyphaseOversampler::upsampleWith (Path& path, const float* const* in, float* const* out, int numSamples) noexcept
{
    const auto* coefficients = path.coefficients.data();
    const int sections = fixedSections > 0 ? fixedSections : (int) path.coefficients.size();
    const int direct = sections - sections / 2;
    auto state = path.state;

    for (int i = 0; i < numSamples; ++i)
    {
        for (size_t ch = 0; ch < 2; ++ch)
        {
            auto& v = state[ch];
            auto input = in[ch][i];

            for (int n = 0; n < direct; ++n)
            {
                const auto output = coefficients[n] * input + v[(size_t) n];
                v[(size_t) n] = input - coefficients[n] * output;
                input = output;
            }

            out[ch][2 * i] = input;
            input = in[ch][i];

            for (int n = direct; n < sections; ++n)
            {
                const auto output = coefficients[n] * input + v[(size_t) n];
                v[(size_t) n] = input - coefficients[n] * output;
                input = output;
            }

            out[ch][2 * i + 1] = input;
        }
    }

    path.state = state;
    snapToZero (path);
}

template <int fixedSections>
void PolyphaseOversampler::downsampleWith (Path& path, std::array<float, 2>& delay, const float* const* in,
                                           float* const* out, int numSamples) noexcept
{
    const auto* coefficients = path.coefficients.data();
    const int sections = fixedSections > 0 ? fixedSections : (int) path.coefficients.size();
    const int direct = sections - sections / 2;
    auto state = path.state;
    auto held = delay;

    for (int i = 0; i < numSamples; ++i)
    {
        for (size_t ch = 0; ch < 2; ++ch)
        {
            auto& v = state[ch];
            auto input = in[ch][2 * i];

            for (int n = 0; n < direct; ++n)
            {
                const auto output = coefficients[n] * input + v[(size_t) n];
                v[(size_t) n] = input - coefficients[n] * output;
                input = output;
            }

            const auto directOut = input;
            input = in[ch][2 * i + 1];

            for (int n = direct; n < sections; ++n)
            {
                const auto output = coefficients[n] * input + v[(size_t) n];
                v[(size_t) n] = input - coefficients[n] * output;
                input = output;
            }

            out[ch][i] = (held[ch] + directOut) * 0.5f;
            held[ch] = input;
        }
    }

    path.state = state;
    delay = held;
    snapToZero (path);
}

void PolyphaseOversampler::processSamplesUp (const float* left, const float* right, int numSamples) noexcept
{
    const float* in[] = { left, right };
    float* middle[] = { twice[0].data(), twice[1].data() };
    float* out[] = { oversampled[0].data(), oversampled[1].data() };
    upsample (stages[0].up, in, middle, numSamples);
    upsample (stages[1].up, middle, out, 2 * numSamples);
}

void PolyphaseOversampler::processSamplesDown (float* left, float* right, int numSamples) noexcept
{
    const float* in[] = { oversampled[0].data(), oversampled[1].data() };
    float* middle[] = { twice[0].data(), twice[1].data() };
    float* out[] = { left, right };
    downsample (stages[1].down, stages[1].downDelay, in, middle, 2 * numSamples);
    downsample (stages[0].down, stages[0].downDelay, middle, out, numSamples);

    fractionalDelay.process (left, right, numSamples);
}
