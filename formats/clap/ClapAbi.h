#pragma once

// The part of the CLAP plug-in ABI (version 1.x) that our plug-in module and our test host use,
// declared from the published CLAP documentation. Every struct here is a C struct with natural
// alignment; the layouts are checked below for 64-bit targets. Names follow our own style, field
// order and types follow the ABI exactly.
//
// Threading notes in the comments use the documentation's terms: "main" is the host's main thread,
// "audio" the thread the host processes on (at most one at a time per instance).

#include <cstddef>
#include <cstdint>

namespace ClapAbi
{

using Id = std::uint32_t;
constexpr Id invalidId = 0xffffffffu;

constexpr std::size_t nameSize = 256;
constexpr std::size_t pathSize = 1024;

struct Version
{
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t revision;
};

// The ABI generation this layer was written against; hosts accept any 1.x plug-in.
constexpr Version version { 1, 2, 0 };

constexpr bool isCompatible (const Version& v) noexcept { return v.major >= 1; }

//==============================================================================
struct Host;
struct Plugin;

// Any thread except the audio thread, never concurrently with any other entry call.
struct PluginEntry
{
    Version clapVersion;
    bool (*init) (const char* pluginPath);
    void (*deinit)();
    const void* (*getFactory) (const char* factoryId); // any thread
};

struct PluginDescriptor
{
    Version clapVersion;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manualUrl;
    const char* supportUrl;
    const char* version;
    const char* description;
    const char* const* features; // null-terminated list
};

constexpr const char* pluginFactoryId = "clap.plugin-factory";

// Every call is thread-safe.
struct PluginFactory
{
    std::uint32_t (*getPluginCount) (const PluginFactory*);
    const PluginDescriptor* (*getPluginDescriptor) (const PluginFactory*, std::uint32_t index);
    // The plug-in may not call the host back from here.
    const Plugin* (*createPlugin) (const PluginFactory*, const Host*, const char* pluginId);
};

namespace Feature
{
    constexpr const char* audioEffect = "audio-effect";
    constexpr const char* stereo = "stereo";
    constexpr const char* mono = "mono";
}

//==============================================================================
struct Host
{
    Version clapVersion;
    void* hostData;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void* (*getExtension) (const Host*, const char* extensionId); // thread-safe
    void (*requestRestart) (const Host*);                                // thread-safe
    void (*requestProcess) (const Host*);                                // thread-safe
    void (*requestCallback) (const Host*);                               // thread-safe: leads to onMainThread
};

//==============================================================================
struct EventHeader
{
    std::uint32_t size;  // of the whole event
    std::uint32_t time;  // sample offset in the block
    std::uint16_t spaceId;
    std::uint16_t type;
    std::uint32_t flags;
};

constexpr std::uint16_t coreEventSpace = 0;

namespace EventFlag
{
    constexpr std::uint32_t isLive = 1u << 0;
    constexpr std::uint32_t dontRecord = 1u << 1;
}

namespace EventType
{
    constexpr std::uint16_t noteOn = 0;
    constexpr std::uint16_t noteOff = 1;
    constexpr std::uint16_t noteChoke = 2;
    constexpr std::uint16_t noteEnd = 3;
    constexpr std::uint16_t noteExpression = 4;
    constexpr std::uint16_t paramValue = 5;
    constexpr std::uint16_t paramMod = 6;
    constexpr std::uint16_t paramGestureBegin = 7;
    constexpr std::uint16_t paramGestureEnd = 8;
    constexpr std::uint16_t transport = 9;
    constexpr std::uint16_t midi = 10;
    constexpr std::uint16_t midiSysex = 11;
    constexpr std::uint16_t midi2 = 12;
}

struct EventParamValue
{
    EventHeader header;
    Id paramId;
    void* cookie; // the plug-in's own, as given in ParamInfo, or null
    std::int32_t noteId;
    std::int16_t portIndex;
    std::int16_t channel;
    std::int16_t key;
    double value; // plain value, within the parameter's range
};

struct EventParamGesture
{
    EventHeader header;
    Id paramId;
};

// Fixed-point song positions: value × 2^31.
using BeatTime = std::int64_t;
using SecTime = std::int64_t;
constexpr std::int64_t beatTimeFactor = std::int64_t (1) << 31;
constexpr std::int64_t secTimeFactor = std::int64_t (1) << 31;

namespace TransportFlag
{
    constexpr std::uint32_t hasTempo = 1u << 0;
    constexpr std::uint32_t hasBeatsTimeline = 1u << 1;
    constexpr std::uint32_t hasSecondsTimeline = 1u << 2;
    constexpr std::uint32_t hasTimeSignature = 1u << 3;
    constexpr std::uint32_t isPlaying = 1u << 4;
    constexpr std::uint32_t isRecording = 1u << 5;
    constexpr std::uint32_t isLoopActive = 1u << 6;
    constexpr std::uint32_t isWithinPreRoll = 1u << 7;
}

struct EventTransport
{
    EventHeader header;
    std::uint32_t flags;
    BeatTime songPosBeats;
    SecTime songPosSeconds;
    double tempo;    // bpm
    double tempoInc; // per sample, until the next transport event
    BeatTime loopStartBeats;
    BeatTime loopEndBeats;
    SecTime loopStartSeconds;
    SecTime loopEndSeconds;
    BeatTime barStart;
    std::int32_t barNumber;
    std::uint16_t timeSignatureNumerator;
    std::uint16_t timeSignatureDenominator;
};

// Sorted by time.
struct InputEvents
{
    void* ctx;
    std::uint32_t (*size) (const InputEvents*);
    const EventHeader* (*get) (const InputEvents*, std::uint32_t index);
};

// The list copies what is pushed; events go in time order.
struct OutputEvents
{
    void* ctx;
    bool (*tryPush) (const OutputEvents*, const EventHeader* event);
};

//==============================================================================
struct AudioBuffer
{
    float** data32;
    double** data64;
    std::uint32_t channelCount;
    std::uint32_t latency;
    std::uint64_t constantMask;
};

struct Process
{
    std::int64_t steadyTime; // -1 when unknown
    std::uint32_t framesCount;
    const EventTransport* transport; // null: free running
    const AudioBuffer* audioInputs;
    AudioBuffer* audioOutputs;
    std::uint32_t audioInputsCount;
    std::uint32_t audioOutputsCount;
    const InputEvents* inEvents;
    const OutputEvents* outEvents;
};

namespace ProcessStatus
{
    constexpr std::int32_t error = 0;
    constexpr std::int32_t continueProcessing = 1;
    constexpr std::int32_t continueIfNotQuiet = 2;
    constexpr std::int32_t tail = 3;
    constexpr std::int32_t sleep = 4;
}

//==============================================================================
struct Plugin
{
    const PluginDescriptor* desc;
    void* pluginData;
    bool (*init) (const Plugin*);                                                   // main
    void (*destroy) (const Plugin*);                                                // main, inactive
    bool (*activate) (const Plugin*, double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames); // main, inactive
    void (*deactivate) (const Plugin*);                                             // main, active
    bool (*startProcessing) (const Plugin*);                                        // audio, active, not processing
    void (*stopProcessing) (const Plugin*);                                         // audio, processing
    void (*reset) (const Plugin*);                                                  // audio, active
    std::int32_t (*process) (const Plugin*, const Process*);                        // audio, processing
    const void* (*getExtension) (const Plugin*, const char* id);                    // thread-safe
    void (*onMainThread) (const Plugin*);                                           // main
};

//==============================================================================
// Streams may move fewer bytes than asked: loop until done.
struct InputStream
{
    void* ctx;
    std::int64_t (*read) (const InputStream*, void* buffer, std::uint64_t size); // 0 = end, -1 = error
};

struct OutputStream
{
    void* ctx;
    std::int64_t (*write) (const OutputStream*, const void* buffer, std::uint64_t size); // -1 = error
};

//==============================================================================
namespace Extension
{
    constexpr const char* state = "clap.state";
    constexpr const char* render = "clap.render";
    constexpr const char* latency = "clap.latency";
    constexpr const char* tail = "clap.tail";
    constexpr const char* audioPorts = "clap.audio-ports";
    constexpr const char* audioPortsConfig = "clap.audio-ports-config";
    constexpr const char* audioPortsActivation = "clap.audio-ports-activation/2";
    constexpr const char* audioPortsActivationDraft = "clap.audio-ports-activation/draft-2";
    constexpr const char* params = "clap.params";
    constexpr const char* notePorts = "clap.note-ports";
    constexpr const char* timerSupport = "clap.timer-support";
    constexpr const char* threadCheck = "clap.thread-check";
    constexpr const char* gui = "clap.gui";
}

struct PluginState
{
    bool (*save) (const Plugin*, const OutputStream*); // main
    bool (*load) (const Plugin*, const InputStream*);  // main
};

struct HostState
{
    void (*markDirty) (const Host*); // main
};

namespace RenderMode
{
    constexpr std::int32_t realtime = 0;
    constexpr std::int32_t offline = 1;
}

struct PluginRender
{
    bool (*hasHardRealtimeRequirement) (const Plugin*); // main
    bool (*set) (const Plugin*, std::int32_t mode);      // main
};

struct PluginLatency
{
    std::uint32_t (*get) (const Plugin*); // main, while being activated or active
};

struct HostLatency
{
    // Only while the plug-in is being activated; an active plug-in asks for a restart instead.
    void (*changed) (const Host*);
};

struct PluginTail
{
    std::uint32_t (*get) (const Plugin*); // main or audio; INT32_MAX and above = infinite
};

struct HostTail
{
    void (*changed) (const Host*); // audio
};

namespace AudioPortFlag
{
    constexpr std::uint32_t isMain = 1u << 0;
    constexpr std::uint32_t supports64Bits = 1u << 1;
    constexpr std::uint32_t prefers64Bits = 1u << 2;
    constexpr std::uint32_t requiresCommonSampleSize = 1u << 3;
}

namespace PortType
{
    constexpr const char* mono = "mono";
    constexpr const char* stereo = "stereo";
}

struct AudioPortInfo
{
    Id id;
    char name[nameSize];
    std::uint32_t flags;
    std::uint32_t channelCount;
    const char* portType;
    Id inPlacePair; // invalidId when the port cannot share its buffer
};

struct PluginAudioPorts
{
    std::uint32_t (*count) (const Plugin*, bool isInput);                                       // main
    bool (*get) (const Plugin*, std::uint32_t index, bool isInput, AudioPortInfo* info);        // main
};

namespace AudioPortsRescan
{
    constexpr std::uint32_t names = 1u << 0;
    constexpr std::uint32_t flags = 1u << 1;
    constexpr std::uint32_t channelCount = 1u << 2;
    constexpr std::uint32_t portType = 1u << 3;
    constexpr std::uint32_t inPlacePair = 1u << 4;
    constexpr std::uint32_t list = 1u << 5;
}

struct HostAudioPorts
{
    bool (*isRescanFlagSupported) (const Host*, std::uint32_t flag); // main
    void (*rescan) (const Host*, std::uint32_t flags);               // main
};

struct AudioPortsConfig
{
    Id id;
    char name[nameSize];
    std::uint32_t inputPortCount;
    std::uint32_t outputPortCount;
    bool hasMainInput;
    std::uint32_t mainInputChannelCount;
    const char* mainInputPortType;
    bool hasMainOutput;
    std::uint32_t mainOutputChannelCount;
    const char* mainOutputPortType;
};

struct PluginAudioPortsConfig
{
    std::uint32_t (*count) (const Plugin*);                                     // main
    bool (*get) (const Plugin*, std::uint32_t index, AudioPortsConfig* config); // main
    bool (*select) (const Plugin*, Id configId);                                // main, inactive
};

// Inactive ports still get buffers (silent, constant), so processing need not change.
struct PluginAudioPortsActivation
{
    bool (*canActivateWhileProcessing) (const Plugin*); // main
    bool (*setActive) (const Plugin*, bool isInput, std::uint32_t portIndex, bool isActive,
                       std::uint32_t sampleSize); // active ? audio : main
};

namespace ParamFlag
{
    constexpr std::uint32_t isStepped = 1u << 0;
    constexpr std::uint32_t isPeriodic = 1u << 1;
    constexpr std::uint32_t isHidden = 1u << 2;
    constexpr std::uint32_t isReadonly = 1u << 3;
    constexpr std::uint32_t isBypass = 1u << 4;
    constexpr std::uint32_t isAutomatable = 1u << 5;
    constexpr std::uint32_t isModulatable = 1u << 10;
    constexpr std::uint32_t requiresProcess = 1u << 15;
    constexpr std::uint32_t isEnum = 1u << 16; // implies stepped, every step named
}

struct ParamInfo
{
    Id id;
    std::uint32_t flags;
    void* cookie;
    char name[nameSize];
    char module[pathSize];
    double minValue;
    double maxValue;
    double defaultValue;
};

struct PluginParams
{
    std::uint32_t (*count) (const Plugin*);                                                         // main
    bool (*getInfo) (const Plugin*, std::uint32_t index, ParamInfo* info);                          // main
    bool (*getValue) (const Plugin*, Id paramId, double* value);                                    // main
    bool (*valueToText) (const Plugin*, Id paramId, double value, char* buffer, std::uint32_t capacity); // main
    bool (*textToValue) (const Plugin*, Id paramId, const char* text, double* value);              // main
    // Never concurrent with process: audio thread while active, main thread otherwise.
    void (*flush) (const Plugin*, const InputEvents* in, const OutputEvents* out);
};

namespace ParamRescan
{
    constexpr std::uint32_t values = 1u << 0;
    constexpr std::uint32_t text = 1u << 1;
    constexpr std::uint32_t info = 1u << 2;
    constexpr std::uint32_t all = 1u << 3;
}

struct HostParams
{
    void (*rescan) (const Host*, std::uint32_t flags);                  // main
    void (*clear) (const Host*, Id paramId, std::uint32_t flags);       // main
    void (*requestFlush) (const Host*);                                 // any thread but audio
};

namespace NoteDialect
{
    constexpr std::uint32_t clap = 1u << 0;
    constexpr std::uint32_t midi = 1u << 1;
    constexpr std::uint32_t midiMpe = 1u << 2;
    constexpr std::uint32_t midi2 = 1u << 3;
}

struct NotePortInfo
{
    Id id;
    std::uint32_t supportedDialects;
    std::uint32_t preferredDialect;
    char name[nameSize];
};

struct PluginNotePorts
{
    std::uint32_t (*count) (const Plugin*, bool isInput);                              // main
    bool (*get) (const Plugin*, std::uint32_t index, bool isInput, NotePortInfo* info); // main
};

struct PluginTimerSupport
{
    void (*onTimer) (const Plugin*, Id timerId); // main
};

struct HostTimerSupport
{
    bool (*registerTimer) (const Host*, std::uint32_t periodMs, Id* timerId); // main
    bool (*unregisterTimer) (const Host*, Id timerId);                        // main
};

struct HostThreadCheck
{
    bool (*isMainThread) (const Host*);  // thread-safe
    bool (*isAudioThread) (const Host*); // thread-safe
};

//==============================================================================
// 64-bit layouts, as the ABI fixes them.
static_assert (sizeof (void*) == 8, "the layouts below are those of 64-bit targets");
static_assert (sizeof (Version) == 12);
static_assert (offsetof (PluginDescriptor, id) == 16 && sizeof (PluginDescriptor) == 88);
static_assert (sizeof (PluginEntry) == 40);
static_assert (offsetof (Host, getExtension) == 56 && sizeof (Host) == 88);
static_assert (offsetof (Plugin, process) == 72 && sizeof (Plugin) == 96);
static_assert (sizeof (EventHeader) == 16);
static_assert (offsetof (EventParamValue, cookie) == 24 && offsetof (EventParamValue, value) == 48
               && sizeof (EventParamValue) == 56);
static_assert (sizeof (EventParamGesture) == 20);
static_assert (offsetof (EventTransport, songPosBeats) == 24 && offsetof (EventTransport, barNumber) == 96
               && sizeof (EventTransport) == 104);
static_assert (sizeof (AudioBuffer) == 32);
static_assert (offsetof (Process, transport) == 16 && offsetof (Process, inEvents) == 48 && sizeof (Process) == 64);
static_assert (offsetof (AudioPortInfo, flags) == 260 && offsetof (AudioPortInfo, portType) == 272
               && sizeof (AudioPortInfo) == 288);
static_assert (offsetof (AudioPortsConfig, mainInputChannelCount) == 272
               && offsetof (AudioPortsConfig, mainOutputPortType) == 296 && sizeof (AudioPortsConfig) == 304);
static_assert (offsetof (ParamInfo, name) == 16 && offsetof (ParamInfo, minValue) == 1296 && sizeof (ParamInfo) == 1320);
static_assert (sizeof (NotePortInfo) == 268);

} // namespace ClapAbi
