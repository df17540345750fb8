// The randomizer. A placeholder until it is built.

#include "TovikInputPluginWindow.h"

void TovikInputPluginWindow::randomize() {}
