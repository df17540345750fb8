// The plug-in's extension tables: each call finds its instance, checks it has got far enough to
// answer, and keeps exceptions on our side of the boundary.

#include "ClapGuard.h"
#include "ClapPlugin.h"

using namespace ClapAbi;
using namespace ClapGuard;

// Both entries answer false for an instance that is not yet initialised, and they check the stream
// pointer before dereferencing it, so a null stream never reaches saveState or loadState.
const PluginState ClapPlugin::stateExtension {
    [] (const Plugin* p, const OutputStream* s)
    {
        auto* self = from (p, Stage::initialised);
        // The && chain runs left to right, so the guarded call happens only once self and s are
        // both non-null, and the first false is the answer.
        return self != nullptr && s != nullptr && guarded (false, [=] { return self->saveState (*s); });
    },
    [] (const Plugin* p, const InputStream* s)
    {
        auto* self = from (p, Stage::initialised);
        return self != nullptr && s != nullptr && guarded (false, [=] { return self->loadState (*s); });
    }
};

// The first entry answers false for every instance without looking it up; only the second, which
// takes a mode, reaches the plug-in.
const PluginRender ClapPlugin::renderExtension {
    [] (const Plugin*) { return false; },
    [] (const Plugin* p, std::int32_t mode)
    {
        auto* self = from (p, Stage::initialised);
        // The mode is handed on unchanged, so which modes are accepted is up to setRenderMode.
        return self != nullptr && self->setRenderMode (mode);
    }
};

const PluginLatency ClapPlugin::latencyExtension {
    [] (const Plugin* p)
    {
        auto* self = from (p, Stage::initialised);
        // An instance that cannot answer yet reports 0, not an error.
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
        // An unready instance reports no ports in either direction.
        return self != nullptr ? self->countAudioPorts (isInput) : 0u;
    },
    [] (const Plugin* p, std::uint32_t index, bool isInput, AudioPortInfo* info)
    {
        auto* self = from (p, Stage::initialised);
        // Only info is null-checked here; index is passed on as the host gave it, so getAudioPort
        // does any range check.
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
        // Selection goes by the config's id, not by the index that the info entry above takes.
        return self != nullptr && guarded (false, [=] { return self->selectPortConfig (id); });
    }
};

// The first entry refuses for every instance; only the second needs an initialised one.
const PluginAudioPortsActivation ClapPlugin::audioPortsActivationExtension {
    [] (const Plugin*) { return false; },
    [] (const Plugin* p, bool isInput, std::uint32_t portIndex, bool, std::uint32_t sampleSize)
    {
        auto* self = from (p, Stage::initialised);
        // The unnamed bool is dropped, so setPortActive learns only the direction, the port index
        // and the sample size.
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
        // The host's output pointer is checked first, so a null one gives false without asking for
        // the parameter.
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
        // Flushing has no result to report, so guardedVoid is used, and for an unready instance
        // the call simply does nothing.
        if (auto* self = from (p, Stage::initialised))
            guardedVoid ([=] { self->flushParams (in, out); });
    }
};

// No note ports are declared: the count is 0 in both directions and every info request fails,
// without the instance being looked up.
const PluginNotePorts ClapPlugin::notePortsExtension {
    [] (const Plugin*, bool) { return 0u; },
    [] (const Plugin*, std::uint32_t, bool, NotePortInfo*) { return false; }
};

const PluginTimerSupport ClapPlugin::timerSupportExtension {
    [] (const Plugin* p, Id id)
    {
        // Timer calls that arrive before initialisation are dropped, and nothing goes back to the
        // host.
        if (auto* self = from (p, Stage::initialised))
            guardedVoid ([=] { self->onTimer (id); });
    }
};

const PluginPosixFdSupport ClapPlugin::posixFdSupportExtension {
    [] (const Plugin* p, int fd, std::uint32_t)
    {
        // The flags argument is ignored; onFd is told only which descriptor the call is for.
        if (auto* self = from (p, Stage::initialised))
            guardedVoid ([=] { self->onFd (fd); });
    }
};

// All editor entries pass through this gate: the call goes ahead only with an initialised
// instance, an existing gui and the main thread; otherwise it returns refusal, which is also the
// value handed to guarded.
template <typename Result, typename Function>
Result ClapPlugin::withGui (const Plugin* p, Result refusal, Function&& function)
{
    auto* self = from (p, Stage::initialised);
    // Because of this check, a call from any other thread is answered with refusal before
    // joinHostLoop or the gui is touched.
    if (self == nullptr || self->gui == nullptr || ! self->isMainThread())
        return refusal;

    // The editor is the first thing that needs the host's loop; a host may not have called us back yet.
    return guarded (refusal, [&]
    {
        self->joinHostLoop();
        // guarded's result is returned directly, so function has run before withGui returns, and
        // capturing by reference needs nothing to outlive this call.
        return function (*self, *self->gui);
    });
}

const PluginGui ClapPlugin::guiExtension {
    [] (const Plugin* p, const char* api, bool isFloating)
    {
        // An API counts as supported only if the instance can also drive the message loop;
        // ClapGui::isApiSupported alone is not enough.
        return withGui (p, false, [=] (ClapPlugin& self, ClapGui&)
                        { return self.canDriveMessageLoop() && ClapGui::isApiSupported (api, isFloating); });
    },
    [] (const Plugin* p, const char** api, bool* isFloating)
    {
        // Both output pointers are checked before withGui, so a null one fails even for a ready
        // instance.
        if (api == nullptr || isFloating == nullptr)
            return false;

        // The preferred API is fixed: X11, embedded rather than floating.
        return withGui (p, false, [=] (ClapPlugin&, ClapGui&)
        {
            *api = WindowApi::x11;
            *isFloating = false;
            return true;
        });
    },
    [] (const Plugin* p, const char* api, bool isFloating)
    {
        // Creation needs the same message-loop ability as the support query before gui.create sees
        // the API.
        return withGui (p, false, [=] (ClapPlugin& self, ClapGui& gui)
                        { return self.canDriveMessageLoop() && gui.create (api, isFloating); });
    },
    [] (const Plugin* p)
    {
        withGui (p, false, [] (ClapPlugin&, ClapGui& gui)
        {
            // There is nothing to report for destroy; the true only gives withGui a result type,
            // and the result is discarded.
            gui.destroy();
            return true;
        });
    },
    // The framework already draws at the desktop's own scale; applying the host's as well would
    // scale twice, so the call is declined as the ABI allows.
    [] (const Plugin*, double) { return false; },
    [] (const Plugin* p, std::uint32_t* width, std::uint32_t* height)
    {
        return width != nullptr && height != nullptr
               && withGui (p, false, [=] (ClapPlugin&, ClapGui& gui) { return gui.getSize (*width, *height); });
    },
    [] (const Plugin* p)
    {
        return withGui (p, false, [] (ClapPlugin&, ClapGui& gui) { return gui.canResize(); });
    },
    [] (const Plugin* p, GuiResizeHints* hints)
    {
        return hints != nullptr && withGui (p, false, [=] (ClapPlugin&, ClapGui& gui) { return gui.getResizeHints (*hints); });
    },
    [] (const Plugin* p, std::uint32_t* width, std::uint32_t* height)
    {
        // The host's width and height reach adjustSize through its own pointers, which are
        // null-checked first.
        return width != nullptr && height != nullptr
               && withGui (p, false, [=] (ClapPlugin&, ClapGui& gui) { return gui.adjustSize (*width, *height); });
    },
    [] (const Plugin* p, std::uint32_t width, std::uint32_t height)
    {
        return withGui (p, false, [=] (ClapPlugin&, ClapGui& gui) { return gui.setSize (width, height); });
    },
    [] (const Plugin* p, const Window* window)
    {
        // The parent window is dereferenced only after its null check, and setParent's result is
        // the answer.
        return window != nullptr && withGui (p, false, [=] (ClapPlugin&, ClapGui& gui) { return gui.setParent (*window); });
    },
    // Floating windows only, and we have none.
    [] (const Plugin*, const Window*) { return false; },
    [] (const Plugin*, const char*) {},
    [] (const Plugin* p)
    {
        // Show and hide pass the gui's own result straight back to the host.
        return withGui (p, false, [] (ClapPlugin&, ClapGui& gui) { return gui.show(); });
    },
    [] (const Plugin* p)
    {
        return withGui (p, false, [] (ClapPlugin&, ClapGui& gui) { return gui.hide(); });
    }
};
