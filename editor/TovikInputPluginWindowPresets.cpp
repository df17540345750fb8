// The preset group's actions: step, save and delete. Placeholders until the
// preset actions are built.

#include "TovikInputPluginWindow.h"

void TovikInputPluginWindow::previousPreset() {}
void TovikInputPluginWindow::nextPreset() {}
void TovikInputPluginWindow::savePreset() {}
void TovikInputPluginWindow::deletePreset() {}
