/*
 * Checks the CLAP module's state against a real host: byte-identical save and load through streams
 * of any chunk size, state blocks moving unchanged between the VST3 and CLAP modules, and refusal
 * of broken blocks or streams with the current settings kept. The helpers feed this:
 * moveEveryParameter pushes every parameter off its default so a restore is visible, values
 * snapshots the plain values in parameter order for comparison, Vst3State unwraps the JUCE host's
 * XML to reach the processor's own block, and framed builds a block with the same header layout
 * from text.
 */
#include "ClapTestHelpers.h"
#include "TestSignal.h"

using namespace ClapAbi;
using ClapTest::Instance;

namespace
{
// The plain value of each parameter, in getParamInfos order, so two instances compare element by
// element; it dereferences getParamValue's result, so every listed id must have a value.
std::vector<double> values (ClapHost& host)
{
    std::vector<double> v;
    for (const auto& p : host.getParamInfos())
        v.push_back (*host.getParamValue (p.info.id));
    return v;
}

// Every parameter away from its default, the stepped ones on a step.
void moveEveryParameter (ClapHost& host)
{
    ClapHost::EventList in, out;
    int i = 0;
    for (const auto& p : host.getParamInfos())
    {
        const auto steps = p.info.maxValue - p.info.minValue;
        // Stepped parameters land on step 1 + i % steps, e.g. min 0, max 4, i = 5 gives 2;
        // continuous ones get 0.05 + 0.031 * i, e.g. i = 3 gives 0.143, so neighbours differ from
        // each other.
        auto plain = (p.info.flags & ParamFlag::isStepped) != 0 ? (double) (1 + i % (int) steps) : 0.05 + 0.031 * i;
        // Mirrors a value that happens to equal the default, e.g. default 1 with max 4 becomes 3,
        // so no parameter stays at its default.
        if (plain == p.info.defaultValue)
            plain = p.info.maxValue - plain;
        in.addParamValue (0, p.info.id, plain, p.info.cookie);
        ++i;
    }
    // All values go in one flush, which is how the helpers set parameters while the instance is
    // inactive.
    host.flush (in, out);
}

// The VST3 module's component state is our processor's state block followed by the VST3
// wrapper's own data; the JUCE host keeps it base64 inside its own XML.
struct Vst3State
{
    explicit Vst3State (const juce::MemoryBlock& hostState)
    {
        host = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        if (host != nullptr)
            if (auto* child = host->getChildByName ("IComponent"))
                component.fromBase64Encoding (child->getAllSubText());
    }

    size_t pluginLength() const
    {
        // The block is a 4-byte tag, a little-endian 32-bit text length at offset 4, the text and
        // a terminating zero, so a length of 100 gives 8 + 100 + 1 = 109 bytes; fewer than 8 bytes
        // cannot hold the header and count as no block.
        return component.getSize() < 8 ? 0 : 8 + (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (component.getData(), 4)) + 1;
    }

    juce::MemoryBlock pluginState() const
    {
        // Clamped to the data present, so a header claiming more bytes than the component holds
        // yields only what is there.
        return { component.getData(), juce::jmin (pluginLength(), component.getSize()) };
    }

    juce::MemoryBlock withPluginState (const juce::MemoryBlock& plugin) const
    {
        juce::MemoryBlock newComponent (plugin);
        // The processor block is replaced while the wrapper's bytes after it are kept as they
        // were.
        newComponent.append (juce::addBytesToPointer (component.getData(), pluginLength()), component.getSize() - pluginLength());

        // Relies on the constructor having found the IComponent element; its text is replaced with
        // the new component in base64.
        auto* child = host->getChildByName ("IComponent");
        child->deleteAllChildElements();
        child->addTextElement (newComponent.toBase64Encoding());

        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (*host, result);
        return result;
    }

    std::unique_ptr<juce::XmlElement> host;
    juce::MemoryBlock component;
};

juce::MemoryBlock framed (const juce::String& text)
{
    juce::MemoryBlock block;
    const auto length = (juce::uint32) text.getNumBytesAsUTF8();
    block.append ("VC2!", 4);
    block.append (&length, 4);
    block.append (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
    return block;
}
} // namespace

TEST (ClapState, SavesAndRestoresByteIdentically)
{
    Instance source;
    ASSERT_TRUE (source.loaded) << source.error;
    moveEveryParameter (source.host);
    const auto saved = source.host.saveState();
    ASSERT_TRUE (saved.has_value());

    // Hosts whose streams move a byte at a time read and write the same bytes.
    for (size_t chunk : { (size_t) 1 << 20, (size_t) 7, (size_t) 1 })
    {
        // Each chunk size is a separate pass with a fresh instance, so a failure names the size.
        SCOPED_TRACE ("chunks of " + juce::String ((int) chunk));
        Instance restored;
        ASSERT_TRUE (restored.loaded) << restored.error;
        ASSERT_TRUE (restored.host.loadState (*saved, chunk));
        EXPECT_EQ (values (restored.host), values (source.host));
        EXPECT_EQ (*restored.host.saveState (chunk), *saved);

        // The host reads the new values itself and records none of them as automation.
        EXPECT_EQ (restored.host.requests.paramRescans.load(), 1);
        // The rescan must include the values flag, since the restored values differ from the fresh
        // instance's defaults.
        EXPECT_NE (restored.host.requests.paramRescanFlags.load() & (int) ParamRescan::values, 0);
        ClapHost::EventList in, out;
        restored.host.flush (in, out);
        // An empty flush after the restore must bring back no events, so the restore produced no
        // parameter changes for the host to record.
        EXPECT_EQ (out.size(), 0);
    }
}

TEST (ClapState, MovesBetweenTheVst3AndClapModulesUnchanged)
{
    juce::String error;

    // VST3 into CLAP, with a module order only a state can carry.
    PluginHost vst3;
    ASSERT_TRUE (vst3.load (juce::File (TOVIK_VST3_BUNDLE), error)) << error;
    int i = 0;
    for (auto* p : vst3.getParameters())
        p->setValueNotifyingHost (p->getNumSteps() > 1 && p->getNumSteps() < 100 ? (float) (1 + i++ % (p->getNumSteps() - 1)) / (float) (p->getNumSteps() - 1)
                                                                              : 0.07f + 0.029f * (float) i++);

    const Vst3State original (vst3.getState());
    // The length passed includes the 8-byte header, which getXmlFromBinary reads itself.
    auto xml = juce::AudioProcessor::getXmlFromBinary (original.component.getData(), (int) original.pluginLength());
    ASSERT_NE (xml, nullptr);
    for (int slot = 0; slot < 4; ++slot)
        xml->setAttribute ("Module" + juce::String (slot), 3 - slot);
    juce::MemoryBlock reordered;
    juce::AudioProcessor::copyXmlToBinary (*xml, reordered);
    vst3.setState (original.withPluginState (reordered));

    // Read back after setState, so the bytes are the processor's own re-serialisation of the
    // reordered settings.
    const auto vst3Bytes = Vst3State (vst3.getState()).pluginState();
    ASSERT_GT (vst3Bytes.getSize(), 100u);

    Instance clap;
    ASSERT_TRUE (clap.loaded) << clap.error;
    ASSERT_TRUE (clap.host.loadState (vst3Bytes));
    EXPECT_EQ (*clap.host.saveState(), vst3Bytes);

    const auto clapParams = clap.host.getParamInfos();
    const auto vst3Params = vst3.getParameters();
    for (size_t k = 0; k < clapParams.size(); ++k)
    {
        const auto& c = clapParams[k];
        // The CLAP plain value is mapped back to 0..1 over its range to compare with the VST3
        // normalised value; parameter k of one module is paired with parameter k of the other.
        const auto position = (*clap.host.getParamValue (c.info.id) - c.info.minValue) / (c.info.maxValue - c.info.minValue);
        EXPECT_NEAR (position, vst3Params[(int) k]->getValue(), 1.0e-6) << c.name();
    }

    // And back: the CLAP module's state, moved on, into a fresh VST3 instance.
    moveEveryParameter (clap.host);
    const auto clapBytes = *clap.host.saveState();
    ASSERT_NE (clapBytes, vst3Bytes);

    PluginHost back;
    ASSERT_TRUE (back.load (juce::File (TOVIK_VST3_BUNDLE), error)) << error;
    // A fresh instance's wrapper data carries the CLAP block, so only the processor's part comes
    // from the CLAP module.
    back.setState (Vst3State (back.getState()).withPluginState (clapBytes));
    EXPECT_EQ (Vst3State (back.getState()).pluginState(), clapBytes);
}

TEST (ClapState, ReportsWhetherTheStateWasRestoredAndKeepsTheCurrentOneOtherwise)
{
    Instance good;
    ASSERT_TRUE (good.loaded) << good.error;
    moveEveryParameter (good.host);
    ClapTest::setPosition (good.host, "Mix", 0.9f);
    const auto valid = *good.host.saveState();
    const auto validValues = values (good.host);

    juce::MemoryBlock noise (4096);
    juce::Random random (42);
    random.fillBitsRandomly (noise.getData(), noise.getSize());

    juce::MemoryBlock hugeLength ("VC2!", 4);
    const juce::uint32 big = 0xfffffff0u;
    hugeLength.append (&big, 4);
    hugeLength.append ("<a/>", 5);

    // The whole state, but a length that ends inside its first tag.
    juce::MemoryBlock shortLength (valid);
    const juce::uint32 inTheFirstTag = 40;
    // Overwrites the length field at offset 4, leaving the tag and all the text in place.
    std::memcpy (juce::addBytesToPointer (shortLength.getData(), 4), &inTheFirstTag, 4);

    enum Outcome { refused, acceptedUnchanged, restored };
    struct Case { const char* name; juce::MemoryBlock bytes; Outcome outcome; };
    const Case cases[] = {
        { "empty", {}, refused },
        { "noise", noise, refused },
        { "length beyond the data", hugeLength, refused },
        { "first half of a state", juce::MemoryBlock (valid.getData(), valid.getSize() / 2), refused },
        { "length shorter than the text", shortLength, refused },
        { "entity bomb", framed ("<!DOCTYPE a [<!ENTITY e \"&e;\">]><Tovik_SETTINGS Mix=\"&e;\"/>"), refused },
        { "deep nesting", framed ("<Tovik_SETTINGS>" + juce::String::repeatedString ("<a>", 100000) + "</Tovik_SETTINGS>"), refused },
        // A document the processor reads, and ignores as not its own.
        { "another product's state", framed ("<Other_SETTINGS Mix=\"0\" Module0=\"3\"/>"), acceptedUnchanged },
        { "a state of ours", valid, restored },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Instance plugin;
        ASSERT_TRUE (plugin.loaded) << plugin.error;
        moveEveryParameter (plugin.host);
        const auto before = values (plugin.host);
        const auto bytesBefore = *plugin.host.saveState();
        // The good instance also has Mix at 0.9, so its values differ from those of a plain
        // moveEveryParameter and a restore is observable.
        ASSERT_NE (before, validValues);

        // Anything other than a refusal reports success, including a foreign document that changes
        // nothing.
        EXPECT_EQ (plugin.host.loadState (c.bytes), c.outcome != refused);
        EXPECT_EQ (values (plugin.host), c.outcome == restored ? validValues : before);
        EXPECT_EQ (*plugin.host.saveState(), c.outcome == restored ? valid : bytesBefore);
        // A refusal is the host's only word of it: no rescan of values that did not change.
        EXPECT_EQ (plugin.host.requests.paramRescans.load(), c.outcome == refused ? 0 : 1);

        ASSERT_TRUE (plugin.start (48000.0, 256));
        const auto output = ClapTest::run (plugin.host, TestSignal::make (48000.0, 0.05), 2, 256);
        // Whatever the outcome, the instance must still start and produce sound afterwards.
        EXPECT_GT (output.getMagnitude (0, output.getNumSamples()), 0.0f);
    }
}

TEST (ClapState, RefusesBrokenStreams)
{
    Instance plugin;
    ASSERT_TRUE (plugin.loaded) << plugin.error;
    const auto* p = plugin.host.getPlugin();
    const auto valid = *plugin.host.saveState();
    moveEveryParameter (plugin.host);
    const auto before = values (plugin.host);

    // data is used only for its size; reads fill the buffer with 'x' bytes rather than the saved
    // state.
    struct Source { const juce::MemoryBlock* data; std::int64_t position; int mode; };
    enum { failHalfWay, endless, overReports };

    for (int mode : { failHalfWay, endless, overReports })
    {
        SCOPED_TRACE (mode);
        Source source { &valid, 0, mode };
        InputStream stream { &source, [] (const InputStream* s, void* buffer, std::uint64_t size) -> std::int64_t
        {
            auto& src = *static_cast<Source*> (s->ctx);
            // Fails with -1 once more than half of the state's size has been read, after up to 64
            // bytes per call before that.
            if (src.mode == failHalfWay && src.position > (std::int64_t) src.data->getSize() / 2)
                return -1;
            if (src.mode == overReports)
                return (std::int64_t) size + 1;

            const auto n = (std::int64_t) juce::jmin<std::uint64_t> (size, 64);
            std::memset (buffer, 'x', (size_t) n);
            src.position += n;
            return n;
        } };

        // The endless mode never signals an end, so load must give up on its own for this call to
        // return.
        EXPECT_FALSE (plugin.host.state->load (p, &stream));
        EXPECT_EQ (values (plugin.host), before);
    }

    // Writers that fail, or that take nothing, get a refusal and no endless loop.
    for (std::int64_t answer : { (std::int64_t) -1, (std::int64_t) 0 })
    {
        OutputStream sink { &answer, [] (const OutputStream* s, const void*, std::uint64_t) { return *static_cast<std::int64_t*> (s->ctx); } };
        EXPECT_FALSE (plugin.host.state->save (p, &sink));
    }
}
