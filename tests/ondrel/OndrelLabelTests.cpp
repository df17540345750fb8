/*
 * Checks that OndrelLabel passes every mouse press to its onClick function and shows the pointing
 * hand while it has one. Without a function, the label shows the normal cursor, and a press does
 * not put it into editing. The picture test builds a row of seven step labels under
 * OndrelLookAndFeel and confirms the highlighted one is drawn in its own colour.
 */
#include "ondrel/OndrelLabel.h"
#include "ondrel/OndrelLookAndFeel.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

TEST (OndrelLabel, ClickFunctionGetsEveryPressAndThePointingHand)
{
    // Takes the component name first and the shown text second, as the checks below confirm.
    OndrelLabel label ("Gain 3", "3");
    label.setBounds (0, 0, 30, 16);
    EXPECT_EQ (label.getText(), "3");
    EXPECT_EQ (label.getName(), "Gain 3");

    juce::Array<juce::Point<float>> presses;
    label.onClick = [&presses] (const juce::MouseEvent& e) { presses.add (e.position); };

    label.mouseEnter (widgettest::pressOn (label, { 5.0f, 5.0f }));
    EXPECT_EQ (label.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    label.mouseDown (widgettest::pressOn (label, { 4.0f, 6.0f }));
    // A right-button press still reaches onClick, with its position unchanged.
    label.mouseDown (widgettest::pressOn (label, { 20.0f, 3.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    ASSERT_EQ (presses.size(), 2);
    EXPECT_EQ (presses[0], juce::Point<float> (4.0f, 6.0f));
    EXPECT_EQ (presses[1], juce::Point<float> (20.0f, 3.0f));
}

TEST (OndrelLabel, WithoutClickFunctionItIsAPlainLabel)
{
    OndrelLabel label;
    label.setBounds (0, 0, 30, 16);

    label.mouseEnter (widgettest::pressOn (label, { 5.0f, 5.0f }));
    label.mouseDown (widgettest::pressOn (label, { 5.0f, 5.0f }));
    EXPECT_EQ (label.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    // Without onClick, a press does not start text editing either.
    EXPECT_FALSE (label.isBeingEdited());
}

TEST (OndrelLabel, HarnessPicture)
{
    ondrel::OndrelLookAndFeel lookAndFeel;
    struct Harness : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff2b2d30)); }
    } harness;
    harness.setLookAndFeel (&lookAndFeel);
    harness.setBounds (0, 0, 220, 40);

    juce::OwnedArray<OndrelLabel> labels;
    for (int step = 0; step < 7; ++step)
    {
        auto* label = labels.add (new OndrelLabel ("Gain " + juce::String (step), juce::String (step)));
        label->setFont (juce::Font (13.0f));
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, step == 3 ? juce::Colour (0xffffac5c) : juce::Colour (0xffd2d2d2));
        label->onClick = [] (const juce::MouseEvent&) {};
        harness.addAndMakeVisible (label);
        // Step s starts at x = 10 + 28s, so step 3 covers x 94 to 118 and y 10 to 30, which is the
        // area scanned below.
        label->setBounds (10 + step * 28, 10, 24, 20);
    }

    const auto picture = widgettest::render (harness);
    // The highlighted step's digit is drawn in its own colour, the embedded face's.
    bool highlighted = false;
    for (int y = 10; y < 30; ++y)
        for (int x = 94; x < 118; ++x)
            highlighted = highlighted || picture.getPixelAt (x, y).getRed() > 0xf0;
    EXPECT_TRUE (highlighted);
    widgettest::savePicture (picture, "labels");
    // Detaches the look and feel while the component and look and feel both still exist.
    harness.setLookAndFeel (nullptr);
}
