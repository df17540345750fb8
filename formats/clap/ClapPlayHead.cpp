/*
 * Turns the host's CLAP transport into the processor's JUCE position. beginBlock stores the
 * block's transport and zeroes both offsets, update replaces it from a transport event at a sample
 * offset, and moveTo records where the next part starts. getPosition then moves tempo, seconds and
 * beats on by the samples between the transport's offset and the part's start.
 */
#include "ClapPlayHead.h"

void ClapPlayHead::beginBlock (const ClapAbi::EventTransport* transport, double sampleRate) noexcept
{
    hasTransport = transport != nullptr;
    if (hasTransport)
        current = *transport;

    rate = sampleRate;
    transportOffset = 0;
    partOffset = 0;
}

void ClapPlayHead::update (const ClapAbi::EventTransport& transport, std::uint32_t offset) noexcept
{
    current = transport;
    hasTransport = true;
    transportOffset = offset;
}

void ClapPlayHead::moveTo (std::uint32_t offset) noexcept
{
    partOffset = offset;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ClapPlayHead::getPosition() const
{
    if (! hasTransport)
        return {};

    using namespace ClapAbi;
    const auto flags = current.flags;
    // Only a part that starts after the transport's offset moves on. For example, a transport at
    // offset 0 and a part at 512 at 48000 Hz give 512 samples, about 0.0107 s.
    const auto elapsedSamples = partOffset > transportOffset ? (double) (partOffset - transportOffset) : 0.0;
    const auto elapsedSeconds = rate > 0.0 ? elapsedSamples / rate : 0.0;
    const auto tempo = (flags & TransportFlag::hasTempo) != 0 ? current.tempo : 0.0;
    const auto playing = (flags & TransportFlag::isPlaying) != 0;

    PositionInfo info;
    info.setIsPlaying (playing);
    info.setIsRecording ((flags & TransportFlag::isRecording) != 0);
    info.setIsLooping ((flags & TransportFlag::isLoopActive) != 0);

    if ((flags & TransportFlag::hasTempo) != 0)
        info.setBpm (tempo + current.tempoInc * elapsedSamples);

    if ((flags & TransportFlag::hasTimeSignature) != 0)
        info.setTimeSignature (TimeSignature { (int) current.timeSignatureNumerator, (int) current.timeSignatureDenominator });

    // A stopped transport does not move inside the block.
    const auto advance = playing ? elapsedSeconds : 0.0;

    if ((flags & TransportFlag::hasSecondsTimeline) != 0)
    {
        // Positions are fixed-point and divided by their factor. The time in samples is rounded
        // from these seconds, so it follows the host's seconds timeline rather than a count of
        // processed samples.
        const auto seconds = (double) current.songPosSeconds / (double) secTimeFactor + advance;
        info.setTimeInSeconds (seconds);
        info.setTimeInSamples ((juce::int64) std::llround (seconds * rate));
    }

    if ((flags & TransportFlag::hasBeatsTimeline) != 0)
    {
        // Beats move on by seconds × tempo / 60, so 0.5 s at 120 BPM is 1 beat. Without a tempo
        // flag the tempo is 0 and the beat position stays put. The block's starting tempo is used
        // here, not the incremented one.
        info.setPpqPosition ((double) current.songPosBeats / (double) beatTimeFactor + advance * tempo / 60.0);
        info.setPpqPositionOfLastBarStart ((double) current.barStart / (double) beatTimeFactor);
        info.setBarCount (current.barNumber);

        if ((flags & TransportFlag::isLoopActive) != 0)
            info.setLoopPoints (LoopPoints { (double) current.loopStartBeats / (double) beatTimeFactor,
                                             (double) current.loopEndBeats / (double) beatTimeFactor });
    }

    return info;
}
