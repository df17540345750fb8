/*
 * Hosts one CLAP plug-in instance for tests, counting what the plug-in asks of the host and
 * checking which thread each request arrives on. The constructor fills a host table whose hostData
 * points back at this object, so every callback, including the shared static extension tables,
 * reaches its instance through from(). Calls go load or create, then optionally selectLayout, then
 * activate, startProcessing, process and flush, and back down through stopProcessing, deactivate
 * and destroy; destroy walks that way down itself. Audio calls mark their thread as the audio
 * thread through AudioThreadScope, and runMainThreadTasks plays the event loop's part for
 * callbacks, timers and descriptors.
 */
#include "ClapHost.h"

#include <cstring>

#include <poll.h>

namespace
{
using namespace ClapAbi;

// Read cursor for loadState: position counts bytes already handed out, and chunk caps how many one
// read call returns.
struct MemoryInput
{
    const juce::MemoryBlock& data;
    size_t position = 0;
    size_t chunk = 0;
};

// Write sink for saveState: data grows with each accepted write, at most chunk bytes at a time.
struct MemoryOutput
{
    juce::MemoryBlock data;
    size_t chunk = 0;
};
} // namespace

//==============================================================================
ClapHost::EventList::EventList()
{
    // Both interfaces carry this object as ctx so the static lambdas can find the list again,
    // which means a list must not be copied or moved once handed to a plug-in.
    inputInterface.ctx = this;
    inputInterface.size = [] (const InputEvents* list) { return (std::uint32_t) static_cast<EventList*> (list->ctx)->size(); };
    inputInterface.get = [] (const InputEvents* list, std::uint32_t index) -> const EventHeader*
    {
        auto* self = static_cast<EventList*> (list->ctx);
        // An index past the end gives nullptr instead of reading beyond offsets.
        return index < (std::uint32_t) self->size() ? &(*self)[(int) index] : nullptr;
    };

    outputInterface.ctx = this;
    outputInterface.tryPush = [] (const OutputEvents* list, const EventHeader* event)
    {
        auto* self = static_cast<EventList*> (list->ctx);
        // Refuses a null event, one whose size is smaller than a header, and any push once size()
        // reaches capacity, so the plug-in sees false as it would from a full queue.
        if (event == nullptr || event->size < sizeof (EventHeader) || self->size() >= self->capacity)
            return false;

        self->add (*event);
        return true;
    };
}

void ClapHost::EventList::add (const EventHeader& event)
{
    // Rounds the byte size up to whole 8-byte words so every event starts aligned: a 30-byte event
    // takes 4 words (32 bytes), and the next one starts 4 words later.
    const auto words = (event.size + 7) / 8;
    offsets.push_back (storage.size());
    storage.resize (storage.size() + words);
    // Copies event.size bytes starting at the header's address, so callers pass the header of a
    // complete event whose size field covers the rest of it.
    std::memcpy (storage.data() + offsets.back(), &event, event.size);
}

void ClapHost::EventList::addParamValue (std::uint32_t time, Id id, double value, void* cookie)
{
    EventParamValue e {};
    // size is the whole struct's size, so add() stores every field set below; -1 for note id,
    // port, channel and key is the CLAP value for any, making this a global change.
    e.header = { sizeof (e), time, coreEventSpace, EventType::paramValue, 0 };
    e.paramId = id;
    e.cookie = cookie;
    e.noteId = -1;
    e.portIndex = -1;
    e.channel = -1;
    e.key = -1;
    e.value = value;
    add (e.header);
}

void ClapHost::EventList::addGesture (std::uint32_t time, Id id, bool begin)
{
    EventParamGesture e {};
    e.header = { sizeof (e), time, coreEventSpace, begin ? EventType::paramGestureBegin : EventType::paramGestureEnd, 0 };
    e.paramId = id;
    add (e.header);
}

void ClapHost::EventList::addTransport (const EventTransport& transport)
{
    // The transport header's own size field decides how much of the transport is copied.
    add (transport.header);
}

void ClapHost::EventList::clear()
{
    // vector::clear keeps the allocated capacity, so a list reused each block does not reallocate.
    storage.clear();
    offsets.clear();
}

const EventHeader& ClapHost::EventList::operator[] (int index) const
{
    // offsets are in 8-byte words, so storage.data() plus the offset is already the event's first
    // byte; the index is not range-checked here.
    return *reinterpret_cast<const EventHeader*> (storage.data() + offsets[(size_t) index]);
}

//==============================================================================
ClapHost::ClapHost() : mainThread (juce::Thread::getCurrentThreadId())
{
    // The thread that constructed this host (set in the initialiser) is the main thread for every
    // later check.
    host.clapVersion = ClapAbi::version;
    host.hostData = this;
    host.name = "tovik-host";
    host.vendor = "Tovik";
    host.url = "";
    host.version = "1.0";
    host.getExtension = getHostExtension;

    // Restart requests may come from any thread; the counter is atomic and onRestartRequested runs
    // on the caller's thread.
    host.requestRestart = [] (const Host* h)
    {
        auto& self = from (h);
        ++self.requests.restart;
        if (self.onRestartRequested)
            self.onRestartRequested();
    };

    host.requestProcess = [] (const Host* h) { ++from (h).requests.process; };

    // Only sets a flag; runMainThreadTasks later calls the plug-in's onMainThread on the main
    // thread.
    host.requestCallback = [] (const Host* h)
    {
        auto& self = from (h);
        ++self.requests.callback;
        self.callbackPending = true;
    };
}

ClapHost::~ClapHost()
{
    destroy();
}

ClapHost& ClapHost::from (const Host* h)
{
    // hostData was set to this in the constructor.
    return *static_cast<ClapHost*> (h->hostData);
}

bool ClapHost::onMainThread() const noexcept
{
    return juce::Thread::getCurrentThreadId() == mainThread;
}

bool ClapHost::mayRegister()
{
    // Outside init every registration passes; inside it each attempt is counted and allowed unless
    // refuseRegistrationsInInit is set.
    if (! initialising)
        return true;

    ++requests.registrationsInInit;
    return ! refuseRegistrationsInInit;
}

const void* ClapHost::getHostExtension (const Host* h, const char* id)
{
    auto& self = from (h);
    // A null id matches no name, so the function then returns nullptr.
    const auto is = [id] (const char* name) { return id != nullptr && std::strcmp (id, name) == 0; };

    // These tables are function-level statics shared by every ClapHost; each callback finds its
    // own host through from(hh).
    static const HostThreadCheck threadCheck {
        [] (const Host* hh) { return from (hh).onMainThread(); },
        [] (const Host* hh) { return juce::Thread::getCurrentThreadId() == from (hh).audioThread.load(); }
    };

    static const HostLatency latency {
        [] (const Host* hh)
        {
            auto& s = from (hh);
            ++s.requests.latencyChanged;
            // Latency changes reported while activate is not running are counted separately.
            if (! s.activating)
                ++s.requests.latencyChangedOutsideActivate;
            if (! s.onMainThread())
                ++s.requests.wrongThreadCalls;
        }
    };

    static const HostTail tail {
        [] (const Host* hh) { ++from (hh).requests.tailChanged; }
    };

    static const HostState state {
        [] (const Host* hh)
        {
            auto& s = from (hh);
            ++s.requests.markDirty;
            if (! s.onMainThread())
                ++s.requests.wrongThreadCalls;
        }
    };

    static const HostParams params {
        [] (const Host* hh, std::uint32_t flags)
        {
            auto& s = from (hh);
            ++s.requests.paramRescans;
            // Flags from all rescans are OR-ed together, so a test sees every kind of rescan asked
            // for.
            s.requests.paramRescanFlags |= (int) flags;
            if (! s.onMainThread())
                ++s.requests.wrongThreadCalls;
            else if (s.onParamRescan)
                s.onParamRescan (flags);
        },
        [] (const Host*, Id, std::uint32_t) {},
        [] (const Host* hh)
        {
            auto& s = from (hh);
            ++s.requests.flush;
            // A flush request from the audio thread counts as a wrong-thread call; from the main
            // thread it runs onFlushRequested, and from any other thread it is only counted.
            if (juce::Thread::getCurrentThreadId() == s.audioThread.load())
                ++s.requests.wrongThreadCalls;
            else if (s.onMainThread() && s.onFlushRequested)
                s.onFlushRequested();
        }
    };

    static const HostTimerSupport timerSupport {
        [] (const Host* hh, std::uint32_t periodMs, Id* timerId)
        {
            auto& s = from (hh);
            if (! s.onMainThread() || timerId == nullptr)
            {
                ++s.requests.wrongThreadCalls;
                return false;
            }
            // Checked after the thread test, so a registration refused for its thread is not
            // counted as one made in init.
            if (! s.mayRegister())
                return false;
            *timerId = s.nextTimerId++;
            // Ids start at 1 and only grow; a period of 0 is stored as 1 ms.
            s.timers[*timerId] = juce::jmax (1u, periodMs);
            return true;
        },
        [] (const Host* hh, Id timerId)
        {
            auto& s = from (hh);
            if (! s.onMainThread())
                ++s.requests.wrongThreadCalls;
            return s.timers.erase (timerId) > 0;
        }
    };

    static const HostPosixFdSupport posixFdSupport {
        [] (const Host* hh, int fd, std::uint32_t flags)
        {
            auto& s = from (hh);
            if (! s.onMainThread())
            {
                ++s.requests.wrongThreadCalls;
                return false;
            }
            // Registers only a non-negative fd with some flags that is not yet registered; emplace
            // leaves an existing entry untouched and reports false for it.
            return s.mayRegister() && fd >= 0 && flags != 0 && s.fds.emplace (fd, flags).second;
        },
        [] (const Host* hh, int fd, std::uint32_t flags)
        {
            auto& s = from (hh);
            if (! s.onMainThread())
                ++s.requests.wrongThreadCalls;
            const auto it = s.fds.find (fd);
            // Changing flags needs a registered fd and non-zero flags; dropping one goes through
            // unregister.
            if (it == s.fds.end() || flags == 0)
                return false;
            it->second = flags;
            return true;
        },
        [] (const Host* hh, int fd)
        {
            auto& s = from (hh);
            if (! s.onMainThread())
                ++s.requests.wrongThreadCalls;
            return s.fds.erase (fd) > 0;
        }
    };

    static const HostGui gui {
        [] (const Host* hh) { ++from (hh).requests.guiHintChanges; },
        [] (const Host* hh, std::uint32_t width, std::uint32_t height)
        {
            auto& s = from (hh);
            ++s.requests.guiResizes;
            s.requests.guiWidth = width;
            s.requests.guiHeight = height;
            // With no onGuiResizeRequested every size is accepted; the last asked size is stored
            // either way.
            return ! s.onGuiResizeRequested || s.onGuiResizeRequested (width, height);
        },
        [] (const Host*) { return false; },
        [] (const Host*) { return false; },
        [] (const Host*, bool) {}
    };

    static const HostAudioPorts audioPorts {
        [] (const Host*, std::uint32_t) { return true; },
        [] (const Host* hh, std::uint32_t) { ++from (hh).requests.audioPortRescans; }
    };

    // Thread check, timers and descriptors can be withheld through the offer flags; the other
    // extensions are always offered.
    if (is (Extension::threadCheck))  return self.offerThreadCheck ? &threadCheck : nullptr;
    if (is (Extension::timerSupport)) return self.offerTimerSupport ? &timerSupport : nullptr;
    if (is (Extension::posixFdSupport)) return self.offerPosixFdSupport ? &posixFdSupport : nullptr;
    if (is (Extension::gui))          return &gui;
    if (is (Extension::latency))      return &latency;
    if (is (Extension::tail))         return &tail;
    if (is (Extension::state))        return &state;
    if (is (Extension::params))       return &params;
    if (is (Extension::audioPorts))   return &audioPorts;
    return nullptr;
}

//==============================================================================
bool ClapHost::load (const juce::File& clapFile, juce::String& error)
{
    // Any previous plug-in is destroyed first, and ownModule.load unloads the previous module, so
    // one host holds at most one instance.
    destroy();
    return ownModule.load (clapFile, error) && create (ownModule, error);
}

bool ClapHost::create (const ClapModule& module, juce::String& error)
{
    if (module.getFactory() == nullptr)
    {
        error = "no plug-in in the module";
        return false;
    }

    return create (*module.getFactory(), error);
}

bool ClapHost::create (const PluginFactory& factory, juce::String& error)
{
    // Only the factory's first descriptor is used.
    const auto* descriptor = factory.getPluginDescriptor (&factory, 0);
    if (descriptor == nullptr)
    {
        error = "the factory has no descriptor";
        return false;
    }

    bool inited = false;
    {
        // initialising stays true through both createPlugin and init, so registrations made in
        // either go through mayRegister's counting; it is false again before fetchExtensions.
        const juce::ScopedValueSetter<bool> beforeInitReturns (initialising, true);
        plugin = factory.createPlugin (&factory, &host, descriptor->id);
        inited = plugin != nullptr && plugin->init (plugin);
    }

    if (plugin == nullptr)
    {
        error = "the factory made no plug-in";
        return false;
    }

    if (! inited)
    {
        error = "the plug-in refused init";
        // A plug-in whose init failed is still destroyed, since it was created.
        plugin->destroy (plugin);
        plugin = nullptr;
        return false;
    }

    // Extension pointers are fetched only after a successful init.
    fetchExtensions();
    return true;
}

void ClapHost::fetchExtensions()
{
    params = extension<PluginParams> (Extension::params);
    state = extension<PluginState> (Extension::state);
    latency = extension<PluginLatency> (Extension::latency);
    tail = extension<PluginTail> (Extension::tail);
    audioPorts = extension<PluginAudioPorts> (Extension::audioPorts);
    audioPortsConfig = extension<PluginAudioPortsConfig> (Extension::audioPortsConfig);
    render = extension<PluginRender> (Extension::render);
    gui = extension<PluginGui> (Extension::gui);
}

void ClapHost::abandon()
{
    // Skips stopProcessing and deactivate, and leaves fdsLeftAtDestroy unchanged.
    if (plugin != nullptr)
        plugin->destroy (plugin);

    plugin = nullptr;
    active = processing = false;
    timers.clear();
    fds.clear();
}

void ClapHost::destroy()
{
    if (plugin != nullptr)
    {
        // Processing stops first, then the plug-in is deactivated, then destroyed.
        if (processing)
            stopProcessing();

        deactivate();
        plugin->destroy (plugin);
        plugin = nullptr;
    }

    timers.clear();
    // Records how many descriptors the plug-in left registered before clearing them; timers are
    // cleared without a count.
    requests.fdsLeftAtDestroy = (int) fds.size();
    fds.clear();
}

//==============================================================================
bool ClapHost::activate (double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames)
{
    if (plugin == nullptr)
        return false;

    // activating is true only during the plug-in's activate, so latency changes reported then are
    // not counted as outside activate.
    const juce::ScopedValueSetter<bool> beingActivated (activating, true);
    active = plugin->activate (plugin, sampleRate, minFrames, maxFrames);
    return active;
}

void ClapHost::deactivate()
{
    if (plugin != nullptr && active)
        plugin->deactivate (plugin);

    active = false;
}

bool ClapHost::selectLayout (int inputs, int outputs)
{
    if (audioPortsConfig == nullptr)
        return false;

    // Takes the first configuration whose main input and output channel counts both match (for
    // example 2 in, 2 out) and returns the plug-in's select result; false when none matches.
    for (std::uint32_t i = 0, n = audioPortsConfig->count (plugin); i < n; ++i)
    {
        AudioPortsConfig c {};
        if (audioPortsConfig->get (plugin, i, &c) && (int) c.mainInputChannelCount == inputs
            && (int) c.mainOutputChannelCount == outputs)
            return audioPortsConfig->select (plugin, c.id);
    }

    return false;
}

bool ClapHost::startProcessing()
{
    // The scope makes this thread the audio thread for the call and restores the previous one
    // afterwards, so the plug-in's thread check answers true inside.
    const AudioThreadScope scope (*this);
    processing = plugin != nullptr && plugin->startProcessing (plugin);
    return processing;
}

void ClapHost::stopProcessing()
{
    const AudioThreadScope scope (*this);
    if (plugin != nullptr)
        plugin->stopProcessing (plugin);

    processing = false;
}

void ClapHost::reset()
{
    const AudioThreadScope scope (*this);
    if (plugin != nullptr)
        plugin->reset (plugin);
}

std::int32_t ClapHost::process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output,
                                const EventList& in, EventList& out, const EventTransport* transport)
{
    if (plugin == nullptr)
        return ProcessStatus::error;

    // The pointer arrays are members, so they outlive the call's setup and keep their capacity
    // between blocks.
    inputPointers.clear();
    for (int ch = 0; ch < input.getNumChannels(); ++ch)
        inputPointers.push_back (const_cast<float*> (input.getReadPointer (ch)));

    outputPointers.clear();
    for (int ch = 0; ch < output.getNumChannels(); ++ch)
        outputPointers.push_back (output.getWritePointer (ch));

    // One input and one output port, each with every channel of its buffer, and zero latency and
    // constant mask.
    AudioBuffer inBuffer { inputPointers.data(), nullptr, (std::uint32_t) input.getNumChannels(), 0, 0 };
    AudioBuffer outBuffer { outputPointers.data(), nullptr, (std::uint32_t) output.getNumChannels(), 0, 0 };

    Process p {};
    p.steadyTime = steadyTime;
    // The frame count comes from the output buffer.
    p.framesCount = (std::uint32_t) output.getNumSamples();
    p.transport = transport;
    p.audioInputs = &inBuffer;
    p.audioOutputs = &outBuffer;
    p.audioInputsCount = 1;
    p.audioOutputsCount = 1;
    p.inEvents = in.input();
    p.outEvents = out.output();
    // steadyTime advances before the call: with 512-frame blocks the plug-in sees 0, then 512,
    // then 1024.
    steadyTime += output.getNumSamples();

    const AudioThreadScope scope (*this);
    return plugin->process (plugin, &p);
}

void ClapHost::flush (const EventList& in, EventList& out)
{
    if (params == nullptr)
        return;

    // Active flushes run as the audio thread; inactive ones stay on the calling thread, which the
    // header declares to be the main thread.
    if (active)
    {
        const AudioThreadScope scope (*this);
        params->flush (plugin, in.input(), out.output());
    }
    else
    {
        params->flush (plugin, in.input(), out.output());
    }
}

//==============================================================================
std::vector<ClapHost::ParamInfo> ClapHost::getParamInfos() const
{
    std::vector<ParamInfo> result;
    if (params == nullptr)
        return result;

    for (std::uint32_t i = 0, n = params->count (plugin); i < n; ++i)
    {
        ParamInfo p;
        // Parameters whose getInfo fails are skipped, so positions in the result need not match
        // the plug-in's indexes.
        if (params->getInfo (plugin, i, &p.info))
            result.push_back (p);
    }

    return result;
}

std::optional<ClapHost::ParamInfo> ClapHost::findParam (const juce::String& nameOrId) const
{
    for (const auto& p : getParamInfos())
        if (p.name() == nameOrId || p.name().removeCharacters (" ") == nameOrId)
            return p;

    return std::nullopt;
}

std::optional<double> ClapHost::getParamValue (Id id) const
{
    double v = 0.0;
    if (params != nullptr && params->getValue (plugin, id, &v))
        return v;

    return std::nullopt;
}

std::optional<juce::String> ClapHost::valueToText (Id id, double value) const
{
    // Zero-filled 256-byte buffer; its size goes to the plug-in as the limit.
    char text[256] {};
    if (params != nullptr && params->valueToText (plugin, id, value, text, sizeof (text)))
        return juce::String::fromUTF8 (text);

    return std::nullopt;
}

std::optional<double> ClapHost::textToValue (Id id, const juce::String& text) const
{
    double v = 0.0;
    if (params != nullptr && params->textToValue (plugin, id, text.toRawUTF8(), &v))
        return v;

    return std::nullopt;
}

bool ClapHost::setParamText (const juce::String& nameOrId, const juce::String& text)
{
    const auto p = findParam (nameOrId);
    if (! p)
        return false;

    const auto value = textToValue (p->info.id, text);
    if (! value)
        return false;

    // The event goes through flush with fresh lists; the plug-in's output events are dropped, and
    // true means the text was parsed, not that the plug-in applied it.
    EventList in, out;
    in.addParamValue (0, p->info.id, *value, p->info.cookie);
    flush (in, out);
    return true;
}

//==============================================================================
std::optional<juce::MemoryBlock> ClapHost::saveState (size_t chunkBytes)
{
    if (state == nullptr)
        return std::nullopt;

    MemoryOutput sink;
    // At least 1 byte per write, so a chunkBytes of 0 still lets the save make progress.
    sink.chunk = juce::jmax ((size_t) 1, chunkBytes);

    OutputStream stream {};
    stream.ctx = &sink;
    stream.write = [] (const OutputStream* s, const void* buffer, std::uint64_t size) -> std::int64_t
    {
        auto& o = *static_cast<MemoryOutput*> (s->ctx);
        // Accepts at most chunk bytes and reports how many, so the plug-in must loop: with chunk
        // 4, a 10-byte write is taken as 4 bytes.
        const auto n = (size_t) juce::jmin ((std::uint64_t) o.chunk, size);
        o.data.append (buffer, n);
        return (std::int64_t) n;
    };

    if (! state->save (plugin, &stream))
        return std::nullopt;

    return sink.data;
}

bool ClapHost::loadState (const juce::MemoryBlock& data, size_t chunkBytes)
{
    if (state == nullptr)
        return false;

    MemoryInput source { data, 0, juce::jmax ((size_t) 1, chunkBytes) };

    InputStream stream {};
    stream.ctx = &source;
    stream.read = [] (const InputStream* s, void* buffer, std::uint64_t size) -> std::int64_t
    {
        auto& i = *static_cast<MemoryInput*> (s->ctx);
        // Returns the smallest of chunk, the request and what remains, and 0 at the end: 10 bytes
        // with chunk 4 read as 4, 4, 2, then 0.
        const auto n = (size_t) juce::jmin ((std::uint64_t) i.chunk, size, (std::uint64_t) (i.data.getSize() - i.position));
        std::memcpy (buffer, juce::addBytesToPointer (i.data.getData(), i.position), n);
        i.position += n;
        return (std::int64_t) n;
    };

    return state->load (plugin, &stream);
}

std::uint32_t ClapHost::getLatency() const
{
    // No latency extension means zero latency.
    return latency != nullptr ? latency->get (plugin) : 0u;
}

void ClapHost::runMainThreadTasks()
{
    if (plugin == nullptr)
        return;

    // exchange clears the flag before the call, so a request made inside onMainThread waits for
    // the next call.
    if (callbackPending.exchange (false))
        plugin->onMainThread (plugin);

    // Every registered timer fires on each call, whatever its period; the loop runs over a copy,
    // so the plug-in may unregister timers inside onTimer.
    if (! timers.empty())
        if (const auto* timerSupport = extension<PluginTimerSupport> (Extension::timerSupport))
            for (const auto& [id, period] : getTimers())
                timerSupport->onTimer (plugin, id);

    if (fds.empty())
        return;

    std::vector<pollfd> ready;
    for (const auto& [fd, flags] : fds)
        ready.push_back ({ fd, (short) (((flags & PosixFdFlag::read) != 0 ? POLLIN : 0) | ((flags & PosixFdFlag::write) != 0 ? POLLOUT : 0)), 0 });

    // Timeout 0 makes poll return at once; nothing ready, or a poll error, ends the pass.
    if (poll (ready.data(), (nfds_t) ready.size(), 0) <= 0)
        return;

    if (const auto* fdSupport = extension<PluginPosixFdSupport> (Extension::posixFdSupport))
    {
        for (const auto& p : ready)
        {
            std::uint32_t flags = 0;
            flags |= (p.revents & POLLIN) != 0 ? PosixFdFlag::read : 0u;
            flags |= (p.revents & POLLOUT) != 0 ? PosixFdFlag::write : 0u;
            // Error, hang-up and invalid-descriptor states are all reported as the error flag.
            flags |= (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 ? PosixFdFlag::error : 0u;

            // The plug-in may have dropped it meanwhile, from inside an earlier callback.
            if (flags != 0 && fds.count (p.fd) > 0)
                fdSupport->onFd (plugin, p.fd, flags);
        }
    }
}
