// Draws Tovik's interface bitmaps (the shared image set) into a folder:
//   tovik-artwork <output folder>
// Plain vector drawing with no fonts and no randomness, so the same JUCE build
// always writes the same files. Every bitmap is drawn at twice its shown size.

#include "NotificationIcons.h"
#include "WidgetArtwork.h"
#include "WindowArtwork.h"
#include "ondrel/SharedData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>
#include <iostream>

namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Image;
using juce::Rectangle;

const Colour panel (0xff2b2d30);
const Colour panelLight (0xff3a3d41);
const Colour cap (0xff1d1e20);
const Colour capRim (0xff5a5e63);
const Colour marker (0xffe8e2d4);
const Colour orange (0xffff8a1f);
const Colour unlit (0xff6c6f73);
const Colour scale (0xffbdb7a8);

constexpr float startAngle = -2.6179939f; // -150 degrees from straight up
constexpr float sweep = 5.2359877f;       // 300 degrees

juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

// A knob seen from above: tick marks on the panel, a dark cap, a light pointer line.
void drawKnob (Graphics& g, Rectangle<float> frame, float position, int ticks, Colour accent)
{
    g.setColour (panel);
    g.fillRect (frame);

    const auto centre = frame.getCentre();
    const auto outer = juce::jmin (frame.getWidth(), frame.getHeight()) * 0.5f - 2.0f;
    const auto radius = outer * 0.74f;

    g.setColour (scale);
    for (int i = 0; i < ticks; ++i)
    {
        const auto angle = startAngle + sweep * (float) i / (float) (ticks - 1);
        g.drawLine ({ onCircle (centre, outer * 0.86f, angle), onCircle (centre, outer, angle) }, outer * 0.045f);
    }

    g.setColour (capRim);
    g.fillEllipse (Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
    g.setColour (cap);
    g.fillEllipse (Rectangle<float> (radius * 1.84f, radius * 1.84f).withCentre (centre));

    const auto angle = startAngle + sweep * position;
    g.setColour (accent);
    g.drawLine ({ onCircle (centre, radius * 0.25f, angle), onCircle (centre, radius * 0.86f, angle) }, radius * 0.12f);
}

// A moving-needle meter: a light face with a scale arc, the needle at `position`.
void drawMeter (Graphics& g, Rectangle<float> frame, float position)
{
    g.setColour (panel);
    g.fillRect (frame);

    const auto face = frame.reduced (frame.getWidth() * 0.06f);
    g.setColour (Colour (0xffe9dfc4));
    g.fillRoundedRectangle (face, face.getWidth() * 0.06f);

    const juce::Point<float> pivot (face.getCentreX(), face.getBottom() - face.getHeight() * 0.12f);
    const auto radius = face.getHeight() * 0.66f;
    const auto half = 0.8726646f; // 50 degrees either side

    juce::Path arc;
    arc.addCentredArc (pivot.x, pivot.y, radius, radius, 0.0f, -half, half, true);
    g.setColour (Colour (0xff2a2a2a));
    g.strokePath (arc, juce::PathStrokeType (face.getWidth() * 0.012f));

    juce::Path hot;
    hot.addCentredArc (pivot.x, pivot.y, radius, radius, 0.0f, half * 0.45f, half, true);
    g.setColour (Colour (0xffc23b22));
    g.strokePath (hot, juce::PathStrokeType (face.getWidth() * 0.03f));

    const auto angle = -half + 2.0f * half * position;
    g.setColour (Colour (0xff111111));
    g.drawLine ({ pivot, onCircle (pivot, radius * 1.08f, angle) }, face.getWidth() * 0.012f);
    g.fillEllipse (Rectangle<float> (face.getWidth() * 0.07f, face.getWidth() * 0.07f).withCentre (pivot));
}

void drawStrip (Image& image, int frames, const std::function<void (Graphics&, Rectangle<float>, float)>& drawFrame)
{
    Graphics g (image);
    const auto frameHeight = image.getHeight() / frames;

    for (int i = 0; i < frames; ++i)
    {
        const Rectangle<float> frame (0.0f, (float) (i * frameHeight), (float) image.getWidth(), (float) frameHeight);
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (frame.toNearestInt());
        drawFrame (g, frame, frames > 1 ? (float) i / (float) (frames - 1) : 0.0f);
    }
}

void drawBackground (Graphics& g, Rectangle<float> area)
{
    g.setGradientFill (juce::ColourGradient (panelLight, 0.0f, 0.0f, panel, 0.0f, area.getHeight(), false));
    g.fillRect (area);

    // Five section plates, as the window lays them out.
    const float plates[][4] = { { 40, 160, 560, 620 }, { 620, 160, 560, 620 }, { 1200, 160, 760, 620 },
                                { 40, 820, 1180, 640 }, { 1240, 820, 720, 640 } };
    for (const auto& p : plates)
    {
        const Rectangle<float> plate (p[0], p[1], p[2], p[3]);
        g.setColour (Colour (0xff24262a));
        g.fillRoundedRectangle (plate, 18.0f);
        g.setColour (Colour (0xff45494e));
        g.drawRoundedRectangle (plate.reduced (2.0f), 18.0f, 3.0f);
    }

    g.setColour (Colour (0xff1a1b1d));
    g.fillRect (area.withHeight (110.0f));
}

void drawNoteButton (Graphics& g, Rectangle<float> area, bool on)
{
    const auto circle = area.reduced (2.0f);
    g.setColour (on ? orange : unlit.withAlpha (0.5f));
    g.fillEllipse (circle);

    g.setColour (on ? Colour (0xff1a1a1a) : Colour (0xffb0b0b0));
    g.fillEllipse (area.getX() + 11.0f, area.getY() + 23.0f, 10.0f, 7.0f);
    g.fillRect (area.getX() + 19.0f, area.getY() + 9.0f, 2.5f, 18.0f);
    g.fillRect (area.getX() + 19.0f, area.getY() + 9.0f, 9.0f, 3.0f);
}

void drawSoftClipButton (Graphics& g, Rectangle<float> area, bool on)
{
    g.setColour (panel);
    g.fillRect (area);
    const auto face = area.reduced (4.0f);
    g.setColour (on ? orange : Colour (0xff4a4d52));
    g.fillRoundedRectangle (face, 10.0f);

    juce::Path curve;
    const auto left = face.getX() + 12.0f, right = face.getRight() - 12.0f;
    const auto top = face.getY() + 16.0f, bottom = face.getBottom() - 16.0f;
    curve.startNewSubPath (left, bottom);
    curve.cubicTo (face.getCentreX(), bottom, face.getCentreX(), top, right, top);
    g.setColour (on ? Colour (0xff1a1a1a) : unlit.brighter (0.4f));
    g.strokePath (curve, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawPowerButton (Graphics& g, Rectangle<float> area, bool on)
{
    const auto c = area.getCentre();
    juce::Path ring;
    ring.addCentredArc (c.x, c.y, 13.0f, 13.0f, 0.0f, 0.6f, juce::MathConstants<float>::twoPi - 0.6f, true);
    g.setColour (on ? orange : Colour (0xff8c8c8c));
    g.strokePath (ring, juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.drawLine (c.x, c.y - 16.0f, c.x, c.y - 2.0f, 4.0f);
}

void drawLever (Graphics& g, Rectangle<float> area, bool on)
{
    g.setColour (panel);
    g.fillRect (area);
    const auto plate = area.reduced (6.0f);
    g.setColour (Colour (0xff0d0d0e));
    g.fillRoundedRectangle (plate, 12.0f);

    const auto slot = plate.withSizeKeepingCentre (plate.getWidth() - 50.0f, 10.0f);
    g.setColour (Colour (0xff3c3f44));
    g.fillRoundedRectangle (slot, 5.0f);

    const auto x = on ? slot.getRight() - 6.0f : slot.getX() + 6.0f;
    g.setColour (Colour (0xffd8d8d8));
    g.fillEllipse (Rectangle<float> (44.0f, 44.0f).withCentre ({ x, plate.getCentreY() }));
    g.setColour (on ? orange : unlit);
    g.fillEllipse (Rectangle<float> (16.0f, 16.0f).withCentre ({ x, plate.getCentreY() }));
}

void drawToggle (Graphics& g, Rectangle<float> area, bool on)
{
    g.setColour (panel);
    g.fillRect (area);

    const auto c = area.getCentre();
    juce::Path nut;
    nut.addPolygon (c, 6, 34.0f, 0.0f);
    g.setColour (Colour (0xffa9adb2));
    g.fillPath (nut);
    g.setColour (Colour (0xff6f7378));
    g.fillEllipse (Rectangle<float> (40.0f, 40.0f).withCentre (c));

    const auto tip = juce::Point<float> (c.x, on ? area.getY() + 8.0f : area.getBottom() - 8.0f);
    g.setColour (Colour (0xffe4e4e4));
    g.drawLine ({ c, tip }, 12.0f);
    g.fillEllipse (Rectangle<float> (18.0f, 18.0f).withCentre (tip));
}

void drawTape (Graphics& g, Rectangle<float> area)
{
    g.setColour (Colour (0xffe3d6b4));
    g.fillRect (area);

    // Torn ends: a fixed zig-zag cut out of both short edges.
    g.setColour (panel);
    for (int i = 0; i < 9; ++i)
    {
        const auto y = area.getY() + (float) i * area.getHeight() / 9.0f;
        const auto depth = (i % 2 == 0) ? 3.0f : 1.0f;
        g.fillRect (area.getX(), y, depth, area.getHeight() / 9.0f + 1.0f);
        g.fillRect (area.getRight() - depth, y, depth, area.getHeight() / 9.0f + 1.0f);
    }
}

Image draw (int slot, const SharedData::SlotSpec& spec)
{
    // The round buttons stand on whatever is behind them; everything else is opaque.
    const auto withAlpha = slot == 10 || slot == 11 || slot == 14 || slot == 15;
    Image image (withAlpha ? Image::ARGB : Image::RGB, spec.width, spec.height, true);
    const Rectangle<float> whole (0.0f, 0.0f, (float) spec.width, (float) spec.height);

    auto strip = [&image, &spec] (std::function<void (Graphics&, Rectangle<float>, float)> drawFrame)
    {
        drawStrip (image, spec.frames, drawFrame);
    };
    auto knob = [&strip] (int ticks, Colour accent)
    {
        strip ([ticks, accent] (Graphics& g, Rectangle<float> f, float p) { drawKnob (g, f, p, ticks, accent); });
    };

    switch (slot)
    {
        case 1:  knob (11, marker); return image;
        case 2:  knob (7, marker); return image;
        case 3:  knob (10, marker); return image;
        case 4:  knob (11, marker); return image;
        case 5:  knob (11, orange); return image;
        case 6:  knob (21, marker); return image;
        case 7:  strip (drawMeter); return image;
        case 8:  strip (drawMeter); return image;
        case 9:  knob (11, Colour (0xff9fc4e0)); return image;
        default: break;
    }

    Graphics g (image);

    switch (slot)
    {
        case 0:  drawBackground (g, whole); break;
        case 10: drawNoteButton (g, whole, true); break;
        case 11: drawNoteButton (g, whole, false); break;
        case 12: drawSoftClipButton (g, whole, true); break;
        case 13: drawSoftClipButton (g, whole, false); break;
        case 14: drawPowerButton (g, whole, true); break;
        case 15: drawPowerButton (g, whole, false); break;
        case 16: drawLever (g, whole, true); break;
        case 17: drawLever (g, whole, false); break;
        case 18: drawToggle (g, whole, true); break;
        case 19: drawToggle (g, whole, false); break;
        case 20: drawTape (g, whole); break;
        default: break;
    }

    return image;
}

bool write (const Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;

    if (file.hasFileExtension ("jpg"))
    {
        juce::JPEGImageFormat jpeg;
        jpeg.setQuality (0.9f);
        return jpeg.writeImageToStream (image, out);
    }

    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: tovik-artwork <output folder>\n";
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    for (int slot = 0; slot < SharedData::numSlots; ++slot)
    {
        const auto& spec = SharedData::slotSpecs[(size_t) slot];
        const auto file = folder.getChildFile (spec.fileName);

        if (! write (draw (slot, spec), file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }

        std::cout << spec.fileName << " " << spec.width << "x" << spec.height << " " << file.getSize() << " bytes\n";
    }

    if (! drawWidgetArtwork (folder))
        return 1;

    return writeWindowArtwork (folder, std::cout) && writeNotificationIcons (folder, std::cout) ? 0 : 1;
}
