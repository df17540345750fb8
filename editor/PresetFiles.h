#pragma once

#include <juce_core/juce_core.h>

// File rules behind the window's preset actions: where the save dialog starts,
// the name the delete question shows, the extension every saved preset gets,
// and moving a deleted preset to the desktop trash.
class PresetFiles
{
public:
    static constexpr const char* extension = ".mvp";

    // Where the save dialog opens. Presets under a "Factory" folder are not
    // offered for overwriting: the dialog opens at the presets folder with the
    // same file name instead. Any other existing preset opens at itself.
    static juce::File saveStartFile (const juce::File& presetsFolder, const juce::String& currentPresetPath);

    // The file name without folder and extension, whichever separator the path uses.
    static juce::String presetNameOf (const juce::String& path);

    // The file with ".mvp" appended unless it already ends in it (in any case),
    // so that the browser lists what was saved.
    static juce::File withPresetExtension (const juce::File& chosen);

    // Moves the file to the user's desktop trash, creating the trash folders
    // first when the account has none yet. A file that is already gone counts as moved.
    static bool moveToTrash (const juce::File& file);
};
