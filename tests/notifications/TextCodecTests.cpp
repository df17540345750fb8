#include "notifications/TextCodec.h"

#include <gtest/gtest.h>

namespace
{
// The inverse rule, written independently of the codec's compile-time encoder:
// the framework's own base64 memory-block text, shifted forward by the key.
juce::String shiftForward (const juce::String& text, const juce::String& key, const juce::String& alphabet)
{
    const auto n = alphabet.length();
    juce::String result;

    for (int i = 0; i < text.length(); ++i)
    {
        const auto c = alphabet.indexOfChar (text[i]);
        const auto k = alphabet.indexOfChar (key[i % key.length()]);
        result += juce::String::charToString (alphabet[(c + k) % n]);
    }

    return result;
}

juce::String encode (const juce::String& plain, const juce::String& key, const juce::String& alphabet)
{
    const juce::MemoryBlock block (plain.toRawUTF8(), plain.getNumBytesAsUTF8());
    return shiftForward (block.toBase64Encoding(), key, alphabet);
}

juce::String randomText (juce::Random& random, const juce::String& alphabet, int length)
{
    juce::String text;

    for (int i = 0; i < length; ++i)
    {
        switch (random.nextInt (4))
        {
            case 0:  text += juce::String::charToString (alphabet[random.nextInt (alphabet.length())]); break;
            case 1:  text += juce::String::charToString ((juce::juce_wchar) (0x20 + random.nextInt (0x5f))); break;
            case 2:  text += juce::String::charToString ((juce::juce_wchar) (0xa0 + random.nextInt (0x700))); break;
            default: text += juce::String::charToString ((juce::juce_wchar) (0x1f300 + random.nextInt (0x200))); break;
        }
    }

    return text;
}

const juce::String& alphabet()
{
    static const juce::String letters = TextCodec ("k").getAlphabet();
    return letters;
}
} // namespace

TEST (TextCodec, AlphabetHoldsTheBase64CharactersOnceEach)
{
    const auto& letters = alphabet();
    ASSERT_EQ (letters.length(), (int) TextCodec::alphabetSize);

    for (int i = 0; i < letters.length(); ++i)
        EXPECT_EQ (letters.indexOfChar (letters[i]), i) << "repeated " << juce::String::charToString (letters[i]);

    for (auto c : juce::String (".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"))
        EXPECT_GE (letters.indexOfChar (c), 0) << juce::String::charToString (c);
}

TEST (TextCodec, RoundTripsRandomTextsAndKeys)
{
    juce::Random random (20240611);

    for (int round = 0; round < 500; ++round)
    {
        // Two bytes at least: a one-byte block is left shifted by design.
        auto plain = randomText (random, alphabet(), 1 + random.nextInt (120));
        if (plain.getNumBytesAsUTF8() < 2)
            plain += "x";

        juce::String key;
        for (int i = 0, length = 1 + random.nextInt (40); i < length; ++i)
            key += juce::String::charToString (alphabet()[random.nextInt (alphabet().length())]);

        EXPECT_EQ (TextCodec (key).decode (encode (plain, key, alphabet())), plain)
            << "round " << round << ", key " << key;
    }
}

TEST (TextCodec, CompileTimeScramblingMatchesTheInverseRule)
{
    constexpr auto scrambled = TextCodec::scramble ("http://127.0.0.1:8080/news/", "T4m_vR:9k-Lq2/wZ");
    EXPECT_EQ (scrambled.toString(), encode ("http://127.0.0.1:8080/news/", "T4m_vR:9k-Lq2/wZ", alphabet()));
    EXPECT_EQ (TextCodec ("T4m_vR:9k-Lq2/wZ").decode (scrambled.toString()), "http://127.0.0.1:8080/news/");

    // Byte counts of one, two and three digits.
    constexpr auto tenBytes = TextCodec::scramble ("0123456789", "k");
    constexpr auto hundredBytes = TextCodec::scramble (
        "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789", "k");
    EXPECT_EQ (TextCodec ("k").decode (tenBytes.toString()), "0123456789");
    EXPECT_EQ (TextCodec ("k").decode (hundredBytes.toString()), juce::String::repeatedString ("0123456789", 10));

    constexpr auto empty = TextCodec::scramble ("", "k");
    EXPECT_TRUE (empty.toString().isEmpty());
}

TEST (TextCodec, EdgeCases)
{
    const juce::String key ("Lq2/wZ");

    EXPECT_TRUE (TextCodec (key).decode ({}).isEmpty()) << "empty input";
    EXPECT_TRUE (TextCodec ({}).decode (encode ("some text", "k", alphabet())).isEmpty()) << "empty key";

    // A one-byte block is a valid base64 text but is handed back shifted, not decoded.
    const auto oneByte = juce::MemoryBlock ("x", 1).toBase64Encoding();
    EXPECT_EQ (TextCodec (key).decode (shiftForward (oneByte, key, alphabet())), oneByte);

    // Only the first characters of a key longer than the input count.
    const auto shortScrambled = encode ("ok", key, alphabet());
    EXPECT_EQ (TextCodec (key + "XYZ0123456789abcdef").decode (shortScrambled), "ok");

    // Text that only looks like a block is handed back as it is: a count that no
    // data backs (which the framework's decoder would try to allocate), a negative
    // count, characters outside the base64 set, no dot.
    for (auto form : { "99999999999.AAAA", "4000000000.AAAAAA", "-5.AAAA", "3.AA:A", "AAAA", "2.AAA.A" })
        EXPECT_EQ (TextCodec (key).decode (shiftForward (form, key, alphabet())), form) << form;

    // Characters outside the alphabet, in the text or the key, still give one
    // alphabet character each and never fail.
    const auto odd = TextCodec (juce::CharPointer_UTF8 ("\xc3\xa9 ")).decode (juce::CharPointer_UTF8 ("a \xe2\x82\xac\xf0\x9f\x8e\xb5z"));
    ASSERT_EQ (odd.length(), 5);
    for (auto c : odd)
        EXPECT_GE (alphabet().indexOfChar (c), 0);
}
