#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <ostream>

// The plug-in window's own pictures (top-bar buttons, device case, oversampling
// toggle and box items) and the product logo, drawn into a folder. Returns false
// when a file cannot be written.
bool writeWindowArtwork (const juce::File& folder, std::ostream& log);

// The two faces of the window background, each one flat colour. A picture that
// sits on a face (knob and meter strips, switches, the tape label) fills its
// corners with that colour, so no square shows around it.
inline const juce::Colour lightFace { 0xffdcd8ce };
inline const juce::Colour darkFace { 0xff232427 };

// The window background at twice the window's size: a dark top bar, the three
// light upper sections (PREAMP, COMPRESSOR, FILTERS) and the dark lower strip
// (TRIP, MASTER), laid out as the window places its controls.
void drawWindowBackground (juce::Graphics& g, juce::Rectangle<float> area);
