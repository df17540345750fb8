/*
 * Checks how the parameter knob turns values, mouse input and parameter changes into frames, host
 * gestures, menus, bubbles and its lock icon. The fixture's place() sets up a knob in the same
 * order each time: add it to the window, call setup with a strip, set the display mode, wire the
 * listener, then the bubble and image scale. numberedStrip and shownFrame work as a pair. The
 * strip writes each frame's index into its red channel, and shownFrame reads that channel back
 * from a snapshot. Mouse drives presses, drags and wheel turns, and HostView records what reaches
 * the host as a shape string.
 */
#include "WidgetHarness.h"

#include "ondrel/OndrelKnob.h"

namespace
{
using harness::Mouse;
using ondrel::OndrelKnob;

// A film strip whose frame i is filled with red = i, so a pixel names its frame.
juce::Image numberedStrip (int frames, int width, int height)
{
    // Frames are stacked top to bottom, so frame i covers rows i * height up to (i + 1) * height.
    // Red holds i as a uint8, which only names frames 0 to 255; the strips used here have at most
    // 129 frames.
    juce::Image strip (juce::Image::RGB, width, height * frames, true);
    juce::Graphics g (strip);
    for (int i = 0; i < frames; ++i)
    {
        // Only red is read back by shownFrame; green and blue are fixed by the frame index and
        // never checked.
        g.setColour (juce::Colour ((juce::uint8) i, (juce::uint8) (255 - i), (juce::uint8) 0x40));
        g.fillRect (0, i * height, width, height);
    }
    return strip;
}

class KnobTest : public harness::WidgetTest
{
protected:
    // A knob set up as the window sets up its parameter knobs, at (100, 100).
    void place (OndrelKnob& k, juce::AudioProcessorParameter* parameter, int mode = OndrelKnob::bubbleDisplay,
                int frames = 129, int frameWidth = 80, int frameHeight = 80)
    {
        window->addAndMakeVisible (k);
        // The strip is given at twice the knob's size, and setImageScale (2) below halves the
        // bounds.
        k.setup (parameter, numberedStrip (frames, frameWidth, frameHeight), frames, 100, 100);
        k.setValueDisplayMode (mode, window.get());
        k.addListeners (&listener, &listener);
        k.setBubblePlacement (2);
        k.setBubbleAlpha (0.95f);
        k.setImageScale (2);
        // Runs after setImageScale, so getHeight is the halved height: with 80-pixel frames that
        // is 40, giving an upward offset of 72.
        k.setBubbleOffset (1.0f, (float) -(32 + k.getHeight()));
        listener.sliderParameter = [parameter] { return parameter; };
    }

    // The mouse-routing cases start from a Mix knob at 0.3, in either hand's mode.
    void placeMixAtThreeTenths (OndrelKnob& k, bool leftHanded)
    {
        place (k, processor->mixParam);
        k.setSwapMouseButtons (leftHanded);
        // Sent without notification, so only the slider moves to 0.3 and the parameter and host
        // hear nothing. Both routing tests assume this start value.
        k.setKnobValue (0.3, juce::dontSendNotification);
    }

    int shownFrame()
    {
        // The snapshot includes child components at scale 1. The centre pixel lies inside the
        // frame's filled rectangle, so its red value is the index of the frame on show.
        const auto image = knob.createComponentSnapshot (knob.getLocalBounds(), true, 1.0f);
        return image.getPixelAt (knob.getWidth() / 2, knob.getHeight() / 2).getRed();
    }

    juce::Point<float> centre() const { return knob.getLocalBounds().getCentre().toFloat(); }

    // The shared knob used by the single-knob tests. Looped tests build a fresh local knob for
    // each case instead, so no state carries from one case to the next.
    OndrelKnob knob;
    // Receives both listener slots from addListeners and records the messages the knob sends.
    harness::WindowStandIn listener;
};
} // namespace

TEST_F (KnobTest, ValueSelectsFrameAndOnlyTheMaximumShowsTheLast)
{
    place (knob, processor->mixParam);

    struct Case { double value; int frame; };
    // With 129 frames the cases fit floor (value × 128). For example 0.999 × 128 = 127.87 gives
    // frame 127, and only exactly 1.0 reaches 128.
    for (const auto c : { Case { 0.0, 0 }, Case { 0.5, 64 }, Case { 0.999, 127 }, Case { 1.0, 128 } })
    {
        knob.setKnobValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (shownFrame(), c.frame) << "value " << c.value;
    }

    render (*window, "knob-mix-at-maximum");
}

TEST_F (KnobTest, SteppedKnobShowsTheChoiceIndexWhileItsSliderStandsBetweenSteps)
{
    place (knob, processor->gainParam, OndrelKnob::noDisplay, 7, 304, 296);
    // With frameFromParameter set, the frame is taken from frameParameter's choice index instead
    // of the slider's position.
    knob.frameFromParameter = true;
    knob.frameParameter = processor->gainParam;

    // setValue changes the parameter without informing the host; convertTo0to1 (3.0f) turns choice
    // 3 into the normalised value.
    processor->gainParam->setValue (processor->gainParam->convertTo0to1 (3.0f));
    // 0.71 × 6 steps = 4.26, so the position alone would pick frame 4. Frame 3 can only come from
    // the parameter.
    knob.setKnobValue (0.71, juce::dontSendNotification); // would be frame 4 by position
    EXPECT_EQ (shownFrame(), 3);
}

TEST_F (KnobTest, SizeIsTheFrameHalvedWithHalvesRoundedUp)
{
    struct Case { int frameWidth, frameHeight, width, height; };
    // Each size is half the frame, rounded up: 305 / 2 = 152.5 becomes 153, and 324 / 2 = 162
    // stays as it is. The position (10, 20) is kept.
    for (const auto c : { Case { 305, 324, 153, 162 }, Case { 168, 164, 84, 82 }, Case { 118, 110, 59, 55 },
                          Case { 74, 70, 37, 35 } })
    {
        OndrelKnob k;
        window->addAndMakeVisible (k);
        k.setup (processor->mixParam, numberedStrip (3, c.frameWidth, c.frameHeight), 3, 10, 20);
        k.setImageScale (2);
        EXPECT_EQ (k.getBounds(), juce::Rectangle<int> (10, 20, c.width, c.height)) << c.frameWidth << "x" << c.frameHeight;
    }
}

TEST_F (KnobTest, WheelStepsADiscreteParameterOneChoicePerNotchAndWraps)
{
    struct Case { const char* name; int choices; int from; float deltaY; bool reversed; int to; };
    const Case cases[] = {
        { "7 choices, last step up wraps to the first", 7, 6, 0.25f, false, 0 },
        { "7 choices, first step down wraps to the last", 7, 0, -0.25f, false, 6 },
        { "horizontal-only movement steps down", 7, 3, 0.0f, false, 2 },
        { "reversed wheel turns up into down", 7, 3, 0.25f, true, 2 },
        { "10 choices, 3 to 4", 10, 3, 0.25f, false, 4 },
        { "10 choices, 4 to 5 across the slider's missing tenth", 10, 4, 0.25f, false, 5 },
        { "10 choices, 5 to 4", 10, 5, -0.25f, false, 4 },
    };

    for (const auto& c : cases)
    {
        // Both pointers are cast to the base class so the two arms of the conditional have one
        // common type. By the case names, gainParam has 7 choices and highPassFrequencyParam has
        // 10.
        auto* parameter = c.choices == 7 ? (juce::RangedAudioParameter*) processor->gainParam
                                         : (juce::RangedAudioParameter*) processor->highPassFrequencyParam;
        OndrelKnob k;
        // The frame count matches the number of choices, so each choice has a frame of its own.
        place (k, parameter, OndrelKnob::bubbleDisplay, c.choices);

        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) c.from));
        // Copies the parameter's new value into the knob before the wheel turns it.
        k.syncFromParameter();
        // A zero vertical delta is replaced by a horizontal delta of 0.5, so that case sends
        // horizontal movement only.
        Mouse (k).wheel (c.deltaY, c.deltaY == 0.0f ? 0.5f : 0.0f, c.reversed);
        // The resulting parameter change is only checked after queued messages have been handled.
        widgettest::pumpMessages (10);

        // The normalised value is turned back into a choice index and rounded, so float error in
        // the conversion does not change the index.
        EXPECT_EQ (juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue())), c.to) << c.name;
    }
}

TEST_F (KnobTest, DragReachesTheHostAsOneGestureAroundItsValues)
{
    place (knob, processor->mixParam);
    // Goes through the host, and syncFromParameter then copies the value into the knob. The
    // HostView made after this records only the drag.
    processor->mixParam->setValueNotifyingHost (0.2f);
    knob.syncFromParameter();
    harness::HostView host (*processor);

    Mouse mouse (knob);
    mouse.press (centre());
    for (int i = 1; i <= 10; ++i)
        mouse.drag (centre().translated (0.0f, (float) -5 * i)); // up raises the value
    mouse.release();
    widgettest::pumpMessages (20);

    EXPECT_EQ (host.shape(), "begin value end");
    // The expected value shows that 250 pixels of drag span the full range: 0.2 + 50 / 250 = 0.4.
    EXPECT_NEAR (processor->mixParam->getValue(), 0.2f + 50.0f / 250.0f, 1.0e-4f);
    for (const auto& e : host.events)
        EXPECT_EQ (e.index, processor->mixParam->getParameterIndex());
}

TEST_F (KnobTest, PressRoutesByButtonsAndKeysWithLeftHandedSwap)
{
    using namespace harness;
    struct Case { const char* name; bool leftHanded; int mods; const char* expect; };
    const Case cases[] = {
        { "left drags", false, left, "drag" },
        { "Alt resets", false, left | alt, "reset" },
        { "Shift opens typed entry", false, left | shift, "edit" },
        { "right opens the menu", false, right, "menu" },
        { "Ctrl has no meaning of its own", false, left | ctrl, "drag" },
        { "left-handed: left opens the menu", true, left, "menu" },
        { "left-handed: right drags", true, right, "drag" },
        { "left-handed: Alt still resets", true, left | alt, "reset" },
        { "left-handed: Shift still edits", true, right | shift, "edit" },
    };

    for (const auto& c : cases)
    {
        OndrelKnob k;
        placeMixAtThreeTenths (k, c.leftHanded);

        Mouse mouse (k);
        // The press is followed by a drag 20 pixels up. A press that starts a drag therefore
        // raises the value from 0.3 to 0.38, and the last branch below recognises that.
        mouse.press ({ 20.0f, 20.0f }, c.mods);
        mouse.drag ({ 20.0f, 0.0f });
        mouse.release();

        // Also closes any open menu, so the next case starts with no menu open.
        const auto menuOpen = juce::PopupMenu::dismissAllActiveMenus();
        juce::String seen = "none";
        // Outcomes are checked in a fixed order: menu, typed entry, reset to the double-click
        // value, then an upward drag. Anything else counts as "none".
        if (menuOpen)
            seen = "menu";
        else if (k.editBubble != nullptr)
            seen = "edit";
        else if (k.getValue() == k.getDoubleClickReturnValue())
            seen = "reset";
        else if (k.getValue() > 0.3)
            seen = "drag";

        EXPECT_EQ (seen, juce::String (c.expect)) << c.name;
        widgettest::pumpMessages (10);
    }
}

TEST_F (KnobTest, DragAfterAPressTheSliderNeverSawDoesNotMoveTheKnob)
{
    // Each case first drags normally (which leaves the slider's drag state
    // behind), then presses elsewhere in a way the slider must not see, then drags.
    using namespace harness;
    struct Case { const char* name; bool leftHanded; int mods; };
    const Case cases[] = {
        { "after Alt-click", false, left | alt },
        { "after Shift-click", false, left | shift },
        { "after right-click", false, right },
        { "left-handed, after a left-click", true, left },
    };

    for (const auto& c : cases)
    {
        OndrelKnob k;
        placeMixAtThreeTenths (k, c.leftHanded);

        Mouse mouse (k);
        // Drags with whichever button drags in this hand's mode: right when left-handed, because
        // of the swap. The 20 pixels up move the value from 0.3 to 0.38.
        mouse.press ({ 20.0f, 30.0f }, c.leftHanded ? right : left);
        mouse.drag ({ 20.0f, 10.0f });
        mouse.release();
        juce::PopupMenu::dismissAllActiveMenus();
        widgettest::pumpMessages (10);

        const auto before = k.getValue();
        ASSERT_NEAR (before, 0.38, 1.0e-9) << c.name;
        harness::HostView host (*processor);
        // The press lands away from the earlier drag. The later 35 pixels up would add 0.14 if the
        // slider still acted on its old drag state.
        mouse.press ({ 5.0f, 35.0f }, c.mods);
        // Taken after the press, because an Alt reset changes the value at the press itself. The
        // drag after it must leave the value as it is.
        const auto afterPress = k.getValue();
        mouse.drag ({ 35.0f, 0.0f });
        mouse.release();
        juce::PopupMenu::dismissAllActiveMenus();
        widgettest::pumpMessages (20);

        EXPECT_EQ (k.getValue(), afterPress) << c.name;
        // Only the Alt reset reaches the host, as one gesture of its own.
        EXPECT_EQ (host.shape(), juce::String ((c.mods & alt) != 0 ? "begin value end" : "")) << c.name;
        if ((c.mods & alt) == 0)
        {
            EXPECT_EQ (k.getValue(), before) << c.name;
        }
    }
}

TEST_F (KnobTest, SyncFromParameterWaitsForTheDragToEnd)
{
    place (knob, processor->mixParam);
    Mouse mouse (knob);
    // Keeps the button down, so the knob is still in its drag when the parameter changes below.
    mouse.press (centre());
    mouse.drag (centre().translated (0.0f, -10.0f));
    const auto dragged = knob.getValue();

    // setValue changes the parameter without the host hearing of it; only syncFromParameter brings
    // the value into the knob.
    processor->mixParam->setValue (0.9f);
    knob.syncFromParameter();
    EXPECT_EQ (knob.getValue(), dragged);

    mouse.release();
    knob.syncFromParameter();
    // Once the button is up, the same sync call accepts the value it ignored during the drag.
    EXPECT_NEAR (knob.getValue(), 0.9, 1.0e-6);
}

TEST_F (KnobTest, LockIconFollowsTheLockOnlyWithTheLockFeature)
{
    place (knob, processor->mixParam);
    ASSERT_TRUE (knob.hasLockFeature);

    knob.setLocked (true);
    EXPECT_TRUE (knob.locked);
    EXPECT_TRUE (knob.lockIcon.isVisible());
    // The icon is a child of the window, not of the knob, so it is placed in window coordinates: 2
    // pixels in from the knob's corner at (100, 100).
    EXPECT_EQ (knob.lockIcon.getParentComponent(), window.get());
    EXPECT_EQ (knob.lockIcon.getBounds(), juce::Rectangle<int> (102, 102, 13, 13));
    render (*window, "knob-locked");

    knob.setVisible (false);
    // The icon shows and hides along with the knob, even though it is not the knob's child.
    EXPECT_FALSE (knob.lockIcon.isVisible());
    knob.setVisible (true);
    EXPECT_TRUE (knob.lockIcon.isVisible());

    // A display-only knob has no lock feature: it never locks, and hides its icon.
    OndrelKnob meter;
    window->addAndMakeVisible (meter);
    // The mode is set before setup, as in the label test.
    meter.setValueDisplayMode (OndrelKnob::displayOnly, nullptr);
    meter.setup (processor->mixParam, numberedStrip (60, 40, 40), 60, 0, 0);
    meter.setImageScale (2);
    meter.setLocked (true);
    EXPECT_FALSE (meter.locked);
    EXPECT_FALSE (meter.lockIcon.isVisible());
    EXPECT_FALSE (meter.hasLockFeature);
    EXPECT_FALSE (meter.valueEditingEnabled);
}

TEST_F (KnobTest, EveryMouseEntrySendsTheKnobNameMessageAlsoOnDisplayOnlyKnobs)
{
    OndrelKnob meter;
    window->addAndMakeVisible (meter);
    meter.setValueDisplayMode (OndrelKnob::displayOnly, nullptr);
    // No parameter, and the first listener slot is null below; the name message is still sent.
    meter.setup (nullptr, numberedStrip (60, 40, 40), 60, 0, 0);
    meter.addListeners (nullptr, &listener);

    Mouse (meter).enter();
    Mouse (meter).enter();
    // Each entry sends one message, and the test treats delivery as asynchronous. It keeps
    // handling messages until both have arrived, which fails the test if they never do.
    ASSERT_TRUE (harness::pumpUntil ([this] { return listener.messages.size() == 2; }));
    EXPECT_EQ (listener.messages.joinIntoString (","), "OndrelKnobName,OndrelKnobName");
}

TEST_F (KnobTest, WithoutParameterTheKnobShowsNaAndOffersNoMenu)
{
    OndrelKnob k;
    window->addAndMakeVisible (k);
    k.setup (nullptr, numberedStrip (129, 80, 80), 129, 0, 0);
    EXPECT_EQ (k.getTextFromValue (k.getValue()), "na");
    // With no parameter, the knob falls back to the middle of its range and shows "na" as its
    // text.
    EXPECT_EQ (k.getValue(), 0.5);

    Mouse (k).click ({ 5.0f, 5.0f }, harness::right);
    // A right-click on a knob without a parameter leaves no menu to dismiss.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST_F (KnobTest, LabelModeShowsNameThenValueAndTypedLabelTextSetsTheKnob)
{
    // Mode 0 given before setup, so that setup reserves the label's gap.
    window->addAndMakeVisible (knob);
    knob.setValueDisplayMode (OndrelKnob::labelDisplay, window.get());
    knob.setup (processor->mixParam, numberedStrip (129, 80, 80), 129, 100, 100);
    knob.setImageScale (2);
    EXPECT_EQ (knob.nameLabel.getText(), "Mix");
    ASSERT_TRUE (knob.nameLabel.isVisible());
    // The image is 80 + 10 high, halved to 45, plus 16 for the label: 61.
    EXPECT_EQ (knob.getHeight(), (int) ((10.0f + 80.0f) / 2.0f + 16.0f));
    // The label sits at (80 + 6) / 2 = 43, below the halved image.
    EXPECT_EQ (knob.nameLabel.getY(), (80 + 6) / 2);
    render (*window, "knob-label-mode");

    // A synchronous notification, so the typed text has already reached the knob when the next
    // line checks it.
    knob.nameLabel.setText ("25", juce::sendNotificationSync);
    EXPECT_NEAR (knob.getValue(), 0.25, 1.0e-6);
    // After the input, the label shows the parameter's own text for 0.25, at most 4 characters
    // long.
    EXPECT_EQ (knob.nameLabel.getText(), processor->mixParam->getText (0.25f, 4));
}
