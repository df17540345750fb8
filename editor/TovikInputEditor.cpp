/*
 * Shows the 1000 by 750 window scaled to the editor's width, keeps the scale in the processor and
 * writes the GUI settings on a one-shot timer. The timer serves two purposes, told apart by its
 * interval: 1500 ms after a resize it saves, and 100 ms after a double-click on the resize corner
 * it resets the scale to 1, then saves.
 */
#include "TovikInputEditor.h"

#include "TovikInputPluginWindow.h"
#include "engine/TovikInput.h"
#include "ondrel/OndrelLookAndFeel.h"

TovikInputEditor::TovikInputEditor (TovikInput& p)
    : juce::AudioProcessorEditor (p), processor (&p)
{
    setLookAndFeel (p.lookAndFeel.get());
    setResizable (true, true);
    // 500 by 375 up to 2000 by 1500, matching the 0.5 to 2 clamp in resized.
    setResizeLimits (logicalWidth / 2, logicalHeight / 2, logicalWidth * 2, logicalHeight * 2);
    getConstrainer()->setFixedAspectRatio (4.0 / 3.0);

    const auto s = p.windowSize;
    setSize ((int) (logicalWidth * s), (int) (logicalHeight * s));
    setOpaque (true);

    savedWindowSize = p.windowSize;
    window = std::make_unique<TovikInputPluginWindow> (p, *this);
    addAndMakeVisible (*window);

    // Also starts the save timer: the settings are written 1.5 s after every opening.
    resized();

    // Listening to the corner lets mouseDown see double-clicks on it.
    if (resizableCorner != nullptr)
        resizableCorner->addMouseListener (this, true);
    window->addMouseListener (this, true);
}

TovikInputEditor::~TovikInputEditor()
{
    setLookAndFeel (nullptr);

    // A resize whose save was still waiting is written now rather than lost.
    if (isTimerRunning() && processor->windowSize != savedWindowSize)
        saveSettings();
    stopTimer();

    window.reset();
}

void TovikInputEditor::resized()
{
    if (window == nullptr)
        return;

    // E.g. a width of 1500 gives 1.5, and the 4:3 constraint makes the height 1125.
    const auto s = juce::jlimit (0.5, 2.0, getWidth() / (double) logicalWidth);
    processor->windowSize = s;

    window->setTransform (juce::AffineTransform::scale ((float) s));
    window->setTopLeftPosition (0, 0);

    // A running timer keeps its due time: a long drag saves at most every 1.5 s.
    if (! isTimerRunning())
        startTimer (saveDelayMs);
}

void TovikInputEditor::mouseDown (const juce::MouseEvent& e)
{
    // The short timer replaces any pending save; timerCallback tells the two apart by the
    // interval.
    if (resizableCorner != nullptr && e.eventComponent == resizableCorner.get() && e.getNumberOfClicks() >= 2)
        startTimer (resetDelayMs);
}

void TovikInputEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2c2c2d));
}

void TovikInputEditor::timerCallback()
{
    if (getTimerInterval() == resetDelayMs)
    {
        processor->windowSize = 1.0;
        // The timer still runs here, so resized starts no new save, and the save below writes the
        // reset at once.
        setBounds (getX(), getY(), logicalWidth, logicalHeight);
        resized();
        repaint();
        window->repaint();
    }

    saveSettings();
    stopTimer();
}

void TovikInputEditor::saveSettings()
{
    processor->saveGuiSettings();
    savedWindowSize = processor->windowSize;
}
