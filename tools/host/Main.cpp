// tovik-host: loads a VST3 bundle as a DAW does, lists what it offers and renders audio through it.

#include "PluginHost.h"
#include "TestSignal.h"
#include "X11Desktop.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <iostream>
#include <thread>

namespace
{
int usage()
{
    std::cerr << "usage:\n"
                 "  tovik-host info BUNDLE\n"
                 "  tovik-host render BUNDLE [IN.wav] OUT.wav [--set ID=TEXT]... [--state FILE] [--rate R] [--block N]\n"
                 "  tovik-host snapshot BUNDLE OUT.png [--scale S] [--set ID=TEXT]... [--state FILE]\n";
    return 2;
}

juce::String layoutName (int in, int out)
{
    return juce::String (in) + "->" + juce::String (out);
}

int info (PluginHost& host)
{
    auto* plugin = host.getInstance();
    const auto& desc = plugin->getPluginDescription();

    std::cout << "name: " << desc.name << "\n"
              << "vendor: " << desc.manufacturerName << "\n"
              << "version: " << desc.version << "\n";

    host.prepare (48000.0, 512);
    std::cout << "latency: " << host.getLatencySamples() << "\n";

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

    double number (const juce::String& option, double fallback) const
    {
        return numbers.containsKey (option) ? numbers[option].getDoubleValue() : fallback;
    }
};

// Loads a saved state, then sets parameters from their display texts, as a session would.
bool applySetup (PluginHost& host, const juce::String& stateFile, const juce::StringArray& sets)
{
    if (stateFile.isNotEmpty())
    {
        juce::MemoryBlock state;
        if (! juce::File::getCurrentWorkingDirectory().getChildFile (stateFile).loadFileAsData (state))
        {
            std::cerr << "cannot read " << stateFile << "\n";
            return false;
        }
        host.setState (state);
    }

    for (const auto& s : sets)
    {
        const auto id = s.upToFirstOccurrenceOf ("=", false, false);
        const auto text = s.fromFirstOccurrenceOf ("=", false, false);
        if (! host.setParameterText (id, text))
        {
            std::cerr << "no parameter " << id << "\n";
            return false;
        }
    }

    return true;
}

int render (PluginHost& host, const juce::StringArray& args)
{
    const auto a = Arguments::parse (args, { "--rate", "--block" });
    const auto& files = a.files;
    auto rate = a.number ("--rate", 48000.0);
    const auto block = (int) a.number ("--block", 512.0);

    if (! a.valid || files.isEmpty() || files.size() > 2 || rate <= 0.0 || block < 1)
        return usage();

    juce::AudioBuffer<float> input;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    if (files.size() == 2)
    {
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File::getCurrentWorkingDirectory().getChildFile (files[0])));
        if (reader == nullptr)
        {
            std::cerr << "cannot read " << files[0] << "\n";
            return 1;
        }
        rate = reader->sampleRate;
        input.setSize ((int) juce::jlimit (1u, 2u, reader->numChannels), (int) reader->lengthInSamples);
        reader->read (&input, 0, input.getNumSamples(), 0, true, input.getNumChannels() > 1);
    }
    else
    {
        input = TestSignal::make (rate);
    }

    const auto channels = input.getNumChannels();
    if (! host.setLayout (channels, channels))
    {
        std::cerr << "the plug-in refuses " << layoutName (channels, channels) << "\n";
        return 1;
    }

    if (! applySetup (host, a.stateFile, a.sets))
        return 1;

    host.prepare (rate, block);
    const auto output = host.process (input, block);

    const auto outFile = juce::File::getCurrentWorkingDirectory().getChildFile (files[files.size() - 1]);
    outFile.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (outFile.createOutputStream().release());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        stream != nullptr ? wav.createWriterFor (stream.get(), rate, (unsigned) output.getNumChannels(), 32, {}, 0) : nullptr);

    if (writer == nullptr)
    {
        std::cerr << "cannot write " << outFile.getFullPathName() << "\n";
        return 1;
    }
    stream.release(); // the writer owns it now

    writer->writeFromAudioSampleBuffer (output, 0, output.getNumSamples());
    writer.reset();

    std::cout << "latency: " << host.getLatencySamples() << "\n";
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

// Opens the editor in a real window while audio runs, lets its timers work for a
// while and writes what the screen shows of it.
int snapshot (PluginHost& host, const juce::StringArray& args)
{
    const auto a = Arguments::parse (args, { "--scale" });
    const auto scale = a.number ("--scale", 0.0);

    if (! a.valid || a.files.size() != 1 || (scale != 0.0 && (scale < 0.5 || scale > 2.0)))
        return usage();

    if (! host.setLayout (2, 2) || ! applySetup (host, a.stateFile, a.sets))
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
    if (scale != 0.0)
    {
        editor->setSize (juce::roundToInt (1000.0 * scale), juce::roundToInt (750.0 * scale));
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

    const auto outFile = juce::File::getCurrentWorkingDirectory().getChildFile (a.files[0]);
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

    PluginHost host;
    juce::String error;
    if (! host.load (bundle, error))
    {
        std::cerr << "cannot load " << bundle.getFullPathName() << ": " << error << "\n";
        return 1;
    }

    if (command == "info" && args.size() == 2)
        return info (host);

    if (command == "render")
        return render (host, juce::StringArray (args.begin() + 2, args.size() - 2));

    if (command == "snapshot")
        return snapshot (host, juce::StringArray (args.begin() + 2, args.size() - 2));

    return usage();
}
