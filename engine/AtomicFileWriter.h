#pragma once

#include <juce_core/juce_core.h>

// Replaces a file's whole content so that readers only ever see the old file or
// the complete new one: the text goes to a hidden temporary file beside the
// target, which is renamed over the target once it is completely written.
class AtomicFileWriter
{
public:
    // Creates missing parent folders. On failure the target keeps its old content.
    static bool replaceWithText (const juce::File& target, const juce::String& text);
};
