#include "GuardedXmlReader.h"

#include <cstring>
#include <limits>

namespace
{
constexpr juce::uint32 binaryXmlMagic = 0x21324356;

bool isNameChar (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

// The parser reads an entity up to its ';' but can step one character past a
// malformed one, or run on to a ';' far away: either way it would skip text the
// nesting count has seen. Only a plain run of letters, digits and '#' up to a
// ';' reads the same to both.
bool skipEntity (juce::String::CharPointerType& p)
{
    ++p;
    int length = 0;

    while (*p != ';')
    {
        const auto c = *p;

        if (! (juce::CharacterFunctions::isLetterOrDigit (c) && c < 128) && c != '#')
            return false;

        ++p;
        ++length;
    }

    ++p;
    return length > 0;
}
} // namespace

bool GuardedXmlReader::isAcceptable (const juce::String& text)
{
    auto p = text.getCharPointer();
    int depth = 0;
    bool elementSeen = false;

    auto skipPast = [&p] (const char* terminator)
    {
        const auto found = p.indexOf (juce::CharPointer_ASCII (terminator));
        if (found < 0)
            return false;

        p += found + (int) std::strlen (terminator);
        return true;
    };

    while (! p.isEmpty())
    {
        if (*p == '&')
        {
            if (! skipEntity (p))
                return false;

            continue;
        }

        if (*p != '<')
        {
            ++p;
            continue;
        }

        const auto next = p[1];

        if (next == '!')
        {
            // Comments and character data only: DOCTYPE, ENTITY and the rest are refused.
            if (p.compareUpTo (juce::CharPointer_ASCII ("<!--"), 4) == 0)
            {
                p += 4;
                if (! skipPast ("-->"))
                    return true; // unterminated: the parser refuses it
            }
            else if (p.compareUpTo (juce::CharPointer_ASCII ("<![CDATA["), 9) == 0)
            {
                p += 9;
                if (! skipPast ("]]>"))
                    return true;
            }
            else
            {
                return false;
            }
        }
        else if (next == '?')
        {
            // Only the declaration before the root; inside elements the parser would take it for a child.
            if (elementSeen)
                return false;

            p += 2;
            if (! skipPast ("?>"))
                return true;
        }
        else if (next == '/')
        {
            --depth;
            p += 2;
            if (! skipPast (">"))
                return true;
        }
        else
        {
            elementSeen = true;

            if (++depth > maxNestingDepth)
                return false;

            // Read the tag exactly as the parser does. Where the parser would stop early
            // (a quote not after '=', a comment inside the tag, a value without quotes)
            // it goes on reading the rest as children this walk would not count.
            p = (p + 1).findEndOfWhitespace();

            if (! isNameChar (*p))
                return false;

            while (isNameChar (*p))
                ++p;

            for (;;)
            {
                p = p.findEndOfWhitespace();

                if (*p == '/' && p[1] == '>')
                {
                    --depth;
                    p += 2;
                    break;
                }

                if (*p == '>')
                {
                    ++p;
                    break;
                }

                if (! isNameChar (*p))
                    return false;

                while (isNameChar (*p))
                    ++p;

                p = p.findEndOfWhitespace();

                if (*p != '=')
                    return false;

                p = (p + 1).findEndOfWhitespace();
                const auto quote = *p;

                if (quote != '"' && quote != '\'')
                    return false;

                ++p;

                while (*p != quote)
                {
                    if (p.isEmpty())
                        return false;

                    if (*p == '&')
                    {
                        if (! skipEntity (p))
                            return false;
                    }
                    else
                    {
                        ++p;
                    }
                }

                ++p;
            }
        }
    }

    return true;
}

std::unique_ptr<juce::XmlElement> GuardedXmlReader::parseText (const juce::String& text)
{
    if (text.isEmpty() || (int) text.getNumBytesAsUTF8() > maxDocumentBytes || ! isAcceptable (text))
        return {};

    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> GuardedXmlReader::parseFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    // One open stream, read to its end: the framework's loadFileAsData compares the
    // bytes read with the size asked afresh, and fails whenever another instance
    // renames a new version over the file in between.
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};

    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, maxDocumentBytes + 1);

    if (bytes.getSize() == 0 || bytes.getSize() > (size_t) maxDocumentBytes)
        return {};

    auto* data = static_cast<const char*> (bytes.getData());
    auto size = bytes.getSize();

    // A UTF-8 byte order mark is allowed; anything that is not valid UTF-8 is not a document of ours.
    if (size >= 3 && (juce::uint8) data[0] == 0xef && (juce::uint8) data[1] == 0xbb && (juce::uint8) data[2] == 0xbf)
    {
        data += 3;
        size -= 3;
    }

    if (! juce::CharPointer_UTF8::isValidString (data, (int) size))
        return {};

    return parseText (juce::String::fromUTF8 (data, (int) size));
}

std::unique_ptr<juce::XmlElement> GuardedXmlReader::parseBinary (const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    if (juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return {};

    const auto declaredLength = (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto length = juce::jmin (declaredLength, sizeInBytes - 8);

    if (length == 0 || length > (size_t) maxDocumentBytes)
        return {};

    auto* text = static_cast<const char*> (data) + 8;

    // The stored text ends with a terminating zero; stop at the first one.
    size_t textLength = 0;
    while (textLength < length && text[textLength] != 0)
        ++textLength;

    if (textLength == 0 || ! juce::CharPointer_UTF8::isValidString (text, (int) textLength))
        return {};

    return parseText (juce::String::fromUTF8 (text, (int) textLength));
}

double GuardedXmlReader::readDouble (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const auto start = p;

    if (*p == '-' || *p == '+')
        ++p;

    bool negative = *start == '-';
    bool mantissaDigits = false;

    while (p.isDigit() || *p == '.')
    {
        mantissaDigits = mantissaDigits || p.isDigit();
        ++p;
    }

    if (mantissaDigits && (*p == 'e' || *p == 'E'))
    {
        auto q = p + 1;
        const bool negativeExponent = *q == '-';

        if (*q == '-' || *q == '+')
            ++q;

        while (*q == '0')
            ++q;

        int significant = 0;
        for (auto r = q; r.isDigit(); ++r)
            ++significant;

        // The framework's exponent accumulator overflows past nine digits; four already leave the double range.
        if (significant > 4)
        {
            if (negativeExponent)
                return negative ? -0.0 : 0.0;

            const auto inf = std::numeric_limits<double>::infinity();
            return negative ? -inf : inf;
        }
    }

    return text.getDoubleValue();
}

int GuardedXmlReader::readInt (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';

    if (negative)
        ++p;

    juce::int64 v = 0;

    while (p.isDigit())
    {
        v = juce::jmin ((juce::int64) std::numeric_limits<int>::max() + 1, v * 10 + (*p - '0'));
        ++p;
    }

    if (negative)
        return (int) -v;

    return (int) juce::jmin ((juce::int64) std::numeric_limits<int>::max(), v);
}
