#pragma once

#include "ondrel/OndrelBubble.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <iterator>
#include <memory>

// The About overlay: a transparent layer over the whole window with a light card
// in its centre (logo, name, version, credits and the maker's notice). A click
// anywhere but on the logo fades it out; clicking the logo again and again brings
// up a speech bubble whose text changes at certain counts.
class AboutWindow : public juce::Component
{
public:
    AboutWindow();
    ~AboutWindow() override;

    // Lays the card out, fades the overlay in and starts the logo game anew.
    void show();
    void layoutContent();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // The strip of the card that counts as the logo, in the overlay's coordinates.
    juce::Rectangle<int> logoBand() const { return { cardX, cardY + logoTop, cardWidth, logoHeight }; }
    // The version row's text.
    static juce::String versionText();

    // The card's text rows, top to bottom.
    enum Row
    {
        productRow,
        versionRow,
        codeTitleRow, codeNameRow,
        ideaTitleRow, ideaNameRow,
        designTitleRow, designNameRow,
        qaTitleRow, qaNameRow,
        noticeRow,
        numRows
    };

    std::unique_ptr<juce::Drawable> logo;
    std::array<juce::Label, numRows> labels;
    ondrel::OndrelBubble bubble;
    juce::ComponentAnimator animator;

    int cardWidth = 240, cardHeight = 354;
    int cardX = 1, cardY = 1;
    int outsideClicks = 0;
    int logoClicks = 0;

    static constexpr int fadeMs = 35, bubbleFadeMs = 300;
    static constexpr int logoTop = 11, logoHeight = 48;
    static constexpr const char* bubbleStartText = "You are uncommonly curious!";

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};
