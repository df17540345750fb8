/*
 * Implements the Trip box: a one-cycle preview of an Lfo drawn as a filled curve, edited with the
 * wheel, by dragging, and through two asynchronous popup menus. Shape, phase, depth and pulse
 * width live in atomics so any thread can set them; setShape and setPhase only store the value and
 * trigger an async update, and handleAsyncUpdate then rebuilds the preview buffer on the message
 * thread and repaints. previewLock guards that buffer between computePreview, paint and the two
 * inspection getters. Each user edit calls touch(), whose one-shot timer marks the box as touched,
 * and setShapeAndPhase drops parameter values while that timer runs.
 */
#include "LFOBoxComponent.h"

#include "ondrel/ParameterLock.h"

namespace
{
// The shape menu in its order: shapes of a kind together, a separator between kinds.
struct ShapeItem
{
    int shape; // -1: separator
    const char* text;
};

// Menu ids are shape + 1, so the list order can differ from the numbering: Square, shape 4, comes
// third.
constexpr ShapeItem shapeMenuItems[] {
    { 0, "Sine" }, { 1, "Triangle" }, { 4, "Square" }, { -1, "" },
    { 2, "Saw Up" }, { 3, "Saw Down" }, { -1, "" },
    { 5, "Sine Up" }, { 6, "Sine Down" }, { -1, "" },
    { 7, "Exp Up" }, { 8, "Exp Down" }, { -1, "" },
    { 9, "S&H" },
};

// The shapes are numbered 0 to 9; the wheel clamps to this range, and menu results above it are
// rejected.
constexpr int numShapes = 10;
constexpr int sampleAndHold = 9;

// The held values of the LFO are random, so the S&H preview is a fixed pattern of three steps.
constexpr float sampleAndHoldSteps[] { 0.75f, -0.5f, 0.29f };
} // namespace

LFOBoxComponent::LFOBoxComponent()
    : backgroundColour (juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId))
{
    // A fresh LFO glides from its resting rate to the preview rate over one cycle's worth of
    // samples; run that glide out once, so the first preview is a full cycle like every later one.
    lfo.setRate (previewRate);
    // 44100 / 20 = 2205 samples, one full cycle at the preview rate, which is exactly what the
    // loop below consumes.
    lfo.prepare (previewSampleRate);
    for (int i = 0; i < previewSamples; ++i)
        lfo.getNextSample();

    // Fills the buffer before the first paint, which reads its first sample straight away.
    computePreview();

    // The padlock stays hidden until a lock is set, and it passes clicks through to the box.
    lockIconImage = ondrel::ParameterLock::closedPadlock();
    lockIcon.setImage (lockIconImage, juce::RectanglePlacement::centred);
    lockIcon.setInterceptsMouseClicks (false, false);
    lockIcon.setBounds (8, 5, 13, 13);
    addChildComponent (lockIcon);

    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

LFOBoxComponent::~LFOBoxComponent()
{
    // Drops a pending rebuild and the touch timer before the members they use are destroyed.
    cancelPendingUpdate();
    stopTimer();

    // A box that goes while the user drags must not leave the host's gesture open.
    if (gestureActive && phaseParameter != nullptr)
        phaseParameter->endChangeGesture();

    // Detaches the menus from an outside look and feel before they are destroyed.
    shapeMenu.setLookAndFeel (nullptr);
    lockMenu.setLookAndFeel (nullptr);
}

void LFOBoxComponent::setShape (int newShape)
{
    // exchange returns the old value, so only a real change schedules a redraw; setting the same
    // shape again does nothing.
    if (shape.exchange (newShape) != newShape)
        triggerAsyncUpdate();
}

void LFOBoxComponent::setPhase (float radians)
{
    if (phase.exchange (radians) != radians)
        triggerAsyncUpdate();
}

void LFOBoxComponent::setShapeAndPhase (int newShape, float normalisedPhase, bool recompute)
{
    // While the user is at the box, parameter values are dropped rather than queued, so the user's
    // value stands.
    if (isTouched())
        return;

    setShape (newShape);
    // A normalised phase of 0.25 becomes pi/2, about 1.571 rad.
    setPhase (normalisedPhase * twoPi);

    // Rebuilds at once on the calling thread, in addition to any async update that a change
    // already scheduled.
    if (recompute)
    {
        computePreview();
        repaint();
    }
}

void LFOBoxComponent::setBoxColour (int slot, juce::Colour colour)
{
    switch (slot)
    {
        case 0: backgroundColour = colour; break;
        case 1: outlineColour = colour; break;
        case 2: curveColour = colour; break;
        case 3: fillColour = colour; break;
        // An unknown slot returns before repaint, so nothing changes.
        default: return;
    }

    repaint();
}

void LFOBoxComponent::setLookAndFeelForMenus (juce::LookAndFeel* menuLookAndFeel)
{
    shapeMenu.setLookAndFeel (menuLookAndFeel);
    lockMenu.setLookAndFeel (menuLookAndFeel);
}

void LFOBoxComponent::computePreview()
{
    // Held for the whole rebuild, so paint and the getters never read a half-written buffer.
    const juce::ScopedLock lock (previewLock);

    const auto currentShape = shape.load();
    lfo.setRate (previewRate);
    lfo.setDepth (depth.load());
    lfo.setShape (currentShape);
    lfo.setPulseWidth (pulseWidth.load());
    lfo.prepare (previewSampleRate);
    // The preview starts at the stored phase in radians, so the drawn cycle begins where the phase
    // points.
    lfo.resetPhase (phase.load());

    // Resizes only when the shape of the buffer differs, which in practice means only the first
    // time.
    if (preview.getNumChannels() != 1 || preview.getNumSamples() != previewSamples)
        preview.setSize (1, previewSamples);

    auto* samples = preview.getWritePointer (0);

    if (currentShape == sampleAndHold)
    {
        // third is 735: samples 0 to 734 take the first step, 735 to 1469 the second and 1470 to
        // 2204 the third; jmin keeps the index within the three steps.
        constexpr int third = previewSamples / 3;
        for (int i = 0; i < previewSamples; ++i)
            samples[i] = sampleAndHoldSteps[juce::jmin (i / third, 2)];
        return;
    }

    for (int i = 0; i < previewSamples; ++i)
        samples[i] = lfo.getNextSampleScaled();
}

float LFOBoxComponent::previewSample (int index) const
{
    const juce::ScopedLock lock (previewLock);
    // An index outside the buffer reads as 0 instead of failing.
    return juce::isPositiveAndBelow (index, preview.getNumSamples()) ? preview.getSample (0, index) : 0.0f;
}

int LFOBoxComponent::previewLength() const
{
    const juce::ScopedLock lock (previewLock);
    return preview.getNumSamples();
}

void LFOBoxComponent::handleAsyncUpdate()
{
    computePreview();
    repaint();
}

void LFOBoxComponent::timerCallback()
{
    // One-shot: the timer only marks the 200 ms touched window, which ends at its first tick.
    stopTimer();
}

void LFOBoxComponent::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();

    // The plate is inset 4 px; jmax keeps the sizes at zero or more for very small boxes.
    const auto plate = juce::Rectangle<int> (4, 4, juce::jmax (w - 8, 0), juce::jmax (h - 8, 0)).toFloat();
    g.setColour (backgroundColour);
    g.fillRoundedRectangle (plate, 10.0f);
    g.setColour (outlineColour);
    g.drawRoundedRectangle (plate, 10.0f, 1.0f);

    juce::Path clip;
    clip.addRoundedRectangle (juce::Rectangle<int> (6, 6, juce::jmax (w - 12, 0), juce::jmax (h - 12, 0)).toFloat(), 8.0f);
    // Clips to a rounded rectangle 6 px in, so the curve and fill stay inside the outline.
    g.reduceClipRegion (clip);

    juce::Path curve;
    {
        const juce::ScopedLock lock (previewLock);
        const auto* s = preview.getReadPointer (0);
        const auto count = preview.getNumSamples();
        // The curve spans n pixels from x = 8. With w = 216, n = 200, so pixel 100 maps to t = 100
        // * 2205 / 200 = 1102.5 and blends samples 1102 and 1103 half and half.
        const auto n = juce::jmax (w - 16, 0);
        const auto a = (float) juce::jmax (h - 16, 0) / 2.0f;
        // c is the zero line, 8 px below the top inset plus the half height a, so +1 reaches the
        // top and -1 the bottom.
        const auto c = a + 8.0f;

        curve.startNewSubPath (8.0f, c - a * s[0]);
        for (int i = 1; i < n; ++i)
        {
            const auto t = (float) i * (float) count / (float) n;
            const auto k = (int) t;
            const auto f = t - (float) k;
            const auto next = juce::jmin (k + 1, count - 1);
            curve.lineTo ((float) (8 + i), c - a * ((1.0f - f) * s[k] + f * s[next]));
        }
        // Closes down to the zero line, so the fill covers the area between the curve and zero.
        curve.lineTo ((float) (8 + n), c - a * s[count - 1]);
        curve.lineTo ((float) (8 + n), c);
        curve.lineTo (8.0f, c);
        curve.closeSubPath();
    }

    g.setColour (fillColour);
    g.fillPath (curve);
    g.setColour (curveColour);
    g.strokePath (curve, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void LFOBoxComponent::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const auto current = shape.load();
    // Negative deltaY steps to the next shape; the clamp stops at 0 and 9 instead of wrapping, and
    // at an end setShape sees no change.
    const auto next = juce::jlimit (0, numShapes - 1, wheel.deltaY < 0.0f ? current + 1 : current - 1);
    setShape (next);
    // The shape parameter is written by whoever listens for this change message, not by the box.
    sendChangeMessage();
    touch();
}

void LFOBoxComponent::mouseDown (const juce::MouseEvent& e)
{
    rightClicked = false;

    if (e.mods.isLeftButtonDown())
    {
        // The drag is measured from the phase at the moment of the press.
        phaseAtDown = phase.load();
        // gestureActive keeps a second press from opening a second gesture before the first has
        // ended.
        if (phaseParameter != nullptr && ! gestureActive)
        {
            gestureActive = true;
            phaseParameter->beginChangeGesture();
        }
        return;
    }

    rightClicked = true;
    if (! lockMenuEnabled)
        return;

    buildLockMenu();
    // The menu returns at once; the SafePointer drops the result if the box is deleted before the
    // menu closes.
    lockMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                            [safe = juce::Component::SafePointer<LFOBoxComponent> (this)] (int result)
                            {
                                if (auto* box = safe.getComponent())
                                    box->lockMenuResult (result);
                            });
}

void LFOBoxComponent::mouseDrag (const juce::MouseEvent& e)
{
    // Only the left button moves the phase: a right press opens the lock menu and
    // has no gesture around it.
    if (rightClicked)
        return;

    // Dragging 50 px moves 50 * pi * 0.02 = pi, half a cycle.
    const auto dx = juce::roundToInt (e.position.x - e.mouseDownPosition.x);
    auto p = phaseAtDown + (float) dx * juce::MathConstants<float>::pi * dragFactor;

    if (clampPhase)
        p = juce::jlimit (0.0f, twoPi, p);

    // The loops bring any value that is left into the range from 0 up to, but not including, 2pi.
    while (p >= twoPi)
        p -= twoPi;
    while (p < 0.0f)
        p += twoPi;

    phase.store (p);
    if (phaseParameter != nullptr)
        phaseParameter->setValueNotifyingHost (p / twoPi);

    touch();
    // The preview is rebuilt through the async update, so several drag events between message-loop
    // turns cost one rebuild.
    triggerAsyncUpdate();
}

void LFOBoxComponent::mouseUp (const juce::MouseEvent& e)
{
    // Only a left click without any drag opens the shape menu; a right press leaves this to
    // mouseDown.
    if (! rightClicked && ! e.mouseWasDraggedSinceMouseDown())
    {
        buildShapeMenu();
        shapeMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                 [safe = juce::Component::SafePointer<LFOBoxComponent> (this)] (int result)
                                 {
                                     if (auto* box = safe.getComponent())
                                         box->shapeMenuResult (result);
                                 });
    }

    // Ends the gesture only if mouseDown began one.
    if (e.mods.isLeftButtonDown() && phaseParameter != nullptr && gestureActive)
    {
        gestureActive = false;
        phaseParameter->endChangeGesture();
    }
}

void LFOBoxComponent::buildShapeMenu()
{
    shapeMenu.clear();
    const auto current = shape.load();

    for (const auto& item : shapeMenuItems)
    {
        if (item.shape < 0)
            shapeMenu.addSeparator();
        else
            shapeMenu.addItem (item.shape + 1, item.text, true, item.shape == current);
    }
}

void LFOBoxComponent::shapeMenuResult (int result)
{
    // 0 arrives when the menu is dismissed; anything outside 1..10 is ignored.
    if (result <= 0 || result > numShapes)
        return;

    setShape (result - 1);
    sendChangeMessage();
    touch();
}

void LFOBoxComponent::buildLockMenu()
{
    lockMenu.clear();
    // With locking disabled the menu stays empty.
    if (! lockMenuEnabled)
        return;

    const auto iconColour = findColour (juce::Label::textColourId, false);
    juce::PopupMenu parameterMenu;
    ondrel::ParameterLock::addLockItems (parameterMenu, firstLockItemId, locked,
                                         ondrel::ParameterLock::menuPadlock (false, iconColour),
                                         ondrel::ParameterLock::menuPadlock (true, iconColour));
    lockMenu.addSubMenu ("Parameter Lock", parameterMenu, true);
}

void LFOBoxComponent::lockMenuResult (int result)
{
    ondrel::ParameterLock::applyResult (result, firstLockItemId, *this, [this] (bool on)
    {
        // Checked again because locking may have been disabled while the menu was open.
        if (! lockMenuEnabled)
            return;
        locked = on;
        lockIcon.setVisible (on);
    });
}
