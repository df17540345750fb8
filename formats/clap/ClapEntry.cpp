// The module's one exported symbol, its plug-in factory and the descriptor of Tovik.

#include "ClapAbi.h"
#include "ClapPlugin.h"

#include <cstring>

namespace
{
using namespace ClapAbi;

const char* const features[] = { Feature::audioEffect, Feature::stereo, Feature::mono, nullptr };

const PluginDescriptor descriptor {
    ClapAbi::version,
    JUCE_STRINGIFY (JucePlugin_CFBundleIdentifier),
    JucePlugin_Name,
    JucePlugin_Manufacturer,
    "",
    "",
    "",
    JucePlugin_VersionString,
    "",
    features
};

const PluginFactory factory {
    [] (const PluginFactory*) { return 1u; },
    [] (const PluginFactory*, std::uint32_t index) { return index == 0 ? &descriptor : nullptr; },
    [] (const PluginFactory*, const Host* host, const char* pluginId) -> const Plugin*
    {
        if (host == nullptr || pluginId == nullptr || std::strcmp (pluginId, descriptor.id) != 0
            || ! ClapAbi::isCompatible (host->clapVersion))
            return nullptr;

        try
        {
            return (new ClapPlugin (host, &descriptor))->getClapPlugin();
        }
        catch (...)
        {
            return nullptr;
        }
    }
};
} // namespace

// Plug-ins are only made once the host has inited us; init and deinit themselves hold nothing.
extern "C" __attribute__ ((visibility ("default"))) const ClapAbi::PluginEntry clap_entry {
    ClapAbi::version,
    [] (const char*) { return true; },
    [] {},
    [] (const char* factoryId) -> const void*
    {
        return factoryId != nullptr && std::strcmp (factoryId, pluginFactoryId) == 0 ? &factory : nullptr;
    }
};
