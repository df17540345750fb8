/*
 * Lists the .mvp preset files under the presets folder as a popup menu, one submenu per subfolder,
 * and shows the current preset's name in a centred label. Each scan hands out item ids from 1 in
 * the order items are added, and presetPaths holds the matching full paths at index id - 1, so
 * selectedId is the shared link between the menu ticks, the label and the stepping methods. A
 * rebuild can be immediate or deferred through the timer; bringUpToDate runs any pending or
 * missing scan before the menu is shown or stepped.
 */
#include "ComboboxSubmenu.h"

#include <algorithm>
#include <filesystem>

namespace ondrel
{

namespace
{
constexpr const char* presetExtension = ".mvp";
constexpr const char* initPresetName = "Init";
} // namespace

ComboboxSubmenu::ComboboxSubmenu()
{
    menu.setLookAndFeel (&getLookAndFeel());

    label.setJustificationType (juce::Justification::centred);
    label.setFont (juce::Font (14.0f));
    label.setColour (juce::Label::textColourId, juce::Colour (0xffd2d2d2));
    // The label ignores clicks so that mouseDown on this component opens the menu.
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);

    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

ComboboxSubmenu::~ComboboxSubmenu()
{
    stopTimer();
    // Drops any look-and-feel given by setLookAndFeelForMenu before the label is destroyed.
    label.setLookAndFeel (nullptr);
}

// Only file names are compared, naturally and without case, so "Bass 2" sorts before "Bass 10"
// whatever folders hold them.
int ComboboxSubmenu::compareFileNames (const juce::String& first, const juce::String& second)
{
    return fileNameOf (first).compareNatural (fileNameOf (second), false);
}

juce::String ComboboxSubmenu::fileNameOf (const juce::String& path)
{
    // With no separator both searches give -1, so substring (0) keeps the whole text; "a\\b/c.mvp"
    // gives "c.mvp".
    const auto lastSeparator = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    return path.substring (lastSeparator + 1);
}

juce::String ComboboxSubmenu::displayName (const juce::String& path)
{
    const auto name = fileNameOf (path);
    // Only the last extension goes: "Lead.v2.mvp" shows as "Lead.v2".
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
}

juce::String ComboboxSubmenu::withNativeSeparators (const juce::String& path)
{
    const auto native = juce::File::getSeparatorChar();
    // Makes a stored path match the getFullPathName texts in presetPaths; on Windows "a/b.mvp"
    // becomes "a\\b.mvp".
    return path.replaceCharacter (native == '/' ? '\\' : '/', native);
}

bool ComboboxSubmenu::namesExistingFile (const juce::String& path)
{
    // A path from another system (a drive letter here) names nothing on this one.
    return juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

juce::String ComboboxSubmenu::canonicalPath (const juce::File& folder)
{
    std::error_code error;
    // Resolves links and ".." so one folder reached two ways gives one text; on failure the
    // unresolved full path is used instead.
    const auto resolved = std::filesystem::canonical (std::filesystem::u8path (folder.getFullPathName().toStdString()), error);
    return error ? folder.getFullPathName() : juce::String (resolved.u8string());
}

void ComboboxSubmenu::rebuildMenu (bool deferred)
{
    if (deferred)
    {
        // -1 matches no id, so every tick is cleared until the timer's scan; restarting the timer
        // folds a burst of calls into one scan.
        selectedId = -1;
        updateTicks();
        startTimer (deferredRebuildMs);
        return;
    }

    // This scan serves any rebuild still waiting.
    stopTimer();

    menu.clear();
    presetPaths.clear();
    // Ids restart each scan, so an id names a file only until the next rebuild.
    nextId = 1;

    const auto root = settings.getPresetsFolder();
    // Seeding the stack with the root skips any link that leads back to it.
    std::vector<juce::String> openFolders { canonicalPath (root) };
    addFolderTree (menu, root, openFolders);
    addPresetFiles (menu, root);

    menu.addSeparator();
    menu.addItem (openPresetsFolderId, juce::translate ("Open presets folder"), true, false);
    menuBuilt = true;
}

void ComboboxSubmenu::addFolderTree (juce::PopupMenu& target, const juce::File& folder,
                                     std::vector<juce::String>& openFolders)
{
    auto children = folder.findChildFiles (juce::File::findDirectories, false, "*");
    std::sort (children.begin(), children.end(), [] (const juce::File& a, const juce::File& b)
               { return compareFileNames (a.getFullPathName(), b.getFullPathName()) < 0; });

    for (auto child : children)
    {
        // A link to a folder is listed as that folder; other entries are kept as they are.
        const auto linkTarget = child.getLinkedTarget();
        if (linkTarget.isDirectory())
            child = linkTarget;

        if (! child.isDirectory())
            continue;

        // A link back into a folder that is being listed would never end.
        const auto canonical = canonicalPath (child);
        if (std::find (openFolders.begin(), openFolders.end(), canonical) != openFolders.end())
            continue;

        juce::PopupMenu submenu;
        // The stack holds only the folders from the root down to this one, so a folder reached by
        // two separate branches appears in both and only cycles are cut.
        openFolders.push_back (canonical);
        addFolderTree (submenu, child, openFolders);
        openFolders.pop_back();
        // Subfolder presets get their ids before this folder's own files, the same order as at the
        // root.
        addPresetFiles (submenu, child);

        // The framework shows a submenu without items as a disabled entry.
        target.addSubMenu (child.getFileName(), submenu, true);
    }
}

void ComboboxSubmenu::addPresetFiles (juce::PopupMenu& target, const juce::File& folder)
{
    // Preset names are matched without regard to case, as on the file systems of other platforms.
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*");
    files.removeIf ([] (const juce::File& f) { return ! f.getFileExtension().equalsIgnoreCase (presetExtension); });
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return compareFileNames (a.getFullPathName(), b.getFullPathName()) < 0; });

    for (const auto& file : files)
    {
        const auto id = nextId++;
        // The tick follows the id number that was selected, not the file.
        target.addItem (id, displayName (file.getFullPathName()), true, id == selectedId);
        presetPaths.add (file.getFullPathName());
    }
}

void ComboboxSubmenu::timerCallback()
{
    rebuildMenu (false);
    stopTimer();
}

void ComboboxSubmenu::bringUpToDate()
{
    // A pending deferred rebuild is run now instead of after its delay.
    if (! menuBuilt || isTimerRunning())
        rebuildMenu (false);
}

void ComboboxSubmenu::setPreset (juce::String path, bool rebuildFirst)
{
    if (rebuildFirst)
        rebuildMenu (false);

    // The built-in settings, no file: nothing in the menu is this preset, so
    // nothing is ticked and the next step starts from the first.
    if (path == initPresetName)
    {
        label.setText (initPresetName, juce::dontSendNotification);
        selectedId = 0;
        updateTicks();
        return;
    }

    path = withNativeSeparators (path);
    label.setText (displayName (path), juce::dontSendNotification);

    // Built before the lookup, so that the first preset shown is also selected.
    if (! menuBuilt)
        rebuildMenu (false);

    // A path that names no file (moved, deleted, a folder or empty) only changes the label.
    if (namesExistingFile (path))
        selectedId = presetPaths.indexOf (path) + 1;

    updateTicks();
}

juce::String ComboboxSubmenu::getCurrentPresetPath() const
{
    // Ids of 0, -1 or past the last item give an empty path.
    return selectedId > 0 && selectedId < nextId ? presetPaths[selectedId - 1] : juce::String();
}

void ComboboxSubmenu::selectAndAnnounce (const juce::String& path)
{
    // Rescans first, so the check below and the id lookup see the disk as it is now.
    rebuildMenu (false);

    // Gone since the list was made: announcing it would load whatever now has its id.
    if (path.isNotEmpty() && ! namesExistingFile (withNativeSeparators (path)))
    {
        selectedId = 0;
        updateTicks();
        return;
    }

    setPreset (path, false);
    sendChangeMessage();
}

void ComboboxSubmenu::nextPreset()
{
    bringUpToDate();

    // From no selection, or one cleared by a deletion, the first preset follows.
    auto id = juce::jmax (1, selectedId + 1);
    // Stepping past the last id, where id equals nextId, wraps to the first preset.
    if (id >= nextId)
        id = 1;

    if (id == openPresetsFolderId)
    {
        revealPresetsFolder();
        selectedId = id;
        return;
    }

    selectedId = id;
    selectAndAnnounce (getCurrentPresetPath());
}

void ComboboxSubmenu::previousPreset()
{
    bringUpToDate();

    --selectedId;
    // From the first id, none or -1, this wraps to the last id; with no presets nextId - 1 is 0.
    if (selectedId <= 0)
        selectedId = nextId - 1;

    menuResult (selectedId);
}

void ComboboxSubmenu::menuResult (int id)
{
    if (id == openPresetsFolderId)
    {
        revealPresetsFolder();
        return;
    }

    selectedId = id;
    selectAndAnnounce (getCurrentPresetPath());
}

void ComboboxSubmenu::revealPresetsFolder()
{
    const auto folder = settings.getPresetsFolder();
    if (folder.exists())
        folder.revealToUser();
}

void ComboboxSubmenu::setLookAndFeelForMenu (juce::LookAndFeel* newLookAndFeel)
{
    if (&label.getLookAndFeel() != newLookAndFeel)
        label.setLookAndFeel (newLookAndFeel);

    menu.setLookAndFeel (newLookAndFeel);
}

void ComboboxSubmenu::updateTicks()
{
    // The iterator also walks every submenu.
    for (juce::PopupMenu::MenuItemIterator item (menu, true); item.next();)
    {
        auto& entry = item.getItem();
        // Separators have id 0; submenu headers and the open-folder item are never ticked.
        if (entry.subMenu == nullptr && entry.itemID != 0 && entry.itemID != openPresetsFolderId)
            entry.isTicked = entry.itemID == selectedId;
    }
}

void ComboboxSubmenu::mouseDown (const juce::MouseEvent&)
{
    bringUpToDate();
    updateTicks();

    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withMinimumWidth (getWidth())
                             .withMaximumNumColumns (2)
                             .withStandardItemHeight (24);

    // The component may be deleted while the menu is open, so the callback goes through a
    // SafePointer; a dismissed menu returns 0 and is ignored.
    menu.showMenuAsync (options, [safeThis = juce::Component::SafePointer<ComboboxSubmenu> (this)] (int id)
                        {
                            if (safeThis != nullptr && id != 0)
                                safeThis->menuResult (id);
                        });
}

void ComboboxSubmenu::lookAndFeelChanged()
{
    // A later look-and-feel change on this component replaces the one set by
    // setLookAndFeelForMenu.
    menu.setLookAndFeel (&getLookAndFeel());
}

void ComboboxSubmenu::resized()
{
    label.setBounds (getLocalBounds());
}

} // namespace ondrel
