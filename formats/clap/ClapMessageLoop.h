#pragma once

#include <juce_events/juce_events.h>

// The framework's message loop inside a CLAP host. The host's main thread is our message thread:
// the host calls us there, and its timer ticks (or main-thread callbacks) let us dispatch what the
// framework has queued: async updates, timers, window events.
// Shared by all instances of the module; the framework shuts down when the last one goes.
class ClapMessageLoop
{
public:
    // Main thread.
    ClapMessageLoop();
    ~ClapMessageLoop();

    // Main thread: runs what is pending, without waiting for more.
    void dispatchPending();

    // How often the host should let us dispatch.
    static constexpr std::uint32_t tickMilliseconds = 16;

private:
    bool dispatching = false;

    JUCE_DECLARE_NON_COPYABLE (ClapMessageLoop)
};
