// The Notifications button's panel and the unread badge beside the button.

#include "TovikInputPluginWindow.h"

#include "engine/TovikInput.h"

namespace
{
// The top bar's Notifications button; the badge sits on its upper right corner
// and the panel's card hangs from a point just right of its centre.
constexpr juce::Point<int> notificationsButtonTopLeft { 897, 13 };
constexpr juce::Point<int> badgeOffset { 12, -3 };
constexpr juce::Point<int> panelAnchorOffset { 19, 3 };
constexpr int badgeWidth = 11, badgeHeight = 16;
} // namespace

void TovikInputPluginWindow::buildNotificationBadge()
{
    const auto badgePosition = notificationsButtonTopLeft + badgeOffset;
    addAndMakeVisible (notificationBadge);
    notificationBadge.setBounds (badgePosition.x, badgePosition.y, badgeWidth, badgeHeight);
    notificationBadge.amount = processor->notifications.getNumNewNotifications();
    notificationBadge.repaint();

    const auto anchor = notificationsButtonTopLeft + panelAnchorOffset;
    notificationWindow.setAnchor (anchor.x, anchor.y);
}

void TovikInputPluginWindow::syncNotificationBadge()
{
    const auto count = processor->notifications.getNumNewNotifications();

    if (notificationBadge.amount != count)
    {
        notificationBadge.amount = count;
        notificationBadge.repaint();
    }
}

void TovikInputPluginWindow::openNotifications()
{
    // Another instance may have switched notifications since this window opened.
    globalSettings.loadGlobalSettings();

    if (! globalSettings.getGlobalBool ("MV-pn1", true))
    {
        // The badge and the unread count stay as they are.
        notificationWindow.showSwitchedOffNotice();
        return;
    }

    notificationWindow.showRecords (processor->notifications.getNotifications());

    notificationBadge.setSize (badgeWidth, badgeHeight);
    notificationBadge.amount = 0;
    notificationBadge.repaint();
    processor->notifications.clearNewNotifications();
}

bool TovikInputPluginWindow::isNotificationPanelShowing() const
{
    return notificationWindow.isVisible();
}
