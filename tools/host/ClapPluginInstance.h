#pragma once

#include "ClapHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// A CLAP plug-in seen through the framework's hosted-plug-in interface, so that PluginHost drives
// a .clap exactly as it drives a VST3 bundle: prepare activates and starts processing, parameter
// changes go to the plug-in through flush (inactive) or as events in the next block (active), and
// a restart the plug-in asks for happens when the message loop next runs.
class ClapPluginInstance : public juce::AudioPluginInstance,
                           private juce::AsyncUpdater,
                           private juce::Timer
{
public:
    static std::unique_ptr<ClapPluginInstance> load (const juce::File& clapFile, juce::String& error);
    ~ClapPluginInstance() override;

    ClapHost& getClapHost() noexcept { return host; }

    void fillInPluginDescription (juce::PluginDescription&) const override;
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    using juce::AudioPluginInstance::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    bool isBusesLayoutSupported (const BusesLayout&) const override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    // The plug-in's own editor embedded in ours (needs an X display); null when it offers none.
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    // False when the plug-in does not take the state (or there is none); its own then stays.
    bool loadState (const void* data, int sizeInBytes);

private:
    class Parameter;
    class Editor;

    explicit ClapPluginInstance (const juce::File& clapFile);

    void queueChange (const ClapAbi::ParamInfo&, double plainValue);
    void applyPluginEvents (const ClapHost::EventList&);
    void refreshParameterValues();
    void restart();
    ClapAbi::EventTransport transportFromPlayHead() const;

    void handleAsyncUpdate() override;
    void timerCallback() override;

    const juce::File file;
    ClapHost host;
    std::vector<Parameter*> clapParameters;

    ClapHost::EventList toPlugin, fromPlugin;
    std::vector<std::pair<ClapAbi::ParamInfo, double>> pendingChanges;
    juce::SpinLock pendingLock;
    juce::AudioBuffer<float> inputCopy;

    double preparedRate = 0.0;
    int preparedBlock = 0;
    std::atomic<bool> restartPending { false }, flushPending { false };

    JUCE_DECLARE_NON_COPYABLE (ClapPluginInstance)
};
