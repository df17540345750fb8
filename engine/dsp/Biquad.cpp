/*
 * Turns a normalised frequency, Q and gain into bilinear-transform coefficients for one of seven
 * shapes, with a0 scaled to 1. processSample then runs them with two state values.
 */
#include "Biquad.h"

#include <cmath>

Biquad::Biquad (int designType, double designFrequency, double designQ, double designGainDb)
    : frequency ((float) designFrequency),
      q ((float) designQ),
      gainDb ((float) designGainDb),
      type (designType)
{
    design();
}

void Biquad::design()
{
    // Prewarped frequency: f = 0.25 gives K = tan(pi/4) = 1, so KK = 1. The float casts round
    // these intermediates.
    const double K = (float) std::tan (3.14159265358979 * (double) frequency);
    // 0.115129... is ln 10 / 20, so V is the linear amplitude of |gainDb|: 6 dB gives V ≈ 1.995.
    const double V = (float) std::exp (std::fabs ((double) gainDb) * 0.115129254649702);
    const double KK = K * K;
    const double kq = K / (double) q;
    const double sqrt2K = 1.4142135623731 * K;
    const double sqrt2VK = std::sqrt ((float) V) * ((float) 1.4142135623731 * (float) K);
    // Zero gain takes the boost branch with V = 1, where peak and shelf numerators equal their
    // denominators: flat.
    const bool boost = gainDb >= 0.0f;

    auto store = [this] (double n, double nb0, double nb1, double nb2, double na1, double na2)
    {
        // All five coefficients are scaled by 1/a0. For a low-pass at f 0.25 and q 0.7071, norm ≈
        // 0.2929 gives b ≈ 0.293, 0.586, 0.293, a1 = 0 and a2 ≈ 0.172, which is unity at DC.
        const double norm = (float) n;
        b0 = (float) (nb0 * norm);
        b1 = (float) (nb1 * norm);
        b2 = (float) (nb2 * norm);
        a1 = (float) (na1 * norm);
        a2 = (float) (na2 * norm);
    };

    switch (type)
    {
        case 0: store (1.0 / (1.0 + kq + KK), KK, 2.0 * KK, KK, 2.0 * (KK - 1.0), 1.0 - kq + KK); break;
        case 1: store (1.0 / (1.0 + kq + KK), 1.0, -2.0, 1.0, 2.0 * (KK - 1.0), 1.0 - kq + KK); break;
        case 2: store (1.0 / (1.0 + kq + KK), kq, 0.0, -kq, 2.0 * (KK - 1.0), 1.0 - kq + KK); break;
        case 3: store (1.0 / (1.0 + kq + KK), 1.0 + KK, 2.0 * (KK - 1.0), 1.0 + KK, 2.0 * (KK - 1.0), 1.0 - kq + KK); break;

        case 4:
            if (boost)
                store (1.0 / (1.0 + kq + KK), 1.0 + V * kq + KK, 2.0 * (KK - 1.0), 1.0 - V * kq + KK, 2.0 * (KK - 1.0), 1.0 - kq + KK);
            else
                store (1.0 / (1.0 + V * kq + KK), 1.0 + kq + KK, 2.0 * (KK - 1.0), 1.0 - kq + KK, 2.0 * (KK - 1.0), 1.0 - V * kq + KK);
            break;

        case 5:
            if (boost)
                store (1.0 / (1.0 + sqrt2K + KK), 1.0 + sqrt2VK + V * KK, 2.0 * (V * KK - 1.0), 1.0 - sqrt2VK + V * KK, 2.0 * (KK - 1.0), 1.0 - sqrt2K + KK);
            else
                store (1.0 / (1.0 + sqrt2VK + V * KK), 1.0 + sqrt2K + KK, 2.0 * (KK - 1.0), 1.0 - sqrt2K + KK, 2.0 * (V * KK - 1.0), 1.0 - sqrt2VK + V * KK);
            break;

        case 6:
            if (boost)
                store (1.0 / (1.0 + sqrt2K + KK), V + sqrt2VK + KK, 2.0 * (KK - V), V - sqrt2VK + KK, 2.0 * (KK - 1.0), 1.0 - sqrt2K + KK);
            else
                store (1.0 / (V + sqrt2VK + KK), 1.0 + sqrt2K + KK, 2.0 * (KK - 1.0), 1.0 - sqrt2K + KK, 2.0 * (KK - V), V - sqrt2VK + KK);
            break;

        // Other types leave the coefficients unchanged; after construction that means b0 = 1 and
        // the rest 0, which passes the signal through.
        default:
            break;
    }
}

void Biquad::processBlock (const float* source, float* destination, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        destination[i] = processSample (source[i]);
}
