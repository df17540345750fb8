#include "PluginHost.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

    // The plug-in announces a new latency asynchronously, through the message loop: this waits
    // until the host has been told the latency the module itself reports.
    int latency() { return host.settleLatency(); }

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
            EXPECT_EQ (plugin.latency(), latency) << name;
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

TEST (HostBypass, BypassParameterCrossfadesToTheDrySignalIn20MsWithoutAJump)
{
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.loaded);
    plugin.set ("Gain", "4");
    plugin.set ("Oversample", "4X");
    plugin.set ("SoftClip", "on");

    // A low tone: a skip or repeat of samples at the end of the fade shows as a step far above its own.
    const auto input = TestSignal::sine (2, (int) rate, rate, 100.0, 0.5f);
    const auto before = plugin.host.process (input, blockSize);
    const auto latency = plugin.latency();
    EXPECT_GT (latency, 0);

    plugin.set ("Bypass", "off");
    const auto output = plugin.host.process (input, blockSize);

    // The first block starts the fade: still coloured.
    auto difference = output;
    for (int ch = 0; ch < 2; ++ch)
        difference.addFrom (ch, latency, input, ch, 0, input.getNumSamples() - latency, -1.0f);
    EXPECT_GT (difference.getMagnitude (latency, 256), 1.0e-3f);

    // 960 samples of fade end within the second block after it; from then on the input comes
    // out untouched, held back by the latency that the host still compensates.
    const auto settled = 3 * blockSize;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = settled; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i - latency)) << "channel " << ch << ", sample " << i;

    EXPECT_EQ (plugin.latency(), latency);

    // No step through the fade is larger than the coloured or the dry signal's own.
    auto largestStep = [] (const juce::AudioBuffer<float>& b, int start, int end)
    {
        float largest = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = juce::jmax (1, start); i < end; ++i)
                largest = juce::jmax (largest, std::abs (b.getSample (ch, i) - b.getSample (ch, i - 1)));
        return largest;
    };
    const auto ownStep = juce::jmax (largestStep (before, blockSize, before.getNumSamples()),
                                     largestStep (output, settled, output.getNumSamples()));
    EXPECT_LE (largestStep (output, 0, settled), ownStep * 1.05f);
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
            EXPECT_EQ (plugin.latency(), latency) << name;

            for (int ch = 0; ch < 2; ++ch)
                for (int i = latency; i < input.getNumSamples(); ++i)
                    ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i - latency))
                        << name << ", channel " << ch << ", sample " << i;
        }
    }
}

namespace
{
int firstNonFinite (const juce::AudioBuffer<float>& b, int start = 0)
{
    for (int i = start; i < b.getNumSamples(); ++i)
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            if (! std::isfinite (b.getSample (ch, i)))
                return i;
    return -1;
}

juce::AudioBuffer<float> silence (int samples)
{
    juce::AudioBuffer<float> b (2, samples);
    b.clear();
    return b;
}
} // namespace

TEST (HostRecovery, ANonFiniteSampleSpoilsNothingBeforeItAndIsGoneWithin10Ms)
{
    constexpr int badAt = 24000;
    constexpr int tenMs = 480;
    const auto input = TestSignal::make (rate, 1.0);

    for (const auto* oversample : { "OFF", "2X", "4X", "8X", "16X" })
    {
        LoadedPlugin cleanPlugin (oversample, "off");
        ASSERT_TRUE (cleanPlugin.loaded);
        const auto clean = cleanPlugin.host.process (input, blockSize);

        for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
        {
            const auto name = juce::String (oversample) + ", " + juce::String (bad);
            LoadedPlugin plugin (oversample, "off");
            ASSERT_TRUE (plugin.loaded);
            auto badInput = input;
            badInput.setSample (0, badAt, bad);
            const auto output = plugin.host.process (badInput, blockSize);

            // Before it the output is today's, sample for sample; from 10 ms after it on it is finite.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < badAt; ++i)
                    ASSERT_EQ (output.getSample (ch, i), clean.getSample (ch, i)) << name << ", channel " << ch << ", sample " << i;
            EXPECT_EQ (firstNonFinite (output, badAt + tenMs), -1) << name;

            // Nothing waits poisoned in a module that the defaults leave out of the mix.
            plugin.set ("Gain", "3");
            plugin.set ("SoftClip", "on");
            plugin.set ("LowPassFrequency", "2.4 kHz");
            const auto driven = plugin.host.process (input, blockSize);
            EXPECT_EQ (firstNonFinite (driven), -1) << name << ", driven afterwards";
            EXPECT_GT (driven.getRMSLevel (0, 0, driven.getNumSamples()), 0.01f) << name;
        }
    }
}

TEST (HostBypass, LeavingTheBypassAfterSilencePlaysSilence)
{
    for (const auto* oversample : { "4X", "16X" })
    {
        for (const auto* softClip : { "off", "on" })
        {
            LoadedPlugin plugin (oversample, softClip);
            ASSERT_TRUE (plugin.loaded);
            const auto& name = plugin.name;
            plugin.set ("Gain", "3");
            plugin.host.process (TestSignal::make (rate, 0.5), blockSize);

            plugin.set ("Bypass", "off");
            plugin.host.process (silence ((int) rate), blockSize);
            plugin.set ("Bypass", "on");
            const auto output = plugin.host.process (silence (9600), blockSize);
            EXPECT_EQ (output.getMagnitude (0, output.getNumSamples()), 0.0f) << name;
        }
    }
}

TEST (HostBypass, LeavingTheHostsBypassAfterSilencePlaysSilence)
{
    LoadedPlugin plugin ("16X", "on");
    ASSERT_TRUE (plugin.loaded);
    plugin.set ("Gain", "3");
    plugin.host.process (TestSignal::make (rate, 0.5), blockSize);
    plugin.host.processBypassed (silence ((int) rate), blockSize);
    const auto output = plugin.host.process (silence (9600), blockSize);
    EXPECT_EQ (output.getMagnitude (0, output.getNumSamples()), 0.0f);
}

TEST (HostRestart, PreparingAgainAtAnotherRatePlaysNothingOfTheOldAudio)
{
    for (const auto* oversample : { "OFF", "4X", "16X" })
    {
        LoadedPlugin plugin (oversample, "on");
        ASSERT_TRUE (plugin.loaded);
        const auto& name = plugin.name;
        plugin.set ("Gain", "5");
        plugin.set ("Mix", "50");
        plugin.host.process (TestSignal::make (rate, 0.5), blockSize);

        plugin.host.prepare (44100.0, blockSize);
        const auto output = plugin.host.process (silence (8820), blockSize);
        EXPECT_EQ (output.getMagnitude (0, output.getNumSamples()), 0.0f) << name;
    }
}
