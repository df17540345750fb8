/*
 * Checks what the loaded VST3 plug-in declares through the shared host fixture: its 27 parameters
 * with ids, names, default texts and step counts; that each parameter's text survives a round trip
 * through its value; the bus layouts it accepts; its description and MIDI flags; and its single
 * program. Each test reads the fixture's host directly, and looks up parameters by id through the
 * fixture's parameter helper.
 */
#include "HostFixture.h"

using ParameterHost = HostFixture;

TEST_F (ParameterHost, OffersTheTwentySevenParametersInOrderWithDefaults)
{
    struct Expected { const char* id; const char* name; const char* defaultText; int steps; };
    // Rows follow the plug-in's parameter order. A steps value of 0 marks a continuous parameter
    // and skips the step check.
    const Expected table[] = {
        { "Gain", "Gain", "0", 7 },
        { "Volume", "Volume", "0.0 dB", 0 },
        { "HighPassFrequency", "High Pass Frequency", "off", 10 },
        { "HighPassMultiplier", "High Pass Multiplier", "1.0", 0 },
        { "LowPassFrequency", "Low Pass Frequency", "off", 10 },
        { "LowPassMultiplier", "Low Pass Multiplier", "1.0", 0 },
        { "LowPassResonance", "Low Pass Resonance", "50%", 0 },
        { "HighPassResonance", "High Pass Resonance", "50%", 0 },
        { "CompressorEnable", "Compressor Enable", "on", 2 },
        { "CompressorEnvelope", "Compressor Envelope", "50%", 0 },
        { "CompressorAmount", "Compressor Amount", "0", 7 },
        { "TripWave", "Trip Wave", "SINE", 10 },
        { "TripPhase", "Trip Phase", "0\xc2\xb0", 0 },
        { "TripSpeed", "Trip Speed", "0.71 Hz", 0 },
        { "TripSync", "Trip Sync", "off", 2 },
        { "TripLPFreq", "Trip LP Freq", "off", 0 },
        { "TripHPFreq", "Trip HP Freq", "off", 0 },
        { "TripLPQ", "Trip LP Q", "off", 0 },
        { "TripHPQ", "Trip HP Q", "off", 0 },
        { "TripVolume", "Trip Volume", "off", 0 },
        { "TripEnable", "Trip Enable", "off", 2 },
        { "Mix", "Mix", "100%", 0 },
        { "Output", "Output", "0.0 dB", 0 },
        { "SoftClip", "Soft Clip", "off", 2 },
        { "Oversample", "Oversample", "OFF", 5 },
        { "Bypass", "Bypass", "on", 2 },
        { "FilterDrift", "Filter Drift", "on", 2 },
    };

    const auto infos = host.describeParameters();
    // Asserting the count first keeps the loop below from indexing past either list.
    ASSERT_EQ (infos.size(), 27);

    for (int i = 0; i < 27; ++i)
    {
        const auto& e = table[i];
        const auto& info = infos.getReference (i);
        SCOPED_TRACE (e.name);
        EXPECT_EQ (info.id, e.id);
        EXPECT_EQ (info.name, e.name);
        // Table texts are UTF-8 bytes, so they are decoded before comparing.
        EXPECT_EQ (info.defaultText, juce::String::fromUTF8 (e.defaultText));
        // VST3 reports continuous parameters without steps; discrete ones with their count.
        if (e.steps > 0)
            EXPECT_EQ (info.numSteps, e.steps);
        // The text of the current value must also equal the default text, which shows that the
        // instance starts at its defaults.
        EXPECT_EQ (parameter (e.id).getText (parameter (e.id).getValue(), 1024), juce::String::fromUTF8 (e.defaultText));
    }
}

TEST_F (ParameterHost, EveryParameterRoundTripsTextValueText)
{
    for (auto* p : host.getParameters())
    {
        for (float position : { 0.0f, 0.13f, 0.5f, 0.77f, 1.0f })
        {
            // Text, then value, then text again must give the same text. The value itself may
            // move; for example, a stepped parameter need not sit exactly at 0.13.
            const auto text = p->getText (position, 1024);
            const auto back = p->getValueForText (text);
            EXPECT_EQ (p->getText (back, 1024), text) << p->getName (100).toStdString() << " at " << position;
        }
    }
}

TEST_F (ParameterHost, AcceptsMonoAndStereoLayoutsOnly)
{
    struct Case { int in, out; bool accepted; };
    // Mono to mono, mono to stereo and stereo to stereo are accepted. Stereo to mono and any
    // six-channel bus are refused.
    const Case cases[] = { { 1, 1, true }, { 1, 2, true }, { 2, 2, true }, { 2, 1, false }, { 6, 6, false }, { 2, 6, false } };

    for (const auto& k : cases)
        EXPECT_EQ (host.setLayout (k.in, k.out), k.accepted) << k.in << "->" << k.out;
}

TEST_F (ParameterHost, ReportsIdentityAndNoMidi)
{
    auto* plugin = host.getInstance();
    const auto desc = plugin->getPluginDescription();
    EXPECT_EQ (desc.name, "Tovik");
    EXPECT_EQ (desc.manufacturerName, "Mellorvane");
    EXPECT_EQ (desc.version, "1.1.0");
    EXPECT_FALSE (desc.isInstrument);
    // Checked with contains, because the category string can hold more than one entry.
    EXPECT_TRUE (desc.category.contains ("Distortion")) << desc.category;
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
}

TEST_F (ParameterHost, ListsOneProgramWithAName)
{
    const auto lists = host.getProgramLists();
    ASSERT_EQ (lists.size(), 1);
    ASSERT_EQ (lists[0].size(), 1);
    // Exactly one list, holding one program.
    EXPECT_EQ (lists[0][0], "Init");
}
