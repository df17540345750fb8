/*
 * Runs a combo box bound to a choice parameter. setParameter comes after the items and pictures
 * are added: it selects the item for the parameter's value and, when any item has a valid picture,
 * covers the box with an image component showing the selected item's picture. syncFromParameter
 * copies the parameter's value into the selection, but not while the click timer, the close timer
 * or the list is active. A left press starts that timer chain; a right or Ctrl press opens the
 * lock menu.
 */
#include "OndrelBox.h"

#include "ParameterLock.h"
#include "engine/OndrelParameterChoice.h"

#include <algorithm>

namespace ondrel
{

namespace
{
// The padlocks for the menu items are shrunk to 13 by 13 pixels, the size of the corner icon.
juce::Image menuIcon (const juce::Image& padlock)
{
    return padlock.rescaled (13, 13, juce::Graphics::mediumResamplingQuality);
}
} // namespace

OndrelBox::OndrelBox()
    : juce::ComboBox (juce::String()),
      lockedIcon (menuIcon (ParameterLock::closedPadlock())),
      unlockedIcon (menuIcon (ParameterLock::openPadlock()))
{
    lockIcon.setImage (ParameterLock::closedPadlock(), juce::RectanglePlacement::centred);
    lockIcon.setInterceptsMouseClicks (false, false);
    lockIcon.setAlwaysOnTop (true);
    // The corner padlock is added as a child but not made visible; lockMenuResult shows it when
    // the box is locked.
    lockIcon.setBounds (2, 2, 13, 13);
    addChildComponent (lockIcon);

    // The picture layer lets clicks through to the combo box, so a click on a picture still opens
    // the list.
    itemImageComponent.setInterceptsMouseClicks (false, false);
}

OndrelBox::~OndrelBox()
{
    stopTimer (clickTimerId);
    stopTimer (closeTimerId);
    lockMenu.setLookAndFeel (nullptr);
}

void OndrelBox::addItemWithImage (const juce::String& text, int itemId, const juce::Image& image)
{
    // A skipped item takes no picture, and an item without a valid one keeps
    // an empty place, or every later picture would show for the wrong item.
    if (text.isEmpty() || itemId == 0)
        return;

    addItem (text, itemId);
    itemImages.add (image.isValid() ? image : juce::Image());
}

void OndrelBox::setParameter (OndrelParameterChoice* parameter, int x, int y, int width, int height)
{
    linkedParameter = parameter;
    setBounds (x, y, width, height);
    setJustificationType (juce::Justification::centred);
    setScrollWheelEnabled (true);
    syncFromParameter();
    hasLockFeature = true;

    // Pictures replace the text only when at least one item has a valid picture; items without one
    // then show an empty picture.
    const auto anyPicture = std::any_of (itemImages.begin(), itemImages.end(),
                                         [] (const juce::Image& image) { return image.isValid(); });
    if (anyPicture)
    {
        showItemImages = true;
        addAndMakeVisible (itemImageComponent);
        itemImageComponent.setBounds (0, 0, width, height);
        showSelectedItemImage();
        itemImageComponent.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    lockMenu.setLookAndFeel (&getLookAndFeel());
}

void OndrelBox::showSelectedItemImage()
{
    const auto index = getSelectedItemIndex();
    itemImageComponent.setImage (juce::isPositiveAndBelow (index, itemImages.size()) ? itemImages.getReference (index)
                                                                                    : juce::Image());
}

void OndrelBox::syncFromParameter()
{
    if (linkedParameter == nullptr || isTimerRunning (clickTimerId) || isTimerRunning (closeTimerId) || isPopupActive())
        return;

    // Item ids start at 1, so choice 0 selects id 1; a value of 1.6 rounds to 2 and selects id 3.
    const auto id = juce::roundToInt (linkedParameter->value.load()) + 1;
    // Skips only when both the box and the last sync already show this id; a selection the user
    // made since then is set back to the parameter's value.
    if (getSelectedId() == id && lastSyncedId == id)
        return;

    lastSyncedId = id;
    setSelectedId (id, juce::dontSendNotification);

    if (showItemImages)
        showSelectedItemImage();

    repaint();
}

double OndrelBox::getParameterValue() const
{
    if (linkedParameter == nullptr)
        return 0.0;

    const auto& range = linkedParameter->range;
    // The reverse of the sync: id 3 gives choice 2, snapped into the range and normalised. With no
    // item selected, id 0 gives -1, which the snap clamps into the range.
    return (double) range.convertTo0to1 (range.snapToLegalValue ((float) (getSelectedId() - 1)));
}

void OndrelBox::mouseDown (const juce::MouseEvent& e)
{
    const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();

    if (! mods.isRightButtonDown() && ! mods.isCtrlDown())
    {
        // Timer 1 starts with the press, so syncFromParameter holds off even before the list has
        // opened.
        startTimer (clickTimerId, 100);
        juce::ComboBox::mouseDown (e);
        return;
    }

    if (! hasLockFeature)
        return;

    buildLockMenu();
    // The callback is tied to the component and receives null if the box is deleted before the
    // menu closes; a result of 0 means the menu was dismissed.
    lockMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                            juce::ModalCallbackFunction::forComponent (
                                +[] (int result, OndrelBox* box)
                                {
                                    if (box != nullptr && result != 0)
                                        box->lockMenuResult (result);
                                },
                                this));
}

void OndrelBox::buildLockMenu()
{
    // Rebuilt on each right-click, so its ticks and icons follow the current lock state.
    lockMenu.clear();

    juce::PopupMenu parameterMenu;
    ParameterLock::addLockItems (parameterMenu, firstLockItemId, locked,
                                 std::make_unique<juce::DrawableImage> (unlockedIcon),
                                 std::make_unique<juce::DrawableImage> (lockedIcon));
    lockMenu.addSubMenu ("Parameter", parameterMenu, true);
}

void OndrelBox::lockMenuResult (int result)
{
    if (! hasLockFeature)
        return;

    // The callback handed to ParameterLock records the lock state and shows or hides the corner
    // padlock with it.
    ParameterLock::applyResult (result, firstLockItemId, *this, [this] (bool on)
    {
        locked = on;
        lockIcon.setVisible (on);
    });
}

void OndrelBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The framework's wheel handling changes the selection, and the picture then follows it.
    juce::ComboBox::mouseWheelMove (e, wheel);

    if (showItemImages)
        showSelectedItemImage();
}

juce::MouseCursor OndrelBox::getMouseCursor()
{
    return juce::MouseCursor::PointingHandCursor;
}

void OndrelBox::resized()
{
    // With pictures, the image layer fills the box and the framework's own layout is skipped.
    if (showItemImages)
        itemImageComponent.setBounds (getLocalBounds());
    else
        juce::ComboBox::resized();
}

void OndrelBox::lookAndFeelChanged()
{
    juce::ComboBox::lookAndFeelChanged();
    lockMenu.setLookAndFeel (&getLookAndFeel());
}

void OndrelBox::timerCallback (int timerID)
{
    if (timerID == clickTimerId)
    {
        // Polls every 100 ms while the list is open; only once it closes does the 50 ms grace
        // timer take over.
        if (isPopupActive())
            return;

        startTimer (closeTimerId, 50);
        stopTimer (clickTimerId);
    }
    else if (timerID == closeTimerId)
    {
        // Once the grace timer stops, neither timer runs and syncFromParameter follows the
        // parameter again.
        stopTimer (closeTimerId);
    }
}

} // namespace ondrel
