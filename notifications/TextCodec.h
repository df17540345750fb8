#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <stdexcept>

// Turns a built-in scrambled text back into plain text: each character is
// shifted back along the codec's own alphabet by the matching key character,
// and the shifted text, when it is the framework's base64 memory-block text, is
// decoded into UTF-8 bytes. Only the program's own built-in texts come here.
class TextCodec
{
public:
    // An empty key decodes nothing: decode() then returns an empty text.
    explicit TextCodec (const juce::String& keyToUse);

    juce::String decode (const juce::String& scrambled) const;
    const juce::String& getAlphabet() const noexcept { return alphabet; }

    // A built-in text prepared at compile time, so that only its scrambled form
    // is in the binary. The empty text stays empty.
    template <size_t Length>
    struct Scrambled
    {
        std::array<char, Length + 1> chars {};

        juce::String toString() const { return juce::String::fromUTF8 (chars.data(), (int) Length); }
    };

    // The inverse of decode(): the plain text in the framework's base64 memory-block
    // form, each character shifted forward by the key. Every key character must be
    // in the alphabet, or the build fails.
    template <size_t TextSize, size_t KeySize>
    static constexpr auto scramble (const char (&plain)[TextSize], const char (&keyText)[KeySize])
    {
        constexpr auto numBytes = TextSize - 1;
        constexpr auto length = numBytes == 0 ? 0 : numDigits (numBytes) + 1 + (numBytes * 8 + 5) / 6;
        static_assert (KeySize > 1, "the key must not be empty");

        Scrambled<length> result;

        if constexpr (length > 0)
        {
            const auto letters = decodeAlphabet();
            std::array<char, length> form {};
            size_t pos = 0;

            for (size_t divisor = power10 (numDigits (numBytes) - 1); divisor > 0; divisor /= 10)
                form[pos++] = (char) ('0' + (numBytes / divisor) % 10);

            form[pos++] = '.';

            for (size_t i = 0; pos < length; ++i)
                form[pos++] = base64Table[bitRange (plain, numBytes, i * 6)];

            for (size_t i = 0; i < length; ++i)
            {
                const auto c = indexIn (letters, form[i]);
                const auto k = indexIn (letters, keyText[i % (KeySize - 1)]);

                if (c < 0 || k < 0)
                    throw std::logic_error ("character outside the codec's alphabet");

                result.chars[i] = letters[(size_t) (c + k) % alphabetSize];
            }
        }

        return result;
    }

    static constexpr size_t alphabetSize = 70;

private:
    static constexpr const char* base64Table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    // The alphabet, kept in the framework's base64 memory-block form.
    static constexpr const char* alphabetText =
        "70.kYVU4rRLIoDT10BYXk2anIVZDEkQycmZ9gjTufidg41ZWMVSYASa38jKTwTPyrTQ0biMeYkVCIyQrQiNgHmSBAWczM0YwA";

    static constexpr size_t numDigits (size_t n) { return n < 10 ? 1 : 1 + numDigits (n / 10); }
    static constexpr size_t power10 (size_t n) { return n == 0 ? 1 : 10 * power10 (n - 1); }

    template <size_t Size>
    static constexpr int indexIn (const std::array<char, Size>& letters, char c)
    {
        for (size_t i = 0; i < Size; ++i)
            if (letters[i] == c)
                return (int) i;

        return -1;
    }

    static constexpr int base64Value (char c)
    {
        for (int i = 0; i < 64; ++i)
            if (base64Table[i] == c)
                return i;

        return -1;
    }

    // Six bits from a bit position, least significant bit of the first byte
    // first: the framework's memory-block bit order.
    static constexpr int bitRange (const char* bytes, size_t numBytes, size_t start)
    {
        int value = 0;

        for (size_t bit = 0; bit < 6; ++bit)
        {
            const auto index = start + bit;

            if (index / 8 < numBytes && (((unsigned char) bytes[index / 8] >> (index % 8)) & 1) != 0)
                value |= 1 << bit;
        }

        return value;
    }

    static constexpr std::array<char, alphabetSize> decodeAlphabet()
    {
        std::array<char, alphabetSize> letters {};
        const char* data = alphabetText;

        while (*data != '.')
            ++data;

        ++data;

        for (size_t i = 0; data[i] != 0; ++i)
        {
            const auto value = base64Value (data[i]);

            for (size_t bit = 0; bit < 6; ++bit)
            {
                const auto index = i * 6 + bit;

                if (index / 8 < alphabetSize && ((value >> bit) & 1) != 0)
                    letters[index / 8] = (char) (letters[index / 8] | (1 << (index % 8)));
            }
        }

        return letters;
    }

    juce::String key;
    juce::String alphabet;
    int alphabetLength = 0;

    JUCE_LEAK_DETECTOR (TextCodec)
};
