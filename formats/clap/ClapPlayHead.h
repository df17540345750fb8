#pragma once

#include "ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The host's transport as the processor's play head. The host gives the transport at the start of
// each block (and may update it inside the block); when we process a block in parts, each part
// sees the position moved on by the samples before it.
class ClapPlayHead : public juce::AudioPlayHead
{
public:
    // Audio thread, at the start of a block: null means a free-running host.
    void beginBlock (const ClapAbi::EventTransport* transport, double sampleRate) noexcept;
    // Audio thread: a transport event inside the block, at the given sample offset.
    void update (const ClapAbi::EventTransport& transport, std::uint32_t offset) noexcept;
    // Audio thread: the next part of the block starts at this offset.
    void moveTo (std::uint32_t offset) noexcept;

    juce::Optional<PositionInfo> getPosition() const override;

private:
    ClapAbi::EventTransport current {};
    bool hasTransport = false;
    double rate = 44100.0;
    std::uint32_t transportOffset = 0; // where in the block `current` applies
    std::uint32_t partOffset = 0;
};
