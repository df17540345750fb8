// Real-time factor of the processor: seconds of 48 kHz stereo audio processed per
// CPU second in 512-sample blocks, reported as the counter "realtime_x".
// References measured in the same run: the framework's oversampler and our own alone
// at the PRE settings, and silence after a loud burst against noise.

#include "engine/TovikInput.h"
#include "engine/dsp/FirOversampler.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

void setChoice (juce::RangedAudioParameter* parameter, int index)
{
    parameter->setValue (parameter->convertTo0to1 ((float) index));
}

// All four modules working, Trip moving every target, Soft Clip on.
std::unique_ptr<TovikInput> busyProcessor (int oversampleIndex)
{
    auto p = std::make_unique<TovikInput>();
    setChoice (p->gainParam, 4);
    setChoice (p->highPassFrequencyParam, 4);
    setChoice (p->lowPassFrequencyParam, 7);
    setChoice (p->compressorAmountParam, 4);
    setChoice (p->oversampleParam, oversampleIndex);
    for (auto* trip : { p->tripHPFreqParam, p->tripLPFreqParam, p->tripHPQParam, p->tripLPQParam, p->tripVolumeParam })
        trip->setValue (0.8f);
    p->tripEnableParam->setValue (1.0f);
    p->softClipParam->setValue (1.0f);
    p->prepareToPlay (rate, blockSize);
    return p;
}

juce::AudioBuffer<float> noise (float amplitude, int length = blockSize)
{
    juce::Random random (1);
    juce::AudioBuffer<float> buffer (2, length);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * amplitude);
    return buffer;
}

void reportRealtime (benchmark::State& state)
{
    state.counters["realtime_x"] = benchmark::Counter ((double) state.iterations() * blockSize / rate,
                                                       benchmark::Counter::kIsRate);
}

void processBlocks (benchmark::State& state, TovikInput& p, const juce::AudioBuffer<float>& input)
{
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        block.makeCopyOf (input, true);
        p.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    reportRealtime (state);
}

void processorAllModules (benchmark::State& state)
{
    auto p = busyProcessor ((int) state.range (0));
    processBlocks (state, *p, noise (0.5f));
}

// Up and down through an oversampler, nothing between: upDown (block) does both.
template <typename UpDown>
void oversampleBlocks (benchmark::State& state, UpDown&& upDown)
{
    const auto input = noise (0.5f);
    juce::AudioBuffer<float> block (2, blockSize);

    for (auto _ : state)
    {
        block.makeCopyOf (input, true);
        upDown (block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    reportRealtime (state);
}

void oversamplerAlone (benchmark::State& state)
{
    using Oversampling = juce::dsp::Oversampling<float>;
    Oversampling oversampler (2, (size_t) state.range (0), Oversampling::filterHalfBandFIREquiripple, true, true);
    oversampler.initProcessing (blockSize);

    oversampleBlocks (state, [&] (juce::AudioBuffer<float>& block)
    {
        juce::dsp::AudioBlock<float> audio (block);
        auto up = oversampler.processSamplesUp (audio);
        benchmark::DoNotOptimize (up.getChannelPointer (0));
        oversampler.processSamplesDown (audio);
    });
}

// PRE's own oversampler at the same settings.
void firOversamplerAlone (benchmark::State& state)
{
    FirOversampler oversampler ((int) state.range (0));
    oversampler.initProcessing (blockSize);

    oversampleBlocks (state, [&] (juce::AudioBuffer<float>& block)
    {
        oversampler.processSamplesUp (block.getReadPointer (0), block.getReadPointer (1), blockSize);
        benchmark::DoNotOptimize (oversampler.getOversampled (0));
        oversampler.processSamplesDown (block.getWritePointer (0), block.getWritePointer (1), blockSize);
    });
}

void noiseInput (benchmark::State& state)
{
    auto p = busyProcessor (0);
    processBlocks (state, *p, noise (0.5f));
}

void silenceAfterBurst (benchmark::State& state)
{
    auto p = busyProcessor (0);
    auto burst = noise (4.0f, 94 * blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < burst.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (burst.getArrayOfWritePointers(), 2, start, blockSize);
        p->processBlock (block, midi);
    }

    juce::AudioBuffer<float> silence (2, blockSize);
    silence.clear();
    processBlocks (state, *p, silence);
}
} // namespace

// Arguments: the Oversample choice, 0 "OFF" to 4 "16X".
BENCHMARK (processorAllModules)->DenseRange (0, 4)->Unit (benchmark::kMicrosecond);
// Arguments: the oversampler's stages, 1 (2X) to 4 (16X).
BENCHMARK (oversamplerAlone)->DenseRange (1, 4)->Unit (benchmark::kMicrosecond);
BENCHMARK (firOversamplerAlone)->DenseRange (1, 4)->Unit (benchmark::kMicrosecond);
BENCHMARK (noiseInput)->Unit (benchmark::kMicrosecond);
BENCHMARK (silenceAfterBurst)->Unit (benchmark::kMicrosecond);
