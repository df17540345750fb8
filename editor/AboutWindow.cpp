/*
 * Builds and drives the About overlay's card: a table of row positions, fonts and texts is laid
 * onto labels below the product logo, and clicks on the overlay are sorted into logo clicks,
 * bubble clicks and outside clicks. show() lays the card out through resized(), fades the overlay
 * in and resets both click counters and the bubble. resized() centres the card and re-lays
 * everything through layoutContent(). Logo clicks fade the bubble in at the fourth and swap its
 * text at the counts held in a second table.
 */
#include "AboutWindow.h"

#include "engine/HiddenText.h"

#include <TovikResources.h>

namespace
{
// The card's rows: top relative to the card, height, font and text.
struct RowLayout
{
    int y, height;
    float fontHeight;
    bool bold;
    const char* text; // nullptr: composed at layout
};

// The y values are offsets from the card's top, so the "DSP & Code" row sits at cardY + 125.
constexpr RowLayout rowLayouts[] {
    { 73, 20, 16.0f, true, "Tovik" },
    { 93, 20, 12.0f, false, nullptr },
    { 125, 22, 14.0f, true, "DSP & Code" },
    { 141, 22, 14.0f, false, "Ilse Marvik" },
    { 170, 22, 14.0f, true, "Idea" },
    { 186, 22, 14.0f, false, "Tomas Ferrand" },
    { 215, 22, 14.0f, true, "Design" },
    { 231, 22, 14.0f, false, "Noor Haddad" },
    { 260, 22, 14.0f, true, "QA" },
    { 276, 22, 14.0f, false, "Pia Sundqvist" },
    { 308, 42, 14.0f, false, "\xc2\xa9 2019-2026 Mellorvane Audio Ltd.\nMade by hand in a quiet valley" },
};

// Keeps one table entry per Row value; adding a row to the enum without a table entry, or the
// reverse, stops the build.
static_assert (std::size (rowLayouts) == (size_t) AboutWindow::numRows);

// Kept out of a plain dump of the module like the other fixed texts.
constexpr HiddenText buildIdentifier ("MV-4417");

// Replaces pure black in the logo, so the logo matches the darker text ink.
constexpr juce::uint32 darkInk = 0xff202020;

// The bubble's texts by logo click count; other counts change nothing.
struct BubbleLine
{
    int clicks;
    const char* text;
};

// The fourth click only fades the bubble in with the start text; counts past 42 keep the last text
// shown.
constexpr BubbleLine bubbleLines[] {
    { 6, "Quick, look behind you:\na two-headed squirrel!" },
    { 8, "Banana Hammock." },
    { 10, "What happens if you\nclick it 42 times?" },
    { 38, "The answer is..." },
    { 42, "42" },
};
} // namespace

AboutWindow::AboutWindow()
{
    // Keeps the overlay above other windows while it is up.
    setAlwaysOnTop (true);
}

AboutWindow::~AboutWindow()
{
    // Members are destroyed after this body, so the registration on the bubble is dropped while
    // this component is still whole.
    bubble.removeMouseListener (this);
}

juce::String AboutWindow::versionText()
{
    // The build identifier is only revealed here, when the version text is composed.
    return juce::String ("Version ") + JucePlugin_VersionString + " (build " + buildIdentifier.reveal() + ")";
}

void AboutWindow::show()
{
    // Lays the card out first, so the label, logo and bubble bounds are current before the fade
    // starts.
    resized();
    animator.fadeIn (this, fadeMs);
    // Both counters start from zero on every opening, so the logo game restarts each time.
    outsideClicks = 0;
    logoClicks = 0;
    bubble.dismiss();

    // A bubble still fading in has nothing to fade out yet, and would otherwise
    // stay up into the new game: it just goes.
    if (bubble.isVisible())
    {
        bubble.animator.cancelAnimation (&bubble, false);
        bubble.setVisible (false);
        bubble.setAlpha (0.0f);
    }
}

void AboutWindow::resized()
{
    // Integer centring: an overlay 400 px wide gives (400 - 240) / 2 = 80.
    cardX = (getWidth() - cardWidth) / 2;
    cardY = (getHeight() - cardHeight) / 2;
    layoutContent();
}

void AboutWindow::layoutContent()
{
    // A fresh drawable each layout; reassigning the unique_ptr destroys the earlier one. A null
    // result means the image data could not be parsed, and the logo is then skipped.
    logo = juce::Drawable::createFromImageData (TovikResources::ProductLogo_svg, (size_t) TovikResources::ProductLogo_svgSize);
    if (logo != nullptr)
    {
        addAndMakeVisible (*logo);
        // Skips fitting the logo into an empty rectangle when the card has no width.
        if (cardWidth > 0)
            logo->setTransformToFit (juce::Rectangle<int> (cardX, cardY + logoTop, cardWidth, logoHeight).toFloat(),
                                     juce::RectanglePlacement::centred);
        logo->replaceColour (juce::Colour (0xff000000), juce::Colour (darkInk));
    }

    for (int i = 0; i < numRows; ++i)
    {
        auto& label = labels[(size_t) i];
        const auto& row = rowLayouts[i];
        addAndMakeVisible (label);
        label.setJustificationType (juce::Justification::centred);
        label.setBounds (cardX, cardY + row.y, cardWidth, row.height);
        label.setFont (juce::Font (row.fontHeight, row.bold ? juce::Font::bold : juce::Font::plain));
        // The one row without text, the version row, gets the composed version string.
        label.setText (row.text != nullptr ? juce::String::fromUTF8 (row.text) : versionText(), juce::dontSendNotification);
        // The labels let clicks through, so the overlay's mouseDown sees every click on the card.
        label.setInterceptsMouseClicks (false, false);
    }

    // Added hidden; only the fade at the fourth logo click makes it visible.
    addChildComponent (bubble);
    bubble.setBounds (cardX + 15, cardY + 78, 210, 38);
    bubble.setText (bubbleStartText);
    bubble.setFont (juce::Font (14.0f));
    // Registered once, however often the card is laid out.
    bubble.removeMouseListener (this);
    bubble.addMouseListener (this, true);
}

void AboutWindow::paint (juce::Graphics& g)
{
    const auto card = juce::Rectangle<int> (cardX + 1, cardY + 1, cardWidth - 2, cardHeight - 2).toFloat();
    g.setColour (juce::Colour (0xffd2d2d2).withAlpha (0.95f));
    g.fillRoundedRectangle (card, 7.0f);
    g.setColour (juce::Colour (0xff969696).withAlpha (0.45f));
    g.drawRoundedRectangle (card, 7.0f, 1.0f);
}

void AboutWindow::mouseDown (const juce::MouseEvent& e)
{
    const auto at = e.getEventRelativeTo (this).getPosition();

    // The logo area spans the full card width and includes its right and bottom edges, the same
    // strip logoBand() returns.
    if (at.x >= cardX && at.x <= cardX + cardWidth && at.y >= cardY + logoTop && at.y <= cardY + logoTop + logoHeight)
    {
        ++logoClicks;

        // Fires exactly at the fourth click, so later clicks do not restart the fade.
        if (logoClicks == 4)
            bubble.animator.fadeIn (&bubble, bubbleFadeMs);

        for (const auto& line : bubbleLines)
            if (line.clicks == logoClicks)
                bubble.setText (line.text);

        return;
    }

    // Clicks inside the bubble reach this handler because layoutContent registers the overlay as a
    // listener on the bubble and its children.
    if (e.eventComponent == &bubble || bubble.isParentOf (e.eventComponent))
    {
        // The bubble has usually dismissed itself already; a second dismissal would
        // announce it twice.
        if (bubble.isVisible())
            bubble.dismiss();
        return;
    }

    ++outsideClicks;
    // An overlay that has already faded to zero ignores further clicks.
    if (getAlpha() <= 0.0f)
        return;

    if (isShowing())
        animator.animateComponent (this, getBounds(), 0.0f, fadeMs, true, 1.0, 1.0);

    setVisible (false);
}
