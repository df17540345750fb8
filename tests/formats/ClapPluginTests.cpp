// The CLAP layer in this process, so a test can reach the processor behind it and act as its
// editor does.

#include "AllocationCounter.h"
#include "ClapHost.h"
#include "ClapPlayHead.h"
#include "ClapPlugin.h"

#include <gtest/gtest.h>

using namespace ClapAbi;

// The plug-in's CLAP entry, linked into this test executable, which is where each InProcess takes
// its factory.
extern "C" const ClapAbi::PluginEntry clap_entry;

namespace
{
// Loads the plug-in through a test host in this process and gives the test direct access to the
// JUCE processor and its parameters.
struct InProcess
{
    InProcess()
    {
        const auto* factory = static_cast<const PluginFactory*> (clap_entry.getFactory (pluginFactoryId));
        juce::String error;
        // Stays false if the entry has no factory or creation fails, and every test asserts it
        // before going further.
        loaded = factory != nullptr && host.create (*factory, error);
        EXPECT_TRUE (loaded) << error;
        // Counts each time the plug-in asks the host to flush, which is how a test can tell
        // whether it asked.
        host.onFlushRequested = [this] { ++flushRequests; };
    }

    juce::AudioProcessor& processor() const
    {
        return *static_cast<ClapPlugin*> (host.getPlugin()->pluginData)->getProcessor();
    }

    juce::AudioProcessorParameter& parameter (const juce::String& id) const
    {
        // A linear search by paramID. An id that nothing matches throws, so the test ends with the
        // exception.
        for (auto* p : processor().getParameters())
            if (dynamic_cast<juce::AudioProcessorParameterWithID*> (p)->paramID == id)
                return *p;
        throw std::runtime_error ("no parameter " + id.toStdString());
    }

    // What the editor does when the user drags a knob.
    void drag (const juce::String& id, std::initializer_list<float> positions) const
    {
        auto& p = parameter (id);
        p.beginChangeGesture();
        for (auto v : positions)
            p.setValueNotifyingHost (v);
        p.endChangeGesture();
    }

    // A flattened out-event. For gesture events value stays 0, so an expected list can just write
    // 0.0.
    struct Seen { std::uint16_t type; Id id; double value; };

    static std::vector<Seen> seen (const ClapHost::EventList& events)
    {
        std::vector<Seen> result;
        for (int i = 0; i < events.size(); ++i)
        {
            const auto& h = events[i];
            // Anything that is not a value event is read as a gesture event, which carries only a
            // parameter id.
            if (h.type == EventType::paramValue)
            {
                const auto& e = reinterpret_cast<const EventParamValue&> (h);
                result.push_back ({ h.type, e.paramId, e.value });
            }
            else
            {
                result.push_back ({ h.type, reinterpret_cast<const EventParamGesture&> (h).paramId, 0.0 });
            }
        }
        return result;
    }

    ClapHost host;
    bool loaded = false;
    int flushRequests = 0;
};

bool operator== (const InProcess::Seen& a, const InProcess::Seen& b)
{
    return a.type == b.type && a.id == b.id && a.value == b.value;
}

// Lets gtest print a Seen when two lists differ, instead of dumping raw bytes.
void PrintTo (const InProcess::Seen& s, std::ostream* os)
{
    *os << "{type " << s.type << ", id " << s.id << ", value " << s.value << "}";
}
} // namespace

TEST (ClapPlugin, EditorChangesReachTheHostAsGesturesAndValuesThroughFlush)
{
    // A host may flush inactive (main thread), active, or between two process calls (audio thread).
    struct Stage { const char* name; bool activate, process; };
    // The same drag-then-flush sequence runs in the three states where a host may call flush.
    for (const auto& stage : { Stage { "inactive", false, false }, Stage { "active", true, false },
                               Stage { "between process calls", true, true } })
    {
        SCOPED_TRACE (stage.name);
        InProcess plugin;
        ASSERT_TRUE (plugin.loaded);
        const auto output = plugin.host.findParam ("Output")->info;
        const auto gain = plugin.host.findParam ("Gain")->info;
        const auto mix = plugin.host.findParam ("Mix")->info;

        juce::AudioBuffer<float> input (2, 256), audio (2, 256);
        input.clear();
        ClapHost::EventList in, out;
        if (stage.activate)
        {
            ASSERT_TRUE (plugin.host.activate (48000.0, 1, 256));
        }
        if (stage.process)
        {
            ASSERT_TRUE (plugin.host.startProcessing()
                         && plugin.host.process (input, audio, in, out) == ProcessStatus::continueProcessing);
        }

        // Two values inside one gesture, then a one-value gesture on Gain. 3/6 is half-way, which
        // for this stepped parameter comes back as plain step 3.
        plugin.drag ("Output", { 0.6f, 0.7f });
        plugin.drag ("Gain", { 3.0f / 6.0f });
        if (! stage.process)
        {
            // While it processes, the host gathers events itself in each block, so the request is
            // only checked in the stages that do not process.
            EXPECT_GE (plugin.flushRequests, 1) << "a plug-in that is not processing asks the host to flush";
        }

        // A value going the other way through the same flush: the host sets Mix while collecting
        // the editor's changes.
        in.addParamValue (0, mix.id, 0.25, mix.cookie);
        plugin.host.flush (in, out);

        const std::vector<InProcess::Seen> expected {
            { EventType::paramGestureBegin, output.id, 0.0 },
            { EventType::paramValue, output.id, (double) 0.6f },
            { EventType::paramValue, output.id, (double) 0.7f },
            { EventType::paramGestureEnd, output.id, 0.0 },
            { EventType::paramGestureBegin, gain.id, 0.0 },
            { EventType::paramValue, gain.id, 3.0 }, // stepped: the step index
            { EventType::paramGestureEnd, gain.id, 0.0 },
        };
        // Every gesture and value comes out in the order it was made, each gesture wrapped in its
        // own begin and end.
        EXPECT_EQ (InProcess::seen (out), expected);
        // The incoming Mix event is applied by the flush that carries it.
        EXPECT_EQ (*plugin.host.getParamValue (mix.id), 0.25);

        // Handed over once.
        in.clear();
        out.clear();
        // A second flush with nothing new returns nothing, so each queued change leaves exactly
        // once.
        plugin.host.flush (in, out);
        EXPECT_EQ (out.size(), 0);
    }
}

TEST (ClapPlugin, EditorChangesWhileProcessingGoOutWithTheNextBlock)
{
    InProcess plugin;
    ASSERT_TRUE (plugin.loaded);
    ASSERT_TRUE (plugin.host.activate (48000.0, 1, 256) && plugin.host.startProcessing());
    const auto mix = plugin.host.findParam ("Mix")->info;

    plugin.drag ("Mix", { 0.25f });
    // A drag while processing raises no flush request, since the next process call picks the
    // events up.
    EXPECT_EQ (plugin.flushRequests, 0) << "a processing host collects them itself";

    juce::AudioBuffer<float> input (2, 256), output (2, 256);
    input.clear();
    ClapHost::EventList in, out;

    // A host whose queue is full takes them a block later.
    out.capacity = 1;
    ASSERT_EQ (plugin.host.process (input, output, in, out), ProcessStatus::continueProcessing);
    // Only the gesture begin fits. The value and the gesture end have to stay queued, not be
    // dropped.
    EXPECT_EQ (out.size(), 1);
    out.capacity = 100;
    // out is not cleared between the two calls, so the comparison below covers both blocks: three
    // events in order, none lost or repeated.
    ASSERT_EQ (plugin.host.process (input, output, in, out), ProcessStatus::continueProcessing);

    const std::vector<InProcess::Seen> expected {
        { EventType::paramGestureBegin, mix.id, 0.0 },
        { EventType::paramValue, mix.id, (double) 0.25f },
        { EventType::paramGestureEnd, mix.id, 0.0 },
    };
    EXPECT_EQ (InProcess::seen (out), expected);
}

TEST (ClapPlugin, LoadingHostStateSendsNothingBack)
{
    // Two separate instances: the state is saved from one and loaded into the other.
    InProcess source, plugin;
    ASSERT_TRUE (source.loaded && plugin.loaded);
    source.drag ("Mix", { 0.3f });
    const auto state = source.host.saveState();
    ASSERT_TRUE (state.has_value());

    const auto flushesBefore = plugin.flushRequests;
    ASSERT_TRUE (plugin.host.loadState (*state));
    // Loading state must not make the plug-in ask for a flush, because the host already knows the
    // values it loaded.
    EXPECT_EQ (plugin.flushRequests, flushesBefore);

    ClapHost::EventList in, out;
    plugin.host.flush (in, out);
    EXPECT_EQ (out.size(), 0);
    // The loaded Mix value of 0.3 reaches the host's view without any event being sent back.
    EXPECT_EQ (*plugin.host.getParamValue (plugin.host.findParam ("Mix")->info.id), (double) 0.3f);

    // The processor's own later changes are sent again.
    plugin.drag ("Mix", { 0.4f });
    plugin.host.flush (in, out);
    // Three events: gesture begin, value, gesture end. So muting the echo during the load did not
    // outlast it.
    EXPECT_EQ (out.size(), 3);
}

TEST (ClapPlugin, AFullQueueEndsInAValueRescan)
{
    InProcess plugin;
    ASSERT_TRUE (plugin.loaded);

    auto& p = plugin.parameter ("Output");
    // Ten more changes than the queue holds. The values cycle through hundredths so that
    // consecutive ones differ.
    for (int i = 0; i < ClapEventQueue::capacity + 10; ++i)
        p.setValueNotifyingHost ((float) (i % 100) / 100.0f);

    // The overflow is handled on the main thread: it becomes a single rescan request with the
    // values flag set, in place of the events that did not fit.
    plugin.host.runMainThreadTasks();
    EXPECT_EQ (plugin.host.requests.paramRescans.load(), 1);
    EXPECT_NE (plugin.host.requests.paramRescanFlags.load() & (int) ParamRescan::values, 0);
}

TEST (ClapPlugin, PumpsTheMessageLoopOnTheHostsTimer)
{
    InProcess plugin;
    ASSERT_TRUE (plugin.loaded);
    // Asked for once init has returned: when the host calls back, as init asked it to.
    EXPECT_TRUE (plugin.host.getTimers().empty());
    // Init only asked for a callback, and the timer is registered when the host answers it on the
    // main thread.
    EXPECT_EQ (plugin.host.requests.callback.load(), 1);
    plugin.host.runMainThreadTasks();
    ASSERT_EQ (plugin.host.getTimers().size(), 1u);

    bool delivered = false;
    // A JUCE async message counts as delivered only if the host's main-thread work pumps the JUCE
    // message queue.
    juce::MessageManager::callAsync ([&] { delivered = true; });
    plugin.host.runMainThreadTasks();
    EXPECT_TRUE (delivered);

    plugin.host.destroy();
    // Destroying the plug-in unregisters its timer.
    EXPECT_TRUE (plugin.host.getTimers().empty()) << "the timer goes with the plug-in";
}

TEST (ClapPlugin, StateChangesOutsideParametersMarkTheHostsStateDirty)
{
    InProcess plugin;
    ASSERT_TRUE (plugin.loaded);

    // A change to something other than a parameter, made here on the test's thread, still has to
    // end up as a mark-dirty call to the host.
    plugin.processor().updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
    EXPECT_EQ (plugin.host.requests.markDirty.load(), 0) << "only on the main thread, when the host calls back";
    plugin.host.runMainThreadTasks();
    EXPECT_EQ (plugin.host.requests.markDirty.load(), 1);
}

TEST (ClapPlugin, ProcessingAndFlushingAllocateNothingEvenWithEventsInsideTheBlock)
{
    InProcess plugin;
    ASSERT_TRUE (plugin.loaded);
    ASSERT_TRUE (plugin.host.selectLayout (2, 2) && plugin.host.activate (48000.0, 1, 512) && plugin.host.startProcessing());

    // Every list and buffer made before counting; the plug-in gets new values at three samples a
    // block, and the transport moves inside the block.
    ClapHost::EventList in, out;
    EventTransport transport {};
    // The header puts the transport at sample 200, between the Mix value at 100 and the low-pass
    // value at 300, so the in-list stays in time order. The same transport is also passed as the
    // block's starting transport.
    transport.header = { sizeof (transport), 200, coreEventSpace, EventType::transport, 0 };
    transport.flags = TransportFlag::hasTempo | TransportFlag::hasSecondsTimeline | TransportFlag::isPlaying;
    transport.tempo = 100.0;

    const auto output = plugin.host.findParam ("Output")->info;
    const auto mix = plugin.host.findParam ("Mix")->info;
    const auto lowPass = plugin.host.findParam ("LowPassFrequency")->info;
    in.addParamValue (0, output.id, 0.3, output.cookie);
    // Mix is given no cookie, unlike the other two values.
    in.addParamValue (100, mix.id, 0.6);
    in.addTransport (transport);
    in.addParamValue (300, lowPass.id, 7.0, lowPass.cookie);

    // A flush between blocks, on the audio thread, moves two values back and forth.
    ClapHost::EventList flushed[2];
    flushed[0].addParamValue (0, output.id, 0.7, output.cookie);
    flushed[0].addParamValue (0, lowPass.id, 2.0);
    flushed[1].addParamValue (0, output.id, 0.3, output.cookie);
    flushed[1].addParamValue (0, lowPass.id, 5.0);

    juce::AudioBuffer<float> input (2, 512), result (2, 512);
    input.clear();
    input.setSample (0, 0, 1.0f);

    // Four warm-up rounds apply each flushed list twice, so any work done on first use happens
    // before the counter starts.
    for (int i = 0; i < 4; ++i)
    {
        plugin.host.process (input, result, in, out, &transport);
        plugin.host.flush (flushed[i % 2], out);
    }

    // From here on, process and flush together must not allocate at all, over 100 blocks.
    AllocationCounter counter;
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_EQ (plugin.host.process (input, result, in, out, &transport), ProcessStatus::continueProcessing);
        plugin.host.flush (flushed[i % 2], out);
    }
    EXPECT_EQ (counter.count(), 0);
    // The last round has i = 99, so it used flushed[1], which sets the low-pass value to 5.
    EXPECT_EQ (*plugin.host.getParamValue (lowPass.id), 5.0) << "the last flush was applied";
}

TEST (ClapParametersMapping, PlainValuesAreStepIndicesOrPositions)
{
    // Seven steps give plain values 0 to 6. So plain 3 maps to 0.5, plain 6 maps to 1, and
    // out-of-range plains clamp to the ends.
    ClapParameters::Entry stepped;
    stepped.numSteps = 7;
    ClapParameters::Entry continuous;

    struct Case { const ClapParameters::Entry* entry; double plain; float normalised; };
    const Case toNormalised[] = {
        { &stepped, 0.0, 0.0f }, { &stepped, 3.0, 0.5f }, { &stepped, 6.0, 1.0f },
        { &stepped, 2.9, 2.0f / 6.0f },   // truncated, as the ABI says
        { &stepped, -4.0, 0.0f }, { &stepped, 60.0, 1.0f },
        { &continuous, 0.25, 0.25f }, { &continuous, -1.0, 0.0f }, { &continuous, 2.0, 1.0f },
    };

    for (const auto& c : toNormalised)
        EXPECT_FLOAT_EQ (ClapParameters::normalisedFromPlain (*c.entry, c.plain), c.normalised) << c.plain;

    // NaN is passed through, not clamped.
    EXPECT_TRUE (std::isnan (ClapParameters::normalisedFromPlain (continuous, std::nan (""))));
    // The other way rounds to the nearest step: 0.49 × 6 = 2.94 becomes 3.
    EXPECT_EQ (ClapParameters::plainFromNormalised (stepped, 0.49f), 3.0);
    EXPECT_EQ (ClapParameters::plainFromNormalised (continuous, 0.49f), (double) 0.49f);
}

TEST (ClapPlayHeadTest, GivesTheHostsTransportMovedOnToEachPartOfTheBlock)
{
    EventTransport t {};
    t.header = { sizeof (t), 0, coreEventSpace, EventType::transport, 0 };
    t.flags = TransportFlag::hasTempo | TransportFlag::hasTimeSignature | TransportFlag::hasSecondsTimeline
              | TransportFlag::hasBeatsTimeline | TransportFlag::isPlaying;
    t.tempo = 90.0;
    t.timeSignatureNumerator = 6;
    t.timeSignatureDenominator = 8;
    t.songPosSeconds = 2 * secTimeFactor;
    t.songPosBeats = 3 * beatTimeFactor;
    t.barStart = 3 * beatTimeFactor;
    t.barNumber = 1;

    ClapPlayHead head;
    // No transport event means no position at all, rather than a zero position.
    head.beginBlock (nullptr, 48000.0);
    EXPECT_FALSE (head.getPosition().hasValue()) << "a free-running host has no position";

    head.beginBlock (&t, 48000.0);
    // 4800 samples at 48 kHz is 0.1 s. Seconds go from 2 to 2.1, which is 100800 samples. Beats
    // advance by 0.1 × 90 / 60 = 0.15, from 3 to 3.15.
    head.moveTo (4800); // a tenth of a second into the block
    auto pos = head.getPosition();
    ASSERT_TRUE (pos.hasValue());
    EXPECT_EQ (*pos->getBpm(), 90.0);
    EXPECT_EQ (pos->getTimeSignature()->numerator, 6);
    EXPECT_EQ (pos->getTimeSignature()->denominator, 8);
    EXPECT_DOUBLE_EQ (*pos->getTimeInSeconds(), 2.1);
    EXPECT_EQ (*pos->getTimeInSamples(), 100800);
    EXPECT_DOUBLE_EQ (*pos->getPpqPosition(), 3.0 + 0.1 * 90.0 / 60.0);
    EXPECT_EQ (*pos->getBarCount(), 1);
    EXPECT_TRUE (pos->getIsPlaying());

    // A stopped transport stays where it is; a new one inside the block counts from its own sample.
    t.flags &= ~TransportFlag::isPlaying;
    head.beginBlock (&t, 48000.0);
    head.moveTo (4800);
    // Stopped, the position does not move with moveTo and stays at 2 s.
    EXPECT_DOUBLE_EQ (*head.getPosition()->getTimeInSeconds(), 2.0);

    t.flags |= TransportFlag::isPlaying;
    t.tempo = 120.0;
    // The new transport takes effect at sample 2400, so moving to 4800 adds only 2400 samples, or
    // 0.05 s at the new event's position: 2.05.
    head.update (t, 2400);
    head.moveTo (4800);
    pos = head.getPosition();
    EXPECT_EQ (*pos->getBpm(), 120.0);
    EXPECT_DOUBLE_EQ (*pos->getTimeInSeconds(), 2.05);

    // Without the optional parts, the processor keeps its own defaults.
    t.flags = 0;
    head.beginBlock (&t, 48000.0);
    pos = head.getPosition();
    // With flags at zero, none of the optional fields is filled in, and playing reads false.
    EXPECT_FALSE (pos->getBpm().hasValue());
    EXPECT_FALSE (pos->getTimeInSeconds().hasValue());
    EXPECT_FALSE (pos->getIsPlaying());
}
