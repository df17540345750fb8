/*
 * Checks the unit types of OndrelParameterFloat: a real value must show a given text, texts must
 * parse back to real values, positions and real values must map both ways along each type's curve,
 * some types must discard the bounds they are given, and parsed text must be clamped and survive a
 * round trip. Every case builds a fresh parameter through makeUnit, so nothing carries over
 * between cases. Type numbers are plain integers, and each table pins only the types it lists.
 */
#include "engine/OndrelParameterFloat.h"

#include <gtest/gtest.h>

using ondrel::OndrelParameterFloat;

namespace
{
// Every test builds its parameter here: the name/version pair, 0.0f, an empty third argument, then
// the type and the bounds. The 0..1 bound defaults suit the types whose bounds the fixed-bounds
// test shows are replaced anyway.
OndrelParameterFloat makeUnit (int type, float minValue = 0.0f, float maxValue = 1.0f)
{
    return OndrelParameterFloat ({ "Unit", 1 }, 0.0f, {}, type, minValue, maxValue);
}

// One row of the text table: a real value, not a 0..1 position, and the exact text it must show.
struct TextCase
{
    int type;
    float minValue, maxValue;
    float real;
    const char* text;
};

// The reverse row: a text and the real value it must parse to, within 1e-3.
struct ParseCase
{
    int type;
    float minValue, maxValue;
    const char* text;
    float real;
};
} // namespace

TEST (ParameterUnits, RealValuesShowTheirUnitText)
{
    // Worked numbers: for type 3, 20·log10(15.848932) = 24, so the top of that range shows "24.0
    // dB". For type 4, 999.5 already rounds into kilohertz and shows "1.0kHz", while 999 stays
    // "999Hz".
    const TextCase cases[] = {
        { 0, 0, 1, 0.999f, "99%" },       { 0, 0, 1, 0.5f, "50%" },
        { 1, 0, 1, 0.75f, "+50%" },       { 1, 0, 1, 0.25f, "-50%" },       { 1, 0, 1, 0.5f, "off" },
        { 2, 0, 2, 0.0f, "-inf" },        { 2, 0, 2, 1.0f, "0.0 dB" },      { 2, 0, 2, 2.0f, "6.0 dB" },
        { 3, 0.063096f, 15.848932f, 1.0f, "0.0 dB" }, { 3, 0.063096f, 15.848932f, 15.848932f, "24.0 dB" },
        { 4, 10, 20000, 999.0f, "999Hz" },   { 4, 10, 20000, 999.5f, "1.0kHz" }, { 4, 10, 20000, 1500.0f, "1.5kHz" },
        { 4, 10, 20000, 12.5f, "12.50Hz" }, { 5, 0.01f, 100, 0.05f, "0.050Hz" },
        { 6, -5, 5, 2.5f, "+2.5" },       { 6, -5, 5, -2.5f, "-2.5" },      { 6, -5, 5, 0.0f, "0.0" },
        { 7, 0, 10, 2.25f, "2.2" },
        { 8, 0, 1, 30.0f, "30R" },        { 8, 0, 1, -30.0f, "30L" },       { 8, 0, 1, 0.0f, "Center" },
        { 9, 0, 1, 0.0f, "mono" },        { 9, 0, 1, 0.5f, "off" },         { 9, 0, 1, 1.0f, "wide" },
        { 9, 0, 1, 0.25f, "25%" },
        { 10, 0, 1, 50.0f, "+50" },       { 10, 0, 1, -50.0f, "-50" },      { 10, 0, 1, 0.0005f, "off" },
        { 10, 0, 1, 0.5f, "+0" },         { 10, 0, 1, -0.5f, "0" },
    };

    for (const auto& k : cases)
    {
        auto p = makeUnit (k.type, k.minValue, k.maxValue);
        // textFunction takes both the real value and its position. The position is derived from
        // the same range, so the two always agree.
        const auto position = p.range.convertTo0to1 (k.real);
        EXPECT_EQ (p.textFunction (k.real, position, 0), k.text) << "type " << k.type << " value " << k.real;
    }
}

TEST (ParameterUnits, TextsParseToRealValues)
{
    // The "1.5KHZ" row expects 1.5, not 1500: the upper-case suffix is not read as kilohertz, and
    // only the number counts.
    const ParseCase cases[] = {
        { 0, 0, 1, "50", 0.5f },
        { 1, 0, 1, "-50%", 0.25f },      { 1, 0, 1, "off", 0.5f },
        { 2, 0, 2, "-inf", 0.0f },       { 2, 0, 2, "-120", 0.0f },     { 2, 0, 2, "0", 1.0f },
        { 2, 0, 2, "6.0206 dB", 2.0f },
        { 4, 10, 20000, "1.5kHz", 1500.0f }, { 4, 10, 20000, "1.5KHZ", 1.5f },
        { 6, -5, 5, "-2.5", -2.5f },
        { 8, 0, 1, "30L", -30.0f },      { 8, 0, 1, "30", 30.0f },
        { 10, 0, 1, "+50", 50.0001f },   { 10, 0, 1, "off", 0.0f },     { 10, 0, 1, "-3", -3.0001f },
    };

    for (const auto& k : cases)
    {
        auto p = makeUnit (k.type, k.minValue, k.maxValue);
        EXPECT_NEAR (p.parseFunction (k.text), k.real, 1.0e-3f) << "type " << k.type << " text '" << k.text << "'";
    }
}

TEST (ParameterUnits, CurvesMapPositionsToRealValues)
{
    struct Case { int type; float minValue, maxValue, position, real; };
    // Each row is checked in both directions. For types 3 and 4, position 0.5 lands on the
    // geometric mean of the bounds: sqrt(10·1000) = 100 and sqrt(0.063096·15.848932) ≈ 1.
    const Case cases[] = {
        { 2, 0, 2, 0.25f, 0.25f }, { 2, 0, 2, 0.5f, 1.0f }, { 2, 0, 2, 1.0f, 2.0f }, { 2, 0, 2, 0.75f, 1.5f },
        { 2, 0, 0.5f, 0.5f, 0.0625f }, { 2, 2, 8, 0.5f, 4.0f },
        { 3, 0.063096f, 15.848932f, 0.5f, 1.0f },
        { 4, 10, 1000, 0.5f, 100.0f },
        { 5, 0, 16, 0.5f, 1.0f },
        { 6, -5, 5, 0.75f, 2.5f },
        { 7, 0, 4, 0.5f, 1.0f },
        { 8, 0, 1, 0.75f, 50.0f }, { 10, 0, 1, 0.25f, -50.0f },
    };

    for (const auto& k : cases)
    {
        auto p = makeUnit (k.type, k.minValue, k.maxValue);
        EXPECT_NEAR (p.range.convertFrom0to1 (k.position), k.real, 1.0e-4f) << "type " << k.type << " position " << k.position;
        EXPECT_NEAR (p.range.convertTo0to1 (k.real), k.position, 1.0e-4f) << "type " << k.type << " value " << k.real;
    }
}

TEST (ParameterUnits, FixedBoundsIgnoreTheGivenOnes)
{
    struct Case { int type; float start, end; };
    // Bounds 5..7 are passed to every type, and each row names the bounds that replace them; for
    // example, types 8 and 10 span -100..100 whatever is given.
    const Case cases[] = { { 0, 0, 1 }, { 1, 0, 1 }, { 8, -100, 100 }, { 9, 0, 1 }, { 10, -100, 100 }, { 11, -200, 0 } };

    for (const auto& k : cases)
    {
        auto p = makeUnit (k.type, 5.0f, 7.0f);
        EXPECT_EQ (p.range.start, k.start) << "type " << k.type;
        EXPECT_EQ (p.range.end, k.end) << "type " << k.type;
    }
}

TEST (ParameterUnits, ParsedValuesAreClampedIntoTheRange)
{
    auto volume = makeUnit (2, 0.0f, 2.0f);
    // getValueForText returns a 0..1 position. +40 dB lies beyond the 0..2 range and clamps to the
    // top, while text that is not a number gives the default.
    EXPECT_FLOAT_EQ (volume.getValueForText ("+40 dB"), 1.0f);
    EXPECT_FLOAT_EQ (volume.getValueForText ("-inf"), 0.0f);
    EXPECT_FLOAT_EQ (volume.getValueForText ("nan"), volume.getDefaultValue());

    auto percent = makeUnit (0);
    EXPECT_FLOAT_EQ (percent.getValueForText ("250"), 1.0f);
    EXPECT_FLOAT_EQ (percent.getValueForText ("-5"), 0.0f);
}

TEST (ParameterUnits, EveryPositionRoundTripsThroughItsText)
{
    // A host shows the text and lets the user type it back: the value must come back close.
    struct Case { int type; float minValue, maxValue; float tolerance; };
    const Case cases[] = { { 0, 0, 1, 0.011f }, { 2, 0, 2, 0.01f }, { 3, 0.063096f, 15.848932f, 0.01f },
                           { 4, 20, 20000, 0.01f }, { 10, 0, 1, 0.006f } };

    for (const auto& k : cases)
    {
        auto p = makeUnit (k.type, k.minValue, k.maxValue);
        // Ten positions, 0.05 to 0.95 in steps of 0.1. Each tolerance allows for the digits its
        // text drops; percent text keeps whole percents, so type 0 needs just over 0.01.
        for (float position = 0.05f; position < 1.0f; position += 0.1f)
        {
            const auto text = p.getText (position, 0);
            EXPECT_NEAR (p.getValueForText (text), position, k.tolerance) << "type " << k.type << " text " << text;
        }
    }
}

TEST (ParameterUnits, TextsNameAValueAsNumbersWithTheirUnitOrAsTheWordsShown)
{
    struct Case { int type; const char* text; bool namesValue; };
    const Case cases[] = {
        { 0, "50%", true },      { 0, " 50 % ", true }, { 0, "-5", true },       { 0, "2.5e1%", true },
        { 0, "50 dB", false },   { 0, "%", false },     { 0, "off", false },     { 0, "5e", false },
        { 1, "-50%", true },     { 1, "off", true },    { 1, "Off", false },
        { 2, "-inf", true },     { 2, "-120", true },   { 2, "6.0 dB", true },   { 2, "6.0 db", false },
        { 3, "0.0 dB", true },   { 3, "-inf", false },
        { 4, "1.5kHz", true },   { 4, "999Hz", true },  { 4, "440", true },      { 4, "1.5KHZ", false },
        { 6, "+2.5", true },     { 6, "2.5V", false },
        { 8, "30L", true },      { 8, "30 R", true },   { 8, "Center", true },   { 8, "centre", false },
        { 9, "25%", true },      { 9, "wide", false },
        { 10, "+50", true },     { 10, "off", true },   { 10, "+50%", false },
        { 2, "", false },        { 2, "nan", false },   { 2, "inf", false },     { 2, "1e999", false },
        { 2, "0x10", false },    { 2, "\xef\xbc\x91\xef\xbc\x92", false },       { 2, "1.2.3", false },
    };

    for (const auto& k : cases)
    {
        const auto text = juce::String::fromUTF8 (k.text);
        // All rows share the bounds 0.01..20000. The rows show that matching is case-sensitive
        // ("Off", "6.0 db" and "1.5KHZ" fail) and that non-finite, hexadecimal and malformed
        // numbers are refused.
        EXPECT_EQ (makeUnit (k.type, 0.01f, 20000.0f).textNamesValue (text), k.namesValue)
            << "type " << k.type << " text '" << text << "'";
    }
}
