/*
 * Checks the plug-in window's menus and clicks: the Options menu's entries, ticks and actions, the
 * meter tap menu, the links menu and its logos, and clicks on the case plate and on value-entry
 * bubbles. Helpers walk a PopupMenu by item text, build synthetic clicks and read settings files
 * back as XML. MenuFixture untints the shared images after each test and can put the editor on the
 * desktop to capture a shown menu as a PNG. OptionsMenu rebuilds the menu and calls an item's
 * action as a click would. Several tests rewrite the maker or product settings file between steps
 * to show that a write re-reads the file and keeps keys it did not set.
 */
#include "EditorFixture.h"
#include "engine/ProcessorTestHelpers.h"
#include "ondrel/LinkLauncher.h"

#include <functional>
#include <set>

using testhelpers::sameState;
using testhelpers::setDistinctState;
using testhelpers::snapshot;

namespace
{
// The items of one menu level, in order.
std::vector<juce::PopupMenu::Item*> itemsOf (const juce::PopupMenu& menu)
{
    // The iterator covers only this level; a submenu appears as one item whose subMenu is set.
    std::vector<juce::PopupMenu::Item*> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back (&it.getItem());
    return items;
}

// The item reached by following texts through submenus; null when a text is missing.
juce::PopupMenu::Item* find (const juce::PopupMenu& menu, std::initializer_list<const char*> path)
{
    // Starts at the top level and, for each text in the path, descends into the matched item's
    // submenu.
    const auto* level = &menu;
    juce::PopupMenu::Item* found = nullptr;
    for (const auto* text : path)
    {
        // A path that runs past an item without a submenu ends here with null.
        if (level == nullptr)
            return nullptr;
        found = nullptr;
        // When several items share a text, the last one is taken.
        for (auto* item : itemsOf (*level))
            if (item->text == text)
                found = item;
        if (found == nullptr)
            return nullptr;
        // After the final text, level is set but not used, so the result may be a leaf or an item
        // with a submenu.
        level = found->subMenu.get();
    }
    return found;
}

juce::StringArray tickedIn (const juce::PopupMenu& menu, std::initializer_list<const char*> path)
{
    juce::StringArray ticked;
    // The path must end at an item with a submenu; if it does not, the result is empty, the same
    // as nothing ticked.
    if (auto* submenu = find (menu, path); submenu != nullptr && submenu->subMenu != nullptr)
        for (auto* item : itemsOf (*submenu->subMenu))
            if (item->isTicked)
                ticked.add (item->text);
    return ticked;
}

juce::MouseEvent clickAt (juce::Component& component, juce::Point<int> at)
{
    const auto position = at.toFloat();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, position, now, 1, false);
}

std::unique_ptr<juce::XmlElement> readXml (const juce::File& file)
{
    // A missing file gives null without parsing, and a file that fails to parse also gives null.
    return file.existsAsFile() ? juce::parseXML (file) : nullptr;
}
} // namespace

// A fixture whose editor can be put on screen and whose popup menus can be captured.
class MenuFixture : public EditorFixture
{
protected:
    // The shared images are process-wide: leave them untinted for the next test.
    void TearDown() override
    {
        // A test can end before a processor was made, so the untinting is skipped then.
        if (processor != nullptr)
            processor->sharedData->setBrightnessContrast (0.0f, 0.0f, {});
        EditorFixture::TearDown();
    }

    void putOnScreen()
    {
        // Reuses an open editor, or opens one if there is none.
        auto& e = editor != nullptr ? *editor : openEditor();
        e.setTopLeftPosition (0, 0);
        // Gives the editor a desktop peer with no style flags, so the menu can really be shown and
        // found on screen.
        e.addToDesktop (0);
        e.setVisible (true);
    }

    // Shows a menu and returns the screen area of what came up, empty when nothing
    // did; the window with the menu open goes to a PNG for people to look at. The
    // look-and-feel opens menus inside the plug-in window, so the menu is a new
    // child of the window, not a window of its own on the desktop.
    juce::Rectangle<int> showAndCapture (const std::function<void()>& show, const char* pngName)
    {
        putOnScreen();
        auto& w = window();
        // The children are recorded before showing, so the menu is the visible child that was not
        // there before.
        const auto before = w.getChildren();
        show();

        // Looked at at once: the menu is built and placed before show returns, and on
        // a bare X server, with no window manager to hand this process the focus, it
        // closes itself at its first check of the focus.
        juce::Rectangle<int> area;
        // If several new visible children appear, the last one's area is taken.
        for (auto* c : w.getChildren())
            if (! before.contains (c) && c->isVisible())
                area = c->getScreenBounds();

        if (! area.isEmpty())
        {
            juce::PNGImageFormat png;
            juce::FileOutputStream out (outputFolder().getChildFile (pngName));
            // Rewinds and truncates, so a PNG left by an earlier run is replaced rather than
            // extended.
            out.setPosition (0);
            out.truncate();
            png.writeImageToStream (editor->createComponentSnapshot (editor->getLocalBounds()), out);
        }

        // Closes the menu and pumps the loop, so no menu stays open into the next step.
        juce::PopupMenu::dismissAllActiveMenus();
        pump (100);
        return area;
    }
};

class OptionsMenu : public MenuFixture
{
protected:
    // Chooses an item of a freshly built Options menu, as a click on it does.
    void choose (std::initializer_list<const char*> path)
    {
        // The menu is built afresh from the current processor and file state, then found by text.
        window().buildOptionsMenu();
        auto* item = find (window().optionsMenu, path);
        // A failing ASSERT here leaves choose only; the calling test carries on with the failure
        // recorded.
        ASSERT_NE (item, nullptr) << *path.begin();
        ASSERT_TRUE (item->action != nullptr);
        item->action();
    }

    // Chooses a tint item and waits for the window's rebuild behind the overlay.
    void chooseTint (std::initializer_list<const char*> path)
    {
        // The count is taken first, so the wait is for exactly one more rebuild.
        const auto rebuilds = window().imageRebuilds;
        choose (path);
        EXPECT_TRUE (window().loadingOverlay.isVisible()) << "the overlay covers the window while the images change";
        ASSERT_TRUE (pumpUntil ([&] { return window().imageRebuilds == rebuilds + 1; })) << "no rebuild";
        EXPECT_FALSE (window().loadingOverlay.isVisible());
    }
};

TEST_F (OptionsMenu, HoldsEveryEntryInOrderAllEnabled)
{
    openEditor();
    window().buildOptionsMenu();

    juce::StringArray texts;
    for (auto* item : itemsOf (window().optionsMenu))
    {
        // Separators are written as "-", so the joined string shows the layout.
        texts.add (item->isSeparator ? "-" : item->text);
        EXPECT_TRUE (item->isSeparator || item->isEnabled) << item->text;
    }
    EXPECT_EQ (texts.joinIntoString ("|"), "VU Meter|-|Clipboard|-|Notifications|Left-Handed Mouse|-|OpenGL|"
                                           "Brightness and Contrast|Window Size|-|Help|About");

    struct Case { std::initializer_list<const char*> submenu; int items; };
    // The two tint lists sit one level deeper, under Brightness and Contrast, and each holds 13
    // steps.
    for (const auto& c : { Case { { "VU Meter" }, 5 }, Case { { "Clipboard" }, 2 }, Case { { "Window Size" }, 3 },
                           Case { { "Brightness and Contrast", "Brightness" }, 13 },
                           Case { { "Brightness and Contrast", "Contrast" }, 13 } })
    {
        auto* item = find (window().optionsMenu, c.submenu);
        ASSERT_TRUE (item != nullptr && item->subMenu != nullptr) << *c.submenu.begin();
        EXPECT_EQ ((int) itemsOf (*item->subMenu).size(), c.items) << *c.submenu.begin();
    }

    // Built again at every showing: no entry is added twice.
    window().buildOptionsMenu();
    // A second build gives the same count, because the menu is cleared before it is filled.
    EXPECT_EQ ((int) itemsOf (window().optionsMenu).size(), texts.size());
}

TEST_F (OptionsMenu, TintListsTickOnlyTheChosenStepAndResetTicksZero)
{
    openEditor();

    chooseTint ({ "Brightness and Contrast", "Brightness", "+10%" });
    // Choosing "+10%" stores 0.1 in the processor.
    EXPECT_EQ (processor->brightness, 0.1f);
    window().buildOptionsMenu();
    EXPECT_EQ (tickedIn (window().optionsMenu, { "Brightness and Contrast", "Brightness" }), juce::StringArray ("+10%"));
    EXPECT_EQ (tickedIn (window().optionsMenu, { "Brightness and Contrast", "Contrast" }), juce::StringArray ("0%"));

    chooseTint ({ "Brightness and Contrast", "Contrast", "-25%" });
    window().buildOptionsMenu();
    EXPECT_EQ (tickedIn (window().optionsMenu, { "Brightness and Contrast", "Brightness" }), juce::StringArray ("+10%"));
    EXPECT_EQ (tickedIn (window().optionsMenu, { "Brightness and Contrast", "Contrast" }), juce::StringArray ("-25%"));

    chooseTint ({ "Brightness and Contrast", "Reset" });
    EXPECT_EQ (processor->brightness, 0.0f);
    EXPECT_EQ (processor->contrast, 0.0f);
    window().buildOptionsMenu();
    EXPECT_EQ (tickedIn (window().optionsMenu, { "Brightness and Contrast", "Brightness" }), juce::StringArray ("0%"));
    EXPECT_EQ (tickedIn (window().optionsMenu, { "Brightness and Contrast", "Contrast" }), juce::StringArray ("0%"));

    // A hand-edited value that is none of the steps ticks nothing.
    processor->brightness = 0.12f;
    window().buildOptionsMenu();
    EXPECT_TRUE (tickedIn (window().optionsMenu, { "Brightness and Contrast", "Brightness" }).isEmpty());
}

TEST_F (OptionsMenu, ExactlyOneSizeIsTickedForEverySizeTheEditorAllows)
{
    openEditor();

    struct Case { double size; const char* ticked; };
    // The bands: up to 0.98 is Small, 0.99 to 1.01 is Normal, and from 1.02 up is Large, so the
    // limits 0.5 and 2.0 still tick one item each.
    for (const auto c : { Case { 0.5, "Small (75%)" }, Case { 0.75, "Small (75%)" }, Case { 0.98, "Small (75%)" },
                          Case { 0.99, "Normal (100%)" }, Case { 1.0, "Normal (100%)" }, Case { 1.01, "Normal (100%)" },
                          Case { 1.02, "Large (125%)" }, Case { 1.25, "Large (125%)" }, Case { 2.0, "Large (125%)" } })
    {
        processor->windowSize = c.size;
        window().buildOptionsMenu();
        EXPECT_EQ (tickedIn (window().optionsMenu, { "Window Size" }), juce::StringArray (c.ticked)) << c.size;
    }
}

TEST_F (OptionsMenu, SizeItemsResizeTheEditorAndSaveTheSize)
{
    auto& e = openEditor();

    struct Case { const char* item; double scale; int width, height; };
    // 0.75 times 750 is 562.5, which truncates to 562.
    for (const auto c : { Case { "Large (125%)", 1.25, 1250, 937 }, Case { "Small (75%)", 0.75, 750, 562 },
                          Case { "Normal (100%)", 1.0, 1000, 750 } })
    {
        choose ({ "Window Size", c.item });
        EXPECT_EQ (e.getWidth(), c.width) << c.item;
        EXPECT_EQ (e.getHeight(), c.height) << c.item;
        EXPECT_FLOAT_EQ (window().getTransform().mat00, (float) c.scale) << c.item;
        EXPECT_DOUBLE_EQ (savedWindowSize(), c.scale) << c.item;
    }
}

TEST_F (OptionsMenu, EachSwitchWritesItsKeyAfterReReadingTheMakerFile)
{
    openEditor();

    struct Case { const char* item; const char* key; const char* before; const char* after; };
    // Each switch is toggled from both starting states, with the key's value before and after.
    for (const auto c : { Case { "Notifications", "MV-pn1", "1", "0" }, Case { "Notifications", "MV-pn1", "0", "1" },
                          Case { "Left-Handed Mouse", "MV-LHMouse", "0", "1" }, Case { "Left-Handed Mouse", "MV-LHMouse", "1", "0" },
                          Case { "OpenGL", "MV-AccelerateGUI", "0", "1" }, Case { "OpenGL", "MV-AccelerateGUI", "1", "0" } })
    {
        const juce::String context = juce::String (c.item) + " from " + c.before;
        // The processor's left-handed flag is set to the starting state in every case, together
        // with the file.
        processor->leftHandedMouse = juce::String (c.before) == "1";
        writeFile (makerFile(), juce::String ("<MELLORVANE_GLOBAL_SETTINGS ") + c.key + "=\"" + c.before + "\"/>");
        window().buildOptionsMenu();
        auto* item = find (window().optionsMenu, { c.item });
        ASSERT_NE (item, nullptr) << context;
        // The tick follows the key in the file as it was read when the menu was built.
        EXPECT_EQ (item->isTicked, juce::String (c.before) == "1") << context;

        // Another instance saves a key of its own while the menu is open.
        writeFile (makerFile(), juce::String ("<MELLORVANE_GLOBAL_SETTINGS MV-Other=\"7\" ") + c.key + "=\"" + c.before + "\"/>");
        // The action re-reads the file, so the key written after the menu was built survives the
        // save.
        item->action();

        const auto saved = readXml (makerFile());
        ASSERT_NE (saved, nullptr) << context;
        EXPECT_EQ (saved->getStringAttribute (c.key), c.after) << context;
        EXPECT_EQ (saved->getStringAttribute ("MV-Other"), "7") << context << ": the other instance's key survives";
    }

    // The last toggle left OpenGL off and detached.
    EXPECT_FALSE (processor->accelerateGui);
    EXPECT_EQ (window().openGLContext.getTargetComponent(), nullptr);
}

TEST_F (OptionsMenu, OpenGLAttachesToTheWholeEditorAtOnceAndTheNextMenuShowsIt)
{
    auto& e = openEditor();
    choose ({ "OpenGL" });

    EXPECT_TRUE (processor->accelerateGui);
    EXPECT_EQ (window().openGLContext.getTargetComponent(), &e) << "the outermost component, not the scaled window";
    window().buildOptionsMenu();
    EXPECT_TRUE (find (window().optionsMenu, { "OpenGL" })->isTicked);

    // Building the menu follows another instance's switch in the tick only.
    writeFile (makerFile(), "<MELLORVANE_GLOBAL_SETTINGS MV-AccelerateGUI=\"0\"/>");
    // Building the menu copies another instance's switch into the tick only: the processor flag
    // and the attached context stay as they were.
    window().buildOptionsMenu();
    EXPECT_FALSE (find (window().optionsMenu, { "OpenGL" })->isTicked);
    EXPECT_FALSE (processor->accelerateGui);
    EXPECT_EQ (window().openGLContext.getTargetComponent(), &e);

    // The processor flag is still on, so this choice keeps the context attached; the next choice
    // turns it off and detaches.
    choose ({ "OpenGL" });
    EXPECT_EQ (window().openGLContext.getTargetComponent(), &e) << "ticked again, still attached";
    choose ({ "OpenGL" });
    EXPECT_EQ (window().openGLContext.getTargetComponent(), nullptr);
}

TEST_F (OptionsMenu, LeftHandedMouseIsSeenByEveryInstanceOpenedLater)
{
    openEditor();
    choose ({ "Left-Handed Mouse" });
    EXPECT_TRUE (processor->leftHandedMouse);

    // A new processor reads the saved left-handed setting when it is constructed.
    TovikInput later;
    EXPECT_TRUE (later.leftHandedMouse);
}

TEST_F (OptionsMenu, MeterTapItemsSetTheTapAndSaveItBesideOtherInstancesKeys)
{
    openEditor();

    // Tap numbers follow the menu order: After PRE 0, After COMP 1, After HPF 2, After LPF 3,
    // Output 4.
    for (const auto& [item, tap] : { std::pair { "After PRE", 0 }, { "After LPF", 3 }, { "Output", 4 }, { "After COMP", 1 } })
    {
        // Each round starts from Meter 4 and an unknown attribute that the save has to keep.
        writeFile (productFile(), "<Tovik_SETTINGS Unknown=\"keep me\" Meter=\"4\"/>");
        choose ({ "VU Meter", item });
        EXPECT_EQ (processor->meterMode.load(), tap) << item;

        const auto saved = readXml (productFile());
        ASSERT_NE (saved, nullptr);
        EXPECT_EQ (saved->getIntAttribute ("Meter", -1), tap) << item;
        EXPECT_EQ (saved->getStringAttribute ("Unknown"), "keep me") << item;

        window().buildOptionsMenu();
        EXPECT_EQ (tickedIn (window().optionsMenu, { "VU Meter" }), juce::StringArray (item));
    }
}

TEST_F (OptionsMenu, CopyThenPasteIntoASecondInstanceReproducesTheState)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display for the clipboard (run-tests.sh starts one)";

    auto& source = makeProcessor();
    setDistinctState (source);
    openEditor();

    TovikInput target;
    // The unique_ptr owns the second editor and destroys it before the target processor at the end
    // of the test.
    std::unique_ptr<juce::AudioProcessorEditor> targetEditor (target.createEditorIfNeeded());
    auto& targetWindow = *dynamic_cast<TovikInputEditor&> (*targetEditor).getWindow();
    const auto chooseIn = [] (TovikInputPluginWindow& w, std::initializer_list<const char*> path)
    {
        w.buildOptionsMenu();
        find (w.optionsMenu, path)->action();
    };

    // setDistinctState makes the source differ from a fresh target, so the paste has something to
    // prove.
    ASSERT_FALSE (sameState (snapshot (target), snapshot (source)));
    chooseIn (window(), { "Clipboard", "Copy Settings" });
    chooseIn (targetWindow, { "Clipboard", "Paste Settings" });
    EXPECT_TRUE (sameState (snapshot (target), snapshot (source))) << "every parameter, Bypass included, and the order";

    // Text from outside that is not this product's state changes nothing.
    for (const auto* text : { "", "just words", "<Other_SETTINGS Mix=\"0\"/>", "<Tovik_SETTINGS",
                              "<!DOCTYPE a [<!ENTITY a \"&a;\">]><Tovik_SETTINGS Mix=\"&a;\"/>" })
    {
        setDistinctState (target);
        // The module order is changed too, so the check covers the order as well as the values.
        target.setModuleOrder ({ 1, 0, 3, 2 });
        const auto before = snapshot (target);
        juce::SystemClipboard::copyTextToClipboard (text);
        chooseIn (targetWindow, { "Clipboard", "Paste Settings" });
        EXPECT_TRUE (sameState (snapshot (target), before)) << text;
    }
}

TEST_F (OptionsMenu, TintReTintsBehindTheOverlayAndTheNextWindowKeepsIt)
{
    openEditor();
    const juce::Point<int> at (400, 700);
    // One background pixel is read before the tint, to compare brightness after the rebuild.
    const auto untinted = window().background.getImage().getPixelAt (at.x, at.y);

    window().buildOptionsMenu();
    find (window().optionsMenu, { "Brightness and Contrast", "Brightness", "+20%" })->action();

    // The overlay lies in front of every control and takes their clicks until the rebuild.
    auto& overlay = window().loadingOverlay;
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.isAlwaysOnTop());
    EXPECT_EQ (overlay.getBounds(), window().getLocalBounds());
    // Hit tests inside the window find the overlay rather than the controls under it.
    EXPECT_EQ (window().getComponentAt (500, 400), &overlay);
    EXPECT_EQ (window().getComponentAt (420, 540), &overlay);
    // The overlay's timer runs while the rebuild is pending.
    EXPECT_TRUE (overlay.isTimerRunning());

    // imageRebuilds counts the window's image rebuilds, and this is the first one.
    ASSERT_TRUE (pumpUntil ([this] { return window().imageRebuilds == 1; }));
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (overlay.isTimerRunning());
    const auto tinted = window().background.getImage().getPixelAt (at.x, at.y);
    EXPECT_GT (tinted.getBrightness(), untinted.getBrightness());

    const auto saved = readXml (productFile());
    ASSERT_NE (saved, nullptr);
    // The float 0.2 is stored as a double, hence the tolerance.
    EXPECT_NEAR (saved->getDoubleAttribute ("Brightness"), 0.2, 1.0e-6);

    // The next window of this instance, and a new instance, keep the tint.
    closeEditor();
    openEditor();
    // The reopened window builds its images from the processor's stored tint, so the pixel matches
    // exactly.
    EXPECT_EQ (window().background.getImage().getPixelAt (at.x, at.y), tinted);

    TovikInput later;
    EXPECT_EQ (later.brightness, 0.2f);
}

TEST_F (OptionsMenu, ShowsUnderTheOptionsButtonOnScreen)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display (run-tests.sh starts one)";

    openEditor();
    // Tap 2 is set before showing, so the captured image shows After HPF ticked.
    processor->meterMode = 2;
    const auto menuArea = showAndCapture ([this] { window().showOptionsMenu(); }, "options-menu.png");

    ASSERT_FALSE (menuArea.isEmpty()) << "no menu came up";
    EXPECT_GE (menuArea.getY(), 13) << "below or beside the Options button";
    EXPECT_GT (menuArea.getRight(), 900) << "at the Options button's side of the window";
    EXPECT_TRUE (editor->getScreenBounds().contains (menuArea)) << "inside the plug-in window";
}

class WindowClicks : public MenuFixture
{
protected:
    // The plate's centre in window coordinates, which is where clickAt places the click.
    juce::Point<int> plateCentre() { return window().casePlate.getBounds().getCentre(); }
};

TEST_F (WindowClicks, CasePlateClicksCycleTheSoundsWithASmallRandomPitch)
{
    openEditor();
    auto& p = *processor;
    ASSERT_EQ (p.caseSoundIndex.load(), 0);

    // Each click moves to the next of five sounds, wrapping from 4 to 0.
    for (const auto expected : { 1, 2, 3, 4, 0, 1 })
    {
        // Playing and position are reset before every click, so each click is seen to restart the
        // sound from position 0.
        p.caseSoundPlaying = false;
        p.caseSoundPosition = 123.0;
        window().mouseDown (clickAt (window(), plateCentre()));

        EXPECT_EQ (p.caseSoundIndex.load(), expected);
        EXPECT_TRUE (p.caseSoundPlaying.load());
        EXPECT_EQ (p.caseSoundPosition.load(), 0.0);
        // The pitch falls in [0, 0.05).
        EXPECT_GE (p.caseSoundPitch.load(), 0.0) << expected;
        EXPECT_LT (p.caseSoundPitch.load(), 0.05) << expected;
    }
}

TEST_F (WindowClicks, OnlyClicksStrictlyInsideThePlateCountAndNoneWithCaseSoundsOff)
{
    openEditor();
    auto& p = *processor;
    const auto plate = window().casePlate.getBounds();

    struct Case { const char* name; juce::Point<int> at; };
    // The border pixels, the pixel just past the right or bottom edge, and a far spot all miss,
    // because only the inside counts.
    for (const auto& c : { Case { "top-left edge pixel", plate.getTopLeft() },
                           Case { "left edge", { plate.getX(), plate.getCentreY() } },
                           Case { "top edge", { plate.getCentreX(), plate.getY() } },
                           Case { "just right", { plate.getRight(), plate.getCentreY() } },
                           Case { "just below", { plate.getCentreX(), plate.getBottom() } },
                           Case { "elsewhere", { 700, 300 } } })
    {
        window().mouseDown (clickAt (window(), c.at));
        EXPECT_EQ (p.caseSoundIndex.load(), 0) << c.name;
        EXPECT_FALSE (p.caseSoundPlaying.load()) << c.name;
    }

    // One pixel in from the top-left corner is the first position that counts.
    window().mouseDown (clickAt (window(), plate.getTopLeft() + juce::Point<int> (1, 1)));
    EXPECT_EQ (p.caseSoundIndex.load(), 1) << "the first pixel inside counts";

    p.caseSoundPlaying = false;
    // With case sounds disabled, the click changes neither the index nor playback.
    p.caseSoundEnabled = false;
    window().mouseDown (clickAt (window(), plateCentre()));
    EXPECT_EQ (p.caseSoundIndex.load(), 1);
    EXPECT_FALSE (p.caseSoundPlaying.load());
}

TEST_F (WindowClicks, CaseSoundsSwitchedOffInTheSettingsStaySilent)
{
    // The product file turns case sounds off before the editor opens.
    writeFile (productFile(), "<Tovik_SETTINGS CaseSound=\"0\"/>");
    openEditor();

    for (int i = 0; i < 3; ++i)
        window().mouseDown (clickAt (window(), plateCentre()));

    EXPECT_EQ (processor->caseSoundIndex.load(), 0);
    EXPECT_FALSE (processor->caseSoundPlaying.load());
}

TEST_F (WindowClicks, AWindowClickWithNoValueEntryOpenCreatesNoBubble)
{
    openEditor();
    // An empty spot, the plate and the meter: none of them opens a bubble.
    for (const auto at : { juce::Point<int> (700, 300), plateCentre(), window().meterKnob.getBounds().getCentre() })
        window().mouseDown (clickAt (window(), at));

    for (auto* knob : window().knobs)
        EXPECT_EQ (knob->editBubble, nullptr) << knob->getName();
}

TEST_F (WindowClicks, AnyWindowClickClosesAnOpenValueEntryBubbleSoon)
{
    openEditor();
    auto& w = window();

    // Only knobs with value editing can open a bubble, and three are needed for the three cases.
    juce::Array<ondrel::OndrelKnob*> editable;
    for (auto* knob : w.knobs)
        if (knob->valueEditingEnabled)
            editable.add (knob);
    ASSERT_GE (editable.size(), 3);

    // Each case on a knob of its own: a bubble hidden off screen stays hidden for good.
    struct Case { const char* name; juce::Point<int> at; };
    const Case cases[] = { { "an empty spot", { 700, 300 } },
                           { "the case plate", plateCentre() },
                           { "the meter", w.meterKnob.getBounds().getCentre() } };
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        auto& knob = *editable[(int) i];
        knob.contextMenuResult (ondrel::OndrelKnob::editValueItemId);
        ASSERT_NE (knob.editBubble, nullptr) << c.name;
        auto& bubble = *knob.editBubble;
        ASSERT_TRUE (bubble.isVisible()) << c.name;

        // Left alone, an open bubble waits for the user.
        pump (200);
        EXPECT_TRUE (bubble.isVisible()) << c.name;
        EXPECT_FALSE (bubble.isTimerRunning()) << c.name;

        w.mouseDown (clickAt (w, c.at));
        EXPECT_TRUE (bubble.isTimerRunning()) << c.name;
        // A window click starts the bubble's 100 ms close timer instead of closing it at once.
        EXPECT_EQ (bubble.getTimerInterval(), 100) << c.name;
        EXPECT_TRUE (pumpUntil ([&] { return ! bubble.isVisible(); }, 5000)) << c.name << ": the bubble stayed";
        EXPECT_FALSE (bubble.isTimerRunning()) << c.name;
    }

    for (auto* knob : w.knobs)
    {
        // Knobs other than the three used in the cases.
        if (editable.indexOf (knob) < 0 || editable.indexOf (knob) >= 3)
        {
            EXPECT_EQ (knob->editBubble, nullptr) << knob->getName() << ": the clicks opened no other bubble";
        }
    }
}

TEST_F (WindowClicks, AClickStrictlyInsideTheMeterOpensTheTapMenu)
{
    if (! hasDisplay())
        GTEST_SKIP() << "the menu needs an X display (run-tests.sh starts one)";

    putOnScreen();
    // The meter area in window coordinates, from 120 to 270 on both axes.
    const juce::Rectangle<int> meter (120, 120, 150, 150);

    window().mouseDown (clickAt (window(), meter.getTopLeft()));
    // The menu stays empty because the top-left edge pixel does not count as inside.
    EXPECT_TRUE (itemsOf (window().meterMenu).empty()) << "the top-left edge pixel opens nothing";

    processor->meterMode = 3;
    window().mouseDown (clickAt (window(), meter.getCentre()));
    const auto items = itemsOf (window().meterMenu);
    ASSERT_EQ (items.size(), 5u);
    juce::StringArray texts, ticked;
    for (auto* item : items)
    {
        texts.add (item->text);
        if (item->isTicked)
            ticked.add (item->text);
    }
    EXPECT_EQ (texts.joinIntoString ("|"), "After PRE|After COMP|After HPF|After LPF|Output");
    // Tap 3 ticks the fourth item, After LPF.
    EXPECT_EQ (ticked, juce::StringArray ("After LPF"));
    EXPECT_EQ (processor->caseSoundIndex.load(), 0) << "the meter is no case";

    // Item 1 is After COMP, which sets tap 1 and writes it to the product file.
    items[1]->action();
    EXPECT_EQ (processor->meterMode.load(), 1);
    const auto saved = readXml (productFile());
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getIntAttribute ("Meter", -1), 1);

    // Refilled, not appended to, at the next click.
    window().mouseDown (clickAt (window(), meter.getCentre()));
    EXPECT_EQ (itemsOf (window().meterMenu).size(), 5u);

    // The last click left the tap menu open, so it is closed before the fixture tears down.
    juce::PopupMenu::dismissAllActiveMenus();
    pump (100);
}

class LinkMenu : public MenuFixture
{
protected:
    struct Entry
    {
        const char* text;
        const char* address;
    };

    // Texts and addresses in menu order; the first entry is the one above the separator.
    static constexpr std::array<Entry, 6> expected { {
        { "mellorvane.example.com", "https://mellorvane.example.com/" },
        { "Join our Discord server", "https://chat.mellorvane.example.com/join" },
        { "Follow us on Instagram", "https://photos.mellorvane.example.com/" },
        { "Follow us on Bluesky", "https://social.mellorvane.example.com/" },
        { "Follow us on Facebook", "https://page.mellorvane.example.com/" },
        { "Watch us on Youtube", "https://video.mellorvane.example.com/" },
    } };

    // Six entries with the maker's site above the one separator, each with its dark grey logo.
    void expectSixItemsAndOneSeparator (const char* when)
    {
        const auto items = itemsOf (window().linksMenu);
        ASSERT_EQ (items.size(), 7u) << when;
        // The separator is at index 1, right after the first entry.
        EXPECT_TRUE (items[1]->isSeparator) << when;

        std::vector<juce::PopupMenu::Item*> entries;
        for (auto* item : items)
            if (! item->isSeparator)
                entries.push_back (item);
        ASSERT_EQ (entries.size(), expected.size()) << when;

        for (size_t i = 0; i < entries.size(); ++i)
        {
            auto& item = *entries[i];
            EXPECT_EQ (item.text, expected[i].text) << when;
            EXPECT_TRUE (item.isEnabled && ! item.isTicked) << item.text;
            ASSERT_NE (item.image, nullptr) << item.text;

            // A transparent 48 by 48 canvas, so only the logo's own pixels have colour.
            juce::Image drawn (juce::Image::ARGB, 48, 48, true);
            {
                juce::Graphics g (drawn);
                item.image->drawWithin (g, drawn.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
            }
            int darkGrey = 0, black = 0;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 48; ++x)
                {
                    const auto p = drawn.getPixelAt (x, y);
                    // Colours are compared exactly, so antialiased edge pixels count as neither
                    // dark grey nor black.
                    darkGrey += p == juce::Colour (0xff202020) ? 1 : 0;
                    black += p == juce::Colour (0xff000000) ? 1 : 0;
                }
            // More than 50 of the 2304 pixels are the dark grey.
            EXPECT_GT (darkGrey, 50) << item.text << ": drawn in the dark grey";
            EXPECT_EQ (black, 0) << item.text << ": no black left";
        }
    }
};

TEST_F (LinkMenu, HoldsSixItemsAndOneSeparatorAlsoAfterAReTint)
{
    openEditor();
    expectSixItemsAndOneSeparator ("at construction");

    // The re-tint rebuilds the window's images, and the links menu must come back with the same
    // seven items and logos.
    window().setBrightness (0.1f);
    ASSERT_TRUE (pumpUntil ([this] { return window().imageRebuilds == 1; }));
    expectSixItemsAndOneSeparator ("after a re-tint");
}

TEST_F (LinkMenu, EachItemOpensItsAddressOnceAndChangesNothing)
{
    openEditor();
    juce::StringArray opened;
    // The replacement takes every address opened while it lives, so the test opens no browser.
    const ondrel::LinkLauncher::ScopedReplacement recorder ([&] (const juce::String& address) { opened.add (address); });
    const auto before = snapshot (*processor);

    std::set<juce::String> distinct;
    size_t i = 0;
    for (auto* item : itemsOf (window().linksMenu))
    {
        if (item->isSeparator)
            continue;
        opened.clear();
        ASSERT_TRUE (item->action != nullptr) << item->text;
        item->action();
        // Each item opens exactly one address, the one expected at its position.
        EXPECT_EQ (opened, juce::StringArray (expected[i].address)) << item->text;
        EXPECT_TRUE (juce::URL (opened[0]).getDomain().endsWith (".example.com")) << opened[0];
        distinct.insert (opened[0]);
        ++i;
    }
    // No two items open the same address.
    EXPECT_EQ (distinct.size(), expected.size());
    // Opening links leaves the processor's state as it was.
    EXPECT_TRUE (sameState (snapshot (*processor), before));
}

TEST_F (LinkMenu, TheHelpItemOpensTheHelpPageOnce)
{
    openEditor();
    juce::StringArray opened;
    const ondrel::LinkLauncher::ScopedReplacement recorder ([&] (const juce::String& address) { opened.add (address); });

    window().buildOptionsMenu();
    find (window().optionsMenu, { "Help" })->action();
    EXPECT_EQ (opened, juce::StringArray ("https://mellorvane.example.com/tovik/help/"));
}

TEST_F (LinkMenu, ShowsUnderTheLogoOnScreen)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display (run-tests.sh starts one)";

    openEditor();
    const auto menuArea = showAndCapture ([this] { window().showLinksMenu(); }, "link-menu.png");

    ASSERT_FALSE (menuArea.isEmpty()) << "no menu came up";
    EXPECT_GE (menuArea.getY(), 40) << "below the logo";
    EXPECT_LT (menuArea.getX(), 230) << "at the logo's side of the window";
    // Six items of 24 pixels need at least 144 pixels of height.
    EXPECT_GE (menuArea.getHeight(), 6 * 24) << "items of 24 pixels";
    EXPECT_TRUE (editor->getScreenBounds().contains (menuArea)) << "inside the plug-in window";
}
