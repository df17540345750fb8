#pragma once

#include "ClapAbi.h"
#include "ClapEventQueue.h"
#include "ClapGui.h"
#include "ClapHostFds.h"
#include "ClapMessageLoop.h"
#include "ClapParameters.h"
#include "ClapPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

// One CLAP plug-in instance around the processor that createPluginFilter makes. It speaks to the
// processor only through juce::AudioProcessor, and to the host only through the CLAP ABI.
//
// Calls that come in the wrong order or on the wrong thread are refused: false, an error status,
// or nothing done, never a crash.
class ClapPlugin : private juce::AudioProcessorListener
{
public:
    ClapPlugin (const ClapAbi::Host* host, const ClapAbi::PluginDescriptor* descriptor);
    ~ClapPlugin() override;

    const ClapAbi::Plugin* getClapPlugin() const noexcept { return &plugin; }
    // Null until init.
    juce::AudioProcessor* getProcessor() const noexcept { return processor.get(); }

    // The largest block the processor is prepared for; longer host blocks are processed in parts.
    static constexpr std::uint32_t maxProcessorBlock = 8192;
    // Larger state is refused unread.
    static constexpr std::int64_t maxStateBytes = 16 * 1024 * 1024;

private:
    enum class Stage { created, initialised, active, processing };

    // Plug-in calls
    bool init();
    void destroy();
    bool activate (double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    std::int32_t process (const ClapAbi::Process&);
    const void* getExtension (const char* id) const;
    void onMainThread();

    // Extensions
    bool saveState (const ClapAbi::OutputStream&);
    bool loadState (const ClapAbi::InputStream&);
    bool setRenderMode (std::int32_t mode);
    std::uint32_t getLatency() const;
    std::uint32_t getTail() const;
    std::uint32_t countAudioPorts (bool isInput) const;
    bool getAudioPort (std::uint32_t index, bool isInput, ClapAbi::AudioPortInfo&) const;
    std::uint32_t countPortConfigs() const;
    bool getPortConfig (std::uint32_t index, ClapAbi::AudioPortsConfig&) const;
    bool selectPortConfig (ClapAbi::Id);
    bool setPortActive (bool isInput, std::uint32_t portIndex, std::uint32_t sampleSize) const;
    std::uint32_t countParams() const;
    bool getParamInfo (std::uint32_t index, ClapAbi::ParamInfo&) const;
    bool getParamValue (ClapAbi::Id, double&) const;
    bool paramValueToText (ClapAbi::Id, double value, char* buffer, std::uint32_t capacity) const;
    bool paramTextToValue (ClapAbi::Id, const char* text, double&) const;
    void flushParams (const ClapAbi::InputEvents*, const ClapAbi::OutputEvents*);
    void onTimer (ClapAbi::Id);
    void onFd (int fd);
    // Main thread, after init: registers our timer and the framework's descriptors with the host, once.
    void joinHostLoop();
    // Whether the host lets the framework's message loop run: without it the editor never paints.
    bool canDriveMessageLoop() const noexcept;

    // Processing
    void applyEvent (const ClapAbi::EventHeader&, std::uint32_t offset);
    void processPart (const ClapAbi::AudioBuffer& output, std::uint32_t start, std::uint32_t length);

    // Threads and stages
    bool isMainThread() const;
    bool isAudioThread() const;
    bool isAtLeast (Stage) const noexcept;
    template <typename Extension>
    const Extension* hostExtension (const char* id) const;
    // A GUI call: on the main thread, once inited, with the editor's host side at hand.
    template <typename Result, typename Function>
    static Result withGui (const ClapAbi::Plugin*, Result refusal, Function&&);

    // juce::AudioProcessorListener
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override;
    void queueForHost (ClapEventQueue::Kind, int index, float value);
    void requestMainThreadCallback();

    static ClapPlugin* from (const ClapAbi::Plugin*) noexcept;
    static ClapPlugin* from (const ClapAbi::Plugin*, Stage atLeast) noexcept;

    static const ClapAbi::PluginState stateExtension;
    static const ClapAbi::PluginRender renderExtension;
    static const ClapAbi::PluginLatency latencyExtension;
    static const ClapAbi::PluginTail tailExtension;
    static const ClapAbi::PluginAudioPorts audioPortsExtension;
    static const ClapAbi::PluginAudioPortsConfig audioPortsConfigExtension;
    static const ClapAbi::PluginAudioPortsActivation audioPortsActivationExtension;
    static const ClapAbi::PluginParams paramsExtension;
    static const ClapAbi::PluginNotePorts notePortsExtension;
    static const ClapAbi::PluginTimerSupport timerSupportExtension;
    static const ClapAbi::PluginGui guiExtension;
    static const ClapAbi::PluginPosixFdSupport posixFdSupportExtension;

    ClapAbi::Plugin plugin {};
    const ClapAbi::Host* const host;

    const ClapAbi::HostThreadCheck* hostThreadCheck = nullptr;
    const ClapAbi::HostLatency* hostLatency = nullptr;
    const ClapAbi::HostParams* hostParams = nullptr;
    const ClapAbi::HostState* hostState = nullptr;
    const ClapAbi::HostTimerSupport* hostTimerSupport = nullptr;
    const ClapAbi::HostGui* hostGui = nullptr;
    const ClapAbi::HostPosixFdSupport* hostPosixFdSupport = nullptr;

    std::atomic<Stage> stage { Stage::created };
    std::unique_ptr<juce::SharedResourcePointer<ClapMessageLoop>> messageLoop;
    std::unique_ptr<ClapHostFds> hostFds;
    std::unique_ptr<juce::AudioProcessor> processor;
    // Goes before the processor whose editor it holds.
    std::unique_ptr<ClapGui> gui;
    ClapParameters parameters;
    ClapPlayHead playHead;
    ClapEventQueue toHost;
    juce::MidiBuffer noMidi;

    double sampleRate = 44100.0;
    std::uint32_t preparedBlock = 0;
    std::uint32_t activatedLatency = 0;
    bool activating = false;
    bool joinedHostLoop = false;
    ClapAbi::Id timerId = ClapAbi::invalidId;

    std::atomic<bool> restartRequested { false };
    std::atomic<bool> dirtyPending { false };
    std::atomic<bool> rescanPending { false };
    // While the host's own state is being loaded, the changes it makes are not sent back to it.
    std::atomic<juce::Thread::ThreadID> hostStateLoadThread { nullptr };

    JUCE_DECLARE_NON_COPYABLE (ClapPlugin)
};
