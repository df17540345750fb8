#include "PolyphaseOversampler.h"

#include <cmath>
#include <type_traits>

#include <immintrin.h>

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

    const auto sections = (int) path.coefficients.size();
    jassert (sections <= maximumSections);
    const auto direct = sections - sections / 2;
    path.laneSections = direct;
    path.delayedShorter = sections % 2 != 0;

    for (int k = 0; k < direct; ++k)
    {
        const auto d = path.coefficients[(size_t) k];
        // The delayed lanes' missing section: a zero coefficient, its result passed over.
        const auto q = direct + k < sections ? path.coefficients[(size_t) (direct + k)] : 0.0f;
        path.laneCoefficients[(size_t) k] = { d, q, d, q };
    }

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
    for (size_t k = 0; k < (size_t) path.laneSections; ++k)
        for (auto& lane : path.state[k])
            juce::dsp::util::snapToZero (lane);
}

namespace
{
// Runs body<sections, delayed path shorter> for the designs' section counts, so that their
// loops unroll and the states stay in registers; any other count runs with the count known
// only at run time.
template <typename Body>
void withSectionCount (size_t count, Body&& body)
{
    switch (count)
    {
        case 4: body (std::integral_constant<int, 2>(), std::false_type()); break;
        case 5: body (std::integral_constant<int, 3>(), std::true_type()); break;
        case 6: body (std::integral_constant<int, 3>(), std::false_type()); break;
        case 7: body (std::integral_constant<int, 4>(), std::true_type()); break;
        default:
            if (count % 2 != 0)
                body (std::integral_constant<int, 0>(), std::true_type());
            else
                body (std::integral_constant<int, 0>(), std::false_type());
            break;
    }
}

// One sample through the four chains: y = c x + v, v = x - c y in every lane and section,
// the same operations as one chain at a time. Lanes 1 and 3 (the delayed path) take the
// last section's input as their result when that path is a section shorter.
template <int fixedSections, bool delayedShorter>
forcedinline __m128 allpassChains (__m128 x, const __m128* c, __m128* v, int sections) noexcept
{
    const int count = fixedSections > 0 ? fixedSections : sections;

    for (int k = 0; k < count; ++k)
    {
        const auto y = _mm_add_ps (_mm_mul_ps (c[k], x), v[k]);
        v[k] = _mm_sub_ps (x, _mm_mul_ps (c[k], y));

        if (delayedShorter && k == count - 1)
        {
            const auto delayedLanes = _mm_castsi128_ps (_mm_set_epi32 (-1, 0, -1, 0));
            x = _mm_or_ps (_mm_and_ps (delayedLanes, x), _mm_andnot_ps (delayedLanes, y));
        }
        else
        {
            x = y;
        }
    }

    return x;
}

// A path's coefficients and states as vectors, for count sections (a constant where the
// section count is fixed, so that they stay in registers).
struct LaneState
{
    __m128 c[12], v[12];
    int count;

    template <typename Path>
    LaneState (const Path& path, int sections) noexcept : count (sections)
    {
        for (int k = 0; k < count; ++k)
        {
            c[k] = _mm_loadu_ps (path.laneCoefficients[(size_t) k].data());
            v[k] = _mm_loadu_ps (path.state[(size_t) k].data());
        }
    }

    template <typename Path>
    void store (Path& path) const noexcept
    {
        for (int k = 0; k < count; ++k)
            _mm_storeu_ps (path.state[(size_t) k].data(), v[k]);
    }
};

// A frame of both channels as the up chains take it: each channel's sample in both its lanes.
forcedinline __m128 upInput (float left, float right) noexcept
{
    return _mm_shuffle_ps (_mm_set1_ps (left), _mm_set1_ps (right), _MM_SHUFFLE (0, 0, 0, 0));
}

// One down step: the chains' direct results plus the delayed path's previous ones, halved,
// in lanes 0 (left) and 2 (right).
template <int fixedSections, bool delayedShorter>
forcedinline __m128 downStep (__m128 x, LaneState& lanes, __m128& held) noexcept
{
    const auto y = allpassChains<fixedSections, delayedShorter> (x, lanes.c, lanes.v, lanes.count);
    const auto sum = _mm_mul_ps (_mm_add_ps (held, y), _mm_set1_ps (0.5f));
    held = _mm_shuffle_ps (y, y, _MM_SHUFFLE (3, 3, 1, 1));
    return sum;
}

forcedinline __m128 heldLanes (const std::array<float, 2>& delay) noexcept
{
    return _mm_setr_ps (delay[0], 0.0f, delay[1], 0.0f);
}

forcedinline void storeHeld (__m128 held, std::array<float, 2>& delay) noexcept
{
    delay = { _mm_cvtss_f32 (held), _mm_cvtss_f32 (_mm_movehl_ps (held, held)) };
}
}

void PolyphaseOversampler::upsample (Path& path, const float* const* in, float* const* out, int numSamples) noexcept
{
    withSectionCount (path.coefficients.size(), [&] (auto fixed, auto shorter)
    {
        upsampleWith<decltype (fixed)::value, decltype (shorter)::value> (path, in, out, numSamples);
    });
}

void PolyphaseOversampler::downsample (Path& path, std::array<float, 2>& delay, const float* const* in,
                                       float* const* out, int numSamples) noexcept
{
    withSectionCount (path.coefficients.size(), [&] (auto fixed, auto shorter)
    {
        downsampleWith<decltype (fixed)::value, decltype (shorter)::value> (path, delay, in, out, numSamples);
    });
}

template <int fixedSections, bool delayedShorter>
void PolyphaseOversampler::upsampleWith (Path& path, const float* const* in, float* const* out, int numSamples) noexcept
{
    static_assert (maximumLaneSections <= 12);
    LaneState lanes (path, fixedSections > 0 ? fixedSections : path.laneSections);
    const auto* left = in[0];
    const auto* right = in[1];
    auto* outLeft = out[0];
    auto* outRight = out[1];

    for (int i = 0; i < numSamples; ++i)
    {
        // Both paths of a channel hear its input; the direct path gives the even output.
        const auto x = upInput (left[i], right[i]);
        const auto y = allpassChains<fixedSections, delayedShorter> (x, lanes.c, lanes.v, lanes.count);
        _mm_storel_pi (reinterpret_cast<__m64*> (outLeft + 2 * i), y);
        _mm_storeh_pi (reinterpret_cast<__m64*> (outRight + 2 * i), y);
    }

    lanes.store (path);
    snapToZero (path);
}

template <int fixedSections, bool delayedShorter>
void PolyphaseOversampler::downsampleWith (Path& path, std::array<float, 2>& delay, const float* const* in,
                                           float* const* out, int numSamples) noexcept
{
    LaneState lanes (path, fixedSections > 0 ? fixedSections : path.laneSections);
    const auto* left = in[0];
    const auto* right = in[1];
    auto* outLeft = out[0];
    auto* outRight = out[1];
    // The delayed path's previous results, in the direct lanes where they are added.
    auto held = heldLanes (delay);

    for (int i = 0; i < numSamples; ++i)
    {
        // Even inputs feed the direct path, odd inputs the delayed path.
        auto x = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (left + 2 * i));
        x = _mm_loadh_pi (x, reinterpret_cast<const __m64*> (right + 2 * i));
        const auto sum = downStep<fixedSections, delayedShorter> (x, lanes, held);
        _mm_store_ss (outLeft + i, sum);
        _mm_store_ss (outRight + i, _mm_movehl_ps (sum, sum));
    }

    storeHeld (held, delay);
    lanes.store (path);
    snapToZero (path);
}

// Both up stages in one loop: the second stage's chains take the first's two results of
// each frame as they come, so that the two stages' recurrences overlap.
template <int firstSections, bool firstShorter, int secondSections, bool secondShorter>
void PolyphaseOversampler::upsampleBoth (const float* left, const float* right, int numSamples) noexcept
{
    auto& first = stages[0].up;
    auto& second = stages[1].up;
    LaneState a (first, firstSections), b (second, secondSections);
    auto* outLeft = oversampled[0].data();
    auto* outRight = oversampled[1].data();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto y = allpassChains<firstSections, firstShorter> (upInput (left[i], right[i]), a.c, a.v, a.count);
        const __m128 twiceRate[] = { _mm_shuffle_ps (y, y, _MM_SHUFFLE (2, 2, 0, 0)), _mm_shuffle_ps (y, y, _MM_SHUFFLE (3, 3, 1, 1)) };

        for (int k = 0; k < 2; ++k)
        {
            const auto z = allpassChains<secondSections, secondShorter> (twiceRate[k], b.c, b.v, b.count);
            _mm_storel_pi (reinterpret_cast<__m64*> (outLeft + 4 * i + 2 * k), z);
            _mm_storeh_pi (reinterpret_cast<__m64*> (outRight + 4 * i + 2 * k), z);
        }
    }

    a.store (first);
    b.store (second);
    snapToZero (first);
    snapToZero (second);
}

// Both down stages in one loop: each host-rate output takes the second stage's two results
// as soon as they are there.
template <int firstSections, bool firstShorter, int secondSections, bool secondShorter>
void PolyphaseOversampler::downsampleBoth (float* left, float* right, int numSamples) noexcept
{
    auto& first = stages[0];
    auto& second = stages[1];
    LaneState a (first.down, firstSections), b (second.down, secondSections);
    auto heldFirst = heldLanes (first.downDelay), heldSecond = heldLanes (second.downDelay);
    const auto* inLeft = oversampled[0].data();
    const auto* inRight = oversampled[1].data();

    for (int i = 0; i < numSamples; ++i)
    {
        __m128 twiceRate[2];

        for (int k = 0; k < 2; ++k)
        {
            const auto j = 2 * i + k;
            auto x = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (inLeft + 2 * j));
            x = _mm_loadh_pi (x, reinterpret_cast<const __m64*> (inRight + 2 * j));
            twiceRate[k] = downStep<secondSections, secondShorter> (x, b, heldSecond);
        }

        // Lanes 0 and 2 of the two results: each channel's even and odd sample at twice the rate.
        const auto x = _mm_movelh_ps (_mm_unpacklo_ps (twiceRate[0], twiceRate[1]), _mm_unpackhi_ps (twiceRate[0], twiceRate[1]));
        const auto sum = downStep<firstSections, firstShorter> (x, a, heldFirst);
        _mm_store_ss (left + i, sum);
        _mm_store_ss (right + i, _mm_movehl_ps (sum, sum));
    }

    storeHeld (heldFirst, first.downDelay);
    storeHeld (heldSecond, second.downDelay);
    a.store (first.down);
    b.store (second.down);
    snapToZero (first.down);
    snapToZero (second.down);
}

void PolyphaseOversampler::processSamplesUp (const float* left, const float* right, int numSamples) noexcept
{
    // The framework's designs: 7 and 5 sections up, 6 and 4 down.
    if (stages[0].up.coefficients.size() == 7 && stages[1].up.coefficients.size() == 5)
    {
        upsampleBoth<4, true, 3, true> (left, right, numSamples);
        return;
    }

    const float* in[] = { left, right };
    float* middle[] = { twice[0].data(), twice[1].data() };
    float* out[] = { oversampled[0].data(), oversampled[1].data() };
    upsample (stages[0].up, in, middle, numSamples);
    upsample (stages[1].up, middle, out, 2 * numSamples);
}

void PolyphaseOversampler::processSamplesDown (float* left, float* right, int numSamples) noexcept
{
    if (stages[0].down.coefficients.size() == 6 && stages[1].down.coefficients.size() == 4)
    {
        downsampleBoth<3, false, 2, false> (left, right, numSamples);
    }
    else
    {
        const float* in[] = { oversampled[0].data(), oversampled[1].data() };
        float* middle[] = { twice[0].data(), twice[1].data() };
        float* out[] = { left, right };
        downsample (stages[1].down, stages[1].downDelay, in, middle, 2 * numSamples);
        downsample (stages[0].down, stages[0].downDelay, middle, out, numSamples);
    }

    fractionalDelay.process (left, right, numSamples);
}
