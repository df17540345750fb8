// TovikInput's audio path: preparing, the latency it reports, and the chain of modules
// that each block runs through.

#include "TovikInput.h"

#include "ParameterUnits.h"
#include "dsp/CpuDispatch.h"
#include "dsp/FloatBits.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using ondrel::OndrelParameterChoice;
using ondrel::OndrelParameterFloat;

// Cutoffs for the high-pass module's first stage, indexed by the frequency choice's step.
// mapFilterModule reads both stage tables at the same step and scales them by the multiplier
// factor. The step-0 entries are still applied to the filters, but at that step the module's mix
// target is 0, so they are not heard.
const std::array<float, 10> TovikInput::highPassStage1Table { 1.0f, 20.0f, 42.0f, 105.0f, 238.0f, 475.0f, 972.0f, 1943.0f, 3801.0f, 7438.0f };
const std::array<float, 10> TovikInput::highPassStage2Table { 1.0f, 86.4f, 140.0f, 289.7f, 584.0f, 1183.0f, 2461.0f, 4966.0f, 9081.0f, 15688.0f };
// The low-pass tables work the same way. Their step-0 entries sit at 22000 and are only applied
// while the module is mixed out.
const std::array<float, 10> TovikInput::lowPassStage1Table { 22000.0f, 20.0f, 42.0f, 55.6f, 100.0f, 231.0f, 456.0f, 1007.0f, 2028.0f, 4104.0f };
const std::array<float, 10> TovikInput::lowPassStage2Table { 22000.0f, 93.0f, 75.0f, 125.9f, 234.0f, 547.0f, 1091.0f, 2331.0f, 4636.0f, 8655.0f };

// One entry per Gain step: PRE's linear gain, the bump filter's cutoff and gain, and PRE's
// low-pass cutoff. updateParameters indexes all four arrays with the same unchecked step, so the
// Gain choice's index must stay below 7.
const std::array<float, 7> TovikInput::gainStepGain { 1.0f, 1.435489f, 2.10786f, 2.92911f, 4.046691f, 4.955085f, 8.042f };
const std::array<float, 7> TovikInput::gainStepBumpFrequency { 14.0f, 25.0f, 54.0f, 84.0f, 99.0f, 138.0f, 203.0f };
const std::array<float, 7> TovikInput::gainStepBumpGain { 0.1f, 0.15f, 0.22f, 0.39f, 0.47f, 0.58f, 0.0f };
const std::array<float, 7> TovikInput::gainStepLowPass { 21500.0f, 21000.0f, 20500.0f, 20000.0f, 19500.0f, 19000.0f, 18000.0f };

namespace
{
// One Trip cycle in bars for each synced division, slowest first.
constexpr std::array<double, 21> syncDivisionBars { 16.0, 8.0, 4.0, 3.0, 2.0, 1.0, 0.75, 2.0 / 3.0, 0.5, 0.375, 1.0 / 3.0,
                                                    0.25, 0.1875, 1.0 / 6.0, 0.125, 0.09375, 1.0 / 12.0, 0.0625,
                                                    0.046875, 1.0 / 24.0, 0.03125 };

// Oversampling factor for each Oversample index. Index 0 runs PRE at the host rate, and index k
// from 1 on uses oversamplers[k - 1]. freshSaturators holds one saturator per entry in the same
// order.
constexpr std::array<int, 5> oversamplingFactors { 1, 2, 4, 8, 16 };

// Piecewise linear in the knob position around 0.5, steeper below it. For step 1, position 0 gives
// 0.91 - 0.481 = 0.429, and position 1 gives 0.91 + 0.08 = 0.99.
float highPassResonanceFor (int step, float position) noexcept
{
    const auto base = step != 0 ? 0.91f : 0.107f;
    return position >= 0.5f ? base + (position - 0.5f) * 0.16f : base + (position - 0.5f) * 0.962f;
}

// Same shape as the high-pass curve with its own base and slopes. For step 1, position 0 gives
// 0.942 - 0.499 = 0.443, and position 1 gives 0.942 + 0.047 = 0.989.
float lowPassResonanceFor (int step, float position) noexcept
{
    const auto base = step != 0 ? 0.942f : 0.107f;
    return position >= 0.5f ? base + (position - 0.5f) * 0.094f : base + (position - 0.5f) * 0.998f;
}

// The high-pass damps its second stage more, the low-pass its first.
std::array<float, 2> stageResonances (bool highPass, int step, float position) noexcept
{
    // Example: high-pass, step 1, position 0.5 gives the stages { 0.91, 0.84 }. Low-pass, step 1,
    // position 0.5 gives { 0.84, 0.942 }.
    if (highPass)
    {
        const auto res = highPassResonanceFor (step, position);
        return { res, res - 0.07f };
    }

    const auto res = lowPassResonanceFor (step, position);
    return { res - 0.102f, res };
}

// Quadratic in the position, so the knob is finer near its bottom. Position 0 gives 0.8, 0.5 gives
// 1.125, and 1 gives 2.1.
float multiplierFactor (float position) noexcept
{
    return position * position * 1.3f + 0.8f;
}

// Forced inline, so that the loop over the oversampled block vectorises.
forcedinline float softClipCurve (float x) noexcept
{
    // q is a float product while the rest runs in double, and both roundings shape every sample.
    // Changing either precision changes the output, which softClipRun relies on staying identical
    // in every build. The numerator carries a factor of x and the denominator only |x|, so the
    // curve is odd.
    const auto q = x * x;
    const auto xd = (double) x;
    const auto a = std::abs (xd);
    const auto numerator = ((0.821226666969744 * a + 0.893229853513558) * (double) q
                            + (2.45550750702956 * a + 2.45550750702956)) * xd;
    const auto denominator = std::abs (xd + 0.814642734961073 * xd * a) * ((double) q + 2.44506634652299)
                             + 2.44506634652299;
    return (float) (numerator / denominator);
}

// Feeds the first numSamples frames of every channel of the given buffer to the meter.
void meter (LevelMeter& levelMeter, juce::AudioBuffer<float>& buffer, int numSamples)
{
    levelMeter.process (numSamples, buffer.getArrayOfWritePointers());
}
} // namespace

// One filter module's parameters, tables and DSP state gathered by reference, so a single code
// path serves both the high-pass and the low-pass module. The references bind to this processor's
// members, so writes through factor, stageFrequency and stageResonance change the processor
// itself.
struct TovikInput::FilterModule
{
    bool highPass;
    OndrelParameterChoice* frequency;
    OndrelParameterFloat* multiplier;
    OndrelParameterFloat* resonance;
    OndrelParameterFloat* tripFrequency;
    OndrelParameterFloat* tripResonance;
    const std::array<float, 10>& stage1Table;
    const std::array<float, 10>& stage2Table;
    std::array<StateVariableFilter, 2>& stages;
    Lfo& drift;
    LinearSmoother& mix;
    float& factor;
    std::array<float, 2>& stageFrequency;
    std::array<float, 2>& stageResonance;
    // Slots in modulatedValues where this module publishes its Trip-modulated positions for the
    // editor.
    ModulatedValue modulatedMultiplier, modulatedResonance;
};

// Rebuilt on each call; it holds only references, so nothing is copied. The initialisers must
// follow FilterModule's field order.
TovikInput::FilterModule TovikInput::highPassModuleState()
{
    return { true, highPassFrequencyParam, highPassMultiplierParam, highPassResonanceParam, tripHPFreqParam,
             tripHPQParam, highPassStage1Table, highPassStage2Table, highPassFilters, highPassDrift, highPassMix,
             highPassFactor, highPassStageFrequency, highPassStageResonance, modHighPassMultiplier,
             modHighPassResonance };
}

TovikInput::FilterModule TovikInput::lowPassModuleState()
{
    return { false, lowPassFrequencyParam, lowPassMultiplierParam, lowPassResonanceParam, tripLPFreqParam,
             tripLPQParam, lowPassStage1Table, lowPassStage2Table, lowPassFilters, lowPassDrift, lowPassMix,
             lowPassFactor, lowPassStageFrequency, lowPassStageResonance, modLowPassMultiplier,
             modLowPassResonance };
}

// Single-sample entry to the same curve that softClipRun applies to the oversampled blocks.
float TovikInput::softClip (float x) noexcept
{
    return softClipCurve (x);
}

// Built for wider vector units too and chosen at load time: the same IEEE operations
// lane by lane (no fused multiply-adds), so every build gives the same samples.
TOVIK_TARGET_CLONES
void TovikInput::softClipRun (float* samples, int numSamples) noexcept
{
    // One curve evaluation per sample with no dependence between iterations, which lets the loop
    // vectorise.
    for (int i = 0; i < numSamples; ++i)
        samples[i] = softClipCurve (samples[i]);
}

// Oversample index k from 1 on maps to oversamplers[k - 1], clamped into the array. Index 2, for
// example, reports oversamplers[1]'s latency, rounded to whole samples.
int TovikInput::preLatencySamples() const noexcept
{
    if (! oversamplingActive)
        return 0;

    const auto k = (size_t) juce::jlimit (0, (int) oversamplers.size() - 1, oversamplingIndex - 1);
    return juce::roundToInt (oversamplers[k]->getLatencyInSamples());
}

// Reported whether or not Soft Clip is on; callers decide whether to add it.
int TovikInput::softClipLatencySamples() const noexcept
{
    return juce::roundToInt (softClipOversampler->getLatencyInSamples());
}

int TovikInput::totalLatencySamples() const noexcept
{
    return preLatencySamples() + (softClipParam->isOn() ? softClipLatencySamples() : 0);
}

// The worst case over every PRE oversampler plus Soft Clip, plus one sample. The delay lines are
// cleared to this length, so switching oversampling or Soft Clip later never needs a longer line.
int TovikInput::longestDelay() const noexcept
{
    int longest = 0;
    for (auto& oversampler : oversamplers)
        longest = juce::jmax (longest, juce::roundToInt (oversampler->getLatencyInSamples()));

    return longest + softClipLatencySamples() + 1;
}

// Called every block from both process paths, so the host is told only when the value actually
// changes.
void TovikInput::reportLatency (int samples)
{
    if (samples != getLatencySamples())
        setLatencySamples (samples);
}

// All work buffers are stereo and one prepared block long; forEachStereoChunk never hands them
// more. filterTargets has 8 channels: 4 cutoff and 4 resonance. filterRuns holds one coefficient
// set per stage per run, using a ceiling division. A 100-sample block with a run length of 32
// would need 4 runs and 16 entries.
void TovikInput::setBufferSizes (int newBlockSize)
{
    for (auto* b : { &stereoBuffer, &dryBuffer, &preBuffer, &tripLfoBuffer })
        b->setSize (2, newBlockSize, false, false, true);

    filterTargets.setSize (8, newBlockSize, false, false, true);
    const auto runs = (newBlockSize + StateVariableFilter::runLength - 1) / StateVariableFilter::runLength;
    filterRuns.resize ((size_t) (4 * runs));
}

void TovikInput::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    // A host that passes a rate or block size of zero or less gets 44100 or 256 instead, so no
    // buffer or filter is prepared with an invalid size.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    blockSize = samplesPerBlock >= 1 ? samplesPerBlock : 256;

    setBufferSizes (blockSize);

    // Each float parameter's smoother is prepared at the new rate before any block reads it.
    for (auto* p : getParameters())
        if (auto* f = dynamic_cast<OndrelParameterFloat*> (p))
            f->prepareSmoother (sampleRate);

    // Prepares the fades that applyBypassCrossfade uses for the wet and dry signals.
    prepareFades (sampleRate, 20.0);

    // Every PRE oversampler and saturator is made ready here, so a switch on the audio thread
    // only resets and copies.
    for (auto& oversampler : oversamplers)
        oversampler->initProcessing ((size_t) blockSize);

    buildFreshSaturators();

    // Forced so the saturators are rebuilt for the new rate even when the index is unchanged. The
    // fresh saturators already exist, so a saturator pair that is already there is filled by
    // copying.
    setOversampling (oversampleParam->getIndex(), true);

    for (auto* filter : { &highPassFilters[0], &highPassFilters[1], &lowPassFilters[0], &lowPassFilters[1],
                          &preLowPass, &preBump })
        filter->prepare (sampleRate);

    // A new compressor for each prepare. Its enable state is then brought in line with the
    // parameter and snapped, so playback does not start with an enable fade.
    compressor = std::make_unique<Compressor> ((int) sampleRate, 2 * blockSize);
    const auto compressorOn = compressorEnableParam->isOn();
    if (compressorOn != compressor->enabled)
    {
        compressor->enabled = compressorOn;
        compressor->enableSmoother.setTargetValue (compressorOn ? 1.0f : 0.0f);
    }
    compressor->enableSmoother.snap();

    softClipOversampler->initProcessing ((size_t) blockSize);
    // Source samples advanced per output sample before the pitch offset is added in playCaseSound.
    // At 48000 Hz this gives 44100 / 48000 = 0.91875.
    caseSoundRate = 44100.0 / sampleRate;

    highPassDrift.prepare (sampleRate);
    lowPassDrift.prepare (sampleRate);
    tripLfo.prepare (sampleRate);
    setTripShape (tripWaveParam->getIndex());

    levelMeter.setTimes ((int) sampleRate, 66.0, 1550.0, 1.0);

    analogDrift.prepare (sampleRate);
    analogDrift.depth.setTargetValue (0.01f);

    // Maps every parameter into the DSP now, so the smoothers reset below and the first block
    // start from the current settings.
    updateParameters();

    for (auto* smoother : { &preGain, &preMix, &highPassMix, &lowPassMix })
        smoother->reset (sampleRate, 0.01);

    reset();
    // updateParameters and rebuildSaturators have just raised the flag; clearing it keeps the
    // first block from mapping everything again.
    parametersChanged = false;

    // Soft Clip's share never changes; the dry copy for the bypass fades follows it from the start.
    softClipDryDelay.delaySmoother.setCurrentAndTargetValue ((float) softClipLatencySamples());

    // Known before the first block, so a host can compensate from the start.
    reportLatency (totalLatencySamples());
}

// Clears the processed path, then empties both dry delay lines to the longest delay any setting
// can need.
void TovikInput::reset()
{
    clearProcessingState();
    dryDelay.clear (longestDelay());
    softClipDryDelay.clear (longestDelay());
}

// Used when the module order changes: the filters' and oversamplers' memory belongs to their old
// places in the chain.
void TovikInput::resetFilterStagesAndOversamplers()
{
    for (auto* filter : { &highPassFilters[0], &highPassFilters[1], &lowPassFilters[0], &lowPassFilters[1] })
        filter->reset();

    for (auto& oversampler : oversamplers)
        oversampler->reset();

    softClipOversampler->reset();
}

// Also lowers processingStale, so a cleared chain is not cleared again on the next block.
void TovikInput::clearProcessingState()
{
    // Everything on the processed path that holds audio or a level heard.
    resetFilterStagesAndOversamplers();
    preLowPass.clearState();
    preBump.clearState();
    preInputDelay.clear (longestDelay());

    for (auto* saturator : { saturatorLeft.get(), saturatorRight.get() })
        if (saturator != nullptr)
            saturator->reset();

    if (compressor != nullptr)
        compressor->reset();

    processingStale = false;
}

// Without force, an unchanged index does nothing; updateParameters calls this every time it runs.
void TovikInput::setOversampling (int index, bool force)
{
    if (! force && index == oversamplingIndex)
        return;

    // Remembers the last index that oversampled before the index changes.
    if (oversamplingIndex > 0)
        lastOversamplingIndex = oversamplingIndex;

    oversamplingIndex = juce::jlimit (0, 5, index);

    if (oversamplingIndex < (int) oversamplingFactors.size())
        oversamplingFactor = oversamplingFactors[(size_t) oversamplingIndex];

    oversamplingActive = oversamplingIndex != 0;

    // Only the oversampler about to be used is reset, so it starts without samples from an earlier
    // run.
    if (oversamplingActive)
        oversamplers[(size_t) juce::jlimit (0, (int) oversamplers.size() - 1, oversamplingIndex - 1)]->reset();

    // The saturators must match the new internal rate, and the rebuild raises parametersChanged.
    rebuildSaturators (oversamplingFactor * blockSize);
}

void TovikInput::rebuildSaturators (int maximumBlock)
{
    // Position of the current factor in oversamplingFactors. If the factor is not found, k equals
    // 5, no fresh saturator is chosen, and new ones are allocated instead.
    const auto k = (size_t) std::distance (oversamplingFactors.begin(),
                                           std::find (oversamplingFactors.begin(), oversamplingFactors.end(), oversamplingFactor));
    const auto* fresh = k < freshSaturators.size() ? freshSaturators[k].get() : nullptr;

    // Once prepared, a copy of the saturator built then for this rate: the same as a new one,
    // without allocating on the audio thread.
    if (fresh != nullptr && saturatorLeft != nullptr && saturatorRight != nullptr)
    {
        *saturatorLeft = *fresh;
        *saturatorRight = *fresh;
    }
    else
    {
        // Allocating path, taken before the first prepare has built both saturators or when no
        // fresh copy matches the factor.
        const auto rate = (int) (oversamplingFactor * sampleRate);
        saturatorLeft = std::make_unique<Saturator> (rate, oversamplingFactor * maximumBlock, 5.0);
        saturatorRight = std::make_unique<Saturator> (rate, oversamplingFactor * maximumBlock, 5.0);
    }

    // Makes the next block run updateParameters, which sets drive and character on the new
    // saturators. There, setOversampling is called without force and finds the index unchanged, so
    // the loop stops after one extra pass.
    parametersChanged.exchange (true);
}

void TovikInput::buildFreshSaturators()
{
    // One saturator per factor, running at factor × sampleRate with room for factor × blockSize
    // samples. These are the templates that rebuildSaturators copies.
    for (size_t k = 0; k < freshSaturators.size(); ++k)
        freshSaturators[k] = std::make_unique<Saturator> ((int) (oversamplingFactors[k] * sampleRate),
                                                          oversamplingFactors[k] * blockSize, 5.0);
}

void TovikInput::setTripShape (int shape)
{
    tripLfo.setShape (shape);
}

void TovikInput::mapFilterModule (const FilterModule& module)
{
    // Step 0 mixes the module out entirely; any other step fades it fully in.
    const auto step = module.frequency->getIndex();
    module.mix.setTargetValue (step > 0 ? 1.0f : 0.0f);
    module.factor = multiplierFactor (module.multiplier->getValue());
    module.stageFrequency = { module.stage1Table[(size_t) step], module.stage2Table[(size_t) step] };
    module.stageResonance = stageResonances (module.highPass, step, module.resonance->getValue());

    for (size_t k = 0; k < 2; ++k)
    {
        // Example: high-pass step 3 with the multiplier at 0.5 gives a factor of 1.125, so the
        // stage cutoffs become 105 × 1.125 = 118.125 and 289.7 × 1.125 ≈ 325.9.
        module.stages[k].setCutoff (module.factor * module.stageFrequency[k]);
        module.stages[k].setResonance (module.stageResonance[k]);
    }
}

void TovikInput::updateParameters()
{
    if (saturatorLeft != nullptr && saturatorRight != nullptr)
    {
        // Fixed targets rather than parameters: 0.16 to the power 1.2 is about 0.111 for
        // character, and drive is set to 0.15.
        const auto character = (float) std::pow ((double) 0.16f, 1.2);

        for (auto* saturator : { saturatorLeft.get(), saturatorRight.get() })
        {
            saturator->driveSmoother.setTargetValue (0.15f);
            saturator->characterSmoother.setTargetValue (character);
        }
    }

    // Unchecked index into the four gain-step tables.
    const auto g = (size_t) gainParam->getIndex();
    preGain.setTargetValue (gainStepGain[g]);
    preBump.setCutoff (gainStepBumpFrequency[g]);
    preBump.setGain (gainStepBumpGain[g]);
    preLowPass.setCutoff (gainStepLowPass[g]);
    // At step 0, processPre still computes its result but leaves the chain's buffer untouched.
    preMix.setTargetValue (g != 0 ? 1.0f : 0.0f);

    if (compressor != nullptr)
    {
        // The square root makes the amount act more strongly early in its range: 0.25 becomes 0.5.
        compressor->amountSmoother.setTargetValue (std::sqrt (compressorAmountParam->getValue()));
        compressor->envelopeSmoother.setTargetValue (compressorEnvelopeParam->getValue());

        const auto on = compressorEnableParam->isOn();
        if (on != compressor->enabled)
        {
            compressor->enabled = on;
            compressor->enableSmoother.setTargetValue (on ? 1.0f : 0.0f);
        }
    }

    mapFilterModule (highPassModuleState());
    mapFilterModule (lowPassModuleState());

    if (! tripSyncParam->isOn())
    {
        // The modulator plays 0.01 Hz to 50 Hz over the knob's travel.
        const auto s = (double) tripSpeedParam->getValue();
        // Logarithmic between the two ends. Position 0 gives 0.01 Hz, 1 gives 50 Hz, and 0.5 gives
        // √(0.01 × 50) ≈ 0.707 Hz.
        auto rate = std::exp (std::log (0.01) + s * (std::log ((double) tripFreeRateMaxHz) - std::log (0.01)));
        tripLfo.setRate (rate <= 0.01 ? 0.01 : rate);
    }

    setTripShape (tripWaveParam->getIndex());
    // Not forced, so only a real change of index rebuilds the saturators.
    setOversampling (oversampleParam->getIndex(), false);
    // The bypass parameter is on while the effect runs, so turning it off bypasses.
    setBypassed (! bypassParam->isOn());
}

void TovikInput::followHostTempo()
{
    // A host without a time signature or tempo gets 4/4 and 120 BPM.
    const auto numerator = positionInfo.timeSigNumerator < 1 ? 4 : positionInfo.timeSigNumerator;
    const auto denominator = positionInfo.timeSigDenominator < 1 ? 4 : positionInfo.timeSigDenominator;
    const auto bpm = positionInfo.bpm > 0.0 ? positionInfo.bpm : 120.0;

    // Only while the transport plays is the phase locked to the host's time, offset by the Phase
    // knob. When stopped, the LFO runs on freely.
    if (positionInfo.isPlaying)
        tripLfo.syncToPosition (positionInfo.timeInSeconds,
                                (double) tripPhaseParam->getValue() * juce::MathConstants<double>::twoPi);

    // The Speed knob's 0 to 1 travel covers indices 0 to 20, truncated. Speed 0.5 gives index 10,
    // which is 1/3 bar. An index outside the table falls back to 1/8 bar.
    const auto index = (int) (tripSpeedParam->getValue() * 20.0f);
    const auto bars = juce::isPositiveAndBelow (index, (int) syncDivisionBars.size()) ? syncDivisionBars[(size_t) index]
                                                                                      : 0.125;

    // numerator × 4 / denominator is the bar length in quarter notes, and 60 / bpm is one quarter
    // in seconds. For 4/4 at 120 BPM with a 1-bar division, a cycle lasts 4 × 0.5 = 2 s, giving a
    // rate of 0.5 Hz.
    tripLfo.setRate (1.0 / ((double) numerator * 4.0 / (double) denominator * (60.0 / bpm) * bars));
}

template <typename Function>
void TovikInput::forEachStereoChunk (juce::AudioBuffer<float>& buffer, Function&& process)
{
    const auto n = buffer.getNumSamples();
    const auto in = getTotalNumInputChannels();
    const auto out = getTotalNumOutputChannels();

    // Only stereo to stereo, or mono in with mono or stereo out, is processed. Any other layout,
    // or a buffer with fewer channels than outputs, passes through untouched.
    if (n < 1 || buffer.getNumChannels() < out || ! ((in == 2 && out == 2) || (in == 1 && (out == 1 || out == 2))))
        return;

    // The work buffers hold one prepared block: a longer host block runs in pieces.
    for (int start = 0; start < n; start += blockSize)
    {
        const auto length = juce::jmin (blockSize, n - start);

        // Stereo input is processed in place through a view of the host buffer at the chunk's
        // offset, with no copy.
        if (in == 2)
        {
            juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), 2, start, length);
            process (chunk, length);
            continue;
        }

        // Mono input is copied to both sides of stereoBuffer. After processing, each output
        // channel takes its side back; a mono output gets the left side.
        stereoBuffer.copyFrom (0, 0, buffer, 0, start, length);
        stereoBuffer.copyFrom (1, 0, buffer, 0, start, length);
        process (stereoBuffer, length);

        for (int ch = 0; ch < out; ++ch)
            buffer.copyFrom (ch, start, stereoBuffer, ch, 0, length);
    }
}

void TovikInput::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto n = buffer.getNumSamples();

    // Output channels with no input behind them start silent. For mono in and stereo out this
    // clears channel 1.
    for (int ch = juce::jmin (getTotalNumInputChannels(), 2); ch < getTotalNumOutputChannels(); ++ch)
        if (ch < buffer.getNumChannels())
            buffer.clear (ch, 0, n);

    // A NaN or an infinity from the host would stay in every filter and delay it reached:
    // each one comes in as a silent sample instead.
    for (int ch = 0; ch < juce::jmin (getTotalNumInputChannels(), 2, buffer.getNumChannels()); ++ch)
        FloatBits::replaceNonFinite (buffer.getWritePointer (ch), n);

    // positionInfo persists across blocks, so any field the host leaves out keeps its last value.
    if (auto* host = getPlayHead())
    {
        if (const auto position = host->getPosition())
        {
            // A tempo that is not finite counts as none: the last tempo stays, as without a play head.
            if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite (*bpm))
                positionInfo.bpm = *bpm;

            if (const auto signature = position->getTimeSignature())
            {
                positionInfo.timeSigNumerator = signature->numerator;
                positionInfo.timeSigDenominator = signature->denominator;
            }

            if (const auto seconds = position->getTimeInSeconds())
                positionInfo.timeInSeconds = *seconds;

            positionInfo.isPlaying = position->getIsPlaying();
        }
    }

    // In sync mode the rate is set here every block. updateParameters sets the rate only when
    // free, so the two never conflict.
    if (tripSyncParam->isOn())
        followHostTempo();

    // The exchange clears the flag, and the mapping runs at most once per block and only after a
    // change.
    if (parametersChanged.exchange (false))
        updateParameters();

    forEachStereoChunk (buffer, [this] (juce::AudioBuffer<float>& stereo, int length) { processChain (stereo, length); });
}

// Frame by frame, so both channels advance through the delay together.
void TovikInput::delayFrames (LatencyDelay& delay, juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
        delay.processFrame (left[i], right[i]);
}

// The dry copy is held back by the same parts that totalLatencySamples counts: PRE's share while
// oversampling, and Soft Clip's while it is on.
void TovikInput::delayByLatency (juce::AudioBuffer<float>& buffer, int numSamples)
{
    if (oversamplingActive)
    {
        dryDelay.delaySmoother.setTargetValue ((float) preLatencySamples());
        delayFrames (dryDelay, buffer, numSamples);
    }

    if (softClipParam->isOn())
        delayFrames (softClipDryDelay, buffer, numSamples);
}

void TovikInput::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The host's bypass keeps the plug-in's timing: the audio is delayed by
    // exactly the latency reported, so bypassing never shifts the track.
    reportLatency (totalLatencySamples());
    processingStale = true;

    // Mono in with stereo out: channel 1 receives channel 0 so the stereo delay carries the signal
    // on both sides.
    if (getTotalNumInputChannels() == 1 && getTotalNumOutputChannels() == 2 && buffer.getNumChannels() > 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());

    // With no latency reported, the audio passes unchanged.
    if (! oversamplingActive && ! softClipParam->isOn())
        return;

    forEachStereoChunk (buffer, [this] (juce::AudioBuffer<float>& stereo, int length)
    {
        // Only what passes through the delay lines is ours to mend.
        for (int ch = 0; ch < 2; ++ch)
            FloatBits::replaceNonFinite (stereo.getWritePointer (ch), length);

        delayByLatency (stereo, length);
    });
}

void TovikInput::processChain (juce::AudioBuffer<float>& buffer, int numSamples)
{
    juce::ScopedNoDenormals noDenormals;
    const auto n = numSamples;

    // Fully bypassed: the modules do not run. The dry signal only goes through the delay lines,
    // and the meter sees silence from the cleared dryBuffer.
    if (bypassFaded)
    {
        // Still held back by the latency, as in the host's bypass: the end of the fade neither
        // skips nor repeats audio, and the host's compensation stays right.
        reportLatency (totalLatencySamples());
        processingStale = true;
        delayByLatency (buffer, n);
        dryBuffer.clear();
        meter (levelMeter, dryBuffer, n);
        return;
    }

    // Back from a bypass: what the modules still hold is from before it.
    if (processingStale)
        clearProcessingState();

    // The dry copy is taken before the case sound is added, so the click is heard only through the
    // wet share that Mix keeps.
    for (int ch = 0; ch < 2; ++ch)
        dryBuffer.copyFrom (ch, 0, buffer, ch, 0, n);

    fillTripBuffer (n);
    playCaseSound (buffer, n);

    // The changed flag is read first (acquire), so a raised flag comes with the new slots.
    const auto orderChanged = moduleOrderChanged.exchange (false, std::memory_order_acq_rel);
    // Sanitised every block, so a half-written or invalid order from the message thread still runs
    // each module at most once.
    activeModuleOrder = sanitiseModuleOrder (getModuleOrder());

    if (orderChanged)
        resetFilterStagesAndOversamplers();

    const auto tap = meterMode.load (std::memory_order_relaxed);
    // Both filter modules read the coefficients computed here by run index, so this must precede
    // the module loop whatever the order. It also advances their glides on blocks where a module
    // is mixed out.
    glideFilterModules (n);

    // The meter taps right after the module whose id matches meterMode. outputTap (4) matches no
    // module and is handled after the output gain.
    for (auto id : activeModuleOrder)
    {
        runModule (id, buffer, n);

        if (tap == id)
            meter (levelMeter, buffer, n);
    }

    applyMix (buffer, n);
    applyOutputGain (buffer, n);

    if (tap == outputTap)
        meter (levelMeter, buffer, n);

    const auto softClipOn = softClipParam->isOn();
    // Reported each block, so toggling Soft Clip updates the host's compensation straight away.
    reportLatency (totalLatencySamples());

    if (softClipOn)
    {
        applySoftClip (buffer, n);
        // The dry copy gets Soft Clip's share here, after Mix, so the bypass crossfade blends
        // signals that line up.
        delayFrames (softClipDryDelay, dryBuffer, n);
    }

    applyBypassCrossfade (buffer, n);

    // A level that no gain can carry overflows somewhere inside: the broken samples are
    // silenced and the modules start afresh, so that none keeps the infinity or NaN. PRE's
    // own result counts too, as it is computed even while Gain "0" leaves it out.
    auto broken = false;
    // preBuffer is checked as well, since its state feeds PRE's filters even when Gain step 0
    // leaves it out of the buffer.
    for (auto* samples : { buffer.getWritePointer (0), buffer.getWritePointer (1),
                           preBuffer.getWritePointer (0), preBuffer.getWritePointer (1) })
        broken = FloatBits::replaceNonFinite (samples, n) || broken;

    if (broken)
        clearProcessingState();
}

// The LFO output x is stored as 0.5 + 0.5x in channel 0, which takes -1..1 to 0..1. The Trip
// depths scale this value in processPre and fillFilterTargets.
void TovikInput::fillTripBuffer (int numSamples)
{
    if (tripEnableParam->isOn())
    {
        auto* trip = tripLfoBuffer.getWritePointer (0);

        for (int i = 0; i < numSamples; ++i)
            trip[i] = 0.5f + 0.5f * tripLfo.getNextSample();

        tripBufferCleared = false;
    }
    else if (! tripBufferCleared)
    {
        // Cleared once when Trip turns off rather than on every block.
        tripLfoBuffer.clear();
        tripBufferCleared = true;
    }
}

void TovikInput::playCaseSound (juce::AudioBuffer<float>& buffer, int numSamples)
{
    if (! caseSoundPlaying.load (std::memory_order_acquire))
        return;

    const auto& sound = caseSounds[(size_t) juce::jlimit (0, numCaseSounds - 1, caseSoundIndex.load (std::memory_order_relaxed))];
    const auto pitch = caseSoundPitch.load (std::memory_order_relaxed);
    auto startPosition = caseSoundPosition.load (std::memory_order_relaxed);
    const auto length = sound.getNumSamples();
    // An empty sound gives no pointer. With a length of 0, the check at t breaks before anything
    // is read.
    const auto* source = length > 0 ? sound.getReadPointer (0) : nullptr;
    const auto gain = 0.49 - 0.5 * pitch;
    // Source samples advanced per output sample: the rate ratio plus the pitch offset.
    const auto step = caseSoundRate + pitch;
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    auto position = startPosition;
    auto playing = true;

    for (int i = 0; i < numSamples; ++i)
    {
        // Linear interpolation between source[o] and source[o + 1]. At position 10.25 the output
        // is 0.75 × source[10] + 0.25 × source[11], scaled by gain.
        const auto o = (int) position;
        const auto f = (float) (position - (double) o);
        const auto t = o + 1;

        if (t >= length)
        {
            playing = false;
            break;
        }

        const auto v = (float) (gain * ((double) f * source[t] + (1.0 - (double) f) * source[o]));
        left[i] += v;
        right[i] += v;

        position += step;
        if (position >= (double) length)
        {
            playing = false;
            break;
        }
    }

    // A click during this block has restarted playback: its new position stays.
    if (caseSoundPosition.compare_exchange_strong (startPosition, position) && ! playing)
    {
        auto expected = true;
        caseSoundPlaying.compare_exchange_strong (expected, false);
    }
}

// Any id outside 0 to 3 does nothing.
void TovikInput::runModule (int moduleId, juce::AudioBuffer<float>& buffer, int numSamples)
{
    switch (moduleId)
    {
        case preModule:
            processPre (buffer, numSamples);
            break;
        case compModule:
            if (compressor != nullptr)
            {
                auto* left = buffer.getWritePointer (0);
                auto* right = buffer.getWritePointer (1);
                // The compressor processes both channels in place.
                compressor->process (left, right, left, right, numSamples);
            }
            break;
        case highPassModule:
            processFilterModule (highPassModuleState(), buffer, numSamples);
            break;
        case lowPassModule:
            processFilterModule (lowPassModuleState(), buffer, numSamples);
            break;
        default:
            break;
    }
}

// PRE works on its own copy in preBuffer. The chain's buffer keeps its unprocessed input until
// preMix blends the result in at the end.
void TovikInput::processPre (juce::AudioBuffer<float>& buffer, int numSamples)
{
    const auto n = numSamples;

    for (int ch = 0; ch < 2; ++ch)
        preBuffer.copyFrom (ch, 0, buffer, ch, 0, n);

    auto* left = preBuffer.getWritePointer (0);
    auto* right = preBuffer.getWritePointer (1);

    if (preGain.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
        {
            const auto g = preGain.getNextValue();
            left[i] *= g;
            right[i] *= g;
        }
    }
    else if (preGain.getTargetValue() != 1.0f)
    {
        juce::FloatVectorOperations::multiply (left, preGain.getTargetValue(), n);
        juce::FloatVectorOperations::multiply (right, preGain.getTargetValue(), n);
    }

    analogDrift.processBlock (left, right, n);

    const auto saturate = [this] (float* l, float* r, int count)
    {
        if (saturatorLeft != nullptr && saturatorRight != nullptr)
            Saturator::processStereo (*saturatorLeft, *saturatorRight, l, r, count);
    };

    // Oversampled PRE: the dry copy and the chain's input are both delayed by the oversampler's
    // latency, so they meet the downsampled result sample for sample in preMix and applyMix.
    if (oversamplingActive)
    {
        // Whenever PRE runs oversampled, the dry copy and the module's unprocessed
        // input wait for the oversampled path, whatever the Gain step.
        const auto latency = (float) preLatencySamples();
        dryDelay.delaySmoother.setTargetValue (latency);
        preInputDelay.delaySmoother.setTargetValue (latency);
        delayFrames (dryDelay, dryBuffer, n);
        delayFrames (preInputDelay, buffer, n);

        auto& oversampler = *oversamplers[(size_t) juce::jlimit (0, (int) oversamplers.size() - 1, oversamplingIndex - 1)];
        oversampler.processSamplesUp (left, right, n);
        // The saturators run at the internal rate, over n × factor samples per channel.
        saturate (oversampler.getOversampled (0), oversampler.getOversampled (1), n * oversampler.getFactor());
        oversampler.processSamplesDown (left, right, n);
    }
    else
    {
        saturate (left, right, n);
    }

    StateVariableFilter::processStereoCascade (preLowPass, preBump, left, right, n);

    // Trip drives Volume only while Trip is on and the depth is away from 0.5.
    const auto tripVolume = tripEnableParam->isOn() && tripVolumeParam->getValue() != 0.5f;

    if (tripVolume)
    {
        // The Volume parameter's own gain curve and clamp, computed inline per sample.
        const auto position = volumeParam->getValue();
        const auto start = volumeParam->range.start, end = volumeParam->range.end;
        const auto* trip = tripLfoBuffer.getReadPointer (0);
        auto p = position;
        // Each smoother takes its parameter's value as target once per block.
        volumeParam->isSmoothing();
        tripVolumeParam->isSmoothing();
        auto& volumeSmoother = volumeParam->smoother;
        auto& depthSmoother = tripVolumeParam->smoother;

        for (int i = 0; i < n; ++i)
        {
            // The volume smoother is advanced every sample, even though the clamped position is
            // used here, so its state stays in step with the block.
            volumeSmoother.getNextValue();
            const auto d = depthSmoother.getNextValue();
            // Example: position 0.5, depth 20 and an LFO value of 0.75 give 0.5 + 0.2 × 0.75 =
            // 0.65, clamped into 0 to 1.
            p = juce::jlimit (0.0f, 1.0f, position + d / 100.0f * trip[i]);
            const auto v = ondrel::ParameterUnits::gainFrom0to1 (start, end, p);
            volumeGain = (v <= start || end <= start) ? start : (v >= end ? end : v);
            left[i] *= volumeGain;
            right[i] *= volumeGain;
        }

        // The last sample's position is the one the editor shows.
        modulatedValues[modVolume].store (p, std::memory_order_relaxed);
    }
    else if (volumeParam->isSmoothing())
    {
        for (int i = 0; i < n; ++i)
        {
            volumeGain = volumeParam->getNextSmoothedValue();
            left[i] *= volumeGain;
            right[i] *= volumeGain;
        }
    }
    else
    {
        volumeGain = volumeParam->smoother.getTargetValue();

        if (volumeGain != 1.0f)
        {
            juce::FloatVectorOperations::multiply (left, volumeGain, n);
            juce::FloatVectorOperations::multiply (right, volumeGain, n);
        }
    }

    auto* outLeft = buffer.getWritePointer (0);
    auto* outRight = buffer.getWritePointer (1);

    // The PRE step's fade is applied per sample. At target 0 with no fade left, neither branch
    // runs and the input passes through untouched.
    if (preMix.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
        {
            const auto s = preMix.getNextValue();
            outLeft[i] = s * left[i] + (1.0f - s) * outLeft[i];
            outRight[i] = s * right[i] + (1.0f - s) * outRight[i];
        }
    }
    else if (preMix.getTargetValue() >= 1.0f)
    {
        juce::FloatVectorOperations::copy (outLeft, left, n);
        juce::FloatVectorOperations::copy (outRight, right, n);
    }
}

// Fills per-sample cutoff and resonance targets for the module's two stages. They combine the
// table cutoff scaled by the multiplier factor, the Trip modulation of multiplier and resonance,
// and the filter drift.
void TovikInput::fillFilterTargets (const FilterModule& module, int numSamples, float* const* cutoffTargetsOut,
                                    float* const* resonanceTargetsOut)
{
    const auto step = module.frequency->getIndex();
    // Step 0 gets no drift, because that module is mixed out anyway.
    const auto driftDepth = step != 0 ? 0.15f : 0.0f;
    const auto driftOn = filterDriftParam->isOn();
    const auto tripOn = tripEnableParam->isOn();
    const auto tripFrequency = tripOn && module.tripFrequency->getValue() != 0.5f;
    const auto tripResonance = tripOn && module.tripResonance->getValue() != 0.5f;
    const auto multiplierPosition = module.multiplier->getValue();
    const auto resonancePosition = module.resonance->getValue();
    const auto* trip = tripLfoBuffer.getReadPointer (0);

    // Runs of frames, each control value in its own loop so that all but the drift and
    // the depth glides vectorise.
    constexpr int run = 64;
    float drift[run], depth[run], factor[run], resonance[2][run];
    auto multiplierShown = multiplierPosition, resonanceShown = resonancePosition;

    // The depths take their parameters' values as targets once per block.
    if (tripFrequency)
        module.tripFrequency->isSmoothing();
    if (tripResonance)
        module.tripResonance->isSmoothing();

    const auto fillDepth = [&depth] (LinearSmoother& smoother, int n)
    {
        if (smoother.isSmoothing())
            for (int i = 0; i < n; ++i)
                depth[i] = smoother.getNextValue();
        else
            std::fill (depth, depth + n, smoother.getTargetValue());
    };

    // The local arrays hold 64 values, so the block is walked in runs of at most 64.
    for (int start = 0; start < numSamples; start += run)
    {
        const int n = juce::jmin (run, numSamples - start);
        const auto* tripRun = trip + start;

        if (driftOn)
        {
            module.drift.fillScaled (drift, n);

            // The drift value x becomes (0.5 + 0.5x) × depth, from 0 to 0.15. At 0.15 it adds 5.25
            // to the cutoff and 0.00165 to the resonance target.
            for (int i = 0; i < n; ++i)
                drift[i] = (0.5f + 0.5f * drift[i]) * driftDepth;
        }
        else
            std::fill (drift, drift + n, 0.0f);

        if (tripFrequency)
        {
            fillDepth (module.tripFrequency->smoother, n);

            for (int i = 0; i < n; ++i)
                factor[i] = multiplierFactor (juce::jlimit (0.0f, 1.0f, multiplierPosition + tripRun[i] * depth[i] / 100.0f));

            multiplierShown = juce::jlimit (0.0f, 1.0f, multiplierPosition + tripRun[n - 1] * depth[n - 1] / 100.0f);
            // The last modulated factor is kept in the module, so it carries into the next run. It
            // stays there after Trip stops until mapFilterModule runs again.
            module.factor = factor[n - 1];
        }
        else
        {
            std::fill (factor, factor + n, module.factor);
        }

        if (tripResonance)
        {
            fillDepth (module.tripResonance->smoother, n);

            for (int i = 0; i < n; ++i)
            {
                const auto shown = juce::jlimit (0.0f, 1.0f, resonancePosition + tripRun[i] * depth[i] / 100.0f);
                const auto stages = stageResonances (module.highPass, step, shown);
                resonance[0][i] = stages[0];
                resonance[1][i] = stages[1];
            }

            resonanceShown = juce::jlimit (0.0f, 1.0f, resonancePosition + tripRun[n - 1] * depth[n - 1] / 100.0f);
            // The stage resonances likewise keep the last modulated pair.
            module.stageResonance = { resonance[0][n - 1], resonance[1][n - 1] };
        }
        else
        {
            std::fill (resonance[0], resonance[0] + n, module.stageResonance[0]);
            std::fill (resonance[1], resonance[1] + n, module.stageResonance[1]);
        }

        for (size_t k = 0; k < 2; ++k)
        {
            auto* cutoffTargets = cutoffTargetsOut[k] + start;
            auto* resonanceTargets = resonanceTargetsOut[k] + start;

            for (int i = 0; i < n; ++i)
            {
                // Example: stage frequency 105, factor 1.125 and no drift give a cutoff target of
                // 118.125.
                cutoffTargets[i] = drift[i] * 35.0f + module.stageFrequency[k] * factor[i];
                resonanceTargets[i] = drift[i] * 0.011f + resonance[k][i];
            }
        }
    }

    if (tripFrequency)
        modulatedValues[module.modulatedMultiplier].store (multiplierShown, std::memory_order_relaxed);

    if (tripResonance)
        modulatedValues[module.modulatedResonance].store (resonanceShown, std::memory_order_relaxed);
}

// Channels 0 and 1 belong to the high-pass stages and 2 and 3 to the low-pass stages, for both
// cutoffs and resonances. Within each run, filterRuns stores four entries in the same order, which
// processFilterModule relies on.
void TovikInput::glideFilterModules (int numSamples)
{
    // Channels 0-3 hold the stages' cutoff targets, 4-7 their resonance targets.
    float* cutoffs[4], *resonances[4];
    for (int k = 0; k < 4; ++k)
    {
        cutoffs[k] = filterTargets.getWritePointer (k);
        resonances[k] = filterTargets.getWritePointer (4 + k);
    }

    fillFilterTargets (highPassModuleState(), numSamples, cutoffs, resonances);
    fillFilterTargets (lowPassModuleState(), numSamples, cutoffs + 2, resonances + 2);

    StateVariableFilter* stages[] = { &highPassFilters[0], &highPassFilters[1], &lowPassFilters[0], &lowPassFilters[1] };
    constexpr int run = StateVariableFilter::runLength;

    for (int start = 0, r = 0; start < numSamples; start += run, ++r)
    {
        const float* cutoffRuns[] = { cutoffs[0] + start, cutoffs[1] + start, cutoffs[2] + start, cutoffs[3] + start };
        const float* resonanceRuns[] = { resonances[0] + start, resonances[1] + start, resonances[2] + start,
                                         resonances[3] + start };
        // Glides all four stages over one run and writes their coefficients to the run's four
        // entries.
        StateVariableFilter::glideFour (stages, cutoffRuns, resonanceRuns, juce::jmin (run, numSamples - start),
                                        filterRuns.data() + 4 * r);
    }
}

void TovikInput::processFilterModule (const FilterModule& module, juce::AudioBuffer<float>& buffer, int numSamples)
{
    constexpr int run = StateVariableFilter::runLength;
    // Selects this module's two entries within each run of four: the high-pass starts at 0, the
    // low-pass at 2.
    const auto firstRun = module.highPass ? 0 : 2;
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    float wetLeft[run], wetRight[run];

    for (int start = 0, r = 0; start < numSamples; start += run, ++r)
    {
        const int n = juce::jmin (run, numSamples - start);
        const auto& coefficients = filterRuns[(size_t) (4 * r + firstRun)];
        const auto& nextCoefficients = filterRuns[(size_t) (4 * r + firstRun + 1)];

        // The cascade runs on a copy so the mix can blend the filtered and unfiltered run sample
        // by sample.
        std::copy (left + start, left + start + n, wetLeft);
        std::copy (right + start, right + start + n, wetRight);
        StateVariableFilter::processStereoCascade (module.stages[0], module.stages[1], wetLeft, wetRight, coefficients,
                                                   nextCoefficients, n);

        for (int i = 0; i < n; ++i)
        {
            // A mix value of 0, as at step 0, leaves the input unchanged.
            const auto s = module.mix.getNextValue();
            left[start + i] = s * wetLeft[i] + (1.0f - s) * left[start + i];
            right[start + i] = s * wetRight[i] + (1.0f - s) * right[start + i];
        }
    }
}

// Crossfade of the chain's result with the dry copy: out = dry + m × (wet − dry). With m = 0.25,
// dry 1 and wet 0, the output is 0.75.
void TovikInput::applyMix (juce::AudioBuffer<float>& buffer, int numSamples)
{
    const auto* dryLeft = dryBuffer.getReadPointer (0);
    const auto* dryRight = dryBuffer.getReadPointer (1);
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    if (mixParam->isSmoothing())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto m = mixParam->getNextSmoothedValue();
            left[i] = dryLeft[i] + m * (left[i] - dryLeft[i]);
            right[i] = dryRight[i] + m * (right[i] - dryRight[i]);
        }
        return;
    }

    const auto m = mixParam->smoother.getTargetValue();

    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = dryLeft[i] + m * (left[i] - dryLeft[i]);
        right[i] = dryRight[i] + m * (right[i] - dryRight[i]);
    }
}

void TovikInput::applyOutputGain (juce::AudioBuffer<float>& buffer, int numSamples)
{
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    // While the output gain glides, it is applied per sample; otherwise a constant gain other than
    // 1 is applied as a vector multiply.
    if (outputParam->isSmoothing())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto g = outputParam->getNextSmoothedValue();
            left[i] *= g;
            right[i] *= g;
        }
        return;
    }

    const auto g = outputParam->smoother.getTargetValue();

    if (g != 1.0f)
    {
        juce::FloatVectorOperations::multiply (left, g, numSamples);
        juce::FloatVectorOperations::multiply (right, g, numSamples);
    }
}

void TovikInput::applySoftClip (juce::AudioBuffer<float>& buffer, int numSamples)
{
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    // The curve is applied at the polyphase oversampler's higher rate, over numSamples × factor
    // samples per channel, and the result is filtered back down.
    softClipOversampler->processSamplesUp (left, right, numSamples);
    const auto length = numSamples * PolyphaseOversampler::factor;

    for (int ch = 0; ch < 2; ++ch)
        softClipRun (softClipOversampler->getOversampled (ch), length);

    softClipOversampler->processSamplesDown (left, right, numSamples);
}

void TovikInput::applyBypassCrossfade (juce::AudioBuffer<float>& buffer, int numSamples)
{
    // While bypassed, the wet signal fades out and the dry fades in. Once both fades finish, the
    // output becomes the dry copy and bypassFaded sends later blocks down processChain's short
    // path.
    if (bypassed)
    {
        if (wetFadeOut.isFinished() && dryFadeIn.isFinished())
        {
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, dryBuffer, ch, 0, numSamples);

            bypassFaded = true;
            return;
        }

        wetFadeOut.apply (buffer, numSamples);
        dryFadeIn.apply (dryBuffer, numSamples);
    }
    else
    {
        // Not bypassed with both fades finished: the output is the wet signal alone and the dry
        // copy is not added.
        if (wetFadeIn.isFinished() && dryFadeOut.isFinished())
            return;

        wetFadeIn.apply (buffer, numSamples);
        dryFadeOut.apply (dryBuffer, numSamples);
    }

    // During a fade, the faded dry copy is summed onto the faded wet signal.
    for (int ch = 0; ch < 2; ++ch)
        buffer.addFrom (ch, 0, dryBuffer, ch, 0, numSamples);
}
