#include "TovikInput.h"

#include "AtomicFileWriter.h"
#include "GuardedXmlReader.h"
#include "HiddenText.h"
#include "ParameterUnits.h"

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

    presetName = "Init";
    setBypassed (false);
    loadGuiSettings();

    createParameters();
    loadInitPreset();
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

namespace
{
// Every written preset holds its root tag near the top: that is what a file must show to load as one.
constexpr HiddenText presetSignature { "<Tovik_SETTINGS" };
constexpr HiddenText presetSaveFailure { "The preset could not be saved. Check that the folder is writable." };
constexpr int presetSignatureWindow = 4096;

bool isModulePermutation (std::array<int, 4> order)
{
    std::sort (order.begin(), order.end());
    return order == std::array<int, 4> { 0, 1, 2, 3 };
}

// Without a display the system clipboard has nothing to talk to.
bool clipboardAvailable()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace

void TovikInput::setModuleOrder (const std::array<int, 4>& order) noexcept
{
    for (size_t i = 0; i < order.size(); ++i)
        moduleOrder[i] = order[i];
}

void TovikInput::tintSharedImages (float newBrightness, float newContrast)
{
    // The process-wide image set takes the tint here once the processor holds a share of it.
    juce::ignoreUnused (newBrightness, newContrast);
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

    for (size_t i = 0; i < moduleOrder.size(); ++i)
        state->setAttribute ("Module" + juce::String (i), moduleOrder[i]);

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

        // The audio path indexes its modules with these: anything but a permutation gives the plain order.
        setModuleOrder (isModulePermutation (order) ? order : std::array<int, 4> { 0, 1, 2, 3 });
    }

    suspendProcessing (false);
}

void TovikInput::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = toXml();
    state->setAttribute ("Preset", presetName);
    state->setAttribute ("ParameterLock", parameterLockText);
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
