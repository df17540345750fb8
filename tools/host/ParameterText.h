#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// Whether a text typed into a host's text entry names one of a parameter's values. The framework's
// hosted VST3 parameter turns any text into some value, so the host decides for itself: a stepped
// parameter takes one of the texts it shows, a continuous one also a finite number, optionally
// followed by a unit it shows.
struct ParameterText
{
    // The text to hand the parameter for a typed one: the text it shows that the typed one matches,
    // in any case, as a host's list of choices offers only those; else a typed number as it stands.
    // Nothing, saying why in refusal and what the parameter takes, when the text names no value.
    static std::optional<juce::String> toSet (const juce::AudioProcessorParameter&, const juce::String& typed,
                                              juce::String& refusal);

    // What a host shows: each step's text for a stepped parameter, texts across the range for a
    // continuous one.
    static juce::StringArray shownTexts (const juce::AudioProcessorParameter&);
};
