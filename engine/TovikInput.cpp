#include "TovikInput.h"

#include "AtomicFileWriter.h"
#include "GuardedXmlReader.h"
#include "HiddenText.h"
#include "ParameterUnits.h"
#include "dsp/CpuDispatch.h"
#include "editor/TovikInputEditor.h"
#include "ondrel/OndrelLookAndFeel.h"
#include "ondrel/SharedData.h"

#if TOVIK_HAS_RESOURCES
 #include "TovikResources.h"
#endif

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

#include <cmath>

using ondrel::OndrelParameterBool;
using ondrel::OndrelParameterChoice;
using ondrel::OndrelParameterFloat;

const std::array<const char*, 21> TovikInput::syncDivisionNames {
    "16 BARS", "8 BARS", "4 BARS", "3 BARS", "2 BARS", "1 BAR", "1/2D", "1/1T", "1/2", "1/4D", "1/2T",
    "1/4",     "1/8D",   "1/4T",   "1/8",    "1/16D",  "1/8T",  "1/16", "1/32D", "1/16T", "1/32"
};

TovikInput::TovikInput()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    frequencyChoices = { "off", "18.75 Hz", "37.5 Hz", "75 Hz", "150 Hz",
                         "300 Hz", "600 Hz", "1.2 kHz", "2.4 kHz", "4.8 kHz" };

    sharedData = SharedData::getInstance();

    presetName = "Init";
    setBypassed (false);
    loadGuiSettings();
    lookAndFeel = std::make_unique<ondrel::OndrelLookAndFeel>();

    decodeCaseSounds();
    setUpFiltersAndOversamplers();

    createParameters();
    loadInitPreset();

    for (auto [value, parameter] : { std::pair { modHighPassMultiplier, highPassMultiplierParam },
                                     std::pair { modHighPassResonance, highPassResonanceParam },
                                     std::pair { modLowPassMultiplier, lowPassMultiplierParam },
                                     std::pair { modLowPassResonance, lowPassResonanceParam },
                                     std::pair { modVolume, volumeParam } })
        modulatedValues[(size_t) value].store (parameter->getValue());

    notifications.checkForNotifications();
}

void TovikInput::decodeCaseSounds()
{
#if TOVIK_HAS_RESOURCES
    const std::array<std::pair<const char*, int>, numCaseSounds> streams { {
        { TovikResources::CaseSound0_ogg, TovikResources::CaseSound0_oggSize },
        { TovikResources::CaseSound1_ogg, TovikResources::CaseSound1_oggSize },
        { TovikResources::CaseSound2_ogg, TovikResources::CaseSound2_oggSize },
        { TovikResources::CaseSound3_ogg, TovikResources::CaseSound3_oggSize },
        { TovikResources::CaseSound4_ogg, TovikResources::CaseSound4_oggSize },
    } };

    for (size_t i = 0; i < streams.size(); ++i)
        caseSoundReaders[i] = decodeCaseSound (oggFormat, streams[i].first, (size_t) streams[i].second, caseSounds[i]);
#endif
}

void TovikInput::setUpFiltersAndOversamplers()
{
    for (auto& filter : highPassFilters)
        filter.setMode (2);

    for (auto& filter : lowPassFilters)
        filter.setMode (0);

    preLowPass.setMode (0);
    preLowPass.setCutoff (22000.0f);
    preBump.setMode (4);
    preBump.setCutoff (14.0f);
    preBump.setGain (0.9f);

    using Oversampling = juce::dsp::Oversampling<float>;

    for (size_t k = 0; k < oversamplers.size(); ++k)
        oversamplers[k] = std::make_unique<Oversampling> (2, k + 1, Oversampling::filterHalfBandFIREquiripple, true, true);

    softClipOversampler = std::make_unique<PolyphaseOversampler>();

    highPassDrift.setShape (9);
    highPassDrift.setRate (0.86);
    lowPassDrift.setShape (9);
    lowPassDrift.setRate (0.8);
}

TovikInput::~TovikInput()
{
    // The last share stops the image set's worker before the look-and-feel goes.
    sharedData.reset();
    lookAndFeel.reset();
    // `notifications` goes next, as the first member: it cancels its request and
    // waits a bounded time for its thread.
}

void TovikInput::createParameters()
{
    auto changed = [this] (const juce::String&, float) { parametersChanged.exchange (true); };

    const juce::StringArray steps { "0", "1", "2", "3", "4", "5", "6" };
    const juce::StringArray onOff { "off", "on" };

    auto addFloat = [this, &changed] (const char* name, float def, int unitType, float minValue, float maxValue)
    {
        auto* p = new OndrelParameterFloat ({ name, 1 }, def, changed, unitType, minValue, maxValue);
        addParameter (p);
        return p;
    };
    auto addChoice = [this, &changed] (const char* name, const juce::StringArray& choices)
    {
        auto* p = new OndrelParameterChoice ({ name, 1 }, 0.0f, changed, choices);
        addParameter (p);
        return p;
    };
    auto addBool = [this, &changed, &onOff] (const char* name, bool def, int versionHint = 1)
    {
        auto* p = new OndrelParameterBool ({ name, versionHint }, def, changed, onOff);
        addParameter (p);
        return p;
    };

    // The multiplier's factor m * m * 1.3 + 0.8 is shown; typing a factor gives its position.
    auto multiplierText = [] (float, float position, int) { return juce::String (position * position * 1.3f + 0.8f, 1); };
    auto multiplierParse = [] (const juce::String& text)
    {
        const auto x = (float) text.getDoubleValue();
        return x <= 0.8f ? 0.0f : std::sqrt ((x - 0.8f) / 1.3f);
    };
    auto addMultiplier = [this, &changed, &multiplierText, &multiplierParse] (const char* name)
    {
        auto* p = new OndrelParameterFloat ({ name, 1 }, 0.35689062f, juce::NormalisableRange<float> (0.0f, 1.0f),
                                            multiplierText, multiplierParse, changed);
        addParameter (p);
        return p;
    };

    gainParam = addChoice ("Gain", steps);
    volumeParam = addFloat ("Volume", 0.5f, 2, 0.0f, 2.0f);
    highPassFrequencyParam = addChoice ("High Pass Frequency", frequencyChoices);
    highPassMultiplierParam = addMultiplier ("High Pass Multiplier");
    lowPassFrequencyParam = addChoice ("Low Pass Frequency", frequencyChoices);
    lowPassMultiplierParam = addMultiplier ("Low Pass Multiplier");
    lowPassResonanceParam = addFloat ("Low Pass Resonance", 0.5f, 0, 0.0f, 1.0f);
    highPassResonanceParam = addFloat ("High Pass Resonance", 0.5f, 0, 0.0f, 1.0f);
    compressorEnableParam = addBool ("Compressor Enable", true);
    compressorEnvelopeParam = addFloat ("Compressor Envelope", 0.5f, 0, 0.0f, 1.0f);
    compressorAmountParam = addChoice ("Compressor Amount", steps);
    tripWaveParam = addChoice ("Trip Wave", { "SINE", "TRIANGLE", "RAMP UP", "RAMP DOWN", "SQUARE", "SINE UP",
                                              "SINE DOWN", "EXP UP", "EXP DOWN", "S&H" });

    tripPhaseParam = new OndrelParameterFloat (
        { "Trip Phase", 1 }, 0.0f, juce::NormalisableRange<float> (0.0f, 1.0f),
        [] (float, float position, int) { return juce::String (position * 360.0f) + juce::String::fromUTF8 ("\xc2\xb0"); },
        [] (const juce::String& text) { return (float) text.getDoubleValue() / 360.0f; },
        changed);
    addParameter (tripPhaseParam);

    juce::NormalisableRange<float> speedRange (
        tripSpeedMinHz, tripSpeedRangeMaxHz,
        [] (float s, float e, float p) { return ondrel::ParameterUnits::logarithmicFrom0to1 (s, e, p); },
        [] (float s, float e, float v) { return ondrel::ParameterUnits::logarithmicTo0to1 (s, e, v); });
    tripSpeedParam = new OndrelParameterFloat (
        { "Trip Speed", 1 }, 0.5f, speedRange,
        [this] (float, float position, int) { return speedText (position); },
        [this] (const juce::String& text) { return speedParse (text); },
        changed);
    addParameter (tripSpeedParam);

    tripSyncParam = addBool ("Trip Sync", false);
    tripLPFreqParam = addFloat ("Trip LP Freq", 0.5f, 10, 0.0f, 1.0f);
    tripHPFreqParam = addFloat ("Trip HP Freq", 0.5f, 10, 0.0f, 1.0f);
    tripLPQParam = addFloat ("Trip LP Q", 0.5f, 10, 0.0f, 1.0f);
    tripHPQParam = addFloat ("Trip HP Q", 0.5f, 10, 0.0f, 1.0f);
    tripVolumeParam = addFloat ("Trip Volume", 0.5f, 10, 0.0f, 1.0f);
    tripEnableParam = addBool ("Trip Enable", false);
    mixParam = addFloat ("Mix", 1.0f, 0, 0.0f, 1.0f);
    outputParam = addFloat ("Output", 0.5f, 3, 0.063096f, 15.848932f);
    softClipParam = addBool ("Soft Clip", false);
    oversampleParam = addChoice ("Oversample", { "OFF", "2X", "4X", "8X", "16X" });
    bypassParam = addBool ("Bypass", true);
    filterDriftParam = addBool ("Filter Drift", true, 2);
}

juce::String TovikInput::speedText (float position) const
{
    if (tripSyncParam != nullptr && tripSyncParam->isOn())
    {
        const auto index = (int) (position * 20.0f);
        if (juce::isPositiveAndNotGreaterThan (index, 20))
            return syncDivisionNames[(size_t) index];
    }

    // The rate the modulator plays: 0.01 Hz to 50 Hz over the same positions.
    const auto rate = ondrel::ParameterUnits::logarithmicFrom0to1 (tripSpeedMinHz, tripFreeRateMaxHz, position);

    if (rate <= tripSpeedMinHz)
        return "0 Hz";

    return juce::String (rate, rate < 10.0f ? 2 : 1) + " Hz";
}

float TovikInput::speedParse (const juce::String& text) const
{
    float position = 0.0f;

    if (tripSyncParam != nullptr && tripSyncParam->isOn())
    {
        static const std::array<juce::StringArray, 21> aliases {
            juce::StringArray { "16 BARS", "16" }, { "8 BARS", "8" }, { "4 BARS", "4" }, { "3 BARS", "3" },
            { "2 BARS", "2" }, { "1 BAR", "1/1", "1" }, { "1/2D" }, { "1/1T" }, { "1/2" }, { "1/4D" }, { "1/2T" },
            { "1/4" }, { "1/8D" }, { "1/4T" }, { "1/8" }, { "1/16D" }, { "1/8T" }, { "1/16" }, { "1/32D" },
            { "1/16T" }, { "1/32" }
        };

        int index = 14; // "1/8" when nothing matches
        const auto trimmed = text.trim();

        for (size_t i = 0; i < aliases.size(); ++i)
        {
            if (aliases[i].contains (trimmed, true))
            {
                index = (int) i;
                break;
            }
        }

        // The middle of the division's band of positions.
        position = juce::jmin (1.0f, ((float) index + 0.5f) * 0.05f);
    }
    else
    {
        const auto rate = (float) text.getDoubleValue();
        position = juce::jlimit (0.0f, 1.0f,
                                 ondrel::ParameterUnits::logarithmicTo0to1 (tripSpeedMinHz, tripFreeRateMaxHz, rate));
    }

    return ondrel::ParameterUnits::logarithmicFrom0to1 (tripSpeedMinHz, tripSpeedRangeMaxHz, position);
}

const std::array<float, 10> TovikInput::highPassStage1Table { 1.0f, 20.0f, 42.0f, 105.0f, 238.0f, 475.0f, 972.0f, 1943.0f, 3801.0f, 7438.0f };
const std::array<float, 10> TovikInput::highPassStage2Table { 1.0f, 86.4f, 140.0f, 289.7f, 584.0f, 1183.0f, 2461.0f, 4966.0f, 9081.0f, 15688.0f };
const std::array<float, 10> TovikInput::lowPassStage1Table { 22000.0f, 20.0f, 42.0f, 55.6f, 100.0f, 231.0f, 456.0f, 1007.0f, 2028.0f, 4104.0f };
const std::array<float, 10> TovikInput::lowPassStage2Table { 22000.0f, 93.0f, 75.0f, 125.9f, 234.0f, 547.0f, 1091.0f, 2331.0f, 4636.0f, 8655.0f };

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

constexpr std::array<int, 5> oversamplingFactors { 1, 2, 4, 8, 16 };

float highPassResonanceFor (int step, float position) noexcept
{
    const auto base = step != 0 ? 0.91f : 0.107f;
    return position >= 0.5f ? base + (position - 0.5f) * 0.16f : base + (position - 0.5f) * 0.962f;
}

float lowPassResonanceFor (int step, float position) noexcept
{
    const auto base = step != 0 ? 0.942f : 0.107f;
    return position >= 0.5f ? base + (position - 0.5f) * 0.094f : base + (position - 0.5f) * 0.998f;
}

// The high-pass damps its second stage more, the low-pass its first.
std::array<float, 2> stageResonances (bool highPass, int step, float position) noexcept
{
    if (highPass)
    {
        const auto res = highPassResonanceFor (step, position);
        return { res, res - 0.07f };
    }

    const auto res = lowPassResonanceFor (step, position);
    return { res - 0.102f, res };
}

float multiplierFactor (float position) noexcept
{
    return position * position * 1.3f + 0.8f;
}

// Forced inline, so that the loop over the oversampled block vectorises.
forcedinline float softClipCurve (float x) noexcept
{
    const auto q = x * x;
    const auto xd = (double) x;
    const auto a = std::abs (xd);
    const auto numerator = ((0.821226666969744 * a + 0.893229853513558) * (double) q
                            + (2.45550750702956 * a + 2.45550750702956)) * xd;
    const auto denominator = std::abs (xd + 0.814642734961073 * xd * a) * ((double) q + 2.44506634652299)
                             + 2.44506634652299;
    return (float) (numerator / denominator);
}

void meter (LevelMeter& levelMeter, juce::AudioBuffer<float>& buffer, int numSamples)
{
    levelMeter.process (numSamples, buffer.getArrayOfWritePointers());
}
} // namespace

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
    ModulatedValue modulatedMultiplier, modulatedResonance;
};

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

std::unique_ptr<juce::AudioFormatReader> TovikInput::decodeCaseSound (juce::OggVorbisAudioFormat& format,
                                                                      const void* data, size_t size,
                                                                      juce::AudioBuffer<float>& buffer)
{
    // Longer than any knock: a stream claiming more is not one of ours.
    constexpr juce::int64 maximumLength = 48000 * 30;

    buffer.setSize (1, 0);

    if (data == nullptr || size == 0)
        return {};

    std::unique_ptr<juce::AudioFormatReader> reader (
        format.createReaderFor (new juce::MemoryInputStream (data, size, false), true));

    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->lengthInSamples > maximumLength
        || reader->numChannels < 1)
        return reader;

    const auto length = (int) reader->lengthInSamples;
    buffer.setSize (1, length);
    buffer.clear();

    if (! reader->read (&buffer, 0, length, 0, true, false))
        buffer.setSize (1, 0);

    return reader;
}

void TovikInput::triggerCaseSound()
{
    if (! caseSoundEnabled.load())
        return;

    caseSoundIndex.store ((caseSoundIndex.load() + 1) % numCaseSounds, std::memory_order_relaxed);
    caseSoundPosition.store (0.0, std::memory_order_relaxed);
    caseSoundPitch.store (juce::jmin (0.9999999, caseSoundRandom.nextDouble()) * 0.05, std::memory_order_relaxed);
    caseSoundPlaying.store (true, std::memory_order_release);
}

void TovikInput::setModuleOrder (const std::array<int, 4>& order, bool markChanged) noexcept
{
    for (size_t slot = 0; slot < order.size(); ++slot)
        moduleOrder[slot].store (order[slot], std::memory_order_relaxed);

    if (markChanged)
        moduleOrderChanged.store (true, std::memory_order_release);
}

std::array<int, 4> TovikInput::getModuleOrder() const noexcept
{
    std::array<int, 4> order {};
    for (size_t slot = 0; slot < order.size(); ++slot)
        order[slot] = moduleOrder[slot].load (std::memory_order_relaxed);
    return order;
}

std::array<int, 4> TovikInput::sanitiseModuleOrder (const std::array<int, 4>& order) noexcept
{
    unsigned seen = 0;

    for (auto id : order)
        if (juce::isPositiveAndBelow (id, 4))
            seen |= 1u << id;

    return seen == 0xfu ? order : std::array<int, 4> { 0, 1, 2, 3 };
}

float TovikInput::softClip (float x) noexcept
{
    return softClipCurve (x);
}

// Built for wider vector units too and chosen at load time: the same IEEE operations
// lane by lane (no fused multiply-adds), so every build gives the same samples.
TOVIK_TARGET_CLONES
void TovikInput::softClipRun (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = softClipCurve (samples[i]);
}

int TovikInput::preLatencySamples() const noexcept
{
    if (! oversamplingActive)
        return 0;

    const auto k = (size_t) juce::jlimit (0, (int) oversamplers.size() - 1, oversamplingIndex - 1);
    return juce::roundToInt (oversamplers[k]->getLatencyInSamples());
}

int TovikInput::softClipLatencySamples() const noexcept
{
    return juce::roundToInt (softClipOversampler->getLatencyInSamples());
}

void TovikInput::reportLatency (int samples)
{
    if (samples != getLatencySamples())
        setLatencySamples (samples);
}

void TovikInput::setBufferSizes (int newBlockSize)
{
    for (auto* b : { &stereoBuffer, &dryBuffer, &preBuffer, &tripLfoBuffer })
        b->setSize (2, newBlockSize, false, false, true);
}

void TovikInput::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    blockSize = samplesPerBlock >= 1 ? samplesPerBlock : 256;

    setBufferSizes (blockSize);

    for (auto* p : getParameters())
        if (auto* f = dynamic_cast<OndrelParameterFloat*> (p))
            f->prepareSmoother (sampleRate);

    prepareFades (sampleRate, 20.0);

    // Every PRE oversampler is made ready here, so a switch on the audio thread only resets one.
    for (auto& oversampler : oversamplers)
        oversampler->initProcessing ((size_t) blockSize);

    setOversampling (oversampleParam->getIndex(), true);

    for (auto* filter : { &highPassFilters[0], &highPassFilters[1], &lowPassFilters[0], &lowPassFilters[1],
                          &preLowPass, &preBump })
        filter->prepare (sampleRate);

    compressor = std::make_unique<Compressor> ((int) sampleRate, 2 * blockSize);
    const auto compressorOn = compressorEnableParam->isOn();
    if (compressorOn != compressor->enabled)
    {
        compressor->enabled = compressorOn;
        compressor->enableSmoother.setTargetValue (compressorOn ? 1.0f : 0.0f);
    }
    compressor->enableSmoother.snap();

    softClipOversampler->initProcessing ((size_t) blockSize);
    caseSoundRate = 44100.0 / sampleRate;

    highPassDrift.prepare (sampleRate);
    lowPassDrift.prepare (sampleRate);
    tripLfo.prepare (sampleRate);
    setTripShape (tripWaveParam->getIndex());

    levelMeter.setTimes ((int) sampleRate, 66.0, 1550.0, 1.0);

    analogDrift.prepare (sampleRate);
    analogDrift.depth.setTargetValue (0.01f);

    updateParameters();

    for (auto* smoother : { &preGain, &preMix, &highPassMix, &lowPassMix })
        smoother->reset (sampleRate, 0.01);

    reset();
    parametersChanged = false;

    // Soft Clip's share never changes; the dry copy for the bypass fades follows it from the start.
    softClipDryDelay.delaySmoother.setCurrentAndTargetValue ((float) softClipLatencySamples());

    // Known before the first block, so a host can compensate from the start.
    reportLatency (bypassFaded ? 0 : preLatencySamples() + (softClipParam->isOn() ? softClipLatencySamples() : 0));
}

void TovikInput::reset()
{
    for (auto* filter : { &highPassFilters[0], &highPassFilters[1], &lowPassFilters[0], &lowPassFilters[1] })
        filter->reset();

    for (auto& oversampler : oversamplers)
        oversampler->reset();

    softClipOversampler->reset();
}

void TovikInput::setOversampling (int index, bool force)
{
    if (! force && index == oversamplingIndex)
        return;

    if (oversamplingIndex > 0)
        lastOversamplingIndex = oversamplingIndex;

    oversamplingIndex = juce::jlimit (0, 5, index);

    if (oversamplingIndex < (int) oversamplingFactors.size())
        oversamplingFactor = oversamplingFactors[(size_t) oversamplingIndex];

    oversamplingActive = oversamplingIndex != 0;

    if (oversamplingActive)
        oversamplers[(size_t) juce::jlimit (0, (int) oversamplers.size() - 1, oversamplingIndex - 1)]->reset();

    rebuildSaturators (oversamplingFactor * blockSize);
}

void TovikInput::rebuildSaturators (int maximumBlock)
{
    const auto rate = (int) (oversamplingFactor * sampleRate);
    saturatorLeft = std::make_unique<Saturator> (rate, oversamplingFactor * maximumBlock, 5.0);
    saturatorRight = std::make_unique<Saturator> (rate, oversamplingFactor * maximumBlock, 5.0);
    parametersChanged.exchange (true);
}

void TovikInput::setTripShape (int shape)
{
    tripLfo.setShape (shape);
}

void TovikInput::mapFilterModule (const FilterModule& module)
{
    const auto step = module.frequency->getIndex();
    module.mix.setTargetValue (step > 0 ? 1.0f : 0.0f);
    module.factor = multiplierFactor (module.multiplier->getValue());
    module.stageFrequency = { module.stage1Table[(size_t) step], module.stage2Table[(size_t) step] };
    module.stageResonance = stageResonances (module.highPass, step, module.resonance->getValue());

    for (size_t k = 0; k < 2; ++k)
    {
        module.stages[k].setCutoff (module.factor * module.stageFrequency[k]);
        module.stages[k].setResonance (module.stageResonance[k]);
    }
}

void TovikInput::updateParameters()
{
    if (saturatorLeft != nullptr && saturatorRight != nullptr)
    {
        const auto character = (float) std::pow ((double) 0.16f, 1.2);

        for (auto* saturator : { saturatorLeft.get(), saturatorRight.get() })
        {
            saturator->driveSmoother.setTargetValue (0.15f);
            saturator->characterSmoother.setTargetValue (character);
        }
    }

    const auto g = (size_t) gainParam->getIndex();
    preGain.setTargetValue (gainStepGain[g]);
    preBump.setCutoff (gainStepBumpFrequency[g]);
    preBump.setGain (gainStepBumpGain[g]);
    preLowPass.setCutoff (gainStepLowPass[g]);
    preMix.setTargetValue (g != 0 ? 1.0f : 0.0f);

    if (compressor != nullptr)
    {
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
        auto rate = std::exp (std::log (0.01) + s * (std::log ((double) tripFreeRateMaxHz) - std::log (0.01)));
        tripLfo.setRate (rate <= 0.01 ? 0.01 : rate);
    }

    setTripShape (tripWaveParam->getIndex());
    setOversampling (oversampleParam->getIndex(), false);
    setBypassed (! bypassParam->isOn());
}

void TovikInput::followHostTempo()
{
    const auto numerator = positionInfo.timeSigNumerator < 1 ? 4 : positionInfo.timeSigNumerator;
    const auto denominator = positionInfo.timeSigDenominator < 1 ? 4 : positionInfo.timeSigDenominator;
    const auto bpm = positionInfo.bpm > 0.0 ? positionInfo.bpm : 120.0;

    if (positionInfo.isPlaying)
        tripLfo.syncToPosition (positionInfo.timeInSeconds,
                                (double) tripPhaseParam->getValue() * juce::MathConstants<double>::twoPi);

    const auto index = (int) (tripSpeedParam->getValue() * 20.0f);
    const auto bars = juce::isPositiveAndBelow (index, (int) syncDivisionBars.size()) ? syncDivisionBars[(size_t) index]
                                                                                      : 0.125;

    tripLfo.setRate (1.0 / ((double) numerator * 4.0 / (double) denominator * (60.0 / bpm) * bars));
}

template <typename Function>
void TovikInput::forEachStereoChunk (juce::AudioBuffer<float>& buffer, Function&& process)
{
    const auto n = buffer.getNumSamples();
    const auto in = getTotalNumInputChannels();
    const auto out = getTotalNumOutputChannels();

    if (n < 1 || buffer.getNumChannels() < out || ! ((in == 2 && out == 2) || (in == 1 && (out == 1 || out == 2))))
        return;

    // The work buffers hold one prepared block: a longer host block runs in pieces.
    for (int start = 0; start < n; start += blockSize)
    {
        const auto length = juce::jmin (blockSize, n - start);

        if (in == 2)
        {
            juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), 2, start, length);
            process (chunk, length);
            continue;
        }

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

    for (int ch = juce::jmin (getTotalNumInputChannels(), 2); ch < getTotalNumOutputChannels(); ++ch)
        if (ch < buffer.getNumChannels())
            buffer.clear (ch, 0, n);

    if (auto* host = getPlayHead())
    {
        if (const auto position = host->getPosition())
        {
            if (const auto bpm = position->getBpm())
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

    if (tripSyncParam->isOn())
        followHostTempo();

    if (parametersChanged.exchange (false))
        updateParameters();

    forEachStereoChunk (buffer, [this] (juce::AudioBuffer<float>& stereo, int length) { processChain (stereo, length); });
}

void TovikInput::delayFrames (LatencyDelay& delay, juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
        delay.processFrame (left[i], right[i]);
}

void TovikInput::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The host's bypass keeps the plug-in's timing: the audio is delayed by
    // exactly the latency reported, so bypassing never shifts the track.
    const auto softClipOn = softClipParam->isOn();
    const auto preLatency = preLatencySamples();
    reportLatency (bypassFaded ? 0 : preLatency + (softClipOn ? softClipLatencySamples() : 0));

    if (oversamplingActive)
        dryDelay.delaySmoother.setTargetValue ((float) preLatency);

    if (getTotalNumInputChannels() == 1 && getTotalNumOutputChannels() == 2 && buffer.getNumChannels() > 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());

    if (bypassFaded || (! oversamplingActive && ! softClipOn))
        return;

    forEachStereoChunk (buffer, [&] (juce::AudioBuffer<float>& stereo, int length)
    {
        if (oversamplingActive)
            delayFrames (dryDelay, stereo, length);

        if (softClipOn)
            delayFrames (softClipDryDelay, stereo, length);
    });
}

void TovikInput::processChain (juce::AudioBuffer<float>& buffer, int numSamples)
{
    juce::ScopedNoDenormals noDenormals;
    const auto n = numSamples;

    if (bypassFaded)
    {
        reportLatency (0);
        dryBuffer.clear();
        meter (levelMeter, dryBuffer, n);
        return;
    }

    for (int ch = 0; ch < 2; ++ch)
        dryBuffer.copyFrom (ch, 0, buffer, ch, 0, n);

    fillTripBuffer (n);
    playCaseSound (buffer, n);

    // The changed flag is read first (acquire), so a raised flag comes with the new slots.
    const auto orderChanged = moduleOrderChanged.exchange (false, std::memory_order_acq_rel);
    activeModuleOrder = sanitiseModuleOrder (getModuleOrder());

    if (orderChanged)
        reset();

    const auto tap = meterMode.load (std::memory_order_relaxed);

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
    reportLatency (preLatencySamples() + (softClipOn ? softClipLatencySamples() : 0));

    if (softClipOn)
    {
        applySoftClip (buffer, n);
        delayFrames (softClipDryDelay, dryBuffer, n);
    }

    applyBypassCrossfade (buffer, n);
}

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
    const auto* source = length > 0 ? sound.getReadPointer (0) : nullptr;
    const auto gain = 0.49 - 0.5 * pitch;
    const auto step = caseSoundRate + pitch;
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    auto position = startPosition;
    auto playing = true;

    for (int i = 0; i < numSamples; ++i)
    {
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
        juce::dsp::AudioBlock<float> block (preBuffer.getArrayOfWritePointers(), 2, (size_t) n);
        auto up = oversampler.processSamplesUp (block);
        saturate (up.getChannelPointer (0), up.getChannelPointer (1), (int) up.getNumSamples());
        oversampler.processSamplesDown (block);
    }
    else
    {
        saturate (left, right, n);
    }

    for (int i = 0; i < n; ++i)
    {
        auto l = preLowPass.processSample (left[i], 0);
        auto r = preLowPass.processSample (right[i], 1);
        left[i] = preBump.processSample (l, 0);
        right[i] = preBump.processSample (r, 1);
    }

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
            volumeSmoother.getNextValue();
            const auto d = depthSmoother.getNextValue();
            p = juce::jlimit (0.0f, 1.0f, position + d / 100.0f * trip[i]);
            const auto v = ondrel::ParameterUnits::gainFrom0to1 (start, end, p);
            volumeGain = (v <= start || end <= start) ? start : (v >= end ? end : v);
            left[i] *= volumeGain;
            right[i] *= volumeGain;
        }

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

void TovikInput::processFilterModule (const FilterModule& module, juce::AudioBuffer<float>& buffer, int numSamples)
{
    const auto step = module.frequency->getIndex();
    const auto driftDepth = step != 0 ? 0.15f : 0.0f;
    const auto driftOn = filterDriftParam->isOn();
    const auto tripOn = tripEnableParam->isOn();
    const auto tripFrequency = tripOn && module.tripFrequency->getValue() != 0.5f;
    const auto tripResonance = tripOn && module.tripResonance->getValue() != 0.5f;
    const auto multiplierPosition = module.multiplier->getValue();
    const auto resonancePosition = module.resonance->getValue();
    const auto* trip = tripLfoBuffer.getReadPointer (0);
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    auto& stage1 = module.stages[0];
    auto& stage2 = module.stages[1];

    // Runs of frames: the control values of a run first, each in its own loop so that all
    // but the drift and the depth glides vectorise, then each stage over the run.
    constexpr int run = 64;
    float wetLeft[run], wetRight[run];
    float cutoffTargets[2][run], resonanceTargets[2][run];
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

    for (int start = 0; start < numSamples; start += run)
    {
        const int n = juce::jmin (run, numSamples - start);
        const auto* tripRun = trip + start;

        if (driftOn)
            for (int i = 0; i < n; ++i)
                drift[i] = (0.5f + 0.5f * module.drift.getNextSampleScaled()) * driftDepth;
        else
            std::fill (drift, drift + n, 0.0f);

        if (tripFrequency)
        {
            fillDepth (module.tripFrequency->smoother, n);

            for (int i = 0; i < n; ++i)
                factor[i] = multiplierFactor (juce::jlimit (0.0f, 1.0f, multiplierPosition + tripRun[i] * depth[i] / 100.0f));

            multiplierShown = juce::jlimit (0.0f, 1.0f, multiplierPosition + tripRun[n - 1] * depth[n - 1] / 100.0f);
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
            module.stageResonance = { resonance[0][n - 1], resonance[1][n - 1] };
        }
        else
        {
            std::fill (resonance[0], resonance[0] + n, module.stageResonance[0]);
            std::fill (resonance[1], resonance[1] + n, module.stageResonance[1]);
        }

        for (size_t k = 0; k < 2; ++k)
        {
            for (int i = 0; i < n; ++i)
            {
                cutoffTargets[k][i] = drift[i] * 35.0f + module.stageFrequency[k] * factor[i];
                resonanceTargets[k][i] = drift[i] * 0.011f + resonance[k][i];
            }
        }

        std::copy (left + start, left + start + n, wetLeft);
        std::copy (right + start, right + start + n, wetRight);
        StateVariableFilter::processStereoCascade (stage1, stage2, wetLeft, wetRight, cutoffTargets[0], resonanceTargets[0],
                                                   cutoffTargets[1], resonanceTargets[1], n);

        for (int i = 0; i < n; ++i)
        {
            const auto s = module.mix.getNextValue();
            left[start + i] = s * wetLeft[i] + (1.0f - s) * left[start + i];
            right[start + i] = s * wetRight[i] + (1.0f - s) * right[start + i];
        }
    }

    if (tripFrequency)
        modulatedValues[module.modulatedMultiplier].store (multiplierShown, std::memory_order_relaxed);

    if (tripResonance)
        modulatedValues[module.modulatedResonance].store (resonanceShown, std::memory_order_relaxed);
}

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
    softClipOversampler->processSamplesUp (left, right, numSamples);
    const auto length = numSamples * PolyphaseOversampler::factor;

    for (int ch = 0; ch < 2; ++ch)
        softClipRun (softClipOversampler->getOversampled (ch), length);

    softClipOversampler->processSamplesDown (left, right, numSamples);
}

void TovikInput::applyBypassCrossfade (juce::AudioBuffer<float>& buffer, int numSamples)
{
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
        if (wetFadeIn.isFinished() && dryFadeOut.isFinished())
            return;

        wetFadeIn.apply (buffer, numSamples);
        dryFadeOut.apply (dryBuffer, numSamples);
    }

    for (int ch = 0; ch < 2; ++ch)
        buffer.addFrom (ch, 0, dryBuffer, ch, 0, numSamples);
}

juce::AudioProcessorEditor* TovikInput::createEditor()
{
    return new TovikInputEditor (*this);
}

namespace
{
// Every written preset holds its root tag near the top: that is what a file must show to load as one.
constexpr HiddenText presetSignature { "<Tovik_SETTINGS" };
constexpr HiddenText presetSaveFailure { "The preset could not be saved. Check that the folder is writable." };
constexpr int presetSignatureWindow = 4096;

// Without a display the system clipboard has nothing to talk to.
bool clipboardAvailable()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace

void TovikInput::tintSharedImages (float newBrightness, float newContrast)
{
    // Runs the pass here and now: no window is open during construction.
    sharedData->setBrightnessContrast (newBrightness, newContrast, {});
}

void TovikInput::loadGuiSettings()
{
    settings.loadGlobalSettings();
    leftHandedMouse = settings.getGlobalBool ("MV-LHMouse", false);
    accelerateGui = settings.getGlobalBool ("MV-AccelerateGUI", false);

    settings.loadProductSettings();
    windowSize = juce::jlimit (0.5, 2.0, settings.getProductDouble ("WindowSize", 1.0));
    brightness = (float) juce::jlimit (-0.5, 0.5, settings.getProductDouble ("Brightness", 0.0));
    contrast = (float) juce::jlimit (-0.5, 0.5, settings.getProductDouble ("Contrast", 0.0));

    if (brightness != 0.0f || contrast != 0.0f)
        tintSharedImages (brightness, contrast);

    caseSoundEnabled = settings.getProductBool ("CaseSound");
    meterMode = settings.getProductInt ("Meter");
}

void TovikInput::saveGuiSettings()
{
    // Re-read first, so keys other instances saved meanwhile survive this save.
    settings.loadProductSettings();
    settings.setProductDouble ("WindowSize", juce::jlimit (0.5, 2.0, windowSize));
    settings.setProductDouble ("Brightness", (double) brightness);
    settings.setProductDouble ("Contrast", (double) contrast);
    settings.setProductInt ("CaseSound", caseSoundEnabled ? 1 : 0);
    settings.setProductInt ("Meter", meterMode);
    settings.saveProductSettings();
}

juce::String TovikInput::getStateTag() const
{
    return settings.productName + "_SETTINGS";
}

std::unique_ptr<juce::XmlElement> TovikInput::toXml()
{
    const juce::ScopedLock lock (getCallbackLock());

    auto state = std::make_unique<juce::XmlElement> (getStateTag());

    for (auto* p : getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID();

        if (auto* choice = dynamic_cast<OndrelParameterChoice*> (p))
            state->setAttribute (id, choice->choices[choice->getIndex()]);
        else
            state->setAttribute (id, (double) p->getValue());
    }

    state->setAttribute ("Version", JucePlugin_VersionString);

    const auto order = getModuleOrder();
    for (size_t i = 0; i < order.size(); ++i)
        state->setAttribute ("Module" + juce::String (i), order[i]);

    return state;
}

void TovikInput::loadFromXml (const juce::XmlElement* state, bool fromPreset)
{
    suspendProcessing (true);

    if (state != nullptr && state->getTagName().equalsIgnoreCase (getStateTag()))
    {
        const juce::ScopedLock lock (getCallbackLock());

        for (auto* p : getParameters())
        {
            const auto id = dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID();

            if (fromPreset && (id == "Bypass" || lockedParameters.contains (p->getName (50))))
                continue;

            float value = p->getDefaultValue();

            if (auto* choice = dynamic_cast<OndrelParameterChoice*> (p))
            {
                value = choice->getValueForText (state->getStringAttribute (id));
            }
            else if (state->hasAttribute (id))
            {
                // A position outside 0 to 1 would reach the host as it stands; NaN and infinity mean nothing.
                const auto read = GuardedXmlReader::readDouble (state->getStringAttribute (id));
                if (std::isfinite (read))
                    value = (float) juce::jlimit (0.0, 1.0, read);
            }

            p->beginChangeGesture();
            p->setValueNotifyingHost (value);
            p->endChangeGesture();
        }

        std::array<int, 4> order {};

        for (size_t i = 0; i < order.size(); ++i)
        {
            const auto key = "Module" + juce::String (i);
            order[i] = state->hasAttribute (key) ? GuardedXmlReader::readInt (state->getStringAttribute (key)) : (int) i;
        }

        // Anything but a permutation gives the plain order; a loaded order resets nothing.
        setModuleOrder (sanitiseModuleOrder (order), false);
    }

    suspendProcessing (false);
}

void TovikInput::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = toXml();
    state->setAttribute ("Preset", presetName);
    {
        // The editor rewrites the lock list on the message thread; the host may ask from another.
        const juce::ScopedLock lock (getCallbackLock());
        state->setAttribute ("ParameterLock", parameterLockText);
    }
    copyXmlToBinary (*state, destData);
}

void TovikInput::setStateInformation (const void* data, int sizeInBytes)
{
    const auto state = GuardedXmlReader::parseBinary (data, sizeInBytes > 0 ? (size_t) sizeInBytes : 0);

    if (state == nullptr)
        return;

    // Only our own state may name the preset and the locks: a foreign one must not wipe the user's locks.
    if (state->getTagName().equalsIgnoreCase (getStateTag()))
    {
        presetName = state->getStringAttribute ("Preset");
        const juce::ScopedLock lock (getCallbackLock());
        parameterLockText = state->getStringAttribute ("ParameterLock");
        lockedParameters.clear();
        lockedParameters.addTokens (parameterLockText, "|", "");
    }

    loadFromXml (state.get(), false);
}

bool TovikInput::hasPresetSignature (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() <= 0)
        return false;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;

    juce::HeapBlock<char> head (presetSignatureWindow);
    const auto numRead = in.read (head.get(), presetSignatureWindow);
    if (numRead <= 0)
        return false;

    const auto signature = presetSignature.reveal();
    const auto* sigBegin = signature.toRawUTF8();
    const auto* sigEnd = sigBegin + signature.getNumBytesAsUTF8();

    return std::search (head.get(), head.get() + numRead, sigBegin, sigEnd) != head.get() + numRead;
}

juce::String TovikInput::savePresetFile (const juce::File& file)
{
    const auto text = getStateText();

    // Written beside the file and renamed over it: a failed save leaves the old preset whole.
    if (AtomicFileWriter::replaceWithText (file, text) && hasPresetSignature (file))
        return {};

    return presetSaveFailure.reveal();
}

void TovikInput::loadPresetFile (const juce::File& file)
{
    presetName = file.getFullPathName();

    if (! hasPresetSignature (file))
        return;

    if (const auto state = GuardedXmlReader::parseFile (file))
        loadFromXml (state.get(), true);
}

void TovikInput::loadInitPreset()
{
    const juce::File initFile (settings.getPresetsFolder().getFullPathName() + "/Init.mvp");

    if (! initFile.existsAsFile())
    {
        for (auto* p : getParameters())
            p->setValueNotifyingHost (p->getDefaultValue());

        return;
    }

    loadPresetFile (initFile);

    // From now on "reset to default" returns to the Init preset's values.
    for (auto* p : getParameters())
    {
        if (auto* f = dynamic_cast<OndrelParameterFloat*> (p))
            f->defaultValue = f->value.load();
        else if (auto* b = dynamic_cast<OndrelParameterBool*> (p))
            b->defaultValue = b->value.load();
        else if (auto* c = dynamic_cast<OndrelParameterChoice*> (p))
            c->defaultValue = (float) c->getIndex();
    }
}

juce::String TovikInput::getStateText()
{
    // The preset text format: XML declaration, lines wrapped at 60, CR LF.
    return toXml()->toString();
}

void TovikInput::applyStateText (const juce::String& text)
{
    const auto state = GuardedXmlReader::parseText (text);
    loadFromXml (state.get(), false);
}

void TovikInput::copyToClipboard()
{
    if (clipboardAvailable())
        juce::SystemClipboard::copyTextToClipboard (getStateText());
}

void TovikInput::pasteFromClipboard()
{
    if (clipboardAvailable())
        applyStateText (juce::SystemClipboard::getTextFromClipboard());
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TovikInput();
}
