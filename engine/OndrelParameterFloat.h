#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "LinearSmoother.h"

#include <atomic>
#include <functional>

namespace ondrel
{

// Continuous parameter held in real units, with a 10 ms linear smoother that
// the audio thread advances per sample.
class OndrelParameterFloat : public juce::RangedAudioParameter
{
public:
    using TextFunction = std::function<juce::String (float value, float normalisedValue, int maximumLength)>;
    using ParseFunction = std::function<float (const juce::String& text)>;
    using TextCheck = std::function<bool (const juce::String& text)>;
    using ChangeCallback = std::function<void (const juce::String& name, float normalisedValue)>;

    // Range, text and parse come from the unit type (0 to 11); the default is normalised.
    OndrelParameterFloat (const juce::ParameterID& parameterID, float defaultValue, ChangeCallback callback,
                          int unitType, float minValue, float maxValue);

    // Range, text and parse given whole; empty functions get plain numeric ones.
    OndrelParameterFloat (const juce::ParameterID& parameterID, float defaultValue,
                          juce::NormalisableRange<float> range, TextFunction textFunction,
                          ParseFunction parseFunction, ChangeCallback callback, TextCheck textCheck = {});

    ~OndrelParameterFloat() override;

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    // False for a text the parse function would read as a stray 0 ("", "abc", "0x10", "nan").
    bool textNamesValue (const juce::String& text) const;
    bool isMetaParameter() const override { return meta; }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    virtual void valueChanged (float) {}

    // Audio thread: resets the ramp for the real rate (10 ms), snapped to the value.
    void prepareSmoother (double sampleRate) noexcept;
    // Audio thread: follows the latest value and takes one smoothed step.
    // Inline: the modules call it per sample.
    float getNextSmoothedValue() noexcept
    {
        smoother.setTargetValue (value.load (std::memory_order_relaxed));
        return smoother.getNextValue();
    }
    // Audio thread: follows the latest value and advances a whole block at once.
    void skipSmoothed (int numSamples) noexcept;
    // Audio thread: true while the smoothed value is still moving towards the value.
    bool isSmoothing() noexcept;

    juce::NormalisableRange<float> range;
    std::atomic<float> value { 0.0f };
    float defaultValue = 0.0f;
    TextFunction textFunction;
    ParseFunction parseFunction;
    // Whether a text names a value for parseFunction; empty: a plain number.
    TextCheck textCheck;
    ChangeCallback changeCallback;
    bool meta = false;
    // Owned by the audio thread: setValue only publishes `value`, which the
    // audio thread takes as the new target before each step.
    LinearSmoother smoother;

private:
    void finishConstruction (float normalisedDefault);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrelParameterFloat)
};

} // namespace ondrel
