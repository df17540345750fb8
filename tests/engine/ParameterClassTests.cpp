/*
 * Tests the three ondrel parameter classes: float, choice and bool. Each is built from a name and
 * version-hint pair, an initial value, a callback that receives the name and the new value, and
 * data for its type. The tests cover how IDs and step counts are derived, how a choice snaps
 * positions to indices, how text parses to values, how many times each class calls back, and how
 * the float parameter's smoother ramps.
 */
#include "engine/OndrelParameterBool.h"
#include "engine/OndrelParameterChoice.h"
#include "engine/OndrelParameterFloat.h"

#include <gtest/gtest.h>

using namespace ondrel;

namespace
{
// Records the number of calls and the last arguments. The lambda captures this, so the log must
// outlive any parameter that holds the callback.
struct CallbackLog
{
    int calls = 0;
    juce::String lastName;
    float lastValue = -1.0f;

    auto callback()
    {
        return [this] (const juce::String& name, float v)
        {
            ++calls;
            lastName = name;
            lastValue = v;
        };
    }
};

// Ten texts place choice index i at position i/9.
juce::StringArray tenTexts()
{
    return { "a", "b", "c", "d", "e", "f", "g", "h", "i", "j" };
}
} // namespace

TEST (ParameterClasses, IdIsTheNameWithoutSpacesAndKeepsVersionHint)
{
    OndrelParameterFloat f ({ "Low Pass Resonance", 1 }, 0.5f, {}, 0, 0.0f, 1.0f);
    OndrelParameterChoice c ({ "Trip Wave", 1 }, 0.0f, {}, tenTexts());
    OndrelParameterBool b ({ "Filter Drift", 2 }, true, {}, { "off", "on" });

    // The ID drops the spaces from the name, while getName keeps them and truncates to the given
    // length, so a length of 3 gives "Low".
    EXPECT_EQ (f.getParameterID(), "LowPassResonance");
    EXPECT_EQ (f.getName (100), "Low Pass Resonance");
    EXPECT_EQ (f.getName (3), "Low");
    EXPECT_EQ (c.getParameterID(), "TripWave");
    EXPECT_EQ (b.getParameterID(), "FilterDrift");
    EXPECT_EQ (b.getVersionHint(), 2);
    // The float parameter reports 2147483647 steps, the largest int. A choice reports its text
    // count, and a switch reports 2.
    EXPECT_EQ (f.getNumSteps(), 2147483647);
    EXPECT_EQ (c.getNumSteps(), 10);
    EXPECT_EQ (b.getNumSteps(), 2);
    EXPECT_TRUE (c.isDiscrete());
    EXPECT_TRUE (b.isBoolean());
    EXPECT_FALSE (f.isDiscrete());
}

TEST (ParameterClasses, ChoiceSnapsTiesToEven)
{
    struct Case { float position; int index; };
    // Ten texts: position p gives index p * 9 rounded, ties to the even neighbour.
    const Case cases[] = { { 0.0f, 0 }, { 0.5f, 4 }, { 5.5f / 9.0f, 6 }, { 1.0f, 9 }, { -1.0f, 0 }, { 2.0f, 9 } };

    OndrelParameterChoice c ({ "Trip Wave", 1 }, 0.0f, {}, tenTexts());
    for (const auto& k : cases)
    {
        c.setValue (k.position);
        EXPECT_EQ (c.getIndex(), k.index) << "position " << k.position;
        EXPECT_FLOAT_EQ (c.getValue(), (float) k.index / 9.0f) << "position " << k.position;
    }
}

TEST (ParameterClasses, ChoiceTextsAreExactAndUnknownSelectsFirst)
{
    OndrelParameterChoice c ({ "Switch", 1 }, 0.0f, {}, { "off", "on", "x", "y", "z" });
    // Five texts space positions by 1/4, so "on" at index 1 maps to 0.25. Matching is
    // case-sensitive, and any miss maps to the first text. Position 1.0 gives the last text.
    EXPECT_FLOAT_EQ (c.getValueForText ("on"), 0.25f);
    EXPECT_FLOAT_EQ (c.getValueForText ("On"), 0.0f);
    EXPECT_FLOAT_EQ (c.getValueForText ("nothing"), 0.0f);
    EXPECT_EQ (c.getText (1.0f, 0), "z");
}

TEST (ParameterClasses, ChoiceConstructorNeitherCallsBackNorSets)
{
    CallbackLog log;
    // Seven texts place 0.5 at index 0.5 × 6 = 3. Construction makes no call, and a later setValue
    // calls back once with the raw position.
    OndrelParameterChoice c ({ "Gain", 1 }, 0.5f, log.callback(), { "0", "1", "2", "3", "4", "5", "6" });
    EXPECT_EQ (log.calls, 0);
    EXPECT_EQ (c.getIndex(), 3);
    c.setValue (1.0f);
    EXPECT_EQ (log.calls, 1);
    EXPECT_EQ (log.lastName, "Gain");
    EXPECT_FLOAT_EQ (log.lastValue, 1.0f);
}

TEST (ParameterClasses, SwitchStoresValueUnchanged)
{
    CallbackLog log;
    OndrelParameterBool b ({ "Soft Clip", 1 }, false, log.callback(), { "off", "on" });
    // The switch keeps 0.3 as given and passes it to the callback. That value still reads as off,
    // both through isOn and as text.
    b.setValue (0.3f);
    EXPECT_FLOAT_EQ (b.value.load(), 0.3f);
    EXPECT_FALSE (b.isOn());
    EXPECT_EQ (b.getText (b.getValue(), 0), "off");
    EXPECT_EQ (log.calls, 1);
    EXPECT_FLOAT_EQ (log.lastValue, 0.3f);
}

TEST (ParameterClasses, SwitchParsesWordsLabelsAndNumbers)
{
    struct Case { const char* text; float expected; };
    const Case cases[] = {
        { "on", 1 }, { "Enabled", 1 }, { "YES", 1 }, { "true", 1 }, { "2", 1 }, { "-1", 1 }, { "hot", 1 },
        { "off", 0 }, { "No", 0 }, { "disabled", 0 }, { "0", 0 }, { "maybe", 0 }, { "", 0 }, { "cold", 0 },
    };

    OndrelParameterBool b ({ "Soft Clip", 1 }, false, {}, { "cold", "hot" });
    for (const auto& k : cases)
        EXPECT_FLOAT_EQ (b.getValueForText (k.text), k.expected) << "text '" << k.text << "'";
}

TEST (ParameterClasses, FloatConstructionReportsTwiceAndStoresRealUnits)
{
    CallbackLog log;
    // Construction calls back twice, and value and defaultValue both hold the 0.25 passed in.
    OndrelParameterFloat f ({ "Volume", 1 }, 0.25f, log.callback(), 2, 0.0f, 2.0f);
    EXPECT_EQ (log.calls, 2);
    EXPECT_FLOAT_EQ (f.value.load(), 0.25f);
    EXPECT_FLOAT_EQ (f.defaultValue, 0.25f);
    EXPECT_FLOAT_EQ (f.getDefaultValue(), 0.25f);
}

TEST (ParameterClasses, SameValueLeavesSmootherButStillCallsBack)
{
    CallbackLog log;
    OndrelParameterFloat f ({ "Mix", 1 }, 1.0f, log.callback(), 0, 0.0f, 1.0f);
    f.prepareSmoother (48000.0);
    const auto before = log.calls;

    // Setting the value it already holds still calls back but starts no ramp, so the next smoothed
    // value is 1.0 at once.
    f.setValue (1.0f);
    EXPECT_EQ (log.calls, before + 1);
    EXPECT_FALSE (f.isSmoothing());
    EXPECT_FLOAT_EQ (f.getNextSmoothedValue(), 1.0f);
}

TEST (ParameterClasses, SmootherRampsOver480SamplesAt48kAndRestartsFromCurrent)
{
    OndrelParameterFloat f ({ "Mix", 1 }, 0.0f, {}, 0, 0.0f, 1.0f);
    // At 48 kHz the smoother ramps over 480 steps, so 240 steps reach 0.5.
    f.prepareSmoother (48000.0);

    f.setValue (1.0f);
    float v = 0.0f;
    for (int i = 0; i < 240; ++i)
        v = f.getNextSmoothedValue();
    EXPECT_NEAR (v, 0.5f, 1.0e-4f);

    // A second change mid-ramp starts a full new ramp from where the value is.
    f.setValue (0.0f);
    int steps = 0;
    while (f.isSmoothing())
    {
        f.getNextSmoothedValue();
        ++steps;
    }
    // The reversal from 0.5 takes a full 480 steps, not the 240 left in the old ramp, and ends
    // exactly on 0.
    EXPECT_EQ (steps, 480);
    EXPECT_EQ (f.smoother.getCurrentValue(), 0.0f);
}

TEST (ParameterClasses, ExplicitRangeGetsDefaultDecimalText)
{
    struct Case { float interval; float value; const char* text; };
    const Case cases[] = {
        { 0.0f, 0.25f, "0.2500000" },
        { 1.0f, 3.0f, "3" },
        { 0.5f, 2.5f, "2.5" },
        { 0.01f, 1.25f, "1.25" },
    };

    for (const auto& k : cases)
    {
        // With an explicit range and no text function, the decimal places follow the interval:
        // none for 1, one for 0.5, two for 0.01, and seven when the interval is 0. getText takes a
        // 0–1 position, so each value is first converted through the range.
        OndrelParameterFloat f ({ "X", 1 }, 0.0f, juce::NormalisableRange<float> (0.0f, 10.0f, k.interval), {}, {}, {});
        EXPECT_EQ (f.getText (f.range.convertTo0to1 (k.value), 0), k.text) << "interval " << k.interval;
    }
}
