#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The built-in signal that `tovik-host render` feeds when no input file is given:
// two seconds of a stereo mix of tones, a sweep and clicks at -12 dBFS peaks.
struct TestSignal
{
    static juce::AudioBuffer<float> make (double sampleRate, double seconds = 2.0);
    static juce::AudioBuffer<float> impulse (int numChannels, int length, int position, float height = 1.0f);
    static juce::AudioBuffer<float> sine (int numChannels, int length, double sampleRate, double frequency, float amplitude);
};
