#include "HostTool.h"
#include "TestSignal.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
juce::AudioBuffer<float> readWav (const juce::File& file, double& rate)
{
    juce::WavAudioFormat wav;
    auto stream = file.createInputStream();
    if (stream == nullptr)
        return {};

    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));
    if (reader == nullptr)
        return {};
    rate = reader->sampleRate;
    juce::AudioBuffer<float> b ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&b, 0, b.getNumSamples(), 0, true, true);
    return b;
}

} // namespace

TEST (RenderTool, DefaultSignalPassesUnchangedAtDefaults)
{
    const auto out = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("render", ".wav");
    int exitCode = 0;
    const auto printed = runHostTool ({ "render", TOVIK_VST3_BUNDLE, out.getFullPathName(), "--rate", "48000", "--block", "333" }, exitCode);
    ASSERT_EQ (exitCode, 0) << printed;
    EXPECT_TRUE (printed.contains ("latency: 0")) << printed;

    double rate = 0.0;
    const auto rendered = readWav (out, rate);
    const auto expected = TestSignal::make (48000.0);
    out.deleteFile();

    ASSERT_EQ (rate, 48000.0);
    ASSERT_EQ (rendered.getNumChannels(), 2);
    ASSERT_EQ (rendered.getNumSamples(), expected.getNumSamples());

    // The compressor starts each run gliding from its construction amount to "0" (10 ms),
    // and the default Output level is a hair from unity.
    const auto settled = 960;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = settled; i < expected.getNumSamples(); ++i)
            ASSERT_NEAR (rendered.getSample (ch, i), expected.getSample (ch, i), 1.0e-5f) << "channel " << ch << " sample " << i;
}

TEST (RenderTool, RefusesUnknownParametersAndBadArguments)
{
    const auto out = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("render", ".wav");
    int exitCode = 0;
    runHostTool ({ "render", TOVIK_VST3_BUNDLE, out.getFullPathName(), "--set", "NoSuchThing=1" }, exitCode);
    EXPECT_EQ (exitCode, 1);
    runHostTool ({ "render", TOVIK_VST3_BUNDLE }, exitCode);
    EXPECT_EQ (exitCode, 2);
    runHostTool ({ "info", "/nonexistent/Tovik.vst3" }, exitCode);
    EXPECT_EQ (exitCode, 1);
    out.deleteFile();
}

TEST (RenderTool, InfoListsTheParameters)
{
    int exitCode = 0;
    const auto printed = runHostTool ({ "info", TOVIK_VST3_BUNDLE }, exitCode);
    ASSERT_EQ (exitCode, 0);
    EXPECT_TRUE (printed.contains ("name: Tovik"));
    EXPECT_TRUE (printed.contains ("layouts: 1->1 1->2 2->2\n")) << printed;
    EXPECT_TRUE (printed.contains ("parameters: 27"));
    EXPECT_TRUE (printed.contains ("25\tBypass\tBypass\ton\t2"));
}
