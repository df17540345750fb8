/*
 * Checks that controls in the plug-in window reach the host as gestures. HostRecorder records the
 * host events of the processor, and gesture(name) gives the event list expected from one gesture
 * on that parameter. Tests move knobs by drag, wheel, notifying setters and the value-entry
 * bubble, and they press switches and pick from the oversampling box. They also use the lock menus
 * through their result handlers and the preset browser through a synchronous change message. They
 * then check the events, the parameter values, the lock list and the saved state.
 */
#include "WindowTestSupport.h"

using windowtest::HostRecorder;

class PluginWindowListeners : public EditorFixture {};

TEST_F (PluginWindowListeners, AKnobDragIsOneGestureAroundItsValues)
{
    openEditor();
    auto& w = window();
    HostRecorder host (*processor);

    const auto before = processor->volumeParam->getValue();
    // Drags the volume knob upward through several steps, so it produces several value changes.
    windowtest::dragUp (w.volumeKnob, 60, 6);

    // However many set events the drag produced, they must fold into one gesture for Volume.
    EXPECT_EQ (host.foldedFor ("Volume"), HostRecorder::gesture ("Volume")) << host.events.joinIntoString (", ");
    EXPECT_GE (host.count ("set Volume"), 2);
    EXPECT_GT (processor->volumeParam->getValue(), before);
    EXPECT_FLOAT_EQ (processor->volumeParam->getValue(), (float) w.volumeKnob.getValue());
    // Exactly two events frame the sets; an event for any other parameter would push the count
    // above this.
    EXPECT_EQ (host.events.size(), host.count ("set Volume") + 2) << "no other parameter moved";
}

TEST_F (PluginWindowListeners, AChangeOutsideADragStillReachesTheHostInAGesture)
{
    openEditor();
    auto& w = window();
    HostRecorder host (*processor);

    // A wheel step on the stepped Gain knob.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.25f;
    // The event is built at (70, 70) inside the knob; a positive deltaY turns it up one step.
    w.gainKnob.mouseWheelMove (windowtest::mouseAt (w.gainKnob, { 70.0f, 70.0f }, { 70.0f, 70.0f }), wheel);
    // One wheel step on the stepped knob lands the Gain choice on index 1.
    EXPECT_EQ (processor->gainParam->getIndex(), 1);
    EXPECT_EQ (host.events, HostRecorder::gesture ("Gain"));

    // A value set with notification, as the randomizer does.
    host.events.clear();
    // sendNotificationSync runs the listeners before the call returns, so the events can be
    // checked at once.
    w.mixKnob.setKnobValue (0.3, juce::sendNotificationSync);
    EXPECT_EQ (host.events, HostRecorder::gesture ("Mix"));
    EXPECT_FLOAT_EQ (processor->mixParam->getValue(), 0.3f);

    // A value typed into the knob's entry bubble.
    host.events.clear();
    // Opens the entry bubble as the context menu's edit item does; the bubble exists only after
    // this.
    w.outputKnob.contextMenuResult (ondrel::OndrelKnob::editValueItemId);
    ASSERT_NE (w.outputKnob.editBubble, nullptr);
    auto& entry = *w.outputKnob.editBubble;
    entry.editor.setText ("-6", false);
    // Return commits the typed text; the parameter text is checked only by its start, since more
    // text may follow the number.
    entry.textEditorReturnKeyPressed (entry.editor);
    EXPECT_EQ (host.events, HostRecorder::gesture ("Output"));
    EXPECT_TRUE (processor->outputParam->getText (processor->outputParam->getValue(), 12).startsWith ("-6"))
        << processor->outputParam->getText (processor->outputParam->getValue(), 12);
}

TEST_F (PluginWindowListeners, SwitchesAndTheOversamplingBoxSetTheirParameterInAGesture)
{
    openEditor();
    auto& w = window();
    HostRecorder host (*processor);

    // Each switch is tied to a parameter that a click toggles across the 0.5 line.
    for (auto* button : w.buttons)
    {
        const auto name = button->linkedParameter->getName (50);
        const auto wasOn = button->linkedParameter->getValue() >= 0.5f;
        host.events.clear();

        button->triggerClick();
        // A click's change can arrive through the message loop, so the test waits until a full
        // gesture of at least three events is in.
        ASSERT_TRUE (pumpUntil ([&host] { return host.events.size() >= 3; }, 5000)) << name;
        EXPECT_EQ (host.events, HostRecorder::gesture (name)) << name;
        EXPECT_EQ (button->linkedParameter->getValue() >= 0.5f, ! wasOn) << name;
    }

    host.events.clear();
    // Combo box ids start at 1, so id 4 is choice index 3 of the parameter.
    w.oversamplingBox.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (host.events, HostRecorder::gesture ("Oversample"));
    EXPECT_EQ (processor->oversampleParam->getIndex(), 3);

    // Action buttons without a parameter tell the host nothing.
    host.events.clear();
    w.optionsButton.triggerClick();
    w.prevPresetButton.triggerClick();
    pump (100);
    EXPECT_TRUE (host.events.isEmpty()) << host.events.joinIntoString (", ");
}

TEST_F (PluginWindowListeners, LockAllAndUnlockAllRebuildTheLockList)
{
    openEditor();
    auto& w = window();
    auto& p = *processor;
    const auto lockList = [&p] { return p.lockedParameters.joinIntoString ("|"); };

    // The 24 lockable parameters, in the order the lock list keeps them whatever order they were
    // locked in.
    const juce::StringArray all { "Gain", "Volume", "Compressor Amount", "Compressor Envelope", "High Pass Multiplier",
                                  "High Pass Frequency", "High Pass Resonance", "Low Pass Frequency", "Low Pass Resonance",
                                  "Low Pass Multiplier", "Trip Speed", "Trip Volume", "Trip HP Freq", "Trip HP Q",
                                  "Trip LP Freq", "Trip LP Q", "Mix", "Output", "Bypass", "Compressor Enable",
                                  "Filter Drift", "Trip Enable", "Trip Sync", "Soft Clip" };

    // "Lock All" from any knob's menu.
    w.envelopeKnob.contextMenuResult (3);
    ASSERT_TRUE (pumpUntil ([&p] { return p.lockedParameters.size() == 24; }, 5000)) << lockList();
    EXPECT_EQ (p.lockedParameters, all);
    EXPECT_EQ (p.parameterLockText, all.joinIntoString ("|"));
    for (auto* knob : w.knobs)
        EXPECT_TRUE (knob->locked && knob->lockIcon.isVisible()) << knob->parameterName;
    for (auto* button : w.buttons)
        EXPECT_EQ (button->lockIcon.isVisible(), button != &w.bypassButton) << button->getName();
    EXPECT_FALSE (w.oversamplingBox.locked) << "the box keeps its own lock";

    // "Unlock All" from a switch's menu leaves Bypass.
    w.tripSyncButton.lockMenuResult (4);
    ASSERT_TRUE (pumpUntil ([&p] { return p.lockedParameters.size() == 1; }, 5000)) << lockList();
    EXPECT_EQ (lockList(), "Bypass");
    EXPECT_EQ (p.parameterLockText, "Bypass");
    EXPECT_TRUE (w.bypassButton.locked);
    EXPECT_FALSE (w.gainKnob.lockIcon.isVisible());

    // The box's own lock, a knob's hover message and the random-lock messages change nothing;
    // a knob's own "Lock" then adds just that knob after Bypass's place in the order.
    w.oversamplingBox.lockMenuResult (5);
    w.mixKnob.sendActionMessage ("OndrelKnobName");
    w.mixKnob.sendActionMessage ("LockRandomAll");
    // Result 1 on a knob menu locks that one knob; the list keeps the fixed order, so Trip Speed
    // comes before Bypass.
    w.tripSpeedKnob.contextMenuResult (1);
    ASSERT_TRUE (pumpUntil ([&p] { return p.lockedParameters.size() == 2; }, 5000)) << lockList();
    EXPECT_EQ (lockList(), "Trip Speed|Bypass");
    EXPECT_TRUE (w.oversamplingBox.locked);

    // The host's state carries the list.
    juce::MemoryBlock data;
    p.getStateInformation (data);
    // getStateInformation writes the state as binary XML, which getXmlFromBinary reads back.
    const auto state = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("ParameterLock"), "Trip Speed|Bypass");
}

TEST_F (PluginWindowListeners, APresetChosenInTheBrowserLoadsAndShowsBeforeTheNextTick)
{
    openEditor();
    auto& w = window();
    auto& p = *processor;

    // Distinct values go into the preset so its load can be told from the values that follow.
    p.volumeParam->setValueNotifyingHost (0.9f);
    p.mixParam->setValueNotifyingHost (0.2f);
    p.softClipParam->setValueNotifyingHost (1.0f);
    const auto preset = p.settings.getPresetsFolder().getChildFile ("Panel Test.mvp");
    ASSERT_TRUE (preset.getParentDirectory().createDirectory().wasOk());
    // An empty string from savePresetFile means the file was written.
    ASSERT_EQ (p.savePresetFile (preset), juce::String());

    p.volumeParam->setValueNotifyingHost (0.1f);
    p.mixParam->setValueNotifyingHost (0.7f);
    p.softClipParam->setValueNotifyingHost (0.0f);
    // Brings the controls to the new values, so a later knob value can only come from the preset.
    w.refresh();
    // Mix is locked: the preset leaves it alone.
    w.mixKnob.contextMenuResult (1);
    ASSERT_TRUE (pumpUntil ([&p] { return p.lockedParameters.contains ("Mix"); }, 5000));

    // With the refresh timer stopped, only the browser's change handler can update the knobs,
    // which shows that the load updates them itself.
    w.stopTimer (TovikInputPluginWindow::refreshTimerId);
    w.presetBox.setPreset (preset.getFullPathName(), true);
    w.presetBox.sendSynchronousChangeMessage();

    EXPECT_EQ (p.presetName, preset.getFullPathName());
    EXPECT_FLOAT_EQ ((float) w.volumeKnob.getValue(), 0.9f);
    EXPECT_TRUE (w.softClipButton.getToggleState());
    EXPECT_FLOAT_EQ (p.mixParam->getValue(), 0.7f);
    // The locked Mix keeps 0.7 in both the parameter and the knob, rather than the preset's 0.2.
    EXPECT_FLOAT_EQ ((float) w.mixKnob.getValue(), 0.7f);

    // Nothing selected: nothing loads, and nothing breaks.
    w.presetBox.selectedId = 0;
    w.presetBox.sendSynchronousChangeMessage();
    EXPECT_FLOAT_EQ (p.volumeParam->getValue(), 0.9f);
}
