#include "AnnouncedLatency.h"
#include "PluginHost.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int impulseAt = 9600;
constexpr int length = 19200;

struct LoadedPlugin
{
    LoadedPlugin()
    {
        juce::String error;
        loaded = host.load (juce::File (TOVIK_VST3_BUNDLE), error);
        EXPECT_TRUE (loaded) << error;
        if (loaded)
            host.prepare (rate, blockSize);
    }

    LoadedPlugin (const char* oversample, const char* softClip) : LoadedPlugin()
    {
        name = juce::String (oversample) + ", Soft Clip " + softClip;
        if (loaded)
        {
            set ("Oversample", oversample);
            set ("SoftClip", softClip);
        }
    }

    // The plug-in announces a new latency asynchronously, through the message loop.
    int latency (int before = 0) { return announcedLatency (host, before); }

    // A latency that should not have changed: the loop runs briefly, so a wrong
    // announcement shows here unless the machine delays it past the check.
    int latencyStill()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        return host.getLatencySamples();
    }

    void set (const char* parameter, const char* text)
    {
        ASSERT_TRUE (host.setParameterText (parameter, text)) << parameter << " = " << text;
    }

    PluginHost host;
    bool loaded = false;
    juce::String name;
};

int peakIndex (const juce::AudioBuffer<float>& buffer, int channel)
{
    int best = 0;
    for (int i = 1; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (channel, i)) > std::abs (buffer.getSample (channel, best)))
            best = i;
    return best;
}

// Lag of the largest cross-correlation between input and output, within maxLag.
int correlationLag (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int maxLag)
{
    int bestLag = 0;
    double best = -1.0e30;

    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double sum = 0.0;
        for (int i = 0; i + lag < output.getNumSamples(); ++i)
            sum += (double) input.getSample (0, i) * output.getSample (0, i + lag);

        if (sum > best)
        {
            best = sum;
            bestLag = lag;
        }
    }

    return bestLag;
}

// The impulse comes after the delays' glide, so it meets them settled.
juce::AudioBuffer<float> impulse()
{
    return TestSignal::impulse (2, length, impulseAt, 0.25f);
}
} // namespace

TEST (HostLatency, ReportedLatencyMatchesTheImpulseAtEveryOversampling)
{
    for (const auto* oversample : { "OFF", "2X", "4X", "8X", "16X" })
    {
        for (const auto* softClip : { "off", "on" })
        {
            // At Gain "0" the module passes its input, held back to match the oversampled path.
            LoadedPlugin plugin (oversample, softClip);
            ASSERT_TRUE (plugin.loaded);
            const auto& name = plugin.name;

            plugin.set ("Mix", "100");
            const auto wet = plugin.host.process (impulse(), blockSize);
            const auto latency = plugin.latency();
            EXPECT_EQ (peakIndex (wet, 0) - impulseAt, latency) << name << ": processed path";

            plugin.set ("Mix", "0");
            plugin.host.process (impulse(), blockSize); // lets the Mix ramp finish
            const auto dry = plugin.host.process (impulse(), blockSize);
            EXPECT_EQ (plugin.latencyStill(), latency) << name;
            EXPECT_EQ (peakIndex (dry, 0) - impulseAt, latency) << name << ": dry path";

            // Only the default Output level, a hair from unity, touches the delayed dry copy.
            if (juce::String (softClip) == "off")
                for (int i = 0; i < length; ++i)
                    ASSERT_NEAR (dry.getSample (0, i), i == impulseAt + latency ? 0.25f : 0.0f, 1.0e-5f)
                        << name << ": dry path sample " << i;

            plugin.set ("Mix", "50");
            plugin.host.process (impulse(), blockSize);
            const auto half = plugin.host.process (impulse(), blockSize);
            const auto peak = peakIndex (half, 0);
            EXPECT_EQ (peak - impulseAt, latency) << name << ": blend";

            // Aligned, the two halves add up in one peak; apart, each would stand alone.
            const auto expectedPeak = 0.5f * (std::abs (wet.getSample (0, impulseAt + latency))
                                              + std::abs (dry.getSample (0, impulseAt + latency)));
            EXPECT_NEAR (std::abs (half.getSample (0, peak)), expectedPeak, 0.02f * expectedPeak) << name;
        }
    }
}

TEST (HostLatency, SaturatedPathLinesUpWithTheReportedLatency)
{
    // A 1 kHz burst through the driven PRE: each oversampler adds exactly the latency it
    // reports to the delay the module's tone filters have at the host rate.
    juce::AudioBuffer<float> burst (2, length);
    burst.clear();
    for (int i = 0; i < 960; ++i)
    {
        const auto window = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / 960.0);
        const auto v = (float) (0.2 * window * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / rate));
        burst.setSample (0, impulseAt + i, v);
        burst.setSample (1, impulseAt + i, v);
    }

    for (const auto* softClip : { "off", "on" })
    {
        int filterDelay = 0;

        for (const auto* oversample : { "OFF", "2X", "4X", "8X", "16X" })
        {
            LoadedPlugin plugin (oversample, softClip);
            ASSERT_TRUE (plugin.loaded);
            const auto& name = plugin.name;
            plugin.set ("Gain", "3");
            const auto output = plugin.host.process (burst, blockSize);
            const auto lag = correlationLag (burst, output, 200);
            const auto latency = plugin.latency();

            if (juce::String (oversample) == "OFF")
                filterDelay = lag - latency;

            EXPECT_LE (filterDelay, 1) << name;
            EXPECT_EQ (lag - filterDelay, latency) << name;
        }
    }
}

TEST (HostBypass, BypassParameterCrossfadesToTheDrySignalIn20Ms)
{
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.loaded);
    plugin.set ("Gain", "4");
    plugin.set ("Oversample", "4X");
    plugin.set ("SoftClip", "on");

    const auto input = TestSignal::make (rate, 1.0);
    plugin.host.process (input, blockSize);
    const auto coloured = plugin.latency();
    EXPECT_GT (coloured, 0);

    plugin.set ("Bypass", "off");
    const auto output = plugin.host.process (input, blockSize);

    // The first block starts the fade: still coloured.
    auto difference = output;
    for (int ch = 0; ch < 2; ++ch)
        difference.addFrom (ch, 0, input, ch, 0, input.getNumSamples(), -1.0f);
    EXPECT_GT (difference.getMagnitude (0, 0, 256), 1.0e-3f);

    // 960 samples of fade end within the second block after it; from then on the audio is untouched.
    const auto settled = 3 * blockSize;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = settled; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i)) << "channel " << ch << ", sample " << i;

    EXPECT_EQ (plugin.latency (coloured), 0);
}

TEST (HostBypass, HostBypassDelaysByTheReportedLatency)
{
    for (const auto* oversample : { "OFF", "4X", "16X" })
    {
        for (const auto* softClip : { "off", "on" })
        {
            LoadedPlugin plugin (oversample, softClip);
            ASSERT_TRUE (plugin.loaded);
            const auto& name = plugin.name;
            plugin.host.process (impulse(), blockSize);
            const auto latency = plugin.latency();

            const auto input = TestSignal::make (rate, 0.5);
            plugin.host.processBypassed (input, blockSize);
            const auto output = plugin.host.processBypassed (input, blockSize);
            EXPECT_EQ (plugin.latencyStill(), latency) << name;

            for (int ch = 0; ch < 2; ++ch)
                for (int i = latency; i < input.getNumSamples(); ++i)
                    ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i - latency))
                        << name << ", channel " << ch << ", sample " << i;
        }
    }
}
