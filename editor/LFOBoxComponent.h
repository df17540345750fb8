#pragma once

#include "engine/dsp/Lfo.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// The Trip box: one cycle of the Trip wave at its phase. The wheel steps through
// the ten shapes, a horizontal drag shifts the phase, a click opens the shape
// menu and a right click the lock menu. The box writes "Trip Phase" itself while
// dragged; shape changes go out as change messages for the window to write.
// For 200 ms after each user change its timer runs, and the parameters are not
// copied back into it meanwhile, so automation cannot snatch the value from the user.
class LFOBoxComponent : public juce::Component,
                        public juce::AsyncUpdater,
                        public juce::ChangeBroadcaster,
                        public juce::ActionBroadcaster,
                        public juce::Timer
{
public:
    LFOBoxComponent();
    ~LFOBoxComponent() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void handleAsyncUpdate() override;
    void timerCallback() override;

    // Safe from any thread: they only store and schedule the redraw.
    void setShape (int newShape);
    void setPhase (float radians);
    // From the parameters (phase 0..1); ignored while the user is at the box.
    void setShapeAndPhase (int newShape, float normalisedPhase, bool recompute);
    void setPhaseParameter (juce::AudioProcessorParameter* parameter) { phaseParameter = parameter; }
    // Slots: 0 background, 1 outline, 2 curve, 3 fill; other slots are ignored.
    void setBoxColour (int slot, juce::Colour colour);
    void setLookAndFeelForMenus (juce::LookAndFeel* menuLookAndFeel);
    void computePreview();

    int getShape() const noexcept { return shape.load(); }
    float getPhase() const noexcept { return phase.load(); }
    // The user changed something within the last 200 ms.
    bool isTouched() const { return isTimerRunning(); }

    // The menus' answers, as the asynchronous menus deliver them.
    void shapeMenuResult (int result);
    void lockMenuResult (int result);
    void buildShapeMenu();
    void buildLockMenu();

    // One preview sample by index, for whoever inspects the curve.
    float previewSample (int index) const;
    int previewLength() const;

    static constexpr int touchMs = 200;
    static constexpr double previewRate = 20.0, previewSampleRate = 44100.0;
    static constexpr int previewSamples = 2205; // one cycle at the preview rate
    static constexpr float twoPi = 6.2831855f;
    static constexpr int firstLockItemId = 5;

    juce::Colour backgroundColour, outlineColour { 0xff000000 }, curveColour { juce::Colours::blueviolet },
                 fillColour { curveColour.brighter (0.4f) };

    juce::CriticalSection previewLock;
    Lfo lfo;
    juce::AudioBuffer<float> preview;

    std::atomic<int> shape { 0 };
    std::atomic<float> depth { 1.0f };
    std::atomic<float> pulseWidth { 0.5f };
    std::atomic<float> phase { 0.0f };

    float phaseAtDown = 0.0f;
    bool clampPhase = true;
    float dragFactor = 0.02f;
    juce::PopupMenu shapeMenu;
    bool rightClicked = false;
    bool gestureActive = false;
    bool lockMenuEnabled = true;
    bool locked = false;
    juce::Image lockIconImage;
    juce::ImageComponent lockIcon;
    juce::PopupMenu lockMenu;
    juce::AudioProcessorParameter* phaseParameter = nullptr;

private:
    // A user change: the box counts as touched for the next 200 ms.
    void touch() { startTimer (touchMs); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFOBoxComponent)
};
