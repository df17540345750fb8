/*
 * Checks how TovikInput writes and reads its XML state by three paths: the host's binary blob
 * (getStateInformation and setStateInformation), state text (applyStateText) and direct loading
 * (loadFromXml with a preset flag). Most tests build a state with toXml, edit one attribute, load
 * it back and compare snapshots. Each test pins one reading rule: attribute order, byte-stable
 * round trips, lock-text splitting, tag matching, fallbacks for bad choice, number and module
 * values, locks, host notification, and data that holds no element.
 */
#include "ProcessorTestHelpers.h"
#include "TestDocuments.h"

using namespace testhelpers;

namespace
{
using StateTest = TestDocuments;

// Returns the bytes a host would store, so two saves can be compared byte for byte.
juce::MemoryBlock hostState (TovikInput& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Wraps the XML in the same binary form a host hands back, so edited XML reaches the processor by
// the host's path rather than through loadFromXml.
void setHostState (TovikInput& p, const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    p.setStateInformation (block.getData(), (int) block.getSize());
}
} // namespace

TEST_F (StateTest, WritesParametersThenVersionThenModulesInOrder)
{
    TovikInput p;
    // A non-identity order, so the Module attributes are seen to hold the stored order and not
    // their own index.
    p.setModuleOrder ({ 2, 0, 3, 1 });
    const auto xml = p.toXml();

    EXPECT_EQ (xml->getTagName(), "Tovik_SETTINGS");

    juce::StringArray expected;
    // Every parameter is a ranged parameter, so its ID keys its attribute, in the processor's own
    // parameter order.
    for (auto* candidate : p.getParameters())
        expected.add (dynamic_cast<juce::RangedAudioParameter*> (candidate)->getParameterID());
    expected.addArray ({ "Version", "Module0", "Module1", "Module2", "Module3" });

    juce::StringArray names;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        names.add (xml->getAttributeName (i));

    EXPECT_EQ (names, expected);
    // 27 parameters plus Version and the four Module attributes.
    EXPECT_EQ (names.size(), 27 + 5);
    EXPECT_EQ (xml->getStringAttribute ("Version"), "1.1.0");
    // Choices are written as their texts, while continuous and on/off values are written as
    // numbers, so Volume reads 0.5 and Bypass 1.0 by default.
    EXPECT_EQ (xml->getStringAttribute ("Gain"), "0");
    EXPECT_EQ (xml->getStringAttribute ("HighPassFrequency"), "off");
    EXPECT_EQ (xml->getStringAttribute ("TripWave"), "SINE");
    EXPECT_EQ (xml->getStringAttribute ("Oversample"), "OFF");
    EXPECT_EQ (xml->getDoubleAttribute ("Volume"), 0.5);
    EXPECT_EQ (xml->getDoubleAttribute ("Bypass"), 1.0);
    EXPECT_EQ (xml->getStringAttribute ("Module0"), "2");
    EXPECT_EQ (xml->getStringAttribute ("Module3"), "1");
    // A fresh processor has no preset name and writes no Preset attribute at all.
    EXPECT_FALSE (xml->hasAttribute ("Preset"));
}

TEST_F (StateTest, HostStateRoundTripsEveryParameterModuleOrderPresetAndLocks)
{
    TovikInput source;
    setDistinctState (source);
    source.presetName = "/some/where/My Preset.mvp";
    source.lockedParameters = { "Mix", "Low Pass Frequency" };
    source.parameterLockText = "Mix|Low Pass Frequency";
    const auto saved = hostState (source);

    TovikInput restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_TRUE (sameState (snapshot (restored), snapshot (source)));
    // The expected reversed order is the one setDistinctState leaves on source.
    EXPECT_EQ (restored.getModuleOrder(), (std::array<int, 4> { 3, 2, 1, 0 }));
    EXPECT_EQ (restored.presetName, source.presetName);
    EXPECT_EQ (restored.lockedParameters, source.lockedParameters);
    EXPECT_EQ (restored.parameterLockText, source.parameterLockText);
    const auto resaved = hostState (restored);
    // Two saves of one unchanged processor must give identical bytes.
    EXPECT_EQ (hostState (restored), resaved) << "saving changes nothing";

    // A restored state is a fixed point: restoring and saving it again gives the same bytes.
    TovikInput again;
    again.setStateInformation (resaved.getData(), (int) resaved.getSize());
    EXPECT_EQ (hostState (again), resaved);
}

TEST_F (StateTest, LockTextSplitsAtEveryBar)
{
    struct Case { const char* text; juce::StringArray expected; };
    // Text is split at every bar, with no quoting or trimming: empty text gives no names, two bars
    // in a row give an empty name, and quotes stay inside the pieces they touch.
    const Case cases[] = {
        { "", {} }, { "Mix", { "Mix" } }, { "Mix|Output", { "Mix", "Output" } }, { "a||b", { "a", "", "b" } },
        { "\"Mix|Output\"", { "\"Mix", "Output\"" } },
    };

    for (const auto& c : cases)
    {
        TovikInput p;
        auto xml = p.toXml();
        xml->setAttribute ("ParameterLock", c.text);
        setHostState (p, *xml);
        EXPECT_EQ (p.lockedParameters, c.expected) << c.text;
        // The raw text is kept as given, alongside the split list.
        EXPECT_EQ (p.parameterLockText, c.text);
    }
}

TEST_F (StateTest, TagIsComparedWithoutCaseAndForeignStatesChangeNothing)
{
    TovikInput p;
    setDistinctState (p);
    auto xml = p.toXml();
    // The tag is matched without regard to case.
    xml->setTagName ("tovik_settings");
    xml->setAttribute ("Preset", "from state");
    // An empty ParameterLock must clear locks the target already holds, as it does with lower's
    // "Mix" lock.
    xml->setAttribute ("ParameterLock", "");

    TovikInput lower;
    lower.lockedParameters = { "Mix" };
    setHostState (lower, *xml);
    EXPECT_TRUE (sameState (snapshot (lower), snapshot (p)));
    EXPECT_EQ (lower.presetName, "from state");
    EXPECT_TRUE (lower.lockedParameters.isEmpty());

    // Near misses are rejected outright, leaving parameters, preset name and locks as they were:
    // another prefix, a prefix of the tag, a longer tag and another settings tag.
    for (const auto* tag : { "Other_SETTINGS", "Tovik", "Tovik_SETTINGSX", "Tovik_GLOBAL_SETTINGS" })
    {
        TovikInput target;
        target.presetName = "mine";
        target.lockedParameters = { "Mix" };
        target.parameterLockText = "Mix";
        const auto before = snapshot (target);

        xml->setTagName (tag);
        setHostState (target, *xml);
        EXPECT_EQ (snapshot (target), before) << tag;
        EXPECT_EQ (target.presetName, "mine") << tag;
        EXPECT_EQ (target.lockedParameters, juce::StringArray { "Mix" }) << tag;
        EXPECT_EQ (target.parameterLockText, "Mix") << tag;

        const auto before2 = snapshot (target);
        // The text path must reject the same tags.
        target.applyStateText (xml->toString());
        EXPECT_EQ (snapshot (target), before2) << tag << " as text";
    }
}

TEST_F (StateTest, ChoiceTextsNotInTheListSelectTheFirstChoice)
{
    struct Case { const char* id; const char* text; float expected; };
    // Expected values are normalised, so 0.0 is the first choice and 1.0 the last. Matching is
    // exact, so "4.8 KHZ" falls back to the first choice while "4.8 kHz" selects the last.
    const Case cases[] = {
        { "HighPassFrequency", "99 Hz", 0.0f }, { "HighPassFrequency", "", 0.0f },
        { "HighPassFrequency", "4.8 kHz", 1.0f }, { "HighPassFrequency", "4.8 KHZ", 0.0f },
        { "Oversample", "32X", 0.0f }, { "Oversample", "4X", 0.5f }, { "TripWave", "S&H", 1.0f },
        { "Gain", "7", 0.0f }, { "Gain", "6", 1.0f },
    };

    for (const auto& c : cases)
    {
        TovikInput p;
        setDistinctState (p);
        p.applyStateText (stateTextWith (p, c.id, c.text));
        EXPECT_FLOAT_EQ (param (p, c.id)->getValue(), c.expected) << c.id << " = '" << c.text << "'";
    }

    // A missing choice attribute selects the first choice too.
    TovikInput p;
    setDistinctState (p);
    auto xml = p.toXml();
    xml->removeAttribute ("LowPassFrequency");
    p.applyStateText (xml->toString());
    EXPECT_EQ (param (p, "LowPassFrequency")->getValue(), 0.0f);
}

TEST_F (StateTest, ContinuousValuesThatAreNotFiniteOrMissingGiveTheDefault)
{
    struct Case { const char* text; float expected; };
    const Case cases[] = {
        { "nan", 0.5f }, { "NaN", 0.5f }, { "inf", 0.5f }, { "-inf", 0.5f }, { "1e400", 0.5f },
        { "1e999999999999", 0.5f }, { "0", 0.0f }, { "abc", 0.0f }, { "0.25", 0.25f },
        { "5", 1.0f }, { "-2", 0.0f }, { nullptr, 0.5f },
    };

    for (const auto& c : cases)
    {
        TovikInput p;
        // Starts away from the defaults so that a fallback to the default can be seen.
        param (p, "Volume")->setValueNotifyingHost (0.9f);
        param (p, "Bypass")->setValueNotifyingHost (0.0f);
        auto xml = p.toXml();

        if (c.text == nullptr)
            xml->removeAttribute ("Volume");
        else
            xml->setAttribute ("Volume", c.text);

        // An on/off parameter takes the same rules: its default is on.
        xml->setAttribute ("Bypass", c.text == nullptr ? "nan" : c.text);
        p.applyStateText (xml->toString());

        const auto label = c.text == nullptr ? "missing" : c.text;
        EXPECT_FLOAT_EQ (param (p, "Volume")->getValue(), c.expected) << label;
        const auto bypass = param (p, "Bypass")->getValue();
        // Bypass is only checked to stay within its range here.
        EXPECT_TRUE (bypass >= 0.0f && bypass <= 1.0f) << label;
    }
}

TEST_F (StateTest, ModuleOrderIsTakenOnlyAsAPermutation)
{
    struct Case { const char* name; std::array<const char*, 4> attributes; std::array<int, 4> expected; };
    // A missing entry takes its own index, so a missing Module2 puts 2 in that slot. Any result
    // that is not then a permutation of 0..3 gives the identity order.
    const Case cases[] = {
        { "reordered", { "3", "1", "0", "2" }, { 3, 1, 0, 2 } },
        { "Module2 missing", { "0", "1", nullptr, "3" }, { 0, 1, 2, 3 } },
        { "Module2 missing, others moved", { "3", "1", nullptr, "0" }, { 3, 1, 2, 0 } },
        { "all missing", { nullptr, nullptr, nullptr, nullptr }, { 0, 1, 2, 3 } },
        { "duplicate", { "0", "0", "1", "2" }, { 0, 1, 2, 3 } },
        { "out of range", { "4", "1", "2", "3" }, { 0, 1, 2, 3 } },
        { "negative", { "-1", "1", "2", "3" }, { 0, 1, 2, 3 } },
        { "overflowing", { "-2147483648", "99999999999", "2", "3" }, { 0, 1, 2, 3 } },
        { "not numbers", { "PRE", "COMP", "HPF", "LPF" }, { 0, 1, 2, 3 } },
    };

    for (const auto& c : cases)
    {
        TovikInput p;
        // Starts from a non-identity order, so a fallback to identity can be told apart from
        // keeping the previous order.
        p.setModuleOrder ({ 1, 2, 3, 0 });
        auto xml = p.toXml();

        for (size_t i = 0; i < 4; ++i)
        {
            const auto key = "Module" + juce::String (i);
            if (c.attributes[i] == nullptr)
                xml->removeAttribute (key);
            else
                xml->setAttribute (key, c.attributes[i]);
        }

        setHostState (p, *xml);
        EXPECT_EQ (p.getModuleOrder(), c.expected) << c.name;
    }
}

TEST_F (StateTest, LocksHoldAgainstPresetsButNotAgainstHostState)
{
    TovikInput source;
    setDistinctState (source);
    param (source, "Bypass")->setValueNotifyingHost (0.0f);
    const auto xml = source.toXml();

    TovikInput preset;
    // The lock is written as the spaced name, while the attribute key is "LowPassFrequency".
    preset.lockedParameters = { "Low Pass Frequency" };
    const auto lockedBefore = param (preset, "LowPassFrequency")->getValue();
    // true loads as a preset: locked parameters keep their values and Bypass is not read.
    preset.loadFromXml (xml.get(), true);
    EXPECT_EQ (param (preset, "LowPassFrequency")->getValue(), lockedBefore);
    EXPECT_EQ (param (preset, "Bypass")->getValue(), 1.0f) << "Bypass never comes from a preset";
    EXPECT_EQ (param (preset, "Mix")->getValue(), param (source, "Mix")->getValue());
    EXPECT_EQ (preset.getModuleOrder(), source.getModuleOrder());

    // Locks name parameters exactly as written.
    TovikInput wrongCase;
    // Neither the lower-case name nor the ID form counts as a lock, so the value is loaded.
    wrongCase.lockedParameters = { "low pass frequency", "LowPassFrequency" };
    wrongCase.loadFromXml (xml.get(), true);
    EXPECT_EQ (param (wrongCase, "LowPassFrequency")->getValue(), param (source, "LowPassFrequency")->getValue());

    TovikInput host;
    host.lockedParameters = { "Low Pass Frequency" };
    // false loads as host state: locks are ignored and Bypass is read, so the result matches
    // source exactly.
    host.loadFromXml (xml.get(), false);
    EXPECT_TRUE (sameState (snapshot (host), snapshot (source)));
    EXPECT_EQ (param (host, "Bypass")->getValue(), 0.0f);
}

TEST_F (StateTest, LoadingNotifiesTheHostInsideGestures)
{
    struct Recorder : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
        int changes = 0, begins = 0, ends = 0;
    } recorder;

    TovikInput source;
    setDistinctState (source);
    TovikInput p;
    // Cleared first, so the test can see that loadFromXml sets it.
    p.parametersChanged = false;
    p.addListener (&recorder);
    p.loadFromXml (source.toXml().get(), false);
    p.removeListener (&recorder);

    // Each of the 27 parameters gets one gesture begin, one change and one gesture end.
    EXPECT_EQ (recorder.changes, 27);
    EXPECT_EQ (recorder.begins, 27);
    EXPECT_EQ (recorder.ends, 27);
    EXPECT_TRUE (p.parametersChanged);
    // Loading must not leave the processor suspended.
    EXPECT_FALSE (p.isSuspended());
}

TEST_F (StateTest, DataWithoutAnElementChangesNothing)
{
    TovikInput p;
    setDistinctState (p);
    p.presetName = "mine";
    const auto before = snapshot (p);

    // Null data, bytes that hold no element, a negative size and a null element must each be
    // ignored.
    p.setStateInformation (nullptr, 0);
    p.setStateInformation ("abc", 3);
    p.setStateInformation ("abc", -5);
    p.loadFromXml (nullptr, false);

    EXPECT_EQ (snapshot (p), before);
    EXPECT_EQ (p.presetName, "mine");
}
