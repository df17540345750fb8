#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace ondrel
{

// A picture button whose toggle state alone picks its "off" or "on" picture
// (hover and press change nothing). A button that toggles on click is a
// switch, optionally bound to an on/off parameter that it can be locked
// against; one that does not is an action button, which shows its "on"
// picture from the press until 80 ms after the release. Clicks fire on
// mouse-down. Mouse buttons and Ctrl are read from the real-time modifier state.
class OndrelButton : public juce::ImageButton,
                     public juce::ActionBroadcaster,
                     public juce::Timer
{
public:
    OndrelButton();
    ~OndrelButton() override;

    // A switch at (x, y); with a parameter it follows it and can be locked.
    void setup (juce::AudioProcessorParameter* parameter, const juce::Image& offPicture, const juce::Image& onPicture,
                int x, int y);
    // An action button at (x, y).
    void setImagesAndListener (const juce::Image& offPicture, const juce::Image& onPicture, int x, int y,
                               juce::Button::Listener* listener);
    // Resizes the button to the "off" picture.
    void setImages (const juce::Image& offPicture, const juce::Image& onPicture);
    // Pixel divisor 1, 2 or 3 (anything else is 1); also places the lock icon.
    void setImageScale (int divisor);
    void addListeners (juce::Button::Listener* buttonListener, juce::ActionListener* actionListener);
    void syncFromParameter();
    void setSwapMouseButtons (bool shouldSwap);

    void buildLockMenu();
    void lockMenuResult (int result);

    static constexpr int firstLockItemId = 1;
    // How long an action button keeps showing its "on" picture after the release.
    static constexpr int momentaryReleaseMs = 80;

    // The picture the toggle state selects.
    juce::Image getCurrentImage() const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    void lookAndFeelChanged() override;
    bool keyPressed (const juce::KeyPress&) override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void timerCallback() override;

    int imageScale = 1;
    int imageWidth = 1;
    int imageHeight = 1;
    juce::ImageComponent lockIcon;
    juce::Image lockIconImage;
    juce::PopupMenu lockMenu;
    bool hasLockFeature = false;
    bool locked = false;
    bool swapMouseButtons = false;
    juce::AudioProcessorParameter* linkedParameter = nullptr;

private:
    // The engine counts a switch as on from 0.5.
    bool parameterIsOn() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrelButton)
};

} // namespace ondrel
