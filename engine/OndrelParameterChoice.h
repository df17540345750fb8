#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace ondrel
{

// One of a fixed list of texts; the stored value is the index held as a float.
class OndrelParameterChoice : public juce::RangedAudioParameter
{
public:
    using ChangeCallback = std::function<void (const juce::String& name, float normalisedValue)>;

    OndrelParameterChoice (const juce::ParameterID& parameterID, float defaultValue, ChangeCallback callback,
                           juce::StringArray choices);
    ~OndrelParameterChoice() override;

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override { return true; }
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    // Only one of the choice texts names a value; any other would select the first choice.
    bool textNamesValue (const juce::String& text) const;
    bool isAutomatable() const override { return automatable; }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    // Called by the randomizer after it writes `value` directly; notifies nobody.
    virtual void valueChanged (int) {}

    int getIndex() const noexcept;

    juce::StringArray choices;
    juce::NormalisableRange<float> range;
    std::atomic<float> value { 0.0f };
    float defaultValue = 0.0f;
    std::function<juce::String (int index, int maximumLength)> textFunction;
    std::function<int (const juce::String& text)> parseFunction;
    ChangeCallback changeCallback;
    bool automatable = true;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrelParameterChoice)
};

} // namespace ondrel
