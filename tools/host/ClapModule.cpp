/*
 * Opens a .clap shared library with dlopen, checks and inits its clap_entry, and keeps its plug-in
 * factory until unload. Each failure path leaves an error text and unloads, so a failed load
 * leaves the object empty.
 */
#include "ClapModule.h"

#include <dlfcn.h>

ClapModule::~ClapModule()
{
    unload();
}

bool ClapModule::load (const juce::File& file, juce::String& error)
{
    unload();

    if (! file.existsAsFile())
    {
        error = "no such file: " + file.getFullPathName();
        return false;
    }

    // RTLD_LOCAL: the module's own copy of the framework stays apart from ours.
    handle = dlopen (file.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW resolves every symbol at open, so missing symbols fail here rather than at their
    // first call.
    if (handle == nullptr)
    {
        error = "cannot open: " + juce::String::fromUTF8 (dlerror());
        return false;
    }

    entry = static_cast<const ClapAbi::PluginEntry*> (dlsym (handle, "clap_entry"));
    // The entry needs a compatible version and all three functions before init is called.
    if (entry == nullptr || ! ClapAbi::isCompatible (entry->clapVersion) || entry->init == nullptr
        || entry->deinit == nullptr || entry->getFactory == nullptr)
    {
        error = "no usable clap_entry in " + file.getFullPathName();
        // entry is cleared before unload so that deinit is not called on an entry that was never
        // inited.
        entry = nullptr;
        unload();
        return false;
    }

    if (! entry->init (file.getFullPathName().toRawUTF8()))
    {
        error = "clap_entry.init refused";
        entry = nullptr;
        unload();
        return false;
    }

    // A factory reporting zero plug-ins counts as missing; entry stays set here, so unload runs
    // deinit to match the successful init.
    factory = static_cast<const ClapAbi::PluginFactory*> (entry->getFactory (ClapAbi::pluginFactoryId));
    if (factory == nullptr || factory->getPluginCount == nullptr || factory->getPluginCount (factory) == 0)
    {
        error = "no plug-in factory in " + file.getFullPathName();
        unload();
        return false;
    }

    return true;
}

void ClapModule::unload()
{
    // deinit runs before dlclose, while the entry's code is still mapped.
    if (entry != nullptr)
        entry->deinit();

    entry = nullptr;
    factory = nullptr;

    if (handle != nullptr)
        dlclose (handle);

    handle = nullptr;
}

const ClapAbi::PluginDescriptor* ClapModule::getDescriptor() const noexcept
{
    return factory != nullptr ? factory->getPluginDescriptor (factory, 0) : nullptr;
}

juce::StringArray ClapModule::getFeatures() const
{
    juce::StringArray result;
    if (const auto* d = getDescriptor())
        for (auto* f = d->features; f != nullptr && *f != nullptr; ++f)
            result.add (juce::String::fromUTF8 (*f));

    return result;
}
