#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <ostream>

// The plug-in window's own pictures (top-bar buttons, device case, oversampling
// toggle and box items) and the product logo, drawn into a folder. Returns false
// when a file cannot be written.
bool writeWindowArtwork (const juce::File& folder, std::ostream& log);

// The window background at twice the window's size: a dark top bar, the three
// light upper sections (PREAMP, COMPRESSOR, FILTERS) and the dark lower strip
// (TRIP, MASTER), laid out as the window places its controls.
void drawWindowBackground (juce::Graphics& g, juce::Rectangle<float> area);
