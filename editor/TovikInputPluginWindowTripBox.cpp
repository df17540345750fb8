// The Trip shape and phase box. Placeholders until the box is built: it goes at
// tripBoxArea, between its back plate and its front frame; its changes write
// "Trip Phase" and "Trip Wave" inside gestures.

#include "TovikInputPluginWindow.h"

void TovikInputPluginWindow::placeTripBox() {}
void TovikInputPluginWindow::refreshTripBox() {}
void TovikInputPluginWindow::onTripBoxChanged (juce::ChangeBroadcaster*) {}
