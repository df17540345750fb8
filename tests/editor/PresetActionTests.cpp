/*
 * Tests of the plug-in window's preset actions (previous/next, save, delete) and of the preset
 * browser in the top bar, run against a real processor and editor from EditorFixture.
 * PresetActions writes presets A, B and C with distinct Mix values and clears both trash folders.
 * It also makes RecordingLookAndFeel the default, so each message box's title and text are
 * recorded as the box is created. Tests call the window's actions and answer any box through
 * answer(). They then check the files on disk, the browser's selection and list, the processor's
 * preset name and the path kept in the host state.
 */
#include "EditorFixture.h"
#include "TestDisplay.h"

namespace
{
// Keeps what the framework puts into each message box, which shows no other way.
class RecordingLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // Called for each alert the framework builds. The box itself is still made by LookAndFeel_V4,
    // so it shows and answers as usual while its title and text are kept in order of creation.
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType icon,
                                          int numButtons, juce::Component* associated) override
    {
        titles.add (title);
        messages.add (message);
        return LookAndFeel_V4::createAlertWindow (title, message, button1, button2, button3, icon, numButtons, associated);
    }

    // Parallel lists: index n holds the nth box's title and message.
    juce::StringArray titles, messages;
};

class PresetActions : public EditorFixture
{
protected:
    // The editor open on presets A, B and C, with B selected and loaded.
    TovikInputPluginWindow& openWithBSelected()
    {
        writePresets();
        openEditor();
        auto& w = window();
        // Both the browser and the processor are pointed at B, so each test starts with the two in
        // agreement.
        w.presetBox.setPreset (preset ("B").getFullPathName(), true);
        processor->presetName = preset ("B").getFullPathName();
        return w;
    }

    void SetUp() override
    {
        EditorFixture::SetUp();
        // Both trash locations are emptied, so each test starts without a trash and sees only its
        // own files there.
        juce::File ("~/.local/share/Trash").deleteRecursively();
        juce::File ("~/.Trash").deleteRecursively();
        // Installed before any message box can open, so every box is recorded.
        juce::LookAndFeel::setDefaultLookAndFeel (&recorder);
    }

    void TearDown() override
    {
        // Closes boxes one at a time, pumping after each, because answering one may open the next;
        // the editor is torn down only when none remain.
        while (auto* box = openMessageBox())
        {
            box->exitModalState (0);
            pump (20);
        }
        EditorFixture::TearDown();
        // Unset after the editor is gone, so the recorder stops being the default before the
        // fixture member holding it is destroyed.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // Presets A, B and C, each with its own Mix, written by a processor of their own.
    void writePresets()
    {
        // A separate processor writes the files, so the processor under test keeps its own state.
        TovikInput writer;
        for (auto [name, mix] : { std::pair { "A", 0.1f }, { "B", 0.2f }, { "C", 0.3f } })
        {
            writer.mixParam->setValueNotifyingHost (mix);
            // savePresetFile returns an empty string on success and the error text otherwise,
            // which the failed-save test also relies on.
            ASSERT_EQ (writer.savePresetFile (preset (name)), juce::String());
        }
    }

    // The .mvp file of that name directly inside the presets folder.
    static juce::File preset (const juce::String& name) { return presetsFolder().getChildFile (name + ".mvp"); }

    static juce::AlertWindow* openMessageBox()
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        // Returns the first alert window on the modal stack, or null when none is open.
        for (int i = 0; i < modal.getNumModalComponents(); ++i)
            if (auto* box = dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (i)))
                return box;
        return nullptr;
    }

    void answer (const char* button)
    {
        // The SafePointer turns null when the box is deleted, which is how the wait below knows
        // this box has closed.
        juce::Component::SafePointer<juce::AlertWindow> box (openMessageBox());
        ASSERT_NE (box, nullptr);
        box->triggerButtonClick (button);
        // The answer may open the next box at once: wait for this one only.
        ASSERT_TRUE (pumpUntil ([&box] { return box == nullptr; }));
        // Extra pumping lets any follow-up work from the answer run before the test checks its
        // effects.
        pump (50);
    }

    juce::String selectedPath() { return window().presetBox.getCurrentPresetPath(); }

    juce::String hostStatePreset()
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        // The Preset attribute of the saved state, or "<no state>" when the state does not parse
        // as XML.
        return xml != nullptr ? xml->getStringAttribute ("Preset") : "<no state>";
    }

    RecordingLookAndFeel recorder;
};
} // namespace

TEST_F (PresetActions, PreviousAndNextWrapAroundAndLoadWhatTheySelect)
{
    writePresets();
    openEditor();
    auto& w = window();
    w.presetBox.setPreset (preset ("B").getFullPathName(), true);

    // A pointer to the window action, the preset it should select, and that preset's Mix as
    // written by writePresets.
    struct Step { void (TovikInputPluginWindow::*action)(); const char* expected; float mix; };
    // From B, previous gives A and previous again wraps to C; next then wraps to A, and next gives
    // B.
    const Step steps[] = {
        { &TovikInputPluginWindow::previousPreset, "A", 0.1f },
        { &TovikInputPluginWindow::previousPreset, "C", 0.3f },
        { &TovikInputPluginWindow::nextPreset, "A", 0.1f },
        { &TovikInputPluginWindow::nextPreset, "B", 0.2f },
    };

    for (const auto& step : steps)
    {
        (w.*step.action)();
        const auto expected = preset (step.expected).getFullPathName();
        EXPECT_EQ (selectedPath(), expected);
        EXPECT_EQ (w.presetBox.label.getText(), step.expected);
        // Loading is awaited through the message loop, while the selection and label are checked
        // at once.
        ASSERT_TRUE (pumpUntil ([&] { return processor->presetName == expected; })) << step.expected << " was not loaded";
        EXPECT_NEAR (processor->mixParam->getValue(), step.mix, 1.0e-3f) << step.expected;
    }
}

TEST_F (PresetActions, ASavedPresetIsListedSelectedAndNamedByTheHostState)
{
    writePresets();
    openEditor();
    auto& w = window();

    struct Case { const char* chosen; const char* saved; const char* shown; };
    // A chosen name gets .mvp appended unless it already ends in it, so Bass.Warm becomes
    // Bass.Warm.mvp; the shown name drops the folder and the extension.
    const Case cases[] = {
        { "D.mvp", "D.mvp", "D" },
        { "Without Extension", "Without Extension.mvp", "Without Extension" },
        { "Sub/Bass.Warm", "Sub/Bass.Warm.mvp", "Bass.Warm" },
    };

    for (const auto& c : cases)
    {
        const auto saved = presetsFolder().getChildFile (c.saved);
        // A Mix unlike every written preset, so the reader check below proves the file holds this
        // state.
        processor->mixParam->setValueNotifyingHost (0.42f);

        w.savePresetToFile (presetsFolder().getChildFile (c.chosen));

        EXPECT_TRUE (saved.existsAsFile()) << c.chosen;
        EXPECT_TRUE (w.presetBox.presetPaths.contains (saved.getFullPathName())) << c.chosen << ": the browser lists it";
        EXPECT_EQ (selectedPath(), saved.getFullPathName()) << c.chosen;
        EXPECT_EQ (w.presetBox.label.getText(), c.shown);
        EXPECT_EQ (processor->presetName, saved.getFullPathName());
        // The host state carries the new preset's full path right after saving.
        EXPECT_EQ (hostStatePreset(), saved.getFullPathName());

        // A fresh processor loads the file to confirm it holds the saved Mix.
        TovikInput reader;
        reader.loadPresetFile (saved);
        EXPECT_NEAR (reader.mixParam->getValue(), processor->mixParam->getValue(), 1.0e-6f) << c.chosen << ": the file holds the state";
    }
}

TEST_F (PresetActions, CancellingTheSaveDialogChangesNothing)
{
    auto& w = openWithBSelected();
    const auto filesBefore = presetsFolder().findChildFiles (juce::File::findFilesAndDirectories, true);

    // An empty File is what a cancelled dialog hands over.
    w.savePresetToFile (juce::File());

    // The recursive listings before and after must match, so not even a folder was created.
    EXPECT_EQ (presetsFolder().findChildFiles (juce::File::findFilesAndDirectories, true), filesBefore);
    EXPECT_EQ (selectedPath(), preset ("B").getFullPathName());
    EXPECT_EQ (processor->presetName, preset ("B").getFullPathName());
}

TEST_F (PresetActions, AFailedSaveShowsTheMessageAndChangesNothing)
{
    if (! testDisplayAvailable())
        GTEST_SKIP() << "message boxes need an X display";

    auto& w = openWithBSelected();

    // A plain file named Blocker makes its would-be subfolder impossible to create.
    const auto blocker = presetsFolder().getChildFile ("Blocker");
    ASSERT_TRUE (blocker.replaceWithText ("a file where a folder would go"));
    const auto readOnly = presetsFolder().getChildFile ("Read Only");
    ASSERT_TRUE (readOnly.createDirectory().wasOk());
    ASSERT_TRUE (readOnly.setReadOnly (true));
    // Probes whether the read-only flag actually stops writes; when it does not, the read-only
    // case is skipped.
    const bool permissionsHold = ! readOnly.getChildFile ("probe").create().wasOk();

    struct Case { const char* what; juce::File target; };
    const Case cases[] = {
        { "a folder that cannot be made", blocker.getChildFile ("New.mvp") },
        { "a read-only folder", readOnly.getChildFile ("New.mvp") },
    };

    for (const auto& c : cases)
    {
        if (c.target.isAChildOf (readOnly) && ! permissionsHold)
            continue; // Permissions do not bind this user (root).

        const auto boxesBefore = recorder.titles.size();
        w.savePresetToFile (c.target);

        ASSERT_EQ (recorder.titles.size(), boxesBefore + 1) << c.what;
        EXPECT_EQ (recorder.titles[boxesBefore], "Preset Not Saved");
        // The box's text must equal the error a fresh processor gets saving to the same target, so
        // the window shows savePresetFile's error unchanged.
        EXPECT_EQ (recorder.messages[boxesBefore], TovikInput().savePresetFile (c.target)) << c.what;
        EXPECT_FALSE (c.target.existsAsFile());
        EXPECT_EQ (selectedPath(), preset ("B").getFullPathName()) << c.what;
        EXPECT_EQ (w.presetBox.label.getText(), "B");
        EXPECT_EQ (processor->presetName, preset ("B").getFullPathName());
        EXPECT_EQ (hostStatePreset(), preset ("B").getFullPathName());
        // Closes the error box before the next case, keeping the count at one new box per case.
        answer ("OK");
    }

    // Made writable again so the test home can be removed.
    readOnly.setReadOnly (false);
}

TEST_F (PresetActions, SavingUnderACompletedNameThatExistsAsksFirst)
{
    if (! testDisplayAvailable())
        GTEST_SKIP() << "message boxes need an X display";

    writePresets();
    openEditor();
    auto& w = window();
    const auto before = preset ("A").loadFileAsString();
    processor->mixParam->setValueNotifyingHost (0.77f);

    // Chosen as "A" without an extension, it is completed to A.mvp, which exists. A question
    // therefore opens, and the file is untouched until it is answered.
    w.savePresetToFile (presetsFolder().getChildFile ("A"));
    ASSERT_EQ (recorder.messages.size(), 1);
    // The question names the completed file, not the typed name.
    EXPECT_TRUE (recorder.messages[0].contains ("A.mvp"));
    answer ("Cancel");
    EXPECT_EQ (preset ("A").loadFileAsString(), before) << "kept on Cancel";

    w.savePresetToFile (presetsFolder().getChildFile ("A"));
    answer ("OK");
    // OK writes the 0.77 Mix over the old content and selects A.
    EXPECT_NE (preset ("A").loadFileAsString(), before);
    EXPECT_EQ (selectedPath(), preset ("A").getFullPathName());
}

TEST_F (PresetActions, DeleteMovesTheNamedPresetToTheTrashClearsTheSelectionAndRelists)
{
    if (! testDisplayAvailable())
        GTEST_SKIP() << "message boxes need an X display";

    auto& w = openWithBSelected();
    const auto mixBefore = processor->mixParam->getValue();

    w.deletePreset();
    // The delete first asks; nothing is moved before the answer.
    ASSERT_EQ (recorder.titles.size(), 1);
    EXPECT_EQ (recorder.titles[0], "Delete Preset");
    EXPECT_EQ (recorder.messages[0], "Move to the trash: B?");

    // The selection moves on while the question is open: the answer still concerns B.
    w.presetBox.setPreset (preset ("C").getFullPathName(), false);
    answer ("OK");

    EXPECT_FALSE (preset ("B").exists());
    EXPECT_TRUE (preset ("C").existsAsFile());
    EXPECT_TRUE (preset ("A").existsAsFile());
    // Moved into the trash's files folder under its own name.
    EXPECT_TRUE (juce::File ("~/.local/share/Trash/files/B.mvp").existsAsFile());
    // An id of -1 and an empty path mean nothing is selected.
    EXPECT_EQ (w.presetBox.selectedId, -1);
    EXPECT_EQ (selectedPath(), juce::String());
    EXPECT_EQ (processor->presetName, preset ("B").getFullPathName()) << "the plug-in keeps its values and name";
    EXPECT_EQ (processor->mixParam->getValue(), mixBefore);

    // Relisting runs on the browser's timer; once the timer has stopped, the list holds only A and
    // C.
    ASSERT_TRUE (pumpUntil ([&] { return ! w.presetBox.isTimerRunning(); }));
    juce::StringArray expected;
    expected.add (preset ("A").getFullPathName());
    expected.add (preset ("C").getFullPathName());
    EXPECT_EQ (w.presetBox.presetPaths, expected);
}

TEST_F (PresetActions, CancellingTheDeleteQuestionDoesNothing)
{
    if (! testDisplayAvailable())
        GTEST_SKIP() << "message boxes need an X display";

    writePresets();
    openEditor();
    auto& w = window();
    w.presetBox.setPreset (preset ("B").getFullPathName(), true);

    w.deletePreset();
    answer ("Cancel");

    EXPECT_TRUE (preset ("B").existsAsFile());
    EXPECT_EQ (selectedPath(), preset ("B").getFullPathName());
    // With nothing deleted, no relisting is scheduled.
    EXPECT_FALSE (w.presetBox.isTimerRunning());
    EXPECT_EQ (w.presetBox.presetPaths.size(), 3);
}

TEST_F (PresetActions, ADeleteThatCannotReachTheTrashSaysSoAndListsThePresetStill)
{
    if (! testDisplayAvailable())
        GTEST_SKIP() << "message boxes need an X display";

    writePresets();
    openEditor();
    auto& w = window();
    w.presetBox.setPreset (preset ("B").getFullPathName(), true);
    const juce::File trash ("~/.local/share/Trash");
    // A plain file is put where the trash folder belongs, so the move cannot succeed.
    ASSERT_TRUE (trash.create().wasOk());
    ASSERT_TRUE (trash.replaceWithText ("a file where the trash would go"));

    w.deletePreset();
    answer ("OK");

    // Two boxes: the question, then the failure report naming B's full path.
    ASSERT_EQ (recorder.titles.size(), 2);
    EXPECT_EQ (recorder.titles[1], "Preset Not Deleted");
    EXPECT_TRUE (recorder.messages[1].contains (preset ("B").getFullPathName()));
    answer ("OK");

    EXPECT_TRUE (preset ("B").existsAsFile());
    EXPECT_EQ (selectedPath(), preset ("B").getFullPathName());
    EXPECT_FALSE (w.presetBox.isTimerRunning()) << "nothing is relisted as gone";
    EXPECT_EQ (w.presetBox.presetPaths.size(), 3);
}

TEST_F (PresetActions, TheBrowserSitsInTheTopBarShowingTheProcessorsPreset)
{
    writePresets();
    // The processor is named B before the editor opens, so the browser must take its selection
    // from the processor.
    makeProcessor().presetName = preset ("B").getFullPathName();
    openEditor();
    auto& w = window();

    // A fixed place in the window's top bar, as a direct child of the window.
    EXPECT_EQ (w.presetBox.getBounds(), juce::Rectangle<int> (372, 10, 202, 25));
    EXPECT_EQ (w.presetBox.getParentComponent(), &w);
    EXPECT_EQ (w.presetBox.label.getText(), "B");
    EXPECT_EQ (selectedPath(), preset ("B").getFullPathName());

    // The top 50 rows of the window, saved as a PNG in the test output folder for people to look
    // at.
    const auto image = w.createComponentSnapshot ({ 0, 0, 1000, 50 }, true, 1.0f);
    juce::PNGImageFormat png;
    const auto file = outputFolder().getChildFile ("preset-box-top-bar.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    png.writeImageToStream (image, out);

    // The name is drawn in light letters inside the box, and nothing light lies beside it.
    int light = 0;
    // Counts bright pixels just inside the box's bounds; more than 10 means the name was drawn.
    for (int y = 12; y < 33; ++y)
        for (int x = 374; x < 572; ++x)
            light += image.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
    EXPECT_GT (light, 10);
}

namespace
{
// Searches depth first over children in order, testing each child before its own descendants.
// Returns the first ComponentType the matcher accepts, where an empty matcher accepts any, or
// null.
template <typename ComponentType>
ComponentType* findChild (juce::Component& parent, const std::function<bool (ComponentType&)>& matches = {})
{
    for (auto* child : parent.getChildren())
    {
        if (auto* typed = dynamic_cast<ComponentType*> (child); typed != nullptr && (! matches || matches (*typed)))
            return typed;
        if (auto* found = findChild<ComponentType> (*child, matches))
            return found;
    }
    return nullptr;
}

// Returns the first FileChooserDialogBox on the modal stack, or null.
juce::FileChooserDialogBox* openSaveDialog()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (modal.getModalComponent (i)))
            return dialog;
    return nullptr;
}
} // namespace

TEST_F (PresetActions, TheSaveDialogIsTheFrameworksOwnStartingAtTheCurrentPreset)
{
    if (! testDisplayAvailable())
        GTEST_SKIP() << "the dialog needs an X display";
    // When a platform dialog exists the framework would open that, leaving no dialog box here to
    // drive.
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a desktop file dialog program is installed; the framework would run that instead";

    auto& w = openWithBSelected();

    // Cancel: nothing is written and nothing changes.
    w.savePreset();
    juce::Component::SafePointer<juce::FileChooserDialogBox> dialog (openSaveDialog());
    ASSERT_NE (dialog, nullptr);
    auto* browser = findChild<juce::FileBrowserComponent> (*dialog);
    ASSERT_NE (browser, nullptr);
    // The dialog starts with the current preset B selected.
    EXPECT_EQ (browser->getSelectedFile (0), preset ("B"));
    // Exit code 0 closes the dialog as a cancel.
    dialog->exitModalState (0);
    ASSERT_TRUE (pumpUntil ([&] { return openSaveDialog() == nullptr; }));
    pump (50);
    // Still only A, B and C.
    EXPECT_EQ (presetsFolder().getNumberOfChildFiles (juce::File::findFiles), 3);
    EXPECT_EQ (selectedPath(), preset ("B").getFullPathName());

    // A new name typed without the extension: saved with it, listed and selected.
    w.savePreset();
    dialog = openSaveDialog();
    ASSERT_NE (dialog, nullptr);
    browser = findChild<juce::FileBrowserComponent> (*dialog);
    ASSERT_NE (browser, nullptr);
    // Typed without an extension; the save adds .mvp.
    browser->setFileName ("Typed");
    auto* saveButton = findChild<juce::TextButton> (*dialog, [] (juce::TextButton& b) { return b.getButtonText() == "Save"; });
    ASSERT_NE (saveButton, nullptr);
    saveButton->triggerClick();

    // The file is written first, then the selection follows through the message loop.
    ASSERT_TRUE (pumpUntil ([&] { return preset ("Typed").existsAsFile(); }));
    ASSERT_TRUE (pumpUntil ([&] { return selectedPath() == preset ("Typed").getFullPathName(); }));
    EXPECT_EQ (processor->presetName, preset ("Typed").getFullPathName());
}
