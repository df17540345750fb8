/*
 * Tests preset save and load, the Init preset, and state-text copy and paste on TovikInput, each
 * under the TestDocuments fixture. savePresetFile returns an empty string on success and an error
 * text otherwise. loadPresetFile records the path in presetName in every case shown here,
 * including missing and refused files. Most checks compare whole snapshots from the helpers, so
 * every parameter position and the module order are covered at once.
 */
#include "ProcessorTestHelpers.h"
#include "TestDocuments.h"

#include <juce_gui_basics/juce_gui_basics.h>

using namespace testhelpers;

namespace
{
using PresetTest = TestDocuments;

juce::File presetFile (const char* relativePath)
{
    // Every file goes under one folder below the home folder, so tests can check for folders that
    // do not exist yet.
    return juce::File ("~").getChildFile ("presets-under-test").getChildFile (relativePath);
}
} // namespace

TEST_F (PresetTest, SaveCreatesMissingFoldersWritesTheTextFormatAndLoadsBack)
{
    TovikInput source;
    setDistinctState (source);
    const auto file = presetFile ("new/folder/My Preset.mvp");
    // The parent must not exist beforehand, so the save itself has to create both nested folders.
    ASSERT_FALSE (file.getParentDirectory().exists());

    EXPECT_EQ (source.savePresetFile (file), juce::String());
    ASSERT_TRUE (file.existsAsFile());

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Tovik_SETTINGS ")) << text;
    EXPECT_FALSE (text.contains ("Preset=")) << "presets carry no preset path";
    EXPECT_FALSE (text.contains ("ParameterLock="));
    // Exactly one child means the preset itself and nothing else written on the way to it.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
        << "no temporary file is left beside the preset";

    TovikInput target;
    target.loadPresetFile (file);
    EXPECT_EQ (target.presetName, file.getFullPathName());

    // Everything but Bypass comes from the preset.
    auto expected = snapshot (source);
    // setDistinctState moved Bypass as well, so the expectation puts back the target's own
    // position of 1.
    expected.values[(size_t) param (source, "Bypass")->getParameterIndex()] = 1.0f;
    EXPECT_TRUE (sameState (snapshot (target), expected));
}

TEST_F (PresetTest, FailedSaveReportsAndKeepsTheOldFile)
{
    TovikInput p;
    const auto folderInTheWay = presetFile ("taken.mvp");
    // A folder with the preset's name blocks the write. The error comes back as a non-empty
    // string, and the folder survives.
    ASSERT_TRUE (folderInTheWay.createDirectory().wasOk());
    EXPECT_NE (p.savePresetFile (folderInTheWay), juce::String());
    EXPECT_TRUE (folderInTheWay.isDirectory());

    const auto blockedParent = presetFile ("file-not-folder");
    // Here a plain file stands where a parent folder is needed, so no folder can be made; the
    // file's text must stay "x".
    ASSERT_TRUE (blockedParent.replaceWithText ("x"));
    EXPECT_NE (p.savePresetFile (blockedParent.getChildFile ("a.mvp")), juce::String());
    EXPECT_EQ (blockedParent.loadFileAsString(), "x");
}

TEST_F (PresetTest, FilesWithoutTheSignatureInTheirFirst4096BytesDoNotLoad)
{
    TovikInput source;
    setDistinctState (source);
    const auto state = source.toXml()->toString();
    // The body is the state without its XML declaration, so a comment can be put in front of it.
    const auto body = state.fromFirstOccurrenceOf ("?>", false, false).trimStart();
    // "<!--" + padding + "-->" + "<Tovik_SETTINGS": the signature's last byte is byte padding + 22.
    auto padded = [&body] (int padding) { return "<!--" + juce::String::repeatedString ("x", padding) + "-->" + body; };

    struct Case { const char* name; juce::String text; bool loads; };
    // With padding 4096 - 22 = 4074, the signature ends exactly at byte 4096 and the file loads.
    // One more byte of padding pushes it to 4097, and the file is refused.
    const Case cases[] = {
        { "as saved", state, true },
        { "signature ends at byte 4096", padded (4096 - 22), true },
        { "signature ends at byte 4097", padded (4096 - 21), false },
        { "lower-case tag", state.replace ("Tovik_SETTINGS", "tovik_settings"), false },
        { "signature but no XML", "<Tovik_SETTINGS broken=", false },
        { "signature in a foreign document", "<Other><Tovik_SETTINGS Mix=\"0\"/></Other>", false },
        { "empty", "", false },
    };

    for (const auto& c : cases)
    {
        const auto file = presetFile ("signature.mvp");
        writeFile (file, c.text);

        TovikInput target;
        const auto before = snapshot (target);
        target.loadPresetFile (file);

        // Whether the load is refused or not, the path becomes the preset name.
        EXPECT_EQ (target.presetName, file.getFullPathName()) << c.name;
        // A load shows as any difference from the fresh instance's snapshot, because the source
        // state was moved away from the defaults and the order reversed.
        EXPECT_EQ (! sameState (snapshot (target), before), c.loads) << c.name;
    }

    TovikInput target;
    const auto missing = presetFile ("missing.mvp");
    // A file that does not exist still sets the name.
    target.loadPresetFile (missing);
    EXPECT_EQ (target.presetName, missing.getFullPathName());
}

TEST_F (PresetTest, InitPresetBecomesTheDefaultsButNeverBypasses)
{
    {
        TovikInput author;
        param (author, "Mix")->setValueNotifyingHost (0.5f);
        param (author, "LowPassFrequency")->setValueNotifyingHost (param (author, "LowPassFrequency")->getValueForText ("1.2 kHz"));
        param (author, "TripSync")->setValueNotifyingHost (1.0f);
        param (author, "Bypass")->setValueNotifyingHost (0.0f);
        author.setModuleOrder ({ 1, 0, 3, 2 });
        // The Init file is written before the instance under test exists. That instance picks it
        // up during construction, with no load call.
        ASSERT_EQ (author.savePresetFile (presetsFolder().getChildFile ("Init.mvp")), juce::String());
    }

    TovikInput p;
    EXPECT_EQ (p.presetName, presetsFolder().getChildFile ("Init.mvp").getFullPathName());
    EXPECT_FLOAT_EQ (p.mixParam->value.load(), 0.5f);
    EXPECT_FLOAT_EQ (p.mixParam->getDefaultValue(), 0.5f);
    EXPECT_EQ (p.lowPassFrequencyParam->getIndex(), 7);
    // "1.2 kHz" resolves to choice index 7, and the default is stored as that index rather than as
    // a position.
    EXPECT_FLOAT_EQ (p.lowPassFrequencyParam->defaultValue, 7.0f);
    EXPECT_TRUE (p.tripSyncParam->isOn());
    EXPECT_FLOAT_EQ (p.tripSyncParam->getDefaultValue(), 1.0f);
    EXPECT_TRUE (p.bypassParam->isOn()) << "the Init preset's Bypass is never applied";
    EXPECT_FLOAT_EQ (p.bypassParam->getDefaultValue(), 1.0f);
    EXPECT_EQ (p.getModuleOrder(), (std::array<int, 4> { 1, 0, 3, 2 }));

    // Reset to default returns to the Init preset's value.
    p.mixParam->setValueNotifyingHost (0.1f);
    // Resetting to getDefaultValue lands on the Init value 0.5, not the built-in default.
    p.mixParam->setValueNotifyingHost (p.mixParam->getDefaultValue());
    EXPECT_FLOAT_EQ (p.mixParam->value.load(), 0.5f);
}

TEST_F (PresetTest, WithoutInitPresetEveryParameterStartsAtItsBuiltInDefaultAndTheHostIsTold)
{
    TovikInput p;
    for (auto* candidate : p.getParameters())
        EXPECT_EQ (candidate->getValue(), candidate->getDefaultValue()) << candidate->getName (50);
    // With no Init file, the module order is the plain 0, 1, 2, 3.
    EXPECT_EQ (p.getModuleOrder(), (std::array<int, 4> { 0, 1, 2, 3 }));

    struct Counter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        int changes = 0;
    } counter;

    p.addListener (&counter);
    // loadInitPreset without a file still reports changes to listeners; the test expects exactly
    // 27 parameter callbacks.
    p.loadInitPreset();
    p.removeListener (&counter);
    EXPECT_EQ (counter.changes, 27);
}

TEST_F (PresetTest, BrokenInitPresetLeavesBuiltInDefaults)
{
    // An Init file with a self-referencing entity must be refused, leaving Mix at its built-in 1.0
    // for both value and default.
    writeFile (presetsFolder().getChildFile ("Init.mvp"), "<!DOCTYPE a [<!ENTITY e \"&e;\">]><Tovik_SETTINGS Mix=\"&e;\"/>");
    TovikInput p;
    EXPECT_FLOAT_EQ (p.mixParam->getValue(), 1.0f);
    EXPECT_FLOAT_EQ (p.mixParam->getDefaultValue(), 1.0f);
}

TEST_F (PresetTest, CopyAndPasteBetweenInstancesIgnoresLocks)
{
    TovikInput source;
    setDistinctState (source);
    param (source, "Bypass")->setValueNotifyingHost (0.0f);
    const auto text = source.getStateText();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Tovik_SETTINGS "));

    TovikInput target;
    // The locks name Bypass too, yet the pasted text sets it to 0: pasting applies Bypass and
    // ignores every lock.
    target.lockedParameters = { "Mix", "Bypass", "Low Pass Frequency" };
    target.applyStateText (text);
    EXPECT_TRUE (sameState (snapshot (target), snapshot (source)));
    EXPECT_EQ (param (target, "Bypass")->getValue(), 0.0f);

    // Texts that are empty, not XML, rooted in another element or carrying a DOCTYPE must leave
    // the state untouched.
    for (const auto* notAState : { "", "plain words", "<Other_SETTINGS Mix=\"0\"/>", "<!DOCTYPE a><Tovik_SETTINGS Mix=\"0\"/>" })
    {
        const auto before = snapshot (target);
        target.applyStateText (notAState);
        EXPECT_EQ (snapshot (target), before) << notAState;
    }
}

