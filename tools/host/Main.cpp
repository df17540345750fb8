// tovik-host: loads a VST3 bundle as a DAW does, lists what it offers and renders audio through it.

#include "PluginHost.h"
#include "TestSignal.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
int usage()
{
    std::cerr << "usage:\n"
                 "  tovik-host info BUNDLE\n"
                 "  tovik-host render BUNDLE [IN.wav] OUT.wav [--set ID=TEXT]... [--state FILE] [--rate R] [--block N]\n";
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

int render (PluginHost& host, const juce::StringArray& args)
{
    juce::StringArray files;
    juce::StringArray sets;
    juce::String stateFile;
    double rate = 48000.0;
    int block = 512;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        if (a == "--set" && i + 1 < args.size())
            sets.add (args[++i]);
        else if (a == "--state" && i + 1 < args.size())
            stateFile = args[++i];
        else if (a == "--rate" && i + 1 < args.size())
            rate = args[++i].getDoubleValue();
        else if (a == "--block" && i + 1 < args.size())
            block = args[++i].getIntValue();
        else if (a.startsWith ("--"))
            return usage();
        else
            files.add (a);
    }

    if (files.isEmpty() || files.size() > 2 || rate <= 0.0 || block < 1)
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

    if (stateFile.isNotEmpty())
    {
        juce::MemoryBlock state;
        if (! juce::File::getCurrentWorkingDirectory().getChildFile (stateFile).loadFileAsData (state))
        {
            std::cerr << "cannot read " << stateFile << "\n";
            return 1;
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
            return 1;
        }
    }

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
} // namespace

int main (int argc, char* argv[])
{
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

    return usage();
}
