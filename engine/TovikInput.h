#pragma once

#include "OndrelProcessor.h"
#include "OndrelParameterBool.h"
#include "OndrelParameterChoice.h"
#include "OndrelParameterFloat.h"
#include "LinearSmoother.h"
#include "dsp/AnalogDrift.h"
#include "dsp/Compressor.h"
#include "dsp/FirOversampler.h"
#include "dsp/LatencyDelay.h"
#include "dsp/LevelMeter.h"
#include "dsp/Lfo.h"
#include "dsp/PolyphaseOversampler.h"
#include "dsp/Saturator.h"
#include "dsp/StateVariableFilter.h"
#include "dsp/TripLfo.h"
#include "notifications/PluginNotifications.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

namespace ondrel { class OndrelLookAndFeel; }
class SharedData;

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
    bool hasEditor() const override { return true; }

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
    // A division's name or alias while synced, a rate in Hz while free.
    bool speedNamesValue (const juce::String& text) const;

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

    // Module ids of the four slots: 0 PRE, 1 COMP, 2 HPF, 3 LPF.
    enum ModuleId { preModule = 0, compModule = 1, highPassModule = 2, lowPassModule = 3 };
    static constexpr int outputTap = 4;

    // Written by the editor and by state loading on the message thread, read by the
    // audio thread once per block: slots first, then the changed flag with release.
    std::array<std::atomic<int>, 4> moduleOrder { 0, 1, 2, 3 };
    std::atomic<bool> moduleOrderChanged { false };
    std::atomic<int> meterMode { outputTap };
    std::array<int, 4> activeModuleOrder { 0, 1, 2, 3 };

    // Message thread: stores a new order. Raising the changed flag makes the next block reset
    // the filters and oversamplers; loading a state stores the order without it.
    void setModuleOrder (const std::array<int, 4>& order, bool markChanged = true) noexcept;
    // The stored order as plain values.
    std::array<int, 4> getModuleOrder() const noexcept;
    // The order a block runs: anything but a permutation of 0 to 3 runs the default order.
    static std::array<int, 4> sanitiseModuleOrder (const std::array<int, 4>& order) noexcept;

    // Case sounds. The editor triggers through triggerCaseSound(), which writes
    // `caseSoundPlaying` last (release); the audio thread reads it with acquire.
    static constexpr int numCaseSounds = 5;
    std::atomic<bool> caseSoundEnabled { true };
    std::atomic<bool> caseSoundPlaying { false };
    std::atomic<int> caseSoundIndex { 0 };
    std::atomic<double> caseSoundPitch { 1.0 };
    std::atomic<double> caseSoundPosition { 0.0 };
    std::array<juce::AudioBuffer<float>, numCaseSounds> caseSounds;
    std::array<std::unique_ptr<juce::AudioFormatReader>, numCaseSounds> caseSoundReaders;
    juce::OggVorbisAudioFormat oggFormat;
    double caseSoundRate = 1.0;

    // Message thread: plays the next case sound, slightly and randomly faster.
    void triggerCaseSound();
    // Decodes one embedded stream into `buffer`; a stream that does not decode leaves it empty.
    static std::unique_ptr<juce::AudioFormatReader> decodeCaseSound (juce::OggVorbisAudioFormat& format,
                                                                       const void* data, size_t size,
                                                                       juce::AudioBuffer<float>& buffer);

    // The soft clip curve: odd, slope about 1.004 at 0, tending to about 1.008.
    static float softClip (float x) noexcept;
    // The same curve over a run of samples in place, vectorised.
    static void softClipRun (float* samples, int numSamples) noexcept;

    // Latency of the PRE oversampler in use (0 when PRE runs at the host rate).
    int preLatencySamples() const noexcept;
    // Latency that Soft Clip's oversampler adds to the output.
    int softClipLatencySamples() const noexcept;
    // What the host is told: PRE's latency plus Soft Clip's when it is on.
    int totalLatencySamples() const noexcept;

    // DSP state, owned by the audio thread once prepared.
    std::unique_ptr<Saturator> saturatorLeft, saturatorRight;
    // A new saturator for each oversampling factor, built when prepared: the Oversample
    // switch copies one rather than allocating on the audio thread.
    std::array<std::unique_ptr<Saturator>, 5> freshSaturators;
    std::unique_ptr<Compressor> compressor;
    AnalogDrift analogDrift;
    juce::AudioBuffer<float> tripLfoBuffer;
    TripLfo tripLfo;
    juce::AudioBuffer<float> preBuffer;
    LinearSmoother preMix, highPassMix, lowPassMix;

    static const std::array<float, 10> highPassStage1Table, highPassStage2Table;
    static const std::array<float, 10> lowPassStage1Table, lowPassStage2Table;
    static const std::array<float, 7> gainStepGain, gainStepBumpFrequency, gainStepBumpGain, gainStepLowPass;

    std::array<StateVariableFilter, 2> highPassFilters, lowPassFilters;
    // The filter modules' per-sample targets and each stage's coefficients, run by run
    // (high-pass stages, then low-pass stages), computed before the modules run.
    juce::AudioBuffer<float> filterTargets;
    std::vector<StateVariableFilter::RunCoefficients> filterRuns;
    StateVariableFilter preLowPass, preBump;
    Lfo highPassDrift, lowPassDrift;
    float highPassFactor = 1.0f, lowPassFactor = 1.0f;
    std::array<float, 2> highPassStageFrequency { 1.0f, 1.0f }, lowPassStageFrequency { 22000.0f, 22000.0f };
    std::array<float, 2> highPassStageResonance { 0.107f, 0.037f }, lowPassStageResonance { 0.005f, 0.107f };
    float volumeGain = 1.0f;

    // Trip-modulated positions for the editor: High Pass Multiplier, High Pass
    // Resonance, Low Pass Multiplier, Low Pass Resonance, Volume.
    enum ModulatedValue { modHighPassMultiplier, modHighPassResonance, modLowPassMultiplier, modLowPassResonance, modVolume };
    std::array<std::atomic<float>, 5> modulatedValues {};

    LinearSmoother preGain;
    LevelMeter levelMeter;

    std::array<std::unique_ptr<FirOversampler>, 4> oversamplers;
    std::unique_ptr<PolyphaseOversampler> softClipOversampler;
    LatencyDelay preInputDelay, dryDelay;
    // Holds the dry copy back by Soft Clip's share after Mix, so the bypass
    // crossfade and the host's bypass stay aligned with the clipped output.
    LatencyDelay softClipDryDelay;
    int oversamplingFactor = 1;
    int oversamplingIndex = -1;
    int lastOversamplingIndex = 3;
    bool oversamplingActive = false;

    void updateParameters();
    void setOversampling (int index, bool force);
    void rebuildSaturators (int maximumBlock);
    void buildFreshSaturators();
    void setBufferSizes (int newBlockSize);
    void processChain (juce::AudioBuffer<float>& buffer, int numSamples);

    void loadGuiSettings();
    void saveGuiSettings();

    // The editor's components draw with this; it outlives every editor.
    std::unique_ptr<ondrel::OndrelLookAndFeel> lookAndFeel;
    // This instance's share of the process-wide interface images.
    std::shared_ptr<SharedData> sharedData;

    // The news client; the editor's unread badge reads its new-notice count. Declared
    // after the DSP members, so that it goes first and its thread never outlives them.
    ondrel::PluginNotifications notifications { JucePlugin_Name };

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
    void decodeCaseSounds();
    void setUpFiltersAndOversamplers();
    void followHostTempo();
    void fillTripBuffer (int numSamples);
    void playCaseSound (juce::AudioBuffer<float>& buffer, int numSamples);
    void runModule (int moduleId, juce::AudioBuffer<float>& buffer, int numSamples);
    void processPre (juce::AudioBuffer<float>& buffer, int numSamples);
    struct FilterModule;
    FilterModule highPassModuleState();
    FilterModule lowPassModuleState();
    void processFilterModule (const FilterModule& module, juce::AudioBuffer<float>& buffer, int numSamples);
    void fillFilterTargets (const FilterModule& module, int numSamples, float* const* cutoffTargetsOut,
                            float* const* resonanceTargetsOut);
    // Advances both filter modules' glides over the block before any module runs.
    void glideFilterModules (int numSamples);
    void mapFilterModule (const FilterModule& module);
    void setTripShape (int shape);
    template <typename Function>
    void forEachStereoChunk (juce::AudioBuffer<float>& buffer, Function&& process);
    void applyMix (juce::AudioBuffer<float>& buffer, int numSamples);
    void applyOutputGain (juce::AudioBuffer<float>& buffer, int numSamples);
    void applySoftClip (juce::AudioBuffer<float>& buffer, int numSamples);
    void applyBypassCrossfade (juce::AudioBuffer<float>& buffer, int numSamples);
    void reportLatency (int samples);
    static void delayFrames (LatencyDelay& delay, juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void delayByLatency (juce::AudioBuffer<float>& buffer, int numSamples);
    void resetFilterStagesAndOversamplers();
    void clearProcessingState();
    int longestDelay() const noexcept;

    bool tripBufferCleared = false;
    // Set while the modules get no audio (a finished bypass, the host's bypass): what they
    // hold then is old, and is cleared before they run again.
    bool processingStale = false;
    juce::Random caseSoundRandom;
    void tintSharedImages (float newBrightness, float newContrast);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovikInput)
};
