#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

// Writes the notification rows' three vector icons (download, face, newspaper)
// into a folder, drawn in black so that the panel can recolour them.
bool writeNotificationIcons (const juce::File& folder, std::ostream& log);
