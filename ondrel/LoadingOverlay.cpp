/*
 * Draws the veil: a translucent grey fill, a caption ending at the middle of the width with dots
 * after it, and a dashed frame inset 7 pixels from each edge. Each timer tick adds a dot and
 * repaints. The destructor stops the timer, so no tick reaches a destroyed overlay.
 */
#include "LoadingOverlay.h"

#include "LookAndFeelFont.h"
#include "engine/HiddenText.h"

namespace ondrel
{

namespace
{
constexpr HiddenText caption { "Loading" };
constexpr float frameInset = 7.0f;
constexpr float frameThickness = 5.0f;
constexpr float dashPattern[] = { 12.0f, 12.0f };
} // namespace

LoadingOverlay::LoadingOverlay()
{
    setAlwaysOnTop (true);
}

LoadingOverlay::~LoadingOverlay()
{
    stopTimer();
}

juce::String LoadingOverlay::getCaption()
{
    return caption.reveal();
}

void LoadingOverlay::timerCallback()
{
    dots << ".";

    // The fourth dot clears the string at once, so the dots cycle through four states, from none
    // up to three.
    if (dots.length() > 3)
        dots.clear();

    repaint();
}

void LoadingOverlay::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.fillAll (juce::Colour (0xffc9c9c9).withAlpha (0.55f));

    g.setFont (LookAndFeelFont::plain (*this, 50.0f));
    g.setColour (juce::Colour (0xff202020).brighter (0.15f));
    // The dots start where the caption ends, so the caption never moves as they run.
    g.drawFittedText (getCaption(), 0, h / 2 - 25, w / 2 + 50, 50, juce::Justification::centredRight, 1);
    g.drawFittedText (dots, w / 2 + 50, h / 2 - 25, w / 2, 50, juce::Justification::centredLeft, 1);

    const auto fw = (float) w;
    const auto fh = (float) h;
    // The sides run clockwise from corner to corner, so the dashes run round the frame in one
    // direction.
    const juce::Line<float> sides[] = {
        { frameInset, frameInset, fw - frameInset, frameInset },
        { fw - frameInset, frameInset, fw - frameInset, fh - frameInset },
        { fw - frameInset, fh - frameInset, frameInset, fh - frameInset },
        { frameInset, fh - frameInset, frameInset, frameInset },
    };

    for (const auto& side : sides)
        g.drawDashedLine (side, dashPattern, juce::numElementsInArray (dashPattern), frameThickness);
}

} // namespace ondrel
