/*
 * These tests drive one plug-in instance at a time through the CLAP lifecycle of init, activate,
 * start_processing, process, stop_processing, deactivate and destroy. They check that each call
 * works only in the right state and on the right thread, and that buffers must match the selected
 * layout. They also check that the listed extensions and port configurations are offered, and that
 * mono layouts give the same samples as stereo. Instance loads and inits the plug-in. Its start,
 * or the host's activate and startProcessing, moves it forward, and processOnce or ClapTest::run
 * feeds audio through host.process. Each test builds its own instances, so no state carries from
 * one test to the next.
 */
#include "ClapTestHelpers.h"
#include "TestSignal.h"

#include <thread>

using namespace ClapAbi;
using ClapTest::Instance;

namespace
{
// Returns false as soon as any sample in any channel is NaN or infinite, and true otherwise,
// including for a buffer with no channels or samples; it does not test for silence.
bool isSilentOrFinite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;

    return true;
}

// Sends one block of zeroed input with empty event lists and returns only the plug-in's status;
// the output buffer is not cleared and its contents are ignored.
std::int32_t processOnce (ClapHost& host, int channels = 2, int frames = 64)
{
    juce::AudioBuffer<float> input (channels, frames), output (channels, frames);
    input.clear();
    ClapHost::EventList in, out;
    return host.process (input, output, in, out);
}
} // namespace

// One instance is reactivated for every case, so the Oversample and SoftClip positions set once
// below must survive each deactivate and activate.
TEST (ClapLifecycle, ActivatesAtSeveralRatesAndBlockSizes)
{
    struct Case { double rate; int maxBlock; int blockSize; };
    // The last case is longer than the processor is ever prepared for: the layer splits it.
    const Case cases[] = { { 44100.0, 64, 64 }, { 48000.0, 512, 333 }, { 88200.0, 1024, 1024 },
                           { 96000.0, 4096, 4000 }, { 192000.0, 20000, 20000 } };

    Instance plugin;
    ASSERT_TRUE (plugin.loaded) << plugin.error;
    ClapTest::setPosition (plugin.host, "Oversample", 0.5f);
    ClapTest::setPosition (plugin.host, "SoftClip", 1.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, blocks of " + juce::String (c.blockSize));
        // Each pass ends with stopProcessing and deactivate, so this start can activate again with
        // the next rate and maximum block size.
        ASSERT_TRUE (plugin.start (c.rate, c.maxBlock));

        const auto input = TestSignal::make (c.rate, 0.5);
        const auto output = ClapTest::run (plugin.host, input, 2, c.blockSize);
        EXPECT_TRUE (isSilentOrFinite (output));
        // Only the second half of the output is measured, so that latency and start-up samples at
        // the front cannot hide a signal that should be there.
        EXPECT_GT (output.getMagnitude (0, output.getNumSamples() / 2, output.getNumSamples() / 2), 0.05f);
        // With Oversample at mid position the plug-in is expected to report a latency above zero
        // at every rate.
        EXPECT_GT (plugin.host.getLatency(), 0u);

        plugin.host.stopProcessing();
        plugin.host.deactivate();
    }
}

TEST (ClapLifecycle, RefusesCallsInTheWrongOrder)
{
    Instance plugin;
    ASSERT_TRUE (plugin.loaded) << plugin.error;
    auto& host = plugin.host;
    const auto* p = host.getPlugin();

    // Inited, not active.
    EXPECT_EQ (processOnce (host), ProcessStatus::error);
    EXPECT_FALSE (host.startProcessing());
    // A second init on an instance that has already been inited must return false.
    EXPECT_FALSE (p->init (p)) << "init twice";

    // Activation arguments outside what the ABI allows.
    for (auto [rate, minFrames, maxFrames] : { std::tuple { 0.0, 1u, 512u }, { -48000.0, 1u, 512u },
                                               { std::nan (""), 1u, 512u }, { 48000.0, 1u, 0u }, { 48000.0, 600u, 512u } })
        EXPECT_FALSE (host.activate (rate, minFrames, maxFrames)) << rate << " " << minFrames << " " << maxFrames;

    // Every refused argument set above must leave the plug-in inactive, or this first valid
    // activation would fail.
    ASSERT_TRUE (host.activate (48000.0, 1, 512));
    EXPECT_FALSE (host.activate (48000.0, 1, 512)) << "activate twice";
    // The layout is fixed while active; selecting one is accepted again only after deactivate.
    EXPECT_FALSE (host.selectLayout (1, 1)) << "layout changes only while inactive";
    EXPECT_EQ (processOnce (host), ProcessStatus::error) << "process before start_processing";

    ASSERT_TRUE (host.startProcessing());
    EXPECT_FALSE (host.startProcessing()) << "start twice";
    EXPECT_EQ (processOnce (host), ProcessStatus::continueProcessing);

    // Deactivating a processing plug-in would pull its buffers from under the audio thread.
    p->deactivate (p);
    // The deactivate call is ignored while processing, so the next block still returns
    // continueProcessing.
    EXPECT_EQ (processOnce (host), ProcessStatus::continueProcessing);

    // asAudioThread runs the lambda as the audio thread, so the error comes from the null process
    // pointer itself and not from a thread check.
    EXPECT_EQ (host.asAudioThread ([p] { return p->process (p, nullptr); }), ProcessStatus::error);
    host.stopProcessing();
    EXPECT_EQ (processOnce (host), ProcessStatus::error) << "process after stop_processing";
    // reset is called here while the plug-in is active but stopped, which is the state in which it
    // applies.
    host.reset();
    host.deactivate();
    host.reset(); // inactive: nothing to reset, nothing happens
    EXPECT_EQ (processOnce (host), ProcessStatus::error);
}

TEST (ClapLifecycle, RefusesBuffersThatDoNotMatchTheLayout)
{
    Instance plugin;
    ASSERT_TRUE (plugin.loaded) << plugin.error;
    ASSERT_TRUE (plugin.start (48000.0, 256));
    auto& host = plugin.host;

    juce::AudioBuffer<float> mono (1, 64), stereo (2, 64);
    mono.clear();
    stereo.clear();
    ClapHost::EventList in, out;
    // A block is refused when input and output channel counts differ from the active stereo
    // layout, in either direction.
    EXPECT_EQ (host.process (mono, stereo, in, out), ProcessStatus::error);
    EXPECT_EQ (host.process (stereo, mono, in, out), ProcessStatus::error);

    // No buffers at all.
    Process p {};
    p.framesCount = 64;
    // Every buffer pointer and count in this zeroed Process stays null or zero, while framesCount
    // claims 64 frames, and the plug-in must refuse it.
    EXPECT_EQ (host.asAudioThread ([&] { return host.getPlugin()->process (host.getPlugin(), &p); }), ProcessStatus::error);

    // An empty block is fine.
    juce::AudioBuffer<float> none (2, 0);
    // Zero frames with correctly shaped buffers is a valid no-op block.
    EXPECT_EQ (host.process (none, none, in, out), ProcessStatus::continueProcessing);
}

TEST (ClapLifecycle, RefusesCallsOnTheWrongThread)
{
    Instance plugin;
    ASSERT_TRUE (plugin.loaded) << plugin.error;
    auto& host = plugin.host;
    const auto* p = host.getPlugin();

    // Both values start opposite to what the plug-in should return, so the checks also fail if the
    // thread's calls leave them unchanged.
    bool activated = true;
    std::uint32_t count = 1;
    std::thread other ([&]
    {
        activated = p->activate (p, 48000.0, 1, 512);
        count = host.params->count (p);
    });
    other.join();

    EXPECT_FALSE (activated) << "activate is for the main thread";
    EXPECT_EQ (count, 0u) << "parameter queries are for the main thread";

    ASSERT_TRUE (host.activate (48000.0, 1, 512));
    // Called straight from the test's own thread, which is the main thread here, so
    // start_processing must refuse.
    EXPECT_FALSE (p->startProcessing (p)) << "start_processing is for the audio thread";
    ASSERT_TRUE (host.startProcessing());

    Process process {};
    // A direct call from the main thread fails, while the same block through processOnce, which
    // runs on the audio thread, succeeds.
    EXPECT_EQ (p->process (p, &process), ProcessStatus::error) << "process is for the audio thread";
    EXPECT_EQ (processOnce (host), ProcessStatus::continueProcessing);
}

TEST (ClapLifecycle, DestroyingAnActiveInstanceIsClean)
{
    // The instance is still started when abandon is called. Three rounds make any state left over
    // from one teardown show up in the next round.
    for (int round = 0; round < 3; ++round)
    {
        Instance plugin;
        ASSERT_TRUE (plugin.loaded) << plugin.error;
        ASSERT_TRUE (plugin.start (48000.0, 512));
        EXPECT_EQ (processOnce (plugin.host), ProcessStatus::continueProcessing);
        plugin.host.abandon();
    }
}

TEST (ClapLifecycle, CallsBeforeInitAreRefused)
{
    ClapModule module;
    juce::String error;
    ASSERT_TRUE (module.load (ClapTest::moduleFile(), error)) << error;
    const auto* factory = module.getFactory();

    // The bare host fills only its version and name fields and leaves every callback zeroed, so
    // the plug-in cannot rely on any host extension.
    ClapAbi::Host host {};
    host.clapVersion = ClapAbi::version;
    host.name = "bare";
    host.version = "1";

    const auto* p = factory->createPlugin (factory, &host, "com.Mellorvane.Tovik");
    ASSERT_NE (p, nullptr);

    // Before init, the plug-in must refuse activate, start_processing and process.
    EXPECT_FALSE (p->activate (p, 48000.0, 1, 512));
    EXPECT_FALSE (p->startProcessing (p));
    Process process {};
    EXPECT_EQ (p->process (p, &process), ProcessStatus::error);

    const auto* params = static_cast<const PluginParams*> (p->getExtension (p, Extension::params));
    ASSERT_NE (params, nullptr);
    // Before init, the parameter count is reported as zero.
    EXPECT_EQ (params->count (p), 0u);

    const auto* state = static_cast<const PluginState*> (p->getExtension (p, Extension::state));
    ASSERT_NE (state, nullptr);
    // The sink reports every byte as written, so a refused save can only come from the plug-in
    // being uninitialised.
    OutputStream sink { nullptr, [] (const OutputStream*, const void*, std::uint64_t size) { return (std::int64_t) size; } };
    EXPECT_FALSE (state->save (p, &sink));

    // A host with none of the optional extensions still gets a working plug-in.
    ASSERT_TRUE (p->init (p));
    // After init the same extension pointer now reports all 27 parameters.
    EXPECT_EQ (params->count (p), 27u);
    EXPECT_TRUE (p->activate (p, 48000.0, 1, 512));
    p->deactivate (p);
    p->destroy (p);
}

TEST (ClapLifecycle, OffersTheExtensionsItImplementsAndNoNotePorts)
{
    Instance plugin;
    ASSERT_TRUE (plugin.loaded) << plugin.error;
    auto& host = plugin.host;

    for (const auto* id : { Extension::state, Extension::render, Extension::latency, Extension::tail,
                            Extension::audioPorts, Extension::audioPortsConfig, Extension::audioPortsActivation,
                            Extension::audioPortsActivationDraft, Extension::params, Extension::notePorts,
                            Extension::timerSupport })
        EXPECT_NE (host.extension<void> (id), nullptr) << id;

    // No editor yet: a host must not be offered one.
    EXPECT_EQ (host.extension<void> (Extension::gui), nullptr);
    EXPECT_EQ (host.extension<void> ("clap.no-such-extension"), nullptr);

    const auto* notePorts = host.extension<PluginNotePorts> (Extension::notePorts);
    // Note ports are offered but empty in both directions, which marks the plug-in as audio-only.
    EXPECT_EQ (notePorts->count (host.getPlugin(), true), 0u);
    EXPECT_EQ (notePorts->count (host.getPlugin(), false), 0u);

    ASSERT_TRUE (plugin.start (48000.0, 512));
    // A tail of 0 is reported once active.
    EXPECT_EQ (host.tail->get (host.getPlugin()), 0u);
    EXPECT_FALSE (host.render->hasHardRealtimeRequirement (host.getPlugin()));
    host.stopProcessing();
    host.deactivate();
    // Render mode changes are accepted while the plug-in is inactive.
    EXPECT_TRUE (host.render->set (host.getPlugin(), RenderMode::offline));
    EXPECT_TRUE (host.render->set (host.getPlugin(), RenderMode::realtime));
    // 7 is not one of the render modes, so set refuses it.
    EXPECT_FALSE (host.render->set (host.getPlugin(), 7));
}

TEST (ClapLifecycle, OffersStereoAndMonoLayoutsAndDescribesThePorts)
{
    Instance plugin;
    ASSERT_TRUE (plugin.loaded) << plugin.error;
    auto& host = plugin.host;
    const auto* p = host.getPlugin();

    struct Expected { const char* name; std::uint32_t ins, outs; const char* inType; const char* outType; };
    const Expected configs[] = { { "Stereo", 2, 2, "stereo", "stereo" }, { "Mono", 1, 1, "mono", "mono" },
                                 { "Mono to Stereo", 1, 2, "mono", "stereo" } };

    // The three configurations are read by index 0 to 2, in the order of the expected table.
    ASSERT_EQ (host.audioPortsConfig->count (p), 3u);

    for (std::uint32_t i = 0; i < 3; ++i)
    {
        const auto& e = configs[i];
        AudioPortsConfig c {};
        ASSERT_TRUE (host.audioPortsConfig->get (p, i, &c));
        SCOPED_TRACE (e.name);
        EXPECT_STREQ (c.name, e.name);
        EXPECT_EQ (c.mainInputChannelCount, e.ins);
        EXPECT_EQ (c.mainOutputChannelCount, e.outs);
        EXPECT_STREQ (c.mainInputPortType, e.inType);
        EXPECT_STREQ (c.mainOutputPortType, e.outType);

        // Each configuration is selected by its id, and the audio ports extension must then
        // describe exactly one main input and one main output with its channel counts.
        ASSERT_TRUE (host.audioPortsConfig->select (p, c.id));
        ASSERT_EQ (host.audioPorts->count (p, true), 1u);
        ASSERT_EQ (host.audioPorts->count (p, false), 1u);

        AudioPortInfo in {}, out {};
        ASSERT_TRUE (host.audioPorts->get (p, 0, true, &in));
        ASSERT_TRUE (host.audioPorts->get (p, 0, false, &out));
        EXPECT_EQ (in.channelCount, e.ins);
        EXPECT_EQ (out.channelCount, e.outs);
        EXPECT_NE (in.flags & AudioPortFlag::isMain, 0u);
        EXPECT_STREQ (out.portType, e.outType);
        // Only equal channel counts may share one buffer.
        EXPECT_EQ (in.inPlacePair == out.id, e.ins == e.outs);
    }

    AudioPortsConfig none {};
    // Index 3 is one past the last configuration, and 99 is an id that no configuration uses.
    EXPECT_FALSE (host.audioPortsConfig->get (p, 3, &none));
    EXPECT_FALSE (host.audioPortsConfig->select (p, 99));
    AudioPortInfo port {};
    // Only port index 0 exists on each side.
    EXPECT_FALSE (host.audioPorts->get (p, 1, true, &port));

    const auto* activation = host.extension<PluginAudioPortsActivation> (Extension::audioPortsActivation);
    EXPECT_FALSE (activation->canActivateWhileProcessing (p));
    // Arguments are direction, port index, active and sample size: deactivating input port 0 at 32
    // bits is accepted.
    EXPECT_TRUE (activation->setActive (p, true, 0, false, 32));
    // Input port index 1 does not exist, so the request is refused.
    EXPECT_FALSE (activation->setActive (p, true, 1, false, 32));
    // A request for 64-bit samples on output port 0 is refused.
    EXPECT_FALSE (activation->setActive (p, false, 0, true, 64)) << "32-bit audio only";
}

TEST (ClapLifecycle, ProcessesMonoAsTheProcessorDoes)
{
    // 1 in, 1 out returns the left result of an identical stereo pair; 1 in, 2 out both.
    Instance mono, monoToStereo, stereo;
    for (auto* plugin : { &mono, &monoToStereo, &stereo })
    {
        ASSERT_TRUE (plugin->loaded) << plugin->error;
        // Each instance gets the same settings with drift at zero, and the outputs below are
        // compared sample for sample with exact float equality.
        ClapTest::setPosition (plugin->host, "FilterDrift", 0.0f);
        ClapTest::setPosition (plugin->host, "LowPassFrequency", 5.0f / 9.0f);
    }

    ASSERT_TRUE (mono.start (48000.0, 512, 1, 1));
    ASSERT_TRUE (monoToStereo.start (48000.0, 512, 1, 2));
    ASSERT_TRUE (stereo.start (48000.0, 512, 2, 2));

    const auto left = TestSignal::sine (1, 4800, 48000.0, 700.0, 0.5f);
    const auto pair = TestSignal::sine (2, 4800, 48000.0, 700.0, 0.5f);

    const auto a = ClapTest::run (mono.host, left, 1, 512);
    const auto b = ClapTest::run (monoToStereo.host, left, 2, 512);
    const auto c = ClapTest::run (stereo.host, pair, 2, 512);

    for (int i = 0; i < 4800; ++i)
    {
        // Mono output must match the stereo instance's left channel exactly, and both
        // mono-to-stereo channels must match the stereo pair.
        ASSERT_EQ (a.getSample (0, i), c.getSample (0, i)) << i;
        ASSERT_EQ (b.getSample (0, i), c.getSample (0, i)) << i;
        ASSERT_EQ (b.getSample (1, i), c.getSample (1, i)) << i;
    }
}
