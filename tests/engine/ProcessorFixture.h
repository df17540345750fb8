/*
 * Builds one TovikInput ready to process at a fixed rate and block size, with helpers to set
 * parameters, feed a long buffer through in host-sized blocks, and make and measure test signals.
 * The constructor seeds the four random sources from one seed with fixed offsets, so each draws a
 * different stream yet repeats from run to run. It sets the rate and block size before
 * prepareToPlay.
 */
#pragma once

#include "engine/TovikInput.h"

#include <gtest/gtest.h>

#include <memory>

// A processor prepared at a rate and block size, with its random sources seeded
// so that two instances given the same input give the same output.
struct ProcessorFixture
{
    explicit ProcessorFixture (double rate = 48000.0, int block = 512, juce::int64 seed = 1234)
        : processor (std::make_unique<TovikInput>()), sampleRate (rate), blockSize (block)
    {
        processor->analogDrift.setSeed (seed);
        processor->highPassDrift.setSeed (seed + 10);
        processor->lowPassDrift.setSeed (seed + 20);
        processor->tripLfo.setSeed (seed + 30);
        processor->setRateAndBufferSizeDetails (rate, block);
        processor->prepareToPlay (rate, block);
    }

    static void set (juce::AudioProcessorParameter* parameter, float position)
    {
        parameter->setValue (position);
    }

    static void setChoice (juce::RangedAudioParameter* parameter, int index)
    {
        // Choice parameters take a 0..1 position, so the index goes through the parameter's own
        // range first.
        parameter->setValue (parameter->convertTo0to1 ((float) index));
    }

    // Runs the whole input through in blocks of the prepared size.
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input)
    {
        auto output = input;
        juce::MidiBuffer midi;

        for (int start = 0; start < output.getNumSamples(); start += blockSize)
        {
            const auto n = juce::jmin (blockSize, output.getNumSamples() - start);
            // The block refers to output's channel memory from start, so processBlock writes
            // straight into output. With 9600 samples and blocks of 97, that gives 98 full blocks
            // and a last one of 94.
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, n);
            processor->processBlock (block, midi);
        }

        return output;
    }

    static juce::AudioBuffer<float> sine (int channels, int length, double rate, double frequency, float amplitude)
    {
        juce::AudioBuffer<float> buffer (channels, length);
        // Every channel gets the same sine, starting at phase 0.
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < length; ++i)
                buffer.setSample (ch, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate));
        return buffer;
    }

    static float rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
    {
        return buffer.getRMSLevel (channel, start, length);
    }

    std::unique_ptr<TovikInput> processor;
    double sampleRate;
    int blockSize;
};
