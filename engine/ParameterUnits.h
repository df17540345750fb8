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

    static ParameterUnits forType (int unitType, float minValue, float maxValue);

    // Shared by the processor's own speed range.
    static float logarithmicFrom0to1 (float start, float end, float position);
    static float logarithmicTo0to1 (float start, float end, float value);

    // Display texts, usable on their own.
    static juce::String percentText (float v);
    static juce::String bipolarPercentText (float v);
    static juce::String gainText (float v, bool showMinusInfinity);
    static juce::String frequencyText (float v);
    static juce::String signedWholeText (float v);
};

} // namespace ondrel
