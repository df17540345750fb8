#include "editor/RoutingWindow.h"
#include "engine/ProcessorFixture.h"
#include "ondrel/OndrelLookAndFeel.h"
#include "ondrel/WidgetTestSupport.h"
#include "engine/ProcessorTestHelpers.h"
#include "TestDisplay.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Order = std::array<int, 4>;

juce::String orderText (const Order& order)
{
    static const char* names[] { "PRE", "COMP", "HPF", "LPF" };
    juce::StringArray parts;
    for (auto id : order)
        parts.add (juce::isPositiveAndBelow (id, 4) ? names[id] : juce::String (id).toRawUTF8());
    return parts.joinIntoString (" ");
}

// A strip on its own, 220 by 50, over a processor; mouse events are built as the
// framework delivers them, in the strip's coordinates.
class RoutingStrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedModifiers = juce::ModifierKeys::currentModifiers;
        setModifiers (juce::ModifierKeys::leftButtonModifier);
    }

    void TearDown() override
    {
        strip.reset();
        juce::ModifierKeys::currentModifiers = savedModifiers;
    }

    RoutingWindow& makeStrip()
    {
        strip = std::make_unique<RoutingWindow> (*fixture.processor);
        strip->setBounds (0, 0, 220, 50);
        return *strip;
    }

    static void setModifiers (int flags) { juce::ModifierKeys::currentModifiers = juce::ModifierKeys (flags); }

    RoutingWindow::Module& block (int id) { return *strip->modules[id]; }

    juce::MouseEvent event (RoutingWindow::Module& target, juce::Point<int> stripPosition, bool dragged)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), stripPosition.toFloat(),
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, strip.get(), &target, now,
                                 pressPosition.toFloat(), now, 1, dragged);
    }

    // Presses a block in its middle.
    void press (int id)
    {
        pressPosition = block (id).getBounds().getCentre();
        block (id).mouseDown (event (block (id), pressPosition, false));
    }

    // Moves the mouse by (dx, dy) from where it was pressed.
    void dragBy (int id, int dx, int dy = 0)
    {
        block (id).mouseDrag (event (block (id), pressPosition + juce::Point<int> (dx, dy), true));
    }

    void release (int id, int dx = 0)
    {
        block (id).mouseUp (event (block (id), pressPosition + juce::Point<int> (dx, 0), dx != 0));
    }

    // Press, one drag that puts the block's left edge at x, release.
    void dropAt (int id, int x)
    {
        press (id);
        const auto dx = x - block (id).getX();
        dragBy (id, dx);
        release (id, dx);
    }

    Order written() const { return fixture.processor->getModuleOrder(); }
    bool changedFlag() const { return fixture.processor->moduleOrderChanged.load(); }

    void expectSeated (const Order& order)
    {
        EXPECT_EQ (orderText (strip->shownOrder()), orderText (order));
        for (int slot = 0; slot < 4; ++slot)
        {
            auto& b = block (order[(size_t) slot]);
            EXPECT_EQ (b.committedSlot, slot) << b.name;
            EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (55 * slot, 5, 55, 40)) << b.name;
        }
    }

    ProcessorFixture fixture;
    std::unique_ptr<RoutingWindow> strip;
    juce::Point<int> pressPosition;
    juce::ModifierKeys savedModifiers;
};
} // namespace

TEST_F (RoutingStrip, ReleasePositionsGiveTheOrderByTheGapThresholds)
{
    // Block, where its left edge is let go (from the default order), resulting order.
    // A block in slot s moves left below 55 s - 35.5 and right from 55 s + 74.5.
    struct Case { int id; int releaseX; Order expected; };
    const Case cases[] {
        { 0, 74, { 0, 1, 2, 3 } },     // gap 1, just right of PRE: where it was
        { 0, 75, { 1, 0, 2, 3 } },     // gap 2: past COMP
        { 0, 130, { 1, 2, 0, 3 } },    // gap 3
        { 0, 184, { 1, 2, 0, 3 } },    // still gap 3
        { 0, 185, { 1, 2, 3, 0 } },    // gap 4: the end
        { 0, 900, { 1, 2, 3, 0 } },    // clamped to 193, gap 4
        { 0, -300, { 0, 1, 2, 3 } },   // clamped to -27, gap 0
        { 1, 19, { 1, 0, 2, 3 } },     // COMP below 55 - 35.5: before PRE
        { 1, 20, { 0, 1, 2, 3 } },
        { 1, 129, { 0, 1, 2, 3 } },    // gap 2 is just right of COMP
        { 1, 130, { 0, 2, 1, 3 } },
        { 3, 130, { 0, 1, 2, 3 } },
        { 3, 129, { 0, 1, 3, 2 } },    // LPF below 165 - 35.5
        { 3, 75, { 0, 1, 3, 2 } },
        { 3, 74, { 0, 3, 1, 2 } },     // gap 1
        { 3, 20, { 0, 3, 1, 2 } },
        { 3, 19, { 3, 0, 1, 2 } },     // gap 0
        { 3, -300, { 3, 0, 1, 2 } },   // clamped to -27, gap 0
    };

    for (const auto& c : cases)
    {
        fixture.processor->setModuleOrder ({ 0, 1, 2, 3 }, false);
        makeStrip();
        SCOPED_TRACE (juce::String (block (c.id).name + " let go at x ") + juce::String (c.releaseX));

        dropAt (c.id, c.releaseX);

        EXPECT_EQ (orderText (written()), orderText (c.expected));
        EXPECT_TRUE (changedFlag());
        expectSeated (c.expected);
        fixture.processor->moduleOrderChanged = false;
    }
}

TEST_F (RoutingStrip, PreToTheEndSlidesTheOthersWhileHeldAndCommitsOnlyOnRelease)
{
    makeStrip();

    press (0);
    EXPECT_TRUE (block (0).held);
    EXPECT_TRUE (block (0).isTimerRunning());

    // Past the last gap, and down: it stays on its line and hangs out by at most 27 pixels.
    dragBy (0, 600, 40);
    EXPECT_EQ (block (0).getBounds(), juce::Rectangle<int> (193, 5, 55, 40));
    EXPECT_TRUE (strip->indicator.isVisible());
    EXPECT_EQ (strip->indicator.getBounds(), block (0).getBounds());

    // The held block's timer reads the gap; the next drag event reorders the others.
    block (0).timerCallback();
    EXPECT_EQ (block (0).slot, 4);
    dragBy (0, 601);
    EXPECT_EQ (orderText (strip->shownOrder()), "COMP HPF LPF PRE");
    for (int id = 1; id < 4; ++id)
        EXPECT_EQ (block (id).getX(), 55 * (id - 1)) << block (id).name;

    // Nothing reaches the processor while the block is held.
    EXPECT_EQ (orderText (written()), "PRE COMP HPF LPF");
    EXPECT_FALSE (changedFlag());

    release (0, 601);
    EXPECT_FALSE (block (0).held);
    EXPECT_FALSE (block (0).isTimerRunning());
    EXPECT_FALSE (strip->indicator.isVisible());
    EXPECT_EQ (orderText (written()), "COMP HPF LPF PRE");
    EXPECT_TRUE (changedFlag());
    expectSeated ({ 1, 2, 3, 0 });

    // The far left: the block may hang out of that end too.
    press (3);
    dragBy (3, -900);
    EXPECT_EQ (block (3).getX(), -27);
    release (3, -900);
    EXPECT_EQ (orderText (written()), "LPF COMP HPF PRE");
}

TEST_F (RoutingStrip, APlainClickCommitsTheSameOrderAndRaisesTheFlag)
{
    fixture.processor->setModuleOrder ({ 2, 0, 3, 1 }, false);
    makeStrip();
    expectSeated ({ 2, 0, 3, 1 });

    press (3);
    release (3);

    EXPECT_EQ (orderText (written()), "HPF PRE LPF COMP");
    EXPECT_TRUE (changedFlag());
    expectSeated ({ 2, 0, 3, 1 });
}

TEST_F (RoutingStrip, CtrlPressAndDragDoNothingAndACtrlReleaseStillLetsGo)
{
    makeStrip();

    setModifiers (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    press (0);
    dragBy (0, 200);
    release (0, 200);
    EXPECT_FALSE (block (0).held);
    EXPECT_EQ (block (0).getX(), 0);
    EXPECT_FALSE (changedFlag());

    // Taken without Ctrl: dragging with Ctrl held leaves the block where it is.
    setModifiers (juce::ModifierKeys::leftButtonModifier);
    press (0);
    setModifiers (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    dragBy (0, 200);
    EXPECT_EQ (block (0).getX(), 0);
    setModifiers (juce::ModifierKeys::leftButtonModifier);
    dragBy (0, 200);
    EXPECT_EQ (block (0).getX(), 193);

    // Let go with Ctrl held: no block is left floating, and what the strip shows is what was written.
    setModifiers (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    release (0, 200);
    EXPECT_FALSE (block (0).held);
    EXPECT_FALSE (block (0).isTimerRunning());
    EXPECT_FALSE (strip->indicator.isVisible());
    EXPECT_EQ (orderText (written()), "COMP HPF LPF PRE");
    EXPECT_EQ (orderText (strip->shownOrder()), orderText (written()));
    expectSeated ({ 1, 2, 3, 0 });
}

TEST_F (RoutingStrip, SyncOrderFollowsAPresetsOrderAndWritesItBack)
{
    makeStrip();

    // The same order: nothing moves, nothing is written.
    strip->syncOrder();
    EXPECT_FALSE (changedFlag());

    // A preset's order arrives without the flag; the strip seats it and raises the flag.
    fixture.processor->setModuleOrder ({ 3, 2, 1, 0 }, false);
    strip->syncOrder();
    expectSeated ({ 3, 2, 1, 0 });
    EXPECT_EQ (orderText (written()), "LPF HPF COMP PRE");
    EXPECT_TRUE (changedFlag());

    // While a block is held the strip keeps what the user is doing.
    fixture.processor->moduleOrderChanged = false;
    press (0);
    fixture.processor->setModuleOrder ({ 0, 1, 2, 3 }, false);
    strip->syncOrder();
    strip->updateModuleStates();
    EXPECT_EQ (orderText (strip->shownOrder()), "LPF HPF COMP PRE");
    EXPECT_FALSE (changedFlag());
    release (0);
    EXPECT_EQ (orderText (written()), "LPF HPF COMP PRE");
}

TEST_F (RoutingStrip, FollowsAnOrderChangedFromOutsideInsteadOfWritingItsOwnBack)
{
    makeStrip();

    // A host state loaded while the editor is open.
    ProcessorFixture other;
    other.processor->setModuleOrder ({ 2, 3, 0, 1 }, false);
    juce::MemoryBlock state;
    other.processor->getStateInformation (state);
    fixture.processor->setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_EQ (orderText (written()), "HPF LPF PRE COMP");

    // The next refresh tick shows it, without writing or raising anything.
    strip->updateModuleStates();
    expectSeated ({ 2, 3, 0, 1 });
    EXPECT_FALSE (changedFlag());

    // A later click commits what the user sees, not a stale order.
    press (1);
    release (1);
    EXPECT_EQ (orderText (written()), "HPF LPF PRE COMP");

    // A clipboard paste, the same way.
    other.processor->setModuleOrder ({ 1, 0, 3, 2 }, false);
    fixture.processor->applyStateText (other.processor->getStateText());
    ASSERT_EQ (orderText (written()), "COMP PRE LPF HPF");
    fixture.processor->moduleOrderChanged = false;
    strip->updateModuleStates();
    expectSeated ({ 1, 0, 3, 2 });
    EXPECT_FALSE (changedFlag());
}

TEST_F (RoutingStrip, AnOrderThatIsNotAPermutationIsShownAsTheDefaultAndNeverWrittenBack)
{
    for (const Order damaged : { Order { 0, 0, 2, 3 }, Order { 7, 1, 2, 3 }, Order { -1, 3, 2, 1 } })
    {
        SCOPED_TRACE (orderText (damaged));
        for (size_t slot = 0; slot < 4; ++slot)
            fixture.processor->moduleOrder[slot] = damaged[slot];
        fixture.processor->moduleOrderChanged = false;

        makeStrip();
        expectSeated ({ 0, 1, 2, 3 });

        strip->syncOrder();
        strip->updateModuleStates();
        expectSeated ({ 0, 1, 2, 3 });
        EXPECT_EQ (written(), damaged);
        EXPECT_FALSE (changedFlag());

        // Shown from a user order, a damaged one brings the strip back to the order the audio runs.
        dropAt (0, 193);
        for (size_t slot = 0; slot < 4; ++slot)
            fixture.processor->moduleOrder[slot] = damaged[slot];
        strip->updateModuleStates();
        expectSeated ({ 0, 1, 2, 3 });
        EXPECT_EQ (written(), damaged);
    }
}

TEST_F (RoutingStrip, TheOrderWrittenOnReleaseRunsInTheNextBlock)
{
    // Settings under which the modules' order changes the sound: hard drive into PRE,
    // a narrow band from the filters, the compressor on.
    auto setUp = [] (TovikInput& p)
    {
        ProcessorFixture::setChoice (p.gainParam, 6);
        ProcessorFixture::setChoice (p.highPassFrequencyParam, 4);
        ProcessorFixture::setChoice (p.lowPassFrequencyParam, 7);
        p.compressorEnableParam->setValue (1.0f);
        ProcessorFixture::setChoice (p.compressorAmountParam, 6);
    };

    ProcessorFixture dragged, direct, untouched;
    for (auto* f : { &dragged, &direct, &untouched })
        setUp (*f->processor);

    const auto input = ProcessorFixture::sine (2, 512 * 12, 48000.0, 220.0, 0.8f);
    for (auto* f : { &dragged, &direct, &untouched })
        f->run (input);

    strip = std::make_unique<RoutingWindow> (*dragged.processor);
    strip->setBounds (0, 0, 220, 50);
    dropAt (0, 193);
    direct.processor->setModuleOrder ({ 1, 2, 3, 0 });

    const auto a = dragged.run (input), b = direct.run (input), c = untouched.run (input);
    EXPECT_TRUE (dragged.processor->activeModuleOrder == (Order { 1, 2, 3, 0 }));
    EXPECT_FALSE (dragged.processor->moduleOrderChanged.load()) << "the block took the flag";

    float sameAsDirect = 0.0f, fromUntouched = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            sameAsDirect = juce::jmax (sameAsDirect, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
            fromUntouched = juce::jmax (fromUntouched, std::abs (a.getSample (ch, i) - c.getSample (ch, i)));
        }
    EXPECT_LT (sameAsDirect, 1.0e-6f);
    EXPECT_GT (fromUntouched, 0.05f);
}

TEST_F (RoutingStrip, BlocksOfInactiveModulesAreHatched)
{
    ondrel::OndrelLookAndFeel lookAndFeel;
    makeStrip();
    strip->setLookAndFeel (&lookAndFeel);
    auto& p = *fixture.processor;

    // Each module's parameter at its "off" position hatches its block on the next tick.
    struct Case { int id; juce::AudioProcessorParameter* parameter; float on; };
    const Case cases[] { { 0, p.gainParam, 0.5f }, { 1, p.compressorEnableParam, 1.0f },
                         { 2, p.highPassFrequencyParam, 1.0f / 9.0f }, { 3, p.lowPassFrequencyParam, 1.0f } };

    // The plain body is the full orange; the hatched one is darker and striped.
    auto bodyRed = [] (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getRed(); };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (block (c.id).name);
        c.parameter->setValue (c.on);
        strip->updateModuleStates();
        EXPECT_TRUE (block (c.id).isOn);
        const auto plain = widgettest::render (block (c.id));

        c.parameter->setValue (0.0f);
        strip->updateModuleStates();
        EXPECT_FALSE (block (c.id).isOn);
        const auto hatched = widgettest::render (block (c.id));

        EXPECT_GT (bodyRed (plain, 11, 29), 0xf0);
        EXPECT_LT (bodyRed (hatched, 11, 29), 0xe0);

        // Stripes: along the body's top row, above the name, the hatched colour keeps changing.
        auto changesAlongRow = [] (const juce::Image& image)
        {
            int changes = 0;
            for (int x = 10; x < 45; ++x)
                changes += image.getPixelAt (x, 10) != image.getPixelAt (x + 1, 10) ? 1 : 0;
            return changes;
        };
        EXPECT_EQ (changesAlongRow (plain), 0);
        EXPECT_GE (changesAlongRow (hatched), 8);

        c.parameter->setValue (c.on);
        strip->updateModuleStates();
    }

    strip->setLookAndFeel (nullptr);
}

TEST_F (RoutingStrip, OnScreenTheBlocksSlideToTheirSlotsIn90Milliseconds)
{
    if (! testDisplayAvailable())
        GTEST_SKIP() << "needs an X display";

    ondrel::OndrelLookAndFeel lookAndFeel;
    juce::Component window;
    window.setLookAndFeel (&lookAndFeel);
    window.setBounds (100, 100, 300, 100);
    window.addToDesktop (0);
    window.setVisible (true);
    window.addAndMakeVisible (makeStrip());
    strip->setTopLeftPosition (40, 25);

    press (0);
    dragBy (0, 190);
    block (0).timerCallback();
    dragBy (0, 191);

    // The three others move as snapshots while the block is still held.
    for (int id = 1; id < 4; ++id)
        EXPECT_TRUE (block (id).animator.isAnimating()) << block (id).name;
    EXPECT_FALSE (block (0).animator.isAnimating());

    release (0, 191);
    EXPECT_TRUE (block (0).animator.isAnimating());
    EXPECT_FALSE (block (0).isVisible()) << "hidden behind its moving snapshot";

    EXPECT_TRUE (widgettest::pumpUntil ([this]
    {
        for (int id = 0; id < 4; ++id)
            if (block (id).animator.isAnimating())
                return false;
        return true;
    }));
    expectSeated ({ 1, 2, 3, 0 });
    EXPECT_EQ (strip->getNumChildComponents(), 5) << "the snapshots are gone";
    EXPECT_EQ (orderText (written()), "COMP HPF LPF PRE");

    window.removeFromDesktop();
    window.removeChildComponent (strip.get());
    window.setLookAndFeel (nullptr);
}

TEST_F (RoutingStrip, PictureOfTheChainWithAHeldAndAHatchedBlock)
{
    ondrel::OndrelLookAndFeel lookAndFeel;

    // The panel colour that the window puts behind the strip.
    struct Panel : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1e2020).brighter (0.03f)); }
    } panel;
    panel.setLookAndFeel (&lookAndFeel);
    panel.setBounds (0, 0, 224, 50);
    panel.addAndMakeVisible (makeStrip());
    strip->setBounds (2, 0, 220, 50);

    // Only HPF is off.
    ProcessorFixture::setChoice (fixture.processor->gainParam, 3);
    ProcessorFixture::setChoice (fixture.processor->lowPassFrequencyParam, 9);
    fixture.processor->compressorEnableParam->setValue (1.0f);
    fixture.processor->highPassFrequencyParam->setValue (0.0f);
    strip->updateModuleStates();
    const auto idle = panel.createComponentSnapshot (panel.getLocalBounds(), true, 2.0f);
    widgettest::savePicture (idle, "routing-strip", "editor");

    // A point of the strip in the picture: the strip lies 2 pixels in, drawn at twice the size.
    auto at = [] (const juce::Image& image, int stripX, int stripY) { return image.getPixelAt (2 * (stripX + 2), 2 * stripY); };

    // The stubs of neighbours join into one line through the chain, on the blocks' middle line.
    for (const int x : { 2, 55, 110, 165, 217 })
    {
        const auto joint = at (idle, x, 25);
        EXPECT_GT (joint.getRed(), 0xb0) << "joint at " << x;
        EXPECT_GT (joint.getGreen(), 0x70) << "joint at " << x;
        EXPECT_LT (at (idle, x, 21).getRed(), 0x60) << "background above the joint at " << x;
    }

    // Dark names on plain orange bodies; HPF (slot 2) is hatched.
    auto inkIn = [&] (const juce::Image& image, int slot)
    {
        int ink = 0;
        for (int y = 17; y < 33; ++y)
            for (int x = 55 * slot + 12; x < 55 * slot + 44; ++x)
                ink += at (image, x, y).getBrightness() < 0.3f ? 1 : 0;
        return ink;
    };
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_GT (inkIn (idle, slot), 8) << "name in slot " << slot;
    EXPECT_GT (at (idle, 12, 15).getRed(), 0xe0);
    EXPECT_LT (at (idle, 110 + 12, 15).getRed(), 0xc8);

    // Held, and not yet past COMP: no stubs on the held block, the indicator around it.
    press (0);
    dragBy (0, 40);
    const auto held = panel.createComponentSnapshot (panel.getLocalBounds(), true, 2.0f);
    widgettest::savePicture (held, "routing-strip-held", "editor");
    const auto x = block (0).getX();
    EXPECT_EQ (x, 40);
    EXPECT_LT (at (held, x + 3, 25).getRed(), 0x60) << "no stub on the held block";
    int frame = 0;
    for (int y = 2 * (5 + 7) - 1; y <= 2 * (5 + 7) + 1; ++y)
        frame += held.getPixelAt (2 * (x + 2 + 27), y).getBrightness() > 0.8f ? 1 : 0;
    EXPECT_GT (frame, 0) << "indicator one pixel outside the body";
    release (0, 40);

    panel.removeChildComponent (strip.get());
    panel.setLookAndFeel (nullptr);
}
