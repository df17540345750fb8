// TovikInput: construction, the parameters and their texts, the case sounds and the module
// order. The audio path lives in TovikInputAudio.cpp, state, presets and settings in
// TovikInputState.cpp.

#include "TovikInput.h"

#include "ParameterUnits.h"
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

namespace
{
// The synced division a text names (any case), or -1.
int syncDivisionFor (const juce::String& text)
{
    // Entry i lists the accepted spellings of syncDivisionNames[i]. Bare numbers name bars, so "4"
    // is 4 BARS and "1" or "1/1" is 1 BAR.
    static const std::array<juce::StringArray, 21> aliases {
        juce::StringArray { "16 BARS", "16" }, { "8 BARS", "8" }, { "4 BARS", "4" }, { "3 BARS", "3" },
        { "2 BARS", "2" }, { "1 BAR", "1/1", "1" }, { "1/2D" }, { "1/1T" }, { "1/2" }, { "1/4D" }, { "1/2T" },
        { "1/4" }, { "1/8D" }, { "1/4T" }, { "1/8" }, { "1/16D" }, { "1/8T" }, { "1/16" }, { "1/32D" },
        { "1/16T" }, { "1/32" }
    };

    const auto trimmed = text.trim();

    // Matches ignore case after trimming, so "1/4d" gives 9.
    for (size_t i = 0; i < aliases.size(); ++i)
        if (aliases[i].contains (trimmed, true))
            return (int) i;

    return -1;
}
} // namespace

// In sync mode, position p shows the name at index (int) (p * 20).
const std::array<const char*, 21> TovikInput::syncDivisionNames {
    "16 BARS", "8 BARS", "4 BARS", "3 BARS", "2 BARS", "1 BAR", "1/2D", "1/1T", "1/2", "1/4D", "1/2T",
    "1/4",     "1/8D",   "1/4T",   "1/8",    "1/16D",  "1/8T",  "1/16", "1/32D", "1/16T", "1/32"
};

// Declares one stereo input and one stereo output bus; isBusesLayoutSupported also allows a mono
// input.
TovikInput::TovikInput()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // Shared by both filter frequency choices; index 0 is off.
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

    // Seeds the modulated copies of five parameters with their normalised positions, after
    // loadInitPreset has run.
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
    // Without TOVIK_HAS_RESOURCES nothing is decoded, and the sound buffers stay as constructed.
    const std::array<std::pair<const char*, int>, numCaseSounds> streams { {
        { TovikResources::CaseSound0_ogg, TovikResources::CaseSound0_oggSize },
        { TovikResources::CaseSound1_ogg, TovikResources::CaseSound1_oggSize },
        { TovikResources::CaseSound2_ogg, TovikResources::CaseSound2_oggSize },
        { TovikResources::CaseSound3_ogg, TovikResources::CaseSound3_oggSize },
        { TovikResources::CaseSound4_ogg, TovikResources::CaseSound4_oggSize },
    } };

    // Each reader is kept beside its buffer. A stream that fails leaves its buffer empty.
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

    // Slot k is built with the argument k + 1, so the first slot gets 1.
    for (size_t k = 0; k < oversamplers.size(); ++k)
        oversamplers[k] = std::make_unique<FirOversampler> ((int) k + 1);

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
    // Every parameter shares this callback, which only raises parametersChanged. Each parameter's
    // constructor calls it, so the flag is already set when creation ends.
    auto changed = [this] (const juce::String&, float) { parametersChanged.exchange (true); };

    const juce::StringArray steps { "0", "1", "2", "3", "4", "5", "6" };
    const juce::StringArray onOff { "off", "on" };

    // Names are given with spaces; the parameter strips them for its ID and keeps them as its
    // name.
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
    // The version hint defaults to 1; Filter Drift passes 2.
    auto addBool = [this, &changed, &onOff] (const char* name, bool def, int versionHint = 1)
    {
        auto* p = new OndrelParameterBool ({ name, versionHint }, def, changed, onOff);
        addParameter (p);
        return p;
    };

    // The multiplier's factor m * m * 1.3 + 0.8 is shown; typing a factor gives its position.
    auto multiplierText = [] (float, float position, int) { return juce::String (position * position * 1.3f + 0.8f, 1); };
    // Inverts the shown factor: 1.3 gives sqrt (0.5 / 1.3), about 0.62. A factor of 0.8 or less
    // gives position 0.
    auto multiplierParse = [] (const juce::String& text)
    {
        const auto x = (float) text.getDoubleValue();
        return x <= 0.8f ? 0.0f : std::sqrt ((x - 0.8f) / 1.3f);
    };
    auto addMultiplier = [this, &changed, &multiplierText, &multiplierParse] (const char* name)
    {
        // Linear 0 to 1, so value and position agree. The default position gives a factor of about
        // 0.966, shown as 1.0.
        auto* p = new OndrelParameterFloat ({ name, 1 }, 0.35689062f, juce::NormalisableRange<float> (0.0f, 1.0f),
                                            multiplierText, multiplierParse, changed);
        addParameter (p);
        return p;
    };

    // The order of these addParameter calls fixes each parameter's index as the host sees it.
    gainParam = addChoice ("Gain", steps);
    // Gain curve over 0 to 2: the default position 0.5 is unity gain, shown as 0.0 dB.
    volumeParam = addFloat ("Volume", 0.5f, 2, 0.0f, 2.0f);
    highPassFrequencyParam = addChoice ("High Pass Frequency", frequencyChoices);
    highPassMultiplierParam = addMultiplier ("High Pass Multiplier");
    lowPassFrequencyParam = addChoice ("Low Pass Frequency", frequencyChoices);
    lowPassMultiplierParam = addMultiplier ("Low Pass Multiplier");
    // Percent unit with a default of 50%.
    lowPassResonanceParam = addFloat ("Low Pass Resonance", 0.5f, 0, 0.0f, 1.0f);
    highPassResonanceParam = addFloat ("High Pass Resonance", 0.5f, 0, 0.0f, 1.0f);
    compressorEnableParam = addBool ("Compressor Enable", true);
    compressorEnvelopeParam = addFloat ("Compressor Envelope", 0.5f, 0, 0.0f, 1.0f);
    compressorAmountParam = addChoice ("Compressor Amount", steps);
    tripWaveParam = addChoice ("Trip Wave", { "SINE", "TRIANGLE", "RAMP UP", "RAMP DOWN", "SQUARE", "SINE UP",
                                              "SINE DOWN", "EXP UP", "EXP DOWN", "S&H" });

    const auto degrees = juce::String::fromUTF8 ("\xc2\xb0");
    // The phase is stored as a 0 to 1 position and shown in degrees: typing 90 gives 0.25. Text
    // passes only as a number, alone or followed by the degree suffix.
    tripPhaseParam = new OndrelParameterFloat (
        { "Trip Phase", 1 }, 0.0f, juce::NormalisableRange<float> (0.0f, 1.0f),
        [degrees] (float, float position, int) { return juce::String (position * 360.0f) + degrees; },
        [] (const juce::String& text) { return (float) text.getDoubleValue() / 360.0f; },
        changed,
        [degrees] (const juce::String& text) { return ondrel::ParameterUnits::isValueText (text, { degrees }); });
    addParameter (tripPhaseParam);

    // The stored real value spans tripSpeedMinHz to tripSpeedRangeMaxHz, while speedText works out
    // what is shown from the position alone.
    juce::NormalisableRange<float> speedRange (
        tripSpeedMinHz, tripSpeedRangeMaxHz,
        [] (float s, float e, float p) { return ondrel::ParameterUnits::logarithmicFrom0to1 (s, e, p); },
        [] (float s, float e, float v) { return ondrel::ParameterUnits::logarithmicTo0to1 (s, e, v); });
    // Text, parsing and checking depend on Trip Sync. It is created after this parameter, so those
    // members test it for null.
    tripSpeedParam = new OndrelParameterFloat (
        { "Trip Speed", 1 }, 0.5f, speedRange,
        [this] (float, float position, int) { return speedText (position); },
        [this] (const juce::String& text) { return speedParse (text); },
        changed,
        [this] (const juce::String& text) { return speedNamesValue (text); });
    addParameter (tripSpeedParam);

    tripSyncParam = addBool ("Trip Sync", false);
    // Type 10 ignores the given 0 and 1 and spans -100 to 100. The default position 0.5 is 0,
    // shown as off.
    tripLPFreqParam = addFloat ("Trip LP Freq", 0.5f, 10, 0.0f, 1.0f);
    tripHPFreqParam = addFloat ("Trip HP Freq", 0.5f, 10, 0.0f, 1.0f);
    tripLPQParam = addFloat ("Trip LP Q", 0.5f, 10, 0.0f, 1.0f);
    tripHPQParam = addFloat ("Trip HP Q", 0.5f, 10, 0.0f, 1.0f);
    tripVolumeParam = addFloat ("Trip Volume", 0.5f, 10, 0.0f, 1.0f);
    tripEnableParam = addBool ("Trip Enable", false);
    // The default position 1 shows as 100%.
    mixParam = addFloat ("Mix", 1.0f, 0, 0.0f, 1.0f);
    // Logarithmic gain: the default position 0.5 is the geometric mean of the two ends, about 1.
    outputParam = addFloat ("Output", 0.5f, 3, 0.063096f, 15.848932f);
    softClipParam = addBool ("Soft Clip", false);
    oversampleParam = addChoice ("Oversample", { "OFF", "2X", "4X", "8X", "16X" });
    bypassParam = addBool ("Bypass", true);
    filterDriftParam = addBool ("Filter Drift", true, 2);
}

juce::String TovikInput::speedText (float position) const
{
    // In sync mode, position 0.7 gives index 14, "1/8", and position 1 gives index 20, "1/32".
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

    // Two decimals below 10 Hz and one above, so 2.5 shows as 2.50 Hz.
    return juce::String (rate, rate < 10.0f ? 2 : 1) + " Hz";
}

bool TovikInput::speedNamesValue (const juce::String& text) const
{
    // The check follows the current sync state, as the text and parser do.
    if (tripSyncParam != nullptr && tripSyncParam->isOn())
        return syncDivisionFor (text) >= 0;

    return ondrel::ParameterUnits::isValueText (text, { "Hz" });
}

// Returns a real value in speedRange, which getValueForText turns back into the position worked
// out here. Synced, "1/4" (index 11) gives position 0.575, which speedText reads back as index 11.
// Index 20 would give 1.025 and is capped at 1.
float TovikInput::speedParse (const juce::String& text) const
{
    float position = 0.0f;

    if (tripSyncParam != nullptr && tripSyncParam->isOn())
    {
        auto index = syncDivisionFor (text);
        if (index < 0)
            index = 14; // "1/8" when nothing matches

        // The middle of the division's band of positions.
        position = juce::jmin (1.0f, ((float) index + 0.5f) * 0.05f);
    }
    else
    {
        // A typed rate is placed on the free scale and clamped, so rates at or below zero give
        // position 0.
        const auto rate = (float) text.getDoubleValue();
        position = juce::jlimit (0.0f, 1.0f,
                                 ondrel::ParameterUnits::logarithmicTo0to1 (tripSpeedMinHz, tripFreeRateMaxHz, rate));
    }

    return ondrel::ParameterUnits::logarithmicFrom0to1 (tripSpeedMinHz, tripSpeedRangeMaxHz, position);
}

// The reader is returned even when its stream is refused; success shows only in the buffer having
// samples.
std::unique_ptr<juce::AudioFormatReader> TovikInput::decodeCaseSound (juce::OggVorbisAudioFormat& format,
                                                                      const void* data, size_t size,
                                                                      juce::AudioBuffer<float>& buffer)
{
    // Longer than any knock: a stream claiming more is not one of ours.
    constexpr juce::int64 maximumLength = 48000 * 30;

    // Emptied first, so every early return leaves a zero-length buffer rather than stale samples.
    buffer.setSize (1, 0);

    if (data == nullptr || size == 0)
        return {};

    // The stream reads the given memory without copying it, so the data must outlive the returned
    // reader, which owns the stream.
    std::unique_ptr<juce::AudioFormatReader> reader (
        format.createReaderFor (new juce::MemoryInputStream (data, size, false), true));

    // Refuses streams with no samples, more than 1,440,000 samples or no channels.
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->lengthInSamples > maximumLength
        || reader->numChannels < 1)
        return reader;

    const auto length = (int) reader->lengthInSamples;
    buffer.setSize (1, length);
    buffer.clear();

    // Reads only the left channel into the single buffer channel; a failed read empties it again.
    if (! reader->read (&buffer, 0, length, 0, true, false))
        buffer.setSize (1, 0);

    return reader;
}

void TovikInput::triggerCaseSound()
{
    if (! caseSoundEnabled.load())
        return;

    // Steps through the sounds in turn, wrapping after numCaseSounds. The pitch offset lies from 0
    // to just under 0.05.
    caseSoundIndex.store ((caseSoundIndex.load() + 1) % numCaseSounds, std::memory_order_relaxed);
    caseSoundPosition.store (0.0, std::memory_order_relaxed);
    caseSoundPitch.store (juce::jmin (0.9999999, caseSoundRandom.nextDouble()) * 0.05, std::memory_order_relaxed);
    // Stored last with release, so a reader that loads caseSoundPlaying with acquire also sees the
    // new index, position and pitch.
    caseSoundPlaying.store (true, std::memory_order_release);
}

void TovikInput::setModuleOrder (const std::array<int, 4>& order, bool markChanged) noexcept
{
    for (size_t slot = 0; slot < order.size(); ++slot)
        moduleOrder[slot].store (order[slot], std::memory_order_relaxed);

    // The release store comes after all four slot stores, so a reader that sees the flag with
    // acquire also sees the whole new order.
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
    // Keeps the order only when it holds each of 0 to 3 once. {2, 0, 3, 1} sets all four bits and
    // passes, while {0, 0, 1, 2} sets only three and gives {0, 1, 2, 3}. Out-of-range ids set no
    // bit.
    unsigned seen = 0;

    for (auto id : order)
        if (juce::isPositiveAndBelow (id, 4))
            seen |= 1u << id;

    return seen == 0xfu ? order : std::array<int, 4> { 0, 1, 2, 3 };
}

juce::AudioProcessorEditor* TovikInput::createEditor()
{
    return new TovikInputEditor (*this);
}

// JUCE's plugin wrapper calls this to create each instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TovikInput();
}
