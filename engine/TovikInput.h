#pragma once

#include "OndrelProcessor.h"
#include "OndrelParameterBool.h"
#include "OndrelParameterChoice.h"
#include "OndrelParameterFloat.h"

#include <array>
#include <atomic>
#include <memory>

// Tovik's processor: the 27 parameters, the DSP of the four modules, the
// module order and everything the editor reads.
class TovikInput : public OndrelProcessor
{
public:
    TovikInput();
    ~TovikInput() override;

    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void reset() override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return false; }

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Division names of the synced Trip rate, slowest first.
    static const std::array<const char*, 21> syncDivisionNames;
    // Top of the free Trip rate that the modulator really plays.
    static constexpr float tripFreeRateMaxHz = 50.0f;
    static constexpr float tripSpeedMinHz = 0.01f;
    static constexpr float tripSpeedRangeMaxHz = 2000.0f;

    juce::String speedText (float position) const;
    float speedParse (const juce::String& text) const;

    ondrel::OndrelParameterChoice* gainParam = nullptr;
    ondrel::OndrelParameterFloat* volumeParam = nullptr;
    ondrel::OndrelParameterChoice* highPassFrequencyParam = nullptr;
    ondrel::OndrelParameterFloat* highPassMultiplierParam = nullptr;
    ondrel::OndrelParameterChoice* lowPassFrequencyParam = nullptr;
    ondrel::OndrelParameterFloat* lowPassMultiplierParam = nullptr;
    ondrel::OndrelParameterFloat* lowPassResonanceParam = nullptr;
    ondrel::OndrelParameterFloat* highPassResonanceParam = nullptr;
    ondrel::OndrelParameterBool* compressorEnableParam = nullptr;
    ondrel::OndrelParameterFloat* compressorEnvelopeParam = nullptr;
    ondrel::OndrelParameterChoice* compressorAmountParam = nullptr;
    ondrel::OndrelParameterChoice* tripWaveParam = nullptr;
    ondrel::OndrelParameterFloat* tripPhaseParam = nullptr;
    ondrel::OndrelParameterFloat* tripSpeedParam = nullptr;
    ondrel::OndrelParameterBool* tripSyncParam = nullptr;
    ondrel::OndrelParameterFloat* tripLPFreqParam = nullptr;
    ondrel::OndrelParameterFloat* tripHPFreqParam = nullptr;
    ondrel::OndrelParameterFloat* tripLPQParam = nullptr;
    ondrel::OndrelParameterFloat* tripHPQParam = nullptr;
    ondrel::OndrelParameterFloat* tripVolumeParam = nullptr;
    ondrel::OndrelParameterBool* tripEnableParam = nullptr;
    ondrel::OndrelParameterFloat* mixParam = nullptr;
    ondrel::OndrelParameterFloat* outputParam = nullptr;
    ondrel::OndrelParameterBool* softClipParam = nullptr;
    ondrel::OndrelParameterChoice* oversampleParam = nullptr;
    ondrel::OndrelParameterBool* bypassParam = nullptr;
    ondrel::OndrelParameterBool* filterDriftParam = nullptr;

    juce::StringArray frequencyChoices;

    std::array<int, 4> moduleOrder { 0, 1, 2, 3 };

    // Writes the four slots; the changed flag is the caller's business.
    void setModuleOrder (const std::array<int, 4>& order) noexcept;

    // Interface settings kept in the product settings file.
    std::atomic<bool> caseSoundEnabled { true };
    std::atomic<int> meterMode { 4 };

    void loadGuiSettings();
    void saveGuiSettings();

    // The whole state as one element; presets and the clipboard carry it as text.
    juce::String getStateTag() const;
    std::unique_ptr<juce::XmlElement> toXml();
    void loadFromXml (const juce::XmlElement* state, bool fromPreset);

    // Empty on success, else the message to show the user.
    juce::String savePresetFile (const juce::File& file);
    void loadPresetFile (const juce::File& file);
    void loadInitPreset();
    static bool hasPresetSignature (const juce::File& file);

    // The clipboard's text form; the system clipboard calls below go through these.
    juce::String getStateText();
    void applyStateText (const juce::String& text);
    void copyToClipboard();
    void pasteFromClipboard();

private:
    void createParameters();
    void tintSharedImages (float newBrightness, float newContrast);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovikInput)
};
