#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

// The link menu's five service logos: our own simple drawings in black (the
// menu recolours them), each on the view box the menu expects. Returns false
// when a file cannot be written.
bool writeLinkLogos (const juce::File& folder, std::ostream& log);
