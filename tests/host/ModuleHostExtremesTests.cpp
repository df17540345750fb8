// Sample rates and tempos at the edges of what a host can set, sent to the built modules the
// way hosts send them: VST3 through its processing setup and process context, CLAP through
// activate and transport events. Neither module may crash or hang, and what comes out stays
// finite. Each module is loaded once and driven through every case, as a session would.

#include "ClapTestHelpers.h"

#include <cmath>
#include <limits>

using namespace ClapAbi;

namespace
{
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr int hostBlock = 512;

// Every part that keeps a running phase or read position busy: the drifts, Trip, oversampling.
const char* const movingSettings[][2] { { "Gain", "3" },           { "Oversample", "4X" },
                                         { "CompressorEnable", "On" }, { "FilterDrift", "On" },
                                         { "TripEnable", "On" },       { "TripVolume", "30" },
                                         { "SoftClip", "On" } };

// Blocks of a tone at an eighth of whatever the rate is. A read past a table shows as a
// crash only once it has wandered far: the rate cases run longer.
juce::AudioBuffer<float> tone (int blocks = 8)
{
    juce::AudioBuffer<float> buffer (2, blocks * hostBlock);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * i / 8.0));
    return buffer;
}

struct Vst3
{
    explicit Vst3 (std::initializer_list<std::pair<const char*, const char*>> more = {})
    {
        juce::String error;
        EXPECT_TRUE (host.load (juce::File (TOVIK_VST3_BUNDLE), error)) << error;
        for (const auto& setting : movingSettings)
            EXPECT_TRUE (host.setParameterText (setting[0], setting[1])) << setting[0];
        for (const auto& [id, text] : more)
            EXPECT_TRUE (host.setParameterText (id, text)) << id;
    }

    PluginHost host;
};

struct Clap
{
    explicit Clap (std::initializer_list<std::pair<const char*, const char*>> more = {})
    {
        EXPECT_TRUE (plugin.loaded) << plugin.error;
        for (const auto& setting : movingSettings)
            EXPECT_TRUE (plugin.host.setParamText (setting[0], setting[1])) << setting[0];
        for (const auto& [id, text] : more)
            EXPECT_TRUE (plugin.host.setParamText (id, text)) << id;
    }

    ClapTest::Instance plugin;
};

EventTransport transportAt (double bpm)
{
    EventTransport transport {};
    transport.header = { sizeof (transport), 0, coreEventSpace, EventType::transport, 0 };
    transport.flags = TransportFlag::hasTempo | TransportFlag::hasTimeSignature | TransportFlag::hasSecondsTimeline
                      | TransportFlag::isPlaying;
    transport.tempo = bpm;
    transport.timeSignatureNumerator = 4;
    transport.timeSignatureDenominator = 4;
    transport.songPosSeconds = (SecTime) (12.5 * (double) secTimeFactor);
    return transport;
}
} // namespace

TEST (ModuleHostExtremes, NoSampleRateCrashesEitherModule)
{
    // 1 and 2 Hz once crashed both modules in the analog drift.
    Vst3 vst3;
    Clap clap;

    for (const auto rate : { 1.0, 2.0, 5.0, 48000.0 })
    {
        vst3.host.prepare (rate, hostBlock);
        EXPECT_TRUE (ClapTest::allFinite (vst3.host.process (tone (64), hostBlock))) << "VST3 at " << rate << " Hz";

        if (clap.plugin.host.isActive())
        {
            clap.plugin.host.stopProcessing();
            clap.plugin.host.deactivate();
        }
        ASSERT_TRUE (clap.plugin.start (rate, hostBlock)) << rate;
        EXPECT_TRUE (ClapTest::allFinite (ClapTest::run (clap.plugin.host, tone (64), 2, hostBlock)))
            << "CLAP at " << rate << " Hz";
    }
}

TEST (ModuleHostExtremes, NoTempoHangsEitherModuleWithTripSynced)
{
    // +inf once kept the audio thread, and so the host, busy for ever.
    Vst3 vst3 { { "TripSync", "On" }, { "TripSpeed", "1/32" } };
    vst3.host.playHead.playing = true;
    vst3.host.prepare (48000.0, hostBlock);

    Clap clap { { "TripSync", "On" }, { "TripSpeed", "1/32" } };
    ASSERT_TRUE (clap.plugin.start (48000.0, hostBlock));

    for (const auto bpm : { infinity, -infinity, std::numeric_limits<double>::quiet_NaN(), 0.0, 1.0e12, 120.0 })
    {
        vst3.host.playHead.bpm = bpm;
        EXPECT_TRUE (ClapTest::allFinite (vst3.host.process (tone(), hostBlock))) << "VST3 at " << bpm << " bpm";

        const auto transport = transportAt (bpm);
        EXPECT_TRUE (ClapTest::allFinite (ClapTest::run (clap.plugin.host, tone(), 2, hostBlock, &transport)))
            << "CLAP at " << bpm << " bpm";
    }
}
