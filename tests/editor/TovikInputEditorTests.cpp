/*
 * Checks how the editor scales its window. The editor's pixel size follows the processor's
 * windowSize, while the inner window keeps a 1000 by 750 logical size and carries the scale as its
 * transform. Resizes write the scale back to the processor. Each test opens an editor through
 * EditorFixture, drives it with setSize or synthetic clicks, and reads back the size, the stored
 * scale and what has been written to settings. The editor's timer interval tells a pending save
 * (saveDelayMs) from a pending reset (resetDelayMs).
 */
#include "EditorFixture.h"

namespace
{
// Builds a left-button press at (2, 2) in the component's own coordinates with the given click
// count, so 2 makes a double-click.
juce::MouseEvent clickOn (juce::Component& component, int clicks)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> at (2.0f, 2.0f);
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, at, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, at, now, clicks, false);
}

float scaleOf (const juce::Component& c)
{
    // The window is scaled by the same factor on both axes, so the x entry of its transform is the
    // whole scale.
    return c.getTransform().mat00;
}
} // namespace

class EditorScaling : public EditorFixture {};

TEST_F (EditorScaling, OpensAtTheSavedSizeWithTheWindowScaledToIt)
{
    struct Case { double saved; int width, height; };
    // Each saved scale times the 1000 by 750 base gives the pixel size; 1.25 gives 1250 by 937.5,
    // and the height truncates to 937.
    for (const auto c : { Case { 1.25, 1250, 937 }, Case { 1.0, 1000, 750 }, Case { 0.5, 500, 375 }, Case { 2.0, 2000, 1500 } })
    {
        makeProcessor().windowSize = c.saved;
        auto& e = openEditor();

        EXPECT_EQ (e.getWidth(), c.width) << c.saved;
        EXPECT_EQ (e.getHeight(), c.height) << c.saved;
        EXPECT_FLOAT_EQ (scaleOf (window()), (float) c.saved);
        EXPECT_EQ (window().getBounds(), juce::Rectangle<int> (0, 0, 1000, 750)) << "the window keeps its logical size";
        // The stored scale is taken from the width alone, so 1250 stores 1.25 even though the
        // height was truncated.
        EXPECT_DOUBLE_EQ (processor->windowSize, c.width / 1000.0);
        closeEditor();
    }
}

TEST_F (EditorScaling, HostSizesOutsideTheLimitsStoreTheClampedScale)
{
    auto& e = openEditor();

    struct Case { int width; double stored; };
    // 400 and 2400 lie outside the 500 to 2000 width limits, so they store the clamped 0.5 and
    // 2.0; the others store width / 1000.
    for (const auto c : { Case { 400, 0.5 }, Case { 2400, 2.0 }, Case { 750, 0.75 }, Case { 1500, 1.5 } })
    {
        // Keeps 4:3 with integer division; for example, 750 gives 562.
        e.setSize (c.width, c.width * 3 / 4);
        EXPECT_DOUBLE_EQ (processor->windowSize, c.stored) << c.width;
        EXPECT_FLOAT_EQ (scaleOf (window()), (float) c.stored) << c.width;
    }
}

TEST_F (EditorScaling, ResizeLimitsAndAspectRatioAreTheEditorsOwn)
{
    auto& e = openEditor();
    auto* constrainer = e.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 500);
    EXPECT_EQ (constrainer->getMinimumHeight(), 375);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2000);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1500);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 4.0 / 3.0);
    EXPECT_NE (e.getResizeCorner(), nullptr);
    EXPECT_TRUE (e.isOpaque());
}

TEST_F (EditorScaling, DoubleClickOnTheCornerResetsTheSizeAndSaves)
{
    makeProcessor().windowSize = 1.5;
    auto& e = openEditor();
    ASSERT_NE (e.getResizeCorner(), nullptr);

    // A double-click anywhere else changes nothing; a single click on the corner neither.
    e.mouseDown (clickOn (window(), 2));
    e.mouseDown (clickOn (*e.getResizeCorner(), 1));
    // The interval is still the save delay started by opening, so neither click started a reset.
    EXPECT_EQ (e.getTimerInterval(), TovikInputEditor::saveDelayMs);

    e.mouseDown (clickOn (*e.getResizeCorner(), 2));
    EXPECT_EQ (e.getTimerInterval(), TovikInputEditor::resetDelayMs);
    // -1 means nothing has been written yet; the reset only saves when its own timer fires.
    EXPECT_EQ (savedWindowSize(), -1.0);

    // Once the reset timer fires it stops, and by then the editor is back at scale 1 and that
    // scale is saved.
    ASSERT_TRUE (pumpUntil ([&] { return ! e.isTimerRunning(); }, 5000));
    EXPECT_EQ (e.getWidth(), 1000);
    EXPECT_EQ (e.getHeight(), 750);
    EXPECT_DOUBLE_EQ (processor->windowSize, 1.0);
    EXPECT_FLOAT_EQ (scaleOf (window()), 1.0f);
    EXPECT_DOUBLE_EQ (savedWindowSize(), 1.0);
}

TEST_F (EditorScaling, SettingsAreSavedOnceAfterOpeningAndNotWhenClosedWithinTheDelay)
{
    openEditor();
    // 300 ms is well inside the save delay, so the timer has not fired before the close.
    pump (300);
    closeEditor();
    EXPECT_EQ (savedWindowSize(), -1.0) << "closed within 1.5 s without a resize: nothing written";

    makeProcessor().windowSize = 0.75;
    openEditor();
    EXPECT_EQ (savedWindowSize(), -1.0);
    // Reopening starts the delayed save afresh, and the first write carries the unchanged 0.75.
    ASSERT_TRUE (pumpUntil ([&] { return savedWindowSize() > 0.0; }, 5000));
    EXPECT_DOUBLE_EQ (savedWindowSize(), 0.75);
}

TEST_F (EditorScaling, AResizeStillWaitingToBeSavedIsWrittenWhenTheEditorCloses)
{
    auto& e = openEditor();
    e.setSize (1200, 900);
    closeEditor();
    // A width of 1200 stores 1.2, written at close instead of when the delay runs out.
    EXPECT_DOUBLE_EQ (savedWindowSize(), 1.2);
}

TEST_F (EditorScaling, AContinuousDragSavesWhileItLastsNotOnlyAfterItEnds)
{
    auto& e = openEditor();
    const auto start = juce::Time::getMillisecondCounter();
    int saves = 0;
    auto lastSaved = savedWindowSize();

    // Resizing every 50 ms for 3.2 s: a timer restarted by each resize would never
    // fire; one that keeps its due time writes every 1.5 s, with the size of that moment.
    for (int step = 0; juce::Time::getMillisecondCounter() - start < 3200; ++step)
    {
        // The widths cycle through 800 to 1190 in steps of 10, so every saved scale lies between
        // 0.8 and 1.2.
        const auto width = 800 + (step % 40) * 10;
        e.setSize (width, width * 3 / 4);
        pump (50);
        const auto saved = savedWindowSize();
        if (saved != lastSaved)
        {
            ++saves;
            lastSaved = saved;
            EXPECT_GE (saved, 0.8);
            EXPECT_LE (saved, 1.2);
        }
    }

    EXPECT_GE (saves, 1);
    // About 3.2 s of dragging with saves every 1.5 s allows two writes, and timing slack allows a
    // third.
    EXPECT_LE (saves, 3);
}
