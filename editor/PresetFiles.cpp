#include "PresetFiles.h"

namespace
{
// Joins the presets folder and the file name; the folder path ends without a separator.
constexpr const char* startFolderPart = "/";
// Presets below a folder of this name ship with the plug-in and are saved elsewhere.
constexpr const char* factoryMarker = "/factory/";

juce::String fileNameOf (const juce::String& path)
{
    return path.substring (juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\')) + 1);
}
} // namespace

juce::File PresetFiles::saveStartFile (const juce::File& presetsFolder, const juce::String& currentPresetPath)
{
    const auto lowerCase = currentPresetPath.toLowerCase().replaceCharacter ('\\', '/');

    if (! lowerCase.contains (factoryMarker) && juce::File::isAbsolutePath (currentPresetPath))
        if (const juce::File current (currentPresetPath); current.existsAsFile())
            return current;

    return juce::File (presetsFolder.getFullPathName() + startFolderPart + fileNameOf (currentPresetPath));
}

juce::String PresetFiles::presetNameOf (const juce::String& path)
{
    const auto name = fileNameOf (path);
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
}

juce::File PresetFiles::withPresetExtension (const juce::File& chosen)
{
    if (chosen.getFileExtension().equalsIgnoreCase (extension))
        return chosen;

    // Appended, not swapped: "Bass.Warm" stays "Bass.Warm.mvp".
    return juce::File (chosen.getFullPathName() + extension);
}

bool PresetFiles::moveToTrash (const juce::File& file)
{
    if (! file.exists())
        return true;

   #if JUCE_LINUX || JUCE_BSD
    // The framework only uses a trash that exists; a new account has none until something is trashed.
    const juce::File oldStyleTrash ("~/.Trash");
    const juce::File trash ("~/.local/share/Trash");
    if (! oldStyleTrash.isDirectory() && ! trash.getChildFile ("files").isDirectory())
    {
        trash.getChildFile ("files").createDirectory();
        trash.getChildFile ("info").createDirectory();
    }
   #endif

    return file.moveToTrash();
}
