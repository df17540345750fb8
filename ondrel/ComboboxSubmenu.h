#pragma once

#include "engine/GlobalSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace ondrel
{

// The preset selector of the top bar: shows the current preset's name and,
// when clicked, a menu of every preset file under the presets folder, one
// submenu per folder, as deep as the folders go. It maps menu ids to preset
// paths, so it also steps through the presets in menu order for the window's
// previous and next buttons. It never loads a preset: a choice or a step
// updates the display and sends a change message, and the window loads the
// file that getCurrentPresetPath names.
//
// Ids run depth-first in name order: within a folder, the presets of its
// subfolders come before its own, and the root's own presets come last.
class ComboboxSubmenu : public juce::Component,
                        public juce::ChangeBroadcaster,
                        public juce::Timer
{
public:
    ComboboxSubmenu();
    ~ComboboxSubmenu() override;

    // Scans the presets folder into the menu; deferred, the scan waits a second
    // (after a deletion) and nothing is selected meanwhile.
    void rebuildMenu (bool deferred);

    // Shows a preset and selects its id, without a change message. Paths may
    // carry either separator (host states saved on Windows use backslashes).
    void setPreset (juce::String path, bool rebuildFirst);

    // The selected preset's path, or empty when none is selected.
    juce::String getCurrentPresetPath() const;

    // Step through the presets in menu order, wrapping round, and announce the result.
    void nextPreset();
    void previousPreset();

    // What choosing menu item `id` does.
    void menuResult (int id);

    void setLookAndFeelForMenu (juce::LookAndFeel* newLookAndFeel);

    // Orders paths by their file names: natural order (digit runs by number), case-insensitive.
    static int compareFileNames (const juce::String& first, const juce::String& second);

    void mouseDown (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void resized() override;
    void timerCallback() override;

    static constexpr int openPresetsFolderId = 99999;
    static constexpr int deferredRebuildMs = 1000;

    bool menuBuilt = false;
    juce::Label label;
    juce::PopupMenu menu;
    // The path of menu item id n at index n - 1.
    juce::StringArray presetPaths;
    int nextId = 1;
    // 1-based; 0 or less when no preset is selected, -1 while a deferred rebuild waits.
    int selectedId = 0;
    GlobalSettings settings;

protected:
    // Opens the presets folder in the system's file explorer.
    virtual void revealPresetsFolder();

private:
    void addFolderTree (juce::PopupMenu& target, const juce::File& folder, std::vector<juce::String>& openFolders);
    void addPresetFiles (juce::PopupMenu& target, const juce::File& folder);

    // Runs a rebuild that is still waiting, or the first one, so that a step or
    // the menu never works from a stale or empty list.
    void bringUpToDate();
    void updateTicks();
    // Selects the path of a choice or step after a rescan and announces it;
    // a file that is gone by then selects nothing and is not announced.
    void selectAndAnnounce (const juce::String& path);

    static juce::String withNativeSeparators (const juce::String& path);
    static bool namesExistingFile (const juce::String& path);
    static juce::String displayName (const juce::String& path);
    static juce::String fileNameOf (const juce::String& path);
    static juce::String canonicalPath (const juce::File& folder);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboboxSubmenu)
};

} // namespace ondrel
