/*
 * These tests run the command-line host tool as a child process, once on the CLAP module and once
 * on the VST3 bundle. They compare the metadata and parameter table the tool prints for each, and
 * the WAV files it renders with the same settings, sample for sample. They also check the reported
 * latency. A file that is only text but carries the .clap name must make the tool exit with code
 * 1.
 */
#include "ClapTestHelpers.h"

#include <juce_audio_formats/juce_audio_formats.h>

// tovik-host takes a .clap wherever it takes a .vst3.
namespace
{
struct ToolRun
{
    int exitCode = -1;
    juce::String printed;
};

// Starts the tool with the given arguments, reads its output until the pipe closes, then waits up
// to 60 seconds; the exit code stays -1 if the process never started.
ToolRun tovikHost (const juce::StringArray& args)
{
    juce::ChildProcess child;
    juce::StringArray command { TOVIK_HOST_TOOL };
    command.addArray (args);

    ToolRun run;
    if (child.start (command))
    {
        run.printed = child.readAllProcessOutput();
        child.waitForProcessToFinish (60000);
        run.exitCode = (int) child.getExitCode();
    }
    return run;
}

juce::AudioBuffer<float> wavSamples (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // The reader takes ownership of the stream; a file that is not a WAV yields an empty buffer
    // instead of throwing.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> b ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&b, 0, b.getNumSamples(), 0, true, true);
    return b;
}
} // namespace

TEST (ClapRenderTool, InfoListsWhatTheVst3ModuleLists)
{
    const auto clap = tovikHost ({ "info", ClapTest::moduleFile().getFullPathName() });
    const auto vst3 = tovikHost ({ "info", TOVIK_VST3_BUNDLE });
    ASSERT_EQ (clap.exitCode, 0) << clap.printed;
    ASSERT_EQ (vst3.exitCode, 0) << vst3.printed;

    EXPECT_TRUE (clap.printed.contains ("name: Tovik\nvendor: Mellorvane\nversion: 1.1.0\n")) << clap.printed;
    EXPECT_TRUE (clap.printed.contains ("layouts: 1->1 1->2 2->2\n")) << clap.printed;
    EXPECT_TRUE (clap.printed.contains ("parameters: 27\n")) << clap.printed;

    // The parameter table, line by line: ids, names, default texts; step counts for stepped ones.
    const auto table = [] (const juce::String& printed)
    {
        juce::StringArray rows;
        // Only the lines after the parameter count header form the table, so both outputs are cut
        // at the same point.
        for (const auto& line : juce::StringArray::fromLines (printed.fromFirstOccurrenceOf ("parameters: 27\n", false, false)))
        {
            auto fields = juce::StringArray::fromTokens (line, "\t", "");
            // Five-field rows whose step count is 100 or more become "continuous", so step counts
            // at or above 100 compare equal between the formats.
            if (fields.size() == 5 && fields[4].getIntValue() >= 100)
                fields.set (4, "continuous");
            rows.add (fields.joinIntoString ("\t"));
        }
        return rows;
    };

    EXPECT_EQ (table (clap.printed), table (vst3.printed));
    // Row 25 must read Bypass with default text on and 2 steps.
    EXPECT_TRUE (clap.printed.contains ("25\tBypass\tBypass\ton\t2"));
}

TEST (ClapRenderTool, RendersWhatTheVst3ModuleRenders)
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const auto clapOut = temp.getNonexistentChildFile ("render-clap", ".wav");
    const auto vst3Out = temp.getNonexistentChildFile ("render-vst3", ".wav");
    const juce::StringArray settings { "--set", "FilterDrift=off", "--set", "Oversample=4X", "--set", "SoftClip=on",
                                       "--set", "LowPassFrequency=1.2 kHz", "--rate", "44100", "--block", "300" };

    auto clapArgs = juce::StringArray { "render", ClapTest::moduleFile().getFullPathName(), clapOut.getFullPathName() };
    clapArgs.addArray (settings);
    auto vst3Args = juce::StringArray { "render", TOVIK_VST3_BUNDLE, vst3Out.getFullPathName() };
    vst3Args.addArray (settings);

    const auto clap = tovikHost (clapArgs);
    const auto vst3 = tovikHost (vst3Args);
    ASSERT_EQ (clap.exitCode, 0) << clap.printed;
    ASSERT_EQ (vst3.exitCode, 0) << vst3.printed;
    // The expected latency comes from the VST3 side for the same Oversample and SoftClip settings,
    // rate and block size.
    EXPECT_TRUE (clap.printed.contains ("latency: " + juce::String (ClapTest::vst3Latency ("4X", "on", 44100.0, 300)) + "\n"))
        << clap.printed;

    const auto a = wavSamples (clapOut);
    const auto b = wavSamples (vst3Out);
    clapOut.deleteFile();
    vst3Out.deleteFile();

    // 88200 samples at 44100 Hz is two seconds of output.
    ASSERT_EQ (a.getNumSamples(), 88200);
    EXPECT_EQ (ClapTest::firstDifference (a, b), -1);
}

TEST (ClapRenderTool, RefusesAModuleThatIsNotAClapPlugIn)
{
    const auto fake = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("Fake", ".clap");
    // The file is plain text, so it cannot load as a shared object, and the tool must report
    // failure with exit code 1.
    ASSERT_TRUE (fake.replaceWithText ("not a shared object"));
    const auto run = tovikHost ({ "info", fake.getFullPathName() });
    fake.deleteFile();
    EXPECT_EQ (run.exitCode, 1) << run.printed;
}
