#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ondrel
{

class OndrelParameterChoice;

// A drop-down bound to one choice parameter, which can show a picture per
// choice instead of its text. It follows the parameter when it changes from
// elsewhere, but not while the user clicks it or its list is open, nor for
// 50 to 150 ms after the list closes, so the user's pick is not overwritten
// by the old value before the host has taken the new one. A right-click (or
// Ctrl-click) offers the lock menu.
class OndrelBox : public juce::ComboBox,
                  public juce::ActionBroadcaster,
                  public juce::MultiTimer
{
public:
    OndrelBox();
    ~OndrelBox() override;

    // Adds the item when the text is not empty and the id not 0, and then its
    // picture, so that picture i always belongs to item i.
    void addItemWithImage (const juce::String& text, int itemId, const juce::Image& image);
    // Binds the parameter after the items are added, and places the box.
    void setParameter (OndrelParameterChoice* parameter, int x, int y, int width, int height);
    void syncFromParameter();
    // The normalised value of the selected item; 0 without a parameter.
    double getParameterValue() const;

    void buildLockMenu();
    void lockMenuResult (int result);

    static constexpr int firstLockItemId = 5;
    // Timer 1 waits for the list to close, timer 2 is the grace time after it.
    static constexpr int clickTimerId = 1;
    static constexpr int closeTimerId = 2;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    juce::MouseCursor getMouseCursor() override;
    void resized() override;
    void lookAndFeelChanged() override;
    void timerCallback (int timerID) override;

    OndrelParameterChoice* linkedParameter = nullptr;
    bool hasLockFeature = false;
    bool locked = false;
    juce::ImageComponent lockIcon;
    juce::Image lockedIcon;
    juce::Image unlockedIcon;
    juce::PopupMenu lockMenu;
    juce::Array<juce::Image> itemImages;
    juce::ImageComponent itemImageComponent;
    bool showItemImages = false;
    int lastSyncedId = -1;

private:
    void showSelectedItemImage();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrelBox)
};

} // namespace ondrel
