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

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, (unsigned) audio.getNumChannels(), 32, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

// In this test process's own home folder: tests running side by side never share a file.
juce::File tempFile (const char* name, const char* extension)
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile (name, extension);
}

int printedLatency (const juce::String& printed)
{
    return printed.fromLastOccurrenceOf ("latency: ", false, false).getIntValue();
}
} // namespace

TEST (RenderTool, DefaultSignalPassesUnchangedAtDefaults)
{
    const auto out = tempFile ("render", ".wav");
    int exitCode = 0;
    const auto printed = runHostTool ({ "render", TOVIK_VST3_BUNDLE, out.getFullPathName(), "--rate", "48000", "--block", "333" }, exitCode);
    ASSERT_EQ (exitCode, 0) << printed;
    EXPECT_TRUE (printed.contains ("latency: 0\n")) << printed;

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
    const auto out = tempFile ("render", ".wav");
    const auto input = tempFile ("input", ".wav");
    ASSERT_TRUE (writeWav (input, TestSignal::make (44100.0, 0.1), 44100.0));
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("render-folder");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    struct Case { juce::StringArray args; int exitCode; const char* message; };
    const Case cases[] {
        { { "render", TOVIK_VST3_BUNDLE, out.getFullPathName(), "--set", "NoSuchThing=1" }, 1, "no parameter" },
        { { "render", TOVIK_VST3_BUNDLE }, 2, "usage" },
        { { "info", "/nonexistent/Tovik.vst3" }, 1, "cannot load" },
        { { "render", TOVIK_VST3_BUNDLE, out.getFullPathName(), "--rate", "3" }, 2, "--rate 3" },
        { { "render", TOVIK_VST3_BUNDLE, out.getFullPathName(), "--rate", "0" }, 2, "--rate 0" },
        { { "render", TOVIK_VST3_BUNDLE, out.getFullPathName(), "--rate", "48k" }, 2, "--rate 48k" },
        { { "render", TOVIK_VST3_BUNDLE, out.getFullPathName(), "--rate", "-48000" }, 2, "--rate -48000" },
        { { "render", TOVIK_VST3_BUNDLE, out.getFullPathName(), "--block", "0" }, 2, "--block 0" },
        { { "render", TOVIK_VST3_BUNDLE, out.getFullPathName(), "--block", "9999999999" }, 2, "--block 9999999999" },
        { { "render", TOVIK_VST3_BUNDLE, input.getFullPathName(), out.getFullPathName(), "--rate", "48000" }, 2, "not resampled" },
        { { "render", TOVIK_VST3_BUNDLE, folder.getFullPathName() }, 1, "cannot write" },
    };

    for (const auto& c : cases)
    {
        int exitCode = 0;
        const auto printed = runHostTool (c.args, exitCode);
        EXPECT_EQ (exitCode, c.exitCode) << c.args.joinIntoString (" ") << "\n" << printed;
        EXPECT_TRUE (printed.contains (c.message)) << c.args.joinIntoString (" ") << "\n" << printed;
        EXPECT_FALSE (out.exists()) << c.args.joinIntoString (" ");
    }

    // The input's own rate, given again, is no conflict.
    int exitCode = 0;
    runHostTool ({ "render", TOVIK_VST3_BUNDLE, input.getFullPathName(), out.getFullPathName(), "--rate", "44100" }, exitCode);
    EXPECT_EQ (exitCode, 0);

    EXPECT_TRUE (folder.isDirectory()) << "a folder given as output is left alone";
    folder.deleteRecursively();
    input.deleteFile();
    out.deleteFile();
}

TEST (RenderTool, AWriteThatFailsIsAFailure)
{
    const juce::File full ("/dev/full");
    if (! full.exists())
        GTEST_SKIP() << "no /dev/full here";

    int exitCode = 0;
    const auto printed = runHostTool ({ "render", TOVIK_VST3_BUNDLE, full.getFullPathName() }, exitCode);
    EXPECT_EQ (exitCode, 1) << printed;
    EXPECT_TRUE (printed.contains ("cannot write")) << printed;
    EXPECT_TRUE (full.exists()) << "the device stays";
}

TEST (RenderTool, PrintsTheLatencyTheOutputShowsForEveryOversampleAndSoftClip)
{
    constexpr int impulseAt = 4800;
    const auto input = tempFile ("impulse", ".wav");
    const auto out = tempFile ("render", ".wav");
    ASSERT_TRUE (writeWav (input, TestSignal::impulse (2, 9600, impulseAt, 0.25f), 48000.0));

    for (const auto* oversample : { "OFF", "2X", "4X", "8X", "16X" })
    {
        for (const auto* softClip : { "off", "on" })
        {
            const auto name = juce::String (oversample) + ", Soft Clip " + softClip;
            int exitCode = 0;
            const auto printed = runHostTool ({ "render", TOVIK_VST3_BUNDLE, input.getFullPathName(), out.getFullPathName(),
                                            "--set", juce::String ("Oversample=") + oversample,
                                            "--set", juce::String ("SoftClip=") + softClip }, exitCode);
            ASSERT_EQ (exitCode, 0) << name << "\n" << printed;
            EXPECT_FALSE (printed.contains ("after prepare")) << name << ": known as soon as prepared\n" << printed;

            double rate = 0.0;
            const auto rendered = readWav (out, rate);
            ASSERT_EQ (rendered.getNumSamples(), 9600) << name;
            int peak = 0;
            for (int i = 1; i < rendered.getNumSamples(); ++i)
                if (std::abs (rendered.getSample (0, i)) > std::abs (rendered.getSample (0, peak)))
                    peak = i;

            EXPECT_EQ (printedLatency (printed), peak - impulseAt) << name << "\n" << printed;
            EXPECT_EQ (juce::String (oversample) == "OFF" && juce::String (softClip) == "off", peak == impulseAt) << name;
        }
    }

    input.deleteFile();
    out.deleteFile();
}

TEST (RenderTool, RefusesHostileStateFiles)
{
    auto binaryXml = [] (const juce::String& text)
    {
        juce::MemoryBlock block;
        const juce::uint32 magic = 0x21324356;
        const auto length = (juce::uint32) text.getNumBytesAsUTF8();
        block.append (&magic, 4);
        block.append (&length, 4);
        block.append (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
        return block;
    };

    const auto deep = juce::String::repeatedString ("<a>", 200000);

    struct Case { const char* name; juce::MemoryBlock bytes; };
    const Case cases[] {
        { "self-referring entity", binaryXml ("<!DOCTYPE a [<!ENTITY e \"&e;&e;\">]><VST3PluginState>&e;</VST3PluginState>") },
        { "200000 nested elements", binaryXml ("<VST3PluginState>" + deep) },
        { "a file named in a declaration", binaryXml ("<!DOCTYPE a SYSTEM \"/etc/passwd\"><VST3PluginState/>") },
        { "another root element", binaryXml ("<Tovik_SETTINGS Mix=\"0.5\"/>") },
        { "not XML at all", juce::MemoryBlock ("just some bytes", 15) },
    };

    const auto stateFile = tempFile ("state", ".bin");
    const auto out = tempFile ("render", ".wav");

    for (const auto& c : cases)
    {
        ASSERT_TRUE (stateFile.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        int exitCode = 0;
        const auto printed = runHostTool ({ "render", TOVIK_VST3_BUNDLE, out.getFullPathName(), "--state", stateFile.getFullPathName() }, exitCode);
        EXPECT_EQ (exitCode, 1) << c.name << "\n" << printed;
        EXPECT_TRUE (printed.contains ("refused")) << c.name << "\n" << printed;
        EXPECT_FALSE (out.exists()) << c.name;
    }

    stateFile.deleteFile();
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
