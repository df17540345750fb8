#include "TextCodec.h"

#include <vector>

namespace
{
bool isBase64Character (juce::juce_wchar c)
{
    return c == '.' || c == '+' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Exactly what the framework's toBase64Encoding writes: a decimal byte count, a
// dot, and as many characters as those bytes need. Checked before decoding, as
// the framework's decoder would reserve whatever count it is given.
bool isBase64BlockText (const juce::String& text)
{
    const auto dot = text.indexOfChar ('.');

    if (dot < 1 || dot > 9 || ! text.substring (0, dot).containsOnly ("0123456789"))
        return false;

    const auto data = text.substring (dot + 1);

    for (auto p = data.getCharPointer(); ! p.isEmpty(); ++p)
        if (! isBase64Character (*p))
            return false;

    const auto numBytes = (juce::int64) text.substring (0, dot).getLargeIntValue();
    return (juce::int64) data.length() == (numBytes * 8 + 5) / 6;
}
} // namespace

TextCodec::TextCodec (const juce::String& keyToUse)
    : key (keyToUse)
{
    juce::MemoryBlock block;

    if (block.fromBase64Encoding (alphabetText))
        alphabet = juce::String::fromUTF8 (static_cast<const char*> (block.getData()), (int) block.getSize());

    alphabetLength = alphabet.length();
}

juce::String TextCodec::decode (const juce::String& scrambled) const
{
    if (key.isEmpty())
        return {};

    std::vector<juce::juce_wchar> letters, keyLetters;

    for (auto p = alphabet.getCharPointer(); ! p.isEmpty(); ++p)
        letters.push_back (*p);

    for (auto p = key.getCharPointer(); ! p.isEmpty(); ++p)
        keyLetters.push_back (*p);

    const auto positionOf = [&letters] (juce::juce_wchar c)
    {
        for (size_t i = 0; i < letters.size(); ++i)
            if (letters[i] == c)
                return (int) i;

        return -1;
    };

    const auto n = alphabetLength;
    juce::String shifted;
    size_t i = 0;

    for (auto p = scrambled.getCharPointer(); ! p.isEmpty(); ++p, ++i)
    {
        const auto c = positionOf (*p);
        const auto k = positionOf (keyLetters[i % keyLetters.size()]);
        auto v = n == 0 ? 0 : (c - k) % n;

        if (v < 0)
            v += n;

        if (n > 0)
            shifted += juce::String::charToString (letters[(size_t) v]);
    }

    if (! isBase64BlockText (shifted))
        return shifted;

    juce::MemoryBlock block;

    if (! block.fromBase64Encoding (shifted) || block.getSize() < 2)
        return shifted;

    // The text ends at the first zero byte; bytes that are not UTF-8 count as no block.
    const auto* bytes = static_cast<const char*> (block.getData());
    size_t textBytes = 0;

    while (textBytes < block.getSize() && bytes[textBytes] != 0)
        ++textBytes;

    if (! juce::CharPointer_UTF8::isValidString (bytes, (int) textBytes))
        return shifted;

    return juce::String::fromUTF8 (bytes, (int) textBytes);
}
