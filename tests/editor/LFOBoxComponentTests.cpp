/*
 * Tests for LFOBoxComponent, driven by harness mouse events inside a TripBox fixture that binds
 * the box to the processor's trip wave and phase parameters. The fixture's change callback writes
 * both parameters back on each change message. Its refresh copies the parameters in unless the box
 * reports itself touched. This lets the tests check wheel, drag, click and menu input end to end,
 * along with the preview buffer, the drawn picture and the hold-off on host updates after user
 * input. Change messages arrive through the message loop, so each step that expects one pumps it
 * through settle first.
 */
#include "ondrel/WidgetHarness.h"

#include "editor/LFOBoxComponent.h"

#include <cmath>

namespace
{
using harness::Mouse;

// 2π as a float. The parameter stores phase as a fraction of a cycle, so box radians are divided
// by this on the way out and multiplied by it on the way in.
constexpr float twoPi = 6.2831855f;

// The box as the window places and binds it: 94 by 59 on a dark plate, the
// product's orange curve, the window's answer to its change messages (both
// parameters written, each in its own gesture) and its refresh (the parameters
// copied in unless the user is at the box).
class TripBox : public harness::WidgetTest,
                public juce::ChangeListener
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // When the base set-up produced no processor, the box is neither placed nor bound, since
        // every binding below dereferences processor.
        if (processor == nullptr)
            return;

        window->addAndMakeVisible (box);
        box.setBounds (44, 31, 94, 59);
        box.setBoxColour (0, juce::Colour (0x00000000));
        box.setBoxColour (1, juce::Colour (0x00000000));
        box.setBoxColour (3, juce::Colour (0xffffac5c).withAlpha (0.8f));
        box.setBoxColour (2, juce::Colour (0xffffac5c));
        box.setShapeAndPhase (processor->tripWaveParam->getIndex(), processor->tripPhaseParam->getValue(), true);
        box.setPhaseParameter (processor->tripPhaseParam);
        box.setLookAndFeelForMenus (&lookAndFeel);
        box.addChangeListener (this);
        box.addActionListener (&messages);
    }

    void TearDown() override
    {
        // Listeners come off before the base tear-down, so a late change message cannot reach
        // changeListenerCallback after the processor it dereferences is gone.
        box.removeChangeListener (this);
        box.removeActionListener (&messages);
        WidgetTest::TearDown();
    }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        // Counts every change message delivered, so tests can check that exactly one arrives per
        // user action.
        ++changes;
        auto& phase = *processor->tripPhaseParam;
        // The phase gets its own begin/end gesture, written as box radians over 2π; for example, π
        // becomes 0.5.
        phase.beginChangeGesture();
        phase.setValueNotifyingHost (box.getPhase() / twoPi);
        phase.endChangeGesture();

        auto& wave = *processor->tripWaveParam;
        const auto& range = wave.getNormalisableRange();
        wave.beginChangeGesture();
        // The shape is snapped to the range's legal values before normalising, so an index outside
        // the range lands on the nearest end instead of outside 0 to 1.
        wave.setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue ((float) box.getShape())));
        wave.endChangeGesture();
    }

    void refresh()
    {
        // While the user is at the box the refresh leaves it alone; this is the hold-off that the
        // last test checks.
        if (box.isTouched())
            return;
        box.setShape (processor->tripWaveParam->getIndex());
        box.setPhase (processor->tripPhaseParam->getValue() * twoPi);
    }

    // Change messages arrive through the message loop.
    void settle() { widgettest::pumpMessages (30); }

    void setShapeFromHost (int index)
    {
        // Writes the wave parameter without a gesture, as automation would, by normalising the raw
        // index through the parameter's own range.
        processor->tripWaveParam->setValueNotifyingHost (processor->tripWaveParam->getNormalisableRange().convertTo0to1 ((float) index));
    }

    // Any modal component counts, so this is true for the lock menu as well as the shape menu.
    static bool menuShowing() { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }

    void closeMenus()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        // Fails the test if a menu is still modal when the harness wait gives up.
        ASSERT_TRUE (harness::pumpUntil ([] { return ! menuShowing(); }));
    }

    LFOBoxComponent box;
    harness::WindowStandIn messages;
    int changes = 0;
};
} // namespace

TEST_F (TripBox, WheelStepsOneShapeClampedToTheTenAndAlwaysSendsAChange)
{
    // Each case turns the wheel once from a start shape and expects exactly one step. A negative
    // deltaY moves to the next shape, while zero or positive moves to the previous one, clamped to
    // 0..9.
    struct Case { int from; float deltaY; int to; };
    const Case cases[] {
        { 0, -0.2f, 1 },  // down: the next shape
        { 4, -5.0f, 5 },  // one step whatever the size
        { 5, 0.3f, 4 },   // up: the previous one
        { 5, 0.0f, 4 },   // no vertical movement counts as up
        { 9, -0.2f, 9 },  // clamped at the last shape...
        { 0, 0.2f, 0 },   // ...and at the first
    };

    for (const auto& c : cases)
    {
        // Stops the box's timer before the case is set up, so it cannot fire between cases.
        box.stopTimer();
        box.setShape (c.from);
        settle();
        // Cleared only after settle, so whatever setting the start shape queued is drained before
        // the wheel's messages are counted.
        changes = 0;

        Mouse (box).wheel (c.deltaY);
        settle();

        EXPECT_EQ (box.getShape(), c.to) << c.from << " by " << c.deltaY;
        // One change per wheel turn even when the shape is clamped and does not move, as when 9
        // stays 9.
        EXPECT_EQ (changes, 1) << c.from << " by " << c.deltaY;
        EXPECT_EQ (processor->tripWaveParam->getIndex(), c.to) << c.from << " by " << c.deltaY;
        EXPECT_TRUE (box.isTouched());
    }
}

TEST_F (TripBox, HorizontalDragSetsThePhaseInsideOneGestureAndWrapsToZeroAtTheEnds)
{
    // Phase moves 3.6 degrees per whole pixel, which is dx/100 of a cycle, added to the start and
    // clamped to 0..1, with a full cycle read back as 0. For example, 0.5 plus 60.4 px uses 60 px,
    // or 0.6; the sum 1.1 clamps to 1, which reads back as 0.
    struct Case { float startPhase; float dx; float expected; };
    const Case cases[] {
        { 0.0f, 50.0f, 0.5f },    // 3.6 degrees a pixel: 50 pixels are half a cycle
        { 0.0f, 25.4f, 0.25f },   // whole pixels
        { 0.0f, -30.0f, 0.0f },   // to the left of 0 stays at 0
        { 0.0f, 400.0f, 0.0f },   // far to the right clamps at a full cycle, which is 0
        { 0.5f, 25.0f, 0.75f },   // from where the phase was
        { 0.5f, 60.4f, 0.0f },    // past a full cycle: clamped, which is 0 again
    };

    for (const auto& c : cases)
    {
        box.setPhase (c.startPhase * twoPi);
        // Attached after the start phase is set, so host.shape() reflects only the drag.
        harness::HostView host (*processor);
        const auto at = juce::Point<float> (40.0f, 30.0f);

        Mouse mouse (box);
        mouse.press (at);
        // The first drag point is half way and 3 pixels down; the second is at the full dx with no
        // vertical offset, so only horizontal distance is expected to count.
        mouse.drag (at + juce::Point<float> (c.dx * 0.5f, 3.0f));
        mouse.drag (at + juce::Point<float> (c.dx, 0.0f));
        mouse.release();

        EXPECT_NEAR (processor->tripPhaseParam->getValue(), c.expected, 1.0e-6f) << c.startPhase << " + " << c.dx;
        EXPECT_NEAR (box.getPhase(), c.expected * twoPi, 1.0e-5f) << c.startPhase << " + " << c.dx;
        // A single gesture surrounds the value writes even though the mouse moved twice.
        EXPECT_EQ (host.shape(), "begin value end") << c.startPhase << " + " << c.dx;
        EXPECT_FALSE (menuShowing()) << "a drag is not a click";
    }
}

TEST_F (TripBox, OnlyTheLeftButtonDragsThePhase)
{
    // Box and parameter both start at a quarter cycle, so any movement would show.
    box.setPhase (0.25f * twoPi);
    processor->tripPhaseParam->setValueNotifyingHost (0.25f);
    harness::HostView host (*processor);

    Mouse mouse (box);
    // With the right button, the 25-pixel drag that would add a quarter cycle must do nothing.
    mouse.press ({ 40.0f, 30.0f }, harness::right);
    mouse.drag ({ 65.0f, 30.0f });
    mouse.release();

    EXPECT_TRUE (host.events.empty()) << host.shape();
    EXPECT_FLOAT_EQ (box.getPhase(), 0.25f * twoPi);
    // The right press opened the lock menu, which is closed here before tear-down.
    closeMenus();
}

TEST_F (TripBox, AClickOpensTheShapeMenuWithTheShapeTickedAndAnsweringItSendsAChange)
{
    // Shape index 3 is the one the menu ticks as Saw Down.
    box.setShape (3);
    settle();
    harness::HostView host (*processor);

    Mouse (box).click ({ 40.0f, 30.0f });
    ASSERT_TRUE (harness::pumpUntil (menuShowing));
    // Item ids are shape index plus one, listed in menu order rather than id order, with
    // separators between groups.
    EXPECT_EQ (describe (box.shapeMenu), "1:Sine 2:Triangle 5:Square - 3:Saw Up 4:Saw Down - 6:Sine Up 7:Sine Down - "
                                         "8:Exp Up 9:Exp Down - 10:S&H");
    juce::StringArray ticked;
    for (juce::PopupMenu::MenuItemIterator it (box.shapeMenu); it.next();)
        if (it.getItem().isTicked)
            ticked.add (it.getItem().text);
    EXPECT_EQ (ticked.joinIntoString (","), "Saw Down");
    // The click opened and closed a phase gesture that changed nothing.
    EXPECT_EQ (host.shape(), "begin end");
    closeMenus();

    changes = 0;
    // 0 is the dismissed result: no change is sent and the box does not count as touched.
    box.shapeMenuResult (0); // dismissed
    settle();
    EXPECT_EQ (changes, 0);
    EXPECT_FALSE (box.isTouched());

    // Choosing the already ticked item still sends a change and touches the box.
    box.shapeMenuResult (4); // the ticked one
    settle();
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (box.getShape(), 3);
    EXPECT_TRUE (box.isTouched());

    // Id 10 is S&H, shape index 9, which the fixture's callback writes through to the wave
    // parameter.
    box.shapeMenuResult (10);
    settle();
    EXPECT_EQ (changes, 2);
    EXPECT_EQ (box.getShape(), 9);
    EXPECT_EQ (processor->tripWaveParam->getIndex(), 9);
}

TEST_F (TripBox, RightClickOffersOnlyTheParameterLockMenu)
{
    Mouse (box).click ({ 40.0f, 30.0f }, harness::right);
    ASSERT_TRUE (harness::pumpUntil (menuShowing));
    // Lock menu ids are 5 Lock, 6 Unlock, 7 Lock All and 8 Unlock All; a right click builds no
    // shape menu.
    EXPECT_EQ (describe (box.lockMenu), "[Parameter Lock: 5:Lock - 7:Lock All 8:Unlock All]");
    EXPECT_TRUE (box.shapeMenu.getNumItems() == 0) << "no shape menu on a right click";
    closeMenus();

    struct Case { int result; bool locked; const char* message; };
    // Cases run in order on the same box. 5 locks it, 7 and 8 send their all-parameter messages
    // but leave it locked, and 6 unlocks it while sending the same update message as 5.
    for (const auto c : { Case { 5, true, "LockParameterUpdate" }, Case { 7, true, "LockParameterAll" },
                          Case { 8, true, "unLockParameterAll" }, Case { 6, false, "LockParameterUpdate" } })
    {
        messages.messages.clear();
        box.lockMenuResult (c.result);
        settle();
        EXPECT_EQ (box.locked, c.locked) << c.result;
        EXPECT_EQ (box.lockIcon.isVisible(), c.locked) << c.result;
        EXPECT_EQ (messages.messages.joinIntoString (","), c.message) << c.result;
    }

    // Locked again, the rebuilt menu offers Unlock (6) in place of Lock (5).
    box.lockMenuResult (5);
    box.buildLockMenu();
    EXPECT_EQ (describe (box.lockMenu), "[Parameter Lock: 6:Unlock - 7:Lock All 8:Unlock All]");
    EXPECT_EQ (box.lockIcon.getBounds(), juce::Rectangle<int> (8, 5, 13, 13));
    // The icon takes no clicks, so presses over it still reach the box underneath.
    EXPECT_FALSE (widgettest::takesClicks (box.lockIcon)) << "the icon lets clicks through";

    // The padlock shows in the box's top-left corner.
    const auto image = widgettest::render (box);
    int padlock = 0;
    // Counts mostly opaque pixels in the icon's 13 by 13 rectangle; more than 20 means something
    // was drawn there.
    for (int y = 5; y < 18; ++y)
        for (int x = 8; x < 21; ++x)
            padlock += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
    EXPECT_GT (padlock, 20);
}

TEST_F (TripBox, PreviewIsOneCycleOfTheSelectedShapeFromItsPhase)
{
    // Shapes 0 to 8 are compared against Lfo::shapeValue; shape 9, S&H, is checked afterwards
    // against its fixed pattern.
    for (int shape = 0; shape < 9; ++shape)
    {
        for (const auto phase : { 0.0f, 1.0f })
        {
            box.setShape (shape);
            // This phase is in radians, so the two runs start at 0 and at 1 radian.
            box.setPhase (phase);
            box.computePreview();
            // One cycle of preview is 2205 samples.
            ASSERT_EQ (box.previewLength(), 2205);

            for (const int i : { 0, 300, 1102, 1600, 2204 })
            {
                // Sample i sits at the start phase plus i/2205 of a cycle. Since the start is
                // under 2π, one subtraction brings p back below 2π; for example, phase 1 at i 2204
                // gives about 7.280, then about 0.997.
                auto p = (double) phase + juce::MathConstants<double>::twoPi * i / 2205.0;
                if (p >= juce::MathConstants<double>::twoPi)
                    p -= juce::MathConstants<double>::twoPi;
                EXPECT_NEAR (box.previewSample (i), Lfo::shapeValue (shape, p, 0.5f), 2.0e-3f)
                    << "shape " << shape << ", phase " << phase << ", sample " << i;
            }
        }
    }

    // Sample-and-hold draws a fixed pattern: three steps, a third of the cycle each.
    box.setShape (9);
    box.computePreview();
    struct Step { int from, to; float value; };
    // The 2205 samples split into three 735-sample steps. Stepping by 367 checks the start, middle
    // and end of each, such as 0, 367 and 734.
    for (const auto s : { Step { 0, 734, 0.75f }, Step { 735, 1469, -0.5f }, Step { 1470, 2204, 0.29f } })
        for (int i = s.from; i <= s.to; i += 367)
            EXPECT_EQ (box.previewSample (i), s.value) << i;
}

TEST (TripBoxPreview, TheFirstPreviewIsAlreadyAFullCycle)
{
    // Nothing is set or computed on this box, so the preview must already be filled at
    // construction. 1654 is about three quarters of 2205, where the sine is at its trough.
    LFOBoxComponent fresh;
    EXPECT_NEAR (fresh.previewSample (551), 1.0f, 1.0e-3f) << "a sine peaks a quarter of the way";
    EXPECT_NEAR (fresh.previewSample (1654), -1.0f, 1.0e-3f);
}

TEST_F (TripBox, DrawsTheCurveFilledToTheCentreLine)
{
    const juce::Colour orange (0xffffac5c);
    // Each shape's picture, for people to look at.
    for (int shape = 0; shape < 10; ++shape)
    {
        box.setShape (shape);
        // Runs the box's pending async update now instead of waiting for the message loop.
        box.handleAsyncUpdate();
        widgettest::savePicture (box.createComponentSnapshot (box.getLocalBounds(), true, 2.0f),
                                 "trip-box-shape-" + juce::String (shape), "editor");
    }

    // S&H at 94 by 59: centre line at y 29.5, amplitude 21.5; the steps end at
    // 0.75, -0.5 and 0.29 over a third of the 78 pixels each.
    const auto image = widgettest::render (box);
    // Alpha above 150 counts as filled, which the fill at 80% orange (alpha 204) passes.
    const auto filled = [&] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > 150; };
    struct Probe { int x, y; bool inside; const char* what; };
    // Each step's top is at 29.5 minus value times 21.5: 0.75 reaches y 13.4, -0.5 goes down to y
    // 40.3, and 0.29 reaches y 23.3. Each probe sits just inside or just outside one of those.
    const Probe probes[] {
        { 20, 20, true, "first step, above the centre" },
        { 20, 10, false, "above the first step" },
        { 47, 36, true, "second step, below the centre" },
        { 47, 24, false, "above the centre in the second step" },
        { 73, 26, true, "third step" },
        { 73, 20, false, "above the third step" },
        { 3, 20, false, "outside the plate" },
    };
    for (const auto& p : probes)
        EXPECT_EQ (filled (p.x, p.y), p.inside) << p.what << " (" << p.x << ", " << p.y << ")";

    // A point inside the first step, below its top stroke, so it shows the plain fill colour.
    const auto fill = image.getPixelAt (20, 20);
    EXPECT_NEAR (fill.getRed(), orange.getRed(), 3);
    EXPECT_NEAR (fill.getGreen(), orange.getGreen(), 3);
    EXPECT_NEAR (fill.getAlpha(), 204, 3) << "the fill is the orange at 80%";
    int topOfStep = 0;
    // Rows 11 to 15 straddle the first step's top at y 13.4, where the stroke is drawn at full
    // opacity.
    for (int y = 11; y < 16; ++y)
        topOfStep = juce::jmax (topOfStep, (int) image.getPixelAt (20, y).getAlpha());
    EXPECT_GT (topOfStep, 230) << "the opaque stroke along the step's top";
}

TEST_F (TripBox, HostChangesAreNotShownFor200MillisecondsAfterTheUserTouchedTheBox)
{
    // Starts at shape 2, so one wheel turn down makes it 3.
    box.setShapeAndPhase (2, 0.0f, true);
    Mouse (box).wheel (-1.0f);
    settle();
    ASSERT_EQ (box.getShape(), 3);

    // Automation of the wave right after the wheel: neither the refresh nor a
    // direct update shows it while the box is touched.
    setShapeFromHost (7);
    refresh();
    // A direct update is also ignored while touched. This is checked only if the box is still
    // touched, since the 200 ms may already have run out.
    box.setShapeAndPhase (7, 0.5f, true);
    if (box.isTouched())
    {
        EXPECT_EQ (box.getShape(), 3);
    }

    // Waits out the hold-off; after it, the same refresh shows the host's shape 7.
    ASSERT_TRUE (harness::pumpUntil ([this] { return ! box.isTouched(); }));
    refresh();
    EXPECT_EQ (box.getShape(), 7);
    settle();
    // The preview is rebuilt through the message loop, hence the settle before sampling it.
    EXPECT_NEAR (box.previewSample (0), Lfo::shapeValue (7, 0.0, 0.5f), 1.0e-3f) << "the preview follows";
}
