#include "WidgetHarness.h"

#include "ondrel/OndrelKnob.h"
#include "ondrel/SharedData.h"

namespace
{
using harness::Mouse;
using ondrel::OndrelKnob;

class KnobBubbleTest : public harness::WidgetTest
{
protected:
    // As the window places its knobs: bubbles below the knob's frame are lifted
    // above it by the offset, the window hosts them.
    // The product's own film strips, by the width of their frames.
    struct Strip { juce::Image image; int frames; };
    Strip strip (int frameWidth) const
    {
        const auto& images = *processor->sharedData;
        switch (frameWidth)
        {
            case 118: return { images.masterKnobStrip, 129 };
            case 305: return { images.multiplierKnobStrip, 120 };
            default:  return { images.smallKnobStrip, 129 };
        }
    }

    // As the window places its knobs: bubbles below the knob's frame are lifted
    // above it by the offset, the window hosts them.
    void place (OndrelKnob& k, juce::AudioProcessorParameter* parameter, int mode, int frameWidth,
                juce::Point<int> at = { 140, 120 })
    {
        window->addAndMakeVisible (k);
        const auto s = strip (frameWidth);
        k.setup (parameter, s.image, s.frames, at.x, at.y);
        k.setValueDisplayMode (mode, window.get());
        k.setBubblePlacement (2);
        k.setBubbleAlpha (0.95f);
        k.setImageScale (2);
        k.setBubbleOffset (1.0f, (float) -(32 + k.getHeight()));
    }

    // A click held until the bubble knob has faded in; its fade-out timer then runs.
    bool clickUntilBubbleShows (Mouse& mouse)
    {
        mouse.press ({ 20.0f, 20.0f });
        const auto shown = harness::pumpUntil ([this] { return fadedIn (knob.bubbleKnob.get()); });
        mouse.release();
        return shown;
    }

    static bool fadedIn (const juce::Component* bubble)
    {
        return bubble != nullptr && bubble->isVisible() && bubble->getAlpha() > 0.9f;
    }

    OndrelKnob knob;
};
} // namespace

TEST_F (KnobBubbleTest, BubbleKnobSitsAboveTheKnobAndShowsTheValue)
{
    place (knob, processor->tripSpeedParam, OndrelKnob::bubbleDisplay, 118);
    Mouse mouse (knob);
    mouse.press ({ 30.0f, 30.0f });
    ASSERT_NE (knob.bubbleKnob, nullptr);
    ASSERT_TRUE (harness::pumpUntil ([this] { return fadedIn (knob.bubbleKnob.get())
                                                     && ! knob.bubbleKnob->animator.isAnimating(); }));

    const auto& bubble = *knob.bubbleKnob;
    EXPECT_EQ (bubble.getParentComponent(), window.get());
    EXPECT_EQ (bubble.text, processor->tripSpeedParam->getText ((float) knob.getValue(), 4));
    EXPECT_EQ (bubble.getHeight(), 25);
    EXPECT_EQ (bubble.getY(), knob.getY() - 27);
    // Centred on the knob, one pixel to the right (integer halves may drop one more).
    EXPECT_NEAR (bubble.getBounds().getCentreX(), knob.getBounds().getCentreX() + 1, 1);

    const auto image = render (*window, "knob-bubble");
    // The bubble's light body (0xd2 grey at 95% of 95% over the dark window), drawn at twice the size.
    const auto inside = image.getPixelAt ((bubble.getX() + 4) * 2, bubble.getBounds().getCentreY() * 2);
    EXPECT_NEAR (inside.getRed(), 0.9025 * 0xd2 + 0.0975 * 0x2b, 3) << inside.toDisplayString (true);

    mouse.release();
}

TEST_F (KnobBubbleTest, BubbleKnobFadesOutAfterReleaseAndComesBackOnTheNextPress)
{
    place (knob, processor->mixParam, OndrelKnob::bubbleDisplay, 80);
    Mouse mouse (knob);
    ASSERT_TRUE (clickUntilBubbleShows (mouse));

    // 500 ms after release, then a 300 ms fade.
    ASSERT_TRUE (harness::pumpUntil ([this] { return ! knob.bubbleKnob->isVisible(); }, 2000));
    // The snapshot's fade ends with the bubble itself at opacity 0.
    EXPECT_TRUE (harness::pumpUntil ([this] { return knob.bubbleKnob->getAlpha() == 0.0f; }, 1000));

    mouse.press ({ 20.0f, 20.0f });
    EXPECT_TRUE (harness::pumpUntil ([this] { return fadedIn (knob.bubbleKnob.get()); }));
    mouse.release();
}

TEST_F (KnobBubbleTest, BubbleHiddenWhileOffScreenShowsAgainLater)
{
    place (knob, processor->mixParam, OndrelKnob::bubbleDisplay, 80);
    Mouse mouse (knob);
    ASSERT_TRUE (clickUntilBubbleShows (mouse));

    // The window leaves the screen before the bubble's timer fires: it hides
    // without a fade.
    window->setVisible (false);
    ASSERT_TRUE (harness::pumpUntil ([this] { return ! knob.bubbleKnob->isVisible(); }, 2000));

    window->setVisible (true);
    mouse.press ({ 20.0f, 20.0f });
    EXPECT_TRUE (harness::pumpUntil ([this] { return fadedIn (knob.bubbleKnob.get()); }))
        << "bubble stayed invisible at opacity " << knob.bubbleKnob->getAlpha();
    mouse.release();
}

TEST_F (KnobBubbleTest, WheelBubbleGetsItsTimerOnlyFromTheSecondNotch)
{
    place (knob, processor->mixParam, OndrelKnob::bubbleDisplay, 80);
    Mouse mouse (knob);

    mouse.wheel (0.25f);
    ASSERT_NE (knob.bubbleKnob, nullptr);
    EXPECT_FALSE (knob.bubbleKnob->isTimerRunning());
    ASSERT_TRUE (harness::pumpUntil ([this] { return fadedIn (knob.bubbleKnob.get()); }));

    mouse.wheel (0.25f);
    EXPECT_TRUE (knob.bubbleKnob->isTimerRunning());
    EXPECT_EQ (knob.bubbleKnob->getTimerInterval(), 600);
    EXPECT_EQ (knob.bubbleKnob->text, knob.getTextFromValue (knob.getValue()));
}

TEST_F (KnobBubbleTest, PopupBubblePointsAtTheKnobAndIsDeletedByItsTimer)
{
    place (knob, processor->mixParam, OndrelKnob::popupDisplay, 80);
    Mouse mouse (knob);

    mouse.press ({ 20.0f, 20.0f });
    mouse.drag ({ 20.0f, 10.0f });
    ASSERT_NE (knob.popupBubble, nullptr);
    EXPECT_EQ (knob.popupBubble->text, knob.getTextFromValue (knob.getValue()));
    // Allowed below only: it sits under the knob.
    EXPECT_GE (knob.popupBubble->getY(), knob.getBottom());
    render (*window, "knob-popup-bubble");
    mouse.release();

    // A press within the 500 ms leaves the popup as it was; its timer still deletes it.
    const auto* popup = knob.popupBubble.get();
    mouse.press ({ 20.0f, 20.0f });
    EXPECT_EQ (knob.popupBubble.get(), popup);
    EXPECT_TRUE (harness::pumpUntil ([this] { return knob.popupBubble == nullptr; }, 2000));

    mouse.drag ({ 20.0f, 5.0f });
    EXPECT_NE (knob.popupBubble, nullptr);
    mouse.release();
}

TEST_F (KnobBubbleTest, EditBubbleIsAtLeastFiftyWideAndCentredOnTheKnob)
{
    struct Case { int frameWidth, width; };
    for (const auto c : { Case { 80, 50 }, Case { 305, 153 } })
    {
        OndrelKnob k;
        place (k, processor->mixParam, OndrelKnob::bubbleDisplay, c.frameWidth, { 60, 150 });
        Mouse (k).click ({ 10.0f, 10.0f }, harness::left | harness::shift);
        ASSERT_NE (k.editBubble, nullptr);

        const auto bounds = k.editBubble->getBounds();
        EXPECT_EQ (bounds.getWidth(), c.width) << "frame " << c.frameWidth;
        EXPECT_EQ (bounds.getHeight(), 28);
        // Centred on the knob, moved by the window's 1-pixel offset like the bubble knob.
        EXPECT_EQ (bounds.getX(), k.getX() + 1 - (c.width - k.getWidth()) / 2) << "frame " << c.frameWidth;
        EXPECT_EQ (bounds.getY(), k.getY() - 27);
    }
}

class TypedEntryTest : public KnobBubbleTest
{
protected:
    void SetUp() override
    {
        KnobBubbleTest::SetUp();
        if (IsSkipped())
            return;
        place (knob, processor->mixParam, OndrelKnob::bubbleDisplay, 80);
        processor->mixParam->setValueNotifyingHost (0.4f);
        knob.syncFromParameter();
        Mouse (knob).click ({ 20.0f, 20.0f }, harness::left | harness::shift);
        ASSERT_NE (knob.editBubble, nullptr);
        harness::pumpUntil ([this] { return fadedIn (knob.editBubble.get()); });
    }

    juce::TextEditor& editor() { return knob.editBubble->editor; }

    // Return and Escape reach the editor's listener through its own message.
    void type (const juce::String& text, const juce::KeyPress& key)
    {
        editor().setText (text, true);
        editor().keyPressed (key);
        widgettest::pumpMessages (30);
    }
};

TEST_F (TypedEntryTest, OpensWithTheValueTextSelectedAndFocused)
{
    EXPECT_EQ (editor().getText(), processor->mixParam->getText (0.4f, 12));
    EXPECT_TRUE (editor().hasKeyboardFocus (false));
    EXPECT_EQ (editor().getHighlightedRegion().getLength(), editor().getText().length());
    render (*window, "knob-typed-entry");
}

TEST_F (TypedEntryTest, ReturnWritesTheParameterClampedAndShowsItsText)
{
    struct Case { const char* typed; float expected; };
    for (const auto c : { Case { "25", 0.25f }, Case { "500", 1.0f }, Case { "-40", 0.0f }, Case { "62.5%", 0.625f } })
    {
        harness::HostView host (*processor);
        type (c.typed, juce::KeyPress (juce::KeyPress::returnKey));

        EXPECT_NEAR (processor->mixParam->getValue(), c.expected, 1.0e-6f) << c.typed;
        EXPECT_EQ (editor().getText(), processor->mixParam->getText (c.expected, 12)) << c.typed;
        // Written as a host-notifying change inside a gesture of its own, so hosts record it.
        EXPECT_EQ (host.shape(), "begin value end") << c.typed;
        // The bubble stays open for the next entry.
        EXPECT_TRUE (knob.editBubble->isVisible()) << c.typed;
    }
}

TEST_F (TypedEntryTest, TextThatNamesNoValueChangesNothing)
{
    for (const auto* typed : { "abc", "", "  ", "loud" })
    {
        harness::HostView host (*processor);
        type (typed, juce::KeyPress (juce::KeyPress::returnKey));

        EXPECT_NEAR (processor->mixParam->getValue(), 0.4f, 1.0e-6f) << "'" << typed << "'";
        EXPECT_EQ (host.shape(), "") << "'" << typed << "'";
        EXPECT_EQ (editor().getText(), processor->mixParam->getText (0.4f, 12));
    }
}

TEST_F (TypedEntryTest, EscapeKeepsTheValueAndFadesTheBubbleAQuarterSecondLater)
{
    type ("90", juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_NEAR (processor->mixParam->getValue(), 0.4f, 1.0e-6f);
    EXPECT_TRUE (knob.editBubble->isTimerRunning());
    EXPECT_EQ (knob.editBubble->getTimerInterval(), 250);
    EXPECT_TRUE (harness::pumpUntil ([this] { return ! knob.editBubble->isVisible(); }, 1000));
}

TEST_F (TypedEntryTest, DraggingTheKnobFadesTheBubbleAtOnce)
{
    Mouse mouse (knob);
    mouse.press ({ 20.0f, 20.0f });
    mouse.drag ({ 20.0f, 10.0f });
    EXPECT_FALSE (knob.editBubble->isVisible());
    mouse.release();

    // And a Shift-click brings it back with the current text.
    Mouse (knob).click ({ 20.0f, 20.0f }, harness::left | harness::shift);
    EXPECT_TRUE (harness::pumpUntil ([this] { return fadedIn (knob.editBubble.get()); }));
    EXPECT_EQ (editor().getText(), processor->mixParam->getText (processor->mixParam->getValue(), 12));
}

TEST (TypedEntryText, ReadsNumbersAndTheParametersOwnWords)
{
    TovikInput processor;
    using Editor = OndrelKnob::OndrelBubbleEditValueKnob;

    struct Case { juce::AudioProcessorParameter* parameter; const char* text; bool reads; };
    const Case cases[] = {
        { processor.mixParam, "50", true },
        { processor.mixParam, " -3.5 %", true },
        { processor.mixParam, ".5", true },
        { processor.mixParam, "abc", false },
        { processor.mixParam, "", false },
        { processor.volumeParam, "-inf", true },
        { processor.tripVolumeParam, "off", true },
        { processor.tripVolumeParam, "OFF", true },
        { processor.gainParam, "3", true },
        { processor.gainParam, "9", false },
        { processor.highPassFrequencyParam, "off", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Editor::readsAsValue (*c.parameter, c.text), c.reads)
            << c.parameter->getName (50) << " '" << c.text << "'";
}
