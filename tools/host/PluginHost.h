#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

// Loads a built plug-in bundle through JUCE's VST3 hosting, or a .clap through our own CLAP
// host, and drives it the way a DAW does. Used by the tovik-host tool and by the host-level tests.
class PluginHost
{
public:
    struct ParameterInfo
    {
        int index = 0;
        juce::String id;   // the plug-in's own ID when the host-side hash confirms it, else the VST3 number
        juce::String name;
        juce::String defaultText;
        int numSteps = 0;
        float defaultValue = 0.0f;
    };

    // A play head with a fixed tempo and metre that advances with each block.
    class FixedPlayHead : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override;

        double bpm = 120.0;
        int numerator = 4, denominator = 4;
        bool playing = true;
        bool provideTempo = true;
        juce::int64 timeInSamples = 0;
        double sampleRate = 48000.0;
    };

    PluginHost();
    ~PluginHost();

    // Loads the first plug-in class of the bundle. Returns false with an error text.
    bool load (const juce::File& bundle, juce::String& error);
    void unload();

    juce::AudioPluginInstance* getInstance() const noexcept { return instance.get(); }

    // Parameters as a DAW lists them (the host-side bypass switch excluded).
    juce::Array<juce::AudioProcessorParameter*> getParameters() const;
    juce::Array<ParameterInfo> describeParameters() const;
    juce::AudioProcessorParameter* findParameter (const juce::String& idOrName) const;

    // Sets a parameter from its display text, as a host's text entry does. False, saying why in
    // refusal, when there is no such parameter or the text names none of its values.
    bool setParameterText (const juce::String& idOrName, const juce::String& text, juce::String& refusal);
    bool setParameterText (const juce::String& idOrName, const juce::String& text);

    bool setLayout (int inputChannels, int outputChannels);
    void prepare (double sampleRate, int blockSize);

    // Runs the input through in blocks of blockSize (or a varying list of sizes) and returns the output.
    juce::AudioBuffer<float> process (const juce::AudioBuffer<float>& input, int blockSize);
    juce::AudioBuffer<float> processBypassed (const juce::AudioBuffer<float>& input, int blockSize);
    // One block in place, in the buffer the caller prepared (as many channels as the layout's larger side).
    void processBlock (juce::AudioBuffer<float>& block, bool bypassed = false);

    // The latency the host has been told. A plug-in announces a change through the
    // message loop, so this is only current after settleLatency().
    int getLatencySamples() const;
    // The latency the plug-in itself reports now, asked through its audio processor interface.
    int getPluginLatencySamples() const;
    // Runs the message loop until the host has been told the plug-in's latency (at most
    // a few seconds) and returns what the host has been told.
    int settleLatency();

    // The programs the module lists through its VST3 unit interface, as a validator reads them:
    // one entry per program list, each holding its programs' names.
    juce::Array<juce::StringArray> getProgramLists() const;

    juce::MemoryBlock getState();
    // The framework's VST3 hosting parses a state as XML itself before the plug-in sees it:
    // anything but a VST3 state in the host's binary form that the guarded reader accepts
    // is refused first. A CLAP plug-in says itself whether it took the state.
    bool setState (const juce::MemoryBlock& state);
    static bool isReadableState (const juce::File& bundle, const juce::MemoryBlock& state);

    // Opens the plug-in's editor in a window of its own at the screen's top-left
    // corner, as a DAW shows it (needs a display). Null when it has none.
    juce::AudioProcessorEditor* openEditor();
    void closeEditor();
    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

    // Runs the message loop for a while: window events, timers, the plug-in's run loop.
    static void pumpMessages (int milliseconds);

    FixedPlayHead playHead;

    // The ID the plug-in's VST3 wrapper derives from a parameter ID text.
    static juce::uint32 vst3IdFor (const juce::String& parameterId);

private:
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, int blockSize, bool bypassed);

    juce::AudioPluginFormatManager formatManager;
    juce::MidiBuffer midi;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::File loadedBundle;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    int numInputs = 2, numOutputs = 2;
    double currentRate = 48000.0;
    int maxBlock = 512;
};
