/*
 * Exercises the parameter-lock menus of a knob, a button and a choice box, each bound to one
 * processor parameter inside a harness window. The fixture wires all three to a listener standing
 * in for the window, which records messages and can run a probe at the moment one arrives. Tests
 * build menus and compare their text form, check menu icons pixel by pixel, drive open menus with
 * synthetic key presses, and feed result ids straight to each widget's handler to check the
 * message sent and the resulting locked flag. Tear-down removes the listener from every widget
 * before the harness goes.
 */
#include "WidgetHarness.h"

#include "ondrel/OndrelBox.h"
#include "ondrel/OndrelButton.h"
#include "ondrel/OndrelKnob.h"
#include "ondrel/ParameterLock.h"

#include <set>
#include <vector>

namespace
{
using harness::Mouse;
using ondrel::OndrelBox;
using ondrel::OndrelButton;
using ondrel::OndrelKnob;
using ondrel::ParameterLock;

// Filled ARGB image used as on and off art for the buttons.
juce::Image solid (int w, int h, juce::Colour c)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics (image).fillAll (c);
    return image;
}

// Sends keys to the frontmost open menu (a submenu once one is open).
void menuKeys (const std::vector<int>& keyCodes)
{
    for (const auto key : keyCodes)
    {
        // Looked up again for every key, because a right arrow can open a submenu that becomes the
        // new modal component.
        auto* menu = juce::Component::getCurrentlyModalComponent (0);
        // An ASSERT inside a void helper only returns from the helper, so the remaining keys are
        // skipped while the test carries on.
        ASSERT_NE (menu, nullptr) << "no menu open";
        menu->keyPressed (juce::KeyPress (key));
    }
}

const int down = juce::KeyPress::downKey;
const int rightKey = juce::KeyPress::rightKey;
const int enter = juce::KeyPress::returnKey;

juce::Image drawn (const juce::Drawable& drawable)
{
    // Draws a menu icon centred in a fixed 64 by 64 canvas so icons from different sources can be
    // compared pixel for pixel.
    juce::Image image (juce::Image::ARGB, 64, 64, true);
    juce::Graphics g (image);
    drawable.drawWithin (g, { 0.0f, 0.0f, 64.0f, 64.0f }, juce::RectanglePlacement::centred, 1.0f);
    return image;
}

// Keeps only fully opaque colours, so antialiased edge pixels drop out and a one-colour icon
// yields a one-element set.
std::set<juce::uint32> opaqueColours (const juce::Image& image)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto c = image.getPixelAt (x, y); c.getAlpha() == 255)
                colours.insert (c.getARGB());
    return colours;
}

// Iterates over a's size only; both images here come from drawn(), so their sizes match.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, int id)
{
    // The recursive iterator also reaches items inside submenus, such as the lock items under the
    // knob's submenu.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID == id)
            return &it.getItem();
    return nullptr;
}

// The three kinds of lockable widget of one window, each bound as the window binds it.
class LockMenuTest : public harness::WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        if (IsSkipped())
            return;

        // A blank strip of 129 frames, each 80 pixels high, matching the frame count passed to
        // setup.
        juce::Image strip (juce::Image::RGB, 80, 80 * 129, true);
        window->addAndMakeVisible (knob);
        knob.setup (processor->mixParam, strip, 129, 20, 20);
        // The bubble display mode is what gives the knob its Edit Value item; the first test
        // switches to noDisplay to remove it.
        knob.setValueDisplayMode (OndrelKnob::bubbleDisplay, window.get());
        knob.addListeners (&listener, &listener);
        knob.setImageScale (2);

        window->addAndMakeVisible (button);
        button.setup (processor->softClipParam, solid (80, 88, juce::Colours::grey), solid (80, 88, juce::Colours::orange), 120, 20);
        button.addListeners (&listener, &listener);
        button.setImageScale (2);

        window->addAndMakeVisible (box);
        // Item ids start at 1 because a combo box treats id 0 as no selection.
        for (int i = 0; i < 5; ++i)
            box.addItemWithImage (processor->oversampleParam->choices[i], i + 1, {});
        box.setParameter (processor->oversampleParam, 200, 20, 79, 25);
        box.addActionListener (&listener);
    }

    void TearDown() override
    {
        knob.removeActionListener (&listener);
        button.removeActionListener (&listener);
        box.removeActionListener (&listener);
        WidgetTest::TearDown();
    }

    OndrelKnob knob;
    OndrelButton button;
    OndrelBox box;
    harness::WindowStandIn listener;
};
} // namespace

TEST_F (LockMenuTest, EachWidgetBuildsItsItemsForTheLockItHasNow)
{
    knob.buildContextMenu();
    // In the expected strings, id:text is an item, '-' a separator and brackets a submenu with its
    // title first.
    EXPECT_EQ (describe (knob.contextMenu), "8:Edit Value - [Parameter Lock: 1:Lock - 3:Lock All 4:Unlock All]");
    button.buildLockMenu();
    EXPECT_EQ (describe (button.lockMenu), "1:Lock - 3:Lock All 4:Unlock All");
    box.buildLockMenu();
    EXPECT_EQ (describe (box.lockMenu), "[Parameter: 5:Lock - 7:Lock All 8:Unlock All]");

    // Each widget is locked by a different route, the setter for the knob and the Lock result id
    // for the others, and afterwards all three menus offer Unlock in place of Lock.
    knob.setLocked (true);
    button.lockMenuResult (1);
    box.lockMenuResult (5);
    knob.buildContextMenu();
    EXPECT_EQ (describe (knob.contextMenu), "8:Edit Value - [Parameter Lock: 2:Unlock - 3:Lock All 4:Unlock All]");
    button.buildLockMenu();
    EXPECT_EQ (describe (button.lockMenu), "2:Unlock - 3:Lock All 4:Unlock All");
    box.buildLockMenu();
    EXPECT_EQ (describe (box.lockMenu), "[Parameter: 6:Unlock - 7:Lock All 8:Unlock All]");

    // A knob without typed entry (display mode 4) offers only the lock submenu.
    knob.setValueDisplayMode (OndrelKnob::noDisplay, nullptr);
    knob.buildContextMenu();
    EXPECT_EQ (describe (knob.contextMenu), "[Parameter Lock: 2:Unlock - 3:Lock All 4:Unlock All]");
}

TEST_F (LockMenuTest, MenuIconsShowThePresentStateInTheWidgetsTextColour)
{
    const juce::Colour defaultText (0xff202020);
    const juce::Colour own (0xff1060c0);

    // Each case builds a menu, names the item to inspect, and gives the colour and padlock state
    // its icon must show.
    struct Case { const char* name; std::function<const juce::PopupMenu&()> build; int itemId; juce::Colour colour; bool closed; };
    const Case cases[] = {
        { "knob Lock", [this]() -> const juce::PopupMenu& { knob.buildContextMenu(); return knob.contextMenu; }, 1, defaultText, false },
        { "knob Unlock", [this]() -> const juce::PopupMenu& { knob.setLocked (true); knob.buildContextMenu(); return knob.contextMenu; }, 2, defaultText, true },
        { "button Lock in own colour", [this, own]() -> const juce::PopupMenu& { button.setColour (juce::Label::textColourId, own); button.buildLockMenu(); return button.lockMenu; }, 1, own, false },
    };

    for (const auto& c : cases)
    {
        const auto& menu = c.build();
        const auto* item = findItem (menu, c.itemId);
        ASSERT_NE (item, nullptr) << c.name;
        ASSERT_NE (item->image, nullptr) << c.name;

        const auto icon = drawn (*item->image);
        // The icon must use exactly one opaque colour, the expected text colour.
        EXPECT_EQ (opaqueColours (icon), std::set<juce::uint32> { c.colour.getARGB() }) << c.name;
        // Matching menuPadlock for the expected state and differing from the opposite state shows
        // that the icon follows the present lock.
        EXPECT_TRUE (samePixels (icon, drawn (*ParameterLock::menuPadlock (c.closed, c.colour)))) << c.name;
        EXPECT_FALSE (samePixels (icon, drawn (*ParameterLock::menuPadlock (! c.closed, c.colour)))) << c.name;
    }

    // The choice box uses its own 13 by 13 padlock pictures.
    box.buildLockMenu();
    const auto* lockItem = findItem (box.lockMenu, 5);
    ASSERT_NE (lockItem, nullptr);
    // The box's item must carry a bitmap drawable rather than a drawn padlock.
    ASSERT_NE (dynamic_cast<juce::DrawableImage*> (lockItem->image.get()), nullptr);
    EXPECT_EQ (dynamic_cast<juce::DrawableImage*> (lockItem->image.get())->getImage().getBounds(), juce::Rectangle<int> (0, 0, 13, 13));
}

TEST_F (LockMenuTest, ChoosingLockFromTheMenuShowsThePadlockBeforeTheMessageArrives)
{
    struct Case
    {
        const char* name;
        juce::Component* widget;
        std::vector<int> keys; // to "Lock", highlighted
        std::function<bool()> lockedWithIcon;
    };
    // Each key list moves the highlight to Lock; for the knob and the box a right arrow first
    // opens the lock submenu.
    const Case cases[] = {
        { "knob", &knob, { down, down, rightKey }, [this] { return knob.locked && knob.lockIcon.isVisible(); } },
        { "button", &button, { down }, [this] { return button.locked && button.lockIcon.isVisible(); } },
        { "box", &box, { down, rightKey }, [this] { return box.locked && box.lockIcon.isVisible(); } },
    };

    for (const auto& c : cases)
    {
        listener.messages.clear();
        listener.probeResults.clear();
        // The probe runs when the listener receives a message and records whether the widget was
        // already locked with its icon visible at that moment.
        listener.probeOnMessage = c.lockedWithIcon;

        Mouse (*c.widget).click ({ 5.0f, 5.0f }, harness::right);
        ASSERT_NE (juce::Component::getCurrentlyModalComponent (0), nullptr) << c.name << ": no menu";
        menuKeys (c.keys);
        // Saves a picture of the window with the menu open before the choice is confirmed.
        render (*window, juce::String ("lock-menu-") + c.name);
        menuKeys ({ enter });

        // The message arrives asynchronously, so the loop pumps until it lands.
        ASSERT_TRUE (harness::pumpUntil ([this] { return ! listener.messages.isEmpty(); })) << c.name;
        EXPECT_EQ (listener.messages.joinIntoString (","), "LockParameterUpdate") << c.name;
        ASSERT_EQ (listener.probeResults.size(), 1u);
        EXPECT_TRUE (listener.probeResults[0]) << c.name << ": lock not shown when the message arrived";
    }

    // Both icons are 13 by 13; the button's sits 2 pixels in from (120, 20), where setup placed
    // the button.
    EXPECT_EQ (box.lockIcon.getBounds(), juce::Rectangle<int> (2, 2, 13, 13));
    EXPECT_EQ (button.lockIcon.getBounds(), juce::Rectangle<int> (122, 22, 13, 13));
    render (*window, "lock-icons");
}

TEST_F (LockMenuTest, ResultsSendTheirMessagesAndLockAllLeavesTheSendersOwnFlag)
{
    // answer feeds a result id straight to the widget's handler; firstId is the id of its Lock
    // item.
    struct Case { const char* name; std::function<void (int)> answer; int firstId; std::function<bool()> locked; };
    const Case cases[] = {
        { "knob", [this] (int r) { knob.contextMenuResult (r); }, 1, [this] { return knob.locked; } },
        { "button", [this] (int r) { button.lockMenuResult (r); }, 1, [this] { return button.locked; } },
        { "box", [this] (int r) { box.lockMenuResult (r); }, 5, [this] { return box.locked; } },
    };

    struct Step { int offset; const char* message; bool lockedAfter; };
    // Offsets from firstId follow the menus above: 0 Lock, 1 Unlock, 2 Lock All, 3 Unlock All;
    // Lock All and Unlock All leave the widget's own flag as it was.
    const Step steps[] = {
        { 2, "LockParameterAll", false },
        { 0, "LockParameterUpdate", true },
        { 3, "unLockParameterAll", true },
        { 1, "LockParameterUpdate", false },
    };

    for (const auto& c : cases)
    {
        for (const auto& s : steps)
        {
            listener.messages.clear();
            c.answer (c.firstId + s.offset);
            ASSERT_TRUE (harness::pumpUntil ([this] { return ! listener.messages.isEmpty(); })) << c.name << " " << s.message;
            // Extra pumping after the first message lets any second message arrive, which the
            // exact-match check below would then catch.
            widgettest::pumpMessages (10);
            EXPECT_EQ (listener.messages.joinIntoString (","), s.message) << c.name;
            EXPECT_EQ (c.locked(), s.lockedAfter) << c.name << " after " << s.message;
        }
    }
}

TEST_F (LockMenuTest, EditValueFromTheMenuOpensTypedEntry)
{
    Mouse (knob).click ({ 5.0f, 5.0f }, harness::right);
    // Down highlights the first item, Edit Value, and Enter chooses it.
    menuKeys ({ down, enter });
    ASSERT_TRUE (harness::pumpUntil ([this] { return knob.editBubble != nullptr; }));
    // The editor starts with the parameter's current text, 12 being the maximum length passed to
    // getText.
    EXPECT_EQ (knob.editBubble->editor.getText(), processor->mixParam->getText (processor->mixParam->getValue(), 12));
    // Opening typed entry sends no lock message.
    EXPECT_TRUE (listener.messages.isEmpty());
}

TEST_F (LockMenuTest, AWidgetDeletedWhileItsMenuIsOpenDropsTheResult)
{
    auto doomed = std::make_unique<OndrelButton>();
    window->addAndMakeVisible (*doomed);
    doomed->setup (processor->tripSyncParam, solid (40, 40, juce::Colours::grey), solid (40, 40, juce::Colours::orange), 10, 150);
    doomed->addListeners (nullptr, &listener);

    Mouse (*doomed).click ({ 5.0f, 5.0f }, harness::right);
    ASSERT_NE (juce::Component::getCurrentlyModalComponent (0), nullptr);
    // Destroys the button while its menu is open, so any result that still comes back has no
    // widget to reach.
    doomed.reset();
    // The menu may close with its target; if it is still open, choose "Lock".
    if (auto* menu = juce::Component::getCurrentlyModalComponent (0))
    {
        menu->keyPressed (juce::KeyPress (down));
        menu->keyPressed (juce::KeyPress (enter));
    }
    // Gives pending callbacks time to run, so a late result would have posted its message before
    // the check.
    widgettest::pumpMessages (50);
    EXPECT_TRUE (listener.messages.isEmpty());
}
