/*
 * Runs a picture button in two roles. setup makes a switch that toggles on press and, with a
 * parameter, follows it and offers the lock menu. setImagesAndListener makes an action button: a
 * left press forces the on picture and the release starts an 80 ms timer that turns it off again
 * without a click. setImages sizes the button to the off picture, and setImageScale divides that
 * size and places the padlock. Right and Ctrl presses come through MouseButtons, so left-handed
 * mode swaps them.
 */
#include "OndrelButton.h"

#include "MouseButtons.h"
#include "ParameterLock.h"

namespace ondrel
{

OndrelButton::OndrelButton()
    : juce::ImageButton (juce::String()),
      lockIconImage (ParameterLock::closedPadlock())
{
    lockIcon.setImage (lockIconImage, juce::RectanglePlacement::centred);
    lockIcon.setInterceptsMouseClicks (false, false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

OndrelButton::~OndrelButton()
{
    stopTimer();
    lockMenu.setLookAndFeel (nullptr);
}

bool OndrelButton::parameterIsOn() const
{
    // Only called when linkedParameter is set. getValue is normalised, so a two-state parameter
    // reads 0 or 1.
    return linkedParameter->getValue() >= 0.5f;
}

void OndrelButton::setup (juce::AudioProcessorParameter* parameter, const juce::Image& offPicture,
                          const juce::Image& onPicture, int x, int y)
{
    // setImageScale further down replaces these 50 by 50 bounds with the picture's size.
    setBounds (x, y, 50, 50);
    setImages (offPicture, onPicture);
    setClickingTogglesState (true);
    // Clicks fire on press, so a switch toggles in mouseDown, not on release.
    setTriggeredOnMouseDown (true);

    if (parameter != nullptr)
    {
        hasLockFeature = true;
        linkedParameter = parameter;
        setToggleState (parameterIsOn(), juce::dontSendNotification);
        // The parameter's name, at most 50 characters, becomes the button's title.
        setTitle (parameter->getName (50));
    }
    else
    {
        linkedParameter = nullptr;
    }

    setImageScale (imageScale);
    lockMenu.setLookAndFeel (&getLookAndFeel());
}

void OndrelButton::setImagesAndListener (const juce::Image& offPicture, const juce::Image& onPicture, int x, int y,
                                         juce::Button::Listener* listener)
{
    setBounds (x, y, 50, 50);
    setImages (offPicture, onPicture);
    if (listener != nullptr)
        addListener (listener);
    setTriggeredOnMouseDown (true);
}

void OndrelButton::setImages (const juce::Image& offPicture, const juce::Image& onPicture)
{
    // Only the normal and down pictures are set, and the over picture is empty. With a hit-test
    // alpha threshold of 0, the whole button area takes clicks.
    juce::ImageButton::setImages (true, true, true,
                                  offPicture, 1.0f, juce::Colours::transparentBlack,
                                  juce::Image(), 1.0f, juce::Colours::transparentBlack,
                                  onPicture, 1.0f, juce::Colours::transparentBlack,
                                  0.0f);
    // An invalid off picture gives a size of 0, so setImageScale then shrinks the button to
    // nothing.
    imageWidth = offPicture.isValid() ? offPicture.getWidth() : 0;
    imageHeight = offPicture.isValid() ? offPicture.getHeight() : 0;
}

void OndrelButton::setImageScale (int divisor)
{
    // Example: a 150-pixel picture at divisor 2 gives a 75-pixel button; divisor 4 counts as 1 and
    // keeps 150.
    imageScale = (divisor == 1 || divisor == 2 || divisor == 3) ? divisor : 1;
    setSize (imageWidth / imageScale, imageHeight / imageScale);

    // The padlock is placed after the resize, so it lands on the new bounds.
    ParameterLock::placeLockIcon (lockIcon, *this, lockIconImage);
}

void OndrelButton::addListeners (juce::Button::Listener* buttonListener, juce::ActionListener* actionListener)
{
    if (buttonListener != nullptr)
        addListener (buttonListener);
    if (actionListener != nullptr)
        addActionListener (actionListener);
}

void OndrelButton::syncFromParameter()
{
    if (linkedParameter != nullptr)
        setToggleState (parameterIsOn(), juce::dontSendNotification);
}

void OndrelButton::setSwapMouseButtons (bool shouldSwap)
{
    swapMouseButtons = shouldSwap;
}

juce::Image OndrelButton::getCurrentImage() const
{
    return getToggleState() ? getDownImage() : getNormalImage();
}

void OndrelButton::paintButton (juce::Graphics& g, bool, bool)
{
    // The framework's image button would also switch pictures on press and
    // hover; here the toggle state alone decides. The picture is scaled to the
    // button, keeping its proportions, centred.
    auto image = getCurrentImage();
    if (! image.isValid() || getWidth() <= 0 || getHeight() <= 0)
        return;

    // Example: a 100 by 50 picture in a 50 by 50 button is fitted to 50 by 25 and centred
    // vertically.
    const auto area = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                          .appliedTo (image.getBounds(), getLocalBounds());
    getLookAndFeel().drawImageButton (g, &image, area.getX(), area.getY(),
                                      area.getWidth(), area.getHeight(), juce::Colours::transparentBlack, 1.0f, *this);
}

void OndrelButton::mouseDown (const juce::MouseEvent& e)
{
    // In left-handed mode a physical right press reads as a left one here, so the checks below
    // follow the user's setting.
    const auto mods = MouseButtons::atPress (swapMouseButtons);

    if (! mods.isRightButtonDown() && ! mods.isCtrlDown())
    {
        // An action button shows its "on" picture from the press.
        if (! getClickingTogglesState())
            setToggleState (true, juce::dontSendNotification);

        juce::ImageButton::mouseDown (e);
        return;
    }

    if (hasLockFeature)
    {
        buildLockMenu();
        // The callback receives null if the button is deleted before the menu closes, and 0 when
        // the menu is dismissed.
        lockMenu.showMenuAsync (ParameterLock::menuOptionsFor (*this),
                                juce::ModalCallbackFunction::forComponent (
                                    +[] (int result, OndrelButton* button)
                                    {
                                        if (button != nullptr && result != 0)
                                            button->lockMenuResult (result);
                                    },
                                    this));
    }
}

void OndrelButton::mouseUp (const juce::MouseEvent& e)
{
    const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();
    // Only a plain release of an action button starts the timer; a switch keeps the state its
    // press gave it.
    if (! mods.isRightButtonDown() && ! mods.isCtrlDown() && ! getClickingTogglesState())
        startTimer (momentaryReleaseMs);

    juce::ImageButton::mouseUp (e);
}

void OndrelButton::timerCallback()
{
    // No notification: only the picture goes back, and no click fires.
    setToggleState (false, juce::dontSendNotification);
    stopTimer();
}

void OndrelButton::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Up (or left) switches on, down (or right) off; a change of state fires a
    // click like a press. The event never goes on to the parent.
    const auto deltaX = (double) wheel.deltaX;
    const auto deltaY = (double) wheel.deltaY;

    // Deltas within 0.01 of zero do nothing, and the vertical test comes first: deltaY 0.5 with
    // deltaX 0.5 switches on.
    if (deltaY > 0.01 || deltaX < -0.01)
        setToggleState (true, juce::sendNotification);
    else if (deltaY < -0.01 || deltaX > 0.01)
        setToggleState (false, juce::sendNotification);
}

bool OndrelButton::keyPressed (const juce::KeyPress&)
{
    // Every key is declined, so key presses go on to the parent and never press the button.
    return false;
}

void OndrelButton::visibilityChanged()
{
    // The padlock shows only while the button is both visible and locked.
    lockIcon.setVisible (isVisible() && locked);
}

void OndrelButton::lookAndFeelChanged()
{
    juce::ImageButton::lookAndFeelChanged();
    lockMenu.setLookAndFeel (&getLookAndFeel());
}

void OndrelButton::buildLockMenu()
{
    lockMenu.clear();

    // A button without a parameter ends with an empty menu, though mouseDown never shows it.
    if (! hasLockFeature)
        return;

    // The padlocks take this button's label text colour, without looking it up in its parents.
    const auto iconColour = findColour (juce::Label::textColourId, false);
    ParameterLock::addLockItems (lockMenu, firstLockItemId, locked,
                                 ParameterLock::menuPadlock (false, iconColour),
                                 ParameterLock::menuPadlock (true, iconColour));
}

void OndrelButton::lockMenuResult (int result)
{
    ParameterLock::applyResult (result, firstLockItemId, *this, [this] (bool on)
    {
        locked = on;
        // The padlock shows only for a button bound to a parameter.
        lockIcon.setVisible (on && hasLockFeature);
    });
}

} // namespace ondrel
