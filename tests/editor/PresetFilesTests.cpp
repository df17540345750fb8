/*
 * Tests the PresetFiles helpers on their own, without an editor: where the save dialog starts, a
 * preset's name from a path, completing the .mvp extension, and moving a file into the desktop
 * trash under ~/.local/share/Trash. SetUp removes both trash locations, so each test starts
 * without a trash.
 */
#include "editor/PresetFiles.h"
#include "engine/TestDocuments.h"

namespace
{
class PresetFilesTest : public TestDocuments
{
protected:
    void SetUp() override
    {
        TestDocuments::SetUp();
        trashHome().deleteRecursively();
        juce::File ("~/.Trash").deleteRecursively();
    }

    static juce::File trashHome() { return juce::File ("~/.local/share/Trash"); }
    static juce::File folder() { return juce::File ("~").getChildFile ("presets"); }
};
} // namespace

TEST_F (PresetFilesTest, SaveDialogStartsAtTheCurrentPresetUnlessItShipsWithThePlugIn)
{
    // Two presets exist: one of the user's own and one inside a Factory folder.
    const auto own = folder().getChildFile ("Bass/Warm.mvp");
    const auto factory = folder().getChildFile ("Factory/Lead.mvp");
    ASSERT_TRUE (own.create().wasOk());
    ASSERT_TRUE (factory.create().wasOk());
    const auto folderPath = folder().getFullPathName();

    struct Case { const char* what; juce::String current; juce::String expected; };
    // An existing user preset starts at itself. Factory, missing or foreign paths keep only their
    // file name, placed in the presets folder, and the Factory match ignores case. An existing
    // folder is returned as it is.
    const Case cases[] = {
        { "no current preset: the presets folder", {}, folderPath },
        { "an existing preset of the user's: itself", own.getFullPathName(), own.getFullPathName() },
        { "a factory preset: its name in the presets folder", factory.getFullPathName(), folderPath + "/Lead.mvp" },
        { "a factory preset in upper case", folderPath + "/FACTORY/Pad.mvp", folderPath + "/Pad.mvp" },
        { "a preset that is gone: its name in the presets folder", folderPath + "/Bass/Gone.mvp", folderPath + "/Gone.mvp" },
        { "a Windows path from a session: its name", "C:\\Users\\Public\\Presets\\Keys.mvp", folderPath + "/Keys.mvp" },
        { "a folder is no preset", folder().getChildFile ("Bass").getFullPathName(), folderPath + "/Bass" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PresetFiles::saveStartFile (folder(), c.current).getFullPathName(), c.expected) << c.what;
}

TEST_F (PresetFilesTest, NamesAndExtensions)
{
    struct NameCase { juce::String path, name; };
    // The name is the last path part after either separator, minus only the final extension, and
    // an empty path gives an empty name.
    const NameCase names[] = {
        { "C:\\Presets\\Bass.mvp", "Bass" }, { "/p/Lead.v2.mvp", "Lead.v2" }, { "/p/No Extension", "No Extension" },
        { "/p/Mixed\\Sep.mvp", "Sep" }, { "", "" },
    };
    for (const auto& c : names)
        EXPECT_EQ (PresetFiles::presetNameOf (c.path), c.name) << c.path;

    struct ExtensionCase { const char* chosen; const char* saved; };
    // An .mvp ending in any case is kept; any other ending, even .txt, gets .mvp appended.
    const ExtensionCase extensions[] = {
        { "/p/Bass", "/p/Bass.mvp" }, { "/p/Bass.mvp", "/p/Bass.mvp" }, { "/p/Bass.MVP", "/p/Bass.MVP" },
        { "/p/Bass.Warm", "/p/Bass.Warm.mvp" }, { "/p/Bass.txt", "/p/Bass.txt.mvp" },
    };
    for (const auto& c : extensions)
        EXPECT_EQ (PresetFiles::withPresetExtension (juce::File (c.chosen)).getFullPathName(), juce::String (c.saved)) << c.chosen;
}

TEST_F (PresetFilesTest, MovesToTheDesktopTrashMakingItWhenMissing)
{
    const auto preset = folder().getChildFile ("Old.mvp");
    ASSERT_TRUE (preset.create().wasOk());
    ASSERT_TRUE (preset.replaceWithText ("old"));
    // There is no trash yet, so the move must create it.
    ASSERT_FALSE (trashHome().exists());

    EXPECT_TRUE (PresetFiles::moveToTrash (preset));
    EXPECT_FALSE (preset.exists());
    EXPECT_EQ (trashHome().getChildFile ("files/Old.mvp").loadFileAsString(), "old");

    // A second preset of the same name keeps the first one in the trash.
    ASSERT_TRUE (preset.replaceWithText ("new"));
    // The same name again lands beside the first, leaving two files in the trash.
    EXPECT_TRUE (PresetFiles::moveToTrash (preset));
    EXPECT_EQ (trashHome().getChildFile ("files").getNumberOfChildFiles (juce::File::findFiles), 2);

    // The preset is already gone at this point.
    EXPECT_TRUE (PresetFiles::moveToTrash (preset)) << "a file that is already gone counts as moved";
}

TEST_F (PresetFilesTest, WhenThereIsNoTrashTheFileStays)
{
    const auto preset = folder().getChildFile ("Kept.mvp");
    ASSERT_TRUE (preset.create().wasOk());
    ASSERT_TRUE (preset.replaceWithText ("kept"));
    // A plain file where the trash folder belongs: nothing can be put there.
    ASSERT_TRUE (trashHome().create().wasOk());
    // replaceWithText turns the created item into a plain file.
    ASSERT_TRUE (trashHome().replaceWithText ("not a folder"));

    EXPECT_FALSE (PresetFiles::moveToTrash (preset));
    EXPECT_EQ (preset.loadFileAsString(), "kept");
}
