// The knob's three floating value displays: the pointing popup bubble, the
// fading bubble knob and the typed-entry bubble.

#include "OndrelKnob.h"
#include "LookAndFeelFont.h"

#include <cmath>

namespace ondrel
{

namespace
{
constexpr int fadeMs = 300;
constexpr float cornerSize = 7.0f;

void fadeBubbleIn (juce::Component& bubble, juce::ComponentAnimator& animator, juce::Timer& hideTimer, float alpha)
{
    hideTimer.stopTimer();

    // A fade-out still running on the bubble's snapshot: finish it now, so the
    // bubble is at opacity 0 and can fade in again.
    if (! bubble.isVisible() && animator.isAnimating (&bubble))
        animator.cancelAnimation (&bubble, true);

    if (bubble.getAlpha() != 0.0f)
        return;

    bubble.setVisible (true);
    animator.animateComponent (&bubble, bubble.getBounds(), alpha, fadeMs, false, 1.0, 1.0);
}

void fadeBubbleOut (juce::Component& bubble, juce::ComponentAnimator& animator, juce::Timer& hideTimer)
{
    hideTimer.stopTimer();

    if (bubble.getAlpha() <= 0.0f)
        return;

    // A snapshot fades while the bubble itself hides at once; the animator
    // sets the bubble's opacity to 0 when that fade ends. A bubble that is not
    // on screen has nothing to fade: it goes to opacity 0 here, or the next
    // fade-in, which starts only from 0, would never show it again.
    if (bubble.isShowing())
        animator.animateComponent (&bubble, bubble.getBounds(), 0.0f, fadeMs, true, 1.0, 1.0);
    else
        bubble.setAlpha (0.0f);

    bubble.setVisible (false);
}

void paintRoundedBody (juce::Graphics& g, const juce::Component& bubble, const OndrelKnob& owner)
{
    const auto body = juce::Rectangle<float> (1.0f, 1.0f, (float) bubble.getWidth() - 2.0f, (float) bubble.getHeight() - 2.0f);
    g.setColour (owner.findColour (juce::BubbleComponent::backgroundColourId, false));
    g.fillRoundedRectangle (body, cornerSize);
    g.setColour (owner.findColour (juce::BubbleComponent::outlineColourId, false));
    g.drawRoundedRectangle (body, cornerSize, 1.0f);
}

int textWidth (const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil (font.getStringWidthFloat (text));
}
} // namespace

//==============================================================================
OndrelKnob::PopupDisplayComponent::PopupDisplayComponent (OndrelKnob& ownerKnob, float opacity)
    : owner (ownerKnob),
      font (ownerKnob.getLookAndFeel().getSliderPopupFont (ownerKnob)),
      alpha (opacity)
{
    setAlwaysOnTop (true);
    setAllowedPlacement (ownerKnob.getLookAndFeel().getSliderPopupPlacement (ownerKnob));
    setLookAndFeel (&ownerKnob.getLookAndFeel());
    setAlpha (alpha);
}

OndrelKnob::PopupDisplayComponent::~PopupDisplayComponent()
{
    setLookAndFeel (nullptr);
}

void OndrelKnob::PopupDisplayComponent::setText (const juce::String& newText)
{
    text = newText;
    setPosition (&owner, 10, 15);
    repaint();
}

void OndrelKnob::PopupDisplayComponent::getContentSize (int& width, int& height)
{
    width = textWidth (font, text) + 18;
    height = (int) (font.getHeight() * 1.6f);
}

void OndrelKnob::PopupDisplayComponent::paintContent (juce::Graphics& g, int width, int height)
{
    g.setFont (font);
    g.setColour (owner.findColour (juce::TooltipWindow::textColourId, true));
    g.drawFittedText (text, 0, 0, width, height, juce::Justification::centred, 1, 0.0f);
}

void OndrelKnob::PopupDisplayComponent::timerCallback()
{
    // Deleted, not faded: the next need makes a new one.
    stopTimer();
    owner.popupBubble.reset();
}

//==============================================================================
OndrelKnob::OndrelBubbleKnob::OndrelBubbleKnob (OndrelKnob& ownerKnob, float opacity)
    : owner (&ownerKnob),
      font (ownerKnob.getLookAndFeel().getSliderPopupFont (ownerKnob)),
      alpha (opacity)
{
    setAlwaysOnTop (true);
    setLookAndFeel (&ownerKnob.getLookAndFeel());
    setAlpha (0.0f);
    setVisible (false);
}

OndrelKnob::OndrelBubbleKnob::~OndrelBubbleKnob()
{
    setLookAndFeel (nullptr);
}

void OndrelKnob::OndrelBubbleKnob::setText (const juce::String& newText)
{
    // The new size must not be undone by a fade that is still moving the bubble.
    animator.cancelAnimation (this, true);

    text = newText;
    const auto tw = textWidth (font, text);
    setBounds ((owner->getWidth() - (tw + 20)) / 2 + (int) owner->bubbleOffset.x + owner->getX(),
               owner->getY() + (int) owner->bubbleOffset.y + owner->getHeight() + 5,
               tw + 21,
               3 + (int) (1.6f * font.getHeight()));
    repaint();
}

void OndrelKnob::OndrelBubbleKnob::fadeIn()
{
    fadeBubbleIn (*this, animator, *this, alpha);
}

void OndrelKnob::OndrelBubbleKnob::fadeOut()
{
    fadeBubbleOut (*this, animator, *this);
}

void OndrelKnob::OndrelBubbleKnob::paint (juce::Graphics& g)
{
    paintRoundedBody (g, *this, *owner);
    g.setFont (font);
    g.setColour (owner->findColour (juce::TooltipWindow::textColourId, true));
    g.drawFittedText (text, 0, 0, getWidth(), getHeight(), juce::Justification::centred, 1);
}

void OndrelKnob::OndrelBubbleKnob::timerCallback()
{
    fadeOut();
}

//==============================================================================
OndrelKnob::OndrelBubbleEditValueKnob::OndrelBubbleEditValueKnob (OndrelKnob& ownerKnob, float opacity)
    : owner (&ownerKnob),
      alpha (opacity)
{
    setAlwaysOnTop (true);
    setLookAndFeel (&ownerKnob.getLookAndFeel());
    setAlpha (0.0f);
    setVisible (false);
    setWantsKeyboardFocus (true);

    editor.setFont (LookAndFeelFont::plain (ownerKnob, 14.0f));
    editor.setColour (juce::TextEditor::textColourId, juce::Colour (0xff202020));
    editor.setJustification (juce::Justification::centred);
    editor.setText ("0", false);
    editor.addListener (this);
    editor.setWantsKeyboardFocus (true);
    addAndMakeVisible (editor);
}

OndrelKnob::OndrelBubbleEditValueKnob::~OndrelBubbleEditValueKnob()
{
    editor.removeListener (this);
    setLookAndFeel (nullptr);
}

void OndrelKnob::OndrelBubbleEditValueKnob::setText (const juce::String& newText)
{
    // At least 50 pixels wide, centred where the bubble knob would be.
    const auto w = juce::jmax (owner->getWidth(), 50);
    setBounds ((int) owner->bubbleOffset.x + owner->getX() - (w - owner->getWidth()) / 2,
               owner->getY() + (int) owner->bubbleOffset.y + owner->getHeight() + 5,
               w, 28);
    editor.setBounds (0, -2, w, 28);
    editor.setText (newText, false);
    repaint();
}

void OndrelKnob::OndrelBubbleEditValueKnob::fadeIn()
{
    fadeBubbleIn (*this, animator, *this, alpha);
}

void OndrelKnob::OndrelBubbleEditValueKnob::fadeOut()
{
    fadeBubbleOut (*this, animator, *this);
}

void OndrelKnob::OndrelBubbleEditValueKnob::focusEditor()
{
    editor.selectAll();
    editor.grabKeyboardFocus();
}

void OndrelKnob::OndrelBubbleEditValueKnob::paint (juce::Graphics& g)
{
    paintRoundedBody (g, *this, *owner);
}

void OndrelKnob::OndrelBubbleEditValueKnob::timerCallback()
{
    fadeOut();
    stopTimer();
}

bool OndrelKnob::OndrelBubbleEditValueKnob::readsAsValue (const juce::AudioProcessorParameter& parameter,
                                                          const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return false;

    // A choice or switch takes only its own texts.
    if (parameter.isDiscrete())
        return parameter.getAllValueStrings().contains (trimmed, true);

    // A continuous one a leading number, as its parser reads it...
    auto rest = trimmed.trimCharactersAtStart ("+-");
    if (rest.startsWithChar ('.'))
        rest = rest.substring (1);
    if (juce::CharacterFunctions::isDigit (rest[0]))
        return true;

    // ...or one of the words it shows itself ("off", "-inf").
    for (const auto position : { 0.0f, 0.5f, 1.0f, parameter.getDefaultValue() })
        if (parameter.getText (position, 12).trim().equalsIgnoreCase (trimmed))
            return true;

    return false;
}

void OndrelKnob::OndrelBubbleEditValueKnob::textEditorReturnKeyPressed (juce::TextEditor&)
{
    auto* parameter = owner->linkedParameter;
    if (parameter == nullptr)
        return;

    // A text that names no value changes nothing: the editor shows the value again.
    // In a gesture of its own, so that hosts record the typed value like a drag.
    if (readsAsValue (*parameter, editor.getText()))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->getValueForText (editor.getText()));
        parameter->endChangeGesture();
    }

    editor.setText (parameter->getText (parameter->getValue(), 12), false);
    editor.grabKeyboardFocus();
    editor.selectAll();
}

void OndrelKnob::OndrelBubbleEditValueKnob::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    startTimer (250);
}

void OndrelKnob::OndrelBubbleEditValueKnob::textEditorFocusLost (juce::TextEditor&)
{
    startTimer (500);
}

} // namespace ondrel
