/*
 * Tests the notification overlay as the editor window holds it: the fixture builds a plain 1000 x
 * 750 window with the plug-in's look-and-feel, adds the panel hidden and as large as the window,
 * and anchors it at (916, 16). Each test opens the panel with records from oneRecord or
 * makeRecords, or with a built-in notice, then checks layout, rendered pixels and mouse handling.
 * Pixel checks compare against the veil, ink and card colours, allowing small differences through
 * closeTo. Clicks go through clickAt, and a LinkLauncher::ScopedReplacement records any link a row
 * would open instead of launching it.
 */
#include "notifications/NotificationWindow.h"
#include "ondrel/LinkLauncher.h"
#include "ondrel/OndrelLookAndFeel.h"
#include "ondrel/WidgetTestSupport.h"

#include <gtest/gtest.h>

using ondrel::NotificationList;
using ondrel::NotificationWindow;
using widgettest::hex;
using widgettest::pressOn;
using widgettest::pumpMessages;
using widgettest::render;

namespace
{
// The darkening drawn over the whole window; pixels outside the card must match it exactly.
const juce::Colour veil (0x73000000);
const juce::Colour ink (0xff202020);
// The card's fill as it shows over the darkened window.
const juce::Colour card = veil.overlaidWith (juce::Colour (0xf2d2d2d2));

// The link on every makeRecords row and the one that launch checks expect.
const juce::String accountLink = "https://mellorvane.example.com/account/?source=pni";

// Compares all four channels, alpha included, so antialiased edges and rounding in colour blending
// still match: two colours whose red channels differ by 2 pass, and by 3 fail.
bool closeTo (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getAlpha() - b.getAlpha()) <= tolerance && std::abs (a.getRed() - b.getRed()) <= tolerance
           && std::abs (a.getGreen() - b.getGreen()) <= tolerance && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// Wraps one record, with fields in NotificationRecord order (title, text, link, type), in the
// array that showRecords takes.
juce::Array<NotificationRecord> oneRecord (const juce::String& title, const juce::String& text, const juce::String& link,
                                           const juce::String& type)
{
    return juce::Array<NotificationRecord> (NotificationRecord { title, text, link, type });
}

// Gives count update records titled v.1.2, v.1.3 and so on (i = 0 gives "v.1.2"); count 0 gives an
// empty array, which the panel shows as its nothing-new row.
juce::Array<NotificationRecord> makeRecords (int count)
{
    juce::Array<NotificationRecord> records;

    for (int i = 0; i < count; ++i)
        records.add ({ "New Version Available: v.1." + juce::String (i + 2),
                       "Log in to your account to download the new version.", accountLink, "update" });

    return records;
}

// The overlay as the editor window holds it: a child as large as the window,
// hanging from the Notifications button's anchor point.
class NotificationWindowTest : public ::testing::Test
{
protected:
    // The look-and-feel is set on the window before the panel is added, so the panel picks it up
    // through its parent. addChildComponent leaves the panel hidden until showRecords. The
    // expected card corner (616, 40) lies 300 pixels left of this anchor and 24 below it.
    NotificationWindowTest()
    {
        window.setLookAndFeel (&lookAndFeel);
        window.setSize (1000, 750);
        window.addChildComponent (panel);
        panel.setBounds (window.getLocalBounds());
        panel.setAnchor (916, 16);
    }

    // Clears the window's reference before the members are destroyed; the look-and-feel is
    // declared first, so it outlives window and panel.
    ~NotificationWindowTest() override { window.setLookAndFeel (nullptr); }

    // The fade runs on the message thread's timers; a loaded machine may deliver them late.
    bool fadedIn()
    {
        // Polls in 20 ms steps for at most 3 s and stops as soon as the panel is fully opaque;
        // only exactly 1.0 counts as faded in.
        for (int waited = 0; waited < 3000 && panel.getAlpha() < 1.0f; waited += 20)
            pumpMessages (20);

        return panel.getAlpha() == 1.0f;
    }

    // Dereferences the row unchecked, so the index must be below getNumRows().
    NotificationList::NotificationEntry& row (int index) { return *panel.getList().getRow (index); }

    // Delivers a press where the framework's hit test would deliver it.
    juce::Component* clickAt (int x, int y)
    {
        // getComponentAt returns the deepest child under the point, so a point over a row reaches
        // the row entry and a point on the veil or rim reaches the panel. The point is converted
        // into the target's own coordinates before the press is delivered. The target is returned
        // so tests can check which component got the click.
        auto* target = panel.getComponentAt (x, y);

        if (target != nullptr)
            target->mouseDown (pressOn (*target, target->getLocalPoint (&panel, juce::Point<int> (x, y)).toFloat()));

        return target;
    }

    ondrel::OndrelLookAndFeel lookAndFeel;
    juce::Component window;
    NotificationWindow panel;
};
} // namespace

TEST_F (NotificationWindowTest, StartsHiddenAndAlwaysOnTop)
{
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (panel.isAlwaysOnTop());
    EXPECT_EQ (panel.getNumRows(), 0);
}

// Each case gives the record count, the rows shown, the painted card width and the card height.
// One row gives a 66-pixel card and two or three give 130. Only three rows show a vertical scroll
// bar, and the card is then painted 10 pixels wider. For example, two records give a card of
// (616.5, 40.5, 289, 129), a viewport of (620, 44, 294, 122) and a list 128 pixels high.
TEST_F (NotificationWindowTest, CardGeometryFollowsTheNumberOfRows)
{
    struct Case
    {
        int records, rows, paintedWidth, height;
        bool scrollBar;
    };

    // No records shows the built-in nothing-new row.
    const Case cases[] = {
        { 0, 1, 289, 66, false },
        { 1, 1, 289, 66, false },
        { 2, 2, 289, 130, false },
        { 3, 3, 299, 130, true },
    };

    // The same panel is reused for every case, so each showRecords must replace the rows of the
    // case before it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("records " + std::to_string (c.records));
        panel.showRecords (makeRecords (c.records));

        EXPECT_TRUE (panel.isVisible());
        EXPECT_EQ (panel.getNumRows(), c.rows);
        EXPECT_EQ (panel.getCardBounds(), juce::Rectangle<float> (616.5f, 40.5f, (float) c.paintedWidth, (float) c.height - 1.0f));

        auto& viewport = panel.getViewport();
        EXPECT_EQ (viewport.getBounds(), juce::Rectangle<int> (620, 44, 294, c.height - 8));
        EXPECT_EQ (viewport.getVerticalScrollBar().isVisible(), c.scrollBar);
        EXPECT_FALSE (viewport.getHorizontalScrollBar().isVisible());
        EXPECT_EQ (viewport.getScrollBarThickness(), 12);
        EXPECT_EQ (panel.getList().getBounds(), juce::Rectangle<int> (0, 0, 282, c.rows * 64));

        for (int i = 0; i < c.rows; ++i)
            EXPECT_EQ (row (i).getBounds(), juce::Rectangle<int> (0, i * 64, 282, 64)) << "row " << i;

        // The card's one-pixel outline sits on x = 616, y = 40 and on its right and bottom edges;
        // outside it only the veil shows.
        const auto image = render (panel);
        // For two records, midY = 40 + 65 = 105, right = 616 + 289 = 905 and bottom = 39 + 130 =
        // 169. The outline covers column 905, card fill shows at 904, and the veil shows from 906.
        const auto midY = 40 + c.height / 2;
        const auto right = 616 + c.paintedWidth;
        const auto bottom = 39 + c.height;

        // Just left of the outline is pure veil; the outline pixel at x = 616 differs from it, and
        // the pixel inside it shows the card.
        EXPECT_EQ (hex (image.getPixelAt (615, midY)), hex (veil));
        EXPECT_FALSE (closeTo (image.getPixelAt (616, midY), veil));
        EXPECT_TRUE (closeTo (image.getPixelAt (617, midY), card)) << hex (image.getPixelAt (617, midY));
        EXPECT_EQ (hex (image.getPixelAt (700, 39)), hex (veil));
        EXPECT_TRUE (closeTo (image.getPixelAt (700, 41), card));
        EXPECT_TRUE (closeTo (image.getPixelAt (right - 1, midY), card)) << hex (image.getPixelAt (right - 1, midY));
        EXPECT_FALSE (closeTo (image.getPixelAt (right, midY), veil));
        EXPECT_EQ (hex (image.getPixelAt (right + 1, midY)), hex (veil));
        EXPECT_TRUE (closeTo (image.getPixelAt (700, bottom - 1), card));
        EXPECT_EQ (hex (image.getPixelAt (700, bottom + 1)), hex (veil));
        // The whole window beyond the card is darkened.
        EXPECT_EQ (hex (image.getPixelAt (0, 0)), hex (veil));
        EXPECT_EQ (hex (image.getPixelAt (999, 749)), hex (veil));

        widgettest::savePicture (image.getClippedImage ({ 596, 20, 340, 200 }),
                                 "panel-" + juce::String (c.records) + "-records", "notifications");
    }
}

// Rows are 64 pixels high. Each row except the last draws an ink line at y = 61 across its full
// width, and the last row leaves y = 61 transparent; rows 60 and 62 stay clear, so the line is one
// pixel thick.
TEST_F (NotificationWindowTest, SeparatorsLieUnderEveryRowButTheLast)
{
    panel.showRecords (makeRecords (3));

    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE ("row " + std::to_string (i));
        const auto last = i == 2;
        EXPECT_EQ (row (i).isLast, last);

        const auto image = render (row (i));
        for (const int x : { 0, 140, 281 })
        {
            if (last)
                EXPECT_EQ (image.getPixelAt (x, 61).getAlpha(), 0) << "x " << x;
            else
                EXPECT_EQ (hex (image.getPixelAt (x, 61)), hex (ink)) << "x " << x;
        }

        // One pixel thick.
        EXPECT_EQ (image.getPixelAt (140, 60).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (140, 62).getAlpha(), 0);
    }

    // Seen in the panel, the first separator runs across the card under the first row.
    const auto image = render (panel);
    // In panel coordinates that line sits at the viewport top (44) plus the row's 61.
    EXPECT_EQ (hex (image.getPixelAt (700, 44 + 61)), hex (ink));
}

// One row gives a 58-pixel viewport, so it ends at y = 102 and hides the row from y = 58 down.
// Rows 102 and 103 must show plain card, since the card's bottom outline lies at 39 + 66 = 105.
TEST_F (NotificationWindowTest, OneRowShowsOnlyItsUpperPartWithoutItsSeparatorArea)
{
    panel.showRecords (makeRecords (1));
    EXPECT_TRUE (row (0).isLast);

    // The viewport ends 58 pixels down the row; the card goes on as plain card to its rim.
    const auto image = render (panel);
    for (int y = 44 + 58; y < 104; ++y)
        EXPECT_TRUE (closeTo (image.getPixelAt (700, y), card)) << "y " << y;
}

// A wheel step down, tried on two and on three records. Two records give a 128-pixel list in a
// 122-pixel viewport without a scroll bar, and the view must not move. Three records show a scroll
// bar and must scroll.
TEST_F (NotificationWindowTest, OnlyAScrollBarScrolls)
{
    const juce::MouseWheelDetails wheelDown { 0.0f, -1.0f, false, false, false };

    for (const int records : { 2, 3 })
    {
        SCOPED_TRACE ("records " + std::to_string (records));
        panel.showRecords (makeRecords (records));
        auto& viewport = panel.getViewport();

        viewport.mouseWheelMove (pressOn (viewport, { 100.0f, 30.0f }, {}), wheelDown);
        const auto scrolled = viewport.getViewPositionY();

        if (records > 2)
        {
            EXPECT_GT (scrolled, 0);
            // A new opening starts at the first row again.
            panel.showRecords (makeRecords (records));
            EXPECT_EQ (viewport.getViewPositionY(), 0);
        }
        else
        {
            EXPECT_EQ (scrolled, 0);
        }
    }
}

// Rim points lie inside the card but outside the viewport: x = 618 is left of its edge at 620, and
// y = 42 is above its top at 44. The row point (700, 70) falls 26 pixels down the first row. The
// record's link is "#", so no case may launch anything.
TEST_F (NotificationWindowTest, ClicksOnTheVeilOrTheRimCloseButClicksOnRowsDoNot)
{
    struct Case
    {
        const char* where;
        int x, y;
        bool closes;
    };

    const Case cases[] = {
        { "darkened window", 100, 400, true },
        { "card rim left of the rows", 618, 70, true },
        { "card rim above the rows", 700, 42, true },
        { "row", 700, 70, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        const juce::StringArray expectedLaunches;
        juce::StringArray launched;
        const ondrel::LinkLauncher::ScopedReplacement recorder ([&] (const juce::String& a) { launched.add (a); });

        // The panel is reopened in every case, because the case before it may have closed it.
        panel.showRecords (oneRecord ("Title", "Text", "#", "status"));
        ASSERT_TRUE (fadedIn());

        clickAt (c.x, c.y);
        EXPECT_EQ (panel.isVisible(), ! c.closes);
        EXPECT_EQ (launched, expectedLaunches);

        // Checked again after pumping messages, so a close or reopen that arrives later would
        // still fail the case.
        pumpMessages (100);
        EXPECT_EQ (panel.isVisible(), ! c.closes);
    }
}

// An empty record list still opens the panel, at alpha 0. hidePanel makes it invisible at once,
// with no wait for a fade.
TEST_F (NotificationWindowTest, FadesInAndHidesAgain)
{
    panel.showRecords ({});
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getAlpha(), 0.0f);

    EXPECT_TRUE (fadedIn());

    panel.hidePanel();
    EXPECT_FALSE (panel.isVisible());
}

TEST_F (NotificationWindowTest, OnlyARealLinkOpensAndShowsThePointingHand)
{
    struct Case
    {
        juce::String link;
        bool opens;
    };

    // Only a real address opens; "#" and an empty link must give neither a launch nor the pointing
    // hand.
    const Case cases[] = { { accountLink, true }, { "#", false }, { "", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.link.toStdString());
        juce::StringArray launched;
        const ondrel::LinkLauncher::ScopedReplacement recorder ([&] (const juce::String& a) { launched.add (a); });

        panel.showRecords (oneRecord ("Title", "Text", c.link, "update"));
        auto& entry = row (0);

        EXPECT_EQ (entry.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor), c.opens);
        // The same point hits the row whatever its link, and the panel stays open after a row
        // click.
        EXPECT_EQ (clickAt (700, 70), &entry);
        EXPECT_EQ (launched, c.opens ? juce::StringArray (c.link) : juce::StringArray());
        EXPECT_TRUE (panel.isVisible());
    }
}

TEST_F (NotificationWindowTest, BuiltInRowsOpenNothing)
{
    struct Case
    {
        const char* name;
        std::function<void()> open;
        NotificationRecord expected;
    };

    const Case cases[] = {
        { "nothing new", [this] { panel.showRecords ({}); }, NotificationWindow::getNothingNewNotice() },
        { "switched off", [this] { panel.showSwitchedOffNotice(); }, NotificationWindow::getSwitchedOffNotice() },
    };

    // The two notices must differ, or the two cases would not tell them apart.
    EXPECT_NE (NotificationWindow::getNothingNewNotice().title, NotificationWindow::getSwitchedOffNotice().title);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::StringArray launched;
        const ondrel::LinkLauncher::ScopedReplacement recorder ([&] (const juce::String& a) { launched.add (a); });

        // What was there before goes.
        panel.showRecords (makeRecords (3));
        c.open();

        ASSERT_EQ (panel.getNumRows(), 1);
        auto& entry = row (0);
        EXPECT_EQ (entry.getContent().getText(), c.expected.title + "\n" + c.expected.text + "\n");
        EXPECT_EQ (entry.getLink(), "#");
        EXPECT_FALSE (entry.hasLink());
        EXPECT_EQ (entry.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
        ASSERT_NE (entry.getIcon(), nullptr);
        EXPECT_EQ (entry.getIcon()->getName(), "face");

        // A click on a built-in row opens nothing and leaves the panel open.
        clickAt (700, 70);
        EXPECT_TRUE (launched.isEmpty());
        EXPECT_TRUE (panel.isVisible());
    }
}

// The content has two attributes, the bold title with its trailing newline and the plain body.
// Both are 14 pixels high, in ink, and wrapped by word.
TEST_F (NotificationWindowTest, RowShowsABoldTitleOverPlainTextWrappedByWord)
{
    const juce::String text = "Log in to your account to download the new version, with its new presets and fixes.";
    panel.showRecords (oneRecord ("New Version Available: v.1.2", text, accountLink, "update"));
    const auto& content = row (0).getContent();

    ASSERT_EQ (content.getNumAttributes(), 2);
    const auto& title = content.getAttribute (0);
    const auto& body = content.getAttribute (1);

    EXPECT_EQ (content.getText(), "New Version Available: v.1.2\n" + text + "\n");
    EXPECT_EQ (content.getText().substring (title.range.getStart(), title.range.getEnd()), "New Version Available: v.1.2\n");
    EXPECT_TRUE (title.font.isBold());
    EXPECT_FALSE (body.font.isBold());
    EXPECT_EQ (title.font.getHeight(), 14.0f);
    EXPECT_EQ (body.font.getHeight(), 14.0f);
    EXPECT_EQ (hex (title.colour), hex (ink));
    EXPECT_EQ (hex (body.colour), hex (ink));
    EXPECT_EQ (content.getWordWrap(), juce::AttributedString::byWord);

    // The text starts 26 pixels in, right of the icon, and wraps within w - 30.
    const auto image = render (row (0));
    // The scan starts at x = 21 to skip the icon's square from 5 to 20. The text must start at 26
    // to 28 and end before 26 + 252 = 278, which is the row's 282 width minus 30.
    int leftmostInk = image.getWidth(), rightmostInk = 0, lowestInk = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 21; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 128)
            {
                leftmostInk = juce::jmin (leftmostInk, x);
                rightmostInk = juce::jmax (rightmostInk, x);
                lowestInk = juce::jmax (lowestInk, y);
            }

    // lowestInk between 40 and 58 means the title plus two wrapped lines, all above y = 58, where
    // the separator area starts.
    EXPECT_GE (leftmostInk, 26);
    EXPECT_LE (leftmostInk, 28);
    EXPECT_LT (rightmostInk, 26 + 252);
    // The title and two lines of text, above the row's last 6 pixels.
    EXPECT_GT (lowestInk, 40);
    EXPECT_LT (lowestInk, 58);
    widgettest::savePicture (image, "row-wrapped", "notifications");
}

TEST_F (NotificationWindowTest, IconFollowsTheTypeAndSitsRecolouredInItsSquare)
{
    struct Case
    {
        const char* type;
        const char* icon;
    };

    // Per this table, "Update" with a capital and an empty type both get the newspaper icon, and
    // "status update" gets the download icon rather than the face.
    const Case cases[] = {
        { "update", "download" },   { "status", "face" },     { "news", "newspaper" },
        { "", "newspaper" },        { "status update", "download" }, { "Update", "newspaper" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        panel.showRecords (oneRecord ("Title", "Text", "#", c.type));
        auto& entry = row (0);
        auto* icon = entry.getIcon();
        ASSERT_NE (icon, nullptr);
        EXPECT_EQ (icon->getName(), c.icon);
        EXPECT_EQ (icon->getParentComponent(), &entry);
        EXPECT_TRUE (icon->isVisible());

        // Fitted into (5, 5, 15, 15), centred.
        const auto bounds = icon->getDrawableBounds().transformedBy (icon->getTransform());
        EXPECT_GE (bounds.getX(), 4.99f);
        EXPECT_GE (bounds.getY(), 4.99f);
        EXPECT_LE (bounds.getRight(), 20.01f);
        EXPECT_LE (bounds.getBottom(), 20.01f);
        EXPECT_NEAR (bounds.getCentreX(), 12.5f, 0.01f);
        EXPECT_NEAR (bounds.getCentreY(), 12.5f, 0.01f);
        EXPECT_TRUE (juce::approximatelyEqual (bounds.getWidth(), 15.0f) || juce::approximatelyEqual (bounds.getHeight(), 15.0f));

        // Drawn in the text's ink, never in pure black.
        const auto image = render (entry);
        int inkPixels = 0, blackPixels = 0;
        for (int y = 5; y < 20; ++y)
            for (int x = 5; x < 20; ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                inkPixels += hex (pixel) == hex (ink) ? 1 : 0;
                // The strict less-than keeps ink's own red channel, 0x20, out of the black count.
                blackPixels += pixel.getAlpha() == 255 && pixel.getRed() < 0x20 ? 1 : 0;
            }

        EXPECT_GT (inkPixels, 6);
        EXPECT_EQ (blackPixels, 0);
        widgettest::savePicture (entry.createComponentSnapshot ({ 0, 0, 24, 24 }, true, 8.0f),
                                 juce::String ("icon-") + c.icon, "notifications");
    }

    // A new icon replaces the old one.
    panel.showRecords (oneRecord ("Title", "Text", "#", "update"));
    // setNotification on the existing row swaps its icon in place; a single child shows the old
    // icon was removed.
    row (0).setNotification ("Title", "Text", "#", "status");
    EXPECT_EQ (row (0).getNumChildComponents(), 1);
    EXPECT_EQ (row (0).getIcon()->getName(), "face");
}

TEST_F (NotificationWindowTest, HoverHighlightsTheRowAboveItsSeparator)
{
    panel.showRecords (makeRecords (2));
    auto& entry = row (0);
    // The expected fill is the look-and-feel's popup highlight colour, brightened by 0.08 and
    // given alpha 242.
    const auto highlight = lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId)
                               .brighter (0.08f)
                               .withAlpha ((juce::uint8) 242);

    entry.mouseEnter (pressOn (entry, { 100.0f, 30.0f }, {}));
    EXPECT_TRUE (entry.isHovered());
    auto image = render (entry);
    EXPECT_TRUE (closeTo (image.getPixelAt (280, 30), highlight)) << hex (image.getPixelAt (280, 30));
    // The highlight reaches y = 57 and stops at 58, above the separator area; the corner pixel at
    // (0, 0) is mostly transparent because the corners are rounded.
    EXPECT_TRUE (closeTo (image.getPixelAt (140, 57), highlight));
    EXPECT_EQ (image.getPixelAt (140, 58).getAlpha(), 0);
    // Rounded corners.
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 128);
    widgettest::savePicture (image, "row-hovered", "notifications");

    // Leaving the row must clear the highlight entirely.
    entry.mouseExit (pressOn (entry, { 100.0f, 30.0f }, {}));
    EXPECT_FALSE (entry.isHovered());
    image = render (entry);
    EXPECT_EQ (image.getPixelAt (280, 30).getAlpha(), 0);
}
