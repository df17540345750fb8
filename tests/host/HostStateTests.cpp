/*
 * Tests that the plug-in's saved state survives a round trip through the VST3 host, and that
 * malformed state bytes leave the parameters as they were. The helpers in the anonymous namespace
 * unwrap the host's binary XML and decode the base64 "IComponent" text into the plug-in's own
 * block. They can also rebuild the host state around replacement plug-in XML. The tests use them
 * to set the module order, which no parameter exposes, and the second test builds its hostile
 * payload by hand in the same layout.
 */
#include "PluginHost.h"

#include <gtest/gtest.h>

// The plug-in's own state travels inside the VST3 host's state: in the
// "IComponent" element, base64, as the framework's binary XML followed by the
// VST3 wrapper's own data. These helpers reach in to read and edit it.
namespace
{
// Keeps the parsed host tree next to the decoded component bytes, so withPluginXml can edit the
// "IComponent" element in place and re-encode the whole tree.
struct ComponentState
{
    std::unique_ptr<juce::XmlElement> host;
    juce::MemoryBlock component;
};

ComponentState open (const juce::MemoryBlock& hostState)
{
    ComponentState s;
    // Null when the bytes are not the framework's binary XML; the component block then stays
    // empty.
    s.host = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (s.host != nullptr)
        if (auto* child = s.host->getChildByName ("IComponent"))
            s.component.fromBase64Encoding (child->getAllSubText());
    return s;
}

std::unique_ptr<juce::XmlElement> pluginXml (const juce::MemoryBlock& hostState)
{
    const auto s = open (hostState);
    // Parses only the leading binary XML of the component block; the wrapper's data after it is
    // not part of the result.
    return juce::AudioProcessor::getXmlFromBinary (s.component.getData(), (int) s.component.getSize());
}

juce::MemoryBlock withPluginXml (const juce::MemoryBlock& hostState, const juce::XmlElement& xml)
{
    auto s = open (hostState);
    // Size of the old binary XML: an 8-byte header whose second four bytes hold the text length,
    // then the text, then one terminating zero. For example, a 100-byte text gives 8 + 100 + 1 =
    // 109 bytes to drop.
    const auto oldLength = 8 + (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (s.component.getData(), 4)) + 1;

    juce::MemoryBlock component;
    juce::AudioProcessor::copyXmlToBinary (xml, component);
    // Appends the wrapper's own data that followed the old XML, so only the plug-in's part of the
    // component changes.
    component.append (juce::addBytesToPointer (s.component.getData(), oldLength), s.component.getSize() - oldLength);

    auto* child = s.host->getChildByName ("IComponent");
    // Removes the old base64 text first, so the element holds one text node and not two.
    child->deleteAllChildElements();
    child->addTextElement (component.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*s.host, result);
    return result;
}

// Normalised 0..1 values of all parameters in host order, used to compare two instances or one
// instance before and after.
std::vector<float> values (PluginHost& host)
{
    std::vector<float> v;
    for (auto* p : host.getParameters())
        v.push_back (p->getValue());
    return v;
}
} // namespace

TEST (HostState, RestoringIntoAFreshInstanceReproducesParametersAndModuleOrder)
{
    PluginHost source;
    juce::String error;
    ASSERT_TRUE (source.load (juce::File (TOVIK_VST3_BUNDLE), error)) << error;

    int i = 0;
    for (auto* p : source.getParameters())
    {
        const auto steps = p->getNumSteps();
        // Stepped parameters with 2 to 99 steps get a step picked by index: i = 3 with 7 steps
        // gives (1 + 3 % 6) / 6 = 4/6, and 2 steps always give 1.0. Other parameters get 0.05 +
        // 0.031 * i, which for i = 26 is 0.856.
        const auto position = steps > 1 && steps < 100 ? (float) (1 + i % (steps - 1)) / (float) (steps - 1)
                                                       : 0.05f + 0.031f * (float) i;
        // When the chosen position equals the default, its mirror 1 - position is used. This moves
        // the value off its default unless the position is 0.5.
        p->setValueNotifyingHost (juce::approximatelyEqual (p->getDefaultValue(), position) ? 1.0f - position : position);
        ++i;
    }

    // The module order is not a VST3 parameter: it is set through the state itself.
    auto xml = pluginXml (source.getState());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Tovik_SETTINGS");
    for (int slot = 0; slot < 4; ++slot)
        xml->setAttribute ("Module" + juce::String (slot), (slot + 2) % 4);
    // Writes the edited XML back through the host state, with the wrapper data kept.
    source.setState (withPluginXml (source.getState(), *xml));

    const auto saved = source.getState();
    const auto savedXml = pluginXml (saved);
    ASSERT_NE (savedXml, nullptr);
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ (savedXml->getIntAttribute ("Module" + juce::String (slot)), (slot + 2) % 4) << "slot " << slot;

    PluginHost restored;
    ASSERT_TRUE (restored.load (juce::File (TOVIK_VST3_BUNDLE), error)) << error;
    restored.setState (saved);

    const auto expected = values (source);
    const auto actual = values (restored);
    ASSERT_EQ (actual.size(), expected.size());
    // Fixes the count at 27, so the plug-in adding or dropping a parameter fails here even when
    // both instances agree.
    ASSERT_EQ (actual.size(), 27u);
    for (size_t p = 0; p < actual.size(); ++p)
        EXPECT_NEAR (actual[p], expected[p], 1.0e-6f) << restored.getParameters()[(int) p]->getName (50);

    const auto restoredXml = pluginXml (restored.getState());
    ASSERT_NE (restoredXml, nullptr);
    // Passing false makes attribute order count as well.
    EXPECT_TRUE (restoredXml->isEquivalentTo (savedXml.get(), false));
    EXPECT_EQ (restored.getState(), saved) << "saving again gives the same bytes";
}

TEST (HostState, BrokenStateBytesLeaveTheInstanceRunning)
{
    PluginHost host;
    juce::String error;
    ASSERT_TRUE (host.load (juce::File (TOVIK_VST3_BUNDLE), error)) << error;
    const auto before = values (host);

    juce::XmlElement hostile ("Tovik_SETTINGS");
    hostile.setAttribute ("Mix", "nan");
    // A slot value outside 0..3.
    hostile.setAttribute ("Module0", "7");
    auto text = hostile.toString();
    // Drops the XML declaration up to "?>" so that a DOCTYPE can come first. It then declares a
    // self-referring entity and puts a reference to it where the Mix value was.
    text = "<!DOCTYPE a [<!ENTITY e \"&e;\">]>" + text.fromFirstOccurrenceOf ("?>", false, false).replace ("nan", "&e;");

    juce::MemoryBlock component;
    // Lays out binary XML by hand: a 4-byte header, the text length and the text with its
    // terminating zero, the layout that withPluginXml skips over. No wrapper data follows it.
    component.append ("\x56\x43\x32\x21", 4);
    const auto length = (juce::uint32) text.getNumBytesAsUTF8();
    component.append (&length, 4);
    // The + 1 writes the terminating zero that the layout includes.
    component.append (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);

    juce::XmlElement hostXml ("VST3PluginState");
    hostXml.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (hostXml, state);
    host.setState (state);

    // Every parameter must keep its value. A crash or hang would end the test before this check.
    EXPECT_EQ (values (host), before);
}
