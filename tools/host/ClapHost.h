#pragma once

#include "ClapAbi.h"
#include "ClapModule.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// A CLAP host for one plug-in instance, on our own ABI declarations, as strict as the ABI is about
// threads: the thread that creates it is the main thread, and the audio thread is whichever thread
// is inside one of the audio calls below (the host says so through its thread-check extension).
// It records what the plug-in asks of it, so tests can check the plug-in's side of the protocol.
class ClapHost
{
public:
    // An event list the host fills for the plug-in, or the plug-in fills for the host.
    class EventList
    {
    public:
        EventList();

        void add (const ClapAbi::EventHeader& event);
        void addParamValue (std::uint32_t time, ClapAbi::Id id, double value, void* cookie = nullptr);
        void addGesture (std::uint32_t time, ClapAbi::Id id, bool begin);
        void addTransport (const ClapAbi::EventTransport& transport);
        void clear();

        int size() const noexcept { return (int) offsets.size(); }
        const ClapAbi::EventHeader& operator[] (int index) const;

        // Refuses pushes beyond this many events, as a host with a full queue would.
        int capacity = 1 << 20;

        const ClapAbi::InputEvents* input() const noexcept { return &inputInterface; }
        const ClapAbi::OutputEvents* output() const noexcept { return &outputInterface; }

    private:
        std::vector<std::uint64_t> storage; // 8-byte aligned event bytes
        std::vector<size_t> offsets;
        ClapAbi::InputEvents inputInterface {};
        ClapAbi::OutputEvents outputInterface {};
    };

    // What the plug-in asked of us, counted.
    struct Requests
    {
        std::atomic<int> restart { 0 }, process { 0 }, callback { 0 }, flush { 0 }, markDirty { 0 };
        std::atomic<int> latencyChanged { 0 }, latencyChangedOutsideActivate { 0 }, tailChanged { 0 };
        std::atomic<int> paramRescans { 0 }, paramRescanFlags { 0 }, audioPortRescans { 0 };
        std::atomic<int> wrongThreadCalls { 0 };
        // The plug-in's window asking for a new size, and the last size it asked for.
        std::atomic<int> guiResizes { 0 }, guiHintChanges { 0 };
        std::atomic<std::uint32_t> guiWidth { 0 }, guiHeight { 0 };
        // Descriptors the plug-in still had registered when it was destroyed.
        std::atomic<int> fdsLeftAtDestroy { 0 };
        // Timer and descriptor registrations the plug-in attempted before its init returned.
        std::atomic<int> registrationsInInit { 0 };
    };

    ClapHost();
    ~ClapHost();

    // Loads the module and creates and inits its first plug-in. Either step may fail with an error text.
    bool load (const juce::File& clapFile, juce::String& error);
    // Creates and inits a plug-in from an already loaded module (the module must outlive us).
    bool create (const ClapModule& module, juce::String& error);
    // The same from a factory in this process.
    bool create (const ClapAbi::PluginFactory& factory, juce::String& error);
    void destroy();
    // Destroys the plug-in at once, skipping stop and deactivate, as a careless host would.
    void abandon();

    const ClapAbi::Plugin* getPlugin() const noexcept { return plugin; }
    const ClapModule& getModule() const noexcept { return ownModule; }

    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return plugin != nullptr ? static_cast<const Extension*> (plugin->getExtension (plugin, id)) : nullptr;
    }

    const ClapAbi::PluginParams* params = nullptr;
    const ClapAbi::PluginState* state = nullptr;
    const ClapAbi::PluginLatency* latency = nullptr;
    const ClapAbi::PluginTail* tail = nullptr;
    const ClapAbi::PluginAudioPorts* audioPorts = nullptr;
    const ClapAbi::PluginAudioPortsConfig* audioPortsConfig = nullptr;
    const ClapAbi::PluginRender* render = nullptr;
    const ClapAbi::PluginGui* gui = nullptr;

    // Main thread.
    bool activate (double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
    void deactivate();
    bool isActive() const noexcept { return active; }
    // Finds the configuration with these channel counts and selects it (plug-in inactive).
    bool selectLayout (int inputs, int outputs);

    // Audio thread (entered and left by these calls).
    bool startProcessing();
    void stopProcessing();
    void reset();
    // Processes input into output (each the channel count of the selected layout) in one call.
    std::int32_t process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output,
                          const EventList& in, EventList& out, const ClapAbi::EventTransport* transport = nullptr);
    // Flush while active (audio thread) or inactive (main thread).
    void flush (const EventList& in, EventList& out);

    // Runs a callable as if on the audio thread.
    template <typename Function>
    auto asAudioThread (Function&& f)
    {
        const AudioThreadScope scope (*this);
        return f();
    }

    // Main thread: parameters.
    struct ParamInfo
    {
        ClapAbi::ParamInfo info {};
        juce::String name() const { return juce::String::fromUTF8 (info.name); }
    };
    std::vector<ParamInfo> getParamInfos() const;
    std::optional<ParamInfo> findParam (const juce::String& nameOrId) const;
    std::optional<double> getParamValue (ClapAbi::Id) const;
    std::optional<juce::String> valueToText (ClapAbi::Id, double value) const;
    std::optional<double> textToValue (ClapAbi::Id, const juce::String& text) const;
    // Sets a parameter as a host's text entry does: through flush while inactive.
    bool setParamText (const juce::String& nameOrId, const juce::String& text);

    // Main thread: state. Streams move at most chunkBytes per call, as some hosts' streams do.
    std::optional<juce::MemoryBlock> saveState (size_t chunkBytes = 1 << 20);
    bool loadState (const juce::MemoryBlock& data, size_t chunkBytes = 1 << 20);

    std::uint32_t getLatency() const;

    // Main thread: what a host's event loop does between calls — pending main-thread callbacks,
    // due timers and the plug-in's file descriptors that are ready.
    void runMainThreadTasks();
    std::map<ClapAbi::Id, std::uint32_t> getTimers() const { return timers; }
    std::map<int, std::uint32_t> getFds() const { return fds; }

    Requests requests;
    // Called (on any thread) when the plug-in asks for a restart.
    std::function<void()> onRestartRequested;
    // Called on the main thread when the plug-in asks to be flushed.
    std::function<void()> onFlushRequested;
    // Called on the main thread after the plug-in asked for a parameter rescan.
    std::function<void (std::uint32_t flags)> onParamRescan;
    // Answers the plug-in's window asking for a new size (physical pixels); unset, every size is taken.
    std::function<bool (std::uint32_t width, std::uint32_t height)> onGuiResizeRequested;

    // Whether we offer these extensions (set before load/create).
    bool offerThreadCheck = true;
    bool offerTimerSupport = true;
    bool offerPosixFdSupport = true;
    // Refuses timer and descriptor registrations until init has returned, as some hosts do
    // (they fetch the plug-in's timer and descriptor callbacks only then).
    bool refuseRegistrationsInInit = false;

private:
    struct AudioThreadScope
    {
        explicit AudioThreadScope (ClapHost& h) : host (h), previous (h.audioThread.exchange (juce::Thread::getCurrentThreadId())) {}
        ~AudioThreadScope() { host.audioThread = previous; }
        ClapHost& host;
        juce::Thread::ThreadID previous;
    };

    static ClapHost& from (const ClapAbi::Host*);
    static const void* getHostExtension (const ClapAbi::Host*, const char* id);
    bool onMainThread() const noexcept;
    // Records a registration made inside init; false when this host refuses it.
    bool mayRegister();
    void fetchExtensions();

    ClapModule ownModule;
    ClapAbi::Host host {};
    const ClapAbi::Plugin* plugin = nullptr;
    const juce::Thread::ThreadID mainThread;
    std::atomic<juce::Thread::ThreadID> audioThread { nullptr };
    bool active = false;
    bool activating = false;
    bool initialising = false;
    bool processing = false;
    std::map<ClapAbi::Id, std::uint32_t> timers;
    std::map<int, std::uint32_t> fds;
    ClapAbi::Id nextTimerId = 1;
    std::int64_t steadyTime = 0;
    std::atomic<bool> callbackPending { false };
    std::vector<float*> inputPointers, outputPointers;

    JUCE_DECLARE_NON_COPYABLE (ClapHost)
};
