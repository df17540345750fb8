#pragma once

#include <juce_core/juce_core.h>

// The documents folder that every user of the machine shares: where the maker's
// settings, presets and caches live. Linux has no such folder, so each user's
// own documents folder stands in for it.
class DocumentsFolder
{
public:
    // Empty when the system cannot name the folder.
    static juce::File getPublicDocuments();
};
