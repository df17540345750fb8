#pragma once

#include "ClapHost.h"

// Runs the host's event loop until the condition holds; false after ten seconds without it.
template <typename Condition>
bool runUntil (ClapHost& host, Condition&& done)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;
    while (! done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;

        host.runMainThreadTasks();
        juce::Thread::sleep (5);
    }
    return true;
}
