/*
 * Times each DSP building block of the engine with Google Benchmark, one registered function per
 * block, with the framework's oversampler timed alongside for comparison. Every function sets its
 * processor up outside the timed loop and hands a per-block lambda to runBlocks. runBlocks owns
 * the test signal, disables denormals for its scope, runs the lambda once per iteration on the
 * same two 512-sample buffers and then attaches the per-frame counter. The lambdas write their
 * results back into those buffers, so each iteration after the first runs on the previous one's
 * output.
 */
#include "engine/dsp/AnalogDrift.h"
#include "engine/dsp/Biquad.h"
#include "engine/dsp/Compressor.h"
#include "engine/dsp/FirOversampler.h"
#include "engine/dsp/LatencyDelay.h"
#include "engine/dsp/LevelMeter.h"
#include "engine/dsp/Lfo.h"
#include "engine/dsp/Saturator.h"
#include "engine/dsp/StateVariableFilter.h"
#include "engine/dsp/TripLfo.h"

#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

// Every benchmark: 48 kHz, blocks of 512 frames, denormals flushed as in the processor.
// "ns_per_sample" is per frame: a stereo pair for stereo blocks, one sample for mono ones.
namespace
{
constexpr int rate = 48000;
constexpr int block = 512;

// Two fixed sine channels with different frequencies, amplitudes and phases, so left and right
// never carry the same samples; built once per benchmark run.
struct Signal
{
    std::vector<float> left, right;

    Signal() : left ((size_t) block), right ((size_t) block)
    {
        for (int i = 0; i < block; ++i)
        {
            // At 48 kHz a step of 0.0131 rad per sample is about 100 Hz, and the right channel's
            // 0.0173 is about 132 Hz; the peaks stay at 0.7 and 0.6, below full scale.
            left[(size_t) i] = 0.7f * std::sin (0.0131f * (float) i);
            right[(size_t) i] = 0.6f * std::sin (0.0173f * (float) i + 1.0f);
        }
    }
};

// The library multiplies block * 1e-9 by the iteration count, divides by elapsed seconds and then
// inverts it, which gives nanoseconds per frame: 1000 iterations in 0.01 s give 5.12e-4 / 0.01 =
// 0.0512, inverted 19.5 ns.
void setPerSampleCounter (benchmark::State& state)
{
    state.counters["ns_per_sample"] = benchmark::Counter (block * 1.0e-9,
                                                          benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <typename Body>
void runBlocks (benchmark::State& state, Body&& body)
{
    // Scoped, so denormals stay flushed for the whole timed loop and are restored when runBlocks
    // returns.
    juce::ScopedNoDenormals noDenormals;
    Signal signal;
    for (auto _ : state)
    {
        body (signal.left.data(), signal.right.data());
        // Makes the writes into the buffers count as observable, so the compiler cannot drop the
        // body as dead work.
        benchmark::ClobberMemory();
    }
    // Set after the loop; the library applies the iteration count and elapsed time when it
    // reports.
    setPerSampleCounter (state);
}
}

static void StateVariableFilterStereo (benchmark::State& state)
{
    StateVariableFilter f;
    f.setCutoff (1200.0f);
    f.setResonance (0.8f);
    f.prepare (rate);
    runBlocks (state, [&] (float* l, float* r)
    {
        for (int i = 0; i < block; ++i)
        {
            l[i] = f.processSample (l[i], 0);
            r[i] = f.processSample (r[i], 1);
        }
    });
}
BENCHMARK (StateVariableFilterStereo);

static void StateVariableFilterStereoGliding (benchmark::State& state)
{
    StateVariableFilter f;
    f.prepare (rate);
    // Captured by reference, so the sweep carries on across iterations instead of restarting every
    // block.
    float cutoff = 500.0f;
    runBlocks (state, [&] (float* l, float* r)
    {
        for (int i = 0; i < block; ++i)
        {
            // From 500 Hz in 0.5 Hz steps the cutoff passes 5000 after 9001 frames, about 17.6
            // blocks, and then jumps back to 500.
            cutoff = cutoff > 5000.0f ? 500.0f : cutoff + 0.5f; // a new target every frame, as under Trip
            f.setCutoff (cutoff);
            l[i] = f.processSample (l[i], 0);
            r[i] = f.processSample (r[i], 1);
        }
    });
}
BENCHMARK (StateVariableFilterStereoGliding);

static void BiquadMono (benchmark::State& state)
{
    // 50.0 / rate passes 50 Hz as a fraction of the sample rate, about 0.00104; 0.7071 is
    // 1/sqrt(2).
    Biquad shelf (5, 50.0 / rate, 0.707106781186548, -12.1);
    // Mono: only the left buffer is filtered in place, and the right is ignored, so the counter is
    // per single sample.
    runBlocks (state, [&] (float* l, float*) { shelf.processBlock (l, l, block); });
}
BENCHMARK (BiquadMono);

static void LfoMono (benchmark::State& state)
{
    Lfo lfo;
    lfo.setShape (9);
    lfo.setRate (0.86);
    lfo.prepare (rate);
    runBlocks (state, [&] (float* l, float*)
    {
        // The LFO ignores the input and overwrites the left buffer with its output.
        for (int i = 0; i < block; ++i)
            l[i] = lfo.getNextSampleScaled();
    });
}
BENCHMARK (LfoMono);

static void TripLfoSineMono (benchmark::State& state)
{
    TripLfo trip;
    trip.setRate (3.0);
    trip.prepare (rate);
    runBlocks (state, [&] (float* l, float*)
    {
        for (int i = 0; i < block; ++i)
            l[i] = trip.getNextSample();
    });
}
BENCHMARK (TripLfoSineMono);

static void AnalogDriftStereo (benchmark::State& state)
{
    AnalogDrift drift;
    drift.prepare (rate);
    drift.depth.setTargetValue (0.01f);
    runBlocks (state, [&] (float* l, float* r) { drift.processBlock (l, r, block); });
}
BENCHMARK (AnalogDriftStereo);

static void LatencyDelayStereo (benchmark::State& state)
{
    auto delay = std::make_unique<LatencyDelay>();
    delay->delaySmoother.setTargetValue (37.0f);
    runBlocks (state, [&] (float* l, float* r)
    {
        for (int i = 0; i < block; ++i)
            delay->processFrame (l[i], r[i]);
    });
}
BENCHMARK (LatencyDelayStereo);

static void CompressorStereo (benchmark::State& state)
{
    Compressor c (rate, 2 * block);
    c.amountSmoother.setTargetValue (0.8165f);
    c.envelopeSmoother.setTargetValue (0.5f);
    c.enabled = true;
    c.enableSmoother.setTargetValue (1.0f);
    c.enableSmoother.snap();
    runBlocks (state, [&] (float* l, float* r) { c.process (l, r, l, r, block); });
}
BENCHMARK (CompressorStereo);

static void SaturatorMono (benchmark::State& state)
{
    Saturator s (rate, block, 5.0);
    s.driveSmoother.setTargetValue (0.15f);
    // The character target is 0.16 raised to 1.2, about 0.111, computed in double and narrowed to
    // float.
    s.characterSmoother.setTargetValue ((float) std::pow ((double) 0.16f, 1.2));
    runBlocks (state, [&] (float* l, float*) { s.process (l, l, block); });
}
BENCHMARK (SaturatorMono);

static void LevelMeterStereo (benchmark::State& state)
{
    LevelMeter meter;
    meter.setTimes (rate, 66.0, 1550.0, 1.0);
    runBlocks (state, [&] (float* l, float* r)
    {
        // The meter takes an array of channel read pointers, here left then right.
        const float* channels[] = { l, r };
        meter.process (block, channels);
    });
}
BENCHMARK (LevelMeterStereo);

// PRE's oversampler up and down around an untouched block, against the framework's at
// the same settings. Arguments: the stages, 1 (2X) to 4 (16X).
static void FirOversamplerStereo (benchmark::State& state)
{
    // The argument is the stage count from DenseRange below, 1 to 4.
    FirOversampler oversampler ((int) state.range (0));
    oversampler.initProcessing (block);
    runBlocks (state, [&] (float* l, float* r)
    {
        oversampler.processSamplesUp (l, r, block);
        oversampler.processSamplesDown (l, r, block);
    });
}
// DenseRange registers four runs, with the arguments 1, 2, 3 and 4.
BENCHMARK (FirOversamplerStereo)->DenseRange (1, 4);

static void FrameworkFirOversamplerStereo (benchmark::State& state)
{
    using Oversampling = juce::dsp::Oversampling<float>;
    // Two channels, and the argument is the framework's factor as a power of two, so 3 means 8X;
    // maximum quality and integer latency are both on.
    Oversampling oversampler (2, (size_t) state.range (0), Oversampling::filterHalfBandFIREquiripple, true, true);
    oversampler.initProcessing (block);
    runBlocks (state, [&] (float* l, float* r)
    {
        float* channels[] = { l, r };
        // Wraps the two existing buffers without allocating.
        juce::dsp::AudioBlock<float> audio (channels, 2, block);
        // The oversampled block the up pass returns is left unused; the down pass writes the
        // result back through audio into l and r.
        oversampler.processSamplesUp (audio);
        oversampler.processSamplesDown (audio);
    });
}
BENCHMARK (FrameworkFirOversamplerStereo)->DenseRange (1, 4);

// Supplies main(), which parses the library's command-line flags and runs every registered
// benchmark.
BENCHMARK_MAIN();
