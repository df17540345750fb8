/*
 * Builds test buffers: a stereo mix for renders, a single impulse and a plain sine. Each method
 * fills its buffer directly, and impulse clears its buffer before setting one sample per channel.
 */
#include "TestSignal.h"

#include <cmath>

juce::AudioBuffer<float> TestSignal::make (double sampleRate, double seconds)
{
    // The length truncates; for example, 48000 Hz for 2 s gives 96000 samples.
    const auto length = (int) (sampleRate * seconds);
    juce::AudioBuffer<float> buffer (2, length);
    double sweepPhase = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const auto t = (double) i / sampleRate;
        // The sweep rises exponentially from 40 Hz toward 40 × 400 = 16000 Hz at the end. Its
        // phase is accumulated because its frequency changes every sample.
        const auto sweepHz = 40.0 * std::pow (400.0, t / seconds);
        sweepPhase += juce::MathConstants<double>::twoPi * sweepHz / sampleRate;

        const auto tone = 0.5 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t)
                        + 0.25 * std::sin (juce::MathConstants<double>::twoPi * 1760.0 * t);
        // A click comes every sampleRate / 4 samples, starting at sample 0; at 48000 Hz that is
        // every 12000 samples.
        const auto click = (i % (int) (sampleRate / 4.0)) == 0 ? 1.0 : 0.0;

        buffer.setSample (0, i, (float) (0.25 * (tone + 0.5 * std::sin (sweepPhase) + click) * 0.5));
        // The sweep enters the two channels with opposite sign, so left and right differ only in
        // the sweep.
        buffer.setSample (1, i, (float) (0.25 * (tone - 0.5 * std::sin (sweepPhase) + click) * 0.5));
    }

    return buffer;
}

juce::AudioBuffer<float> TestSignal::impulse (int numChannels, int length, int position, float height)
{
    juce::AudioBuffer<float> buffer (numChannels, length);
    buffer.clear();
    for (int ch = 0; ch < numChannels; ++ch)
        buffer.setSample (ch, position, height);
    return buffer;
}

juce::AudioBuffer<float> TestSignal::sine (int numChannels, int length, double sampleRate, double frequency, float amplitude)
{
    juce::AudioBuffer<float> buffer (numChannels, length);
    for (int i = 0; i < length; ++i)
    {
        // The phase comes from the sample index, so every channel starts at zero and carries the
        // same value.
        const auto v = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.setSample (ch, i, v);
    }
    return buffer;
}
