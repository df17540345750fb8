// The plug-in's extension tables: each call finds its instance, checks it has got far enough to
// answer, and keeps exceptions on our side of the boundary.

#include "ClapGuard.h"
#include "ClapPlugin.h"

using namespace ClapAbi;
using namespace ClapGuard;

const PluginState ClapPlugin::stateExtension {
    [] (const Plugin* p, const OutputStream* s)
    {
        auto* self = from (p, Stage::initialised);
        return self != nullptr && s != nullptr && guarded (false, [=] { return self->saveState (*s); });
    },
    [] (const Plugin* p, const InputStream* s)
    {
        auto* self = from (p, Stage::initialised);
        return self != nullptr && s != nullptr && guarded (false, [=] { return self->loadState (*s); });
    }
};

const PluginRender ClapPlugin::renderExtension {
    [] (const Plugin*) { return false; },
    [] (const Plugin* p, std::int32_t mode)
    {
        auto* self = from (p, Stage::initialised);
        return self != nullptr && self->setRenderMode (mode);
    }
};

const PluginLatency ClapPlugin::latencyExtension {
    [] (const Plugin* p)
    {
        auto* self = from (p, Stage::initialised);
        return self != nullptr ? self->getLatency() : 0u;
    }
};

const PluginTail ClapPlugin::tailExtension {
    [] (const Plugin* p)
    {
        auto* self = from (p, Stage::initialised);
        return self != nullptr ? self->getTail() : 0u;
    }
};

const PluginAudioPorts ClapPlugin::audioPortsExtension {
    [] (const Plugin* p, bool isInput)
    {
        auto* self = from (p, Stage::initialised);
        return self != nullptr ? self->countAudioPorts (isInput) : 0u;
    },
    [] (const Plugin* p, std::uint32_t index, bool isInput, AudioPortInfo* info)
    {
        auto* self = from (p, Stage::initialised);
        return self != nullptr && info != nullptr && guarded (false, [=] { return self->getAudioPort (index, isInput, *info); });
    }
};

const PluginAudioPortsConfig ClapPlugin::audioPortsConfigExtension {
    [] (const Plugin* p)
    {
        auto* self = from (p, Stage::initialised);
        return self != nullptr ? self->countPortConfigs() : 0u;
    },
    [] (const Plugin* p, std::uint32_t index, AudioPortsConfig* config)
    {
        auto* self = from (p, Stage::initialised);
        return self != nullptr && config != nullptr && self->getPortConfig (index, *config);
    },
    [] (const Plugin* p, Id id)
    {
        auto* self = from (p, Stage::initialised);
        return self != nullptr && guarded (false, [=] { return self->selectPortConfig (id); });
    }
};

const PluginAudioPortsActivation ClapPlugin::audioPortsActivationExtension {
    [] (const Plugin*) { return false; },
    [] (const Plugin* p, bool isInput, std::uint32_t portIndex, bool, std::uint32_t sampleSize)
    {
        auto* self = from (p, Stage::initialised);
        return self != nullptr && self->setPortActive (isInput, portIndex, sampleSize);
    }
};

const PluginParams ClapPlugin::paramsExtension {
    [] (const Plugin* p)
    {
        auto* self = from (p, Stage::initialised);
        return self != nullptr ? self->countParams() : 0u;
    },
    [] (const Plugin* p, std::uint32_t index, ParamInfo* info)
    {
        auto* self = from (p, Stage::initialised);
        return self != nullptr && info != nullptr && guarded (false, [=] { return self->getParamInfo (index, *info); });
    },
    [] (const Plugin* p, Id id, double* value)
    {
        auto* self = from (p, Stage::initialised);
        return self != nullptr && value != nullptr && self->getParamValue (id, *value);
    },
    [] (const Plugin* p, Id id, double value, char* buffer, std::uint32_t capacity)
    {
        auto* self = from (p, Stage::initialised);
        return self != nullptr && guarded (false, [=] { return self->paramValueToText (id, value, buffer, capacity); });
    },
    [] (const Plugin* p, Id id, const char* text, double* value)
    {
        auto* self = from (p, Stage::initialised);
        return self != nullptr && value != nullptr && guarded (false, [=] { return self->paramTextToValue (id, text, *value); });
    },
    [] (const Plugin* p, const InputEvents* in, const OutputEvents* out)
    {
        if (auto* self = from (p, Stage::initialised))
            guardedVoid ([=] { self->flushParams (in, out); });
    }
};

const PluginNotePorts ClapPlugin::notePortsExtension {
    [] (const Plugin*, bool) { return 0u; },
    [] (const Plugin*, std::uint32_t, bool, NotePortInfo*) { return false; }
};

const PluginTimerSupport ClapPlugin::timerSupportExtension {
    [] (const Plugin* p, Id id)
    {
        if (auto* self = from (p, Stage::initialised))
            guardedVoid ([=] { self->onTimer (id); });
    }
};
