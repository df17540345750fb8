#pragma once

#include <juce_core/juce_core.h>

// The test executable links its own news address in place of the build's, so
// that no test ever reaches a real server, whatever address the build was given.
// Processors built by a test ask the loopback address set here, or nothing.
struct ScopedTestNewsAddress
{
    // Only an address on 127.0.0.1 is taken; anything else means no address.
    explicit ScopedTestNewsAddress (const juce::String& loopbackAddress);
    ~ScopedTestNewsAddress();

    static juce::String get();
};
