/*
 * Presents a juce::AudioProcessor to a CLAP host as one plug-in instance. The constructor fills
 * the CLAP plugin table with lambdas that recover the instance from pluginData, check its stage
 * through from() and forward to members. An atomic stage moves from created to initialised (init),
 * to active (activate) and to processing (startProcessing), then back down; most members check
 * both the stage and the thread. process splits each host block at events and at
 * maxProcessorBlock, applying parameter and transport events between parts. Listener callbacks
 * queue the processor's own parameter changes in toHost for the next process or flush, while
 * main-thread callbacks deliver dirty and rescan notices and pump the shared message loop.
 */
#include "ClapPlugin.h"
#include "ClapGuard.h"

#include "engine/GuardedXmlReader.h"
#include "engine/ParameterUnits.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using namespace ClapAbi;
using namespace ClapGuard;

// Checks channel pointers only when needsData is set, which process does only for a non-empty
// block, so a zero-frame block with null data passes. There must be at least as many channels as
// the processor uses.
bool hasChannels (const AudioBuffer& buffer, int numChannels, bool needsData) noexcept
{
    if (buffer.channelCount < (std::uint32_t) numChannels || (needsData && buffer.data32 == nullptr))
        return false;

    for (int ch = 0; needsData && ch < numChannels; ++ch)
        if (buffer.data32[ch] == nullptr)
            return false;

    return true;
}

// The framework's binary XML block: "VC2!", the text length, the text, holding a document the
// processor's own reader takes. From anything else the processor restores nothing.
bool isReadableState (const juce::MemoryBlock& block)
{
    constexpr std::uint32_t magic = 0x21324356;

    // A block of exactly 8 bytes is only a header with no text, so it is refused.
    if (block.getSize() <= 8 || juce::ByteOrder::littleEndianInt (block.getData()) != magic)
        return false;

    const auto length = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (block.getData(), 4));
    // The size minus 8 cannot underflow, because the size is already known to be more than 8. The
    // text length must fit in the bytes after the header before the document is parsed.
    return length > 0 && (std::uint64_t) length <= block.getSize() - 8
           && GuardedXmlReader::parseBinary (block.getData(), block.getSize()) != nullptr;
}

// One host-selectable layout: the id reported to and chosen by the host, plus the channel counts
// of its single input and single output bus.
struct PortConfig
{
    Id id;
    const char* name;
    int inputs, outputs;
};

// The layouts a host may choose between, in order of preference.
constexpr PortConfig portConfigs[] = {
    { 0, "Stereo", 2, 2 },
    { 1, "Mono", 1, 1 },
    { 2, "Mono to Stereo", 1, 2 },
};

juce::AudioProcessor::BusesLayout layoutFor (const PortConfig& c)
{
    juce::AudioProcessor::BusesLayout layout;
    // canonicalChannelSet maps 1 to mono and 2 to stereo, so each config becomes one input bus and
    // one output bus.
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (c.inputs));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (c.outputs));
    return layout;
}

const char* portTypeFor (int channels) noexcept
{
    // Only mono and stereo have a CLAP port type; any other count gets null.
    return channels == 1 ? PortType::mono : channels == 2 ? PortType::stereo : nullptr;
}
} // namespace

//==============================================================================
ClapPlugin::ClapPlugin (const Host* hostIn, const PluginDescriptor* descriptor) : host (hostIn)
{
    plugin.desc = descriptor;
    // Every callback gets back to this instance through pluginData.
    plugin.pluginData = this;

    plugin.init = [] (const Plugin* p)
    {
        auto* self = from (p);
        // init needs only an instance; init itself checks that the stage is still created.
        return self != nullptr && guarded (false, [self] { return self->init(); });
    };

    plugin.destroy = [] (const Plugin* p)
    {
        // destroy has no stage check, so an instance that was never initialised is still deleted.
        if (auto* self = from (p))
            guardedVoid ([self] { delete self; });
    };

    plugin.activate = [] (const Plugin* p, double rate, std::uint32_t minFrames, std::uint32_t maxFrames)
    {
        // The lambda only requires at least initialised, but activate itself insists on exactly
        // initialised.
        auto* self = from (p, Stage::initialised);
        return self != nullptr && guarded (false, [=] { return self->activate (rate, minFrames, maxFrames); });
    };

    plugin.deactivate = [] (const Plugin* p)
    {
        if (auto* self = from (p, Stage::initialised))
            guardedVoid ([self] { self->deactivate(); });
    };

    plugin.startProcessing = [] (const Plugin* p)
    {
        auto* self = from (p, Stage::initialised);
        // Unlike most entries, this call is not wrapped in guarded.
        return self != nullptr && self->startProcessing();
    };

    plugin.stopProcessing = [] (const Plugin* p)
    {
        if (auto* self = from (p, Stage::initialised))
            self->stopProcessing();
    };

    plugin.reset = [] (const Plugin* p)
    {
        if (auto* self = from (p, Stage::initialised))
            guardedVoid ([self] { self->reset(); });
    };

    plugin.process = [] (const Plugin* p, const Process* process)
    {
        auto* self = from (p, Stage::initialised);
        // A null process or an uninitialised instance returns the error status without touching
        // the processor.
        if (self == nullptr || process == nullptr)
            return ProcessStatus::error;

        return guarded (ProcessStatus::error, [self, process] { return self->process (*process); });
    };

    plugin.getExtension = [] (const Plugin* p, const char* id) -> const void*
    {
        auto* self = from (p);
        // Works before init too, since the extension tables are static.
        return self != nullptr && id != nullptr ? self->getExtension (id) : nullptr;
    };

    plugin.onMainThread = [] (const Plugin* p)
    {
        if (auto* self = from (p, Stage::initialised))
            guardedVoid ([self] { self->onMainThread(); });
    };
}

ClapPlugin::~ClapPlugin()
{
    // A host that never destroyed its GUI still gets the editor closed before the processor goes.
    gui.reset();

    if (processor != nullptr)
    {
        // Removing the listener first keeps releaseResources and the processor's deletion from
        // calling back into this half-destroyed instance.
        processor->removeListener (this);

        // A host that skipped deactivation still gets its resources released.
        if (isAtLeast (Stage::active))
            processor->releaseResources();

        processor->setPlayHead (nullptr);
    }

    // The timer is unregistered only if joinHostLoop got an id from the host.
    if (timerId != invalidId && hostTimerSupport != nullptr && hostTimerSupport->unregisterTimer != nullptr)
        hostTimerSupport->unregisterTimer (host, timerId);

    // The processor goes before the host descriptors and the shared message loop reference, which
    // are released last.
    processor.reset();
    hostFds.reset();
    messageLoop.reset();
}

ClapPlugin* ClapPlugin::from (const Plugin* p) noexcept
{
    return p != nullptr ? static_cast<ClapPlugin*> (p->pluginData) : nullptr;
}

ClapPlugin* ClapPlugin::from (const Plugin* p, Stage atLeast) noexcept
{
    auto* self = from (p);
    // Below the required stage the result is null, so the table lambdas refuse the call.
    return self != nullptr && self->isAtLeast (atLeast) ? self : nullptr;
}

bool ClapPlugin::isAtLeast (Stage s) const noexcept
{
    // Relies on the enum's declaration order: created < initialised < active < processing.
    return (int) stage.load() >= (int) s;
}

template <typename Extension>
const Extension* ClapPlugin::hostExtension (const char* id) const
{
    // Without getExtension every host-extension pointer stays null, and the features that need
    // them are skipped.
    if (host == nullptr || host->getExtension == nullptr)
        return nullptr;

    return static_cast<const Extension*> (host->getExtension (host, id));
}

bool ClapPlugin::isMainThread() const
{
    if (hostThreadCheck != nullptr && hostThreadCheck->isMainThread != nullptr)
        return hostThreadCheck->isMainThread (host);

    // Without the host's word: the main thread is the one that initialised us.
    return juce::MessageManager::existsAndIsCurrentThread();
}

bool ClapPlugin::isAudioThread() const
{
    if (hostThreadCheck != nullptr && hostThreadCheck->isAudioThread != nullptr)
        return hostThreadCheck->isAudioThread (host);

    // Without the host's check every thread counts as the audio thread, so audio-thread calls are
    // never refused for their thread.
    return true;
}

//==============================================================================
bool ClapPlugin::init()
{
    // A second init, or a null host, is refused.
    if (stage.load() != Stage::created || host == nullptr)
        return false;

    hostThreadCheck = hostExtension<HostThreadCheck> (Extension::threadCheck);

    // If the host says init came off its main thread, nothing is built.
    if (hostThreadCheck != nullptr && hostThreadCheck->isMainThread != nullptr && ! hostThreadCheck->isMainThread (host))
        return false;

    hostLatency = hostExtension<HostLatency> (Extension::latency);
    hostParams = hostExtension<HostParams> (Extension::params);
    hostState = hostExtension<HostState> (Extension::state);
    hostTimerSupport = hostExtension<HostTimerSupport> (Extension::timerSupport);
    hostGui = hostExtension<HostGui> (Extension::gui);
    hostPosixFdSupport = hostExtension<HostPosixFdSupport> (Extension::posixFdSupport);

    // SharedResourcePointer shares one ClapMessageLoop among instances; holding it keeps the loop
    // alive for this instance.
    messageLoop = std::make_unique<juce::SharedResourcePointer<ClapMessageLoop>>();
    processor.reset (createPluginFilter());

    // On failure the stage stays created.
    if (processor == nullptr)
        return false;

    processor->setPlayHead (&playHead);
    processor->setProcessingPrecision (juce::AudioProcessor::singlePrecision);
    // Parameters are built after the processor exists. The listener is added after that, so no
    // change arrives before the parameters do.
    parameters = ClapParameters (*processor);
    processor->addListener (this);

    if (processor->hasEditor())
        gui = std::make_unique<ClapGui> (*processor, host, hostGui);

    // The stage is set before the callback request, because onMainThread is refused below
    // initialised.
    stage = Stage::initialised;

    // Some hosts take no timer or descriptor until init has returned: we join their loop from
    // this callback, or from the first GUI call if that comes sooner.
    requestMainThreadCallback();
    return true;
}

void ClapPlugin::joinHostLoop()
{
    // Both onMainThread and the first GUI call may call this; only the first registers anything.
    if (joinedHostLoop)
        return;

    joinedHostLoop = true;

    // File descriptors are used only when the host gives all three functions.
    if (hostPosixFdSupport != nullptr && hostPosixFdSupport->registerFd != nullptr
        && hostPosixFdSupport->modifyFd != nullptr && hostPosixFdSupport->unregisterFd != nullptr)
        hostFds = std::make_unique<ClapHostFds> (host, *hostPosixFdSupport);

    // A refused registration leaves timerId invalid, so onTimer ignores every tick and
    // canDriveMessageLoop depends on descriptors alone.
    if (hostTimerSupport != nullptr && hostTimerSupport->registerTimer != nullptr
        && ! hostTimerSupport->registerTimer (host, ClapMessageLoop::tickMilliseconds, &timerId))
        timerId = invalidId;
}

bool ClapPlugin::activate (double rate, std::uint32_t minFrames, std::uint32_t maxFrames)
{
    if (stage.load() != Stage::initialised || ! isMainThread())
        return false;

    // The rate must be finite and between 1 Hz and 8 MHz. maxFrames must be at least 1 and no
    // smaller than minFrames; minFrames is not used otherwise.
    if (! std::isfinite (rate) || rate < 1.0 || rate > 8.0e6 || maxFrames < 1 || minFrames > maxFrames)
        return false;

    sampleRate = rate;
    // For example, a host maximum of 16384 prepares the processor for 8192, and process then
    // splits full blocks into two parts.
    preparedBlock = juce::jmin (maxFrames, maxProcessorBlock);

    {
        // While this is set, audioProcessorChanged asks for no restart for latency the processor
        // sets during prepareToPlay.
        const juce::ScopedValueSetter<bool> beingActivated (activating, true);
        processor->setRateAndBufferSizeDetails (rate, (int) preparedBlock);
        processor->prepareToPlay (rate, (int) preparedBlock);
    }

    // This activation takes the current latency, so an earlier restart request is settled.
    restartRequested = false;

    // The one moment the host lets the latency change.
    const auto latency = (std::uint32_t) juce::jmax (0, processor->getLatencySamples());
    // The host is told only when the latency differs from the last activation: 0 to 64 notifies
    // it, 64 to 64 does not.
    if (latency != activatedLatency)
    {
        activatedLatency = latency;
        if (hostLatency != nullptr && hostLatency->changed != nullptr)
            hostLatency->changed (host);
    }

    stage = Stage::active;
    return true;
}

void ClapPlugin::deactivate()
{
    if (stage.load() != Stage::active || ! isMainThread())
        return;

    processor->releaseResources();
    // The next activate prepares the processor again.
    stage = Stage::initialised;
}

bool ClapPlugin::startProcessing()
{
    if (! isAudioThread())
        return false;

    auto expected = Stage::active;
    // Only active moves to processing, so a second start, or a start while not active, returns
    // false.
    return stage.compare_exchange_strong (expected, Stage::processing);
}

void ClapPlugin::stopProcessing()
{
    if (! isAudioThread())
        return;

    auto expected = Stage::processing;
    // Only processing moves back to active; from any other stage nothing changes.
    stage.compare_exchange_strong (expected, Stage::active);
}

void ClapPlugin::reset()
{
    if (! isAtLeast (Stage::active) || ! isAudioThread())
        return;

    // The callback lock keeps reset from running while another thread is inside processBlock.
    const juce::ScopedLock lock (processor->getCallbackLock());
    processor->reset();
}

const void* ClapPlugin::getExtension (const char* id) const
{
    // id is never null here, because the table lambda checks it.
    const auto is = [id] (const char* name) { return std::strcmp (id, name) == 0; };

    if (is (Extension::state))                 return &stateExtension;
    if (is (Extension::render))                return &renderExtension;
    if (is (Extension::latency))               return &latencyExtension;
    if (is (Extension::tail))                  return &tailExtension;
    if (is (Extension::audioPorts))            return &audioPortsExtension;
    if (is (Extension::audioPortsConfig))      return &audioPortsConfigExtension;
    // The final and the draft id of port activation share one table.
    if (is (Extension::audioPortsActivation)
        || is (Extension::audioPortsActivationDraft)) return &audioPortsActivationExtension;
    if (is (Extension::params))                return &paramsExtension;
    if (is (Extension::notePorts))             return &notePortsExtension;
    if (is (Extension::timerSupport))          return &timerSupportExtension;
    if (is (Extension::posixFdSupport))        return &posixFdSupportExtension;
    if (is (Extension::gui))                   return &guiExtension;

    return nullptr;
}

void ClapPlugin::onMainThread()
{
    if (! isMainThread())
        return;

    // The first main-thread callback, which init requests, joins the host's loop.
    joinHostLoop();

    // exchange clears the flag before the notice, so several changes before one callback give a
    // single markDirty.
    if (dirtyPending.exchange (false) && hostState != nullptr && hostState->markDirty != nullptr)
        hostState->markDirty (host);

    // The flag is set when the queue to the host overflowed; the host then rereads every value
    // instead.
    if (rescanPending.exchange (false) && hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (host, ParamRescan::values);

    (*messageLoop)->dispatchPending();
}

void ClapPlugin::onTimer (Id id)
{
    // Ticks for any other timer id are ignored.
    if (id == timerId && isMainThread())
        (*messageLoop)->dispatchPending();
}

void ClapPlugin::onFd (int fd)
{
    if (hostFds != nullptr && isMainThread())
        hostFds->onFd (fd);
}

bool ClapPlugin::canDriveMessageLoop() const noexcept
{
    return timerId != invalidId || (hostFds != nullptr && hostFds->isAttached());
}

//==============================================================================
std::int32_t ClapPlugin::process (const Process& p)
{
    // Audio is processed only between startProcessing and stopProcessing.
    if (stage.load() != Stage::processing || ! isAudioThread())
        return ProcessStatus::error;

    const auto numIn = processor->getTotalNumInputChannels();
    const auto numOut = processor->getTotalNumOutputChannels();
    const auto frames = p.framesCount;

    // Only the first input port and the first output port are used.
    if (p.audioInputsCount < 1 || p.audioOutputsCount < 1 || p.audioInputs == nullptr || p.audioOutputs == nullptr)
        return ProcessStatus::error;

    const auto& input = p.audioInputs[0];
    const auto& output = p.audioOutputs[0];

    // More inputs than outputs is refused, because the inputs are copied into the output channels
    // and processed there. For example, 2 inputs and 1 output are refused.
    if (! hasChannels (input, numIn, frames > 0) || ! hasChannels (output, numOut, frames > 0) || numIn > numOut)
        return ProcessStatus::error;

    // The processor works in place on the output channels.
    for (int ch = 0; ch < numIn && frames > 0; ++ch)
        if (output.data32[ch] != input.data32[ch])
            std::memmove (output.data32[ch], input.data32[ch], frames * sizeof (float));

    // Each block starts from the block's own transport, with both offsets back at 0.
    playHead.beginBlock (p.transport, sampleRate);

    const auto* events = p.inEvents;
    // An event list without its functions counts as empty.
    const auto numEvents = events != nullptr && events->size != nullptr && events->get != nullptr ? events->size (events) : 0u;
    std::uint32_t next = 0;
    std::uint32_t position = 0;

    // An event inside the block splits it: the audio before it is processed with the old values.
    // Times past the end count as the end; a time earlier than where we are counts as now.
    const auto timeOf = [&] (std::uint32_t index)
    {
        const auto* h = events->get (events, index);
        // For example, with position 256 and frames 512, a time of 100 reads 256 and a time of 900
        // reads 512. A null header reads as now.
        return h != nullptr ? juce::jlimit (position, frames, h->time) : position;
    };

    for (;;)
    {
        // Every event due at or before the position is applied before the next part, in list
        // order.
        for (; next < numEvents && timeOf (next) <= position; ++next)
            if (const auto* h = events->get (events, next))
                applyEvent (*h, position);

        // The loop exits only after the events at the end have been applied. So events timed at or
        // past the end still take effect, and a zero-frame block just applies its events.
        if (position >= frames)
            break;

        auto end = juce::jmin (frames, position + preparedBlock);
        if (next < numEvents)
            end = juce::jmin (end, timeOf (next));

        // The play head then reports the position at the start of this part.
        playHead.moveTo (position);
        processPart (output, position, end - position);
        position = end;
    }

    if (p.outEvents != nullptr)
        toHost.sendTo (*p.outEvents, parameters);

    return ProcessStatus::continueProcessing;
}

void ClapPlugin::processPart (const AudioBuffer& output, std::uint32_t start, std::uint32_t length)
{
    const auto numOut = processor->getTotalNumOutputChannels();
    // The buffer refers to the host's channel pointers from start onward; no samples are copied.
    juce::AudioBuffer<float> buffer (output.data32, numOut, (int) start, (int) length);

    // This is the same lock reset takes; it is held for the whole processBlock.
    const juce::ScopedLock lock (processor->getCallbackLock());

    // A processor loading a state is suspended: silence meanwhile, as the framework's own wrappers do.
    if (processor->isSuspended())
        buffer.clear();
    else
        processor->processBlock (buffer, noMidi);

    // Any MIDI the processor wrote is dropped, so each part starts with an empty buffer.
    noMidi.clear();
}

void ClapPlugin::applyEvent (const EventHeader& header, std::uint32_t offset)
{
    // Events from any other event space are ignored.
    if (header.spaceId != coreEventSpace)
        return;

    // The size check makes sure the header holds a whole parameter event before it is cast.
    if (header.type == EventType::paramValue && header.size >= sizeof (EventParamValue))
    {
        const auto& event = reinterpret_cast<const EventParamValue&> (header);

        if (const auto* e = parameters.find (event.paramId, event.cookie))
        {
            const auto value = ClapParameters::normalisedFromPlain (*e, event.value);
            // setValue, unlike setValueNotifyingHost, does not call the listeners, so the host's
            // own change is not queued back to it.
            if (! std::isnan (value))
                e->parameter->setValue (value);
        }
    }
    else if (header.type == EventType::transport && header.size >= sizeof (EventTransport))
    {
        // The new transport applies from this offset onward in the block.
        playHead.update (reinterpret_cast<const EventTransport&> (header), offset);
    }
}

//==============================================================================
bool ClapPlugin::saveState (const OutputStream& stream)
{
    if (stream.write == nullptr || ! isMainThread())
        return false;

    juce::MemoryBlock block;
    processor->getStateInformation (block);

    auto* data = static_cast<const char*> (block.getData());
    auto remaining = (std::uint64_t) block.getSize();

    while (remaining > 0)
    {
        // The write loops until every byte is out. A stream that reports 0, an error, or more than
        // it was asked for fails the save.
        const auto written = stream.write (&stream, data, remaining);
        if (written <= 0 || (std::uint64_t) written > remaining)
            return false;

        data += written;
        remaining -= (std::uint64_t) written;
    }

    return true;
}

bool ClapPlugin::loadState (const InputStream& stream)
{
    if (stream.read == nullptr || ! isMainThread())
        return false;

    juce::MemoryBlock block;
    juce::HeapBlock<char> chunk (65536);

    for (;;)
    {
        const auto read = stream.read (&stream, chunk.get(), 65536);
        // A negative count, or one larger than the chunk, fails the load.
        if (read < 0 || read > 65536)
            return false;

        if (read == 0)
            break;

        // The size is checked before appending: 100 bytes short of 16 MiB, a 200-byte chunk is
        // refused.
        if ((std::int64_t) block.getSize() + read > maxStateBytes)
            return false;

        block.append (chunk.get(), (size_t) read);
    }

    // The check comes before the processor sees anything, so an unreadable block leaves its state
    // untouched.
    if (! isReadableState (block))
        return false;

    // Marks this thread so queueForHost drops the parameter changes the load causes; the mark is
    // cleared straight after.
    hostStateLoadThread = juce::Thread::getCurrentThreadId();
    processor->setStateInformation (block.getData(), (int) block.getSize());
    hostStateLoadThread = nullptr;

    // The host reads the new values itself; it records none of them as automation.
    if (hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (host, ParamRescan::values);

    return true;
}

bool ClapPlugin::setRenderMode (std::int32_t mode)
{
    if ((mode != RenderMode::realtime && mode != RenderMode::offline) || ! isMainThread())
        return false;

    // offline sets non-realtime; realtime clears it.
    processor->setNonRealtime (mode == RenderMode::offline);
    return true;
}

std::uint32_t ClapPlugin::getLatency() const
{
    // Fixed from activation to deactivation, whatever the processor reports meanwhile.
    return activatedLatency;
}

std::uint32_t ClapPlugin::getTail() const
{
    // Rounds up: 0.00001 s at 44100 Hz is 0.441 samples and reports 1. A negative tail gives 0,
    // and a huge one is capped at the int32 maximum.
    const auto samples = std::ceil (processor->getTailLengthSeconds() * sampleRate);
    return (std::uint32_t) juce::jlimit (0.0, (double) std::numeric_limits<std::int32_t>::max(), samples);
}

std::uint32_t ClapPlugin::countAudioPorts (bool isInput) const
{
    // Off the main thread the host is told there are no ports.
    return isMainThread() ? (std::uint32_t) processor->getBusCount (isInput) : 0u;
}

bool ClapPlugin::getAudioPort (std::uint32_t index, bool isInput, AudioPortInfo& info) const
{
    if (! isMainThread())
        return false;

    const auto* bus = processor->getBus (isInput, (int) index);
    if (bus == nullptr)
        return false;

    // Zeroing first leaves every unset field and the name's terminator at 0.
    std::memset (&info, 0, sizeof (info));
    const auto channels = bus->getNumberOfChannels();
    const auto* other = processor->getBus (! isInput, (int) index);

    info.id = index;
    bus->getName().copyToUTF8 (info.name, nameSize);
    // Bus 0 is the main port.
    info.flags = index == 0 ? AudioPortFlag::isMain : 0u;
    info.channelCount = (std::uint32_t) channels;
    info.portType = portTypeFor (channels);
    // The ports are an in-place pair only when the opposite bus at the same index has as many
    // channels; mono in with stereo out gives no pair.
    info.inPlacePair = other != nullptr && other->getNumberOfChannels() == channels ? index : invalidId;
    return true;
}

std::uint32_t ClapPlugin::countPortConfigs() const
{
    if (! isMainThread())
        return 0;

    std::uint32_t n = 0;
    // Only layouts the processor accepts are counted, so the host's indices run over that accepted
    // subset.
    for (const auto& c : portConfigs)
        if (processor->checkBusesLayoutSupported (layoutFor (c)))
            ++n;

    return n;
}

bool ClapPlugin::getPortConfig (std::uint32_t index, AudioPortsConfig& config) const
{
    if (! isMainThread())
        return false;

    std::uint32_t n = 0;
    for (const auto& c : portConfigs)
    {
        // n counts accepted layouts, and the index picks the index-th of them. If Mono is
        // rejected, index 1 is Mono to Stereo.
        if (! processor->checkBusesLayoutSupported (layoutFor (c)) || n++ != index)
            continue;

        std::memset (&config, 0, sizeof (config));
        config.id = c.id;
        // With the block zeroed, copying at most nameSize - 1 bytes keeps the terminator.
        std::strncpy (config.name, c.name, nameSize - 1);
        config.inputPortCount = 1;
        config.outputPortCount = 1;
        config.hasMainInput = true;
        config.mainInputChannelCount = (std::uint32_t) c.inputs;
        config.mainInputPortType = portTypeFor (c.inputs);
        config.hasMainOutput = true;
        config.mainOutputChannelCount = (std::uint32_t) c.outputs;
        config.mainOutputPortType = portTypeFor (c.outputs);
        return true;
    }

    return false;
}

bool ClapPlugin::selectPortConfig (Id id)
{
    // The layout changes only while initialised and not active.
    if (stage.load() != Stage::initialised || ! isMainThread())
        return false;

    for (const auto& c : portConfigs)
        if (c.id == id)
            return processor->setBusesLayout (layoutFor (c));

    return false;
}

bool ClapPlugin::setPortActive (bool isInput, std::uint32_t portIndex, std::uint32_t sampleSize) const
{
    // Inactive ports still get silent buffers, so nothing changes here; we only check the request.
    return stage.load() == Stage::initialised && isMainThread()
           && portIndex < (std::uint32_t) processor->getBusCount (isInput)
           && (sampleSize == 0 || sampleSize == 32);
}

std::uint32_t ClapPlugin::countParams() const
{
    // Off the main thread the host sees no parameters.
    return isMainThread() ? (std::uint32_t) parameters.size() : 0u;
}

bool ClapPlugin::getParamInfo (std::uint32_t index, ParamInfo& info) const
{
    return isMainThread() && index < (std::uint32_t) parameters.size() && parameters.fillInfo ((int) index, info);
}

bool ClapPlugin::getParamValue (Id id, double& value) const
{
    const auto* e = parameters.find (id);
    // The value is read only on the main thread and only for a known id.
    if (e == nullptr || ! isMainThread())
        return false;

    value = ClapParameters::plainFromNormalised (*e, e->parameter->getValue());
    return true;
}

bool ClapPlugin::paramValueToText (Id id, double value, char* buffer, std::uint32_t capacity) const
{
    const auto* e = parameters.find (id);
    if (e == nullptr || buffer == nullptr || capacity == 0 || ! isMainThread())
        return false;

    const auto normalised = ClapParameters::normalisedFromPlain (*e, value);
    if (std::isnan (normalised))
        return false;

    // The text is limited to the capacity, at most 1024, and copyToUTF8 bounds it to the buffer.
    e->parameter->getText (normalised, (int) juce::jmin (capacity, 1024u)).copyToUTF8 (buffer, capacity);
    return true;
}

bool ClapPlugin::paramTextToValue (Id id, const char* text, double& value) const
{
    const auto* e = parameters.find (id);
    if (e == nullptr || text == nullptr || ! isMainThread())
        return false;

    // The parsers read a text that names nothing as 0 (or the first choice, or off): refused instead.
    const auto typed = juce::String::fromUTF8 (text);
    if (! ondrel::ParameterUnits::textNamesValue (*e->parameter, typed))
        return false;

    // The parsed normalised value goes back to the host as a plain value: a step index or the 0 to
    // 1 position.
    value = ClapParameters::plainFromNormalised (*e, e->parameter->getValueForText (typed));
    return true;
}

void ClapPlugin::flushParams (const InputEvents* in, const OutputEvents* out)
{
    // On the audio thread while active (between process calls when processing), else on the main thread.
    if (isAtLeast (Stage::active) ? ! isAudioThread() : ! isMainThread())
        return;

    // Only parameter events are applied here, all at offset 0; applyEvent still checks their space
    // and size.
    if (in != nullptr && in->size != nullptr && in->get != nullptr)
        for (std::uint32_t i = 0, n = in->size (in); i < n; ++i)
            if (const auto* h = in->get (in, i))
                if (h->type == EventType::paramValue)
                    applyEvent (*h, 0);

    if (out != nullptr)
        toHost.sendTo (*out, parameters);
}

//==============================================================================
void ClapPlugin::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value)
{
    // These callbacks can come from any thread; each one goes through queueForHost.
    queueForHost (ClapEventQueue::Kind::value, index, value);
}

void ClapPlugin::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    queueForHost (ClapEventQueue::Kind::gestureBegin, index, 0.0f);
}

void ClapPlugin::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    queueForHost (ClapEventQueue::Kind::gestureEnd, index, 0.0f);
}

void ClapPlugin::queueForHost (ClapEventQueue::Kind kind, int index, float value)
{
    // Only the loading thread's changes are dropped; changes from other threads during the load
    // are still queued.
    if (hostStateLoadThread.load() == juce::Thread::getCurrentThreadId())
        return;

    // When the queue is full the change is lost as an event, and the host is told instead to
    // rescan all values on the main thread.
    if (! toHost.push (kind, index, value))
    {
        rescanPending = true;
        requestMainThreadCallback();
    }

    // A processing host collects them in the next block; otherwise it must come and flush.
    if (stage.load() != Stage::processing && juce::MessageManager::existsAndIsCurrentThread()
        && hostParams != nullptr && hostParams->requestFlush != nullptr)
        hostParams->requestFlush (host);
}

void ClapPlugin::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    // The latency of an active plug-in may only change through a restart.
    if (details.latencyChanged && ! activating && isAtLeast (Stage::active)
        && (std::uint32_t) juce::jmax (0, processor->getLatencySamples()) != activatedLatency
        && ! restartRequested.exchange (true) && host->requestRestart != nullptr)
        host->requestRestart (host);

    if (details.nonParameterStateChanged)
    {
        // Other state changes make the host mark the project dirty from the main thread.
        dirtyPending = true;
        requestMainThreadCallback();
    }
}

void ClapPlugin::requestMainThreadCallback()
{
    // host is known to be non-null here, because init refuses a null host and only an initialised
    // processor calls back.
    if (host->requestCallback != nullptr)
        host->requestCallback (host);
}
