#pragma once

// Single-channel transposed direct form II section. Peak and shelf cuts are the
// exact inverses of their boosts, so a boost followed by the same cut is flat.
// Types: 0 low-pass, 1 high-pass, 2 band-pass, 3 notch, 4 peak, 5 low shelf, 6 high shelf.
class Biquad
{
public:
    // frequency is a fraction of the sample rate (0 ... 0.5).
    Biquad (int type, double frequency, double q, double gainDb);

    void design();

    // source and destination may be the same buffer.
    void processBlock (const float* source, float* destination, int numSamples) noexcept;

    float processSample (float x) noexcept
    {
        const float y = b0 * x + s1;
        s1 = b1 * x + s2 - a1 * y;
        s2 = b2 * x - a2 * y;
        return y;
    }

    void clearMemory() noexcept { s1 = s2 = 0.0f; }

private:
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f;
    float a1 = 0.0f, a2 = 0.0f;
    float frequency;
    float q;
    float gainDb;
    float s1 = 0.0f, s2 = 0.0f;
    int type;
};
