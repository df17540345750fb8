// The preset group's actions: step through the presets, save the current state
// through the file chooser, and delete the selected preset to the trash.

#include "TovikInputPluginWindow.h"

#include "PresetFiles.h"
#include "engine/TovikInput.h"

namespace
{
constexpr auto saveTitle = "Save Preset";
constexpr auto saveFailedTitle = "Preset Not Saved";
constexpr auto deleteTitle = "Delete Preset";
constexpr auto deleteQuestion = "Move to the trash: ";
constexpr auto deleteFailedTitle = "Preset Not Deleted";
constexpr auto deleteFailedMessage = "The preset could not be moved to the trash. It is still in the presets folder:\n";
constexpr auto replaceQuestion = " already exists. Replace it?";

// Writes the preset and, once it is on disk, lists and shows it as the current one.
void storePreset (TovikInputPluginWindow& window, const juce::File& file)
{
    const auto error = window.processor->savePresetFile (file);

    if (error.isNotEmpty())
    {
        juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, saveFailedTitle, error);
        return;
    }

    // No change message: the plug-in already holds the values just saved.
    window.presetBox.setPreset (file.getFullPathName(), true);
    window.processor->presetName = file.getFullPathName();
}
} // namespace

void TovikInputPluginWindow::previousPreset()
{
    presetBox.previousPreset();
}

void TovikInputPluginWindow::nextPreset()
{
    presetBox.nextPreset();
}

void TovikInputPluginWindow::savePreset()
{
    const auto startFile = PresetFiles::saveStartFile (globalSettings.getPresetsFolder(), presetBox.getCurrentPresetPath());
    presetChooser = std::make_unique<juce::FileChooser> (saveTitle, startFile, juce::String ("*") + PresetFiles::extension);

    const auto chooserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                       | juce::FileBrowserComponent::warnAboutOverwriting;

    presetChooser->launchAsync (chooserFlags, [safeThis = SafePointer<TovikInputPluginWindow> (this)] (const juce::FileChooser& chooser)
                                {
                                    if (auto* window = safeThis.getComponent())
                                        window->savePresetToFile (chooser.getResult());
                                });
}

void TovikInputPluginWindow::savePresetToFile (const juce::File& chosen)
{
    // An empty result is a cancelled dialog.
    if (chosen == juce::File())
        return;

    const auto file = PresetFiles::withPresetExtension (chosen);

    // The dialog asked about the name as typed; a file under the completed name needs its own answer.
    if (file != chosen && file.exists())
    {
        juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, saveTitle,
                                                 file.getFileName().quoted() + replaceQuestion, nullptr,
                                                 juce::ModalCallbackFunction::create ([safeThis = SafePointer<TovikInputPluginWindow> (this), file] (int result)
                                                 {
                                                     if (auto* window = safeThis.getComponent(); window != nullptr && result != 0)
                                                         storePreset (*window, file);
                                                 }));
        return;
    }

    storePreset (*this, file);
}

void TovikInputPluginWindow::deletePreset()
{
    // The answer comes later; by then the browser may show another preset.
    const auto path = presetBox.getCurrentPresetPath();
    const auto preset = path.isNotEmpty() ? juce::File (path) : juce::File();

    juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, deleteTitle,
                                             deleteQuestion + PresetFiles::presetNameOf (path) + "?", nullptr,
                                             juce::ModalCallbackFunction::create ([safeThis = SafePointer<TovikInputPluginWindow> (this), preset] (int result)
                                             {
                                                 if (auto* window = safeThis.getComponent())
                                                     window->deletePresetConfirmed (result, preset);
                                             }));
}

void TovikInputPluginWindow::deletePresetConfirmed (int result, const juce::File& preset)
{
    if (result == 0)
        return;

    if (preset != juce::File() && ! PresetFiles::moveToTrash (preset))
    {
        juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, deleteFailedTitle,
                                                     deleteFailedMessage + preset.getFullPathName());
        return;
    }

    // Nothing selected now; the folder is listed again a second later.
    presetBox.rebuildMenu (true);
}
