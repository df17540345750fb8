#include "ScopedTestNewsAddress.h"

#include "notifications/PluginNotifications.h"

namespace
{
juce::CriticalSection& addressLock()
{
    static juce::CriticalSection lock;
    return lock;
}

juce::String& address()
{
    static juce::String text;
    return text;
}
} // namespace

ScopedTestNewsAddress::ScopedTestNewsAddress (const juce::String& loopbackAddress)
{
    const juce::ScopedLock sl (addressLock());
    address() = loopbackAddress.startsWith ("http://127.0.0.1:") ? loopbackAddress : juce::String();
}

ScopedTestNewsAddress::~ScopedTestNewsAddress()
{
    const juce::ScopedLock sl (addressLock());
    address() = {};
}

juce::String ScopedTestNewsAddress::get()
{
    const juce::ScopedLock sl (addressLock());
    return address();
}

// Replaces the build's address: the linker takes this definition and never
// pulls the shipping one from the plug-in's library.
juce::String ondrel::PluginNotifications::getBuiltInBaseAddress()
{
    return ScopedTestNewsAddress::get();
}
