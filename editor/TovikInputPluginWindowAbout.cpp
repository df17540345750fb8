// The About overlay. A placeholder until the overlay is built: it is added as a
// hidden child of the window's full size, in front of the controls and behind
// the notification panel and the loading overlay.

#include "TovikInputPluginWindow.h"

void TovikInputPluginWindow::placeAboutOverlay() {}
