/*
 * Tests GlobalSettings, which keeps two XML settings files, a maker-wide one and a product one, in
 * folders under the fake home set up by TestDocuments. The tests cover first-start creation,
 * attribute order, parsing of booleans and numbers, recovery from broken or malformed files, and
 * writes from two processes at once. Getters read an in-memory tree loaded from the file. Setters
 * change only that tree until saveProductSettings or saveGlobalSettings writes it, and
 * loadProductSettings and loadGlobalSettings re-read the file. The concurrent test runs a disabled
 * child test of this same executable twice as separate processes.
 */
#include "TestDocuments.h"

#include "engine/GlobalSettings.h"
#include "engine/GuardedXmlReader.h"

#include <cstdlib>

namespace
{
using GlobalSettingsTest = TestDocuments;

// Returns the attribute names in file order, or an empty list when the file does not parse, so
// order checks fail instead of crashing.
juce::StringArray attributeNames (const juce::File& file)
{
    juce::StringArray names;
    if (auto xml = juce::XmlDocument::parse (file))
        for (int i = 0; i < xml->getNumAttributes(); ++i)
            names.add (xml->getAttributeName (i));
    return names;
}
} // namespace

TEST_F (GlobalSettingsTest, FirstStartOnCleanFolderCreatesFoldersAndEmptyFilesAndReadsDefaults)
{
    GlobalSettings settings;
    EXPECT_EQ (settings.getRootFolder(), makerFolder());
    EXPECT_TRUE (makerFolder().isDirectory());

    EXPECT_TRUE (settings.getTempFolder().isDirectory());
    EXPECT_EQ (settings.getNewsFolder(), makerFolder().getChildFile ("Temp/News"));
    EXPECT_TRUE (settings.getNewsFolder().isDirectory());
    EXPECT_EQ (settings.getNotificationsCacheFile(), makerFolder().getChildFile ("Temp/News/Tovik.mvn").getFullPathName());

    const auto presets = settings.getPresetsFolder();
    EXPECT_TRUE (presets.isDirectory());
    EXPECT_TRUE (presets.isAChildOf (makerFolder()));
    EXPECT_EQ (presets.getFileName(), "Tovik");

    EXPECT_FALSE (productFile().exists());
    // With empty files, getters return the default passed in. getProductInt ("Meter") and
    // getProductBool ("CaseSound") fall back to 4 and true.
    EXPECT_EQ (settings.getGlobalBool ("MV-LHMouse", false), false);
    EXPECT_EQ (settings.getGlobalBool ("MV-pn1", true), true);
    EXPECT_EQ (settings.getGlobalString ("MV-pn1", "x"), "x");
    EXPECT_EQ (settings.getProductDouble ("WindowSize", 1.0), 1.0);
    EXPECT_EQ (settings.getProductInt ("Meter"), 4);
    EXPECT_TRUE (settings.getProductBool ("CaseSound"));

    // Constructing the settings created both files, each 0 bytes long.
    ASSERT_TRUE (makerFile().existsAsFile());
    ASSERT_TRUE (productFile().existsAsFile());
    EXPECT_EQ (makerFile().getSize(), 0);
    EXPECT_EQ (productFile().getSize(), 0);
    EXPECT_EQ (settings.globalElement->getTagName(), "MELLORVANE_GLOBAL_SETTINGS");
    EXPECT_EQ (settings.productElement->getTagName(), "Tovik_GLOBAL_SETTINGS");

    // The first save writes the keys in the order they were set.
    settings.setProductInt ("Meter", 2);
    settings.setProductDouble ("WindowSize", 1.0);
    settings.setProductDouble ("Brightness", -0.25);
    ASSERT_TRUE (settings.saveProductSettings());

    // The first save keeps the order the keys were set in. The file opens with the XML declaration
    // and a blank line, writes 1.0 with its decimal point, and ends every line in CR LF.
    EXPECT_EQ (attributeNames (productFile()), (juce::StringArray { "Meter", "WindowSize", "Brightness" }));
    const auto text = productFile().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Tovik_GLOBAL_SETTINGS")) << text;
    EXPECT_TRUE (text.contains ("WindowSize=\"1.0\"")) << text;
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";
}

TEST_F (GlobalSettingsTest, AttributesAreSortedByCharacterCodeOnLoad)
{
    struct Case { const char* file; juce::StringArray expected; };
    const Case cases[] = {
        { "<Tovik_GLOBAL_SETTINGS Meter=\"4\" Brightness=\"0.0\" WindowSize=\"1.0\"/>", { "Brightness", "Meter", "WindowSize" } },
        { "<Tovik_GLOBAL_SETTINGS b=\"1\" a=\"1\" Z=\"1\" A=\"1\"/>", { "A", "Z", "a", "b" } },
        { "<Tovik_GLOBAL_SETTINGS MV-pn1=\"1\" MV-LHMouse=\"0\" MV-AccelerateGUI=\"1\"/>", { "MV-AccelerateGUI", "MV-LHMouse", "MV-pn1" } },
    };

    // For each case, loading and then saving puts attributes in character-code order. Upper case
    // comes before lower case ('Z' is 90, 'a' is 97), and MV-A < MV-L < MV-p.
    for (const auto& c : cases)
    {
        writeFile (productFile(), c.file);
        GlobalSettings settings;
        settings.loadProductSettings();
        ASSERT_TRUE (settings.saveProductSettings());
        EXPECT_EQ (attributeNames (productFile()), c.expected) << c.file;
    }

    // Keys added after a load follow the sorted ones in the order they were first set.
    writeFile (productFile(), "<Tovik_GLOBAL_SETTINGS Meter=\"4\" Brightness=\"0.0\"/>");
    GlobalSettings settings;
    settings.loadProductSettings();
    settings.setProductInt ("Zeta", 1);
    settings.setProductInt ("Alpha", 1);
    settings.setProductInt ("Meter", 3);
    settings.saveProductSettings();
    // Meter keeps its sorted place even though it was set again. Zeta and Alpha follow in the
    // order they were set, not alphabetically.
    EXPECT_EQ (attributeNames (productFile()), (juce::StringArray { "Brightness", "Meter", "Zeta", "Alpha" }));
}

TEST_F (GlobalSettingsTest, ForeignTagIsKeptAndChildElementsAreDropped)
{
    // A foreign root tag is read like the product's own. The child element and the text are
    // dropped on save.
    writeFile (productFile(), "<OtherProduct WindowSize=\"1.5\"><Child a=\"1\"/>text</OtherProduct>");

    GlobalSettings settings;
    EXPECT_EQ (settings.getProductDouble ("WindowSize", 1.0), 1.5);
    settings.saveProductSettings();

    const auto xml = juce::XmlDocument::parse (productFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "OtherProduct");
    EXPECT_EQ (xml->getNumChildElements(), 0);
    EXPECT_EQ (xml->getStringAttribute ("WindowSize"), "1.5");
}

TEST_F (GlobalSettingsTest, BooleanReadings)
{
    struct Case { const char* text; bool expected; };
    const Case cases[] = {
        { "true", true }, { "1", true }, { "yes", true }, { "  Yes", true }, { "T", true },
        { "no", false }, { "maybe", false }, { "0", false }, { "false", false }, { "", false },
    };

    for (const auto& c : cases)
    {
        writeFile (makerFile(), juce::String ("<MELLORVANE_GLOBAL_SETTINGS MV-LHMouse=\"") + c.text + "\"/>");
        GlobalSettings settings;
        settings.loadGlobalSettings();
        // The default passed is the opposite of the expected value, so each result must come from
        // the file. Leading spaces and case are ignored and 'T' counts as true; anything else,
        // including empty text, is false.
        EXPECT_EQ (settings.getGlobalBool ("MV-LHMouse", ! c.expected), c.expected) << "value '" << c.text << "'";
    }
}

TEST_F (GlobalSettingsTest, NumbersThatAreNotFiniteGiveTheDefault)
{
    struct Case { const char* text; double expected; };
    const Case cases[] = {
        { "nan", 0.75 }, { "NaN", 0.75 }, { "inf", 0.75 }, { "-inf", 0.75 }, { "1e400", 0.75 },
        { "1e99999999999999", 0.75 }, { "-1e99999999999999", 0.75 },
        { "1e-99999999999999", 0.0 }, { "abc", 0.0 }, { "0.25", 0.25 }, { "-3", -3.0 },
    };

    for (const auto& c : cases)
    {
        writeFile (productFile(), juce::String ("<Tovik_GLOBAL_SETTINGS Brightness=\"") + c.text + "\"/>");
        GlobalSettings settings;
        // Non-finite readings, including overflow such as 1e400, give the default 0.75. Underflow
        // reads as 0.0, and text that is not a number also gives 0.0, not the default.
        EXPECT_EQ (settings.getProductDouble ("Brightness", 0.75), c.expected) << "value '" << c.text << "'";
    }
}

TEST_F (GlobalSettingsTest, WholeNumbersSaturateInsteadOfOverflowing)
{
    struct Case { const char* text; int expected; };
    const Case cases[] = {
        { "3", 3 }, { "-1", -1 }, { "abc", 0 }, { "2147483647", 2147483647 },
        { "-2147483648", -2147483647 - 1 }, { "99999999999999999999", 2147483647 },
        { "-99999999999999999999", -2147483647 - 1 },
    };

    for (const auto& c : cases)
    {
        writeFile (productFile(), juce::String ("<Tovik_GLOBAL_SETTINGS Meter=\"") + c.text + "\"/>");
        GlobalSettings settings;
        EXPECT_EQ (settings.getProductInt ("Meter"), c.expected) << "value '" << c.text << "'";
    }
}

TEST_F (GlobalSettingsTest, BrokenFilesReadAsEmptyTreesAndAreReplacedAtTheNextSave)
{
    // Empty text, non-XML, a self-referencing entity and an external DOCTYPE reference must each
    // read as an empty tree. Meter then falls back to 4, and the next save writes a fresh
    // Tovik_GLOBAL_SETTINGS root.
    const char* cases[] = {
        "",
        "not xml at all",
        "<!DOCTYPE x [<!ENTITY a \"&a;\">]><Tovik_GLOBAL_SETTINGS Meter=\"&a;\"/>",
        "<!DOCTYPE x SYSTEM \"/etc/passwd\"><Tovik_GLOBAL_SETTINGS Meter=\"2\"/>",
    };

    for (const auto* text : cases)
    {
        writeFile (productFile(), text);
        GlobalSettings settings;
        EXPECT_EQ (settings.getProductInt ("Meter"), 4) << text;
        settings.setProductInt ("Meter", 1);
        ASSERT_TRUE (settings.saveProductSettings());

        const auto xml = GuardedXmlReader::parseFile (productFile());
        ASSERT_NE (xml, nullptr) << text;
        EXPECT_EQ (xml->getTagName(), "Tovik_GLOBAL_SETTINGS");
        EXPECT_EQ (xml->getStringAttribute ("Meter"), "1");
    }

    // Bytes that are not valid UTF-8 also read as an empty tree.
    const char binary[] = { '\xff', '\xfe', '\x00', '<', 'a', '/', '>', '\xc3' };
    ASSERT_TRUE (productFile().replaceWithData (binary, sizeof (binary)));
    EXPECT_EQ (GlobalSettings().getProductInt ("Meter"), 4);

    // Deep nesting and oversized files are refused before the parser sees them.
    writeFile (productFile(), juce::String::repeatedString ("<a>", 100000));
    EXPECT_EQ (GlobalSettings().getProductInt ("Meter"), 4);
    // 2 << 20 gives 2,097,152 padding characters, a file of over 2 MiB, which must be refused as
    // well.
    writeFile (productFile(), "<Tovik_GLOBAL_SETTINGS Meter=\"2\" Pad=\"" + juce::String::repeatedString ("x", 2 << 20) + "\"/>");
    EXPECT_EQ (GlobalSettings().getProductInt ("Meter"), 4);
}

TEST_F (GlobalSettingsTest, SetterChangesOnlyMemoryUntilSaved)
{
    GlobalSettings writer;
    // Values are stored as text, so the int 0 reads back as the string "0".
    writer.setGlobalInt ("MV-pn1", 0);
    writer.setGlobalString ("MV-Note", "a b");

    GlobalSettings reader;
    // A second instance does not see unsaved changes. It sees them only after a save and an
    // explicit load.
    EXPECT_EQ (reader.getGlobalString ("MV-pn1", "unset"), "unset");

    writer.saveGlobalSettings();
    reader.loadGlobalSettings();
    EXPECT_EQ (reader.getGlobalString ("MV-pn1", "unset"), "0");
    EXPECT_EQ (reader.getGlobalString ("MV-Note", "unset"), "a b");
}

TEST_F (GlobalSettingsTest, LinkedMakerFolderIsFollowed)
{
    const auto target = juce::File ("~").getChildFile ("elsewhere");
    ASSERT_TRUE (target.createDirectory().wasOk());
    ASSERT_TRUE (documents().createDirectory().wasOk());
    // The maker folder becomes a symbolic link to target; the true argument replaces anything
    // already at makerFolder.
    ASSERT_TRUE (target.createSymbolicLink (makerFolder(), true));

    GlobalSettings settings;
    settings.setProductInt ("Meter", 2);
    settings.saveProductSettings();

    // The root folder is the resolved target, not the link path, and the product file lands in its
    // Settings folder.
    EXPECT_EQ (settings.getRootFolder(), target);
    EXPECT_TRUE (target.getChildFile ("Settings/Tovik.mvs").existsAsFile());
    target.deleteRecursively();
}

TEST_F (GlobalSettingsTest, SavingLeavesNoTemporaryFilesBehind)
{
    GlobalSettings settings;
    for (int i = 0; i < 5; ++i)
    {
        settings.setProductInt ("Meter", i);
        ASSERT_TRUE (settings.saveProductSettings());
        ASSERT_TRUE (settings.saveGlobalSettings());
    }

    // Symlinks are not followed. Exactly the product and maker files must remain after ten saves.
    const auto files = settingsFolder().findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
    EXPECT_EQ (files.size(), 2);
}

// Two processes that keep rewriting the same settings files: every read in
// either process, and the files afterwards, must parse.
namespace
{
// Carries the parent test's home folder to the child processes, which point HOME at it so every
// process uses the same settings files.
constexpr const char* writerFolderVariable = "TOVIK_SETTINGS_WRITER_HOME";
constexpr int writerRounds = 150;
} // namespace

// Disabled so it runs only when ConcurrentWritersNeverLeaveABrokenFile launches it with
// --gtest_also_run_disabled_tests. Run any other way, it skips.
TEST (GlobalSettingsWriterChild, DISABLED_RewritesSettingsRepeatedly)
{
    const auto* home = std::getenv (writerFolderVariable);
    if (home == nullptr)
        GTEST_SKIP() << "run by ConcurrentWritersNeverLeaveABrokenFile";

    setenv ("HOME", home, 1);
    GlobalSettings settings;
    const juce::File product (settings.getProductSettingsFile());
    const juce::File maker (settings.getGlobalSettingsFile());
    // A random key per process, so the two children write different attributes.
    const auto key = "Writer" + juce::String (juce::Random().nextInt (1000000));

    for (int i = 0; i < writerRounds; ++i)
    {
        // Each round first checks that both files still parse, although the other process may be
        // rewriting them.
        ASSERT_NE (GuardedXmlReader::parseFile (product), nullptr) << "round " << i;
        ASSERT_NE (GuardedXmlReader::parseFile (maker), nullptr) << "round " << i;

        // A re-read that came back empty would make the save below drop every other key.
        ASSERT_TRUE (settings.loadProductSettings()->hasAttribute ("Meter")) << "round " << i;
        settings.setProductInt (key, i);
        // Padding0 to Padding6 change the file's content from round to round.
        settings.setProductDouble ("Padding" + juce::String (i % 7), 0.5 * i);
        settings.saveProductSettings();

        ASSERT_TRUE (settings.loadGlobalSettings()->hasAttribute ("MV-pn1")) << "round " << i;
        settings.setGlobalInt (key, i);
        settings.saveGlobalSettings();
    }
}

TEST_F (GlobalSettingsTest, ConcurrentWritersNeverLeaveABrokenFile)
{
    // Both files exist and hold a tree before the writers start.
    {
        GlobalSettings settings;
        // Meter and MV-pn1 are written first, so the children's hasAttribute checks hold from
        // their first round.
        settings.setProductInt ("Meter", 4);
        settings.saveProductSettings();
        settings.setGlobalInt ("MV-pn1", 1);
        settings.saveGlobalSettings();
    }

    setenv (writerFolderVariable, juce::File ("~").getFullPathName().toRawUTF8(), 1);
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    // The child runs this same executable, filtered down to the disabled writer test.
    const juce::StringArray command { self, "--gtest_also_run_disabled_tests",
                                      "--gtest_filter=GlobalSettingsWriterChild.DISABLED_RewritesSettingsRepeatedly" };

    juce::ChildProcess first, second;
    ASSERT_TRUE (first.start (command));
    ASSERT_TRUE (second.start (command));

    // Each child's output is read to the end in turn.
    const auto firstOutput = first.readAllProcessOutput();
    const auto secondOutput = second.readAllProcessOutput();
    unsetenv (writerFolderVariable);

    EXPECT_EQ (first.getExitCode(), 0u) << firstOutput;
    EXPECT_EQ (second.getExitCode(), 0u) << secondOutput;
    // A skipped child also exits with 0, so the PASSED line shows the writer test actually ran.
    EXPECT_TRUE (firstOutput.contains ("[  PASSED  ] 1 test")) << firstOutput;

    // Each file still holds the key written before the writers started.
    for (const auto& [file, key] : { std::pair { productFile(), "Meter" }, std::pair { makerFile(), "MV-pn1" } })
    {
        const auto xml = GuardedXmlReader::parseFile (file);
        ASSERT_NE (xml, nullptr) << file.getFullPathName();
        // At least two attributes: the seeded key plus at least one that a writer added.
        EXPECT_GE (xml->getNumAttributes(), 2);
        EXPECT_TRUE (xml->hasAttribute (key)) << file.getFullPathName();
    }
}
