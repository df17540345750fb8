/*
 * Runs a rotary knob drawn from a vertical film strip, bound to an optional parameter whose
 * normalised value it shows. setValueDisplayMode picks what shows the value: a label under the
 * knob, a popup or a bubble added to a parent component, or nothing. The mouse handlers route each
 * press: Alt resets, Shift opens the value editor, a left press goes to the slider and a right
 * press opens the edit and lock menu. The dragging flag, set from press to release, keeps
 * syncFromParameter from overwriting the value under the user's hand. The mode and the bubble
 * parent are set before setup, which reads them.
 */
#include "OndrelKnob.h"

#include "MouseButtons.h"
#include "ParameterLock.h"
#include "engine/OndrelParameterChoice.h"

#include <cmath>
#include <utility>

namespace ondrel
{

OndrelKnob::OndrelKnob (const juce::String& name)
    : juce::Slider (name),
      lockIconImage (ParameterLock::closedPadlock()),
      labelFont ("OndrelKnob", "Regular", 14.0f)
{
    lockIcon.setImage (lockIconImage, juce::RectanglePlacement::centred);
    lockIcon.setInterceptsMouseClicks (false, false);
}

OndrelKnob::~OndrelKnob()
{
    stopTimer (labelTimerId);
    // Unregistered first, so the label cannot call back into a knob that is being destroyed.
    nameLabel.removeListener (this);
    nameLabel.removeMouseListener (this);
    contextMenu.setLookAndFeel (nullptr);

    // Each bubble was made with a reference to this knob, so they go here, while the knob is still
    // whole.
    bubbleKnob.reset();
    popupBubble.reset();
    editBubble.reset();
}

void OndrelKnob::setup (juce::AudioProcessorParameter* parameter, const juce::Image& strip, int numFrames, int x, int y)
{
    if (parameter != nullptr)
    {
        linkedParameter = parameter;
        parameterName = parameter->getName (50);
    }

    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);

    if (parameter != nullptr)
    {
        // A continuous parameter reports 2147483647 steps, so it is in effect unstepped.
        setRange (0.0, 1.0, 1.0 / juce::jmax (1, parameter->getNumSteps()));
        // The range is 0 to 1 here, so rangeLength is 1; frameIndex divides by it.
        rangeLength = getMaximum() - getMinimum();
        setValue (parameter->getValue(), juce::dontSendNotification);
        updateValueText();
        // Alt with a double-click returns to the parameter's default; mouseDown sends Alt presses
        // there as well.
        setDoubleClickReturnValue (true, parameter->getDefaultValue(), juce::ModifierKeys::altModifier);

        // A display-only knob gets neither the lock nor the value editor; the mode read here is
        // the one set before setup.
        if (valueDisplayMode != displayOnly)
        {
            hasLockFeature = true;
            valueEditingEnabled = true;
        }

        setTitle (parameter->getName (50));
    }
    else
    {
        setRange (0.0, 1.0, 0.001);
        rangeLength = getMaximum() - getMinimum();
        setValue (0.5, juce::dontSendNotification);
        updateValueText();
        setDoubleClickReturnValue (true, 0.5, juce::ModifierKeys::altModifier);
    }

    setFilmStrip (strip, numFrames);
    // Only label mode gets the gap, as the knob grows below the strip to make room for the label.
    labelGap = valueDisplayMode == labelDisplay ? 10.0f : 0.0f;
    placeAt (x, y);
}

void OndrelKnob::setFilmStrip (const juce::Image& strip, int numFrames)
{
    filmStrip = strip;

    if (filmStrip.isValid() && numFrames > 0)
    {
        frameCount = numFrames;
        // Example: a strip 64 pixels wide and 6400 tall with 100 frames gives 64 by 64 frames,
        // numbered 0 to 99.
        lastFrame = numFrames - 1;
        frameHeight = filmStrip.getHeight() / numFrames;
        frameWidth = filmStrip.getWidth();
    }
    else
    {
        frameCount = 0;
        // Without a usable strip, paint draws nothing.
        lastFrame = 0;
    }

    if (valueDisplayMode == labelDisplay)
        showNameLabel();
    else
        nameLabel.setVisible (false);

    repaint();
}

void OndrelKnob::showNameLabel()
{
    addAndMakeVisible (nameLabel);
    nameLabel.setFont (labelFont);
    nameLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setText (parameterName, juce::dontSendNotification);
    // The label can be edited by double-click only, and an edit is kept when the focus goes.
    nameLabel.setEditable (false, true, false);
    nameLabel.addListener (this);
    // Listening to the label and its children lets the knob see hovers and double-clicks there
    // too; mouseDoubleClick tells them apart by eventComponent.
    nameLabel.addMouseListener (this, true);
}

int OndrelKnob::labelY() const noexcept
{
    // Example: 100-pixel frames at scale 2 put the label at y 53, from (100 + 6) / 2.
    return (frameHeight + 6) / imageScale;
}

void OndrelKnob::placeAt (int x, int y)
{
    if (valueDisplayMode == labelDisplay)
    {
        // Example: 64 by 100 frames at scale 2 with the 10-pixel gap give a 32 by 71 box, since
        // (100 + 10) / 2 + 16 = 71.
        setBounds (x, y, frameWidth / imageScale, (int) (((float) frameHeight + labelGap) / (float) imageScale + 16.0f));
        nameLabel.setBounds (0, labelY(), getWidth(), 16);
        return;
    }

    // Halves round away from zero: the 305-pixel multiplier frame gives 153.
    setBounds (x, y,
               (int) std::lround ((double) frameWidth / imageScale),
               (int) std::lround ((double) frameHeight / imageScale));
}

void OndrelKnob::setImageScale (int scale)
{
    // Scales below 1 count as 1, so placeAt, labelY and paint never divide by 0.
    imageScale = juce::jmax (1, scale);
    placeAt (getX(), getY());

    // The padlock is placed after the new bounds are set, so it follows the resize.
    ParameterLock::placeLockIcon (lockIcon, *this, lockIconImage);
}

void OndrelKnob::setValueDisplayMode (int mode, juce::Component* parentForBubbles)
{
    valueDisplayMode = mode;

    switch (mode)
    {
        case labelDisplay:
            showNameLabel();
            nameLabel.setBounds (0, (int) ((float) frameHeight + labelGap), getWidth(), 16);
            break;

        case popupDisplay:
        case bubbleDisplay:
            nameLabel.setVisible (false);
            // Bubbles created later are added to this component; with null they are created but
            // attached to nothing.
            bubbleParent = parentForBubbles;
            break;

        case displayOnly:
            nameLabel.setVisible (false);
            bubbleParent = nullptr;
            // Disabled, a display-only knob ignores drags, Alt resets and wheel steps.
            setEnabled (false);
            break;

        case noDisplay:
            bubbleParent = nullptr;
            // Turns off the editor and its menu item but keeps the lock, and leaves the name label
            // as it was.
            valueEditingEnabled = false;
            break;

        default:
            break;
    }
}

void OndrelKnob::addListeners (juce::Slider::Listener* sliderListener, juce::ActionListener* actionListener)
{
    addListener (sliderListener);
    addActionListener (actionListener);
}

void OndrelKnob::setBubbleOffset (float x, float y)
{
    bubbleOffset = { x, y };
}

void OndrelKnob::setBubblePlacement (int placementFlags)
{
    bubblePlacement = placementFlags;
}

void OndrelKnob::setBubbleAlpha (float alpha)
{
    bubbleAlpha = alpha;
}

void OndrelKnob::setSwapMouseButtons (bool shouldSwap)
{
    swapMouseButtons = shouldSwap;
}

void OndrelKnob::setKnobValue (double value, juce::NotificationType notification)
{
    setValue (value, notification);
    updateValueText();
}

void OndrelKnob::syncFromParameter()
{
    // While the user holds the knob, the parameter's older values are not copied back.
    if (linkedParameter == nullptr || dragging)
        return;

    const auto parameterValue = (double) linkedParameter->getValue();
    // An exact comparison: any difference at all updates the knob and its text.
    if (getValue() != parameterValue)
    {
        setValue (parameterValue, juce::dontSendNotification);
        updateValueText();
    }
}

void OndrelKnob::updateValueText()
{
    nameLabel.setText (getTextFromValue (getValue()), juce::dontSendNotification);
}

void OndrelKnob::setLocked (bool shouldBeLocked)
{
    if (hasLockFeature)
    {
        locked = shouldBeLocked;
        lockIcon.setVisible (shouldBeLocked);
    }
    else
    {
        lockIcon.setVisible (false);
    }
}

juce::String OndrelKnob::getTextFromValue (double value)
{
    // A knob without a parameter shows the fixed text na.
    if (linkedParameter == nullptr)
        return "na";

    // The parameter's text for the value, at most 4 characters.
    return linkedParameter->getText ((float) value, 4);
}

//==============================================================================
void OndrelKnob::mouseDown (const juce::MouseEvent& e)
{
    dragging = true;
    // Cleared on every press: only a press the slider took is followed by its drags and release.
    sliderOwnsPress = false;

    const auto mods = MouseButtons::atPress (swapMouseButtons);
    const auto event = e.getEventRelativeTo (this);

    if (mods.isAltDown())
    {
        // The slider's double-click reset: a value change inside a drag gesture.
        if (isEnabled())
            juce::Slider::mouseDoubleClick (event);
        return;
    }

    if (mods.isShiftDown() && valueEditingEnabled)
    {
        openValueEditor();
        return;
    }

    // In left-handed mode a physical right press arrives here as a left one.
    if (! mods.isRightButtonDown())
    {
        if (valueEditingEnabled && editBubble != nullptr)
            editBubble->startTimer (150);

        if (valueDisplayMode == popupDisplay)
        {
            if (popupBubble == nullptr)
                showPopupBubble();
        }
        else if (valueDisplayMode == bubbleDisplay)
        {
            if (valueEditingEnabled && editBubble != nullptr)
                editBubble->startTimer (250);
            showBubbleKnob();
        }

        // Set before the framework's press, so mouseDrag and mouseUp forward to the slider.
        sliderOwnsPress = true;
        juce::Slider::mouseDown (event);
        return;
    }

    // A knob with neither the editor nor the lock ignores right presses.
    if (valueEditingEnabled || hasLockFeature)
    {
        buildContextMenu();
        // The callback receives null if the knob is deleted before the menu closes, and 0 when the
        // menu is dismissed.
        contextMenu.showMenuAsync (ParameterLock::menuOptionsFor (*this),
                                   juce::ModalCallbackFunction::forComponent (
                                       +[] (int result, OndrelKnob* knob)
                                       {
                                           if (knob != nullptr && result != 0)
                                               knob->contextMenuResult (result);
                                       },
                                       this));
    }
}

void OndrelKnob::mouseDrag (const juce::MouseEvent& e)
{
    dragging = true;

    // Drags that began as an Alt, Shift or right press never reach the slider.
    if (isEnabled() && sliderOwnsPress)
        juce::Slider::mouseDrag (e.getEventRelativeTo (this));

    if (valueDisplayMode == labelDisplay)
    {
        updateValueText();
    }
    else if (valueDisplayMode == popupDisplay)
    {
        showPopupBubble();
        popupBubble->repaint();
    }
    else if (valueDisplayMode == bubbleDisplay && ! juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown())
    {
        if (valueEditingEnabled && editBubble != nullptr)
            editBubble->startTimer (150);
        showBubbleKnob();
    }

    // In every mode, a drag fades the edit bubble out.
    if (valueEditingEnabled && editBubble != nullptr)
        editBubble->fadeOut();
}

void OndrelKnob::mouseUp (const juce::MouseEvent& e)
{
    dragging = false;

    if (valueDisplayMode == popupDisplay && popupBubble != nullptr)
        popupBubble->startTimer (500);
    else if (valueDisplayMode == bubbleDisplay && bubbleKnob != nullptr)
        bubbleKnob->startTimer (500);

    // std::exchange reads and clears the flag in one step, so a release reaches the slider once,
    // and only after a press it took.
    if (std::exchange (sliderOwnsPress, false))
        juce::Slider::mouseUp (e.getEventRelativeTo (this));
}

void OndrelKnob::mouseEnter (const juce::MouseEvent&)
{
    // In label mode a hover starts refreshing the value text every 200 ms; timerCallback stops
    // once the mouse is off both the knob and the label.
    if (valueDisplayMode == labelDisplay)
        startTimer (labelTimerId, 200);

    // Each hover sends action listeners the same fixed message, ParameterLock::knobName.
    sendActionMessage (ParameterLock::knobName);
}

void OndrelKnob::mouseExit (const juce::MouseEvent&)
{
    if (valueDisplayMode == labelDisplay)
    {
        // No refresh while the label is edited, so the typed text is not overwritten.
        if (! nameLabel.isBeingEdited())
            startTimer (labelTimerId, 450);
    }
    else if (valueDisplayMode == popupDisplay && popupBubble != nullptr)
    {
        popupBubble->startTimer (500);
    }
    else if (valueDisplayMode == bubbleDisplay && bubbleKnob != nullptr)
    {
        bubbleKnob->startTimer (500);
    }
}

void OndrelKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    // A double-click on the mode-0 label opens its editor instead.
    if (e.eventComponent == this && isEnabled())
        juce::Slider::mouseDoubleClick (e);

    // In bubble mode a double-click refreshes the bubble and starts its timer with 600 ms.
    if (valueDisplayMode == bubbleDisplay && bubbleKnob != nullptr)
    {
        showBubbleKnob();
        bubbleKnob->startTimer (600);
    }
}

void OndrelKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (valueDisplayMode == labelDisplay)
        updateValueText();

    const auto numSteps = linkedParameter != nullptr ? linkedParameter->getNumSteps() : 0;

    // Wheel stepping needs a discrete parameter with at least two steps; any other case goes to
    // the framework wheel.
    if (linkedParameter != nullptr && linkedParameter->isDiscrete() && numSteps > 1 && isEnabled())
    {
        // One notch is one step of the parameter, wrapping at both ends. A
        // horizontal-only movement (deltaY 0) counts as a step down.
        const auto step = 1.0 / (numSteps - 1);
        auto delta = wheel.deltaY > 0.0f ? step : -step;
        if (wheel.isReversed)
            delta = -delta;

        // Example: 5 steps give a step of 0.25. From 0.75 one notch up reaches 1.0, and the next
        // reaches 1.25, which is over the maximum and wraps to 0.
        auto v = std::round ((getValue() + delta) / step) * step;
        if (v > getMaximum())
            v = getMinimum();
        else if (v < getMinimum())
            v = getMaximum();

        // Sent synchronously, so listeners have the new value before the text is refreshed.
        setValue (v, juce::sendNotificationSync);
        updateValueText();
    }
    else
    {
        // Passes the event on to the parent when disabled or unused.
        juce::Slider::mouseWheelMove (e, wheel);
    }

    if (valueDisplayMode == popupDisplay)
    {
        // Only a popup that was already showing has its timer restarted; a new one is left as it
        // was made.
        const auto existed = popupBubble != nullptr;
        showPopupBubble();
        if (existed)
            popupBubble->startTimer (500);
    }
    else if (valueDisplayMode == bubbleDisplay)
    {
        if (valueEditingEnabled && editBubble != nullptr)
            editBubble->startTimer (150);

        const auto existed = bubbleKnob != nullptr;
        showBubbleKnob();
        if (existed)
            bubbleKnob->startTimer (600);
    }
}

void OndrelKnob::visibilityChanged()
{
    lockIcon.setVisible (isVisible() && locked);
}

void OndrelKnob::lookAndFeelChanged()
{
    // No text box and no buttons: the framework slider has nothing to rebuild.
    contextMenu.setLookAndFeel (&getLookAndFeel());
}

int OndrelKnob::frameIndex() const
{
    int index = 0;

    if (frameFromParameter && frameParameter != nullptr)
        index = (int) std::nearbyint (frameParameter->value.load());
    else
        index = (int) ((getValue() - getMinimum()) / rangeLength * lastFrame);

    // Clamped, so a frame parameter out of range or a value outside 0 to 1 still picks a frame in
    // the strip.
    return juce::jlimit (0, lastFrame, index);
}

void OndrelKnob::paint (juce::Graphics& g)
{
    if (! filmStrip.isValid() || frameCount == 0)
        return;

    const auto w = frameWidth / imageScale;
    const auto h = frameHeight / imageScale;

    // Skips drawing when the repaint area misses the frame's area.
    if (g.isClipEmpty() || ! g.getClipBounds().intersects (juce::Rectangle<int> (0, 0, w, h)))
        return;

    // Frame n is the band of the strip from y = n * frameHeight, scaled down by imageScale to the
    // knob's size.
    const auto frame = filmStrip.getClippedImage ({ 0, frameIndex() * frameHeight, frameWidth, frameHeight });
    g.drawImageTransformed (frame, juce::AffineTransform::scale ((float) w / (float) frameWidth,
                                                                 (float) h / (float) frameHeight));
}

//==============================================================================
void OndrelKnob::labelTextChanged (juce::Label* label)
{
    // The parameter parses the typed text; without a parameter the knob goes to 0.
    const auto v = linkedParameter != nullptr ? (double) linkedParameter->getValueForText (label->getText()) : 0.0;
    setValue (v, juce::sendNotification);
    updateValueText();
}

void OndrelKnob::editorShown (juce::Label*, juce::TextEditor&)
{
    nameLabel.setBounds (getWidth() / 2 - labelEditWidth / 2, labelY(), getWidth(), 16);
}

void OndrelKnob::editorHidden (juce::Label*, juce::TextEditor&)
{
    nameLabel.setBounds (0, labelY(), getWidth(), 16);
    // 50 ms after editing ends, a tick refreshes the value text, or stops the timer if the mouse
    // has left.
    startTimer (labelTimerId, 50);
}

void OndrelKnob::timerCallback (int timerID)
{
    if (timerID != labelTimerId)
        return;

    // An edit in progress stops the refresh, so the timer never overwrites typed text.
    if (nameLabel.isBeingEdited())
        stopTimer (labelTimerId);
    else if (isMouseOverOrDragging() || nameLabel.isMouseOver())
        updateValueText();
    else
        stopTimer (labelTimerId);
}

//==============================================================================
void OndrelKnob::buildContextMenu()
{
    contextMenu.clear();

    // The edit item and the lock submenu each depend on their own flag, and the separator appears
    // only when both are present.
    if (valueEditingEnabled)
    {
        contextMenu.addItem (editValueItemId, "Edit Value");
        if (hasLockFeature)
            contextMenu.addSeparator();
    }

    if (hasLockFeature)
    {
        const auto iconColour = findColour (juce::Label::textColourId, false);
        juce::PopupMenu lockMenu;
        ParameterLock::addLockItems (lockMenu, firstLockItemId, locked,
                                     ParameterLock::menuPadlock (false, iconColour),
                                     ParameterLock::menuPadlock (true, iconColour));
        contextMenu.addSubMenu ("Parameter Lock", lockMenu, true);
    }
}

void OndrelKnob::contextMenuResult (int result)
{
    // The flag is checked again here, so a menu opened before editing was turned off does nothing.
    if (result == editValueItemId)
    {
        if (valueEditingEnabled)
            openValueEditor();
        return;
    }

    // Every other id goes to ParameterLock, whose callback sets the lock through setLocked.
    ParameterLock::applyResult (result, firstLockItemId, *this, [this] (bool on) { setLocked (on); });
}

//==============================================================================
void OndrelKnob::addToBubbleParent (juce::Component& bubble)
{
    // Without a parent, the bubble exists but is added to nothing.
    if (bubbleParent != nullptr)
        bubbleParent->addChildComponent (bubble);
}

juce::String OndrelKnob::currentValueText()
{
    return getTextFromValue (getValue());
}

juce::String OndrelKnob::editableParameterText() const
{
    // Called only with a parameter, which openValueEditor checks. At up to 12 characters, the
    // editor starts from a fuller text than the 4-character display.
    return linkedParameter->getText (linkedParameter->getValue(), 12);
}

void OndrelKnob::showPopupBubble()
{
    if (popupBubble == nullptr)
    {
        // Made once on first use and kept until the knob is destroyed, so later shows only refresh
        // it.
        popupBubble = std::make_unique<PopupDisplayComponent> (*this, bubbleAlpha);
        popupBubble->setAllowedPlacement (bubblePlacement);
        addToBubbleParent (*popupBubble);
    }

    popupBubble->setVisible (true);
    popupBubble->setText (currentValueText());
}

void OndrelKnob::showBubbleKnob()
{
    if (bubbleKnob == nullptr)
    {
        bubbleKnob = std::make_unique<OndrelBubbleKnob> (*this, bubbleAlpha);
        addToBubbleParent (*bubbleKnob);
        bubbleKnob->setText (currentValueText());
        bubbleKnob->fadeIn();
        return;
    }

    bubbleKnob->setText (currentValueText());
    // Fades in again only while below its alpha, so repeated shows during a drag do not restart a
    // fade that has finished.
    if (bubbleKnob->getAlpha() < bubbleAlpha)
        bubbleKnob->fadeIn();
}

void OndrelKnob::openValueEditor()
{
    if (linkedParameter == nullptr)
        return;

    if (editBubble == nullptr)
    {
        editBubble = std::make_unique<OndrelBubbleEditValueKnob> (*this, bubbleAlpha);
        addToBubbleParent (*editBubble);
        editBubble->setText (editableParameterText());
        editBubble->fadeIn();
    }
    else
    {
        if (bubbleAlpha >= editBubble->getAlpha())
            editBubble->fadeIn();
        editBubble->setText (editableParameterText());
    }

    // The editor takes the focus every time, whether the bubble is new or reused.
    editBubble->focusEditor();
}

} // namespace ondrel
