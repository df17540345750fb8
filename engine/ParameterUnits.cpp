/*
 * Builds the unit types of the continuous parameter. forType picks, by number, a NormalisableRange
 * with its curve, a display function, a parser and a text check, and returns them together for
 * OndrelParameterFloat to copy. Curves are pairs of remap functions: linear, logarithmic, squared,
 * quartic or the gain curve. Each parser returns a real value that the parameter then snaps into
 * its range. isValueText decides whether typed text is a number, optionally followed by an allowed
 * unit, or an allowed word, and textNamesValue hands that check to the three parameter kinds.
 */
#include "ParameterUnits.h"

#include "GuardedXmlReader.h"
#include "OndrelParameterBool.h"
#include "OndrelParameterChoice.h"

#include <cmath>

namespace ondrel
{

namespace
{
using Range = juce::NormalisableRange<float>;
using ValueRemap = Range::ValueRemapFunction;

// Every parser here reads its number through juce::String::getDoubleValue.
float numberOf (const juce::String& text)
{
    return (float) text.getDoubleValue();
}

Range makeRange (float start, float end, ValueRemap from0to1, ValueRemap to0to1)
{
    return Range (start, end, std::move (from0to1), std::move (to0to1));
}

// The inverse of gainFrom0to1, branch for branch. Over 0 to 2, a gain of 0.25 lies on the squared
// half at position 0.25, and a gain of 1.5 lies on the linear half at 0.75.
Range gainRange (float s, float e)
{
    ValueRemap from = [] (float start, float end, float p) { return ParameterUnits::gainFrom0to1 (start, end, p); };

    ValueRemap to = [] (float start, float end, float v)
    {
        if (start >= 1.0f)
            return ParameterUnits::logarithmicTo0to1 (start, end, v);
        if (end <= 1.0f)
            return (std::sqrt (v) - start) / (end - start);
        if (v <= 1.0f)
            return (std::sqrt (v) - start) * 0.5f / (1.0f - start);
        return 0.5f + 0.5f * (v - 1.0f) / (end - 1.0f);
    };

    return makeRange (s, e, from, to);
}

float decibelsToGain (const juce::String& text)
{
    const auto n = numberOf (text);
    // Turns decibels into linear gain: "-6" gives about 0.501, and anything read as -100 or lower
    // gives 0.
    return n > -100.0f ? std::pow (10.0f, n * 0.05f) : 0.0f;
}

float frequencyFromText (const juce::String& text)
{
    const auto n = numberOf (text);
    // A 'k' anywhere in the text scales by 1000, so "1.2 kHz" gives 1200.
    return text.containsChar ('k') ? n * 1000.0f : n;
}

OndrelParameterFloat::TextCheck valueTexts (juce::StringArray units, juce::StringArray words = {})
{
    // The arrays are copied into the returned function, so it outlives the caller's lists.
    return [units, words] (const juce::String& text) { return ParameterUnits::isValueText (text, units, words); };
}

bool isAsciiDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

// Moves a whole number 0.0001 away from zero. If a typed 5 comes back from the range a hair under
// 5, the truncation in signedWholeText still shows 5 rather than 4.
float signedWholeFromText (const juce::String& text)
{
    const auto n = numberOf (text);
    if (n > 0.0f)
        return n + 0.0001f;
    if (n < 0.0f)
        return n - 0.0001f;
    return 0.0f;
}
} // namespace

float ParameterUnits::logarithmicFrom0to1 (float start, float end, float position)
{
    // Interpolates geometrically: over 20 to 20000, position 0.5 gives about 632. Start and end
    // must be positive for the logarithms.
    return std::exp (std::log (start) + (std::log (end) - std::log (start)) * position);
}

float ParameterUnits::logarithmicTo0to1 (float start, float end, float value)
{
    // Values at or below zero map to position 0 instead of taking their logarithm.
    if (value <= 0.0f)
        return 0.0f;
    return (std::log (value) - std::log (start)) / (std::log (end) - std::log (start));
}

bool ParameterUnits::isValueText (const juce::String& text, const juce::StringArray& units,
                                  const juce::StringArray& words)
{
    const auto trimmed = text.trim();

    // Words match exactly, case included, after trimming.
    if (words.contains (trimmed))
        return true;

    // The number as the parsers read it, but in ASCII digits only and with nothing after it but a unit.
    auto p = trimmed.getCharPointer();
    int digits = 0;

    if (*p == '+' || *p == '-')
        ++p;

    for (; isAsciiDigit (*p); ++p)
        ++digits;

    if (*p == '.')
        for (++p; isAsciiDigit (*p); ++p)
            ++digits;

    // Texts that do not start with a digit, or a sign or point followed by one, fail here: both
    // "abc" and "-." give false.
    if (digits == 0)
        return false;

    // An exponent counts only with at least one digit. In "2e", the e is left as the unit text and
    // must then be a listed unit.
    if (*p == 'e' || *p == 'E')
    {
        auto exponent = p + 1;

        if (*exponent == '+' || *exponent == '-')
            ++exponent;

        if (isAsciiDigit (*exponent))
        {
            while (isAsciiDigit (*exponent))
                ++exponent;

            p = exponent;
        }
    }

    // What follows the number must be empty or exactly a listed unit: "0x10" leaves "x10" and
    // fails, while "12.5 dB" leaves "dB". The whole trimmed text must also read as finite through
    // GuardedXmlReader::readDouble.
    const auto unit = juce::String (p).trim();
    return (unit.isEmpty() || units.contains (unit)) && std::isfinite (GuardedXmlReader::readDouble (trimmed));
}

bool ParameterUnits::textNamesValue (const juce::AudioProcessorParameter& parameter, const juce::String& text)
{
    // Tries the three kinds in turn; any other parameter's text is accepted.
    if (const auto* f = dynamic_cast<const OndrelParameterFloat*> (&parameter))
        return f->textNamesValue (text);

    if (const auto* c = dynamic_cast<const OndrelParameterChoice*> (&parameter))
        return c->textNamesValue (text);

    if (const auto* b = dynamic_cast<const OndrelParameterBool*> (&parameter))
        return b->textNamesValue (text);

    return true;
}

juce::String ParameterUnits::percentText (float v)
{
    // Truncates, so 0.257 shows as 25%.
    return juce::String ((int) (v * 100.0f)) + "%";
}

juce::String ParameterUnits::bipolarPercentText (float v)
{
    // 0.75 shows as +50%, 0.25 as -50%, and exactly 0.5 as off.
    if (v > 0.5f)
        return "+" + juce::String ((int) ((v - 0.5f) * 2.0f * 100.0f)) + "%";
    if (v < 0.5f)
        return "-" + juce::String ((int) ((1.0f - 2.0f * v) * 100.0f)) + "%";
    return "off";
}

juce::String ParameterUnits::gainText (float v, bool showMinusInfinity)
{
    // 0.5 shows as -6.0 dB. Gains below -100 dB, and a gain of 0 without showMinusInfinity, show
    // as -100.0 dB.
    if (showMinusInfinity && v == 0.0f)
        return "-inf";

    auto decibels = -100.0f;
    if (v > 0.0f)
        decibels = juce::jmax (-100.0f, 20.0f * std::log10 (v));

    return juce::String (decibels, 1) + " dB";
}

juce::String ParameterUnits::frequencyText (float v)
{
    // 1200 shows as 1.2kHz, 0.05 as 0.050Hz and 12.5 as 12.50Hz. Values from 20 to 999 lose their
    // fraction, so 440.7 shows as 440Hz.
    if (v > 999.0f)
        return juce::String (v / 1000.0f, 1) + "kHz";
    if (v < 0.1f)
        return juce::String (v, 3) + "Hz";
    if (v < 20.0f)
        return juce::String (v, 2) + "Hz";
    return juce::String ((int) v) + "Hz";
}

juce::String ParameterUnits::signedWholeText (float v)
{
    // Values within 0.001 of zero show as off. Others truncate towards zero, so 5.7 is +5 and -5.7
    // is -5.
    if ((double) v > 0.001)
        return "+" + juce::String ((int) v);
    if ((double) v < -0.001)
        return juce::String ((int) v);
    return "off";
}

// Only types 2 to 7 and the default use minValue and maxValue; the others fix their own range.
ParameterUnits ParameterUnits::forType (int unitType, float minValue, float maxValue)
{
    const ValueRemap identity = [] (float, float, float x) { return x; };
    const ValueRemap logFrom = [] (float s, float e, float p) { return logarithmicFrom0to1 (s, e, p); };
    const ValueRemap logTo = [] (float s, float e, float v) { return logarithmicTo0to1 (s, e, v); };
    // The offset pair maps positions linearly onto -100 to 100, so position 0.65 is 30.
    const ValueRemap offsetFrom = [] (float, float, float p) { return p * 200.0f - 100.0f; };
    const ValueRemap offsetTo = [] (float, float, float v) { return (v + 100.0f) * 0.005f; };

    // Typed percentages become 0 to 1: "50" gives 0.5.
    const auto percentParse = [] (const juce::String& t) { return numberOf (t) / 100.0f; };
    const auto plainParse = [] (const juce::String& t) { return numberOf (t); };

    ParameterUnits unit;

    switch (unitType)
    {
        case 0:
            unit.range = makeRange (0.0f, 1.0f, identity, identity);
            unit.textFunction = [] (float v, float, int) { return percentText (v); };
            unit.parseFunction = percentParse;
            unit.textCheck = valueTexts ({ "%" });
            break;

        case 1:
            unit.range = makeRange (0.0f, 1.0f, identity, identity);
            unit.textFunction = [] (float v, float, int) { return bipolarPercentText (v); };
            // Typed -50 gives 0.25 and +50 gives 0.75, the inverse of bipolarPercentText.
            unit.parseFunction = [] (const juce::String& t) { return 0.5f + numberOf (t) / 200.0f; };
            unit.textCheck = valueTexts ({ "%" }, { "off" });
            break;

        case 2:
            // When the range starts at 0, position 0 is zero gain, which gainText shows as -inf.
            unit.range = gainRange (minValue, maxValue);
            unit.textFunction = [] (float v, float, int) { return gainText (v, true); };
            unit.parseFunction = decibelsToGain;
            unit.textCheck = valueTexts ({ "dB" }, { "-inf" });
            break;

        case 3:
            // Logarithmic over minValue to maxValue, so position 0.5 is their geometric mean.
            unit.range = makeRange (minValue, maxValue, logFrom, logTo);
            unit.textFunction = [] (float v, float, int) { return gainText (v, false); };
            unit.parseFunction = decibelsToGain;
            unit.textCheck = valueTexts ({ "dB" });
            break;

        case 4:
            unit.range = makeRange (minValue, maxValue, logFrom, logTo);
            unit.textFunction = [] (float v, float, int) { return frequencyText (v); };
            unit.parseFunction = frequencyFromText;
            unit.textCheck = valueTexts ({ "Hz", "kHz" });
            break;

        case 5:
            // Quartic curve: position 0.5 gives one sixteenth of the span above minValue, so most
            // of the travel covers the low end.
            unit.range = makeRange (minValue, maxValue,
                                    [] (float s, float e, float p) { return p * p * p * p * (e - s) + s; },
                                    [] (float s, float e, float v) { return std::pow ((v - s) / (e - s), 0.25f); });
            unit.textFunction = [] (float v, float, int) { return frequencyText (v); };
            unit.parseFunction = frequencyFromText;
            unit.textCheck = valueTexts ({ "Hz", "kHz" });
            break;

        case 6:
            // Linear. With no textCheck, the parameter accepts only a plain number.
            unit.range = makeRange (minValue, maxValue,
                                    [] (float s, float e, float p) { return p * (e - s) + s; },
                                    [] (float s, float e, float v) { return (v - s) / (e - s); });
            unit.textFunction = [] (float v, float, int) { return (v > 0.0f ? "+" : "") + juce::String (v, 1); };
            unit.parseFunction = plainParse;
            break;

        case 7:
            // Squared curve: position 0.5 gives a quarter of the span above minValue.
            unit.range = makeRange (minValue, maxValue,
                                    [] (float s, float e, float p) { return p * p * (e - s) + s; },
                                    [] (float s, float e, float v) { return std::sqrt ((v - s) / (e - s)); });
            unit.textFunction = [] (float v, float, int) { return juce::String (v, 1); };
            unit.parseFunction = plainParse;
            break;

        case 8:
            // Pan: 30R is 30 and 30L is -30. The parser negates any text containing L.
            unit.range = makeRange (-100.0f, 100.0f, offsetFrom, offsetTo);
            unit.textFunction = [] (float v, float, int) -> juce::String
            {
                if (v > 0.0f)
                    return juce::String ((int) v) + "R";
                if (v < 0.0f)
                    return juce::String ((int) -v) + "L";
                return "Center";
            };
            unit.parseFunction = [] (const juce::String& t) { return t.containsChar ('L') ? -numberOf (t) : numberOf (t); };
            unit.textCheck = valueTexts ({ "R", "L" }, { "Center" });
            break;

        case 9:
            unit.range = makeRange (0.0f, 1.0f, identity, identity);
            // Only the exact ends and the exact middle get words, so 0.25 still shows as 25%.
            unit.textFunction = [] (float v, float, int) -> juce::String
            {
                if (v == 0.0f)
                    return "mono";
                if (v == 0.5f)
                    return "off";
                if (v == 1.0f)
                    return "wide";
                return percentText (v);
            };
            unit.parseFunction = percentParse;
            // Its words read back as 0, not as what they show: only numbers name a value.
            unit.textCheck = valueTexts ({ "%" });
            break;

        case 10:
            // Fixed at -100 to 100 whatever minValue and maxValue say; position 0.5 is 0, shown as
            // off.
            unit.range = makeRange (-100.0f, 100.0f, offsetFrom, offsetTo);
            unit.textFunction = [] (float v, float, int) { return signedWholeText (v); };
            unit.parseFunction = signedWholeFromText;
            unit.textCheck = valueTexts ({}, { "off" });
            break;

        case 11:
            // No parameter uses this type; the identity keeps the range's end as its only reachable value.
            unit.range = makeRange (-200.0f, 0.0f, identity, identity);
            unit.textFunction = [] (float v, float, int) { return signedWholeText (v); };
            unit.parseFunction = signedWholeFromText;
            unit.textCheck = valueTexts ({}, { "off" });
            break;

        // Any other number gives a linear range over minValue to maxValue with plain number texts.
        default:
            unit.range = makeRange (minValue, maxValue,
                                    [] (float s, float e, float p) { return p * (e - s) + s; },
                                    [] (float s, float e, float v) { return (v - s) / (e - s); });
            unit.textFunction = [] (float v, float, int) { return juce::String (v); };
            unit.parseFunction = plainParse;
            break;
    }

    return unit;
}

} // namespace ondrel
