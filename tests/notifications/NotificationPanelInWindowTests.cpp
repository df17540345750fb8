#include "NewsClientFixture.h"
#include "editor/EditorFixture.h"
#include "ondrel/LinkLauncher.h"
#include "ondrel/WidgetTestSupport.h"
#include "TestDisplay.h"

#include <gtest/gtest.h>

namespace
{
// The news client fixture's document and settings helpers, for a test that opens an editor.
struct News : NewsClientFixture
{
    using NewsClientFixture::newsDocument;
    using NewsClientFixture::setNotificationsSwitch;
    using NewsClientFixture::writeCache;
};

int paintedPixels (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    return count;
}
} // namespace

// The Notifications button's action in the plug-in window: the processor's news
// client fills the panel, and opening it clears the unread badge.
class NotificationPanelInWindow : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // The processor's own start-up check finds notifications off and starts no thread.
        News::setNotificationsSwitch (false);
        makeProcessor();
        EXPECT_FALSE (processor->notifications.isThreadRunning());
    }

    // The client reads a cache that names a newer version; "update" flags it as unread.
    void giveTheClientANotice (const juce::String& type = "update")
    {
        News::writeCache (News::newsDocument ("1.2", type));
        processor->notifications.readCachedNotifications();
        ASSERT_EQ (processor->notifications.getNumNotifications(), 1);
    }

    ondrel::NotificationWindow& panel() { return window().notificationWindow; }
    ondrel::OndrelTopNotificationAmount& badge() { return window().notificationBadge; }
    // What the first row shows: its title and text, and where a click goes.
    juce::String firstRowText() { return panel().getList().getRow (0)->getContent().getText(); }
    juce::String firstRowLink() { return panel().getList().getRow (0)->getLink(); }

    void expectOnlyTheBuiltInRow (const NotificationRecord& builtIn)
    {
        ASSERT_EQ (panel().getNumRows(), 1);
        EXPECT_EQ (firstRowText(), builtIn.title + "\n" + builtIn.text + "\n");
        EXPECT_EQ (firstRowLink(), "#");
    }

    bool fadedIn()
    {
        return pumpUntil ([this] { return panel().getAlpha() == 1.0f; }, 3000);
    }
};

TEST_F (NotificationPanelInWindow, PanelCoversTheWindowHiddenAndHangsFromTheNotificationsButton)
{
    openEditor();

    EXPECT_EQ (panel().getParentComponent(), &window());
    EXPECT_EQ (panel().getBounds(), window().getLocalBounds());
    EXPECT_TRUE (panel().isAlwaysOnTop());
    EXPECT_FALSE (panel().isVisible());
    // In front of every control; only other always-on-top overlays (the loading veil) may lie above it.
    const auto panelIndex = window().getIndexOfChildComponent (&panel());
    for (int i = panelIndex + 1; i < window().getNumChildComponents(); ++i)
        EXPECT_TRUE (window().getChildComponent (i)->isAlwaysOnTop()) << window().getChildComponent (i)->getName();

    EXPECT_EQ (badge().getParentComponent(), &window());
    EXPECT_EQ (badge().getBounds(), juce::Rectangle<int> (909, 10, 11, 16));
    EXPECT_EQ (badge().amount, 0);

    News::setNotificationsSwitch (true);
    window().openNotifications();
    EXPECT_TRUE (panel().isVisible());
    // The card's left edge at x = 616 and its top at y = 40.
    EXPECT_EQ (panel().getCardBounds().getPosition(), juce::Point<float> (616.5f, 40.5f));
}

TEST_F (NotificationPanelInWindow, OpeningShowsTheClientsNoticeAndClearsTheBadge)
{
    giveTheClientANotice();
    EXPECT_EQ (processor->notifications.getNumNewNotifications(), 1);

    openEditor();
    EXPECT_EQ (badge().amount, 1);
    EXPECT_GT (paintedPixels (widgettest::render (badge())), 0);

    News::setNotificationsSwitch (true);
    window().openNotifications();

    ASSERT_EQ (panel().getNumRows(), 1);
    const auto notice = processor->notifications.getNotifications()[0];
    EXPECT_EQ (firstRowText(), notice.title + "\n" + notice.text + "\n");
    EXPECT_EQ (firstRowLink(), "https://mellorvane.example.com/account/?source=pni");

    EXPECT_EQ (badge().amount, 0);
    EXPECT_EQ (badge().getBounds(), juce::Rectangle<int> (909, 10, 11, 16));
    EXPECT_EQ (paintedPixels (widgettest::render (badge())), 0);
    EXPECT_EQ (processor->notifications.getNumNewNotifications(), 0);

    // The refresh keeps it cleared, and a click on the notice opens its link through the launcher.
    EditorFixture::pump (200);
    EXPECT_EQ (badge().amount, 0);

    juce::StringArray opened;
    const ondrel::LinkLauncher::ScopedReplacement recorder ([&] (const juce::String& a) { opened.add (a); });
    auto* row = panel().getList().getRow (0);
    row->mouseDown (widgettest::pressOn (*row, { 100.0f, 20.0f }));
    EXPECT_EQ (opened, juce::StringArray ("https://mellorvane.example.com/account/?source=pni"));

    ASSERT_TRUE (fadedIn());
    widgettest::savePicture (window().createComponentSnapshot (window().getLocalBounds(), true, 1.0f),
                             "window-with-panel", "notifications");
}

TEST_F (NotificationPanelInWindow, WithoutNoticesTheNothingNewRowShows)
{
    openEditor();
    News::setNotificationsSwitch (true);
    window().openNotifications();

    expectOnlyTheBuiltInRow (ondrel::NotificationWindow::getNothingNewNotice());
}

TEST_F (NotificationPanelInWindow, SwitchedOffShowsItsRowAndLeavesTheBadgeAndCount)
{
    giveTheClientANotice();
    openEditor();
    ASSERT_EQ (badge().amount, 1);

    // Switched off in the settings file since the window opened, as another instance would.
    News::setNotificationsSwitch (false);
    window().openNotifications();

    expectOnlyTheBuiltInRow (ondrel::NotificationWindow::getSwitchedOffNotice());
    EXPECT_TRUE (panel().isVisible());

    EXPECT_EQ (badge().amount, 1);
    EXPECT_TRUE (badge().isVisible());
    EXPECT_GT (paintedPixels (widgettest::render (badge())), 0);
    EXPECT_EQ (processor->notifications.getNumNewNotifications(), 1);
}

TEST_F (NotificationPanelInWindow, BadgeFollowsANoticeThatArrivesWhileTheWindowIsOpen)
{
    openEditor();
    ASSERT_EQ (badge().amount, 0);

    giveTheClientANotice();
    EXPECT_TRUE (pumpUntil ([this] { return badge().amount == 1; }, 2000));

    // An unflagged notice leaves the count, and so the badge, alone.
    processor->notifications.clearNewNotifications();
    giveTheClientANotice ("news");
    EXPECT_TRUE (pumpUntil ([this] { return badge().amount == 0; }, 2000));
    EditorFixture::pump (150);
    EXPECT_EQ (badge().amount, 0);
}

TEST_F (NotificationPanelInWindow, AClickOnTheDarkenedWindowClosesThePanel)
{
    openEditor();
    News::setNotificationsSwitch (true);
    window().openNotifications();
    ASSERT_TRUE (fadedIn());

    auto* target = window().getComponentAt (juce::Point<int> (300, 500));
    ASSERT_EQ (target, &panel());
    target->mouseDown (widgettest::pressOn (*target, { 300.0f, 500.0f }));
    EXPECT_FALSE (panel().isVisible());
}

TEST_F (NotificationPanelInWindow, ClosingTheEditorWhileThePanelFadesOutIsSafe)
{
    if (! testDisplayAvailable())
        GTEST_SKIP() << "needs an X display";

    auto& shownEditor = openEditor();
    shownEditor.setTopLeftPosition (0, 0);
    shownEditor.addToDesktop (0);
    shownEditor.setVisible (true);
    News::setNotificationsSwitch (true);
    window().openNotifications();
    ASSERT_TRUE (fadedIn());
    ASSERT_TRUE (panel().isShowing());

    // On screen the fade-out runs on a stand-in in the window; the host may close the editor mid-fade.
    const auto children = window().getNumChildComponents();
    window().notificationWindow.hidePanel();
    EXPECT_FALSE (panel().isVisible());
    ASSERT_EQ (window().getNumChildComponents(), children + 1) << "the fading stand-in";
    closeEditor();
    EditorFixture::pump (100);

    openEditor();
    EXPECT_FALSE (panel().isVisible());
}

TEST_F (NotificationPanelInWindow, OnAScaledEditorTheMouseReachesTheRowsAndTheVeil)
{
    if (! testDisplayAvailable())
        GTEST_SKIP() << "needs an X display";

    giveTheClientANotice();
    processor->windowSize = 1.5;
    auto& shownEditor = openEditor();
    shownEditor.setTopLeftPosition (0, 0);
    shownEditor.addToDesktop (0);
    shownEditor.setVisible (true);
    auto* peer = shownEditor.getPeer();
    ASSERT_NE (peer, nullptr);

    News::setNotificationsSwitch (true);
    window().openNotifications();
    ASSERT_TRUE (fadedIn());

    // Window coordinates as the host's mouse gives them to the scaled editor.
    auto time = juce::Time::currentTimeMillis();
    const auto send = [&] (juce::Point<int> inWindow, juce::ModifierKeys buttons)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow.toFloat() * 1.5f, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                time += 20);
    };
    const auto click = [&] (juce::Point<int> inWindow)
    {
        send (inWindow, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        send (inWindow, {});
    };

    juce::StringArray opened;
    const ondrel::LinkLauncher::ScopedReplacement recorder ([&] (const juce::String& a) { opened.add (a); });
    auto* row = panel().getList().getRow (0);

    send ({ 700, 70 }, {});
    EXPECT_TRUE (row->isHovered());
    widgettest::savePicture (shownEditor.createComponentSnapshot ({ 850, 0, 650, 300 }, true, 1.0f),
                             "scaled-editor-row-hovered", "notifications");
    click ({ 700, 70 });
    EXPECT_EQ (opened, juce::StringArray ("https://mellorvane.example.com/account/?source=pni"));
    EXPECT_TRUE (panel().isVisible());

    send ({ 300, 500 }, {});
    EXPECT_FALSE (row->isHovered());
    click ({ 300, 500 });
    EXPECT_FALSE (panel().isVisible());
    EXPECT_EQ (opened.size(), 1);
}
