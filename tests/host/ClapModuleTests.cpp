/*
 * These tests check the built module file: its file and folder names, and that `nm` finds
 * clap_entry as its only defined dynamic symbol. They check the version and plug-in descriptor
 * that the entry and factory report, and that the factory refuses unknown ids, missing ids or
 * hosts, and hosts of another major version. A last test loads the module in two rounds, creates
 * two instances in each, and checks that they share no parameter values and that destroying one
 * leaves the other able to process.
 */
#include "ClapTestHelpers.h"

#include <cstring>

using ClapTest::moduleFile;

TEST (ClapModule, IsOneSharedObjectThatExportsOnlyClapEntry)
{
    const auto file = moduleFile();
    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
    EXPECT_EQ (file.getFileName(), "Tovik.clap");
    EXPECT_EQ (file.getParentDirectory().getFileName(), "CLAP");

    juce::ChildProcess nm;
    // `nm -D --defined-only` prints one line per defined dynamic symbol, with the symbol name
    // last.
    ASSERT_TRUE (nm.start (juce::StringArray { "nm", "-D", "--defined-only", file.getFullPathName() }));
    const auto symbols = juce::StringArray::fromLines (nm.readAllProcessOutput().trim());
    ASSERT_EQ (nm.getExitCode(), 0u);

    // Our copy of the framework stays private: a host with its own copy must not bind to ours.
    juce::StringArray exported;
    for (const auto& line : symbols)
        if (line.isNotEmpty())
            exported.add (line.fromLastOccurrenceOf (" ", false, false));

    // Joining all names must give exactly clap_entry; any other exported symbol makes the string
    // longer.
    EXPECT_EQ (exported.joinIntoString (","), "clap_entry");
}

TEST (ClapModule, DescribesTovikAndOnlyTovik)
{
    ClapModule module;
    juce::String error;
    ASSERT_TRUE (module.load (moduleFile(), error)) << error;

    const auto* entry = module.getEntry();
    EXPECT_EQ (entry->clapVersion.major, 1u);
    EXPECT_EQ (entry->getFactory ("clap.no-such-factory"), nullptr);

    const auto* factory = module.getFactory();
    ASSERT_EQ (factory->getPluginCount (factory), 1u);
    // With a single plug-in, index 1 is already past the end and must give null.
    EXPECT_EQ (factory->getPluginDescriptor (factory, 1), nullptr);

    const auto* d = module.getDescriptor();
    ASSERT_NE (d, nullptr);
    EXPECT_STREQ (d->id, "com.Mellorvane.Tovik");
    EXPECT_STREQ (d->name, "Tovik");
    EXPECT_STREQ (d->vendor, "Mellorvane");
    EXPECT_STREQ (d->version, "1.1.0");
    EXPECT_EQ (d->clapVersion.major, 1u);
    EXPECT_EQ (module.getFeatures(), juce::StringArray ({ "audio-effect", "stereo", "mono" }));
}

TEST (ClapModule, FactoryRefusesUnknownIdsAndMissingHosts)
{
    ClapModule module;
    juce::String error;
    ASSERT_TRUE (module.load (moduleFile(), error)) << error;
    const auto* factory = module.getFactory();

    ClapAbi::Host host {};
    host.clapVersion = ClapAbi::version;

    EXPECT_EQ (factory->createPlugin (factory, &host, "com.Mellorvane.Other"), nullptr);
    // A null plug-in id and a null host pointer are both refused, not dereferenced.
    EXPECT_EQ (factory->createPlugin (factory, &host, nullptr), nullptr);
    EXPECT_EQ (factory->createPlugin (factory, nullptr, "com.Mellorvane.Tovik"), nullptr);

    // A host from the development series speaks another ABI.
    host.clapVersion = { 0, 16, 0 };
    EXPECT_EQ (factory->createPlugin (factory, &host, "com.Mellorvane.Tovik"), nullptr);
}

TEST (ClapModule, LoadsTwiceInARowAndRunsTwoInstancesSideBySide)
{
    for (int round = 0; round < 2; ++round)
    {
        ClapModule module;
        juce::String error;
        ASSERT_TRUE (module.load (moduleFile(), error)) << error;

        ClapHost a, b;
        ASSERT_TRUE (a.create (module, error)) << error;
        ASSERT_TRUE (b.create (module, error)) << error;

        // Only a's Output is moved to 0; b keeps its default, so equal values would mean the two
        // instances share storage.
        ClapTest::setPosition (a, "Output", 0.0f);
        EXPECT_NE (*a.getParamValue (a.findParam ("Output")->info.id), *b.getParamValue (b.findParam ("Output")->info.id))
            << "instances share no parameters";

        // a is destroyed first, and b must still select, activate, start and process on its own.
        a.destroy();
        // Short-circuit order follows the lifecycle: the layout must be selected while inactive,
        // before activation and start.
        ASSERT_TRUE (b.selectLayout (2, 2) && b.activate (48000.0, 1, 256) && b.startProcessing());
        juce::AudioBuffer<float> input (2, 256), output (2, 256);
        input.clear();
        ClapHost::EventList in, out;
        EXPECT_EQ (b.process (input, output, in, out), ClapAbi::ProcessStatus::continueProcessing);
        b.destroy();
    }
}
