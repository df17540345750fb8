/*
 * Renders the same test signal through the VST3 module in a PluginHost and through the CLAP module
 * in a ClapTest::Instance, and requires the two outputs to agree sample for sample. Each scenario
 * fixes the parameter settings, sample rate, block size and channel layout that both renderers
 * use. Settings are applied before prepare or start, so the whole render runs with them. Every
 * scenario's list is prefixed with the deterministic settings by `with`, so per-instance drift
 * cannot make the formats differ. A second test checks that processing goes on after a state is
 * loaded between runs.
 */
#include "ClapTestHelpers.h"
#include "TestSignal.h"

using namespace ClapAbi;
using ClapTest::Instance;

namespace
{
// Stepped parameters are set on their steps, the way a CLAP host sends them.
struct Setting { const char* id; float position; };

// Random drift (filters) and the analog drift of a driven PRE differ from instance to instance
// by design; everything else here is deterministic, so the two formats must agree to the bit.
const std::vector<Setting> deterministic { { "FilterDrift", 0.0f }, { "Gain", 0.0f } };

// One comparison case; `name` only labels failures through SCOPED_TRACE, and `inputs`/`outputs`
// are given to both renderers as the bus layout.
struct Scenario
{
    const char* name;
    std::vector<Setting> settings;
    double rate;
    int blockSize;
    int inputs, outputs;
};

// Parameters are set after the layout and before prepare, so the single process call renders the
// whole input with them.
juce::AudioBuffer<float> renderVst3 (const Scenario& s, const juce::AudioBuffer<float>& input)
{
    PluginHost host;
    juce::String error;
    EXPECT_TRUE (host.load (juce::File (TOVIK_VST3_BUNDLE), error)) << error;
    EXPECT_TRUE (host.setLayout (s.inputs, s.outputs));
    for (const auto& setting : s.settings)
        ClapTest::setPosition (host, setting.id, setting.position);
    host.prepare (s.rate, s.blockSize);
    return host.process (input, s.blockSize);
}

// Mirrors renderVst3 in the same order: settings first, then start with the scenario's rate, block
// size and layout.
juce::AudioBuffer<float> renderClap (const Scenario& s, const juce::AudioBuffer<float>& input)
{
    Instance plugin;
    EXPECT_TRUE (plugin.loaded) << plugin.error;
    for (const auto& setting : s.settings)
        ClapTest::setPosition (plugin.host, setting.id, setting.position);
    EXPECT_TRUE (plugin.start (s.rate, s.blockSize, s.inputs, s.outputs));
    // The output channel count is passed through, which is what the ASSERT_EQ on channel count
    // below checks.
    return ClapTest::run (plugin.host, input, s.outputs, s.blockSize);
}

// The deterministic settings go in front, and settings are applied in list order, so a scenario
// entry for the same id would be applied after them and win.
std::vector<Setting> with (std::vector<Setting> more)
{
    more.insert (more.begin(), deterministic.begin(), deterministic.end());
    return more;
}
} // namespace

TEST (ClapAudio, RendersWhatTheVst3ModuleRenders)
{
    // Stepped positions are written as step over step count, such as 3.0f / 9.0f, so they land on
    // a step as a CLAP host sends them. Block sizes such as 97 and 1000 do not divide the rates,
    // so partial blocks are covered.
    const Scenario scenarios[] = {
        { "defaults", with ({}), 48000.0, 512, 2, 2 },
        { "every module and Trip", with ({ { "CompressorAmount", 4.0f / 6.0f }, { "CompressorEnvelope", 0.3f },
                                           { "HighPassFrequency", 3.0f / 9.0f }, { "HighPassResonance", 0.8f },
                                           { "LowPassFrequency", 7.0f / 9.0f }, { "LowPassMultiplier", 0.6f },
                                           { "TripEnable", 1.0f }, { "TripWave", 1.0f / 9.0f }, { "TripSpeed", 0.7f },
                                           { "TripLPFreq", 0.9f }, { "TripVolume", 0.2f }, { "Mix", 0.7f },
                                           { "Output", 0.6f } }),
          44100.0, 256, 2, 2 },
        { "oversampled with Soft Clip", with ({ { "Oversample", 0.5f }, { "SoftClip", 1.0f }, { "Output", 0.8f },
                                                { "CompressorAmount", 1.0f } }),
          96000.0, 1000, 2, 2 },
        { "16X, odd blocks", with ({ { "Oversample", 1.0f }, { "LowPassFrequency", 5.0f / 9.0f } }), 48000.0, 97, 2, 2 },
        { "mono", with ({ { "Oversample", 0.25f }, { "HighPassFrequency", 4.0f / 9.0f } }), 48000.0, 480, 1, 1 },
        { "mono to stereo", with ({ { "SoftClip", 1.0f }, { "Mix", 0.5f } }), 48000.0, 480, 1, 2 },
        { "bypassed", with ({ { "Bypass", 0.0f }, { "Oversample", 0.75f } }), 48000.0, 512, 2, 2 },
    };

    for (const auto& s : scenarios)
    {
        SCOPED_TRACE (s.name);
        // Both renderers get this same buffer; for mono, setSize keeps channel 0's samples and
        // drops the rest.
        auto input = TestSignal::make (s.rate, 0.75);
        if (s.inputs == 1)
            input.setSize (1, input.getNumSamples(), true);

        const auto expected = renderVst3 (s, input);
        const auto actual = renderClap (s, input);
        ASSERT_EQ (actual.getNumChannels(), s.outputs);
        // -1 means no sample differed, so the check is exact, not within a tolerance.
        EXPECT_EQ (ClapTest::firstDifference (actual, expected), -1);
        // Stops the test passing when both formats agree only on silence.
        EXPECT_GT (actual.getMagnitude (0, actual.getNumSamples()), 0.01f);
    }
}

// A held block (the processor suspended while a state loads) gives silence, as the framework's own
// wrappers give; the next block carries on.
TEST (ClapAudio, ProcessingContinuesAcrossAStateLoad)
{
    Instance plugin;
    ASSERT_TRUE (plugin.loaded) << plugin.error;
    ASSERT_TRUE (plugin.start (48000.0, 512));
    // The state is saved right after start, before any audio has run.
    const auto state = plugin.host.saveState();
    ASSERT_TRUE (state.has_value());

    const auto input = TestSignal::make (48000.0, 0.1);
    // This run's output is not checked; it only puts the processor in a running state before the
    // load.
    ClapTest::run (plugin.host, input, 2, 512);
    ASSERT_TRUE (plugin.host.loadState (*state));
    const auto after = ClapTest::run (plugin.host, input, 2, 512);
    // Runs the whole input again after the load; the threshold only holds if the blocks after the
    // held one carry sound again.
    EXPECT_GT (after.getMagnitude (0, 0, after.getNumSamples()), 0.05f);
}
