#pragma once

#include "ClapAbi.h"

#include <juce_core/juce_core.h>

// A loaded .clap file: opened, its clap_entry inited, its plug-in factory at hand. Closing
// deinits the entry and unloads the file.
class ClapModule
{
public:
    ClapModule() = default;
    ~ClapModule();

    bool load (const juce::File& file, juce::String& error);
    void unload();

    bool isLoaded() const noexcept { return factory != nullptr; }
    const ClapAbi::PluginEntry* getEntry() const noexcept { return entry; }
    const ClapAbi::PluginFactory* getFactory() const noexcept { return factory; }
    // The first (for Tovik, the only) descriptor.
    const ClapAbi::PluginDescriptor* getDescriptor() const noexcept;
    juce::StringArray getFeatures() const;

private:
    void* handle = nullptr;
    const ClapAbi::PluginEntry* entry = nullptr;
    const ClapAbi::PluginFactory* factory = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ClapModule)
};
