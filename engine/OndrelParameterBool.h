#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace ondrel
{

// On/off switch with two labels; counts as on at 0.5 or more.
class OndrelParameterBool : public juce::RangedAudioParameter
{
public:
    using ChangeCallback = std::function<void (const juce::String& name, float normalisedValue)>;

    OndrelParameterBool (const juce::ParameterID& parameterID, bool defaultValue, ChangeCallback callback,
                         juce::StringArray labels);
    ~OndrelParameterBool() override;

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override { return 2; }
    bool isDiscrete() const override { return true; }
    bool isBoolean() const override { return true; }
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    // The on and off words, the labels and whole numbers; anything else would read as off.
    bool textNamesValue (const juce::String& text) const;
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    virtual void valueChanged (bool) {}

    bool isOn() const noexcept { return value.load() >= 0.5f; }

    juce::NormalisableRange<float> range { 0.0f, 1.0f, 1.0f };
    std::atomic<float> value { 0.0f };
    float defaultValue = 0.0f;
    std::function<juce::String (bool on, int maximumLength)> textFunction;
    std::function<bool (const juce::String& text)> parseFunction;
    // Whether parseFunction reads the text as a value rather than as off by default.
    std::function<bool (const juce::String& text)> textCheck;
    ChangeCallback changeCallback;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrelParameterBool)
};

} // namespace ondrel
