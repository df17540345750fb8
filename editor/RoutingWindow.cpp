/*
 * Lays out the four module blocks of the routing strip side by side, one 55-pixel slot each, and
 * lets the user drag one into a new place. slotTable maps each slot to the index of the block in
 * it (0 PRE, 1 COMP, 2 HPF, 3 LPF), while each block keeps its current slot and its committed
 * slot. While a block is held, its timer samples the gap under it and each drag event hands that
 * gap to moduleDropped, which shifts the other blocks without telling the processor. Only the
 * release commits the order, through layoutModules. Outside a drag, updateModuleStates and
 * syncOrder slide the blocks to the processor's order.
 */
#include "RoutingWindow.h"

#include "engine/TovikInput.h"

#include <cmath>

namespace
{
bool ctrlHeld()
{
    return juce::ModifierKeys::getCurrentModifiers().isCtrlDown();
}

juce::Font blockFont (juce::Component& block)
{
    // A 15-point font handed to the look-and-feel picks the typeface; the name is then drawn 14
    // pixels high.
    return juce::Font (block.getLookAndFeel().getTypefaceForFont (juce::Font (15.0f))).withHeight (14.0f);
}
} // namespace

RoutingWindow::RoutingWindow (TovikInput& p)
    : preModule ("PRE", *this),
      compModule ("COMP", *this),
      hpfModule ("HPF", *this),
      lpfModule ("LPF", *this),
      processor (&p)
{
    // Drawn from a cached image, and it ignores the mouse so that the held block beneath it keeps
    // receiving the drag.
    indicator.setBufferedToImage (true);
    indicator.setInterceptsMouseClicks (false, false);

    // Same order as the blocks below, so each block's on/off look comes from the parameter at its
    // index.
    const std::array<juce::AudioProcessorParameter*, 4> parameters {
        p.gainParam, p.compressorEnableParam, p.highPassFrequencyParam, p.lowPassFrequencyParam
    };

    // The index in modules is each block's id (0 PRE, 1 COMP, 2 HPF, 3 LPF), the same id that
    // slotTable and the processor's order hold.
    for (auto [block, parameter] : { std::pair { &preModule, parameters[0] }, { &compModule, parameters[1] },
                                     { &hpfModule, parameters[2] }, { &lpfModule, parameters[3] } })
    {
        modules.add (block);
        addAndMakeVisible (*block);
        block->parameter = parameter;
    }

    // Runs while the strip is not yet on screen, so any slide it starts only sets bounds;
    // syncFromProcessor below places the blocks again.
    updateModuleStates();

    addChildComponent (indicator);
    // Hidden until a drag shows it; its size is one block's.
    indicator.setBounds (0, blockTop, slotWidth, blockHeight);
    indicator.setAlwaysOnTop (true);

    syncFromProcessor();
}

RoutingWindow::~RoutingWindow() = default;

std::array<int, 4> RoutingWindow::processorOrder() const noexcept
{
    return TovikInput::sanitiseModuleOrder (processor->getModuleOrder());
}

bool RoutingWindow::anyHeld() const noexcept
{
    for (auto* block : modules)
        if (block->held)
            return true;
    return false;
}

void RoutingWindow::assignSlots (const std::array<int, 4>& order)
{
    // order[slot] names the block id in that slot, e.g. {2, 0, 1, 3} puts HPF in slot 0 and PRE in
    // slot 1; setting both slot fields leaves no drag half-done.
    for (int slot = 0; slot < 4; ++slot)
    {
        auto* block = modules[order[(size_t) slot]];
        block->slot = slot;
        block->committedSlot = slot;
    }
}

void RoutingWindow::rebuildSlotTable()
{
    // Inverts the blocks' slots into slot-to-id; each slot gets one entry only while the four
    // slots differ, which assignSlots and moduleDropped keep.
    for (int id = 0; id < modules.size(); ++id)
        slotTable[(size_t) modules[id]->slot] = id;
}

void RoutingWindow::syncFromProcessor()
{
    assignSlots (processorOrder());

    // A held block stays where the mouse has it; every other one jumps to its slot at once, a
    // running slide being ended at its target first.
    for (auto* block : modules)
    {
        if (block->held)
            continue;

        block->animator.cancelAllAnimations (true);
        block->setBounds (slotWidth * block->slot, blockTop, slotWidth, blockHeight);
    }

    rebuildSlotTable();
}

// Shifting by 8 makes a block count for the next gap once its left edge is within 19.5 pixels of
// it: x = 20 gives 28 / 55 = 0.51, gap 1, x = 19 gives 0.49, gap 0, and x = 193 gives 3.65, gap 4.
int RoutingWindow::gapAt (int x) noexcept
{
    // Halves away from zero, as std::round does.
    return juce::jlimit (0, 4, (int) std::round ((double) (x + 8) / (double) slotWidth));
}

// Turns the gap under the block into a slot and moves the blocks between its committed slot and
// that slot one place toward it. Example: PRE committed at slot 0 over gap 3 targets slot 2; HPF
// in slot 2 and COMP in slot 1 move to 1 and 0, giving COMP, HPF, PRE, LPF. Gap s or s + 1 changes
// nothing.
void RoutingWindow::moduleDropped (Module& block, bool commit)
{
    const auto s = block.committedSlot;
    const auto g = block.slot;

    if (g > s)
    {
        // The gap just right of the block is where it already is.
        const auto t = g - 1;
        if (t > s)
        {
            // Walks down from the target, and slotTable still holds the slots from before this
            // call, since only layoutModules rebuilds it.
            for (int slot = t; slot > s; --slot)
            {
                auto* other = modules[slotTable[(size_t) slot]];
                other->slot = other->committedSlot = slot - 1;
            }
            block.slot = t;
        }
        else
        {
            block.slot = s;
        }
    }
    else if (g < s)
    {
        // Moving left, the gap index is itself the target slot: the blocks from it up to the old
        // slot each shift one place right.
        for (int slot = g; slot < s; ++slot)
        {
            auto* other = modules[slotTable[(size_t) slot]];
            other->slot = other->committedSlot = slot + 1;
        }
    }

    // Committing here makes the next drag event measure from the new place, so repeated events
    // over the same gap change nothing.
    block.committedSlot = block.slot;
    layoutModules (commit, dropMs);
}

void RoutingWindow::layoutModules (bool commit, int durationMs)
{
    for (auto* block : modules)
    {
        if (block->held)
            continue;

        // Cancelling with true first puts a sliding block at its old target, so the new slide
        // starts from a settled position.
        if (block->animator.isAnimating())
            block->animator.cancelAllAnimations (true);

        const juce::Rectangle<int> destination (slotWidth * block->slot, blockTop, slotWidth, blockHeight);

        // A strip that is not on screen has nothing to show moving.
        if (block->isShowing())
            block->animator.animateComponent (block, destination, 1.0f, durationMs, true, 1.0, 1.0);
        else
            block->setBounds (destination);
    }

    // Held blocks get no bounds here, but their slot still counts, so the table is a full order.
    rebuildSlotTable();

    // Only a release passes commit; drag events slide the blocks without touching the processor.
    if (commit)
        processor->setModuleOrder (slotTable, true);
}

void RoutingWindow::syncOrder()
{
    slideToProcessorOrder (true);
}

void RoutingWindow::slideToProcessorOrder (bool writeBack)
{
    // A held block's slot comes from the mouse, and following the processor now would pull the
    // strip out from under the drag.
    if (anyHeld())
        return;

    const auto order = processorOrder();
    // The usual case on a refresh tick: the strip already shows the processor's order.
    if (order == slotTable)
        return;

    assignSlots (order);
    layoutModules (writeBack, syncMs);
}

void RoutingWindow::updateModuleStates()
{
    for (auto* block : modules)
    {
        if (block->parameter == nullptr)
            continue;

        // The parameter's normalised value is read, so any value other than its lowest one shows
        // the block as on.
        const auto on = block->parameter->getValue() != 0.0f;
        // Repainting only on a change spares the block's cached image a redraw on every tick.
        if (on != block->isOn)
        {
            block->isOn = on;
            block->repaint();
        }
    }

    // The processor already runs an order that came from outside (host state,
    // paste): the strip only catches up, so that a later release starts from it.
    slideToProcessorOrder (false);
}

//==============================================================================
RoutingWindow::Module::Module (const juce::String& moduleName, RoutingWindow& ownerWindow)
    : name (moduleName), owner (&ownerWindow)
{
    setBufferedToImage (true);
}

void RoutingWindow::Module::mouseMove (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

void RoutingWindow::Module::mouseEnter (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

void RoutingWindow::Module::mouseDown (const juce::MouseEvent& e)
{
    // With Ctrl held the block is not taken, and mouseDrag and mouseUp then find held false.
    if (ctrlHeld())
        return;

    // The dragger records where in the block the press landed, so dragComponent keeps that point
    // under the mouse.
    dragger.startDraggingComponent (this, e);
    owner->indicator.toFront (false);
    toFront (true);
    // held hides the joining stubs and keeps layoutModules and slideToProcessorOrder off this
    // block; the timer samples its gap every 30 ms until release.
    held = true;
    repaint();
    startTimer (heldTimerMs);
}

void RoutingWindow::Module::mouseDrag (const juce::MouseEvent& e)
{
    // A press made with Ctrl held never took the block.
    if (ctrlHeld() || ! held)
        return;

    dragger.dragComponent (this, e, nullptr);

    // Keeps the left edge between -27 and the strip's width minus 27, e.g. -27 to 193 on a
    // 220-pixel strip, gaps 0 to 4; top pins the block vertically.
    auto x = juce::jmin (getX(), owner->getWidth() - overhang);
    x = juce::jmax (x, -overhang);
    setBounds (x, top, slotWidth, blockHeight);

    owner->indicator.setBounds (x, top, slotWidth, blockHeight);
    owner->indicator.setVisible (true);
    // Acts on the slot the timer last set, not on this event's position.
    owner->moduleDropped (*this, false);
}

void RoutingWindow::Module::timerCallback()
{
    repaint();
    // Only records the gap; the next drag event or the release acts on it.
    slot = gapAt (getX());
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

void RoutingWindow::Module::mouseUp (const juce::MouseEvent&)
{
    // Released even with Ctrl held: a block left hanging would show an order
    // the processor never got.
    if (! held)
        return;

    stopTimer();
    // Cleared before moduleDropped so that layoutModules slides this block into its slot too.
    held = false;
    slot = gapAt (getX());
    owner->moduleDropped (*this, true);
    owner->indicator.setVisible (false);
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void RoutingWindow::Module::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // Inset 8 pixels all round, leaving the edges for the stubs; jmax stops a tiny block from
    // getting a negative size.
    const juce::Rectangle<float> body (8.0f, 8.0f, juce::jmax (w - 16.0f, 0.0f), juce::jmax (h - 16.0f, 0.0f));
    const juce::Colour orangeColour (orange);

    g.setColour (orangeColour.withAlpha (0.8f));
    g.drawRoundedRectangle (body, 3.0f, 1.0f);

    // Stubs that join neighbouring blocks into one line through the chain.
    if (! held)
    {
        g.drawLine (0.0f, h / 2.0f, 8.0f, h / 2.0f, 1.0f);
        g.drawLine (w - 8.0f, h / 2.0f, w, h / 2.0f, 1.0f);
    }

    g.setColour (orangeColour.withAlpha (0.9f));
    g.fillRoundedRectangle (body, 3.0f);

    const auto font = blockFont (*this);
    const juce::Rectangle<int> textArea (0, 1, getWidth(), getHeight() - 2);

    // On: the dark name on the plain orange body, and nothing more.
    if (isOn)
    {
        g.setColour (juce::Colour (0xff151515));
        g.setFont (font);
        g.drawFittedText (juce::translate (name), textArea, juce::Justification::centred, 1, 0.0f);
        return;
    }

    // Off: a brown layer over the orange, then hatching clipped to the rounded body.
    g.setColour (juce::Colour (0xffaf763f).withAlpha (0.82f));
    g.fillRoundedRectangle (body, 3.0f);

    juce::Path clip;
    clip.addRoundedRectangle (body, 3.0f);
    g.reduceClipRegion (clip);

    g.setColour (juce::Colour (0xff151515).brighter (0.41f).withAlpha (0.25f));
    // Lines at 45 degrees from (0, i times step) to (i times step, 0), a twelfth of the width
    // apart; 23 of them reach almost twice the width, past the body's far corner.
    const auto step = w / 12.0f;
    for (int i = 1; i <= 23; ++i)
        g.drawLine (0.0f, (float) i * step, (float) i * step, 0.0f, 1.0f);

    g.setColour (juce::Colour (0xff151515).brighter (0.2f).withAlpha (0.98f));
    g.setFont (font);
    g.drawFittedText (juce::translate (name), textArea, juce::Justification::centred, 1, 0.0f);
}

//==============================================================================
RoutingWindow::Indicator::Indicator() = default;

void RoutingWindow::Indicator::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setColour (juce::Colour (orange).brighter (0.4f).withAlpha (0.85f));
    // Inset 7 rather than the block's 8, with a larger radius, so the frame sits just outside the
    // block's outline.
    g.drawRoundedRectangle ({ 7.0f, 7.0f, juce::jmax (w - 14.0f, 0.0f), juce::jmax (h - 14.0f, 0.0f) }, 4.0f, 1.0f);
}
