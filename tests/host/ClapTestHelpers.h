#pragma once

#include "AnnouncedLatency.h"
#include "ClapHost.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>

// The built Tovik.clap in our CLAP host, and the same settings made in both formats.
namespace ClapTest
{
inline juce::File moduleFile()
{
    return juce::File (TOVIK_CLAP_MODULE);
}

// A fresh instance, inited and not yet active.
struct Instance
{
    Instance()
    {
        loaded = host.load (moduleFile(), error);
    }

    ~Instance()
    {
        // The plug-in must never have called a main-thread host function from elsewhere.
        EXPECT_EQ (host.requests.wrongThreadCalls.load(), 0);
    }

    bool start (double rate, int maxBlock, int inputs = 2, int outputs = 2)
    {
        return host.selectLayout (inputs, outputs) && host.activate (rate, 1, (std::uint32_t) maxBlock)
               && host.startProcessing();
    }

    ClapHost host;
    bool loaded = false;
    juce::String error;
};

// The plain value a CLAP host sends for a normalised position.
inline double plainFor (const ClapHost::ParamInfo& p, float normalised)
{
    const auto plain = p.info.minValue + (double) normalised * (p.info.maxValue - p.info.minValue);
    return (p.info.flags & ClapAbi::ParamFlag::isStepped) != 0 ? std::round (plain) : plain;
}

// Sets a parameter by position: through flush while the CLAP instance is inactive.
inline void setPosition (ClapHost& host, const juce::String& id, float normalised)
{
    const auto p = host.findParam (id);
    ASSERT_TRUE (p.has_value()) << id;
    ClapHost::EventList in, out;
    in.addParamValue (0, p->info.id, plainFor (*p, normalised), p->info.cookie);
    host.flush (in, out);
}

inline void setPosition (PluginHost& host, const juce::String& id, float normalised)
{
    auto* p = host.findParameter (id);
    ASSERT_NE (p, nullptr) << id;
    p->setValueNotifyingHost (normalised);
}

// Runs the input through a processing instance in blocks of the given size (last one shorter).
inline juce::AudioBuffer<float> run (ClapHost& host, const juce::AudioBuffer<float>& input, int outputs, int blockSize,
                                     const ClapAbi::EventTransport* transport = nullptr)
{
    const auto total = input.getNumSamples();
    juce::AudioBuffer<float> result (outputs, total);
    ClapHost::EventList in, out;

    for (int start = 0; start < total; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, total - start);
        const juce::AudioBuffer<float> inBlock (const_cast<float* const*> (input.getArrayOfReadPointers()),
                                                input.getNumChannels(), start, n);
        juce::AudioBuffer<float> outBlock (result.getArrayOfWritePointers(), outputs, start, n);
        EXPECT_EQ (host.process (inBlock, outBlock, in, out, transport), ClapAbi::ProcessStatus::continueProcessing);
    }

    return result;
}

// The VST3 module's latency for these settings, as a host sees it after a block.
inline int vst3Latency (const char* oversample, const char* softClip, double rate = 48000.0, int blockSize = 512)
{
    PluginHost host;
    juce::String error;
    EXPECT_TRUE (host.load (juce::File (TOVIK_VST3_BUNDLE), error)) << error;
    EXPECT_TRUE (host.setParameterText ("Oversample", oversample));
    EXPECT_TRUE (host.setParameterText ("SoftClip", softClip));
    host.prepare (rate, blockSize);
    juce::AudioBuffer<float> silence (2, blockSize);
    silence.clear();
    host.process (silence, blockSize);
    // The VST3 module announces a new latency through the message loop: wait until the host has it.
    return host.settleLatency();
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;
    return true;
}

// The index of the first sample where two renders differ, or -1.
inline int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return 0;

    for (int i = 0; i < a.getNumSamples(); ++i)
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return i;

    return -1;
}
} // namespace ClapTest
