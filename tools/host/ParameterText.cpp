#include "ParameterText.h"

#include <cmath>

namespace
{
// Enough positions to meet every unit and word a continuous parameter shows (Hz and kHz, -inf, off).
constexpr int continuousPositions = 101;

// The length of the number a text starts with: a sign, digits and at most one point; 0 for none.
int numberLength (const juce::String& text)
{
    int i = text.startsWithChar ('+') || text.startsWithChar ('-') ? 1 : 0;
    bool digits = false, point = false;

    for (; i < text.length(); ++i)
    {
        const auto c = text[i];
        if (juce::CharacterFunctions::isDigit (c))
            digits = true;
        else if (c == '.' && ! point)
            point = true;
        else
            break;
    }

    return digits ? i : 0;
}
} // namespace

juce::StringArray ParameterText::shownTexts (const juce::AudioProcessorParameter& p)
{
    // As getAllValueStrings lists a stepped parameter's texts; the hosted VST3 parameter lists none.
    const auto positions = p.isDiscrete() ? p.getNumSteps() : continuousPositions;
    juce::StringArray texts;
    for (int i = 0; i < positions; ++i)
        texts.addIfNotAlreadyThere (p.getText ((float) i / (float) juce::jmax (1, positions - 1), 1024));
    return texts;
}

std::optional<juce::String> ParameterText::toSet (const juce::AudioProcessorParameter& p, const juce::String& typed,
                                                  juce::String& refusal)
{
    const auto trimmed = typed.trim();
    const auto shown = shownTexts (p);

    // Exactly as shown first, for a parameter whose texts differ only in case.
    if (const auto i = shown.indexOf (trimmed); trimmed.isNotEmpty() && i >= 0)
        return shown[i];
    if (const auto i = shown.indexOf (trimmed, true); trimmed.isNotEmpty() && i >= 0)
        return shown[i];

    if (p.isDiscrete())
    {
        refusal = "\"" + typed + "\" is none of " + shown.joinIntoString (", ");
        return std::nullopt;
    }

    juce::StringArray units, words;
    for (const auto& s : shown)
    {
        if (const auto n = numberLength (s); n > 0)
            units.addIfNotAlreadyThere (s.substring (n).trim());
        else
            words.addIfNotAlreadyThere (s);
    }
    units.removeEmptyStrings();

    const auto n = numberLength (trimmed);
    const auto unit = trimmed.substring (n).trim();
    if (n > 0 && std::isfinite (trimmed.substring (0, n).getDoubleValue()) && (unit.isEmpty() || units.contains (unit)))
        return typed;

    refusal = "\"" + typed + "\" names no value: give a number";
    if (! units.isEmpty())
        refusal << ", optionally followed by " << units.joinIntoString (" or ");
    if (! words.isEmpty())
        refusal << ", or " << words.joinIntoString (" or ");
    return std::nullopt;
}
