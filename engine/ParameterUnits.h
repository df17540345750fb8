#pragma once

#include "OndrelParameterFloat.h"

namespace ondrel
{

// The twelve unit types of the continuous parameter: each gives a range with its
// curve, a display text and a text parser.
struct ParameterUnits
{
    juce::NormalisableRange<float> range;
    OndrelParameterFloat::TextFunction textFunction;
    OndrelParameterFloat::ParseFunction parseFunction;
    OndrelParameterFloat::TextCheck textCheck;

    static ParameterUnits forType (int unitType, float minValue, float maxValue);

    // True when the text is a finite decimal number, alone or followed by one of the units, or is
    // exactly one of the words: the texts a parser reads as a value rather than as a stray 0.
    static bool isValueText (const juce::String& text, const juce::StringArray& units = {},
                             const juce::StringArray& words = {});

    // Whether a text names a value of this parameter (one of our three kinds; any other is taken
    // at its word), so a host's text entry is refused rather than read as a default.
    static bool textNamesValue (const juce::AudioProcessorParameter&, const juce::String& text);

    // Shared by the processor's own speed range.
    static float logarithmicFrom0to1 (float start, float end, float position);
    static float logarithmicTo0to1 (float start, float end, float value);

    // The gain unit's curve: squared below unity, linear above, logarithmic when the
    // range starts at unity or higher. Inline for the processor's per-sample use.
    static float gainFrom0to1 (float start, float end, float position)
    {
        if (start >= 1.0f)
            return logarithmicFrom0to1 (start, end, position);
        if (end <= 1.0f)
        {
            const auto x = (end - start) * position + start;
            return x * x;
        }
        if (position <= 0.5f)
        {
            const auto x = start + 2.0f * (1.0f - start) * position;
            return x * x;
        }
        return 1.0f + 2.0f * (end - 1.0f) * (position - 0.5f);
    }

    // Display texts, usable on their own.
    static juce::String percentText (float v);
    static juce::String bipolarPercentText (float v);
    static juce::String gainText (float v, bool showMinusInfinity);
    static juce::String frequencyText (float v);
    static juce::String signedWholeText (float v);
};

} // namespace ondrel
