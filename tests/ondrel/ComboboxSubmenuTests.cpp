/*
 * Drives the preset browser combo box against real trees of files, folders and symbolic links
 * written under the fixture's presets folder. Each test calls rebuildMenu, setPreset, the step
 * methods or menuResult, then checks the menu text from describe, presetPaths, selectedId, the
 * label and the announcements counted by ChangeCounter. Preset ids are given from 1 in menu order,
 * so presetPaths[id - 1] is the file for an id. The folder item keeps its own fixed id after a
 * separator at the end. Deferred rebuilds run on a timer, so those tests pump the message loop,
 * and the popup test also needs a display.
 */
#include "engine/TestDocuments.h"
#include "ondrel/ComboboxSubmenu.h"
#include "ondrel/OndrelLookAndFeel.h"
#include "TestDisplay.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
// The browser with the file explorer replaced by a counter.
class Browser : public ondrel::ComboboxSubmenu
{
public:
    // Counts calls to revealPresetsFolder, so tests can see that the folder item fired without any
    // file explorer opening.
    int reveals = 0;

protected:
    void revealPresetsFolder() override { ++reveals; }
};

// The menu as text: "Name#id" items ("*" ticked, "!" disabled), "Name{...}" submenus, "|" separators.
juce::String describe (const juce::PopupMenu& menu)
{
    juce::StringArray parts;
    // Not recursive: describe recurses itself, so each submenu's items appear nested inside its
    // braces instead of flattened.
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
    {
        const auto& item = it.getItem();
        // The disabled mark comes before the tick mark, so an item that is both would read
        // "!*Name#id".
        const juce::String flags = juce::String (item.isEnabled ? "" : "!") + (item.isTicked ? "*" : "");
        if (item.isSeparator)
            parts.add ("|");
        else if (item.subMenu != nullptr)
            parts.add (flags + item.text + "{" + describe (*item.subMenu) + "}");
        else
            parts.add (flags + item.text + "#" + juce::String (item.itemID));
    }
    return parts.joinIntoString (" ");
}

// Every built menu ends with a separator and the folder item, so each expected string below has
// this appended.
const juce::String openItem = " | Open presets folder#99999";

class ComboboxSubmenuTest : public TestDocuments
{
public:
    using TestDocuments::presetsFolder;
    using TestDocuments::writeFile;

    juce::File preset (const juce::String& relativePath)
    {
        const auto file = presetsFolder().getChildFile (relativePath);
        writeFile (file, "<Tovik/>");
        return file;
    }

    juce::File folder (const juce::String& relativePath)
    {
        const auto dir = presetsFolder().getChildFile (relativePath);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE (dir.createDirectory().wasOk());
        return dir;
    }

    // Static so that the captureless case lambdas below can call it unqualified. symlink resolves
    // a relative target such as "." against the folder that holds the link.
    static void link (const juce::String& relativePath, const juce::String& target)
    {
        const auto at = presetsFolder().getChildFile (relativePath);
        ASSERT_EQ (symlink (target.toRawUTF8(), at.getFullPathName().toRawUTF8()), 0) << at.getFullPathName();
    }

    // Bass{Deep{One#1} Two#2} Init#3.
    void makeExampleTree()
    {
        preset ("Bass/Deep/One.mvp");
        preset ("Bass/Two.mvp");
        preset ("Init.mvp");
    }

    // Absolute path, the form in which presetPaths and getCurrentPresetPath report files.
    juce::String path (const juce::String& relativePath) const
    {
        return presetsFolder().getChildFile (relativePath).getFullPathName();
    }
};
} // namespace

TEST_F (ComboboxSubmenuTest, MenuListsFoldersDepthFirstInNameOrder)
{
    struct Case
    {
        const char* name;
        std::function<void (ComboboxSubmenuTest&)> make;
        const char* menu;
    };
    // Each menu string is the expected describe output without the trailing folder item. Ids count
    // up in the order items appear.
    const Case cases[] = {
        { "natural, case-insensitive order",
          [] (auto& t) { for (auto* n : { "b10.mvp", "B2.mvp", "b.mvp", "A.mvp" }) t.preset (n); },
          "A#1 b#2 B2#3 b10#4" },
        { "subfolder presets before the folder's own, root's own last",
          [] (auto& t) { t.makeExampleTree(); },
          "Bass{Deep{One#1} Two#2} Init#3" },
        { "folders sorted by number, each before the root's presets",
          [] (auto& t) { t.preset ("Set 10/x.mvp"); t.preset ("Set 2/y.mvp"); t.preset ("a.mvp"); },
          "Set 2{y#1} Set 10{x#2} a#3" },
        { "empty folders are disabled, their parents are not",
          [] (auto& t) { t.folder ("Empty"); t.folder ("Outer/Inner"); },
          "!Empty{} Outer{!Inner{}}" },
        { "only preset files, upper-case extensions too, inner dots kept",
          [] (auto& t)
          {
              t.preset ("My.Warm.Pad.mvp");
              t.preset ("LOUD.MVP");
              t.writeFile (t.presetsFolder().getChildFile ("notes.txt"), "x");
              t.writeFile (t.presetsFolder().getChildFile ("README"), "x");
              t.writeFile (t.presetsFolder().getChildFile ("Old.mvp.bak"), "x");
              // A folder whose name ends in .mvp is still a folder: it shows as an empty, disabled
              // submenu, while the .txt, extensionless and .bak files are left out.
              t.folder ("Folder.mvp");
          },
          "!Folder.mvp{} LOUD#1 My.Warm.Pad#2" },
        { "hidden folders are listed",
          [] (auto& t) { t.preset (".Work/Draft.mvp"); },
          ".Work{Draft#1}" },
        { "a folder link shows its target",
          [] (auto& t)
          {
              t.preset ("Library/Keys/Piano.mvp");
              // The link named Favourites is listed under its target's name, Keys, sorted before
              // Library. Its preset takes id 1, and the real Keys folder's copy takes id 2.
              link ("Favourites", t.path ("Library/Keys"));
          },
          "Keys{Piano#1} Library{Keys{Piano#2}}" },
    };

    for (const auto& c : cases)
    {
        // Each case's expected menu holds only its own files, so the fixture's setup is rerun to
        // start every case from a fresh presets folder.
        SetUp();
        c.make (*this);

        Browser browser;
        // false rebuilds at once; true, as the deferred-rebuild test shows, clears the selection
        // and waits for a timer.
        browser.rebuildMenu (false);
        EXPECT_EQ (describe (browser.menu), juce::String (c.menu) + openItem) << c.name;
        // One past the number of presets: the example tree's three files leave nextId at 4.
        EXPECT_EQ (browser.nextId, browser.presetPaths.size() + 1) << c.name;
        EXPECT_TRUE (browser.menuBuilt);
    }
}

TEST_F (ComboboxSubmenuTest, IdsMapToThePathsInMenuOrder)
{
    makeExampleTree();
    Browser browser;
    browser.rebuildMenu (false);

    const juce::StringArray expected { path ("Bass/Deep/One.mvp"), path ("Bass/Two.mvp"), path ("Init.mvp") };
    EXPECT_EQ (browser.presetPaths, expected);

    // Probes both sides of the valid range: -1, 0, 4 and 5 give the empty path, and ids 1 to 3
    // give expected[id - 1].
    for (int id = -1; id <= 5; ++id)
    {
        browser.selectedId = id;
        EXPECT_EQ (browser.getCurrentPresetPath(), id >= 1 && id <= 3 ? expected[id - 1] : juce::String()) << "id " << id;
    }
}

TEST_F (ComboboxSubmenuTest, FolderLinkLoopIsListedOnce)
{
    preset ("Bass/Two.mvp");
    preset ("Init.mvp");
    // Three links lead back into the tree: one to the root, one to its own folder through ".", and
    // one to Bass by absolute path. Following any of them would recurse without end, so the test
    // expects Bass listed once, holding only Two.
    link ("Bass/Up", presetsFolder().getFullPathName());
    link ("Bass/Self", ".");
    link ("Bass/Sideways", path ("Bass"));

    Browser browser;
    browser.rebuildMenu (false);
    EXPECT_EQ (describe (browser.menu), "Bass{Two#1} Init#2" + openItem);
}

TEST_F (ComboboxSubmenuTest, MissingPresetsFolderLeavesOnlyTheFolderItem)
{
    Browser browser;
    browser.rebuildMenu (false);
    // The framework drops a separator that would open the menu.
    EXPECT_EQ (describe (browser.menu), "Open presets folder#99999");
    // No preset was given an id, so the counter never moved from its start.
    EXPECT_EQ (browser.nextId, 1);
}

TEST_F (ComboboxSubmenuTest, SetPresetShowsTheNameAndSelectsByPath)
{
    makeExampleTree();
    // Exists on disk but lies outside the presets tree, so it has a name but no menu id.
    const auto outside = juce::File ("~").getChildFile ("elsewhere/Outside.mvp");
    writeFile (outside, "<Tovik/>");

    struct Case { const char* name; juce::String path; const char* label; int selectedId; };
    const auto two = path ("Bass/Two.mvp");
    // Starting from selectedId 3 shows which inputs replace the id and which keep it. A file
    // outside the tree and "Init" give 0. A missing file, a foreign Windows path and the empty
    // path keep 3. The label is the file name without extension, found after either kind of
    // separator.
    const Case cases[] = {
        { "native path", two, "Two", 2 },
        { "backslashes", two.replaceCharacter ('/', '\\'), "Two", 2 },
        { "mixed separators", path ("Bass") + "\\Deep\\One.mvp", "One", 1 },
        { "existing file outside the tree", outside.getFullPathName(), "Outside", 0 },
        { "missing file keeps the id", path ("Bass/Gone.mvp"), "Gone", 3 },
        { "Windows path from a saved host state", "C:\\Users\\Public\\Documents\\Mellorvane\\Presets\\Tovik\\Bass\\Two.mvp", "Two", 3 },
        { "empty path", "", "", 3 },
        { "the built-in name selects nothing", "Init", "Init", 0 },
    };

    for (const auto& c : cases)
    {
        Browser browser;
        browser.rebuildMenu (false);
        browser.selectedId = 3;
        browser.setPreset (c.path, false);
        EXPECT_EQ (browser.label.getText(), c.label) << c.name;
        EXPECT_EQ (browser.selectedId, c.selectedId) << c.name;
    }
}

TEST_F (ComboboxSubmenuTest, FirstPresetShownIsSelectedInTheFirstBuild)
{
    makeExampleTree();
    Browser browser;
    // deliver returns the running total of change announcements made so far, not the count since
    // the last call.
    widgettest::ChangeCounter changes (browser);
    EXPECT_FALSE (browser.menuBuilt);

    browser.setPreset (path ("Bass/Two.mvp"), false);
    EXPECT_TRUE (browser.menuBuilt);
    EXPECT_EQ (browser.selectedId, 2);
    EXPECT_EQ (browser.getCurrentPresetPath(), path ("Bass/Two.mvp"));
    // Setting the preset with false builds the menu and selects Two, but announces nothing.
    EXPECT_EQ (changes.deliver(), 0);

    // "Init" alone shows the name and builds nothing.
    Browser fresh;
    fresh.setPreset ("Init", false);
    EXPECT_FALSE (fresh.menuBuilt);
    EXPECT_EQ (fresh.label.getText(), "Init");
}

TEST_F (ComboboxSubmenuTest, StepsWrapBothWaysAndAnnounceEachSelection)
{
    preset ("A.mvp");
    preset ("B.mvp");
    preset ("C.mvp");
    Browser browser;
    widgettest::ChangeCounter changes (browser);
    browser.setPreset (path ("B.mvp"), false);

    struct Step { const char* name; bool next; const char* label; };
    // Starting from B, with presets A, B and C: previous gives A, previous again wraps to C, next
    // wraps to A, and next gives B.
    const Step steps[] = {
        { "previous from B", false, "A" },
        { "previous from the first wraps", false, "C" },
        { "next from the last wraps", true, "A" },
        { "next", true, "B" },
    };
    int announced = 0;
    for (const auto& s : steps)
    {
        s.next ? browser.nextPreset() : browser.previousPreset();
        EXPECT_EQ (browser.label.getText(), s.label) << s.name;
        EXPECT_EQ (browser.getCurrentPresetPath(), path (juce::String (s.label) + ".mvp")) << s.name;
        // Each step adds exactly one announcement, so the running total grows by one per step.
        EXPECT_EQ (changes.deliver(), ++announced) << s.name;
    }

    // From no selection: next gives the first, previous the last.
    browser.selectedId = 0;
    browser.nextPreset();
    EXPECT_EQ (browser.label.getText(), "A");
    browser.selectedId = 0;
    browser.previousPreset();
    EXPECT_EQ (browser.label.getText(), "C");

    // The built-in "Init" is no menu entry: next starts from the first.
    browser.setPreset ("Init", false);
    browser.nextPreset();
    EXPECT_EQ (browser.label.getText(), "A");
}

TEST_F (ComboboxSubmenuTest, StepsWithoutPresetsGiveTheEmptyPath)
{
    Browser browser;
    widgettest::ChangeCounter changes (browser);
    browser.setPreset ("Init", false);

    // With no presets at all, both steps still announce once, each leaving the empty path and an
    // empty label.
    browser.nextPreset();
    EXPECT_EQ (browser.getCurrentPresetPath(), "");
    EXPECT_EQ (browser.label.getText(), "");
    EXPECT_EQ (changes.deliver(), 1);
    browser.previousPreset();
    EXPECT_EQ (browser.getCurrentPresetPath(), "");
    EXPECT_EQ (changes.deliver(), 2);
    // Stepping never triggers the folder item.
    EXPECT_EQ (browser.reveals, 0);
}

TEST_F (ComboboxSubmenuTest, ChoosingAPresetRescansAndAnnounces)
{
    makeExampleTree();
    Browser browser;
    widgettest::ChangeCounter changes (browser);
    browser.setPreset (path ("Init.mvp"), false);

    // A preset added since the menu was built moves Init, yet the choice still names it.
    preset ("Aardvark.mvp");
    // Id 3 named Init when the menu was built. The choice resolves to that path, then rescans.
    browser.menuResult (3);
    EXPECT_EQ (browser.label.getText(), "Init");
    EXPECT_EQ (browser.getCurrentPresetPath(), path ("Init.mvp"));
    // Aardvark now sorts before Init, so Init's fresh id moves from 3 to 4 and the tick follows
    // it.
    EXPECT_EQ (browser.selectedId, 4);
    EXPECT_EQ (describe (browser.menu), "Bass{Deep{One#1} Two#2} Aardvark#3 *Init#4" + openItem);
    EXPECT_EQ (changes.deliver(), 1);
}

TEST_F (ComboboxSubmenuTest, PresetGoneBeforeItsChoiceSelectsNothing)
{
    makeExampleTree();
    Browser browser;
    widgettest::ChangeCounter changes (browser);
    browser.setPreset (path ("Init.mvp"), false);

    // Two.mvp (id 2) goes after the menu was built: Init would now have id 2.
    ASSERT_TRUE (juce::File (path ("Bass/Two.mvp")).deleteFile());
    browser.menuResult (2);
    // The choice is dropped instead of taking the file that now holds id 2. The label keeps its
    // old text and nothing is announced.
    EXPECT_EQ (browser.selectedId, 0);
    EXPECT_EQ (browser.getCurrentPresetPath(), "");
    EXPECT_EQ (browser.label.getText(), "Init");
    EXPECT_EQ (changes.deliver(), 0);

    // The same for a step onto a file that has gone.
    browser.setPreset (path ("Bass/Deep/One.mvp"), false);
    ASSERT_TRUE (juce::File (path ("Init.mvp")).deleteFile());
    // The step lands on a file that has been deleted, so it clears the selection, keeps the label
    // and announces nothing.
    browser.nextPreset();
    EXPECT_EQ (browser.selectedId, 0);
    EXPECT_EQ (browser.label.getText(), "One");
    EXPECT_EQ (changes.deliver(), 0);
}

TEST_F (ComboboxSubmenuTest, DeferredRebuildClearsTheSelectionThenRescans)
{
    makeExampleTree();
    Browser browser;
    browser.setPreset (path ("Bass/Two.mvp"), false);
    ASSERT_TRUE (juce::File (path ("Bass/Two.mvp")).deleteFile());

    // A deferred rebuild clears the selection to -1 at once and starts a 1000 ms timer. The old
    // menu stays in place, with nothing ticked, until the timer fires.
    browser.rebuildMenu (true);
    EXPECT_EQ (browser.selectedId, -1);
    EXPECT_EQ (browser.getCurrentPresetPath(), "");
    EXPECT_TRUE (browser.isTimerRunning());
    EXPECT_EQ (browser.getTimerInterval(), 1000);
    EXPECT_EQ (describe (browser.menu), "Bass{Deep{One#1} Two#2} Init#3" + openItem) << "nothing ticked";

    // 1300 ms covers one 1000 ms interval: the timer fires once and stops. The rescanned menu then
    // lacks Two, while the label still shows it.
    widgettest::pumpMessages (1300);
    EXPECT_FALSE (browser.isTimerRunning());
    EXPECT_EQ (describe (browser.menu), "Bass{Deep{One#1}} Init#2" + openItem);
    EXPECT_EQ (browser.selectedId, -1);
    EXPECT_EQ (browser.label.getText(), "Two");
}

TEST_F (ComboboxSubmenuTest, StepsRunAPendingRebuildFirst)
{
    preset ("A.mvp");
    preset ("B.mvp");
    preset ("C.mvp");

    struct Case { const char* name; bool next; const char* label; };
    const Case cases[] = {
        { "previous after deleting the last", false, "B" },
        { "next after deleting the last", true, "A" },
    };
    for (const auto& c : cases)
    {
        // Recreated on each pass, because the previous pass deleted it.
        preset ("C.mvp");
        Browser browser;
        widgettest::ChangeCounter changes (browser);
        browser.setPreset (path ("C.mvp"), false);
        ASSERT_TRUE (juce::File (path ("C.mvp")).deleteFile());
        browser.rebuildMenu (true);

        // The step runs the pending rebuild first, which stops the timer and leaves two paths.
        // From the cleared selection, previous gives the last remaining preset, B, and next gives
        // the first, A.
        c.next ? browser.nextPreset() : browser.previousPreset();
        EXPECT_FALSE (browser.isTimerRunning()) << c.name;
        EXPECT_EQ (browser.label.getText(), c.label) << c.name;
        EXPECT_EQ (browser.getCurrentPresetPath(), path (juce::String (c.label) + ".mvp")) << c.name;
        EXPECT_EQ (browser.presetPaths.size(), 2) << c.name;
        EXPECT_EQ (changes.deliver(), 1) << c.name;
    }
}

TEST_F (ComboboxSubmenuTest, OpenPresetsFolderChangesNothing)
{
    makeExampleTree();
    Browser browser;
    widgettest::ChangeCounter changes (browser);
    browser.setPreset (path ("Bass/Two.mvp"), false);
    const auto menuBefore = describe (browser.menu);

    // The folder item only calls revealPresetsFolder: the selection, label and menu are left as
    // they were, and nothing is announced.
    browser.menuResult (ondrel::ComboboxSubmenu::openPresetsFolderId);
    EXPECT_EQ (browser.reveals, 1);
    EXPECT_EQ (browser.selectedId, 2);
    EXPECT_EQ (browser.label.getText(), "Two");
    EXPECT_EQ (describe (browser.menu), menuBefore);
    EXPECT_EQ (changes.deliver(), 0);
}

TEST_F (ComboboxSubmenuTest, NameOrderComparesFileNamesOnly)
{
    struct Case { const char* a; const char* b; int sign; };
    const Case cases[] = {
        { "x/b2.mvp", "x/b10.mvp", -1 },
        { "z/A.mvp", "a/b.mvp", -1 },
        { "C:\\P\\Bass", "/p/bass", 0 },
        { "Pad 3", "pad 3", 0 },
        { "Lead", "Bass", 1 },
    };
    for (const auto& c : cases)
    {
        // Only the part after the last separator of either kind is compared, case-insensitively
        // and in natural number order. So "z/A" sorts before "a/b", and "C:\\P\\Bass" equals
        // "/p/bass".
        const auto result = ondrel::ComboboxSubmenu::compareFileNames (c.a, c.b);
        // Reduces the result to -1, 0 or 1, since only its sign is specified.
        EXPECT_EQ ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST_F (ComboboxSubmenuTest, ClickShowsAFreshMenuInsideTheWindow)
{
    if (! testDisplayAvailable())
        GTEST_SKIP() << "needs an X display";

    makeExampleTree();
    ondrel::OndrelLookAndFeel lookAndFeel;
    juce::Component window;
    window.setLookAndFeel (&lookAndFeel);
    window.setBounds (0, 0, 600, 300);

    auto browser = std::make_unique<Browser>();
    window.addAndMakeVisible (*browser);
    // The box sits near the right edge of the 600-pixel window, so the menu must be placed to stay
    // inside it.
    browser->setBounds (372, 10, 202, 25);
    browser->setLookAndFeelForMenu (&lookAndFeel);
    widgettest::ChangeCounter changes (*browser);

    // Never built ("Init" builds nothing): the click builds it before showing it.
    browser->setPreset ("Init", false);
    ASSERT_FALSE (browser->menuBuilt);
    browser->mouseDown (widgettest::pressOn (*browser, { 10.0f, 10.0f }));
    EXPECT_TRUE (browser->menuBuilt);
    EXPECT_EQ (describe (browser->menu), "Bass{Deep{One#1} Two#2} Init#3" + openItem);
    // Two children, the box and the popup, show that the menu is attached to the window instead of
    // the desktop.
    EXPECT_EQ (window.getNumChildComponents(), 2) << "the menu opens inside the window";

    // A dismissed menu does nothing.
    juce::PopupMenu::dismissAllActiveMenus();
    widgettest::pumpMessages (50);
    EXPECT_EQ (changes.deliver(), 0);
    EXPECT_EQ (browser->label.getText(), "Init");

    // The ticks follow a selection made without a rebuild.
    browser->setPreset (path ("Bass/Deep/One.mvp"), false);
    browser->mouseDown (widgettest::pressOn (*browser, { 10.0f, 10.0f }));
    // setPreset without a rebuild still moves the tick, which is applied when the menu is shown.
    EXPECT_EQ (describe (browser->menu), "Bass{Deep{*One#1} Two#2} Init#3" + openItem);

    juce::Image picture (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    {
        juce::Graphics g (picture);
        g.fillAll (juce::Colour (0xff2b2d30));
        window.paintEntireComponent (g, true);
    }
    // Renders the window with its open menu onto a dark background and saves the picture under
    // this name.
    widgettest::savePicture (picture, "preset-browser-menu");

    // The box goes while its menu is open: the answer reaches no one.
    browser.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    widgettest::pumpMessages (50);
    window.setLookAndFeel (nullptr);
}

TEST_F (ComboboxSubmenuTest, LabelFillsTheBoxAndLetsClicksThrough)
{
    ondrel::OndrelLookAndFeel lookAndFeel;
    Browser browser;
    browser.setBounds (0, 0, 202, 25);
    browser.setVisible (true);
    browser.setLookAndFeelForMenu (&lookAndFeel);
    browser.setPreset ("Init", false);

    // The label covers the whole box.
    EXPECT_EQ (browser.label.getBounds(), browser.getLocalBounds());
    EXPECT_TRUE (browser.label.isVisible());
    EXPECT_EQ (browser.label.getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (browser.label.findColour (juce::Label::textColourId), juce::Colour (0xffd2d2d2));
    EXPECT_EQ (&browser.label.getLookAndFeel(), &lookAndFeel);
    // A point inside the label resolves to the box itself, so clicks pass through the label and
    // reach the box's mouseDown.
    EXPECT_EQ (browser.getComponentAt (100, 12), &browser);
    EXPECT_EQ (browser.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    const auto font = lookAndFeel.getLabelFont (browser.label);
    EXPECT_EQ (font.getTypefacePtr(), ondrel::OndrelLookAndFeel::getRegularTypeface());

    juce::Image picture (juce::Image::ARGB, 202, 25, true);
    {
        juce::Graphics g (picture);
        g.fillAll (juce::Colour (0xff232323));
        browser.paintEntireComponent (g, true);
    }
    // Saves a rendering of the closed box on a dark background.
    widgettest::savePicture (picture, "preset-browser");
    browser.label.setLookAndFeel (nullptr);
}
