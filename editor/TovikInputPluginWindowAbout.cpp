// The About overlay: a hidden child of the window's full size, in front of the
// controls and behind the notification panel and the loading overlay.

#include "TovikInputPluginWindow.h"

void TovikInputPluginWindow::placeAboutOverlay()
{
    addChildComponent (aboutWindow);
    aboutWindow.setBounds (getLocalBounds());
}
