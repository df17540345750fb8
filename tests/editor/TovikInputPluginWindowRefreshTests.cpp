/*
 * Checks that the plugin window's controls follow state that changes behind its back: values the
 * host sets, Trip-modulated live values, output levels written by processBlock on another thread,
 * and parameter locks restored from saved state. Each test opens the editor through EditorFixture
 * and changes the processor. It then either runs the message loop with pumpUntil until the
 * window's own timers apply the change, or calls refresh() to apply it at once.
 */
#include "WindowTestSupport.h"

#include <atomic>
#include <thread>

namespace
{
// Goes through setValueNotifyingHost, as a host or automation change would, rather than touching
// the window.
void setPosition (juce::AudioProcessorParameter* p, float normalised) { p->setValueNotifyingHost (normalised); }

void setIndex (ondrel::OndrelParameterChoice* p, int index)
{
    // Turns a choice index into the parameter's 0..1 position through its own range, so the index
    // maps correctly whatever the number of choices.
    p->setValueNotifyingHost (p->getNormalisableRange().convertTo0to1 ((float) index));
}
} // namespace

class PluginWindowRefresh : public EditorFixture {};

TEST_F (PluginWindowRefresh, ControlsFollowWhatTheHostSetsOnTheNextTick)
{
    openEditor();
    auto& w = window();
    auto& p = *processor;

    setPosition (p.volumeParam, 0.8f);
    setPosition (p.mixParam, 0.25f);
    setPosition (p.compressorEnableParam, 0.0f);
    setPosition (p.softClipParam, 1.0f);
    setIndex (p.oversampleParam, 2);
    setIndex (p.highPassFrequencyParam, 4);

    // The window's own timer brings them in.
    ASSERT_TRUE (pumpUntil ([&] { return w.oversamplingBox.getSelectedId() == 3; }, 5000));
    // The wait above ends once the oversampling box shows ID 3, which is index 2 plus one. The
    // other controls are checked after that same tick.
    EXPECT_FLOAT_EQ ((float) w.volumeKnob.getValue(), 0.8f);
    EXPECT_FLOAT_EQ ((float) w.mixKnob.getValue(), 0.25f);
    EXPECT_FALSE (w.compressorEnableButton.getToggleState());
    EXPECT_TRUE (w.softClipButton.getToggleState());
    // The test expects index 4 of the high-pass frequency choice to light stepLabels[14 + 4] in
    // 0xffffac5c. The label-contrast test skips labels in this same colour as lit.
    EXPECT_EQ (w.stepLabels[14 + 4]->findColour (juce::Label::textColourId), juce::Colour (0xffffac5c)) << "its step lights up";

    setPosition (p.bypassParam, 0.0f);
    // refresh() applies the change at once, without waiting for a timer tick.
    w.refresh();
    EXPECT_FALSE (w.bypassButton.getToggleState());
}

TEST_F (PluginWindowRefresh, TripModulatedKnobsShowTheLiveValueOnlyWhileTripMovesThem)
{
    openEditor();
    auto& w = window();
    auto& p = *processor;

    // Each case ties a Trip depth parameter to the knob it modulates and to the slot of
    // modulatedValues whose live value that knob should show.
    struct Case { juce::AudioProcessorParameter* depth; ondrel::OndrelKnob& knob; TovikInput::ModulatedValue live; };
    const Case cases[] = { { p.tripHPFreqParam, w.highPassMultiplierKnob, TovikInput::modHighPassMultiplier },
                           { p.tripLPFreqParam, w.lowPassMultiplierKnob, TovikInput::modLowPassMultiplier },
                           { p.tripHPQParam, w.highPassResonanceKnob, TovikInput::modHighPassResonance },
                           { p.tripLPQParam, w.lowPassResonanceKnob, TovikInput::modLowPassResonance },
                           { p.tripVolumeParam, w.volumeKnob, TovikInput::modVolume } };

    for (const auto& c : cases)
    {
        // The knob's own parameter value, taken before anything changes, is what it must show
        // whenever Trip is not moving it.
        const auto own = c.knob.linkedParameter->getValue();
        const auto name = c.knob.parameterName;
        // The live value is written straight into the processor's array. 0.9 differs from own, so
        // the two readings can be told apart.
        p.modulatedValues[(size_t) c.live] = 0.9f;

        setPosition (p.tripEnableParam, 1.0f);
        // A depth at normalised 0.5 counts as zero depth, so even with Trip on the knob keeps
        // showing its parameter.
        setPosition (c.depth, 0.5f);
        w.refresh();
        EXPECT_FLOAT_EQ ((float) c.knob.getValue(), own) << name << ": a depth of zero shows the parameter";

        setPosition (c.depth, 0.8f);
        w.refresh();
        EXPECT_FLOAT_EQ ((float) c.knob.getValue(), 0.9f) << name << ": the live value";
        // Showing the live value must not write it back into the linked parameter.
        EXPECT_FLOAT_EQ (c.knob.linkedParameter->getValue(), own) << name << ": the parameter stays";

        p.modulatedValues[(size_t) c.live] = 0.3f;
        w.refresh();
        EXPECT_FLOAT_EQ ((float) c.knob.getValue(), 0.3f) << name << ": it moves with Trip";

        setPosition (p.tripEnableParam, 0.0f);
        w.refresh();
        EXPECT_FLOAT_EQ ((float) c.knob.getValue(), own) << name << ": Trip off shows the parameter again";
        // The depth goes back to 0.5 so this target is left unmodulated for the cases after it.
        setPosition (c.depth, 0.5f);
    }
}

TEST_F (PluginWindowRefresh, VuDisplaysMapTheLevelToTheirFrames)
{
    struct Case { float level; double large, small; };
    // large is twice the level in every case: 0.04 gives 0.08 and 0.5 gives 1.0. small stays at 0
    // up to a level of 0.04, reaches 1.0 at 0.425 and goes past 1 to 1.1925 at 0.5.
    for (const auto c : { Case { 0.0f, 0.0, 0.0 }, Case { 0.04f, 0.08, 0.0 }, Case { 0.05f, 0.1, 0.0376 },
                          Case { 0.25f, 0.5, 0.5509 }, Case { 0.425f, 0.85, 1.0 }, Case { 0.5f, 1.0, 1.1925 } })
    {
        const auto [large, small] = TovikInputPluginWindow::vuDisplayValues (c.level);
        EXPECT_NEAR (large, c.large, 1.0e-6) << c.level;
        EXPECT_NEAR (small, c.small, 1.0e-4) << c.level;
    }

    // Audio at the output lifts both displays on the next tick. The blocks come
    // from an audio thread of their own while the window's timer reads the meters.
    auto& p = makeProcessor();
    // Sample rate and block size are set before prepareToPlay so processBlock runs 512-sample
    // blocks at 48 kHz.
    p.setRateAndBufferSizeDetails (48000.0, 512);
    p.prepareToPlay (48000.0, 512);
    openEditor();
    auto& w = window();
    w.refresh();
    EXPECT_EQ (w.meterKnob.getValue(), 0.0);

    std::atomic<bool> audioDone { false };
    // The thread writes 100 blocks of one continuous sine of amplitude 0.5. The phase advances
    // 0.05 radians per sample across block edges through block * 512 + i.
    std::thread audio ([&p, &audioDone]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int block = 0; block < 100; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, 0.5f * std::sin ((float) (block * 512 + i) * 0.05f));
            p.processBlock (buffer, midi);
        }
        audioDone = true;
    });
    // pumpUntil keeps the window's timer running while the thread works. join comes before the
    // assertion because leaving on a failed ASSERT with a joinable std::thread would call
    // std::terminate.
    const auto ticked = pumpUntil ([&] { return audioDone.load(); });
    audio.join();
    ASSERT_TRUE (ticked) << "the audio thread never finished";

    w.refresh();
    EXPECT_GT (w.meterKnob.getValue(), 0.1);
    EXPECT_GT (w.smallMeterKnob.getValue(), 0.0);
}

TEST_F (PluginWindowRefresh, LocksOfTheStateReachTheControlsASecondAfterOpening)
{
    auto& p = makeProcessor();
    auto state = p.toXml();
    // The lock list is one attribute of names separated by '|'. The unknown name in it must be
    // ignored without disturbing the others.
    state->setAttribute ("ParameterLock", "Gain|Soft Clip|No Such Control|Oversample");
    juce::MemoryBlock data;
    juce::AudioProcessor::copyXmlToBinary (*state, data);
    p.setStateInformation (data.getData(), (int) data.getSize());

    openEditor();
    auto& w = window();
    // Right after opening, the locks are not yet applied. The wait below gives the one-shot lock
    // timer up to 5000 ms.
    EXPECT_FALSE (w.gainKnob.locked) << "not before the one-shot synchronisation";
    ASSERT_TRUE (pumpUntil ([&w] { return w.gainKnob.locked; }, 5000));

    EXPECT_TRUE (w.gainKnob.lockIcon.isVisible());
    EXPECT_TRUE (w.softClipButton.locked);
    EXPECT_TRUE (w.softClipButton.lockIcon.isVisible());
    EXPECT_TRUE (w.oversamplingBox.locked) << "the box follows the list too";
    EXPECT_TRUE (w.oversamplingBox.lockIcon.isVisible());
    // Only the gain knob is in the list, so every other knob must stay unlocked.
    for (auto* knob : w.knobs)
    {
        if (knob != &w.gainKnob)
        {
            EXPECT_FALSE (knob->locked) << knob->parameterName;
        }
    }
    EXPECT_FALSE (w.compressorEnableButton.locked);
    // The lock timer must have stopped itself after its single run.
    EXPECT_FALSE (w.isTimerRunning (TovikInputPluginWindow::lockSyncTimerId)) << "it runs once";
}
