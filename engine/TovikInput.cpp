#include "TovikInput.h"

#include "ParameterUnits.h"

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

    presetName = "Init";
    setBypassed (false);

    createParameters();
}

TovikInput::~TovikInput() = default;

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

void TovikInput::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    blockSize = samplesPerBlock >= 1 ? samplesPerBlock : 256;

    stereoBuffer.setSize (2, blockSize, false, true, true);
    dryBuffer.setSize (2, blockSize, false, true, true);

    for (auto* p : getParameters())
        if (auto* f = dynamic_cast<OndrelParameterFloat*> (p))
            f->prepareSmoother (sampleRate);

    prepareFades (sampleRate, 20.0);
}

void TovikInput::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    parametersChanged.exchange (false);

    // Mono in, stereo out: the second output carries the same signal.
    if (getTotalNumInputChannels() == 1 && buffer.getNumChannels() > 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
}

void TovikInput::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (getTotalNumInputChannels() == 1 && buffer.getNumChannels() > 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
}

void TovikInput::reset() {}

juce::AudioProcessorEditor* TovikInput::createEditor()
{
    return nullptr;
}

void TovikInput::getStateInformation (juce::MemoryBlock&) {}

void TovikInput::setStateInformation (const void*, int) {}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TovikInput();
}
