// The top bar's controls: the preset group, the right group and the Bypass switch.

#include "TovikInputPluginWindow.h"

#include "engine/TovikInput.h"

namespace
{
// Both group panels share one look.
constexpr juce::uint32 groupFill = 0xff232323, groupEdge = 0xff0a0a0b, groupBevel = 0xff333535;
constexpr float groupBevelAlpha = 0.7f;

// Fixed window coordinates in pixels: the preset group spans x 349 to 671 and the right group x
// 892 to 984, each 29 high from y 9.
const juce::Rectangle<int> logoButtonArea { 0, 0, 230, 46 };
const juce::Rectangle<int> presetGroupArea { 349, 9, 322, 29 };
const juce::Rectangle<int> rightGroupArea { 892, 9, 92, 29 };
// Only the preset box's size is fixed here; its x is taken from the Next button's right edge, so
// the box follows the stacked arrows.
constexpr int presetBoxWidth = 202, presetBoxHeight = 25;
} // namespace

// Shared setup for the image buttons that run an action of their own: the window is their
// listener, the images draw at scale 2, and a click calls the given function.
void TovikInputPluginWindow::placeTopButton (ondrel::OndrelButton& button, const juce::String& name, const juce::Image& off,
                                             const juce::Image& on, int x, int y, std::function<void()> action)
{
    addAndMakeVisible (button);
    button.setImagesAndListener (off, on, x, y, this);
    button.setImageScale (2);
    button.setName (name);
    button.onClick = std::move (action);
}

void TovikInputPluginWindow::buildTopBarButtons()
{
    addAndMakeVisible (logoButton);
    logoButton.setBounds (logoButtonArea);
    logoButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    logoButton.onClick = [this] { showLinksMenu(); };

    // Both group panels get the same fill, edge and bevel colours, and each is repainted so the
    // new colours show.
    for (auto* group : { &presetGroupBox, &rightGroupBox })
    {
        addAndMakeVisible (*group);
        group->fillColour = juce::Colour (groupFill);
        group->edgeColour = juce::Colour (groupEdge);
        group->bevelColour = juce::Colour (groupBevel).withAlpha (groupBevelAlpha);
        group->repaint();
    }
    // Only the preset group is placed here; the right group gets its bounds just before the
    // notifications and options buttons.
    presetGroupBox.setBounds (presetGroupArea);

    placeTopButton (prevPresetButton, "Prev Preset", prevPresetOffImage, prevPresetOnImage, 351, 10, [this] { previousPreset(); });
    // Both arrows share x 351: Prev at y 10 sits above Next at y 24.
    placeTopButton (nextPresetButton, "Next Preset", nextPresetOffImage, nextPresetOnImage, 351, 24, [this] { nextPreset(); });

    addAndMakeVisible (presetBox);
    presetBox.setName ("Preset Box");
    presetBox.setBounds (nextPresetButton.getRight(), 10, presetBoxWidth, presetBoxHeight);
    presetBox.setPreset (processor->presetName, false);
    presetBox.addChangeListener (this);
    presetBox.setLookAndFeelForMenu (processor->lookAndFeel.get());

    // The three buttons after the box sit at offsets 1, 33 and 65 from its right edge, a pitch of
    // 32 pixels.
    const auto presetRight = presetBox.getRight();
    placeTopButton (savePresetButton, "Save Preset", savePresetOffImage, savePresetOnImage, presetRight + 1, 10,
                    [this] { savePreset(); });
    placeTopButton (deletePresetButton, "Delete Preset", deletePresetOffImage, deletePresetOnImage, presetRight + 33, 10,
                    [this] { deletePreset(); });
    placeTopButton (randomizerButton, "Randomizer", randomizerOffImage, randomizerOnImage, presetRight + 65, 10,
                    [this] { randomize(); });

    rightGroupBox.setBounds (rightGroupArea);
    placeTopButton (notificationsButton, "Notifications", notificationsOffImage, notificationsOnImage, 897, 13,
                    [this] { openNotifications(); });
    // It shows whether the panel is open; the refresh keeps it so.
    notificationsButton.setClickingTogglesState (true);
    buildNotificationBadge();

    placeTopButton (optionsButton, "Options", optionsOffImage, optionsOnImage, 927, 13, [this] { showOptionsMenu(); });

    // Bypass leads the parameter buttons. It is always locked, offers no lock
    // menu, and its name is always in the lock list.
    buttons.add (&bypassButton);
    addAndMakeVisible (bypassButton);
    // Unlike the other top-bar buttons, Bypass is tied to the bypass parameter through setup and
    // reports clicks through addListener, not an onClick action.
    bypassButton.setup (processor->bypassParam, bypassOffImage, bypassOnImage, 957, 13);
    bypassButton.addListener (this);
    bypassButton.setImageScale (2);
    bypassButton.setName ("Bypass");
    // With hasLockFeature false, applyParameterLocks also keeps this lock icon hidden.
    bypassButton.hasLockFeature = false;
    bypassButton.locked = true;
    bypassButton.lockIcon.setVisible (false);
}
