#pragma once

#include "PluginHost.h"

// The latency a VST3 module announces through the message loop after a block that
// changed it from `before`. A busy machine may take a while to deliver the
// announcement, so the loop runs until it arrives; a module whose latency stays at
// `before` costs the whole grace period.
inline int announcedLatency (PluginHost& host, int before = 0, int graceMs = 5000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) graceMs;
    while (host.getLatencySamples() == before && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return host.getLatencySamples();
}
