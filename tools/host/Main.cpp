// tovik-host: loads a VST3 bundle as a DAW does, lists what it offers and renders audio through it.

#include "PluginHost.h"
#include "TestSignal.h"
#include "X11Desktop.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>

namespace
{
int usage()
{
    std::cerr << "usage:\n"
                 "  tovik-host info BUNDLE\n"
                 "  tovik-host render BUNDLE [IN.wav] OUT.wav [--set ID=TEXT]... [--state FILE] [--rate R] [--block N]\n"
                 "  tovik-host snapshot BUNDLE OUT.png [--scale S] [--set ID=TEXT]... [--state FILE]\n"
                 "  (--rate sets the rate of the generated signal, 8000 to 768000 Hz; an input file keeps its own)\n";
    return 2;
}

juce::String layoutName (int in, int out)
{
    return juce::String (in) + "->" + juce::String (out);
}

// The latency the host has been told after prepare and after processing: a plug-in
// announces a change through the message loop, which runs before each reading.
void printLatency (int afterPrepare, int afterProcessing)
{
    if (afterPrepare != afterProcessing)
        std::cout << "latency after prepare: " << afterPrepare << "\n";

    std::cout << "latency: " << afterProcessing << "\n";
}

int info (PluginHost& host)
{
    auto* plugin = host.getInstance();
    const auto& desc = plugin->getPluginDescription();

    std::cout << "name: " << desc.name << "\n"
              << "vendor: " << desc.manufacturerName << "\n"
              << "version: " << desc.version << "\n";

    host.prepare (48000.0, 512);
    const auto afterPrepare = host.settleLatency();
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    host.process (silence, 512);
    printLatency (afterPrepare, host.settleLatency());

    juce::StringArray layouts;
    for (auto [in, out] : { std::pair { 1, 1 }, { 1, 2 }, { 2, 1 }, { 2, 2 }, { 6, 6 } })
        if (host.setLayout (in, out))
            layouts.add (layoutName (in, out));
    host.setLayout (2, 2);
    std::cout << "layouts: " << layouts.joinIntoString (" ") << "\n";

    const auto params = host.describeParameters();
    std::cout << "parameters: " << params.size() << "\n";
    for (const auto& p : params)
        std::cout << p.index << "\t" << p.id << "\t" << p.name << "\t" << p.defaultText << "\t" << p.numSteps << "\n";

    return 0;
}

constexpr double lowestRate = 8000.0, highestRate = 768000.0;
constexpr int largestBlock = 65536;
constexpr juce::int64 longestInput = 1 << 27; // frames: 46 minutes at 48 kHz

bool isNumber (const juce::String& text, bool allowFraction)
{
    return text.isNotEmpty() && text.containsOnly (allowFraction ? "0123456789." : "0123456789")
           && text.indexOfChar ('.') == text.lastIndexOfChar ('.');
}

int refuse (const juce::String& message)
{
    std::cerr << message << "\n";
    return 2;
}

// Writes the whole buffer as 32-bit float WAV; false when any of it failed to reach the file.
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    // Only a regular file is replaced: a device or a folder given as output is never deleted.
    if (std::filesystem::is_regular_file (file.getFullPathName().toStdString()) && ! file.deleteFile())
        return false;

    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;

    auto* fileStream = stream.get();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (fileStream, rate, (unsigned) audio.getNumChannels(), 32, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now

    const auto written = writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()) && writer->flush();
    fileStream->flush();
    const auto ok = written && fileStream->getStatus().wasOk();
    writer.reset();
    return ok;
}

// A command's files and options: --set (repeatable), --state and the numeric
// options the command names.
struct Arguments
{
    juce::StringArray files, sets;
    juce::String stateFile;
    juce::StringPairArray numbers;
    bool valid = true;

    static Arguments parse (const juce::StringArray& args, const juce::StringArray& numberOptions)
    {
        Arguments result;
        for (int i = 0; i < args.size(); ++i)
        {
            const auto& a = args[i];
            const auto hasValue = i + 1 < args.size();
            if (a == "--set" && hasValue)
                result.sets.add (args[++i]);
            else if (a == "--state" && hasValue)
                result.stateFile = args[++i];
            else if (numberOptions.contains (a) && hasValue)
                result.numbers.set (a, args[++i]);
            else if (a.startsWith ("--"))
                result.valid = false;
            else
                result.files.add (a);
        }
        return result;
    }
};

// Reads a saved state for the bundle's format; false, after saying why, when it cannot be read
// or is refused before anything parses it.
bool readState (const juce::File& bundle, const juce::String& stateFile, juce::MemoryBlock& state)
{
    if (! juce::File::getCurrentWorkingDirectory().getChildFile (stateFile).loadFileAsData (state))
    {
        std::cerr << "cannot read " << stateFile << "\n";
        return false;
    }

    if (state.isEmpty())
    {
        std::cerr << "refused " << stateFile << ": the file is empty\n";
        return false;
    }

    if (! PluginHost::isReadableState (bundle, state))
    {
        std::cerr << "refused " << stateFile << ": not a VST3 plug-in state as a host saves it, "
                     "or XML too large, too deeply nested or with declarations\n";
        return false;
    }

    return true;
}

// Loads a saved state, then sets parameters from their display texts, as a session would.
bool applySetup (PluginHost& host, const juce::MemoryBlock& state, const juce::String& stateFile, const juce::StringArray& sets)
{
    if (! state.isEmpty() && ! host.setState (state))
    {
        std::cerr << "refused " << stateFile << ": the plug-in does not take it\n";
        return false;
    }

    for (const auto& s : sets)
    {
        const auto id = s.upToFirstOccurrenceOf ("=", false, false);
        const auto text = s.fromFirstOccurrenceOf ("=", false, false);
        juce::String refusal;
        if (! s.containsChar ('='))
            refusal = "give ID=TEXT";
        else if (host.setParameterText (id, text, refusal))
            continue;

        std::cerr << "--set " << s << ": " << refusal << "\n";
        return false;
    }

    return true;
}

// Why an input file's header cannot be taken at its word, if it cannot: what it declares is
// allocated and rendered. Empty when the file can be read.
juce::String inputRefusal (const juce::AudioFormatReader& reader, juce::int64 fileBytes)
{
    if (reader.numChannels > 2)
        return "it has " + juce::String (reader.numChannels) + " channels; 1 or 2 are taken";

    if (reader.lengthInSamples <= 0)
        return "its header declares " + juce::String (reader.lengthInSamples) + " frames: nothing to render";

    // Uncompressed audio takes a known number of bytes per frame, so the file must hold them all.
    const auto isPcm = reader.getFormatName() == juce::WavAudioFormat().getFormatName()
                       || reader.getFormatName() == juce::AiffAudioFormat().getFormatName();
    const auto declaredBytes = reader.lengthInSamples * (juce::int64) (reader.numChannels * reader.bitsPerSample / 8);
    if (isPcm && declaredBytes > fileBytes)
        return "its header declares " + juce::String (reader.lengthInSamples) + " frames (" + juce::String (declaredBytes)
               + " bytes), more than the file's " + juce::String (fileBytes) + " bytes hold";

    return {};
}

// Everything a render needs that can be checked before the plug-in is loaded.
struct RenderJob
{
    juce::AudioBuffer<float> input;
    double rate = 48000.0;
    int block = 512;
    juce::StringArray sets;
    juce::String stateFile;
    juce::MemoryBlock state;
    juce::File bundle, output;
};

// 0 when the job is ready, else the exit code after its message.
int readRenderArguments (const juce::StringArray& args, RenderJob& job)
{
    const auto a = Arguments::parse (args, { "--rate", "--block" });
    const auto& files = a.files;

    if (! a.valid || files.isEmpty() || files.size() > 2)
        return usage();

    job.sets = a.sets;
    job.stateFile = a.stateFile;
    std::optional<double> requestedRate;

    if (a.numbers.containsKey ("--rate"))
    {
        const auto text = a.numbers["--rate"];
        const auto value = text.getDoubleValue();
        if (! isNumber (text, true) || value < lowestRate || value > highestRate)
            return refuse ("--rate " + text + ": give a sample rate from 8000 to 768000 Hz");
        requestedRate = value;
    }

    if (a.numbers.containsKey ("--block"))
    {
        const auto text = a.numbers["--block"];
        const auto value = text.getLargeIntValue();
        if (! isNumber (text, false) || value < 1 || value > largestBlock)
            return refuse ("--block " + text + ": give a block size from 1 to " + juce::String (largestBlock));
        job.block = (int) value;
    }

    job.rate = requestedRate.value_or (48000.0);
    job.output = juce::File::getCurrentWorkingDirectory().getChildFile (files[files.size() - 1]);

    if (files.size() == 2)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        const auto inputFile = juce::File::getCurrentWorkingDirectory().getChildFile (files[0]);
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (inputFile));
        if (reader == nullptr)
        {
            std::cerr << "cannot read " << files[0] << "\n";
            return 1;
        }

        // The input is rendered at its own rate: it is never resampled.
        if (requestedRate.has_value() && *requestedRate != reader->sampleRate)
            return refuse ("--rate " + juce::String (*requestedRate) + " differs from the " + juce::String (reader->sampleRate)
                           + " Hz of " + files[0] + ", which is not resampled: leave --rate out");

        if (reader->sampleRate < lowestRate || reader->sampleRate > highestRate || reader->lengthInSamples > longestInput)
        {
            std::cerr << files[0] << ": " << reader->sampleRate << " Hz, " << reader->lengthInSamples
                      << " samples; 8000 to 768000 Hz and at most " << longestInput << " samples are rendered\n";
            return 1;
        }

        if (const auto refusal = inputRefusal (*reader, inputFile.getSize()); refusal.isNotEmpty())
        {
            std::cerr << files[0] << ": " << refusal << "\n";
            return 1;
        }

        job.rate = reader->sampleRate;
        job.input.setSize ((int) juce::jlimit (1u, 2u, reader->numChannels), (int) reader->lengthInSamples);
        reader->read (&job.input, 0, job.input.getNumSamples(), 0, true, job.input.getNumChannels() > 1);
    }
    else
    {
        job.input = TestSignal::make (job.rate);
    }

    if (job.stateFile.isNotEmpty() && ! readState (job.bundle, job.stateFile, job.state))
        return 1;

    return 0;
}

int render (PluginHost& host, const RenderJob& job)
{
    const auto channels = job.input.getNumChannels();
    if (! host.setLayout (channels, channels))
    {
        std::cerr << "the plug-in refuses " << layoutName (channels, channels) << "\n";
        return 1;
    }

    if (! applySetup (host, job.state, job.stateFile, job.sets))
        return 1;

    host.prepare (job.rate, job.block);
    const auto afterPrepare = host.settleLatency();
    const auto output = host.process (job.input, job.block);
    const auto afterProcessing = host.settleLatency();

    if (! writeWav (job.output, output, job.rate))
    {
        std::cerr << "cannot write " << job.output.getFullPathName() << "\n";
        return 1;
    }

    printLatency (afterPrepare, afterProcessing);
    return 0;
}
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// What the window shows once a busy machine has finished drawing it: two
// captures in a row agree.
juce::Image settledPicture (juce::Component& editor)
{
    auto picture = X11Desktop::capture (editor.getScreenBounds());
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        PluginHost::pumpMessages (100);
        const auto next = X11Desktop::capture (editor.getScreenBounds());
        if (sameImage (picture, next))
            break;
        picture = next;
    }
    return picture;
}

// Everything a snapshot needs that can be checked before the plug-in is loaded.
struct SnapshotJob
{
    std::optional<double> scale;
    juce::StringArray sets;
    juce::String stateFile;
    juce::MemoryBlock state;
    juce::File output;
};

// 0 when the job is ready, else the exit code after its message.
int readSnapshotArguments (const juce::File& bundle, const juce::StringArray& args, SnapshotJob& job)
{
    const auto a = Arguments::parse (args, { "--scale" });
    if (! a.valid || a.files.size() != 1)
        return usage();

    // The plug-in keeps the size for every later instance: only a number in range may reach it.
    if (a.numbers.containsKey ("--scale"))
    {
        const auto text = a.numbers["--scale"];
        const auto value = text.getDoubleValue();
        if (! isNumber (text, true) || value < 0.5 || value > 2.0)
        {
            std::cerr << "--scale " << text << ": give a scale from 0.5 to 2\n";
            return 1;
        }
        job.scale = value;
    }

    job.sets = a.sets;
    job.stateFile = a.stateFile;
    job.output = juce::File::getCurrentWorkingDirectory().getChildFile (a.files[0]);

    if (job.stateFile.isNotEmpty() && ! readState (bundle, job.stateFile, job.state))
        return 1;

    return 0;
}

// Opens the editor in a real window while audio runs, lets its timers work for a
// while and writes what the screen shows of it.
int snapshot (PluginHost& host, const SnapshotJob& job)
{
    if (! host.setLayout (2, 2) || ! applySetup (host, job.state, job.stateFile, job.sets))
        return 1;

    constexpr double rate = 48000.0;
    constexpr int block = 512;
    host.prepare (rate, block);

    auto* editor = host.openEditor();
    if (editor == nullptr)
    {
        std::cerr << "cannot open the editor (is there a display?)\n";
        return 1;
    }

    // Resized only once its first picture is drawn, and drawn again before audio starts.
    settledPicture (*editor);
    if (const auto scale = job.scale)
    {
        editor->setSize (juce::roundToInt (1000.0 * *scale), juce::roundToInt (750.0 * *scale));
        settledPicture (*editor);
    }

    // Audio runs meanwhile, so the meters show a level; the window's one-shot lock
    // synchronisation comes a second after it opened.
    std::atomic<bool> running { true };
    std::thread audio ([&host, &running]
    {
        const auto signal = TestSignal::make (rate);
        juce::AudioBuffer<float> chunk (2, block);
        for (int start = 0; running; start = (start + block) % (signal.getNumSamples() - block))
        {
            for (int ch = 0; ch < 2; ++ch)
                chunk.copyFrom (ch, 0, signal, ch, start, block);
            host.process (chunk, block);
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    });

    PluginHost::pumpMessages (1400);
    running = false;
    audio.join();
    // The meters hold still without audio.
    const auto picture = settledPicture (*editor);
    host.closeEditor();

    const auto& outFile = job.output;
    outFile.deleteFile();
    juce::FileOutputStream out (outFile);
    juce::PNGImageFormat png;
    if (! picture.isValid() || ! out.openedOk() || ! png.writeImageToStream (picture, out))
    {
        std::cerr << "cannot write " << outFile.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "size: " << picture.getWidth() << "x" << picture.getHeight() << "\n";
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    // Before JUCE opens its own connection to the display.
    X11Desktop::prepare();
    juce::ScopedJuceInitialiser_GUI juceInit;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.size() < 2)
        return usage();

    const auto command = args[0];
    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (args[1]);
    const juce::StringArray options (args.begin() + 2, args.size() - 2);

    if (! ((command == "info" && args.size() == 2) || command == "render" || command == "snapshot"))
        return usage();

    // Bad arguments are refused before the plug-in loads.
    RenderJob job;
    job.bundle = bundle;
    if (command == "render")
        if (const auto failed = readRenderArguments (options, job))
            return failed;

    SnapshotJob snapshotJob;
    if (command == "snapshot")
        if (const auto failed = readSnapshotArguments (bundle, options, snapshotJob))
            return failed;

    PluginHost host;
    juce::String error;
    if (! host.load (bundle, error))
    {
        std::cerr << "cannot load " << bundle.getFullPathName() << ": " << error << "\n";
        return 1;
    }

    if (command == "render")
        return render (host, job);

    return command == "snapshot" ? snapshot (host, snapshotJob) : info (host);
}
