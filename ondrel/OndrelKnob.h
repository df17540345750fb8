#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ondrel
{

class OndrelParameterChoice;

// A rotary control drawn as one frame of a film strip. Its slider holds the
// normalised value 0..1 of one host parameter; the owner listens to its value
// changes and drags and passes them to the host (typed entry alone writes the
// parameter itself). Around the slider it adds a value display chosen by mode,
// typed value entry, a lock flag with a padlock icon and a right-click menu,
// a left-handed mouse option and wheel stepping of discrete parameters.
//
// Mouse buttons and modifier keys are read from the real-time modifier state,
// not from the event.
class OndrelKnob : public juce::Slider,
                   public juce::ActionBroadcaster,
                   public juce::Label::Listener,
                   public juce::MultiTimer
{
public:
    class PopupDisplayComponent;
    class OndrelBubbleKnob;
    class OndrelBubbleEditValueKnob;

    // Value displays: 0 a name/value label under the knob, 1 the pointing
    // popup bubble, 2 the bubble knob, 3 display only (disabled), 4 none.
    enum DisplayMode
    {
        labelDisplay = 0,
        popupDisplay,
        bubbleDisplay,
        displayOnly,
        noDisplay
    };

    // MultiTimer id of the mode-0 label refresh.
    static constexpr int labelTimerId = 0;

    explicit OndrelKnob (const juce::String& name = {});
    ~OndrelKnob() override;

    // Binds the parameter (or none) and shapes the slider; the knob is unusable before.
    void setup (juce::AudioProcessorParameter* parameter, const juce::Image& strip, int numFrames, int x, int y);
    void setImageScale (int scale);
    void setValueDisplayMode (int mode, juce::Component* parentForBubbles);
    void addListeners (juce::Slider::Listener* sliderListener, juce::ActionListener* actionListener);
    void setBubbleOffset (float x, float y);
    void setBubblePlacement (int placementFlags);
    void setBubbleAlpha (float alpha);
    void setSwapMouseButtons (bool shouldSwap);

    void setKnobValue (double value, juce::NotificationType notification);
    // Copies the parameter in, except while the user drags the knob.
    void syncFromParameter();
    void updateValueText();
    // Only a knob with the lock feature becomes locked; any other hides its icon.
    void setLocked (bool shouldBeLocked);

    // The right-click menu: "Edit Value" and the "Parameter Lock" submenu.
    void buildContextMenu();
    void contextMenuResult (int result);

    // Context menu ids.
    static constexpr int firstLockItemId = 1;
    static constexpr int editValueItemId = 8;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    juce::String getTextFromValue (double value) override;

    void labelTextChanged (juce::Label*) override;
    void editorShown (juce::Label*, juce::TextEditor&) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;

    void timerCallback (int timerID) override;

    int imageScale = 1;
    bool dragging = false;
    bool valueEditingEnabled = false;
    bool hasLockFeature = false;
    bool locked = false;
    juce::ImageComponent lockIcon;
    juce::Image lockIconImage;
    int frameWidth = 0;
    int frameHeight = 0;
    float labelGap = 10.0f;
    bool swapMouseButtons = false;
    juce::Image filmStrip;
    int frameCount = 0;
    int lastFrame = 0;
    double rangeLength = 1.0;
    int labelEditWidth = 70;
    juce::PopupMenu contextMenu;
    juce::String parameterName;
    juce::Label nameLabel;
    juce::Font labelFont;
    juce::AudioProcessorParameter* linkedParameter = nullptr;
    int valueDisplayMode = popupDisplay;
    float bubbleAlpha = 0.95f;
    std::unique_ptr<PopupDisplayComponent> popupBubble;
    std::unique_ptr<OndrelBubbleKnob> bubbleKnob;
    std::unique_ptr<OndrelBubbleEditValueKnob> editBubble;
    juce::Point<float> bubbleOffset;
    juce::Component* bubbleParent = nullptr;
    int bubblePlacement = 15;
    bool frameFromParameter = false;
    OndrelParameterChoice* frameParameter = nullptr;

private:
    void setFilmStrip (const juce::Image& strip, int numFrames);
    void placeAt (int x, int y);
    void showNameLabel();
    int labelY() const noexcept;
    int frameIndex() const;

    // Bubbles: created on first use as children of the bubble parent.
    void addToBubbleParent (juce::Component& bubble);
    void showPopupBubble();
    void showBubbleKnob();
    void openValueEditor();
    juce::String currentValueText();
    juce::String editableParameterText() const;

    // Set when this press reached the framework slider's own mouse-down: only
    // then may its drags and release reach the slider. Otherwise a drag after
    // an Alt-, Shift- or right-click would move the value from an earlier
    // press's start point, outside any gesture.
    bool sliderOwnsPress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrelKnob)
};

// The pointing value bubble of display mode 1; its timer deletes it.
class OndrelKnob::PopupDisplayComponent : public juce::BubbleComponent,
                                          public juce::Timer
{
public:
    PopupDisplayComponent (OndrelKnob& ownerKnob, float opacity);
    ~PopupDisplayComponent() override;

    void setText (const juce::String& newText);
    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics&, int width, int height) override;
    void timerCallback() override;

    OndrelKnob& owner;
    juce::Font font;
    juce::String text;
    float alpha;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupDisplayComponent)
};

// The rounded value bubble of display mode 2, faded in and out.
class OndrelKnob::OndrelBubbleKnob : public juce::Component,
                                     public juce::Timer
{
public:
    OndrelBubbleKnob (OndrelKnob& ownerKnob, float opacity);
    ~OndrelBubbleKnob() override;

    void setText (const juce::String& newText);
    void fadeIn();
    void fadeOut();
    void paint (juce::Graphics&) override;
    void timerCallback() override;

    juce::ComponentAnimator animator;
    OndrelKnob* owner;
    juce::Font font;
    juce::String text;
    float alpha;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrelBubbleKnob)
};

// The typed-entry bubble: a one-line editor whose Return writes the parameter.
class OndrelKnob::OndrelBubbleEditValueKnob : public juce::Component,
                                              public juce::Timer,
                                              public juce::TextEditor::Listener
{
public:
    OndrelBubbleEditValueKnob (OndrelKnob& ownerKnob, float opacity);
    ~OndrelBubbleEditValueKnob() override;

    void setText (const juce::String& newText);
    void fadeIn();
    void fadeOut();
    void focusEditor();
    void paint (juce::Graphics&) override;
    void timerCallback() override;

    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    // True when the text names a value of the parameter: a number, or one of
    // the parameter's own texts. Anything else leaves the parameter alone.
    static bool readsAsValue (const juce::AudioProcessorParameter& parameter, const juce::String& text);

    OndrelKnob* owner;
    juce::TextEditor editor;
    float alpha;
    juce::ComponentAnimator animator;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrelBubbleEditValueKnob)
};

} // namespace ondrel
