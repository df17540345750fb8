/*
 * Tests GuardedXmlReader's three entry points. isAcceptable is the check run on raw text before
 * parsing, parseText returns null for any document it refuses, and parseBinary reads the block
 * that juce::AudioProcessor::copyXmlToBinary writes. Refused input covers declarations, processing
 * instructions inside the root, nesting past maxNestingDepth, text past maxDocumentBytes, empty
 * text, and tags or entities that could hide their true depth. Accepted input confirms that the
 * framework's own output, escapes, CDATA and nesting exactly at the limit still read.
 */
#include "engine/GuardedXmlReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

TEST (GuardedXmlReader, RefusesDeclarationsDeepNestingAndOversizedText)
{
    struct Case { const char* name; juce::String text; };
    // The deep case opens maxNestingDepth + 1 tags and never closes them. The oversized case wraps
    // maxDocumentBytes characters in nine more bytes of markup, so it lies past the limit whether
    // the limit is inclusive or not.
    const Case refused[] = {
        { "self-referential entity", "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a v=\"&e;\"/>" },
        { "external DTD", "<!DOCTYPE a SYSTEM \"/etc/passwd\"><a/>" },
        { "entity inside the root", "<a><!ENTITY e \"x\"></a>" },
        { "lower-case doctype", "<!doctype a><a/>" },
        { "processing instruction inside the root", "<a><?x?></a>" },
        { "deep nesting", juce::String::repeatedString ("<a>", GuardedXmlReader::maxNestingDepth + 1) },
        { "oversized", "<a v=\"" + juce::String::repeatedString ("x", GuardedXmlReader::maxDocumentBytes) + "\"/>" },
        { "empty", "" },
    };

    // Streaming the case name means a failing expectation reports which input slipped through.
    for (const auto& c : refused)
        EXPECT_EQ (GuardedXmlReader::parseText (c.text), nullptr) << c.name;

    // These inputs put "<", "/>" and "<!DOCTYPE" inside quoted values or CDATA, and a declaration
    // and a comment before the root. The check must track quotes and CDATA rather than refuse
    // every raw "<!" or "<".
    const Case accepted[] = {
        { "declaration and comment", "<?xml version=\"1.0\"?>\r\n<!-- note --><a v=\"1\"/>" },
        { "quoted brackets", "<a v=\"<b>\" w='/>'><c/></a>" },
        { "character data", "<a><![CDATA[<!DOCTYPE x>]]></a>" },
        { "nesting at the limit", juce::String::repeatedString ("<a>", GuardedXmlReader::maxNestingDepth)
                                      + juce::String::repeatedString ("</a>", GuardedXmlReader::maxNestingDepth) },
    };

    for (const auto& c : accepted)
        EXPECT_NE (GuardedXmlReader::parseText (c.text), nullptr) << c.name;
}

// Each of these makes the parser stop reading a tag, a value or an entity at a
// different place than a naive scan would, so that it nests deeper than the
// scan counts: every one must be refused however shallow it looks.
TEST (GuardedXmlReader, RefusesTextThatHidesNestingFromTheCheck)
{
    // Each hidden run of opens goes eight levels past the limit, so it is caught only if the check
    // counts those levels.
    const auto levels = GuardedXmlReader::maxNestingDepth + 8;
    const auto opens = juce::String::repeatedString ("<x>", levels);

    struct Case { const char* name; juce::String text; };
    const Case refused[] = {
        { "quote outside a value", "<r><a \"" + opens },
        { "value without quotes", "<r><a b=c'" + opens + "'>" },
        { "comment inside a tag", juce::String::repeatedString ("<a <!--/>-->>", levels) },
        { "entity that swallows a value's closing quote", "<r><a b=\"&#x\" c=\"" + opens + "\"/>" },
        { "entity that swallows a closing tag", juce::String::repeatedString ("<a>&#x</a>", levels) },
        { "entity that runs on to a far semicolon", juce::String::repeatedString ("<a>&e</a>", levels) + ";" },
        { "bare ampersand", "<a>fish & chips</a>" },
        { "tag without a name", "<r>< />" },
    };

    for (const auto& c : refused)
    {
        // Both calls are checked so that the pre-parse test refuses on its own, rather than the
        // input failing only later inside the parser.
        EXPECT_FALSE (GuardedXmlReader::isAcceptable (c.text)) << c.name;
        EXPECT_EQ (GuardedXmlReader::parseText (c.text), nullptr) << c.name;
    }

    // Everything the framework writes still reads, escapes included.
    juce::XmlElement written ("Tovik_SETTINGS");
    // The value holds backslashes, an ampersand, both quote kinds, angle brackets, a tab and
    // CR/LF. toString must escape every one, and the reader must accept each escape.
    written.setAttribute ("Preset", "C:\\Presets\\Fish & \"Chips\" <1>\tx\r\n'it'.mvp");
    written.setAttribute ("Mix", 0.25);
    written.addTextElement ("a & b < c");

    // The second text puts CR/LF inside a tag, spaces around "=", a single-quoted value using
    // &amp; and both decimal and hex character references, an apostrophe inside double quotes, and
    // a space before the end tag's ">".
    for (const auto& text : { written.toString(), juce::String ("<a\r\n   v = 'x&amp;&#10;&#x41;' w=\"'\"  >x &gt; y</a >") })
    {
        EXPECT_TRUE (GuardedXmlReader::isAcceptable (text)) << text;
        const auto read = GuardedXmlReader::parseText (text);
        ASSERT_NE (read, nullptr) << text;
    }

    // Passing false to isEquivalentTo makes the round trip also keep attributes in their written
    // order.
    EXPECT_TRUE (GuardedXmlReader::parseText (written.toString())->isEquivalentTo (&written, false));
}

TEST (GuardedXmlReader, BinaryFormMatchesTheFrameworkAndRefusesDamage)
{
    juce::XmlElement element ("Tovik_SETTINGS");
    element.setAttribute ("Mix", 0.25);
    juce::MemoryBlock block;
    // The damage offsets below rely on the block's layout: a 4-byte magic number at 0, a 4-byte
    // length at 4 with its low byte first, then the UTF-8 text from byte 8.
    juce::AudioProcessor::copyXmlToBinary (element, block);

    const auto read = GuardedXmlReader::parseBinary (block.getData(), block.getSize());
    ASSERT_NE (read, nullptr);
    EXPECT_TRUE (read->isEquivalentTo (&element, false));

    struct Case { const char* name; juce::MemoryBlock bytes; };
    // Each case copies the good block and overwrites a single byte, so only one thing is wrong at
    // a time.
    auto damaged = [&block] (size_t index, char value) { auto b = block; b[index] = value; return b; };
    // Zeroing byte 4 alone yields a zero length only because this short document's length fits in
    // that low byte. Byte 12 lies inside the text.
    const Case refused[] = {
        { "too short", juce::MemoryBlock (block.getData(), 8) },
        { "wrong magic", damaged (0, 'x') },
        { "zero length", damaged (4, 0) },
        { "invalid UTF-8", damaged (12, '\xff') },
    };

    for (const auto& c : refused)
        EXPECT_EQ (GuardedXmlReader::parseBinary (c.bytes.getData(), c.bytes.getSize()), nullptr) << c.name;

    // A declared length beyond the data is cut at the data's end, as the framework does.
    auto longer = block;
    // Setting byte 5 to 0x7f adds 0x7f00 (32512) to the declared length, far beyond the block, yet
    // parsing must still succeed.
    longer[5] = '\x7f';
    EXPECT_NE (GuardedXmlReader::parseBinary (longer.getData(), longer.getSize()), nullptr);
    // A null pointer with a nonzero size must give null rather than be read.
    EXPECT_EQ (GuardedXmlReader::parseBinary (nullptr, 100), nullptr);
}
