// The notification panel's button and the unread badge. Placeholders until the
// panel is built.

#include "TovikInputPluginWindow.h"

void TovikInputPluginWindow::openNotifications() {}
bool TovikInputPluginWindow::isNotificationPanelShowing() const { return false; }
void TovikInputPluginWindow::syncNotificationBadge() {}
