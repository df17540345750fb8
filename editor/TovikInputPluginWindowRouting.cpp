// The routing strip in the MASTER section, on its rounded panel. The refresh
// keeps each block's on/off look; a preset loaded through the browser may bring
// another order, which the strip then follows.

#include "TovikInputPluginWindow.h"

void TovikInputPluginWindow::placeRoutingStrip()
{
    addAndMakeVisible (routingWindow);
    routingWindow.setBounds (routingStripArea);
    routingWindow.addChangeListener (this);
    routingWindow.addActionListener (this);
}

void TovikInputPluginWindow::refreshRoutingStrip()
{
    routingWindow.updateModuleStates();
}

void TovikInputPluginWindow::followModuleOrder()
{
    routingWindow.syncOrder();
}
