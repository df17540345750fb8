/*
 * Tests the parameter set of TovikInput: the order and IDs it exposes, how the multiplier, phase
 * and speed parameters turn positions into text and text back into positions, and which typed
 * texts each one accepts as a value. The speed parameter has two text forms, and the Trip sync
 * parameter selects between them. Its tests set the sync state before they show or parse anything,
 * since the same text can be read differently in each state. The last test checks that changing
 * any parameter raises the processor's shared changed flag.
 */
#include "engine/ParameterUnits.h"
#include "engine/TovikInput.h"

#include <gtest/gtest.h>

namespace
{
// Google Test builds a new fixture for each test, so each test starts with a fresh processor at
// default settings.
struct TovikParameters : ::testing::Test
{
    TovikInput processor;

    // Parses text into a normalised speed position. The result depends on the sync state set on
    // the processor beforehand.
    float speedPositionFor (const juce::String& text)
    {
        return processor.tripSpeedParam->getValueForText (text);
    }
};
} // namespace

// The host sees parameters by index, so the order is part of the expected list below, not only the
// set of IDs.
TEST_F (TovikParameters, TwentySevenInTableOrderWithSpacelessIds)
{
    const char* ids[] = { "Gain", "Volume", "HighPassFrequency", "HighPassMultiplier", "LowPassFrequency",
                          "LowPassMultiplier", "LowPassResonance", "HighPassResonance", "CompressorEnable",
                          "CompressorEnvelope", "CompressorAmount", "TripWave", "TripPhase", "TripSpeed", "TripSync",
                          "TripLPFreq", "TripHPFreq", "TripLPQ", "TripHPQ", "TripVolume", "TripEnable", "Mix",
                          "Output", "SoftClip", "Oversample", "Bypass", "FilterDrift" };

    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), 27);
    for (int i = 0; i < 27; ++i)
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), ids[i]) << "index " << i;
        // Only FilterDrift, the last one at index 26, carries version hint 2. Every other
        // parameter carries 1.
        EXPECT_EQ (withId->getVersionHint(), i == 26 ? 2 : 1) << ids[i];
    }
}

TEST_F (TovikParameters, MultiplierShowsAndParsesItsFactor)
{
    auto* m = processor.highPassMultiplierParam;
    EXPECT_EQ (m->getText (m->getDefaultValue(), 0), "1.0");
    // The position for a factor follows a square-root curve. Typing 1.5 gives sqrt(0.7 / 1.3), and
    // showing that position gives "1.5" back.
    EXPECT_NEAR (m->getValueForText ("1.5"), std::sqrt (0.7f / 1.3f), 1.0e-5f);
    EXPECT_EQ (m->getText (m->getValueForText ("1.5"), 0), "1.5");
    // Factors outside the range clamp to the ends: 0.5 gives 0 and 9 gives 1. Text that does not
    // parse, such as "x", lands at 0.
    EXPECT_EQ (m->getValueForText ("0.5"), 0.0f);
    EXPECT_EQ (m->getValueForText ("9"), 1.0f);
    EXPECT_EQ (m->getValueForText ("x"), 0.0f);
}

TEST_F (TovikParameters, PhaseShowsDegrees)
{
    auto* p = processor.tripPhaseParam;
    // The phase position is degrees divided by 360, so 0.5 shows 180 and typing 90 gives 0.25.
    EXPECT_EQ (p->getText (0.5f, 0), juce::String::fromUTF8 ("180\xc2\xb0"));
    EXPECT_NEAR (p->getValueForText ("90"), 0.25f, 1.0e-6f);
}

TEST_F (TovikParameters, FreeSpeedShowsTheRateThatPlays)
{
    auto* s = processor.tripSpeedParam;
    struct Case { float position; const char* text; };
    // Position 0 shows "0 Hz" and position 1 shows "50.0 Hz". The middle positions check the shown
    // precision: two decimals at 0.5 and 0.4, one decimal at 0.9.
    const Case cases[] = { { 0.0f, "0 Hz" }, { 0.5f, "0.71 Hz" }, { 1.0f, "50.0 Hz" }, { 0.9f, "21.3 Hz" }, { 0.4f, "0.30 Hz" } };

    for (const auto& k : cases)
        EXPECT_EQ (s->getText (k.position, 0), juce::String (k.text)) << "position " << k.position;

    // Typing the rate shown gives back the position that shows it.
    EXPECT_NEAR (speedPositionFor ("0.71"), 0.5f, 1.0e-3f);
    EXPECT_NEAR (speedPositionFor ("50 Hz"), 1.0f, 1.0e-5f);
    // A rate above the 50 Hz top clamps to position 1.
    EXPECT_NEAR (speedPositionFor ("500"), 1.0f, 1.0e-5f);
    EXPECT_NEAR (speedPositionFor ("0"), 0.0f, 1.0e-5f);
}

TEST_F (TovikParameters, SyncedSpeedShowsAndParsesDivisions)
{
    // With sync on, the same speed positions are shown as note divisions, running from "16 BARS"
    // at 0 to "1/32" at 1.
    processor.tripSyncParam->setValue (1.0f);
    auto* s = processor.tripSpeedParam;

    EXPECT_EQ (s->getText (0.5f, 0), "1/2T");
    EXPECT_EQ (s->getText (1.0f, 0), "1/32");
    EXPECT_EQ (s->getText (0.0f, 0), "16 BARS");

    struct Case { const char* typed; const char* shown; };
    // Parsing ignores case. "1/1" and a bare "1" both mean one bar, and a bare "16" means 16 bars.
    // Text that does not parse falls to the 1/8 division.
    const Case cases[] = { { "1 bar", "1 BAR" }, { "1 BaR", "1 BAR" }, { "1/1", "1 BAR" }, { "1", "1 BAR" },
                           { "16", "16 BARS" }, { "1/16t", "1/16T" }, { "1/32", "1/32" }, { "gibberish", "1/8" } };

    for (const auto& k : cases)
        EXPECT_EQ (s->getText (speedPositionFor (k.typed), 0), k.shown) << "typed '" << k.typed << "'";

    // Every division round-trips through its own name.
    for (const auto* name : TovikInput::syncDivisionNames)
        EXPECT_EQ (s->getText (speedPositionFor (name), 0), name);
}

TEST_F (TovikParameters, OwnTextsNameAValueInTheirOwnFormOnly)
{
    struct Case { ondrel::OndrelParameterFloat* parameter; bool synced; const char* text; bool namesValue; };
    auto* const multiplier = processor.highPassMultiplierParam;
    auto* const phase = processor.tripPhaseParam;
    auto* const speed = processor.tripSpeedParam;
    const Case cases[] = {
        { multiplier, false, "1.5", true }, { multiplier, false, "x", false },      { multiplier, false, "1.5x", false },
        { phase, false, "90", true },       { phase, false, "90\xc2\xb0", true },   { phase, false, "90 deg", false },
        { speed, false, "0.71", true },     { speed, false, "50 Hz", true },        { speed, false, "1/8", false },
        { speed, false, "5 kHz", false },
        { speed, true, "1 bar", true },     { speed, true, "1/16t", true },         { speed, true, "16", true },
        { speed, true, "gibberish", false }, { speed, true, "0.71 Hz", false },
    };

    for (const auto& k : cases)
    {
        // The sync state is set for each case because one speed text, such as "0.71 Hz", names a
        // value only in the free form.
        processor.tripSyncParam->setValue (k.synced ? 1.0f : 0.0f);
        const auto text = juce::String::fromUTF8 (k.text);
        EXPECT_EQ (k.parameter->textNamesValue (text), k.namesValue)
            << k.parameter->getName (50) << " '" << text << "'";
    }

    // Every text a parameter shows names a value.
    for (const bool synced : { false, true })
    {
        processor.tripSyncParam->setValue (synced ? 1.0f : 0.0f);

        for (auto* p : processor.getParameters())
        {
            // Checks 21 evenly spaced positions from 0 to 1 in steps of 0.05. The length limit of
            // 1024 keeps shown texts from being cut short.
            for (int step = 0; step <= 20; ++step)
            {
                const auto shown = p->getText ((float) step / 20.0f, 1024);
                EXPECT_TRUE (ondrel::ParameterUnits::textNamesValue (*p, shown))
                    << p->getName (50) << " shows '" << shown << "'";
            }
        }
    }
}

TEST_F (TovikParameters, EveryChangeRaisesTheChangedFlag)
{
    for (auto* p : processor.getParameters())
    {
        processor.parametersChanged.store (false);
        // Moves each parameter to its mirrored position. The flag is cleared before each
        // parameter, so each check sees only that parameter's own change.
        p->setValue (1.0f - p->getValue());
        EXPECT_TRUE (processor.parametersChanged.load()) << p->getName (100);
    }
}
