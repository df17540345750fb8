#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class TovikInput;
class TovikInputPluginWindow;

// The plug-in's editor: holds the one window, laid out in 1000 by 750 logical
// pixels, and shows it scaled between half and twice that size at 4:3. The
// scale lives in the processor and is saved 1.5 s after a resize.
class TovikInputEditor : public juce::AudioProcessorEditor,
                         private juce::Timer
{
public:
    explicit TovikInputEditor (TovikInput& processor);
    ~TovikInputEditor() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int logicalWidth = 1000, logicalHeight = 750;
    static constexpr int saveDelayMs = 1500, resetDelayMs = 100;

    TovikInputPluginWindow* getWindow() const noexcept { return window.get(); }
    juce::Component* getResizeCorner() const noexcept { return resizableCorner.get(); }
    using juce::Timer::isTimerRunning;
    using juce::Timer::getTimerInterval;

private:
    void timerCallback() override;
    void saveSettings();

    std::unique_ptr<TovikInputPluginWindow> window;
    TovikInput* processor = nullptr;
    // The size last written, so that closing writes a resize that is still pending.
    double savedWindowSize = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovikInputEditor)
};
