/*
 * Runs the command-line host tool as a child process against the built VST3 and CLAP modules, and
 * checks its exit codes, its printed messages and the WAV files it renders. Local helpers read and
 * write WAV files, pick unused file paths in the home folder, and build malformed WAV, RF64 and
 * AIFF files byte by byte with sizes that disagree with their contents. Exit code 0 is a finished
 * render, 2 a bad command line, and 1 a load, parameter, state, input or write failure. Every
 * refused case must leave no output file behind. The parameter-text test loads each module
 * in-process through PluginHost instead, to check the rules the tool's --set relies on.
 */
#include "HostTool.h"
#include "ParameterText.h"
#include "PluginHost.h"
#include "TestSignal.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
// Returns an empty buffer when the file cannot be opened or read as WAV; rate is then left
// unchanged.
juce::AudioBuffer<float> readWav (const juce::File& file, double& rate)
{
    juce::WavAudioFormat wav;
    auto stream = file.createInputStream();
    if (stream == nullptr)
        return {};

    // The true hands the stream to the reader, which is why release() gives up the local
    // ownership.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));
    if (reader == nullptr)
        return {};
    rate = reader->sampleRate;
    juce::AudioBuffer<float> b ((int) reader->numChannels, (int) reader->lengthInSamples);
    // Reads every frame from the start of the file into the start of a buffer sized from the
    // header.
    reader->read (&b, 0, b.getNumSamples(), 0, true, true);
    return b;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    // createOutputStream on an existing file would write after its old bytes, so the file is
    // removed first.
    file.deleteFile();
    juce::WavAudioFormat wav;
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    // Writes 32-bit samples. The writer gets the raw stream pointer and takes ownership only once
    // it is created, hence the release after the null check.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, (unsigned) audio.getNumChannels(), 32, {}, 0));
    if (writer == nullptr)
        return false;
    // From here the writer owns the stream; leaving it with the unique_ptr would free it twice.
    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

// In this test process's own home folder: tests running side by side never share a file.
juce::File tempFile (const char* name, const char* extension)
{
    // getNonexistentChildFile adds a number to the name when a file of that name exists, so
    // repeated calls give distinct paths.
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile (name, extension);
}

int printedLatency (const juce::String& printed)
{
    // Reads the number after the last "latency: " that the tool printed.
    return printed.fromLastOccurrenceOf ("latency: ", false, false).getIntValue();
}

struct Module { const char* format; const char* path; };
// Both formats the tool can load. The later tests run every case once with each.
const Module modules[] { { "vst3", TOVIK_VST3_BUNDLE }, { "clap", TOVIK_CLAP_MODULE } };

// Hostile input files, byte by byte. The framework reads what their headers declare.
void writeFormatChunk (juce::MemoryOutputStream& out, int channels, int bitsPerSample)
{
    // For example, stereo 16-bit gives 4 bytes a frame, and 4 × 48000 = 192000 bytes a second at
    // the fixed 48 kHz.
    const auto bytesPerFrame = channels * bitsPerSample / 8;
    out.write ("fmt ", 4);
    // 16 is the size of the PCM format body that follows.
    out.writeInt (16);
    out.writeShort (1); // PCM
    out.writeShort ((short) channels);
    out.writeInt (48000);
    out.writeInt (48000 * bytesPerFrame);
    out.writeShort ((short) bytesPerFrame);
    out.writeShort ((short) bitsPerSample);
}

juce::MemoryBlock wavFile (int channels, juce::uint32 declaredDataBytes, int dataBytes)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // RIFF size: the 36 bytes after it up to the data, plus the bytes actually written. It ignores
    // what the data chunk declares.
    out.writeInt (36 + dataBytes);
    out.write ("WAVE", 4);
    writeFormatChunk (out, channels, 16);
    out.write ("data", 4);
    // The declared data size, which may exceed the zero bytes that follow it.
    out.writeInt ((int) declaredDataBytes);
    out.writeRepeatedByte (0, (size_t) dataBytes);
    return out.getMemoryBlock();
}

// RF64 keeps its sizes in a 64-bit ds64 chunk, which the framework reads as signed.
juce::MemoryBlock rf64File (int channels, int bitsPerSample, juce::int64 declaredDataBytes)
{
    juce::MemoryOutputStream out;
    out.write ("RF64", 4);
    // RF64 puts -1 in the 32-bit size fields and keeps the real sizes in ds64.
    out.writeInt (-1);
    out.write ("WAVE", 4);
    out.write ("ds64", 4);
    // The 28-byte ds64 body: RIFF size, data size and sample count (8 bytes each), then a 4-byte
    // table count of zero.
    out.writeInt (28);
    out.writeInt64 (4 + 36 + 24 + 8); // what follows the RF64 header
    // Declared data size, read as signed. For example, -(2^33) bytes at 4 bytes a stereo 16-bit
    // frame is -2147483648 frames, and -1 at 1 byte a mono 8-bit frame is -1 frame.
    out.writeInt64 (declaredDataBytes);
    out.writeInt64 (0);
    out.writeInt (0);
    writeFormatChunk (out, channels, bitsPerSample);
    out.write ("data", 4);
    // Data chunk size -1, so a reader takes the size from ds64.
    out.writeInt (-1);
    return out.getMemoryBlock();
}

// A stereo 16-bit AIFF holding ten frames, whatever its frame count says.
juce::MemoryBlock aiffFile (juce::uint32 declaredFrames)
{
    const unsigned char rate48000[] { 0x40, 0x0e, 0xbb, 0x80, 0, 0, 0, 0, 0, 0 }; // 80-bit extended
    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    // FORM size: the AIFF tag, the 26-byte COMM chunk (8 + 18) and the 56-byte SSND chunk (8 +
    // 48).
    out.writeIntBigEndian (4 + 26 + 56);
    out.write ("AIFF", 4);
    out.write ("COMM", 4);
    out.writeIntBigEndian (18);
    out.writeShortBigEndian (2);
    // The declared frame count. The tests expect values with the top bit set to be reported as
    // negative, for example 0xffffffff as -1.
    out.writeIntBigEndian ((int) declaredFrames);
    out.writeShortBigEndian (16);
    out.write (rate48000, sizeof (rate48000));
    out.write ("SSND", 4);
    // SSND body: offset and block size (4 bytes each), then 40 bytes of samples, which are ten
    // stereo 16-bit frames.
    out.writeIntBigEndian (8 + 40);
    out.writeIntBigEndian (0);
    out.writeIntBigEndian (0);
    out.writeRepeatedByte (0, 40);
    return out.getMemoryBlock();
}
} // namespace

TEST (RenderTool, DefaultSignalPassesUnchangedAtDefaults)
{
    const auto out = tempFile ("render", ".wav");
    int exitCode = 0;
    // With no input file the tool renders its own test signal, which the test compares against
    // TestSignal::make at the same rate. A 333-sample block is used instead of a power of two.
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
    // A 0.1 s input at 44.1 kHz, so that a different --rate clashes with it.
    ASSERT_TRUE (writeWav (input, TestSignal::make (44100.0, 0.1), 44100.0));
    // An existing folder given as the output path, so the write has to fail.
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("render-folder");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    struct Case { juce::StringArray args; int exitCode; const char* message; };
    // Command-line mistakes exit with 2. A missing parameter, a module that cannot load or a path
    // that cannot be written exits with 1. Each case also names a text the tool must print.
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
        // No refused case may leave an output file, not even an empty one.
        EXPECT_FALSE (out.exists()) << c.args.joinIntoString (" ");
    }

    // The input's own rate, given again, is no conflict.
    int exitCode = 0;
    // The same input with its own rate given as --rate must render.
    runHostTool ({ "render", TOVIK_VST3_BUNDLE, input.getFullPathName(), out.getFullPathName(), "--rate", "44100" }, exitCode);
    EXPECT_EQ (exitCode, 0);

    EXPECT_TRUE (folder.isDirectory()) << "a folder given as output is left alone";
    folder.deleteRecursively();
    input.deleteFile();
    out.deleteFile();
}

TEST (RenderTool, AWriteThatFailsIsAFailure)
{
    // Writes to the full device fail for lack of space, so the tool has to report the write as
    // failed and not exit 0.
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
    // The impulse sits halfway through 9600 samples, leaving 4800 samples in which any delay can
    // show.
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
            // The tool prints "after prepare" when latency changes later; the latency has to be
            // known as soon as the plug-in is prepared.
            EXPECT_FALSE (printed.contains ("after prepare")) << name << ": known as soon as prepared\n" << printed;

            double rate = 0.0;
            const auto rendered = readWav (out, rate);
            ASSERT_EQ (rendered.getNumSamples(), 9600) << name;
            // The loudest sample of channel 0 marks where the impulse arrives. Its offset from
            // 4800 must equal the printed latency.
            int peak = 0;
            for (int i = 1; i < rendered.getNumSamples(); ++i)
                if (std::abs (rendered.getSample (0, i)) > std::abs (rendered.getSample (0, peak)))
                    peak = i;

            EXPECT_EQ (printedLatency (printed), peak - impulseAt) << name << "\n" << printed;
            // Only with oversampling off and soft clip off must the peak stay in place; every
            // other pair has to delay it.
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
        // Builds the framework's binary XML layout by hand: the magic, the text length, then the
        // text with its terminating zero.
        const juce::uint32 magic = 0x21324356;
        const auto length = (juce::uint32) text.getNumBytesAsUTF8();
        block.append (&magic, 4);
        block.append (&length, 4);
        block.append (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
        return block;
    };

    // 200000 opening tags that are never closed, nested under the root.
    const auto deep = juce::String::repeatedString ("<a>", 200000);

    struct Case { const char* name; juce::MemoryBlock bytes; };
    // An entity that refers to itself, deep nesting, a declaration naming an outside file, a
    // well-formed tree with a different root, and bytes that are not XML. Each must end with exit
    // 1 and "refused" before anything is rendered.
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
    // Layouts printed as input->output channels, the same three that
    // AcceptsMonoAndStereoLayoutsOnly finds accepted.
    EXPECT_TRUE (printed.contains ("layouts: 1->1 1->2 2->2\n")) << printed;
    EXPECT_TRUE (printed.contains ("parameters: 27"));
    // The tab-separated line for parameter index 25: the index, the id and the name, the default
    // text and the step count.
    EXPECT_TRUE (printed.contains ("25\tBypass\tBypass\ton\t2"));
}

TEST (RenderTool, RefusesInputFilesThatDeclareWhatTheyDoNotHold)
{
    struct Case { const char* name; const char* extension; juce::MemoryBlock bytes; const char* message; };
    // Each file declares more than it holds, or a channel count the tool does not take. Declared
    // counts are quoted as signed numbers. In the WAV case, 2^28 data bytes at 2 bytes a mono
    // 16-bit frame are 134217728 frames, in a 44-byte file: 12 bytes of RIFF header, 24 of format
    // chunk and 8 of data header.
    const Case cases[] {
        { "AIFF declaring 0x80000000 frames", ".aiff", aiffFile (0x80000000u), "declares -2147483648 frames" },
        { "AIFF declaring 0xffffffff frames", ".aiff", aiffFile (0xffffffffu), "declares -1 frames" },
        { "RF64 with a negative data size", ".wav", rf64File (2, 16, -(juce::int64 (1) << 33)), "declares -2147483648 frames" },
        { "RF64 with a data size of -1", ".wav", rf64File (1, 8, -1), "declares -1 frames" },
        { "44-byte WAV declaring 2^27 frames", ".wav", wavFile (1, 1u << 28, 0), "declares 134217728 frames (268435456 bytes), more than the file's 44 bytes" },
        { "eight-channel WAV", ".wav", wavFile (8, 8 * 2 * 480, 8 * 2 * 480), "has 8 channels; 1 or 2 are taken" },
    };

    const auto out = tempFile ("render", ".wav");

    for (const auto& m : modules)
    {
        for (const auto& c : cases)
        {
            const auto which = juce::String (m.format) + ", " + c.name;
            const auto input = tempFile ("hostile", c.extension);
            // The input file is written fresh for each module and case, and removed right after
            // the run.
            ASSERT_TRUE (input.replaceWithData (c.bytes.getData(), c.bytes.getSize())) << which;

            int exitCode = 0;
            const auto printed = runHostTool ({ "render", m.path, input.getFullPathName(), out.getFullPathName() }, exitCode);
            input.deleteFile();

            EXPECT_EQ (exitCode, 1) << which << "\n" << printed;
            EXPECT_TRUE (printed.contains (c.message)) << which << "\n" << printed;
            EXPECT_FALSE (out.exists()) << which;
            // Removed after each case, so an output left by one case cannot decide the next case's
            // check.
            out.deleteFile();
        }
    }
}

TEST (RenderTool, RefusesSetTextsThatNameNoValue)
{
    struct Case { const char* set; const char* message; };
    // Each refusal names the bad --set and lists the accepted texts or the expected form of a
    // number.
    const Case cases[] {
        { "Gain", "--set Gain: give ID=TEXT" },
        { "Gain=garbage", "--set Gain=garbage: \"garbage\" is none of 0, 1, 2, 3, 4, 5, 6" },
        { "HighPassFrequency=150", "\"150\" is none of off, 18.75 Hz, 37.5 Hz, 75 Hz, 150 Hz, 300 Hz" },
        { "Mix=garbage", "\"garbage\" names no value: give a number, optionally followed by %" },
        { "NoSuchThing=1", "no parameter NoSuchThing" },
    };

    const auto out = tempFile ("render", ".wav");

    for (const auto& m : modules)
    {
        for (const auto& c : cases)
        {
            const auto which = juce::String (m.format) + ", --set " + c.set;
            int exitCode = 0;
            // An accepted --set Gain=3 comes first, so the run must still fail when a later --set
            // is refused.
            const auto printed = runHostTool ({ "render", m.path, out.getFullPathName(), "--set", "Gain=3", "--set", c.set }, exitCode);
            EXPECT_EQ (exitCode, 1) << which << "\n" << printed;
            EXPECT_TRUE (printed.contains (c.message)) << which << "\n" << printed;
            EXPECT_FALSE (out.exists()) << which;
            out.deleteFile();
        }
    }

    // The README's example, as a user types it.
    for (const auto& m : modules)
    {
        int exitCode = 0;
        // Mixed case such as On, and a bare 70 for a percentage, must both be taken.
        const auto printed = runHostTool ({ "render", m.path, out.getFullPathName(), "--set", "Gain=3", "--set", "CompressorAmount=2",
                                            "--set", "Oversample=4X", "--set", "Mix=70", "--set", "CompressorEnable=On" }, exitCode);
        EXPECT_EQ (exitCode, 0) << m.format << "\n" << printed;
        EXPECT_TRUE (out.existsAsFile()) << m.format;
        out.deleteFile();
    }
}

// What the host takes from a text, as the tool's --set uses it: a choice by one of its texts in any
// case, a continuous value by a finite number with at most a unit the parameter shows, or by a word
// it shows. A refused text leaves the value as it was.
TEST (RenderTool, TakesAParameterTextOnlyWhenItNamesAValue)
{
    // shownAfter is the text the parameter must show once the value is taken; refusal is a part
    // that the refusal message must contain.
    struct Case { const char* id; const char* text; const char* shownAfter; const char* refusal; };
    const Case cases[] {
        { "Gain", "3", "3", nullptr },
        { "CompressorAmount", "2", "2", nullptr },
        { "Oversample", "4x", "4X", nullptr },
        { "CompressorEnable", "On", "on", nullptr },
        { "LowPassFrequency", "1.2 kHz", "1.2 kHz", nullptr },
        { "Mix", "70", "70%", nullptr },
        { "Mix", " 70 % ", "70%", nullptr },
        { "Volume", "-6 dB", "-6.0 dB", nullptr },
        { "Volume", "-6dB", "-6.0 dB", nullptr },
        { "TripLPFreq", "off", "off", nullptr },
        { "Gain", "", nullptr, "\"\" is none of 0, 1, 2, 3, 4, 5, 6" },
        { "Gain", "3.0", nullptr, "is none of" },
        { "Oversample", "3X", nullptr, "\"3X\" is none of OFF, 2X, 4X, 8X, 16X" },
        { "Mix", "nan", nullptr, "\"nan\" names no value: give a number, optionally followed by %" },
        { "Mix", "inf", nullptr, "names no value" },
        { "Mix", "1e2", nullptr, "names no value" },
        { "Mix", ".", nullptr, "names no value" },
        { "Mix", "70 dB", nullptr, "names no value" },
        { "Volume", "-6 Hz", nullptr, "give a number, optionally followed by dB, or -inf" },
        { "TripLPFreq", "loud", nullptr, "give a number, or off" },
    };

    for (const auto& m : modules)
    {
        PluginHost host;
        juce::String error;
        ASSERT_TRUE (host.load (juce::File (m.path), error)) << m.format << ": " << error;

        for (const auto& c : cases)
        {
            const auto which = juce::String (m.format) + ", " + c.id + "=\"" + c.text + "\"";
            auto* p = host.findParameter (c.id);
            ASSERT_NE (p, nullptr) << which;
            const auto before = p->getValue();

            juce::String refusal;
            // Returns whether the text was taken, and fills refusal with the reason when it was
            // not.
            const auto taken = host.setParameterText (c.id, c.text, refusal);
            if (c.refusal == nullptr)
            {
                EXPECT_TRUE (taken) << which << ": " << refusal;
                EXPECT_EQ (p->getText (p->getValue(), 1024), c.shownAfter) << which;
            }
            else
            {
                EXPECT_FALSE (taken) << which;
                EXPECT_TRUE (refusal.contains (c.refusal)) << which << ": " << refusal;
                // Compared exactly: a refused text must not even round the old value.
                EXPECT_EQ (p->getValue(), before) << which;
            }
        }

        // Every text a parameter shows names a value, and a stepped one's names its own step.
        for (auto* p : host.getParameters())
        {
            // The id is the shown name without spaces, for example "High Pass Frequency" to
            // HighPassFrequency. This holds for every row of the parameter table.
            const auto id = p->getName (1024).removeCharacters (" ");
            for (const auto& text : ParameterText::shownTexts (*p))
            {
                juce::String refusal;
                EXPECT_TRUE (host.setParameterText (id, text, refusal)) << m.format << ", " << id << "=" << text << ": " << refusal;
                if (p->isDiscrete())
                    EXPECT_EQ (p->getText (p->getValue(), 1024), text) << m.format << ", " << id;
            }
        }
    }
}

TEST (RenderTool, RefusesAStateFileThePlugInCannotTake)
{
    struct Case { const char* name; juce::MemoryBlock bytes; const char* message; };
    // An empty file gets its own message. Any other bytes the plug-in cannot take share the word
    // "refused".
    const Case cases[] {
        { "an empty file", {}, "the file is empty" },
        { "a few bytes of text", juce::MemoryBlock ("just some bytes", 15), "refused" },
        { "a thousand zero bytes", juce::MemoryBlock (1000, true), "refused" },
    };

    const auto stateFile = tempFile ("state", ".bin");
    const auto out = tempFile ("render", ".wav");

    for (const auto& m : modules)
    {
        for (const auto& c : cases)
        {
            const auto which = juce::String (m.format) + ", " + c.name;
            // (replaceWithData deletes the file when given nothing.)
            ASSERT_TRUE (c.bytes.isEmpty() ? stateFile.deleteFile() && stateFile.create().wasOk()
                                           : stateFile.replaceWithData (c.bytes.getData(), c.bytes.getSize())) << which;
            int exitCode = 0;
            // The state file is passed with --state and no input, so the tool fails on the state
            // before rendering.
            const auto printed = runHostTool ({ "render", m.path, out.getFullPathName(), "--state", stateFile.getFullPathName() }, exitCode);
            EXPECT_EQ (exitCode, 1) << which << "\n" << printed;
            EXPECT_TRUE (printed.contains (c.message)) << which << "\n" << printed;
            EXPECT_FALSE (out.exists()) << which;
            // Removed after each case, so a leftover output cannot decide the next check.
            out.deleteFile();
        }
    }

    stateFile.deleteFile();
}
