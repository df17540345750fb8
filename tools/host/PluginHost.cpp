#include "PluginHost.h"
#include "ClapPluginInstance.h"

juce::Optional<juce::AudioPlayHead::PositionInfo> PluginHost::FixedPlayHead::getPosition() const
{
    PositionInfo info;
    if (provideTempo)
    {
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { numerator, denominator });
    }
    info.setTimeInSamples (timeInSamples);
    info.setTimeInSeconds ((double) timeInSamples / sampleRate);
    info.setPpqPosition ((double) timeInSamples / sampleRate * bpm / 60.0);
    info.setIsPlaying (playing);
    return info;
}

PluginHost::PluginHost()
{
    formatManager.addFormat (new juce::VST3PluginFormat());
}

PluginHost::~PluginHost()
{
    unload();
}

bool PluginHost::load (const juce::File& bundle, juce::String& error)
{
    unload();

    if (! bundle.exists())
    {
        error = "no such bundle: " + bundle.getFullPathName();
        return false;
    }

    if (bundle.hasFileExtension ("clap"))
    {
        instance = ClapPluginInstance::load (bundle, error);
        if (instance == nullptr)
            return false;

        instance->setPlayHead (&playHead);
        return true;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    juce::VST3PluginFormat format;
    format.findAllTypesForFile (found, bundle.getFullPathName());

    if (found.isEmpty())
    {
        error = "no VST3 plug-in class in " + bundle.getFullPathName();
        return false;
    }

    instance = formatManager.createPluginInstance (*found[0], currentRate, maxBlock, error);
    if (instance == nullptr)
        return false;

    instance->setPlayHead (&playHead);
    return true;
}

void PluginHost::unload()
{
    closeEditor();

    if (instance != nullptr)
    {
        instance->releaseResources();
        instance.reset();
    }
}

juce::Array<juce::AudioProcessorParameter*> PluginHost::getParameters() const
{
    juce::Array<juce::AudioProcessorParameter*> result;
    if (instance == nullptr)
        return result;

    auto* hostBypass = instance->getBypassParameter();
    for (auto* p : instance->getParameters())
        if (p != hostBypass)
            result.add (p);

    return result;
}

juce::uint32 PluginHost::vst3IdFor (const juce::String& parameterId)
{
    // The wrapper hashes the ID text and clears the sign bit.
    return ((juce::uint32) parameterId.hashCode()) & 0x7fffffffu;
}

juce::Array<PluginHost::ParameterInfo> PluginHost::describeParameters() const
{
    juce::Array<ParameterInfo> infos;
    int index = 0;

    for (auto* p : getParameters())
    {
        ParameterInfo info;
        info.index = index++;
        info.name = p->getName (1024);
        info.defaultValue = p->getDefaultValue();
        info.defaultText = p->getText (info.defaultValue, 1024);
        info.numSteps = p->getNumSteps();

        auto vstId = juce::String();
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            vstId = hosted->getParameterID();

        const auto candidate = info.name.removeCharacters (" ");
        info.id = vstId == juce::String (vst3IdFor (candidate)) ? candidate : vstId;
        infos.add (info);
    }

    return infos;
}

juce::AudioProcessorParameter* PluginHost::findParameter (const juce::String& idOrName) const
{
    for (auto* p : getParameters())
    {
        const auto name = p->getName (1024);
        if (name == idOrName || name.removeCharacters (" ") == idOrName)
            return p;
    }
    return nullptr;
}

bool PluginHost::setParameterText (const juce::String& idOrName, const juce::String& text)
{
    auto* p = findParameter (idOrName);
    if (p == nullptr)
        return false;

    p->beginChangeGesture();
    p->setValueNotifyingHost (p->getValueForText (text));
    p->endChangeGesture();
    return true;
}

bool PluginHost::setLayout (int inputChannels, int outputChannels)
{
    if (instance == nullptr)
        return false;

    // A host deactivates the plug-in before it changes the layout.
    instance->releaseResources();

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputChannels));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputChannels));

    if (! instance->setBusesLayout (layout))
        return false;

    numInputs = inputChannels;
    numOutputs = outputChannels;
    return true;
}

void PluginHost::prepare (double sampleRate, int blockSize)
{
    currentRate = sampleRate;
    maxBlock = blockSize;
    playHead.sampleRate = sampleRate;
    playHead.timeInSamples = 0;
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
}

juce::AudioBuffer<float> PluginHost::run (const juce::AudioBuffer<float>& input, int blockSize, bool bypassed)
{
    const auto total = input.getNumSamples();
    const auto channels = juce::jmax (numInputs, numOutputs);
    juce::AudioBuffer<float> output (numOutputs, total);
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, total - start);
        block.setSize (channels, n, false, false, true);
        block.clear();

        for (int ch = 0; ch < numInputs; ++ch)
            block.copyFrom (ch, 0, input, juce::jmin (ch, input.getNumChannels() - 1), start, n);

        if (bypassed)
            instance->processBlockBypassed (block, midi);
        else
            instance->processBlock (block, midi);

        for (int ch = 0; ch < numOutputs; ++ch)
            output.copyFrom (ch, start, block, ch, 0, n);

        playHead.timeInSamples += n;
    }

    return output;
}

juce::AudioBuffer<float> PluginHost::process (const juce::AudioBuffer<float>& input, int blockSize)
{
    return run (input, blockSize, false);
}

juce::AudioBuffer<float> PluginHost::processBypassed (const juce::AudioBuffer<float>& input, int blockSize)
{
    return run (input, blockSize, true);
}

int PluginHost::getLatencySamples() const
{
    return instance != nullptr ? instance->getLatencySamples() : 0;
}

juce::MemoryBlock PluginHost::getState()
{
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    return state;
}

void PluginHost::setState (const juce::MemoryBlock& state)
{
    instance->setStateInformation (state.getData(), (int) state.getSize());
}

juce::AudioProcessorEditor* PluginHost::openEditor()
{
    if (instance == nullptr || juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return nullptr;

    if (editor == nullptr)
    {
        editor.reset (instance->createEditorIfNeeded());
        if (editor == nullptr)
            return nullptr;

        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->toFront (false);
    }

    return editor.get();
}

void PluginHost::closeEditor()
{
    editor.reset();
}

void PluginHost::pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
