// The notification panel's button. A placeholder until the panel is built.

#include "TovikInputPluginWindow.h"

void TovikInputPluginWindow::openNotifications() {}
