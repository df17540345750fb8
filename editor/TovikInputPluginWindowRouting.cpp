// The routing strip in the MASTER section. Placeholders until the strip is
// built: it goes at routingStripArea, on the routing panel, with the window as
// its change and action listener.

#include "TovikInputPluginWindow.h"

void TovikInputPluginWindow::placeRoutingStrip() {}
void TovikInputPluginWindow::refreshRoutingStrip() {}
void TovikInputPluginWindow::followModuleOrder() {}
