/*
 * Wraps one loaded plug-in instance and drives it the way a DAW does: a VST3 bundle goes through
 * JUCE's format manager, and a .clap bundle goes through ClapPluginInstance. load replaces any
 * earlier instance and attaches the member playHead. setLayout and prepare then set up the
 * instance before run cuts the input into blocks, passes each one through processBlock and
 * advances the play head. Text typed for a parameter must pass ParameterText::toSet, and a CLAP
 * plug-in must also accept it, before the value is set. Latency and program lists are read from
 * the module's own VST3 interfaces, reached through the extensions visitor. setState checks each
 * state against the bundle that load remembered.
 */
#include "PluginHost.h"
#include "ClapPluginInstance.h"
#include "ParameterText.h"

#include "engine/GuardedXmlReader.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

// Tempo and metre are filled only when provideTempo is set, but time and PPQ always come from
// timeInSamples. For example, 24000 samples at 48000 Hz and 120 bpm give 0.5 s and PPQ 1.0.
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
    // The manager knows only VST3; load hands a .clap bundle to ClapPluginInstance without going
    // through it.
    formatManager.addFormat (new juce::VST3PluginFormat());
}

PluginHost::~PluginHost()
{
    unload();
}

bool PluginHost::load (const juce::File& bundle, juce::String& error)
{
    // Unloading first closes the editor and releases the old instance, so after any failure below
    // instance stays null.
    unload();

    if (! bundle.exists())
    {
        error = "no such bundle: " + bundle.getFullPathName();
        return false;
    }

    // This is set before the format is known, because setState later picks its state check from
    // this file's extension.
    loadedBundle = bundle;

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

    // Only the first class found is loaded. It is created with the rate and block size of the last
    // prepare, or the defaults before any prepare.
    instance = formatManager.createPluginInstance (*found[0], currentRate, maxBlock, error);
    if (instance == nullptr)
        return false;

    // The play head is a member, so the pointer stays valid for the life of the instance.
    instance->setPlayHead (&playHead);
    return true;
}

void PluginHost::unload()
{
    closeEditor();

    if (instance != nullptr)
    {
        // The plug-in is deactivated before it is destroyed, as a host does.
        instance->releaseResources();
        instance.reset();
    }
}

juce::Array<juce::AudioProcessorParameter*> PluginHost::getParameters() const
{
    juce::Array<juce::AudioProcessorParameter*> result;
    if (instance == nullptr)
        return result;

    // The host's own bypass switch is left out, so the indices in describeParameters count only
    // the plug-in's parameters.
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

        // The name without spaces is taken as a guess at the plug-in's ID, kept only when its hash
        // equals the hosted VST3 ID. For example, "Dry Wet" becomes "DryWet". A parameter that is
        // not hosted leaves vstId empty, which no number text equals, so its id is empty.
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
        // The first parameter whose name matches, as written or without spaces, wins; a VST3
        // number is not matched here.
        if (name == idOrName || name.removeCharacters (" ") == idOrName)
            return p;
    }
    return nullptr;
}

bool PluginHost::setParameterText (const juce::String& idOrName, const juce::String& text, juce::String& refusal)
{
    auto* p = findParameter (idOrName);
    if (p == nullptr)
    {
        refusal = "no parameter " + idOrName;
        return false;
    }

    // toSet fills refusal itself when it turns the text down.
    const auto toSet = ParameterText::toSet (*p, text, refusal);
    if (! toSet)
        return false;

    // A CLAP plug-in is asked as well: its parameters' text_to_value can refuse.
    if (auto* clap = dynamic_cast<ClapPluginInstance*> (instance.get()))
    {
        // The CLAP parameter is looked up by display name; when none is found, the plug-in's own
        // check is skipped.
        const auto info = clap->getClapHost().findParam (p->getName (1024));
        if (info && ! clap->getClapHost().textToValue (info->info.id, *toSet))
        {
            refusal = "the plug-in takes no value from \"" + text + "\"";
            return false;
        }
    }

    // The gesture brackets the change as a host's text entry does; getValueForText turns the
    // approved text into the normalised value.
    p->beginChangeGesture();
    p->setValueNotifyingHost (p->getValueForText (*toSet));
    p->endChangeGesture();
    return true;
}

bool PluginHost::setParameterText (const juce::String& idOrName, const juce::String& text)
{
    juce::String refusal;
    return setParameterText (idOrName, text, refusal);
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

    // The plug-in is already released here, so prepare is needed whether the layout is taken or
    // refused. A refused layout leaves the channel counts unchanged.
    if (! instance->setBusesLayout (layout))
        return false;

    // These counts decide how many channels run copies in and out.
    numInputs = inputChannels;
    numOutputs = outputChannels;
    return true;
}

void PluginHost::prepare (double sampleRate, int blockSize)
{
    // Later loads use these values, and the play head restarts at sample 0.
    currentRate = sampleRate;
    maxBlock = blockSize;
    playHead.sampleRate = sampleRate;
    playHead.timeInSamples = 0;

    // A host stops the plug-in before it starts it again. (Without that, the framework's
    // VST3 hosting skips a prepare whose rate and block size it already knows.)
    instance->releaseResources();
    instance->prepareToPlay (sampleRate, blockSize);
}

juce::AudioBuffer<float> PluginHost::run (const juce::AudioBuffer<float>& input, int blockSize, bool bypassed)
{
    const auto total = input.getNumSamples();
    // The block holds the larger of the two channel counts, so the plug-in can process in place.
    // For example, with 1000 samples and a block size of 512, it receives 512 and then 488.
    const auto channels = juce::jmax (numInputs, numOutputs);
    juce::AudioBuffer<float> output (numOutputs, total);
    juce::AudioBuffer<float> block (channels, blockSize);

    for (int start = 0; start < total; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, total - start);
        block.setSize (channels, n, false, false, true);
        block.clear();

        for (int ch = 0; ch < numInputs; ++ch)
            block.copyFrom (ch, 0, input, juce::jmin (ch, input.getNumChannels() - 1), start, n);

        processBlock (block, bypassed);

        for (int ch = 0; ch < numOutputs; ++ch)
            output.copyFrom (ch, start, block, ch, 0, n);
    }

    return output;
}

void PluginHost::processBlock (juce::AudioBuffer<float>& block, bool bypassed)
{
    if (bypassed)
        instance->processBlockBypassed (block, midi);
    else
        instance->processBlock (block, midi);

    // The play head moves on after the block, so the next block sees the time just past this one.
    playHead.timeInSamples += block.getNumSamples();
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

namespace
{
// Only a VST3 client sets the component; a CLAP instance or a null instance yields null.
Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance* instance)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    };

    Visitor visitor;
    if (instance != nullptr)
        instance->getExtensions (visitor);
    return visitor.component;
}

// One of the module's own VST3 interfaces, asked of its component; released when it goes.
template <typename Interface>
struct ModuleInterface
{
    ModuleInterface (juce::AudioPluginInstance* instance, const Steinberg::TUID iid)
    {
        // On success the interface holds a reference, which the destructor releases. On failure
        // the pointer is reset so that nothing is released.
        if (auto* component = componentOf (instance))
            if (component->queryInterface (iid, reinterpret_cast<void**> (&pointer)) != Steinberg::kResultOk)
                pointer = nullptr;
    }

    ~ModuleInterface()
    {
        if (pointer != nullptr)
            pointer->release();
    }

    Interface* pointer = nullptr;
};

juce::String toString (const Steinberg::Vst::String128 text)
{
    // String128 is a zero-terminated UTF-16 array.
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}
} // namespace

int PluginHost::getPluginLatencySamples() const
{
    ModuleInterface<Steinberg::Vst::IAudioProcessor> processor (instance.get(), Steinberg::Vst::IAudioProcessor_iid);
    // Without a VST3 audio processor, as with a CLAP plug-in, this falls back to the latency the
    // host has been told.
    return processor.pointer != nullptr ? (int) processor.pointer->getLatencySamples() : getLatencySamples();
}

juce::Array<juce::StringArray> PluginHost::getProgramLists() const
{
    juce::Array<juce::StringArray> lists;
    ModuleInterface<Steinberg::Vst::IUnitInfo> units (instance.get(), Steinberg::Vst::IUnitInfo_iid);
    if (units.pointer == nullptr)
        return lists;

    for (Steinberg::int32 list = 0; list < units.pointer->getProgramListCount(); ++list)
    {
        Steinberg::Vst::ProgramListInfo info {};
        // A list whose info cannot be read is left out entirely, so result positions need not
        // match the module's list indices.
        if (units.pointer->getProgramListInfo (list, info) != Steinberg::kResultOk)
            continue;

        juce::StringArray names;
        for (Steinberg::int32 program = 0; program < info.programCount; ++program)
        {
            Steinberg::Vst::String128 name {};
            // A name that cannot be read becomes an empty entry, so each program keeps its
            // position.
            names.add (units.pointer->getProgramName (info.id, program, name) == Steinberg::kResultOk ? toString (name) : juce::String());
        }
        lists.add (names);
    }

    return lists;
}

int PluginHost::settleLatency()
{
    // The module tells the host from its own message thread, and the host takes
    // the news on this one.
    auto* messageManager = juce::MessageManager::getInstance();
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;

    // The loop dispatches at least once for 5 ms. It stops when the two latencies agree or after
    // 5000 ms, and it returns the host's value even when it timed out. For CLAP both sides read
    // the same value, so one pass ends it.
    do
        messageManager->runDispatchLoopUntil (5);
    while (getLatencySamples() != getPluginLatencySamples() && juce::Time::getMillisecondCounter() < deadline);

    return getLatencySamples();
}

juce::MemoryBlock PluginHost::getState()
{
    juce::MemoryBlock state;
    // This needs a loaded instance.
    instance->getStateInformation (state);
    return state;
}

bool PluginHost::isReadableState (const juce::File& bundle, const juce::MemoryBlock& state)
{
    // Our CLAP host hands the bytes to the plug-in, which reads its own state guardedly.
    if (bundle.hasFileExtension ("clap"))
        return true;

    // A VST3 state must parse in the guarded reader and have VST3PluginState as its root tag.
    const auto xml = GuardedXmlReader::parseBinary (state.getData(), state.getSize());
    return xml != nullptr && xml->hasTagName ("VST3PluginState");
}

bool PluginHost::setState (const juce::MemoryBlock& state)
{
    // A refused state never reaches the plug-in.
    if (! isReadableState (loadedBundle, state))
        return false;

    if (auto* clap = dynamic_cast<ClapPluginInstance*> (instance.get()))
        return clap->loadState (state.getData(), (int) state.getSize());

    instance->setStateInformation (state.getData(), (int) state.getSize());
    return true;
}

juce::AudioProcessorEditor* PluginHost::openEditor()
{
    // Without a primary display, as in a headless run, no editor is made.
    if (instance == nullptr || juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return nullptr;

    if (editor == nullptr)
    {
        // One editor is kept, and later calls return it unchanged.
        editor.reset (instance->createEditorIfNeeded());
        if (editor == nullptr)
            return nullptr;

        editor->setTopLeftPosition (0, 0);
        // Zero style flags give a bare window with no title bar.
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->toFront (false);
    }

    return editor.get();
}

void PluginHost::closeEditor()
{
    // unload calls this before releasing the instance, so the editor never outlives its processor.
    editor.reset();
}

void PluginHost::pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
