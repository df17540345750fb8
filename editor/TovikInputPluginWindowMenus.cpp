// The Options menu, the meter menu, the link menu and the window's own clicks
// (device case, meter). Placeholders until those menus are built.

#include "TovikInputPluginWindow.h"

void TovikInputPluginWindow::buildOptionsMenu()
{
    optionsMenu.clear();
}

void TovikInputPluginWindow::showOptionsMenu()
{
    buildOptionsMenu();
}

void TovikInputPluginWindow::fillLinksMenu() {}

void TovikInputPluginWindow::mouseDown (const juce::MouseEvent&) {}
