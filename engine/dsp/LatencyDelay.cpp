#include "LatencyDelay.h"

#include <algorithm>

LatencyDelay::LatencyDelay()
{
    buffer.clear();
    leftRing = buffer.getWritePointer (0);
    rightRing = buffer.getWritePointer (1);
}

void LatencyDelay::clear (int recentFrames) noexcept
{
    // The newest frame is at writeIndex and older ones follow it upwards, wrapping at the end.
    const auto frames = juce::jlimit (0, capacity, recentFrames);
    const auto first = juce::jmin (frames, capacity - writeIndex);

    for (auto* ring : { leftRing, rightRing })
    {
        std::fill (ring + writeIndex, ring + writeIndex + first, 0.0f);
        std::fill (ring, ring + (frames - first), 0.0f);
    }
}
