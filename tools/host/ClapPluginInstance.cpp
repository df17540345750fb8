/*
 * Presents a CLAP plug-in, driven through ClapHost, as a framework AudioPluginInstance. load()
 * wraps each of the plug-in's parameters in a Parameter that converts between the framework's 0..1
 * values and the plug-in's plain values. A change made on the framework side goes through
 * queueChange: it is queued for the next processBlock while the plug-in is active, and flushed
 * straight away otherwise. Parameter events the plug-in sends back are applied by
 * applyPluginEvents. Requests from the plug-in only set atomic flags; handleAsyncUpdate acts on
 * them on the message thread, and a 20 ms timer also runs it.
 */
#include "ClapPluginInstance.h"

#include <cmath>

namespace
{
using namespace ClapAbi;

// True when the plug-in marks the parameter as taking only whole-number values.
bool isStepped (const ClapAbi::ParamInfo& info) noexcept
{
    return (info.flags & ParamFlag::isStepped) != 0;
}

// Clamps the normalised value to 0..1 and maps it linearly onto minValue..maxValue, rounding when
// stepped. For example, min 0, max 4 and 0.6 give 2.4, which rounds to 2.
double plainFor (const ClapAbi::ParamInfo& info, float normalised) noexcept
{
    const auto plain = info.minValue + (double) juce::jlimit (0.0f, 1.0f, normalised) * (info.maxValue - info.minValue);
    return isStepped (info) ? std::round (plain) : plain;
}

// The inverse of plainFor, clamped to 0..1. For example, min 20, max 20000 and plain 10010 give
// 0.5. A range of zero or less always gives 0.
float normalisedFor (const ClapAbi::ParamInfo& info, double plain) noexcept
{
    const auto range = info.maxValue - info.minValue;
    return range > 0.0 ? (float) juce::jlimit (0.0, 1.0, (plain - info.minValue) / range) : 0.0f;
}
} // namespace

//==============================================================================
class ClapPluginInstance::Parameter : public juce::HostedAudioProcessorParameter
{
public:
    // Copies the plug-in's parameter info and converts its UTF-8 name once, so later calls don't
    // read the plug-in's buffers.
    Parameter (ClapPluginInstance& ownerIn, const ClapAbi::ParamInfo& infoIn)
        : owner (ownerIn), info (infoIn), name (juce::String::fromUTF8 (infoIn.name))
    {
    }

    const ClapAbi::ParamInfo& getInfo() const noexcept { return info; }

    // From the plug-in: no echo back to it.
    void setValueFromPlugin (double plain) { value = normalisedFor (info, plain); }

    float getValue() const override { return value; }

    // Stores the normalised value, then passes the equivalent plain value to the owner, which
    // forwards it to the plug-in.
    void setValue (float newValue) override
    {
        value = newValue;
        owner.queueChange (info, plainFor (info, newValue));
    }

    float getDefaultValue() const override { return normalisedFor (info, info.defaultValue); }
    juce::String getName (int maximumLength) const override { return name.substring (0, maximumLength); }
    juce::String getLabel() const override { return {}; }

    // The plug-in formats the plain value itself; when it cannot, the text is empty.
    juce::String getText (float normalised, int maximumLength) const override
    {
        return owner.host.valueToText (info.id, plainFor (info, normalised)).value_or (juce::String()).substring (0, maximumLength);
    }

    // Text the plug-in cannot parse leaves the result at the current value.
    float getValueForText (const juce::String& text) const override
    {
        const auto plain = owner.host.textToValue (info.id, text);
        return plain ? normalisedFor (info, *plain) : value.load();
    }

    // For a stepped parameter this is the count of whole values in the range, so min 0 and max 4
    // give 5.
    int getNumSteps() const override
    {
        return isStepped (info) ? (int) (info.maxValue - info.minValue) + 1 : juce::AudioProcessor::getDefaultNumParameterSteps();
    }

    bool isDiscrete() const override { return isStepped (info); }
    bool isAutomatable() const override { return (info.flags & ParamFlag::isAutomatable) != 0; }
    juce::String getParameterID() const override { return juce::String (info.id); }

private:
    ClapPluginInstance& owner;
    const ClapAbi::ParamInfo info;
    const juce::String name;
    // Atomic because it is written from processBlock's audio thread and from the message thread.
    std::atomic<float> value { 0.0f };
};

//==============================================================================
// Gives the plug-in our window to embed its own in, as a DAW does: create, size, parent, show;
// our size changes go to it through adjust_size and set_size, and its requests come back here.
class ClapPluginInstance::Editor : public juce::AudioProcessorEditor
{
public:
    // Asks the plug-in for an embedded (not floating) X11 GUI and adopts the size it reports.
    // created stays false when the plug-in has no GUI extension or refuses.
    explicit Editor (ClapPluginInstance& ownerIn) : juce::AudioProcessorEditor (ownerIn), owner (ownerIn)
    {
        auto& host = owner.host;
        created = host.gui != nullptr && host.gui->create (host.getPlugin(), WindowApi::x11, false);

        std::uint32_t w = 0, h = 0;
        if (created && host.gui->getSize (host.getPlugin(), &w, &h))
            setSize ((int) w, (int) h);

        // The guard flag stops resized() from sending the plug-in's own requested size back to it.
        host.onGuiResizeRequested = [this] (std::uint32_t width, std::uint32_t height)
        {
            const juce::ScopedValueSetter<bool> fromPlugin (resizingForPlugin, true);
            setSize ((int) width, (int) height);
            return true;
        };
    }

    // Clears the callback before destroying the plug-in GUI, so a late resize request cannot reach
    // a deleted editor.
    ~Editor() override
    {
        owner.host.onGuiResizeRequested = nullptr;
        if (created)
            owner.host.gui->destroy (owner.host.getPlugin());
        owner.editorBeingDeleted (this);
    }

    bool isCreated() const noexcept { return created; }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
    }

    // Embedding needs a native window handle, which exists only once a peer does. The embedded
    // flag makes setParent and show happen at most once.
    void parentHierarchyChanged() override
    {
        auto* peer = getPeer();
        if (! created || embedded || peer == nullptr)
            return;

        Window window {};
        window.api = WindowApi::x11;
        window.x11 = (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle();
        embedded = owner.host.gui->setParent (owner.host.getPlugin(), &window) && owner.host.gui->show (owner.host.getPlugin());
    }

    // Offers the new size to the plug-in. adjustSize may change w and h, and setSize then commits
    // them. The editor then snaps to the accepted size under the guard, so that second resize does
    // not start the exchange again.
    void resized() override
    {
        if (! created || resizingForPlugin)
            return;

        const auto* p = owner.host.getPlugin();
        auto w = (std::uint32_t) getWidth(), h = (std::uint32_t) getHeight();
        if (owner.host.gui->adjustSize (p, &w, &h) && owner.host.gui->setSize (p, w, h))
        {
            const juce::ScopedValueSetter<bool> fromPlugin (resizingForPlugin, true);
            setSize ((int) w, (int) h);
        }
    }

private:
    ClapPluginInstance& owner;
    bool created = false, embedded = false, resizingForPlugin = false;
};

//==============================================================================
std::unique_ptr<ClapPluginInstance> ClapPluginInstance::load (const juce::File& clapFile, juce::String& error)
{
    // The constructor is private, so load is the only way to build an instance.
    std::unique_ptr<ClapPluginInstance> instance (new ClapPluginInstance (clapFile));

    if (! instance->host.load (clapFile, error))
        return nullptr;

    // The processor takes ownership of each Parameter; clapParameters keeps plain pointers for
    // lookup by id.
    for (const auto& p : instance->host.getParamInfos())
    {
        auto parameter = std::make_unique<Parameter> (*instance, p.info);
        instance->clapParameters.push_back (parameter.get());
        instance->addHostedParameter (std::move (parameter));
    }

    // Starts each Parameter from the plug-in's current value rather than 0.
    instance->refreshParameterValues();
    return instance;
}

// Declares fixed stereo buses; isBusesLayoutSupported decides which other layouts are accepted.
ClapPluginInstance::ClapPluginInstance (const juce::File& clapFile)
    : juce::AudioPluginInstance (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo())
                                                  .withOutput ("Output", juce::AudioChannelSet::stereo())),
      file (clapFile)
{
    // The plug-in may call these from any thread, so they only set a flag and defer the work to
    // the message thread.
    host.onRestartRequested = [this]
    {
        restartPending = true;
        triggerAsyncUpdate();
    };

    host.onFlushRequested = [this]
    {
        flushPending = true;
        triggerAsyncUpdate();
    };

    // A rescan rereads values only; the set of parameters stays as load() built it.
    host.onParamRescan = [this] (std::uint32_t) { refreshParameterValues(); };

    // Plays the host's event loop: main-thread callbacks and the plug-in's timers.
    startTimer (20);
}

// Stops the timer and any pending async update before destroying the host, so no callback touches
// a destroyed plug-in.
ClapPluginInstance::~ClapPluginInstance()
{
    stopTimer();
    cancelPendingUpdate();
    host.destroy();
}

void ClapPluginInstance::fillInPluginDescription (juce::PluginDescription& d) const
{
    const auto* descriptor = host.getModule().getDescriptor();

    d.name = descriptor != nullptr ? juce::String::fromUTF8 (descriptor->name) : file.getFileNameWithoutExtension();
    d.descriptiveName = d.name;
    d.pluginFormatName = "CLAP";
    d.category = host.getModule().getFeatures().joinIntoString ("|");
    d.manufacturerName = descriptor != nullptr ? juce::String::fromUTF8 (descriptor->vendor) : juce::String();
    d.version = descriptor != nullptr ? juce::String::fromUTF8 (descriptor->version) : juce::String();
    d.fileOrIdentifier = file.getFullPathName();
    // Both ids are the hash of the plug-in's id string, or 0 without a descriptor.
    d.uniqueId = d.deprecatedUid = descriptor != nullptr ? juce::String (descriptor->id).hashCode() : 0;
    d.isInstrument = false;
    d.numInputChannels = getTotalNumInputChannels();
    d.numOutputChannels = getTotalNumOutputChannels();
}

const juce::String ClapPluginInstance::getName() const
{
    const auto* descriptor = host.getModule().getDescriptor();
    return descriptor != nullptr ? juce::String::fromUTF8 (descriptor->name) : juce::String();
}

// Accepts a layout only when it has one input and one output bus and some audio-ports
// configuration matches both main channel counts. A plug-in without that extension accepts no
// layout change.
bool ClapPluginInstance::isBusesLayoutSupported (const BusesLayout& layout) const
{
    if (host.audioPortsConfig == nullptr || layout.inputBuses.size() != 1 || layout.outputBuses.size() != 1)
        return false;

    const auto ins = (std::uint32_t) layout.getMainInputChannels();
    const auto outs = (std::uint32_t) layout.getMainOutputChannels();

    for (std::uint32_t i = 0, n = host.audioPortsConfig->count (host.getPlugin()); i < n; ++i)
    {
        ClapAbi::AudioPortsConfig c {};
        if (host.audioPortsConfig->get (host.getPlugin(), i, &c) && c.mainInputChannelCount == ins
            && c.mainOutputChannelCount == outs)
            return true;
    }

    return false;
}

void ClapPluginInstance::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // Deactivates first, so preparing twice reactivates with the new rate and block size.
    releaseResources();

    preparedRate = sampleRate;
    preparedBlock = juce::jmax (1, maximumBlockSize);
    // At least one channel, so the copy buffer is never empty.
    inputCopy.setSize (juce::jmax (1, getTotalNumInputChannels()), preparedBlock);

    host.selectLayout (getTotalNumInputChannels(), getTotalNumOutputChannels());

    // Activates with a minimum of 1 frame and a maximum of preparedBlock. If activation fails,
    // processBlock outputs silence.
    if (host.activate (sampleRate, 1, (std::uint32_t) preparedBlock))
        host.startProcessing();

    setLatencySamples ((int) host.getLatency());
}

void ClapPluginInstance::releaseResources()
{
    if (host.isActive())
    {
        host.stopProcessing();
        host.deactivate();
    }
}

// Reactivates with the rate and block size of the last prepare. This does nothing if the plug-in
// was never prepared or is inactive.
void ClapPluginInstance::restart()
{
    if (host.isActive() && preparedBlock > 0)
    {
        host.stopProcessing();
        host.deactivate();

        if (host.activate (preparedRate, 1, (std::uint32_t) preparedBlock))
            host.startProcessing();

        setLatencySamples ((int) host.getLatency());
    }
}

void ClapPluginInstance::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto n = buffer.getNumSamples();
    const auto numIn = getTotalNumInputChannels();
    const auto numOut = getTotalNumOutputChannels();

    // A block longer than the maximum the plug-in was activated with is replaced by silence.
    if (! host.isActive() || n > preparedBlock)
    {
        buffer.clear();
        return;
    }

    // Input is copied because the output wrappers point at the same memory, which the plug-in may
    // overwrite while still reading input.
    for (int ch = 0; ch < numIn; ++ch)
        inputCopy.copyFrom (ch, 0, buffer, ch, 0, n);

    const juce::AudioBuffer<float> input (inputCopy.getArrayOfWritePointers(), numIn, n);
    juce::AudioBuffer<float> output (buffer.getArrayOfWritePointers(), numOut, n);

    // Pending changes are drained under the spin lock and all sent at sample offset 0 of this
    // block.
    toPlugin.clear();
    {
        const juce::SpinLock::ScopedLockType lock (pendingLock);
        for (const auto& [info, plain] : pendingChanges)
            toPlugin.addParamValue (0, info.id, plain, info.cookie);
        pendingChanges.clear();
    }

    const auto transport = transportFromPlayHead();
    fromPlugin.clear();

    // A processing error gives silence rather than whatever the plug-in left in the buffer.
    if (host.process (input, output, toPlugin, fromPlugin, &transport) == ProcessStatus::error)
        output.clear();

    applyPluginEvents (fromPlugin);
}

ClapAbi::EventTransport ClapPluginInstance::transportFromPlayHead() const
{
    EventTransport t {};
    // Only fields the play head provides get their flag set; without a play head or position, the
    // event carries no flags.
    t.header = { sizeof (t), 0, coreEventSpace, EventType::transport, 0 };

    const auto* head = getPlayHead();
    const auto position = head != nullptr ? head->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();
    if (! position)
        return t;

    if (const auto bpm = position->getBpm())
    {
        t.flags |= TransportFlag::hasTempo;
        t.tempo = *bpm;
    }

    if (const auto signature = position->getTimeSignature())
    {
        t.flags |= TransportFlag::hasTimeSignature;
        t.timeSignatureNumerator = (std::uint16_t) signature->numerator;
        t.timeSignatureDenominator = (std::uint16_t) signature->denominator;
    }

    if (const auto seconds = position->getTimeInSeconds())
    {
        t.flags |= TransportFlag::hasSecondsTimeline;
        // Seconds and beats are converted to the protocol's fixed-point time by multiplying by its
        // factor and rounding.
        t.songPosSeconds = (SecTime) std::llround (*seconds * (double) secTimeFactor);
    }

    if (const auto ppq = position->getPpqPosition())
    {
        t.flags |= TransportFlag::hasBeatsTimeline;
        t.songPosBeats = (BeatTime) std::llround (*ppq * (double) beatTimeFactor);
    }

    if (position->getIsPlaying())
        t.flags |= TransportFlag::isPlaying;

    return t;
}

// While active, the change waits for the next processBlock. Otherwise it is sent at once through a
// flush, and any values the plug-in reports back are applied.
void ClapPluginInstance::queueChange (const ClapAbi::ParamInfo& info, double plainValue)
{
    if (host.isActive())
    {
        const juce::SpinLock::ScopedLockType lock (pendingLock);
        pendingChanges.emplace_back (info, plainValue);
        return;
    }

    ClapHost::EventList in, out;
    in.addParamValue (0, info.id, plainValue, info.cookie);
    host.flush (in, out);
    applyPluginEvents (out);
}

// Skips every event that is not a parameter value or is too short to be one. A matching value
// updates the Parameter without echoing it back and notifies its listeners.
void ClapPluginInstance::applyPluginEvents (const ClapHost::EventList& events)
{
    for (int i = 0; i < events.size(); ++i)
    {
        const auto& h = events[i];
        if (h.type != EventType::paramValue || h.size < sizeof (EventParamValue))
            continue;

        const auto& e = reinterpret_cast<const EventParamValue&> (h);
        for (auto* p : clapParameters)
        {
            if (p->getInfo().id == e.paramId)
            {
                p->setValueFromPlugin (e.value);
                p->sendValueChangedMessageToListeners (p->getValue());
            }
        }
    }
}

// A parameter whose value the plug-in cannot report keeps its previous value.
void ClapPluginInstance::refreshParameterValues()
{
    for (auto* p : clapParameters)
        if (const auto v = host.getParamValue (p->getInfo().id))
            p->setValueFromPlugin (*v);
}

// An editor is offered only when the plug-in supports embedding an X11 window.
bool ClapPluginInstance::hasEditor() const
{
    return host.gui != nullptr && host.gui->isApiSupported (host.getPlugin(), WindowApi::x11, false);
}

juce::AudioProcessorEditor* ClapPluginInstance::createEditor()
{
    auto editor = std::make_unique<Editor> (*this);
    // If the plug-in GUI could not be created, the editor is deleted here and the caller gets
    // null.
    return editor->isCreated() ? editor.release() : nullptr;
}

double ClapPluginInstance::getTailLengthSeconds() const
{
    // The plug-in reports its tail in samples; this is 0 before any prepare.
    return host.tail != nullptr && preparedRate > 0.0 ? host.tail->get (host.getPlugin()) / preparedRate : 0.0;
}

void ClapPluginInstance::getStateInformation (juce::MemoryBlock& destData)
{
    // When the plug-in saves nothing, the block stays empty.
    destData.reset();
    if (auto state = host.saveState())
        destData = std::move (*state);
}

void ClapPluginInstance::setStateInformation (const void* data, int sizeInBytes)
{
    loadState (data, sizeInBytes);
}

bool ClapPluginInstance::loadState (const void* data, int sizeInBytes)
{
    const auto loaded = data != nullptr && sizeInBytes > 0 && host.loadState (juce::MemoryBlock (data, (size_t) sizeInBytes));
    // Values are reread even when loading fails, so the Parameters match whatever state the
    // plug-in kept.
    refreshParameterValues();
    return loaded;
}

void ClapPluginInstance::handleAsyncUpdate()
{
    // Main-thread tasks run first, then a pending restart. A flush runs here only when inactive,
    // because while active, processBlock exchanges events with the plug-in.
    host.runMainThreadTasks();

    if (restartPending.exchange (false))
        restart();

    if (flushPending.exchange (false) && ! host.isActive())
    {
        ClapHost::EventList in, out;
        host.flush (in, out);
        applyPluginEvents (out);
    }
}

// Runs the same work every 20 ms, so plug-in timers and main-thread tasks proceed without an async
// trigger.
void ClapPluginInstance::timerCallback()
{
    handleAsyncUpdate();
}
