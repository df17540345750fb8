/*
 * Tests the editor's randomize action against the processor: which parameters it may move, how the
 * new values are quantized, and that the host hears every change inside a begin/end gesture.
 * HostView records listener callbacks in the order the processor makes them. The Randomizer
 * fixture opens the editor and only then attaches HostView, and it detaches it before the base
 * teardown. Most tests seed window().random before each randomize() so runs repeat, then compare
 * values() snapshots by parameter index or walk host.events. The last test replaces the lock list
 * from a second thread while the randomizer runs.
 */
#include "EditorFixture.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace
{
// What a host sees of parameter changes: JUCE's wrappers listen to exactly these calls.
class HostView : public juce::AudioProcessorListener
{
public:
    enum class Kind { begin, change, end };
    // value is only meaningful for change events; begin and end store 0.
    struct Event { Kind kind; int index; float value; };

    // Appends in call order, which is what lets expectChangesInsideGestures check that each change
    // sits between its begin and end.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.push_back ({ Kind::change, index, value });
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ Kind::begin, index, 0.0f });
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ Kind::end, index, 0.0f });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<Event> events;
};

class Randomizer : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        openEditor();
        // Attached after openEditor, so anything sent while the editor opens is not recorded.
        processor->addListener (&host);
    }

    void TearDown() override
    {
        // Detached before EditorFixture::TearDown, the reverse of the order in SetUp.
        processor->removeListener (&host);
        EditorFixture::TearDown();
    }

    // Matches on the name cut to 50 characters; on a miss it records a non-fatal failure and
    // returns parameter 0 so the test can go on.
    juce::RangedAudioParameter& parameter (const juce::String& name)
    {
        for (auto* p : processor->getParameters())
            if (p->getName (50) == name)
                return ranged (p);
        ADD_FAILURE() << "no parameter " << name;
        return ranged (processor->getParameters()[0]);
    }

    static juce::RangedAudioParameter& ranged (juce::AudioProcessorParameter* p)
    {
        // Requires every parameter to derive from RangedAudioParameter.
        return *dynamic_cast<juce::RangedAudioParameter*> (p);
    }

    // Normalized values in parameter-index order, so two snapshots compare element by element and
    // index i is parameter i.
    std::vector<float> values()
    {
        std::vector<float> result;
        for (auto* p : processor->getParameters())
            result.push_back (p->getValue());
        return result;
    }

    juce::StringArray allNames()
    {
        juce::StringArray names;
        for (auto* p : processor->getParameters())
            names.add (p->getName (50));
        return names;
    }

    // Every change lies inside an open gesture of its own parameter, and every gesture closes.
    void expectChangesInsideGestures (const std::string& where)
    {
        // A missing index reads as false, so a first end or change on it fails. For example begin
        // 3, change 3, end 3 passes, while a lone change 5 fails.
        std::map<int, bool> open;
        for (const auto& e : host.events)
        {
            if (e.kind == HostView::Kind::begin)
            {
                EXPECT_FALSE (open[e.index]) << where << ": nested gesture on parameter " << e.index;
                open[e.index] = true;
            }
            else if (e.kind == HostView::Kind::end)
            {
                EXPECT_TRUE (open[e.index]) << where << ": end without begin on parameter " << e.index;
                open[e.index] = false;
            }
            else
            {
                EXPECT_TRUE (open[e.index]) << where << ": change outside a gesture on parameter " << e.index;
            }
        }
        // Any entry still true after the walk is a gesture that never ended.
        for (const auto& [index, isOpen] : open)
            EXPECT_FALSE (isOpen) << where << ": gesture left open on parameter " << index;
    }

    HostView host;
};

// Names grouped by how the tests expect randomize to treat them; continuous ones must land on
// whole hundredths of their 0 to 1 travel.
const char* const continuousNames[] = {
    "Volume", "Compressor Envelope", "High Pass Multiplier", "High Pass Resonance", "Low Pass Resonance",
    "Low Pass Multiplier", "Trip Speed", "Trip Volume", "Trip HP Freq", "Trip HP Q", "Trip LP Freq", "Trip LP Q",
    "Mix", "Output",
};
const char* const steppedNames[] = { "Low Pass Frequency", "High Pass Frequency", "Gain", "Compressor Amount" };
const char* const switchNames[] = { "Compressor Enable", "Filter Drift", "Trip Enable", "Trip Sync", "Soft Clip" };
// Parameters that randomize must leave alone whatever the lock list holds.
const char* const untouchedNames[] = { "Bypass", "Oversample", "Trip Wave", "Trip Phase" };
} // namespace

// Soft Clip is turned on even when it is locked, and it is the only thing that changes.
TEST_F (Randomizer, WithEverythingLockedOnlySoftClipChangesAndItTurnsOn)
{
    auto& softClip = parameter ("Soft Clip");
    softClip.setValueNotifyingHost (0.0f);
    processor->lockedParameters = allNames();
    auto expected = values();
    // The expected snapshot differs from the current one only in Soft Clip's slot.
    expected[(size_t) softClip.getParameterIndex()] = 1.0f;
    host.events.clear();

    window().randomize();

    EXPECT_EQ (values(), expected);
    // Exactly one gesture is expected: begin, change to 1, end.
    ASSERT_EQ (host.events.size(), 3u);
    for (const auto& e : host.events)
        EXPECT_EQ (e.index, softClip.getParameterIndex());
    EXPECT_EQ (host.events[1].value, 1.0f);
    expectChangesInsideGestures ("all locked");

    // Already on and locked: nothing to send at all.
    host.events.clear();
    window().randomize();
    EXPECT_TRUE (host.events.empty());
}

TEST_F (Randomizer, LockedControlsKeepTheirValuesAndUnlockedOnesMove)
{
    processor->lockedParameters = { "Mix", "Gain", "Trip Sync", "Bypass" };
    const auto before = values();
    std::map<juce::String, bool> moved;

    // Twenty seeds make it very likely that every unlocked parameter moves at least once; moved
    // accumulates with OR, so one move is enough.
    for (int seed = 1; seed <= 20; ++seed)
    {
        window().random.setSeed (seed);
        window().randomize();
        for (auto* p : processor->getParameters())
            moved[p->getName (50)] = moved[p->getName (50)] || p->getValue() != before[(size_t) p->getParameterIndex()];
    }

    // Bypass is locked too, but it is untouched in any case, so it is checked in the next test.
    for (const auto* name : { "Mix", "Gain", "Trip Sync" })
        EXPECT_FALSE (moved[name]) << name << " is locked";
    for (const auto* name : { "Output", "Volume", "Compressor Amount", "Low Pass Frequency", "Trip Enable" })
        EXPECT_TRUE (moved[name]) << name << " is unlocked";
}

TEST_F (Randomizer, NeverTouchesBypassOversamplingTheTripBoxOrTheModuleOrder)
{
    parameter ("Bypass").setValueNotifyingHost (0.0f);
    parameter ("Oversample").setValueNotifyingHost (0.75f);
    parameter ("Trip Wave").setValueNotifyingHost (parameter ("Trip Wave").convertTo0to1 (5.0f));
    parameter ("Trip Phase").setValueNotifyingHost (0.3f);
    // A non-default permutation, so a reset of the order to its default would be noticed.
    processor->setModuleOrder ({ 3, 1, 0, 2 });

    std::map<juce::String, float> kept;
    for (const auto* name : untouchedNames)
        kept[name] = parameter (name).getValue();
    host.events.clear();

    for (int seed = 1; seed <= 100; ++seed)
    {
        window().random.setSeed (seed);
        window().randomize();

        for (const auto* name : untouchedNames)
            EXPECT_EQ (parameter (name).getValue(), kept[name]) << name << " after seed " << seed;
        EXPECT_EQ (processor->getModuleOrder(), (std::array<int, 4> { 3, 1, 0, 2 })) << "seed " << seed;
        // Soft Clip must be on after every seed.
        EXPECT_TRUE (processor->softClipParam->isOn()) << "seed " << seed;
    }

    // Events accumulate over all 100 seeds; none of them may name an untouched parameter.
    for (const auto& e : host.events)
        for (const auto* name : untouchedNames)
            EXPECT_NE (e.index, parameter (name).getParameterIndex()) << name << " reached the host";
}

TEST_F (Randomizer, ContinuousPositionsAreWholeHundredthsAndStepsAreWholeSteps)
{
    // Index-to-name maps are used to classify each recorded event.
    std::map<int, const char*> continuous, stepped;
    for (const auto* name : continuousNames)
        continuous[parameter (name).getParameterIndex()] = name;
    for (const auto* name : steppedNames)
        stepped[parameter (name).getParameterIndex()] = name;

    bool sawZero = false, sawOne = false;
    std::map<int, std::vector<bool>> stepsSeen;

    // Events are never cleared, so the checks below see every change from all 300 runs.
    for (int seed = 1; seed <= 300; ++seed)
    {
        window().random.setSeed (seed);
        window().randomize();
    }

    for (const auto& e : host.events)
    {
        if (e.kind != HostView::Kind::change)
            continue;

        if (const auto c = continuous.find (e.index); c != continuous.end())
        {
            // For example 0.37 passes because 37.0 is within 1e-3 of its rounding, while 0.375
            // fails.
            EXPECT_NEAR (e.value * 100.0f, std::round (e.value * 100.0f), 1.0e-3f) << c->second << " got " << e.value;
            EXPECT_GE (e.value, 0.0f);
            EXPECT_LE (e.value, 1.0f);
            sawZero = sawZero || e.value == 0.0f;
            sawOne = sawOne || e.value == 1.0f;
        }
        else if (const auto s = stepped.find (e.index); s != stepped.end())
        {
            auto& p = ranged (processor->getParameters()[e.index]);
            // In real-world units a stepped parameter must sit on an integer. That integer indexes
            // seen, which has getNumSteps slots, so values are taken to run from 0 to getNumSteps
            // - 1.
            const auto step = p.convertFrom0to1 (e.value);
            EXPECT_EQ (step, std::round (step)) << s->second;
            auto& seen = stepsSeen[e.index];
            seen.resize ((size_t) p.getNumSteps());
            seen[(size_t) std::lround (step)] = true;
        }
    }

    // Across all continuous changes, both ends of the travel must come up at least once.
    EXPECT_TRUE (sawZero && sawOne) << "both ends of the travel come up";
    for (const auto& [index, seen] : stepsSeen)
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_TRUE (seen[i]) << stepped[index] << " never reached step " << i;
    // Each of the four stepped parameters must have produced at least one change.
    EXPECT_EQ (stepsSeen.size(), 4u);
}

TEST_F (Randomizer, TheHostSeesEveryChangeInsideAGestureAndTheEngineHoldsWhatTheHostSaw)
{
    for (int seed = 1; seed <= 30; ++seed)
    {
        host.events.clear();
        window().random.setSeed (seed);
        const auto before = values();
        // Cleared before each run, so the check at the end sees only this randomize.
        processor->parametersChanged = false;

        window().randomize();

        expectChangesInsideGestures ("seed " + std::to_string (seed));

        // Every value that moved was sent, and the last value sent is the one the parameter holds.
        std::map<int, float> lastSent;
        for (const auto& e : host.events)
            if (e.kind == HostView::Kind::change)
                lastSent[e.index] = e.value;

        const auto after = values();
        for (auto* p : processor->getParameters())
        {
            const auto i = p->getParameterIndex();
            if (after[(size_t) i] != before[(size_t) i])
            {
                ASSERT_TRUE (lastSent.count (i)) << p->getName (50) << " changed without the host hearing of it";
            }
            if (lastSent.count (i))
            {
                // Compared after a round trip through real-world units, so any snapping the range
                // applies does not cause a false mismatch.
                EXPECT_FLOAT_EQ (p->getValue(), ranged (p).convertTo0to1 (ranged (p).convertFrom0to1 (lastSent[i])))
                    << p->getName (50);
            }
        }
        EXPECT_TRUE (processor->parametersChanged.load()) << "the engine maps the new values on its next block";
    }
}

TEST_F (Randomizer, SteppedKnobsAloneStillReachTheHostAndTheEngine)
{
    // Everything but the four stepped knobs locked, Soft Clip already on: only steps can change.
    processor->softClipParam->setValueNotifyingHost (1.0f);
    // Every name is locked, then the four stepped names are unlocked.
    processor->lockedParameters = allNames();
    for (const auto* name : steppedNames)
        processor->lockedParameters.removeString (name);

    for (int seed = 1; seed <= 10; ++seed)
    {
        host.events.clear();
        processor->parametersChanged = false;
        const auto before = values();
        window().random.setSeed (seed);

        window().randomize();

        expectChangesInsideGestures ("seed " + std::to_string (seed));
        // The flag is required only when something moved, since a seed may leave every step where
        // it was.
        if (values() != before)
        {
            EXPECT_TRUE (processor->parametersChanged.load()) << "seed " << seed;
        }
        // Any event at all must belong to one of the stepped parameters.
        for (const auto& e : host.events)
        {
            const auto name = processor->getParameters()[e.index]->getName (50);
            EXPECT_TRUE (std::any_of (std::begin (steppedNames), std::end (steppedNames), [&] (const char* s) { return name == s; }))
                << name;
        }
    }
}

TEST_F (Randomizer, ReadsTheLockListThatAHostLoadsOnItsOwnThread)
{
    // A host may load state off the message thread; each load replaces the processor's lock
    // list while the user may be pressing the randomizer. (Under ThreadSanitizer an unguarded
    // read of the list is reported here.)
    processor->removeListener (&host);

    // Builds a saved state carrying the given lock list, writing both the list and its text under
    // the callback lock.
    const auto stateLocking = [this] (const juce::StringArray& names)
    {
        {
            const juce::ScopedLock lock (processor->getCallbackLock());
            processor->lockedParameters = names;
            processor->parameterLockText = names.joinIntoString ("|");
        }
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        return state;
    };
    const auto lockingMix = stateLocking ({ "Mix" });
    const auto lockingMore = stateLocking ({ "Mix", "Gain", "Output", "Volume", "Trip Speed", "Compressor Amount" });

    std::atomic<bool> done { false };
    // Alternates the two states until done is set, so the lock list keeps being replaced during
    // the 300 randomizes.
    std::thread hostThread ([&]
    {
        while (! done.load())
            for (const auto* state : { &lockingMix, &lockingMore })
                processor->setStateInformation (state->getData(), (int) state->getSize());
    });

    for (int i = 0; i < 300; ++i)
        window().randomize();

    done = true;
    // Joined before any check, so nothing below races with a load.
    hostThread.join();

    // The list the host left behind is the one honoured.
    processor->setStateInformation (lockingMore.getData(), (int) lockingMore.getSize());
    const auto lockedBefore = values();
    for (int seed = 1; seed <= 5; ++seed)
    {
        window().random.setSeed (seed);
        window().randomize();
        // Each locked value must still equal the snapshot taken right after the load, on every
        // seed.
        for (const auto* name : { "Mix", "Gain", "Output", "Volume", "Trip Speed", "Compressor Amount" })
            EXPECT_EQ (parameter (name).getValue(), lockedBefore[(size_t) parameter (name).getParameterIndex()]) << name;
    }
}
