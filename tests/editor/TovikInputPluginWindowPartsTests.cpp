#include "WindowTestSupport.h"

using windowtest::HostRecorder;

// The Trip box, the routing strip and the About overlay as parts of the window.
class PluginWindowParts : public EditorFixture
{
protected:
    int childIndex (const juce::Component& child) { return window().getIndexOfChildComponent (&child); }
};

TEST_F (PluginWindowParts, EachPartSitsInItsPlaceAndLayer)
{
    openEditor();
    auto& w = window();

    EXPECT_EQ (w.lfoBox.getBounds(), juce::Rectangle<int> (44, 631, 94, 59));
    EXPECT_TRUE (w.lfoBox.isVisible());
    EXPECT_LT (childIndex (w.lfoBoxBack), childIndex (w.lfoBox)) << "the box lies on its back plate";
    EXPECT_LT (childIndex (w.lfoBox), childIndex (w.lfoBoxFront)) << "and under its frame";

    EXPECT_EQ (w.routingWindow.getBounds(), juce::Rectangle<int> (512, 638, 220, 50));
    EXPECT_TRUE (w.routingWindow.isVisible());
    EXPECT_LT (childIndex (w.routingBox), childIndex (w.routingWindow));

    EXPECT_EQ (w.aboutWindow.getBounds(), w.getLocalBounds());
    EXPECT_FALSE (w.aboutWindow.isVisible());
    for (auto* control : { (juce::Component*) &w.outputKnob, (juce::Component*) &w.lfoBoxFront, (juce::Component*) &w.routingWindow })
        EXPECT_LT (childIndex (*control), childIndex (w.aboutWindow)) << "the overlay covers the controls";
    EXPECT_LT (childIndex (w.aboutWindow), childIndex (w.notificationWindow));
    EXPECT_LT (childIndex (w.aboutWindow), childIndex (w.loadingOverlay));
}

TEST_F (PluginWindowParts, TripBoxFollowsItsParametersAndWritesBothInGestures)
{
    auto& p = makeProcessor();
    p.tripWaveParam->setValueNotifyingHost (p.tripWaveParam->convertTo0to1 (4.0f));
    p.tripPhaseParam->setValueNotifyingHost (0.25f);
    openEditor();
    auto& w = window();

    // Built with the parameters' values.
    EXPECT_EQ (w.lfoBox.getShape(), 4);
    EXPECT_NEAR (w.lfoBox.getPhase(), 0.25f * LFOBoxComponent::twoPi, 1.0e-5f);

    // Automation reaches the box on the next tick.
    p.tripWaveParam->setValueNotifyingHost (p.tripWaveParam->convertTo0to1 (7.0f));
    p.tripPhaseParam->setValueNotifyingHost (0.5f);
    w.refresh();
    EXPECT_EQ (w.lfoBox.getShape(), 7);
    EXPECT_NEAR (w.lfoBox.getPhase(), 0.5f * LFOBoxComponent::twoPi, 1.0e-5f);

    // A change of the box goes to the host: the phase, then the wave, each in its own gesture.
    HostRecorder host (p);
    w.lfoBox.setShape (2);
    w.lfoBox.setPhase (0.75f * LFOBoxComponent::twoPi);
    w.lfoBox.sendSynchronousChangeMessage();
    auto expected = HostRecorder::gesture ("Trip Phase");
    expected.addArray (HostRecorder::gesture ("Trip Wave"));
    EXPECT_EQ (host.events, expected);
    EXPECT_EQ (p.tripWaveParam->getIndex(), 2);
    EXPECT_NEAR (p.tripPhaseParam->getValue(), 0.75f, 1.0e-5f);
}

TEST_F (PluginWindowParts, TouchedTripBoxIsNotOverwrittenByTheRefresh)
{
    auto& p = makeProcessor();
    openEditor();
    auto& w = window();

    // A wheel notch is a user change: the box holds its own value for a moment.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -0.25f;
    const auto centre = w.lfoBox.getLocalBounds().getCentre().toFloat();
    w.lfoBox.mouseWheelMove (windowtest::mouseAt (w.lfoBox, centre, centre), wheel);
    ASSERT_TRUE (w.lfoBox.isTouched());
    const auto shownShape = w.lfoBox.getShape();

    p.tripWaveParam->setValueNotifyingHost (p.tripWaveParam->convertTo0to1 ((float) ((shownShape + 5) % 10)));
    w.refresh();
    EXPECT_EQ (w.lfoBox.getShape(), shownShape);

    ASSERT_TRUE (pumpUntil ([&] { return ! w.lfoBox.isTouched(); }));
    w.refresh();
    EXPECT_EQ (w.lfoBox.getShape(), p.tripWaveParam->getIndex());
}

TEST_F (PluginWindowParts, RoutingStripShowsModuleStatesAndFollowsAPresetsOrder)
{
    auto& p = makeProcessor();
    openEditor();
    auto& w = window();

    // "Gain" at its first step switches PRE off: its block is hatched after the next tick.
    p.gainParam->setValueNotifyingHost (0.0f);
    w.refresh();
    EXPECT_FALSE (w.routingWindow.modules[0]->isOn);
    p.gainParam->setValueNotifyingHost (1.0f);
    w.refresh();
    EXPECT_TRUE (w.routingWindow.modules[0]->isOn);

    // An order that came with a preset: the strip slides to it.
    const std::array<int, 4> order { 3, 2, 1, 0 };
    for (size_t i = 0; i < 4; ++i)
        p.moduleOrder[i] = order[i];
    w.followModuleOrder();
    EXPECT_EQ (w.routingWindow.shownOrder(), order);
    EXPECT_TRUE (p.moduleOrderChanged.load());
}

TEST_F (PluginWindowParts, OptionsMenuAboutShowsTheOverlay)
{
    openEditor();
    auto& w = window();
    ASSERT_FALSE (w.aboutWindow.isVisible());

    w.showAbout();
    ASSERT_TRUE (pumpUntil ([&] { return w.aboutWindow.isVisible() && w.aboutWindow.getAlpha() > 0.99f; }, 10000));
    EXPECT_EQ (w.aboutWindow.getBounds(), w.getLocalBounds());
}
