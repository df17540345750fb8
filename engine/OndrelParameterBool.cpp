/*
 * Builds a two-state parameter whose text conversions are lambdas set up in the constructor.
 * textFunction picks a label, parseFunction reads words or numbers, and textCheck tells whether a
 * text names a value at all. The stored value is the raw float last set, and isOn and getText both
 * split it at 0.5.
 */
#include "OndrelParameterBool.h"

#include <optional>

namespace ondrel
{

// The ID drops spaces while the display name keeps them, so "Filter On" gets the ID "FilterOn".
OndrelParameterBool::OndrelParameterBool (const juce::ParameterID& parameterID, bool defaultOn,
                                          ChangeCallback callback, juce::StringArray labels)
    : RangedAudioParameter (juce::ParameterID (parameterID.getParamID().removeCharacters (" "),
                                               parameterID.getVersionHint()),
                            parameterID.getParamID()),
      changeCallback (std::move (callback))
{
    defaultValue = defaultOn ? 1.0f : 0.0f;
    value.store (defaultValue);

    // labels[0] is the off text and labels[1] the on text; a missing label reads as an empty
    // string.
    textFunction = [labels] (bool on, int) { return labels[on ? 1 : 0]; };

    const juce::StringArray onWords { juce::translate ("on"), juce::translate ("yes"), juce::translate ("true"),
                                      juce::translate ("enable"), juce::translate ("enabled") };
    const juce::StringArray offWords { juce::translate ("off"), juce::translate ("no"), juce::translate ("false"),
                                       juce::translate ("disable"), juce::translate ("disabled") };

    // The value a word names, when it names one.
    const auto wordValue = [onWords, offWords, labels] (const juce::String& text) -> std::optional<bool>
    {
        const auto lower = text.toLowerCase();

        if (onWords.contains (lower) || lower == labels[1])
            return true;
        if (offWords.contains (lower) || lower == labels[0])
            return false;

        return std::nullopt;
    };

    parseFunction = [wordValue] (const juce::String& text)
    {
        if (const auto word = wordValue (text))
            return *word;

        // A number decides only when no word matches: "2" and "-1" read as on, while "0" and "abc"
        // read as off.
        return text.getIntValue() != 0;
    };

    textCheck = [wordValue] (const juce::String& text)
    {
        if (wordValue (text).has_value())
            return true;

        // A whole number as the parser reads it: an optional minus and digits, nothing after them.
        const auto trimmed = text.trim();
        // "-0" passes, while "1.5" is refused even though getIntValue would read it as 1.
        const auto digits = trimmed.startsWithChar ('-') ? trimmed.substring (1) : trimmed;
        return digits.isNotEmpty() && digits.containsOnly ("0123456789");
    };
}

OndrelParameterBool::~OndrelParameterBool() = default;

float OndrelParameterBool::getValue() const
{
    return value.load();
}

void OndrelParameterBool::setValue (float newValue)
{
    // The value is stored unsnapped and the callback runs on every call, even when the value is
    // unchanged; it receives the name cut to 50 characters.
    value.store (newValue);

    if (changeCallback)
        changeCallback (getName (50), newValue);
}

float OndrelParameterBool::getDefaultValue() const
{
    return defaultValue;
}

juce::String OndrelParameterBool::getText (float normalisedValue, int maximumLength) const
{
    return textFunction (normalisedValue >= 0.5f, maximumLength);
}

float OndrelParameterBool::getValueForText (const juce::String& text) const
{
    return parseFunction (text) ? 1.0f : 0.0f;
}

bool OndrelParameterBool::textNamesValue (const juce::String& text) const
{
    return textCheck (text);
}

} // namespace ondrel
