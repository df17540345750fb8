#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The one way outside XML (host state, preset files, clipboard text, settings
// files) reaches the framework's parser. The parser follows entity declarations
// without limit, reads files that a DTD names and recurses once per nesting
// level, so documents with declarations, too deep nesting or too many bytes are
// refused before it sees them. A refused document reads as no document at all.
class GuardedXmlReader
{
public:
    static constexpr int maxDocumentBytes = 1 << 20;
    static constexpr int maxNestingDepth = 32;

    static std::unique_ptr<juce::XmlElement> parseText (const juce::String& text);
    static std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);
    // The framework's binary XML form (magic number, length, UTF-8 text).
    static std::unique_ptr<juce::XmlElement> parseBinary (const void* data, size_t sizeInBytes);

    // True when the text holds no declaration, nests no deeper than the limit and
    // holds nothing (odd tags, malformed entities) that the parser would read
    // differently from this check.
    static bool isAcceptable (const juce::String& text);

    // The framework's number readers, without their overflow on over-long
    // exponents and integers: a huge exponent reads as infinity or 0, and an
    // integer beyond the int range saturates.
    static double readDouble (const juce::String& text);
    static int readInt (const juce::String& text);
};
