/*
 * Sets up the two-level random table and the 100 Hz output lowpass; prepare rescales the table
 * step to the sample rate, and setRate clamps the rate to at least 0.01 Hz before recomputing it.
 */
#include "WavetableLfo.h"

#include <algorithm>
#include <cmath>

WavetableLfo::WavetableLfo()
    : b (std::exp (-juce::MathConstants<double>::twoPi * 0.45)),
      increment ((float) (1.0 / 44100.0 * tableSize))
{
    a0 = 1.0 - b;
    outputGain.setCurrentAndTargetValue (1.0f);
    drawTable();
}

void WavetableLfo::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    // At 48 kHz a 1 Hz rate steps 1024/48000 ≈ 0.0213 table entries per sample, one pass per
    // second.
    increment = (float) ((double) rate / sampleRate * tableSize);
    outputGain.reset (sampleRate, 0.01);
    cutoffRatio = 100.0 / sampleRate;
    b = std::exp (-juce::MathConstants<double>::twoPi * cutoffRatio);
    a0 = 1.0 - b;
}

void WavetableLfo::setRate (float hz)
{
    if (hz == rate)
        return;

    // NaN is treated like any rate below the floor.
    rate = hz >= 0.01f ? hz : 0.01f;
    increment = (float) ((double) rate / sampleRate * tableSize);
}

void WavetableLfo::drawTable() noexcept
{
    const auto first = 2.0f * random.nextFloat() - 1.0f;
    const auto second = 2.0f * random.nextFloat() - 1.0f;
    std::fill (randomTable, randomTable + tableSize / 2, first);
    std::fill (randomTable + tableSize / 2, randomTable + tableSize + 1, second);
}
