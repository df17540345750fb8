/*
 * Maps the host's 0-to-1 value onto choice indices through a range whose ends and snapping come
 * from choiceRange. The atomic value holds the index as a float. getValue, the default and the
 * text functions convert through the range, clamping and rounding to a whole index on the way.
 */
#include "OndrelParameterChoice.h"

#include <cmath>

namespace ondrel
{

namespace
{
// For 4 choices the range ends at 3: position 0.5 maps to 1.5, which snaps to 2.
juce::NormalisableRange<float> choiceRange (int numChoices)
{
    // A one-entry list has an end of 0; dividing by it would make every position NaN.
    const auto end = (float) juce::jmax (1, numChoices - 1);

    return juce::NormalisableRange<float> (
        0.0f, end,
        [] (float, float e, float p)
        {
            const auto x = e * p;
            return x < 0.0f ? 0.0f : juce::jmin (e, x);
        },
        [] (float, float e, float v)
        {
            const auto q = v / e;
            return q < 0.0f ? 0.0f : juce::jmin (1.0f, q);
        },
        [] (float s, float e, float v)
        {
            const auto limited = v < s ? s : juce::jmin (e, v);
            return std::nearbyint (limited); // ties go to the even neighbour
        });
}
} // namespace

OndrelParameterChoice::OndrelParameterChoice (const juce::ParameterID& parameterID, float defaultNormalised,
                                              ChangeCallback callback, juce::StringArray choiceTexts)
    : RangedAudioParameter (juce::ParameterID (parameterID.getParamID().removeCharacters (" "),
                                               parameterID.getVersionHint()),
                            parameterID.getParamID(),
                            juce::AudioProcessorParameterWithIDAttributes().withAutomatable (true)),
      choices (std::move (choiceTexts)),
      range (choiceRange (choices.size())),
      changeCallback (std::move (callback))
{
    // The default is clamped, mapped and snapped like any set value, so a default of 0.5 with 4
    // choices stores index 2.
    defaultValue = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, defaultNormalised)));
    value.store (defaultValue);

    // An index outside the list gives an empty text.
    textFunction = [list = choices] (int index, int)
    {
        return juce::isPositiveAndBelow (index, list.size()) ? list[index] : juce::String();
    };
    parseFunction = [list = choices] (const juce::String& text) { return list.indexOf (text); };
}

OndrelParameterChoice::~OndrelParameterChoice() = default;

float OndrelParameterChoice::getValue() const
{
    return range.convertTo0to1 (range.snapToLegalValue (value.load()));
}

void OndrelParameterChoice::setValue (float newValue)
{
    // With 4 choices, 0.4 maps to 1.2 and stores 1; the callback then receives the snapped
    // normalised value, 1/3, not 0.4.
    value.store (range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, newValue))));

    if (changeCallback)
        changeCallback (getName (50), getValue());
}

float OndrelParameterChoice::getDefaultValue() const
{
    return range.convertTo0to1 (range.snapToLegalValue (defaultValue));
}

int OndrelParameterChoice::getNumSteps() const
{
    return choices.size();
}

juce::String OndrelParameterChoice::getText (float normalisedValue, int maximumLength) const
{
    const auto index = (int) range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalisedValue)));
    return textFunction (index, maximumLength);
}

float OndrelParameterChoice::getValueForText (const juce::String& text) const
{
    // An unknown text gives indexOf's -1, which the snap raises to the start, index 0; the match
    // is case-sensitive.
    return range.convertTo0to1 (range.snapToLegalValue ((float) parseFunction (text)));
}

bool OndrelParameterChoice::textNamesValue (const juce::String& text) const
{
    return parseFunction (text) >= 0;
}

int OndrelParameterChoice::getIndex() const noexcept
{
    // Rounds because value can be written directly without snapping; nearbyint sends a tie such as
    // 2.5 to 2.
    return (int) std::nearbyint (value.load());
}

} // namespace ondrel
