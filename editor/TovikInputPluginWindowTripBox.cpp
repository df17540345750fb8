// The Trip shape and phase box, between its back plate and its front frame.
// The window is only its change listener: the box's lock messages reach no one,
// so locking it never keeps "Trip Wave" or "Trip Phase" from presets or the randomizer.

#include "TovikInputPluginWindow.h"

#include "engine/TovikInput.h"

void TovikInputPluginWindow::placeTripBox()
{
    auto& p = *processor;
    addAndMakeVisible (lfoBox);
    lfoBox.setBounds (tripBoxArea);
    lfoBox.addChangeListener (this);
    lfoBox.setBoxColour (0, juce::Colour (0x00000000));
    lfoBox.setBoxColour (1, juce::Colour (0x00000000));
    lfoBox.setBoxColour (2, juce::Colour (0xffffac5c));
    lfoBox.setBoxColour (3, juce::Colour (0xffffac5c).withAlpha (0.8f));
    lfoBox.setShapeAndPhase (p.tripWaveParam->getIndex(), p.tripPhaseParam->getValue(), true);
    lfoBox.setPhaseParameter (p.tripPhaseParam);
    lfoBox.setLookAndFeelForMenus (p.lookAndFeel.get());
}

void TovikInputPluginWindow::refreshTripBox()
{
    // While the user is at the box, automation does not snatch the value from under the mouse.
    if (lfoBox.isTouched())
        return;

    lfoBox.setShape (processor->tripWaveParam->getIndex());
    lfoBox.setPhase (processor->tripPhaseParam->getValue() * LFOBoxComponent::twoPi);
}

void TovikInputPluginWindow::onTripBoxChanged (juce::ChangeBroadcaster* source)
{
    if (source != &lfoBox)
        return;

    // Both go to the host on every change, each in a gesture of its own.
    auto* phase = processor->tripPhaseParam;
    phase->beginChangeGesture();
    phase->setValueNotifyingHost (lfoBox.getPhase() / LFOBoxComponent::twoPi);
    phase->endChangeGesture();

    auto* wave = processor->tripWaveParam;
    const auto& range = wave->getNormalisableRange();
    wave->beginChangeGesture();
    wave->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue ((float) lfoBox.getShape())));
    wave->endChangeGesture();
}
