/*
 * Drives OndrelBox through the shared widget harness. The fixture fills the box as the window's
 * oversampling box, giving each item a picture whose red channel encodes its index, and reads the
 * shown item back from a snapshot. Tests cover rounding the parameter's stored index to an item
 * id, and holding still while the list is open or just closed. Others cover wheel stepping,
 * picture bookkeeping when items are skipped, and the lock menu with and without a parameter.
 */
#include "WidgetHarness.h"

#include "ondrel/OndrelBox.h"

namespace
{
using harness::Mouse;
using ondrel::OndrelBox;

// Item i's picture is filled with red = 40 * (i + 1), so a pixel names its item.
juce::Image itemPicture (int item)
{
    juce::Image image (juce::Image::ARGB, 158, 50, true);
    // For five items, red = 40 * (item + 1) spans 40 to 200, and shownItem undoes it by integer
    // division: red 120 gives 120 / 40 - 1 = item 2.
    juce::Graphics (image).fillAll (juce::Colour ((juce::uint8) (40 * (item + 1)), 0x30, 0x30));
    return image;
}

class BoxTest : public harness::WidgetTest
{
protected:
    // The oversampling box as the window builds it: five items with pictures
    // and a separator after the first.
    void place()
    {
        window->addAndMakeVisible (box);
        // Choice i gets id i + 1 because id 0 is skipped as an item. The separator after the first
        // item adds no item.
        const auto& choices = processor->oversampleParam->choices;
        box.addItemWithImage (choices[0], 1, itemPicture (0));
        box.addSeparator();
        for (int i = 1; i < choices.size(); ++i)
            box.addItemWithImage (choices[i], i + 1, itemPicture (i));
        box.setParameter (processor->oversampleParam, 50, 60, 79, 25);
        box.addActionListener (&listener);
    }

    void TearDown() override
    {
        box.removeActionListener (&listener);
        WidgetTest::TearDown();
    }

    void setIndex (float index)
    {
        // Writes the stored index directly, without notifying the box, so the box only sees it on
        // the next syncFromParameter.
        processor->oversampleParam->value = index;
    }

    // The item whose picture the box shows.
    int shownItem()
    {
        const auto image = box.createComponentSnapshot (box.getLocalBounds(), true, 1.0f);
        return image.getPixelAt (box.getWidth() / 2, box.getHeight() / 2).getRed() / 40 - 1;
    }

    OndrelBox box;
    harness::WindowStandIn listener;
};
} // namespace

TEST_F (BoxTest, FollowsTheParameterRoundingItsStoredIndex)
{
    place();
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (50, 60, 79, 25));

    struct Case { float stored; int id; };
    // The stored index is rounded to the nearest integer and offset by one: 2.4 gives id 3, 2.6
    // gives id 4, 0.0 gives id 1 and 4.0 the last id, 5.
    for (const auto c : { Case { 2.4f, 3 }, Case { 2.6f, 4 }, Case { 0.0f, 1 }, Case { 4.0f, 5 } })
    {
        setIndex (c.stored);
        box.syncFromParameter();
        EXPECT_EQ (box.getSelectedId(), c.id) << c.stored;
        EXPECT_EQ (box.lastSyncedId, c.id);
        EXPECT_EQ (shownItem(), c.id - 1) << c.stored;
    }

    render (*window, "box-16x");
}

TEST_F (BoxTest, DoesNotFollowWhileClickedOrOpenNorJustAfterClosing)
{
    place();
    setIndex (1.0f);
    box.syncFromParameter();

    Mouse mouse (box);
    mouse.press ({ 40.0f, 12.0f });
    // The press opens the list asynchronously, so messages are pumped until the box reports it
    // active and a modal component exists.
    ASSERT_TRUE (harness::pumpUntil ([this] { return box.isPopupActive() && juce::Component::getCurrentlyModalComponent (0) != nullptr; }));
    render (*window, "box-open");

    setIndex (3.0f);
    box.syncFromParameter();
    EXPECT_EQ (box.getSelectedId(), 2) << "followed while the list was open";
    // Pumping 200 ms lets pending timers fire, so the unchanged id is not just a tick that had not
    // yet come.
    widgettest::pumpMessages (200);
    box.syncFromParameter();
    EXPECT_EQ (box.getSelectedId(), 2) << "followed while the list was open";

    mouse.release();
    box.hidePopup();
    ASSERT_FALSE (box.isPopupActive());
    box.syncFromParameter();
    // Closing the list does not let the box follow at once. The click and close timers must both
    // stop first.
    EXPECT_EQ (box.getSelectedId(), 2) << "followed right after closing";

    // Timer 1 sees the list closed within 100 ms, timer 2 ends 50 ms later.
    ASSERT_TRUE (harness::pumpUntil ([this] { return ! box.isTimerRunning (OndrelBox::clickTimerId)
                                                     && ! box.isTimerRunning (OndrelBox::closeTimerId); }, 1000));
    box.syncFromParameter();
    // Stored 3.0 rounds to 3, giving id 4, which the box takes once both timers have ended.
    EXPECT_EQ (box.getSelectedId(), 4);
}

TEST_F (BoxTest, WheelNotchSelectsTheNeighbourWithoutWrapping)
{
    place();
    setIndex (3.0f);
    box.syncFromParameter();

    // Each notch adds delta * 5 to an accumulator that keeps its remainder.
    struct Step { float deltaY; int id; };
    // A negative deltaY moves towards later items. The selection stops at the last item instead of
    // wrapping, while the accumulator keeps counting.
    const Step steps[] = {
        { -0.25f, 5 },  // -1.25: the next item
        { -0.25f, 5 },  // -1.5: one more step, but the last item stays
        { 0.25f, 5 },   // 0.75: not yet a step
        { 0.25f, 4 },   // 2.0: the previous item
    };

    Mouse mouse (box);
    for (const auto& s : steps)
    {
        mouse.wheel (s.deltaY);
        EXPECT_EQ (box.getSelectedId(), s.id);
        EXPECT_EQ (shownItem(), s.id - 1);
    }

    // The parameter value the window sets from the pick.
    EXPECT_FLOAT_EQ ((float) box.getParameterValue(), 0.75f);
}

TEST_F (BoxTest, SkippedItemsTakeNoPictureSoLaterPicturesStayWithTheirItems)
{
    window->addAndMakeVisible (box);
    box.addItemWithImage ("OFF", 1, itemPicture (0));
    box.addItemWithImage ("", 9, itemPicture (4));     // no text: skipped
    box.addItemWithImage ("2X", 0, itemPicture (4));   // id 0: skipped
    box.addItemWithImage ("2X", 2, itemPicture (1));
    box.addItemWithImage ("4X", 3, {});                // no picture of its own
    box.addItemWithImage ("8X", 4, itemPicture (3));
    box.setParameter (processor->oversampleParam, 50, 60, 79, 25);

    // The empty-text call and the id-0 call add neither an item nor a picture. 4X still takes a
    // picture slot though its image is empty, so items and pictures stay aligned by position.
    EXPECT_EQ (box.getNumItems(), 4);
    ASSERT_EQ (box.itemImages.size(), 4);

    struct Case { float stored; int picture; };
    for (const auto c : { Case { 1.0f, 1 }, Case { 3.0f, 3 } })
    {
        setIndex (c.stored);
        box.syncFromParameter();
        // Stored 1.0 selects id 2, shown with itemPicture (1), and 3.0 selects id 4, shown with
        // itemPicture (3), so the skipped calls shifted no picture.
        EXPECT_EQ (shownItem(), c.picture) << c.stored;
    }
}

TEST_F (BoxTest, LockedBoxOffersUnlockAndShowsItsPadlockOverThePicture)
{
    place();
    box.lockMenuResult (OndrelBox::firstLockItemId);
    EXPECT_TRUE (box.locked);
    EXPECT_TRUE (box.lockIcon.isVisible());

    const auto image = render (*window, "box-locked");
    // The padlock's yellow body sits in the top-left corner, in front of the picture.
    bool yellow = false;
    // The harness renders the window at twice the size, so the corner from (box x + 2, box y + 2)
    // to (box x + 15, box y + 15) is scanned in doubled coordinates.
    for (int y = (60 + 2) * 2; y < (60 + 15) * 2; ++y)
        for (int x = (50 + 2) * 2; x < (50 + 15) * 2; ++x)
            if (const auto c = image.getPixelAt (x, y); c.getRed() > 180 && c.getGreen() > 130 && c.getBlue() < 90)
                yellow = true;
    EXPECT_TRUE (yellow);

    box.buildLockMenu();
    EXPECT_EQ (describe (box.lockMenu), "[Parameter: 6:Unlock - 7:Lock All 8:Unlock All]");

    box.lockMenuResult (6);
    EXPECT_FALSE (box.locked);
    EXPECT_FALSE (box.lockIcon.isVisible());
    ASSERT_TRUE (harness::pumpUntil ([this] { return listener.messages.size() == 2; }));
    // The listener's messages arrive asynchronously, so the test pumps until two have come before
    // checking them.
    EXPECT_EQ (listener.messages.joinIntoString (","), "LockParameterUpdate,LockParameterUpdate");
}

TEST_F (BoxTest, WithoutAParameterTheBoxOffersNoLockAndReportsZero)
{
    window->addAndMakeVisible (box);
    box.addItemWithImage ("OFF", 1, {});
    box.addItemWithImage ("2X", 2, {});
    box.setBounds (50, 60, 79, 25);
    box.setSelectedId (2, juce::dontSendNotification);

    EXPECT_EQ (box.getParameterValue(), 0.0);
    // With no parameter, a right-click opens no menu, so dismissAllActiveMenus finds nothing to
    // close and returns false.
    Mouse (box).click ({ 5.0f, 5.0f }, harness::right);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    box.lockMenuResult (OndrelBox::firstLockItemId);
    EXPECT_FALSE (box.locked);
}
