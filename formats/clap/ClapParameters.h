#pragma once

#include "ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// The processor's parameters as CLAP sees them. A stepped parameter's plain value is its step
// index (0 to steps - 1); any other parameter's plain value is its normalised position 0 to 1.
// Ids are those the VST3 module gives the same parameters, so a host can map automation between
// the two formats.
class ClapParameters
{
public:
    struct Entry
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        ClapAbi::Id id = ClapAbi::invalidId;
        int numSteps = 0; // 0: continuous
    };

    ClapParameters() = default;
    explicit ClapParameters (juce::AudioProcessor& processor);

    int size() const noexcept { return (int) entries.size(); }
    const Entry* at (int index) const noexcept;
    const Entry* find (ClapAbi::Id id) const noexcept;
    // The host passes back the cookie we gave; anything that is not one of ours is looked up by id.
    const Entry* find (ClapAbi::Id id, const void* cookie) const noexcept;
    int indexOf (const juce::AudioProcessorParameter* parameter) const noexcept;

    bool fillInfo (int index, ClapAbi::ParamInfo& info) const;

    static double plainFromNormalised (const Entry&, float normalised) noexcept;
    // NaN gives NaN: the caller refuses it. Out-of-range values are clamped.
    static float normalisedFromPlain (const Entry&, double plain) noexcept;

    static ClapAbi::Id idFor (const juce::String& parameterId) noexcept;

private:
    std::vector<Entry> entries;
};
