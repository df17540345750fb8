#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>

// A fixed text kept scrambled in the binary and unscrambled only when used, so
// that signatures and messages do not show up in a plain dump of the module.
// Declare instances constexpr: the scrambling then happens at compile time.
template <size_t N>
class HiddenText
{
public:
    constexpr HiddenText (const char (&text)[N])
    {
        for (size_t i = 0; i < N; ++i)
            scrambled[i] = (char) (text[i] ^ keyAt (i));
    }

    juce::String reveal() const
    {
        std::array<char, N> plain {};
        // Read through volatile: an optimiser that sees the constant bytes would
        // otherwise unscramble them at compile time and keep the plain text.
        const volatile char* source = scrambled.data();

        for (size_t i = 0; i < N; ++i)
            plain[i] = (char) (source[i] ^ keyAt (i));

        return juce::String::fromUTF8 (plain.data(), (int) N - 1);
    }

private:
    static constexpr char keyAt (size_t i) { return (char) (0x5a + 31 * (i % 7)); }

    std::array<char, N> scrambled {};
};
