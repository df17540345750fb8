/*
 * Tests TovikInput's processor behaviour: which bus layouts it accepts, its starting state, the
 * bypass crossfade and its single program's name. The crossfade uses four FadeRamp members, a wet
 * and a dry ramp for each direction. setBypassed(true) starts wetFadeOut at gain 1 and dryFadeIn
 * at 0. prepareToPlay sets each ramp's per-sample step, so that at 48 kHz a fade lasts 960
 * samples. apply scales a buffer by the ramp's gain while advancing it. The program name comes
 * from presetName.
 */
#include "engine/TovikInput.h"

#include <gtest/gtest.h>

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

// A count of zero adds no bus at all, which gives the missing-input and missing-output cases.
// Other counts take the framework's canonical set for that many channels.
Layout makeLayout (int in, int out)
{
    Layout layout;
    if (in > 0)
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (in));
    if (out > 0)
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (out));
    return layout;
}

// Every sample is 1.0, so after apply each sample reads directly as the gain used there.
juce::AudioBuffer<float> ones (int channels, int samples)
{
    juce::AudioBuffer<float> b (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill (b.getWritePointer (ch), 1.0f, samples);
    return b;
}
} // namespace

TEST (OndrelProcessor, AcceptsMonoAndStereoLayoutsOnly)
{
    struct Case { int in, out; bool accepted; };
    // Only mono to mono, mono to stereo and stereo to stereo pass. Stereo to mono, a missing bus,
    // surround and three channels are all refused.
    const Case cases[] = { { 1, 1, true }, { 1, 2, true }, { 2, 2, true }, { 2, 1, false }, { 0, 2, false },
                           { 2, 0, false }, { 6, 6, false }, { 2, 6, false }, { 3, 3, false } };

    TovikInput processor;
    for (const auto& k : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (makeLayout (k.in, k.out)), k.accepted) << k.in << "->" << k.out;
}

TEST (OndrelProcessor, FreshProcessorHasFinishedRampsAndIsNotBypassed)
{
    TovikInput processor;
    EXPECT_FALSE (processor.bypassed);
    EXPECT_FALSE (processor.bypassFaded);
    for (auto* ramp : { &processor.wetFadeIn, &processor.dryFadeIn, &processor.wetFadeOut, &processor.dryFadeOut })
        EXPECT_TRUE (ramp->isFinished());
    EXPECT_EQ (processor.getName(), "Tovik");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getNumPrograms(), 1);
}

TEST (OndrelProcessor, CrossfadeTakes960SamplesAt48k)
{
    TovikInput processor;
    processor.prepareToPlay (48000.0, 512);
    // A step of 1/960 per sample makes the fade last 960 samples.
    EXPECT_FLOAT_EQ (processor.wetFadeOut.step, 1.0f / 960.0f);

    processor.setBypassed (true);
    EXPECT_FLOAT_EQ (processor.wetFadeOut.gain, 1.0f);
    EXPECT_FLOAT_EQ (processor.dryFadeIn.gain, 0.0f);

    // After 959 of the 960 samples the fade is unfinished. Sample 480 has gain 1 − 480/960 = 0.5,
    // and both channels share it, so the ramp advances once per sample, not once per channel.
    auto wet = ones (2, 959);
    processor.wetFadeOut.apply (wet, 959);
    EXPECT_FALSE (processor.wetFadeOut.isFinished());
    EXPECT_NEAR (wet.getSample (0, 480), 0.5f, 1.0e-3f);
    EXPECT_EQ (wet.getSample (0, 480), wet.getSample (1, 480));

    auto last = ones (2, 1);
    // The 960th sample completes the fade.
    processor.wetFadeOut.apply (last, 1);
    EXPECT_TRUE (processor.wetFadeOut.isFinished());

    auto dry = ones (2, 960);
    processor.dryFadeIn.apply (dry, 960);
    EXPECT_TRUE (processor.dryFadeIn.isFinished());
    // The fade-in's last sample carries 959/960, so sample i gets gain i/960 and the full gain of
    // 1 is reached only after the buffer ends.
    EXPECT_NEAR (dry.getSample (1, 959), 959.0f / 960.0f, 1.0e-3f);
}

TEST (OndrelProcessor, SameBypassStateRestartsNothing)
{
    TovikInput processor;
    processor.prepareToPlay (48000.0, 512);
    processor.setBypassed (true);

    auto b = ones (2, 100);
    processor.wetFadeOut.apply (b, 100);
    const auto reached = processor.wetFadeOut.gain;

    processor.setBypassed (true);
    // Repeating the current bypass state leaves the running fade where it was.
    EXPECT_EQ (processor.wetFadeOut.gain, reached);
}

TEST (OndrelProcessor, ReversingMidFadeRestartsOnlyTheNewDirection)
{
    TovikInput processor;
    processor.prepareToPlay (48000.0, 512);
    processor.setBypassed (true);

    auto b = ones (2, 100);
    processor.wetFadeOut.apply (b, 100);
    processor.dryFadeIn.apply (b, 100);
    const auto wetOutGain = processor.wetFadeOut.gain;
    const auto dryInGain = processor.dryFadeIn.gain;

    // Reversing starts wetFadeIn at 0 and dryFadeOut at 1, while the half-done wetFadeOut and
    // dryFadeIn keep the gains they had reached.
    processor.setBypassed (false);
    EXPECT_FALSE (processor.bypassFaded);
    EXPECT_EQ (processor.wetFadeIn.gain, 0.0f);
    EXPECT_EQ (processor.dryFadeOut.gain, 1.0f);
    EXPECT_EQ (processor.wetFadeOut.gain, wetOutGain);
    EXPECT_EQ (processor.dryFadeIn.gain, dryInGain);
}

TEST (OndrelProcessor, FadeOutNeverChangesSign)
{
    // This descending ramp must keep every output sample non-negative and land on exactly 0 by the
    // eighth sample.
    OndrelProcessor::FadeRamp ramp { 0.3f, 1.0f, 0.0f, 1 };
    auto b = ones (1, 8);
    ramp.apply (b, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_GE (b.getSample (0, i), 0.0f) << "sample " << i;
    EXPECT_EQ (b.getSample (0, 7), 0.0f);
}

TEST (OndrelProcessor, TheOneProgramIsNamedAfterTheCurrentPreset)
{
    struct Case { const char* presetName; const char* programName; };
    // The name is the file's base name with only its final extension removed, whatever that
    // extension's case, and either separator works. Empty or blank names, and paths ending in a
    // separator, give "Init".
    const Case cases[] = {
        { "Init", "Init" },
        { "", "Init" },
        { "   ", "Init" },
        { "/home/u/Documents/Mellorvane/Presets/Drums/Fat Kick.mvp", "Fat Kick" },
        { "C:\\Users\\Public\\Documents\\Mellorvane\\Presets\\Warm.MVP", "Warm" },
        { "/presets/Bass.v2.mvp", "Bass.v2" },
        { "/presets/", "Init" },
    };

    TovikInput processor;
    EXPECT_EQ (processor.getNumPrograms(), 1);

    for (const auto& c : cases)
    {
        processor.presetName = c.presetName;
        EXPECT_EQ (processor.getProgramName (0), c.programName) << "preset \"" << c.presetName << "\"";
    }
}
