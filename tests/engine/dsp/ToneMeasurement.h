#pragma once

#include <cmath>
#include <functional>

// Gain in dB of a mono processor for a sine at the given frequency: settle for
// half a second, then project input and output onto the tone over one second.
inline double toneGainDb (const std::function<float (float)>& process, double frequency, double sampleRate)
{
    const double w = 2.0 * 3.14159265358979323846 * frequency / sampleRate;
    const int settle = (int) (sampleRate * 0.5);
    const int length = (int) sampleRate;
    double inSin = 0.0, inCos = 0.0, outSin = 0.0, outCos = 0.0;

    for (int n = 0; n < settle + length; ++n)
    {
        const double x = std::sin (w * n) * 0.25;
        const double y = process ((float) x);

        if (n >= settle)
        {
            inSin += x * std::sin (w * n);
            inCos += x * std::cos (w * n);
            outSin += y * std::sin (w * n);
            outCos += y * std::cos (w * n);
        }
    }

    return 20.0 * std::log10 (std::hypot (outSin, outCos) / std::hypot (inSin, inCos));
}
