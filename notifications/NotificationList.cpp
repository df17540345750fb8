/*
 * Builds the rows of the notification panel. addNotification stacks fixed-height NotificationEntry
 * rows from the top. Each entry turns its title, text, link and type into styled text, an SVG icon
 * chosen by keywords in the type, and a hand cursor when there is a link. Each entry rebuilds a
 * TextLayout on setNotification and on resize, so paint only draws it, plus a hover highlight and
 * a separator under every row but the last.
 */
#include "NotificationList.h"

#include "engine/HiddenText.h"
#include "ondrel/LinkLauncher.h"
#include "ondrel/OndrelLookAndFeel.h"

#include <TovikResources.h>

namespace ondrel
{

namespace
{
// A type that contains the first word gets the download icon, else one that
// contains the second gets the face, else the newspaper. Case-sensitive.
constexpr HiddenText downloadKeyword { "update" };
constexpr HiddenText faceKeyword { "status" };

const juce::Colour ink { 0xff202020 };
constexpr float fontHeight = 14.0f;
constexpr float hoverCorner = 7.0f;
const juce::Rectangle<float> iconArea { 5.0f, 5.0f, 15.0f, 15.0f };
constexpr int contentX = 26, contentY = 4;

struct IconArt
{
    const char* name;
    const char* svg;
    int svgSize;
};

// The first match wins, so a type such as "status update" holds both words and gets the download
// icon.
IconArt iconFor (const juce::String& type)
{
    if (type.contains (downloadKeyword.reveal()))
        return { "download", TovikResources::NoticeDownload_svg, TovikResources::NoticeDownload_svgSize };

    if (type.contains (faceKeyword.reveal()))
        return { "face", TovikResources::NoticeFace_svg, TovikResources::NoticeFace_svgSize };

    return { "newspaper", TovikResources::NoticeNews_svg, TovikResources::NoticeNews_svgSize };
}

std::unique_ptr<juce::Drawable> createIcon (const IconArt& art)
{
    // The SVG bytes are decoded with their stated size; if parsing fails, document is null and the
    // function returns null instead of a drawable.
    const auto document = juce::XmlDocument::parse (juce::String::fromUTF8 (art.svg, art.svgSize));
    auto drawable = document != nullptr ? juce::Drawable::createFromSVG (*document) : nullptr;

    if (drawable != nullptr)
        drawable->setName (art.name);

    return drawable;
}
} // namespace

void NotificationList::NotificationEntry::setNotification (const juce::String& title, const juce::String& text,
                                                           const juce::String& linkToOpen, const juce::String& type)
{
    // The embedded faces, so that a row reads the same whatever fonts the system has.
    content = {};
    content.setJustification (juce::Justification::left);
    content.setWordWrap (juce::AttributedString::byWord);
    content.append (title + "\n", juce::Font (OndrelLookAndFeel::getBoldTypeface()).withHeight (fontHeight), ink);
    content.append (text + "\n", juce::Font (OndrelLookAndFeel::getRegularTypeface()).withHeight (fontHeight), ink);
    layOutContent();

    link = linkToOpen;
    setMouseCursor (hasLink() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    // Assigning the new icon destroys any earlier one, so calling setNotification again still
    // leaves a single icon child.
    icon = createIcon (iconFor (type));

    if (icon != nullptr)
    {
        addAndMakeVisible (*icon);
        icon->setTransformToFit (iconArea, juce::RectanglePlacement::centred);
        icon->replaceColour (juce::Colours::black, ink);
    }

    repaint();
}

bool NotificationList::NotificationEntry::hasLink() const
{
    // For example, "" and "#" give false, but "#top" gives true, because only an exact "#" is
    // excluded.
    return link.isNotEmpty() && link != "#";
}

void NotificationList::NotificationEntry::layOutContent()
{
    // The width leaves 30 pixels for the icon column and the margin, and never falls below 1: a
    // 300-wide row lays out at 270, a 20-wide one at 1.
    layout.createLayout (content, (float) juce::jmax (1, getWidth() - 30));
}

void NotificationList::NotificationEntry::resized()
{
    layOutContent();
}

void NotificationList::NotificationEntry::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (hovered)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId).brighter (0.08f).withAlpha ((juce::uint8) 242));
        // With the 64-pixel row height, the fill covers 0 to 58, and the separator at h - 3 = 61
        // lies in the 6 pixels left below it.
        g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) (h - 6), hoverCorner);
    }

    layout.draw (g, juce::Rectangle<float> ((float) contentX, (float) contentY, (float) (w - 30), (float) (h - 6)));

    if (! isLast)
    {
        g.setColour (ink);
        g.drawHorizontalLine (h - 3, 0.0f, (float) w);
    }
}

void NotificationList::NotificationEntry::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void NotificationList::NotificationEntry::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void NotificationList::NotificationEntry::mouseDown (const juce::MouseEvent&)
{
    if (hasLink())
        LinkLauncher::open (link);
}

void NotificationList::addNotification (const juce::String& title, const juce::String& text, const juce::String& link,
                                        const juce::String& type)
{
    auto* row = rows.add (std::make_unique<NotificationEntry>());
    addAndMakeVisible (row);
    // The bounds are set before setNotification, so its layout pass already uses the list's width;
    // the third row, for example, goes to y 128.
    row->setBounds (0, (rows.size() - 1) * NotificationEntry::height, getWidth(), NotificationEntry::height);
    row->setNotification (title, text, link, type);

    setSize (getWidth(), rows.size() * NotificationEntry::height);

    // OwnedArray returns null for an out-of-range index, so adding the first row (index -1)
    // updates nothing; otherwise the former last row gains its separator.
    if (auto* previous = rows[rows.size() - 2])
    {
        previous->isLast = false;
        previous->repaint();
    }
}

void NotificationList::clearNotifications()
{
    rows.clear();
    setSize (getWidth(), 0);
}

void NotificationList::resized()
{
    // Only the width changes here; each row keeps the y it was given when it was added.
    for (auto* row : rows)
        row->setSize (getWidth(), NotificationEntry::height);
}

} // namespace ondrel
