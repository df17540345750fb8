#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "GlobalSettings.h"

#include <atomic>

// The in-house processor base: product name, bus layouts, the bypass crossfade,
// the host-position snapshot and the interface state the editor shares.
class OndrelProcessor : public virtual juce::AudioProcessor
{
public:
    // One of the four bypass crossfade ramps.
    struct FadeRamp
    {
        float step = 0.01f;
        float gain = 1.0f;
        float floor = 0.0f;
        int direction = 0; // 0 = fade in towards 1, 1 = fade out towards floor

        void apply (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
        bool isFinished() const noexcept { return direction == 0 ? gain >= 1.0f : gain <= floor; }
    };

    OndrelProcessor();
    ~OndrelProcessor() override;

    const juce::String getName() const override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // Hosts list the one program by this name: the current preset's, else "Init".
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Starts a crossfade towards the new state; the same state again restarts nothing.
    virtual void setBypassed (bool shouldBeBypassed);
    void prepareFades (double newSampleRate, double milliseconds);

    FadeRamp wetFadeIn, dryFadeIn, wetFadeOut, dryFadeOut;
    bool bypassed = false;
    bool bypassFaded = false;

    juce::String presetName;
    double windowSize = 1.0;
    float brightness = 0.0f, contrast = 0.0f;
    juce::StringArray lockedParameters;
    juce::String parameterLockText;

    // The lock list as it stands: a host may load a state, which replaces the list, on a
    // thread of its own, so readers elsewhere take one copy under the callback lock.
    juce::StringArray copyLockedParameters() const;

    double sampleRate = 44100.0;
    int blockSize = 256;
    juce::AudioBuffer<float> stereoBuffer;
    juce::AudioBuffer<float> dryBuffer;

    std::atomic<bool> parametersChanged { false };

    int uiRefreshIntervalMs = 55;
    bool leftHandedMouse = false;
    bool accelerateGui = false;

    GlobalSettings settings;

    juce::AudioPlayHead::CurrentPositionInfo positionInfo;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrelProcessor)
};
