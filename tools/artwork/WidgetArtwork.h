#pragma once

#include <juce_core/juce_core.h>

// Draws the widget library's own pictures (the padlocks of the lock menus and
// lock icons) into the folder; false when a file cannot be written.
bool drawWidgetArtwork (const juce::File& folder);
