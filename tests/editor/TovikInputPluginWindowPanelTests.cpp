/*
 * Tests for the plugin window's main panel. Each test opens the editor through EditorFixture,
 * takes the window, and checks one of these: the fixed pixel bounds and parenting of each control,
 * which parameters the knob, button and box lists bind and in what order, the label groups and
 * their styles, and how step labels, switch highlights, the oversampling toggle and an image
 * rebuild behave. Anything that follows parameter state is checked only after w.refresh(), because
 * the window applies such changes on its tick and not at once. HostRecorder captures what the
 * processor reports to the host, so a click can be compared with an expected gesture sequence.
 */
#include "WindowTestSupport.h"

#include "ondrel/WidgetTestSupport.h"

using windowtest::HostRecorder;

namespace
{
// A null parameter yields "none", so an unbound control shows up as a readable mismatch instead of
// a crash. The 50 passed to getName is the maximum name length.
juce::String parameterName (const juce::AudioProcessorParameter* p) { return p != nullptr ? p->getName (50) : "none"; }

// Colours are compared as hex ARGB strings from widgettest::hex, so expectations below are written
// as text like the orange constant.
juce::String colourOf (const juce::Label& label) { return widgettest::hex (label.findColour (juce::Label::textColourId)); }

// The text colour the tests treat as a lit step or switch label.
constexpr auto orange = "ffffac5c";
} // namespace

class PluginWindowPanel : public EditorFixture {};

TEST_F (PluginWindowPanel, EveryControlSitsWhereTheLayoutPutsIt)
{
    openEditor();
    auto& w = window();

    // The component is held by reference, so the checks read the live control in the window and
    // not a copy.
    struct Case { const char* name; juce::Component& component; juce::Rectangle<int> bounds; };
    const Case cases[] = {
        // Top bar
        { "logo button", w.logoButton, { 0, 0, 230, 46 } },
        { "preset group", w.presetGroupBox, { 349, 9, 322, 29 } },
        { "Prev Preset", w.prevPresetButton, { 351, 10, 21, 12 } },
        { "Next Preset", w.nextPresetButton, { 351, 24, 21, 12 } },
        { "Preset Box", w.presetBox, { 372, 10, 202, 25 } },
        { "Save Preset", w.savePresetButton, { 575, 10, 31, 25 } },
        { "Delete Preset", w.deletePresetButton, { 607, 10, 31, 25 } },
        { "Randomizer", w.randomizerButton, { 639, 10, 31, 25 } },
        { "right group", w.rightGroupBox, { 892, 9, 92, 29 } },
        { "Notifications", w.notificationsButton, { 897, 13, 20, 20 } },
        { "Options", w.optionsButton, { 927, 13, 20, 20 } },
        { "Bypass", w.bypassButton, { 957, 13, 20, 20 } },
        // PREAMP
        { "small meter", w.smallMeterKnob, { 69, 138, 37, 35 } },
        { "meter", w.meterKnob, { 120, 120, 150, 150 } },
        { "oversampling box", w.oversamplingBox, { 50, 325, 79, 25 } },
        { "oversampling toggle", w.oversamplingToggleButton, { 106, 325, 18, 21 } },
        { "Gain", w.gainKnob, { 118, 420, 152, 148 } },
        { "Volume", w.volumeKnob, { 152, 300, 84, 82 } },
        // COMPRESSOR
        { "Amount", w.amountKnob, { 343, 122, 152, 148 } },
        { "Envelope", w.envelopeKnob, { 377, 300, 84, 82 } },
        { "Compressor Enable", w.compressorEnableButton, { 376, 440, 90, 42 } },
        { "case plate", w.casePlate, { 347, 520, 145, 41 } },
        // FILTERS
        { "Filter Drift", w.filterDriftButton, { 877, 132, 42, 42 } },
        { "HP multiplier", w.highPassMultiplierKnob, { 681, 120, 153, 162 } },
        { "HP frequency", w.highPassFrequencyKnob, { 570, 280, 126, 125 } },
        { "HP resonance", w.highPassResonanceKnob, { 612, 187, 40, 41 } },
        { "LP frequency", w.lowPassFrequencyKnob, { 820, 280, 126, 125 } },
        { "LP resonance", w.lowPassResonanceKnob, { 863, 459, 40, 41 } },
        { "LP multiplier", w.lowPassMultiplierKnob, { 681, 400, 153, 162 } },
        { "drift plate", w.driftPlate, { 868, 173, 60, 24 } },
        // TRIP
        { "Trip Enable", w.tripEnableButton, { 280, 607, 20, 20 } },
        { "Trip box back", w.lfoBoxBack, { 50, 634, 82, 54 } },
        { "Trip box front", w.lfoBoxFront, { 50, 634, 82, 54 } },
        { "Trip Speed", w.tripSpeedKnob, { 150, 635, 59, 55 } },
        { "Trip Sync", w.tripSyncButton, { 143, 620, 20, 20 } },
        { "Trip Volume", w.tripVolumeKnob, { 219, 640, 40, 40 } },
        { "Trip HP Freq", w.tripHpFreqKnob, { 273, 640, 40, 40 } },
        { "Trip HP Q", w.tripHpQKnob, { 327, 640, 40, 40 } },
        { "Trip LP Freq", w.tripLpFreqKnob, { 381, 640, 40, 40 } },
        { "Trip LP Q", w.tripLpQKnob, { 435, 640, 40, 40 } },
        { "vertical separator", w.verticalSeparator, { 489, 603, 3, 123 } },
        // MASTER
        { "Mix", w.mixKnob, { 754, 635, 59, 55 } },
        { "Output", w.outputKnob, { 829, 635, 59, 55 } },
        { "Soft Clip", w.softClipButton, { 907, 640, 40, 44 } },
        { "section separator 1", w.sectionSeparators[0], { 306, 69, 3, 534 } },
        { "section separator 2", w.sectionSeparators[1], { 532, 69, 3, 534 } },
        { "routing panel", w.routingBox, { 510, 639, 224, 50 } },
    };

    // Each failure is tagged with the case name to identify the row. The parent check requires
    // every control to be a direct child of the window, even one drawn inside a group box. For
    // example, Prev Preset lies within the preset group's rectangle but is not its child.
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.component.getBounds(), c.bounds) << c.name;
        EXPECT_TRUE (c.component.isVisible()) << c.name;
        EXPECT_EQ (c.component.getParentComponent(), &w) << c.name;
    }

    EXPECT_EQ (w.softClipButton.getTooltip(), "SOFT CLIP");
    // The two meters are display only and must let mouse clicks pass through.
    EXPECT_FALSE (widgettest::takesClicks (w.meterKnob));
    EXPECT_FALSE (widgettest::takesClicks (w.smallMeterKnob));
    EXPECT_FALSE (w.oversamplingToggleButton.getClickingTogglesState()) << "the toggle has no state of its own";
    EXPECT_TRUE (w.notificationsButton.getClickingTogglesState());
}

// The lists are checked by index, so reordering a list or its parameters breaks this test even if
// the layout is unchanged.
TEST_F (PluginWindowPanel, ControlListsBindEveryParameterInTheirOrder)
{
    openEditor();
    auto& w = window();

    const juce::StringArray knobNames { "Gain", "Volume", "Compressor Amount", "Compressor Envelope", "High Pass Multiplier",
                                        "High Pass Frequency", "High Pass Resonance", "Low Pass Frequency",
                                        "Low Pass Resonance", "Low Pass Multiplier", "Trip Speed", "Trip Volume",
                                        "Trip HP Freq", "Trip HP Q", "Trip LP Freq", "Trip LP Q", "Mix", "Output" };
    // This is an ASSERT rather than an EXPECT so that the indexed loop never reads past the end of
    // a shorter list.
    ASSERT_EQ (w.knobs.size(), knobNames.size());
    for (int i = 0; i < knobNames.size(); ++i)
    {
        auto* knob = w.knobs[i];
        EXPECT_EQ (parameterName (knob->linkedParameter), knobNames[i]) << "knob " << i;
        // Six names match these substrings: Gain, Compressor Amount, both Pass Multipliers, and
        // High and Low Pass Frequency. "Trip HP Freq" does not match "Pass Frequency", so it is
        // treated as a continuous knob.
        const auto stepped = knobNames[i].contains ("Gain") || knobNames[i].contains ("Amount")
                          || knobNames[i].contains ("Pass Multiplier") || knobNames[i].contains ("Pass Frequency");
        EXPECT_EQ (knob->valueDisplayMode, stepped ? ondrel::OndrelKnob::noDisplay : ondrel::OndrelKnob::bubbleDisplay)
            << knobNames[i];
        EXPECT_EQ (knob->bubbleParent, stepped ? nullptr : &w) << knobNames[i];
        EXPECT_EQ (knob->valueEditingEnabled, ! stepped) << knobNames[i];
        EXPECT_TRUE (knob->hasLockFeature) << knobNames[i];
        EXPECT_EQ (knob->imageScale, 2) << knobNames[i];
        EXPECT_EQ (knob->bubblePlacement, 2) << knobNames[i];
        // The bubble sits above the knob by its height plus 32. For example, the Gain knob is 148
        // high, giving an offset of (1, -180), and Volume is 82 high, giving (1, -114).
        EXPECT_EQ (knob->bubbleOffset, juce::Point<float> (1.0f, (float) -(32 + knob->getHeight()))) << knobNames[i];
    }

    // The four stepped knobs draw their parameter's stored step.
    for (auto* knob : { &w.gainKnob, &w.amountKnob, &w.highPassFrequencyKnob, &w.lowPassFrequencyKnob })
    {
        EXPECT_TRUE (knob->frameFromParameter) << knob->parameterName;
        // The cast makes the frame parameter's pointer type match linkedParameter so the two
        // addresses can be compared.
        EXPECT_EQ ((juce::AudioProcessorParameter*) knob->frameParameter, knob->linkedParameter) << knob->parameterName;
    }

    const juce::StringArray buttonNames { "Bypass", "Compressor Enable", "Filter Drift", "Trip Enable", "Trip Sync", "Soft Clip" };
    ASSERT_EQ (w.buttons.size(), buttonNames.size());
    for (int i = 0; i < buttonNames.size(); ++i)
        EXPECT_EQ (parameterName (w.buttons[i]->linkedParameter), buttonNames[i]) << "button " << i;
    EXPECT_FALSE (w.bypassButton.hasLockFeature);
    // Bypass offers no lock toggle, yet it must report itself as locked.
    EXPECT_TRUE (w.bypassButton.locked);

    ASSERT_EQ (w.boxes.size(), 1);
    EXPECT_EQ (w.boxes[0], &w.oversamplingBox);
    EXPECT_EQ (parameterName (w.oversamplingBox.linkedParameter), "Oversample");
    ASSERT_EQ (w.oversamplingBox.getNumItems(), 5);
    for (int i = 0; i < 5; ++i)
    {
        // Item IDs are the index plus one, because a JUCE ComboBox reserves ID 0 to mean no
        // selection.
        EXPECT_EQ (w.oversamplingBox.getItemText (i), juce::StringArray ({ "OFF", "2X", "4X", "8X", "16X" })[i]);
        EXPECT_EQ (w.oversamplingBox.getItemId (i), i + 1);
    }
    EXPECT_EQ (w.oversamplingBox.itemImages.size(), 5);

    // The meters, the toggle and the plates belong to no list.
    EXPECT_FALSE (w.knobs.contains (&w.meterKnob));
    // Exclusion is checked for one meter and for the toggle.
    EXPECT_FALSE (w.buttons.contains (&w.oversamplingToggleButton));
}

TEST_F (PluginWindowPanel, CaptionsTitlesAndScaleLabelsSitAndLookAsLaidOut)
{
    openEditor();
    auto& w = window();

    // Returns the nth label in the group whose text matches exactly, counting from zero. nth is
    // decremented only after a text match, so for "Q" with nth 1 the first "Q" is skipped and the
    // second is returned. If there are too few matches, it returns nullptr.
    const auto find = [&w] (const juce::OwnedArray<OndrelLabel>& group, const juce::String& text, int nth = 0) -> OndrelLabel*
    {
        for (auto* label : group)
            if (label->getText() == text && nth-- == 0)
                return label;
        return nullptr;
    };

    struct Case { const juce::OwnedArray<OndrelLabel>& group; const char* text; int nth; juce::Rectangle<int> bounds; };
    const Case cases[] = {
        { w.lightCaptions, "GAIN", 0, { 108, 565, 172, 24 } },
        { w.lightCaptions, "OVERSAMPLING", 0, { 36, 349, 107, 24 } },
        { w.lightCaptions, "HIGH PASS", 0, { 558, 402, 146, 24 } },
        { w.lightCaptions, "Q", 1, { 853, 494, 60, 24 } },
        { w.lightCaptions, "HP MULTIPLIER", 0, { 671, 279, 173, 24 } },
        { w.darkCaptions, "WAVE", 0, { 44, 695, 94, 24 } },
        { w.darkCaptions, "SOFT CLIP", 0, { 894, 678, 66, 24 } },
        { w.darkCaptions, "ROUTING", 0, { 511, 687, 224, 24 } },
        { w.darkCaptions, "OUTPUT", 0, { 819, 687, 79, 24 } },
        { w.lightTitles, "PREAMP", 0, { 105, 80, 180, 40 } },
        { w.lightTitles, "FILTERS", 0, { 668, 80, 180, 40 } },
        { w.darkTitles, "TRIP", 0, { 26, 595, 464, 40 } },
        { w.darkTitles, "MASTER", 0, { 520, 595, 450, 40 } },
        { w.tiltedCaptions, "ON", 0, { 864, 113, 68, 24 } },
        { w.tiltedCaptions, "DRIFT", 0, { 864, 172, 68, 24 } },
        { w.scaleLabels, "0", 0, { 127, 513, 40, 24 } },
        { w.scaleLabels, "6", 0, { 220, 513, 40, 24 } },
        { w.scaleLabels, "off", 0, { 562, 375, 40, 24 } },
        { w.scaleLabels, "4.8k", 0, { 661, 375, 40, 24 } },
        { w.scaleLabels, "OFF", 0, { 376, 424, 30, 24 } },
        { w.scaleLabels, "ON", 0, { 435, 424, 30, 24 } },
    };

    for (const auto& c : cases)
    {
        auto* label = find (c.group, c.text, c.nth);
        // This must be an ASSERT, because the lines after it dereference the label.
        ASSERT_NE (label, nullptr) << c.text;
        EXPECT_EQ (label->getBounds(), c.bounds) << c.text;
        EXPECT_TRUE (label->isVisible()) << c.text;
    }

    // The parts match the step label runs used below: 7 Gain steps, 7 Amount steps, 10 High Pass
    // Frequency steps, 10 Low Pass Frequency steps, and the compressor's OFF and ON.
    EXPECT_EQ (w.scaleLabels.size(), 7 + 7 + 10 + 10 + 2);
    EXPECT_EQ (w.lightCaptions.size(), 12);
    EXPECT_EQ (w.darkCaptions.size(), 11);

    // Styles: height, boldness, horizontal scale and colour of one label of each group.
    struct Style { const juce::OwnedArray<OndrelLabel>& group; float height; bool bold; float scale; const char* colour; };
    // Only the last label of each group is checked, on the rule that every label in a group is
    // styled alike.
    for (const auto& s : { Style { w.lightCaptions, 14.0f, true, 0.95f, "ff262526" }, Style { w.darkCaptions, 14.0f, false, 0.95f, "ffd2d2d2" },
                           Style { w.lightTitles, 18.0f, true, 1.1f, "ff262526" }, Style { w.darkTitles, 17.0f, true, 1.1f, "ffd2d2d2" },
                           Style { w.tiltedCaptions, 9.0f, true, 0.95f, "ff262526" } })
    {
        auto* label = s.group.getLast();
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), s.height) << label->getText();
        EXPECT_EQ (label->getFont().isBold(), s.bold) << label->getText();
        EXPECT_FLOAT_EQ (label->getFont().getHorizontalScale(), s.scale) << label->getText();
        EXPECT_EQ (colourOf (*label), s.colour) << label->getText();
        EXPECT_FALSE (widgettest::takesClicks (*label)) << label->getText();
        EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centred)) << label->getText();
    }
    // Unlike captions, scale labels take clicks, because clicking one selects its step, as the
    // next test shows.
    EXPECT_TRUE (widgettest::takesClicks (*w.scaleLabels[0]));
    EXPECT_FLOAT_EQ (w.scaleLabels[0]->getFont().getHorizontalScale(), 0.97f);

    // The drift captions lean opposite ways, in the typewriter face.
    auto* on = find (w.tiltedCaptions, "ON");
    auto* drift = find (w.tiltedCaptions, "DRIFT");
    // atan2 of mat10 over mat00 gives the transform's rotation in radians. ON must turn by more
    // than +0.019 and DRIFT by less than -0.012, so the two turn in opposite directions.
    EXPECT_GT (std::atan2 (on->getTransform().mat10, on->getTransform().mat00), 0.019f);
    EXPECT_LT (std::atan2 (drift->getTransform().mat10, drift->getTransform().mat00), -0.012f);
    // Only ON is checked for the custom look and feel.
    EXPECT_EQ (&on->getLookAndFeel(), &w.customLabelLookAndFeel);
}

TEST_F (PluginWindowPanel, AStepLabelClickSetsItsStepInAGestureAndLightsUpOnTheNextTick)
{
    openEditor();
    auto& w = window();
    auto& p = *processor;
    HostRecorder host (p);

    // label indexes stepLabels. step is the choice index the click must select. firstLabel and
    // count bound that parameter's run of labels. For example, label 23 is the last of the High
    // Pass Frequency run 14 to 23, so clicking it selects step 9.
    struct Case { int label; juce::RangedAudioParameter* parameter; int step; int firstLabel, count; };
    for (const auto& c : { Case { 23, p.highPassFrequencyParam, 9, 14, 10 }, Case { 14, p.highPassFrequencyParam, 0, 14, 10 },
                           Case { 33, p.lowPassFrequencyParam, 9, 24, 10 }, Case { 3, p.gainParam, 3, 0, 7 },
                           Case { 13, p.compressorAmountParam, 6, 7, 7 } })
    {
        const auto name = c.parameter->getName (50);
        // Cleared per case so the gesture comparison sees only this click's events.
        host.events.clear();
        auto& label = *w.stepLabels[(size_t) c.label];
        // The press lands at (5, 5), inside the label.
        label.mouseDown (widgettest::pressOn (label, { 5.0f, 5.0f }));

        // This assumes every stepped parameter is an OndrelParameterChoice. A failed cast here
        // would dereference null.
        EXPECT_EQ (dynamic_cast<ondrel::OndrelParameterChoice*> (c.parameter)->getIndex(), c.step) << label.getText();
        EXPECT_EQ (host.events, HostRecorder::gesture (name)) << label.getText();

        // The click changes only the parameter. Nothing lights up until the window's tick runs.
        w.refresh();
        // Exactly one label of the run must be orange: the one whose offset equals the chosen
        // step.
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ (colourOf (*w.stepLabels[(size_t) (c.firstLabel + i)]) == orange, i == c.step)
                << label.getText() << " label " << i;
    }
}

TEST_F (PluginWindowPanel, SwitchHighlightsFollowCompressorAndDrift)
{
    openEditor();
    auto& w = window();
    auto& p = *processor;
    // These indices follow the four stepped runs, which fill 0 to 33: the compressor's OFF and ON,
    // then the drift ON.
    auto& off = *w.stepLabels[34];
    auto& on = *w.stepLabels[35];
    auto& driftOn = *w.stepLabels[36];

    p.compressorEnableParam->setValueNotifyingHost (1.0f);
    p.filterDriftParam->setValueNotifyingHost (1.0f);
    w.refresh();
    EXPECT_EQ (colourOf (on), orange);
    EXPECT_EQ (colourOf (off), "ff262526");
    EXPECT_EQ (colourOf (driftOn), orange);

    p.compressorEnableParam->setValueNotifyingHost (0.0f);
    p.filterDriftParam->setValueNotifyingHost (0.0f);
    w.refresh();
    EXPECT_EQ (colourOf (on), "ff262526");
    EXPECT_EQ (colourOf (off), orange);
    EXPECT_EQ (colourOf (driftOn), "ff262526");

    // Only a change recolours: a label recoloured by hand keeps its colour until then.
    on.setColour (juce::Label::textColourId, juce::Colours::blue);
    w.refresh();
    EXPECT_EQ (on.findColour (juce::Label::textColourId), juce::Colours::blue);
    // Passing true forces a recolour whether or not anything changed. The compressor is off, so ON
    // returns to the dark text colour.
    w.updateScaleLabels (true);
    EXPECT_EQ (colourOf (on), "ff262526");
}

TEST_F (PluginWindowPanel, OversamplingToggleFollowsTheParameterNotTheAppliedSetting)
{
    openEditor();
    auto& w = window();
    auto& p = *processor;
    auto* oversample = p.oversampleParam;
    HostRecorder host (p);

    // The toggle's effect arrives asynchronously. The lambda pumps the message loop for up to 5000
    // ms until the recorder holds at least three events.
    const auto click = [&]
    {
        w.oversamplingToggleButton.triggerClick();
        pumpUntil ([&] { return host.events.size() >= 3; }, 5000);
    };
    // The lambda converts a choice index to the parameter's 0 to 1 value through its range. The
    // refresh lets the window observe the index, and the events are cleared so later comparisons
    // see only the next click's events.
    const auto setIndex = [&] (int index)
    {
        oversample->setValueNotifyingHost (oversample->getNormalisableRange().convertTo0to1 ((float) index));
        w.refresh();
        host.events.clear();
    };

    // No audio has run: the processor has applied nothing yet, and the toggle still works both ways.
    ASSERT_EQ (oversample->getIndex(), 0);
    click();
    // With nothing remembered, switching on picks index 3.
    EXPECT_EQ (oversample->getIndex(), 3) << "first time on: 8X";
    EXPECT_EQ (host.events, HostRecorder::gesture ("Oversample"));
    host.events.clear();
    click();
    EXPECT_EQ (oversample->getIndex(), 0);

    // The factor last chosen elsewhere is the one that comes back.
    setIndex (2);
    setIndex (0);
    click();
    EXPECT_EQ (oversample->getIndex(), 2) << "4X comes back";
    host.events.clear();
    click();
    EXPECT_EQ (oversample->getIndex(), 0);
    // After switching off, the button shows no toggle state.
    EXPECT_FALSE (w.oversamplingToggleButton.getToggleState());
}

TEST_F (PluginWindowPanel, ARebuildAfterAReTintKeepsControlsBoundAndPlacedAndReArmsTheLocks)
{
    openEditor();
    auto& w = window();

    // Bounds are captured before the rebuild, in knob order, to compare index by index afterwards.
    juce::Array<juce::Rectangle<int>> bounds;
    for (auto* knob : w.knobs)
        bounds.add (knob->getBounds());
    auto* oldCaption = w.lightCaptions[0];
    // Locking Gain checks that a lock set before the rebuild survives it.
    w.gainKnob.setLocked (true);

    processor->brightness = 0.2f;
    // The rebuild is asynchronous, and the loading overlay must show while it is pending.
    w.rebuildImagesAsync();
    EXPECT_TRUE (w.loadingOverlay.isVisible());
    // Completion is detected by the rebuild counter reaching 1.
    ASSERT_TRUE (pumpUntil ([&w] { return w.imageRebuilds == 1; }));

    EXPECT_FALSE (w.loadingOverlay.isVisible());
    ASSERT_EQ (w.knobs.size(), 18);
    for (int i = 0; i < w.knobs.size(); ++i)
        EXPECT_EQ (w.knobs[i]->getBounds(), bounds[i]) << w.knobs[i]->parameterName;
    EXPECT_EQ (w.buttons.getFirst(), &w.bypassButton);
    EXPECT_EQ (w.buttons.size(), 6);
    EXPECT_EQ (w.boxes.size(), 1);
    EXPECT_TRUE (w.gainKnob.locked) << "a rebuild keeps the lock";
    // The labels must be new objects, not the ones from before the rebuild.
    EXPECT_NE (w.lightCaptions[0], oldCaption) << "labels are made anew";
    // The step labels must be refilled from the new scale labels rather than still pointing at the
    // old ones.
    EXPECT_EQ (w.stepLabels[0], w.scaleLabels[0]);
    // The lock-sync timer must be running again after the rebuild.
    EXPECT_TRUE (w.isTimerRunning (TovikInputPluginWindow::lockSyncTimerId));

    // Both tint settings are returned to zero so the re-tint does not remain after this test.
    processor->brightness = 0.0f;
    processor->sharedData->setBrightnessContrast (0.0f, 0.0f, {});
}
