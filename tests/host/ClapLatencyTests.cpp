/*
 * Checks the CLAP module's latency against the VST3 module's for every Oversample and Soft Clip
 * choice, both as reported and as the measured delay of an impulse. It also counts the latency
 * notifications and restart requests the ClapHost records, which must come only while activating.
 * A second test moves Oversample while the plug-in is active, so the new latency can only reach
 * the host through stop, deactivate and a fresh start. A third loads the CLAP module into
 * PluginHost and checks the latency it announces after following the restart itself.
 */
#include "ClapTestHelpers.h"
#include "TestSignal.h"

using namespace ClapAbi;
using ClapTest::Instance;

namespace
{
constexpr double hostRate = 48000.0;
constexpr int hostBlockSize = 512;

// Value texts as setParamText takes them; the same strings go to ClapTest::vst3Latency, so both
// formats are set the same way.
const char* const oversampleTexts[] = { "OFF", "2X", "4X", "8X", "16X" };
const char* const softClipTexts[] = { "off", "on" };

// Looks at channel 0 only; because the comparison is strict, a tie keeps the earlier index.
int peakIndex (const juce::AudioBuffer<float>& buffer)
{
    int best = 0;
    for (int i = 1; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (0, i)) > std::abs (buffer.getSample (0, best)))
            best = i;
    return best;
}
} // namespace

TEST (ClapLatency, EqualsTheVst3ModulesForEveryOversampleAndSoftClip)
{
    for (const auto* oversample : oversampleTexts)
    {
        for (const auto* softClip : softClipTexts)
        {
            SCOPED_TRACE (juce::String (oversample) + ", Soft Clip " + softClip);
            const auto expected = ClapTest::vst3Latency (oversample, softClip);

            Instance plugin;
            ASSERT_TRUE (plugin.loaded) << plugin.error;
            ASSERT_TRUE (plugin.host.setParamText ("Oversample", oversample));
            ASSERT_TRUE (plugin.host.setParamText ("SoftClip", softClip));
            // Drift off keeps the impulse response the same on every run, so the peak lands on one
            // exact sample.
            ClapTest::setPosition (plugin.host, "FilterDrift", 0.0f);
            ASSERT_TRUE (plugin.start (hostRate, hostBlockSize));

            EXPECT_EQ ((int) plugin.host.getLatency(), expected);
            // Known at activation: the host hears of any change then, and only then.
            EXPECT_EQ (plugin.host.requests.latencyChanged.load(), expected > 0 ? 1 : 0);
            EXPECT_EQ (plugin.host.requests.latencyChangedOutsideActivate.load(), 0);

            // The impulse comes out exactly that late.
            const auto output = ClapTest::run (plugin.host, TestSignal::impulse (2, 19200, 9600, 0.25f), 2, hostBlockSize);
            EXPECT_EQ (peakIndex (output) - 9600, expected);
            EXPECT_EQ (plugin.host.requests.restart.load(), 0);
        }
    }
}

// An active plug-in's latency may only change through a restart: the processor changes it in the
// block after the parameter moves, the plug-in asks for a restart, and the host hears the new
// value while it reactivates.
TEST (ClapLatency, AChangeWhileActiveGoesThroughARestart)
{
    Instance plugin;
    ASSERT_TRUE (plugin.loaded) << plugin.error;
    auto& host = plugin.host;
    ASSERT_TRUE (plugin.start (hostRate, hostBlockSize));
    ASSERT_EQ (host.getLatency(), 0u);
    const auto oversample = host.findParam ("Oversample")->info;

    juce::AudioBuffer<float> input (2, hostBlockSize), output (2, hostBlockSize);
    input.clear();
    ClapHost::EventList in, out;
    // Value 3.0 is step 3 of Oversample, at sample offset 10 of the first block.
    in.addParamValue (10, oversample.id, 3.0); // 8X
    ASSERT_EQ (host.process (input, output, in, out), ProcessStatus::continueProcessing);
    in.clear();
    // A second block with no events: the processor takes up the new value in the block after the
    // change, so the restart request can come here.
    ASSERT_EQ (host.process (input, output, in, out), ProcessStatus::continueProcessing);

    // Two blocks have passed, yet only one request is recorded.
    EXPECT_EQ (host.requests.restart.load(), 1) << "asked once, however many blocks pass";
    EXPECT_EQ (host.getLatency(), 0u) << "unchanged until the restart";
    EXPECT_EQ (host.requests.latencyChanged.load(), 0);

    // The restart as a host performs it: stop processing, deactivate, then start again, which
    // activates with the new latency.
    host.stopProcessing();
    host.deactivate();
    ASSERT_TRUE (plugin.start (hostRate, hostBlockSize));

    EXPECT_EQ ((int) host.getLatency(), ClapTest::vst3Latency ("8X", "off"));
    EXPECT_EQ (host.requests.latencyChanged.load(), 1);
    EXPECT_EQ (host.requests.latencyChangedOutsideActivate.load(), 0);

    // Back to the activated value before any restart: nothing more to ask.
    in.addParamValue (0, oversample.id, 3.0);
    ASSERT_EQ (host.process (input, output, in, out), ProcessStatus::continueProcessing);
    EXPECT_EQ (host.requests.restart.load(), 1);
}

TEST (ClapLatency, PluginHostFollowsTheRestartAsADawWould)
{
    PluginHost host;
    juce::String error;
    ASSERT_TRUE (host.load (ClapTest::moduleFile(), error)) << error;
    host.prepare (hostRate, hostBlockSize);
    ASSERT_TRUE (host.setParameterText ("Oversample", "4X"));
    ASSERT_TRUE (host.setParameterText ("SoftClip", "on"));
    // Parameters move after prepare, so the latency change has to go through the plug-in's restart
    // request, which PluginHost follows while it processes this impulse block.
    host.process (TestSignal::impulse (2, hostBlockSize, 0), hostBlockSize);
    EXPECT_EQ (announcedLatency (host), ClapTest::vst3Latency ("4X", "on"));
}
