#pragma once

#include "ClapAbi.h"
#include "ClapParameters.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

// Parameter changes the plug-in itself made (editor, preset loading), on their way to the host.
// Any thread but the audio thread adds; process or flush, never both at once, hand them on.
class ClapEventQueue
{
public:
    enum class Kind : std::uint8_t { gestureBegin, value, gestureEnd };

    // False when full: the change still happened, the host learns it from a rescan.
    bool push (Kind kind, int parameterIndex, float normalised) noexcept;

    // Pushes what fits into the host's list; the rest stays for the next call.
    void sendTo (const ClapAbi::OutputEvents& out, const ClapParameters& parameters) noexcept;

    bool isEmpty() const noexcept { return fifo.getNumReady() == 0; }

    static constexpr int capacity = 4096;

private:
    struct Record
    {
        Kind kind = Kind::value;
        int index = 0;
        float value = 0.0f;
    };

    juce::AbstractFifo fifo { capacity };
    std::array<Record, (size_t) capacity> records {};
    juce::SpinLock writeLock;
};
