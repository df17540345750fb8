// The five sections below the top bar: controls, their bindings, captions and
// scale labels, and the step-label highlight.

#include "TovikInputPluginWindow.h"

#include "engine/TovikInput.h"

namespace
{
using Slot = SharedData::Slot;

// Offsets of the step labels from the top-left corner of their knob.
constexpr std::array<juce::Point<int>, 7> ringLabelOffsets { { { 9, 93 }, { -1, 54 }, { 15, 17 }, { 57, 1 },
                                                               { 96, 17 }, { 113, 54 }, { 102, 93 } } };
// Ten offsets, one for each entry of frequencyTexts, for the ten-frame frequency knobs. The label
// index is the step index used by setStep and updateScaleLabels.
constexpr std::array<juce::Point<int>, 10> frequencyLabelOffsets { { { -8, 95 }, { -26, 67 }, { -22, 35 }, { -2, 8 }, { 25, -7 },
                                                                     { 57, -7 }, { 87, 8 }, { 105, 35 }, { 107, 67 }, { 91, 95 } } };
// Seven texts, matching the seven offsets in ringLabelOffsets and the seven frames of the gain and
// amount strips.
const char* const ringTexts[] { "0", "1", "2", "3", "4", "5", "6" };
// Index 0 is the OFF item. Items get the ids index + 1, because a JUCE ComboBox id must not be 0.
const char* const oversamplingTexts[] { "OFF", "2X", "4X", "8X", "16X" };
const char* const frequencyTexts[] { "off", "18.75", "37.5", "75", "150", "300", "600", "1.2k", "2.4k", "4.8k" };

// Marks the current step's label. The other two colours are the resting colours for labels on the
// light panel and for labels on the rings.
constexpr juce::uint32 highlightColour = 0xffffac5c;
constexpr juce::uint32 darkTextColour = 0xff262526;
constexpr juce::uint32 ringTextColour = 0xffb4b0a9;

// The default caption place under a control.
juce::Rectangle<int> captionUnder (const juce::Component& c)
{
    // Widens the control's area by 10 px on each side and overlaps its bottom by 3 px, with a
    // height of 24. Example: a control at x 100, width 50, bottom 200 gives {90, 197, 70, 24}.
    return { c.getX() - 10, c.getBottom() - 3, c.getWidth() + 20, 24 };
}
} // namespace

// Only knobs with a parameter join knobs, so the display-only meter knobs stay out of the
// listener, lock, sync and mouse-swap loops. frames is the number of frames in the strip image.
void TovikInputPluginWindow::placeKnob (ondrel::OndrelKnob& knob, juce::AudioProcessorParameter* parameter,
                                        SharedData::Slot strip, int frames, int x, int y)
{
    if (parameter != nullptr)
        knobs.add (&knob);
    addAndMakeVisible (knob);
    knob.setup (parameter, sharedImage (strip), frames, x, y);
}

// As with placeKnob, a button with a null parameter (the oversampling toggle) stays out of buttons
// and the loops that run over it.
void TovikInputPluginWindow::placeButton (ondrel::OndrelButton& button, juce::AudioProcessorParameter* parameter,
                                          const juce::Image& off, const juce::Image& on, int x, int y)
{
    if (parameter != nullptr)
        buttons.add (&button);
    addAndMakeVisible (button);
    button.setup (parameter, off, on, x, y);
}

// Order matters here. Many positions come from controls placed earlier. knobs and buttons must be
// full before the setup loops near the end. buildLabels reads the final bounds of every control.
void TovikInputPluginWindow::buildMainPanel()
{
    auto& p = *processor;

    // PREAMP
    smallMeterKnob.setValueDisplayMode (ondrel::OndrelKnob::displayOnly, this);
    // A display-only meter with a 100-frame strip. It lets clicks pass through to the window.
    placeKnob (smallMeterKnob, nullptr, Slot::smallMeterStrip, 100, 69, 138);
    smallMeterKnob.setImageScale (2);
    smallMeterKnob.setInterceptsMouseClicks (false, false);

    meterKnob.setValueDisplayMode (ondrel::OndrelKnob::displayOnly, this);
    // Lets clicks pass through, so a click over it reaches the window's mouseDown, which opens the
    // meter tap menu.
    placeKnob (meterKnob, nullptr, Slot::meterStrip, 60, 120, 120);
    meterKnob.setImageScale (2);
    meterKnob.setKnobValue (0.0, juce::dontSendNotification);
    meterKnob.setInterceptsMouseClicks (false, false);

    // Both the images and the items are cleared without notification. This way a rebuild never
    // fires comboBoxChanged and never pushes a value to the host.
    oversamplingBox.itemImages.clear();
    oversamplingBox.clear (juce::dontSendNotification);
    oversamplingBox.addItemWithImage (oversamplingTexts[0], 1, oversamplingItemImages[0]);
    oversamplingBox.addSeparator();
    for (int i = 1; i < 5; ++i)
        oversamplingBox.addItemWithImage (oversamplingTexts[i], i + 1, oversamplingItemImages[(size_t) i]);
    boxes.add (&oversamplingBox);
    addAndMakeVisible (oversamplingBox);
    // The box is bound to the oversampling parameter and placed at 50, 325 with a size of 79 by
    // 25.
    oversamplingBox.setParameter (p.oversampleParam, 50, 325, 79, 25);
    oversamplingBox.addListener (this);
    oversamplingBox.addActionListener (this);

    // Sits 56 px right of the box. It has no parameter, so it is not in buttons. Its own click
    // handler changes the parameter through toggleOversampling.
    placeButton (oversamplingToggleButton, nullptr, oversamplingToggleOffImage, oversamplingToggleOnImage,
                 oversamplingBox.getX() + 56, oversamplingBox.getY());
    oversamplingToggleButton.setClickingTogglesState (false);
    oversamplingToggleButton.setImageScale (2);
    oversamplingToggleButton.onClick = [this] { toggleOversampling(); };

    // The meter sits at x 120, so gain lands at 118 and volume at 152. The compressor pair further
    // down mirrors these offsets from x 343.
    placeKnob (gainKnob, p.gainParam, Slot::sevenStepKnobStrip, 7, meterKnob.getX() - 2, 420);
    placeKnob (volumeKnob, p.volumeParam, Slot::mediumKnobStrip, 129, gainKnob.getX() + 34, 300);

    // COMPRESSOR
    placeKnob (amountKnob, p.compressorAmountParam, Slot::sevenStepKnobStrip, 7, 343, meterKnob.getY() + 2);
    placeKnob (envelopeKnob, p.compressorEnvelopeParam, Slot::mediumKnobStrip, 129, amountKnob.getX() + 34, volumeKnob.getY());
    placeButton (compressorEnableButton, p.compressorEnableParam, sharedImage (Slot::leverOffImage),
                 sharedImage (Slot::leverOnImage), envelopeKnob.getX() - 1, 440);
    addAndMakeVisible (casePlate);
    casePlate.setImage (caseImage, juce::RectanglePlacement::stretchToFit);
    // The plate takes half the image's pixel size, to match the image scale of 2 that the controls
    // use.
    casePlate.setBounds (compressorEnableButton.getX() - 29, 520, caseImage.getWidth() / 2, caseImage.getHeight() / 2);
    // Clicks pass through, so the window's mouseDown can test the plate's bounds and play the case
    // sound.
    casePlate.setInterceptsMouseClicks (false, false);

    // FILTERS
    placeButton (filterDriftButton, p.filterDriftParam, sharedImage (Slot::toggleOffImage), sharedImage (Slot::toggleOnImage), 877, 132);
    // The filter layout hangs off this knob at 681, 120. HP frequency lands at 570, 280, HP Q at
    // 612, 187, LP frequency at 820, 280, LP Q at 863, 459, and LP multiplier at 681, 400.
    placeKnob (highPassMultiplierKnob, p.highPassMultiplierParam, Slot::multiplierKnobStrip, 120, 681, 120);
    placeKnob (highPassFrequencyKnob, p.highPassFrequencyParam, Slot::tenStepKnobStrip, 10, highPassMultiplierKnob.getX() - 111, 280);
    placeKnob (highPassResonanceKnob, p.highPassResonanceParam, Slot::qKnobStrip, 129,
               highPassFrequencyKnob.getX() + 42, highPassFrequencyKnob.getY() - 93);
    placeKnob (lowPassFrequencyKnob, p.lowPassFrequencyParam, Slot::tenStepKnobStrip, 10,
               highPassFrequencyKnob.getX() + 250, highPassFrequencyKnob.getY());
    placeKnob (lowPassResonanceKnob, p.lowPassResonanceParam, Slot::qKnobStrip, 129,
               lowPassFrequencyKnob.getX() + 43, lowPassFrequencyKnob.getY() + 179);
    placeKnob (lowPassMultiplierKnob, p.lowPassMultiplierParam, Slot::multiplierKnobStrip, 120,
               highPassMultiplierKnob.getX(), highPassMultiplierKnob.getY() + 280);

    // The four stepped knobs show their parameter's stored step, whatever the slider holds.
    for (auto [knob, parameter] : { std::pair { &gainKnob, p.gainParam }, { &amountKnob, p.compressorAmountParam },
                                    { &highPassFrequencyKnob, p.highPassFrequencyParam },
                                    { &lowPassFrequencyKnob, p.lowPassFrequencyParam } })
    {
        // For these four, the frame shown comes from frameParameter rather than from the slider's
        // own value.
        knob->frameFromParameter = true;
        knob->frameParameter = parameter;
    }

    // TRIP
    placeButton (tripEnableButton, p.tripEnableParam, sharedImage (Slot::powerOffImage), sharedImage (Slot::powerOnImage), 280, 607);
    // The back panel is added before placeTripBox and the front panel after it. Both use
    // tripBoxBackArea, so the trip box sits between them in z-order, under an almost transparent
    // front layer.
    addAndMakeVisible (lfoBoxBack);
    lfoBoxBack.setBounds (tripBoxBackArea);
    lfoBoxBack.setColour (juce::Colour (0xff18191a));
    placeTripBox();
    addAndMakeVisible (lfoBoxFront);
    lfoBoxFront.setBounds (tripBoxBackArea);
    lfoBoxFront.setColours (juce::Colour (0xff000000), juce::Colour (0xff000000).withAlpha (0.01f));

    placeKnob (tripSpeedKnob, p.tripSpeedParam, Slot::masterKnobStrip, 129, 150, 635);
    placeButton (tripSyncButton, p.tripSyncParam, sharedImage (Slot::syncOffImage), sharedImage (Slot::syncOnImage),
                 tripSpeedKnob.getX() - 7, tripSpeedKnob.getY() - 15);
    placeKnob (tripVolumeKnob, p.tripVolumeParam, Slot::smallKnobStrip, 129, tripSpeedKnob.getX() + 69, 640);
    placeKnob (tripHpFreqKnob, p.tripHPFreqParam, Slot::smallKnobStrip, 129, tripVolumeKnob.getX() + 54, tripVolumeKnob.getY());
    placeKnob (tripHpQKnob, p.tripHPQParam, Slot::smallKnobStrip, 129, tripHpFreqKnob.getX() + 54, 640);
    placeKnob (tripLpFreqKnob, p.tripLPFreqParam, Slot::smallKnobStrip, 129, tripHpQKnob.getX() + 54, 640);
    placeKnob (tripLpQKnob, p.tripLPQParam, Slot::smallKnobStrip, 129, tripLpFreqKnob.getX() + 54, 640);
    addAndMakeVisible (verticalSeparator);
    // Starts at y 603, where the two section separators below end (69 + 534).
    verticalSeparator.setBounds (489, 603, 3, 123);

    // MASTER
    placeKnob (mixKnob, p.mixParam, Slot::masterKnobStrip, 129, 754, tripSpeedKnob.getY());
    placeKnob (outputKnob, p.outputParam, Slot::masterKnobStrip, 129, mixKnob.getX() + 75, mixKnob.getY());
    placeButton (softClipButton, p.softClipParam, sharedImage (Slot::softClipOffImage), sharedImage (Slot::softClipOnImage),
                 outputKnob.getX() + 78, mixKnob.getY() + 5);
    softClipButton.setTooltip ("SOFT CLIP");
    // Splits the upper area at x 306 and x 532, between the preamp, compressor and filter
    // sections.
    for (auto [separator, x] : { std::pair { &sectionSeparators[0], 306 }, { &sectionSeparators[1], 532 } })
    {
        addAndMakeVisible (*separator);
        separator->setBounds (x, 69, 3, 534);
    }

    // Value display, listeners, pixel divisor and mouse buttons of every control.
    const auto leftHanded = p.leftHandedMouse;
    // The six stepped knobs show no value bubble. This set adds the two multiplier knobs to the
    // four that take their frame from the parameter. The bubble sits above the knob, raised by its
    // height plus 32.
    for (auto* knob : knobs)
    {
        const auto stepped = knob == &gainKnob || knob == &amountKnob || knob == &highPassMultiplierKnob
                          || knob == &lowPassMultiplierKnob || knob == &highPassFrequencyKnob || knob == &lowPassFrequencyKnob;
        knob->setValueDisplayMode (stepped ? ondrel::OndrelKnob::noDisplay : ondrel::OndrelKnob::bubbleDisplay, this);
        knob->addListeners (this, this);
        knob->setBubblePlacement (2);
        knob->setBubbleAlpha (0.95f);
        knob->setImageScale (2);
        knob->setBubbleOffset (1.0f, (float) -(32 + knob->getHeight()));
        knob->setSwapMouseButtons (leftHanded);
    }

    // Buttons get the same listeners, image scale and mouse-button swap as the knobs.
    for (auto* button : buttons)
    {
        button->addListeners (this, this);
        button->setImageScale (2);
        button->setSwapMouseButtons (leftHanded);
    }

    // The drift plate spans the drift button's width plus 9 px on each side, just below the
    // button.
    addAndMakeVisible (driftPlate);
    driftPlate.setImage (sharedImage (Slot::tapeLabelImage), juce::RectanglePlacement::stretchToFit);
    driftPlate.setBounds (filterDriftButton.getX() - 9, filterDriftButton.getBottom() - 1, filterDriftButton.getWidth() + 18, 24);
    driftPlate.setInterceptsMouseClicks (false, false);

    // Called only after every control is placed, because labels take their bounds from the
    // controls. force = true colours every step label even if highlightState already holds the
    // current values.
    buildLabels();
    updateScaleLabels (true);

    addAndMakeVisible (routingBox);
    routingBox.setBounds (routingBoxArea);
    routingBox.setColours (juce::Colour (0xff000000), juce::Colour (0xff333535), juce::Colour (0xff1e2020).brighter (0.03f));
    // Added before placeRoutingStrip, so the strip lies above the box.
    placeRoutingStrip();

    // Started last, once every control that the lock sync touches exists.
    startTimer (lockSyncTimerId, lockSyncDelayMs);
}

// The group owns the label. The returned pointer stays valid until that group is cleared.
OndrelLabel* TovikInputPluginWindow::addLabel (juce::OwnedArray<OndrelLabel>& group, const juce::String& text,
                                               juce::Rectangle<int> bounds)
{
    auto* label = group.add (new OndrelLabel ({}, text));
    addAndMakeVisible (label);
    label->setBounds (bounds);
    return label;
}

// Can run again. Each run deletes the old labels first and refills stepLabels, so stepLabels holds
// dead pointers only between those two steps.
void TovikInputPluginWindow::buildLabels()
{
    // Labels drawn with the typewriter look-and-feel must let go of it before they go.
    for (auto* label : tiltedCaptions)
        label->setLookAndFeel (nullptr);
    for (auto* group : { &scaleLabels, &lightCaptions, &tiltedCaptions, &darkCaptions, &lightTitles, &darkTitles })
        group->clear();

    // Each of these gets a light caption in the default place under its control.
    for (auto [text, control] : { std::pair<const char*, juce::Component*> { "GAIN", &gainKnob }, { "VOLUME", &volumeKnob },
                                  { "AMOUNT", &amountKnob }, { "ENVELOPE", &envelopeKnob }, { "ENABLE", &compressorEnableButton },
                                  { "HP MULTIPLIER", &highPassMultiplierKnob }, { "LP MULTIPLIER", &lowPassMultiplierKnob } })
        addLabel (lightCaptions, text, captionUnder (*control));

    const auto box = oversamplingBox.getBounds();
    // The oversampling caption is wider than the box by 14 px on each side and overlaps its bottom
    // by 1 px.
    addLabel (lightCaptions, "OVERSAMPLING", { box.getX() - 14, box.getBottom() - 1, box.getWidth() + 28, 24 });
    for (auto [text, knob] : { std::pair { "HIGH PASS", &highPassFrequencyKnob }, { "LOW PASS", &lowPassFrequencyKnob } })
        addLabel (lightCaptions, text, captionUnder (*knob).translated (-2, 0));
    for (auto* knob : { &highPassResonanceKnob, &lowPassResonanceKnob })
        addLabel (lightCaptions, "Q", captionUnder (*knob).translated (0, -3));

    for (auto [text, knob] : { std::pair { "SPEED", &tripSpeedKnob }, { "VOL", &tripVolumeKnob }, { "HPF", &tripHpFreqKnob },
                               { "HPQ", &tripHpQKnob }, { "LPF", &tripLpFreqKnob }, { "LPQ", &tripLpQKnob },
                               { "MIX", &mixKnob }, { "OUTPUT", &outputKnob } })
        addLabel (darkCaptions, text, captionUnder (*knob));

    // Placed 5 px under the trip box, with the box's full width.
    addLabel (darkCaptions, "WAVE", { tripBoxArea.getX(), tripBoxArea.getBottom() + 5, tripBoxArea.getWidth(), 24 });
    const auto softClip = softClipButton.getBounds();
    addLabel (darkCaptions, "SOFT CLIP", { softClip.getX() - 13, softClip.getY() + outputKnob.getHeight() - 17,
                                           softClip.getWidth() + 26, 24 });
    // The routing caption has a fixed x and width, at the output knob's caption height.
    addLabel (darkCaptions, "ROUTING", { 511, outputKnob.getBottom() - 3, 224, 24 });

    const auto drift = filterDriftButton.getBounds();
    auto* driftOn = addLabel (tiltedCaptions, "ON", { drift.getX() - 13, drift.getY() - 19, drift.getWidth() + 26, 24 });
    auto* driftName = addLabel (tiltedCaptions, "DRIFT", { drift.getX() - 13, drift.getBottom() - 2, drift.getWidth() + 26, 24 });
    // Each drift label turns by its own small angle, in radians, about its own centre.
    for (auto [label, angle] : { std::pair { driftOn, 0.019198622554540634f }, { driftName, -0.012217304669320583f } })
        label->setTransform (juce::AffineTransform::rotation (angle, label->getBounds().toFloat().getCentreX(),
                                                              label->getBounds().toFloat().getCentreY()));

    // Section titles on the light upper panel.
    for (auto [text, bounds] : { std::pair { "PREAMP", juce::Rectangle<int> (105, 80, 180, 40) },
                                 { "COMPRESSOR", { 331, 80, 180, 40 } }, { "FILTERS", { 668, 80, 180, 40 } } })
        addLabel (lightTitles, text, bounds);
    // Section titles on the dark lower panel.
    for (auto [text, bounds] : { std::pair { "TRIP", juce::Rectangle<int> (26, 595, 464, 40) }, { "MASTER", { 520, 595, 450, 40 } } })
        addLabel (darkTitles, text, bounds);

    // Step labels: the two seven-step rings, the two frequency scales, the compressor switch.
    struct Scale { ondrel::OndrelKnob* knob; const juce::Point<int>* offsets; const char* const* texts; size_t count; };
    // Fills stepLabels in a fixed order. Gain is 0–6, amount 7–13, high pass 14–23, low pass
    // 24–33, the lever's OFF 34 and ON 35, and drift 36. updateScaleLabels uses these exact
    // indices.
    size_t step = 0;
    for (const auto& scale : { Scale { &gainKnob, ringLabelOffsets.data(), ringTexts, ringLabelOffsets.size() },
                               Scale { &amountKnob, ringLabelOffsets.data(), ringTexts, ringLabelOffsets.size() },
                               Scale { &highPassFrequencyKnob, frequencyLabelOffsets.data(), frequencyTexts, frequencyLabelOffsets.size() },
                               Scale { &lowPassFrequencyKnob, frequencyLabelOffsets.data(), frequencyTexts, frequencyLabelOffsets.size() } })
    {
        // If the cast fails, the pointer is null, and clicking the label does nothing because
        // setStep returns early.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (scale.knob->linkedParameter);
        for (size_t i = 0; i < scale.count; ++i)
        {
            const auto at = scale.knob->getPosition() + scale.offsets[i];
            auto* label = stepLabels[step++] = addLabel (scaleLabels, scale.texts[i], { at.x, at.y, 40, 24 });
            // Clicking label i selects step i of that knob's parameter.
            label->onClick = [this, parameter, i] (const juce::MouseEvent&) { setStep (parameter, (int) i); };
        }
    }
    const auto lever = compressorEnableButton.getBounds();
    // OFF sits at the lever's left edge and ON at its right, 16 px above it.
    stepLabels[step++] = addLabel (scaleLabels, "OFF", { lever.getX(), lever.getY() - 16, 30, 24 });
    stepLabels[step++] = addLabel (scaleLabels, "ON", { lever.getX() + lever.getWidth() - 31, lever.getY() - 16, 30, 24 });
    // The drift ON caption goes in the last slot. It is styled as a tilted caption and takes no
    // clicks.
    stepLabels[step] = driftOn;

    // One style per group: font height, font style, horizontal scale, colour and whether the label
    // takes clicks.
    struct Style { juce::OwnedArray<OndrelLabel>* group; float height; int style; float scale; juce::uint32 colour; bool clickable; };
    for (const auto& s : { Style { &scaleLabels, 12.0f, juce::Font::plain, 0.97f, darkTextColour, true },
                           Style { &lightCaptions, 14.0f, juce::Font::bold, 0.95f, darkTextColour, false },
                           Style { &tiltedCaptions, 9.0f, juce::Font::bold, 0.95f, darkTextColour, false },
                           Style { &darkCaptions, 14.0f, juce::Font::plain, 0.95f, 0xffd2d2d2, false },
                           Style { &lightTitles, 18.0f, juce::Font::bold, 1.1f, darkTextColour, false },
                           Style { &darkTitles, 17.0f, juce::Font::bold, 1.1f, 0xffd2d2d2, false } })
    {
        for (auto* label : *s.group)
        {
            label->setVisible (true);
            label->setJustificationType (juce::Justification::centred);
            label->setFont (juce::Font (s.height, s.style).withHorizontalScale (s.scale));
            label->setColour (juce::Label::textColourId, juce::Colour (s.colour));
            // Only scale labels take clicks, so only their onClick handlers can ever fire.
            label->setInterceptsMouseClicks (s.clickable, s.clickable);
            // The custom look-and-feel is set on tilted captions only. The next buildLabels
            // releases it before deleting them.
            if (s.group == &tiltedCaptions)
                label->setLookAndFeel (&customLabelLookAndFeel);
        }
    }
}

// step is a plain value. It is clamped to a legal value and then normalised. Example: for a range
// of 0 to 9, step 3 gives 3 / 9 ≈ 0.333.
void TovikInputPluginWindow::setStep (juce::RangedAudioParameter* parameter, int step)
{
    if (parameter == nullptr)
        return;
    // Inside a gesture, like every other change the window makes, so that hosts record it.
    const auto& range = parameter->getNormalisableRange();
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue ((float) step)));
    parameter->endChangeGesture();
}

// Example: at index 3 (8X), 3 is remembered and the target is 0. On the next click, with index 0,
// the target is the remembered 3.
void TovikInputPluginWindow::toggleOversampling()
{
    // Decided from the parameter, which the editor may read: the processor's applied
    // setting belongs to the audio thread and stays unset until audio runs.
    auto* parameter = processor->oversampleParam;
    const auto current = parameter->getIndex();
    if (current != 0)
        lastOversampling = current;

    const auto& range = parameter->getNormalisableRange();
    const auto target = current != 0 ? 0 : lastOversampling;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue ((float) target)));
    parameter->endChangeGesture();
}

// changed compares each value with the one in highlightState. Only a new value, or force,
// recolours that group, and the new value is stored.
void TovikInputPluginWindow::updateScaleLabels (bool force)
{
    auto& p = *processor;
    const auto changed = [this, force] (Highlight item, int value)
    {
        auto& remembered = highlightState[(size_t) item];
        if (! force && remembered == value)
            return false;
        remembered = value;
        return true;
    };

    // A normalised value of 0.5 or more counts as on.
    const auto driftOn = p.filterDriftParam->getValue() >= 0.5f ? 1 : 0;
    if (changed (Highlight::filterDrift, driftOn))
        stepLabels[36]->setColour (juce::Label::textColourId, juce::Colour (driftOn ? highlightColour : darkTextColour));

    // The current step's label lights up; the others take their scale's own colour.
    struct Scale { Highlight item; ondrel::OndrelParameterChoice* parameter; size_t first, count; juce::uint32 other; };
    // first and count must match the layout that buildLabels gave stepLabels.
    for (const auto& scale : { Scale { Highlight::gain, p.gainParam, 0, 7, ringTextColour },
                               Scale { Highlight::amount, p.compressorAmountParam, 7, 7, ringTextColour },
                               Scale { Highlight::highPass, p.highPassFrequencyParam, 14, 10, darkTextColour },
                               Scale { Highlight::lowPass, p.lowPassFrequencyParam, 24, 10, darkTextColour } })
    {
        // If the index lies outside 0 to count − 1, no label in that group is highlighted.
        const auto index = scale.parameter->getIndex();
        if (changed (scale.item, index))
            for (size_t i = 0; i < scale.count; ++i)
                stepLabels[scale.first + i]->setColour (juce::Label::textColourId,
                                                        juce::Colour ((int) i == index ? highlightColour : scale.other));
    }

    const auto compressorOn = p.compressorEnableParam->getValue() >= 0.5f ? 1 : 0;
    if (changed (Highlight::compressorEnable, compressorOn))
    {
        // When the compressor is off, OFF lights up; when it is on, ON lights up and OFF takes the
        // dark text colour.
        stepLabels[34]->setColour (juce::Label::textColourId, juce::Colour (compressorOn ? darkTextColour : highlightColour));
        stepLabels[35]->setColour (juce::Label::textColourId, juce::Colour (compressorOn ? highlightColour : darkTextColour));
    }
}
