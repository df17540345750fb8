// Draws Tovik's interface bitmaps (the shared image set) into a folder:
//   tovik-artwork <output folder>
// Plain vector drawing with no fonts and no randomness, so the same JUCE build
// always writes the same files. Every bitmap is drawn at twice its shown size.

#include "LinkLogos.h"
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

// Draws every slot in SharedData's slot table into an image and writes it under that slot's file
// name, then hands the folder to the widget, window, notification and link-logo writers. Knob and
// meter slots are strips: drawStrip splits the image into frames stacked top to bottom and calls
// the frame drawer with a position from 0 to 1. Every other slot is one picture drawn over the
// whole image. main drives the run in slot order; draw picks the pixel format and the drawing;
// write picks PNG or JPEG from the file name.
const Colour marker (0xffe8e2d4);
const Colour orange (0xffff8a1f);
const Colour unlit (0xff6c6f73);
const Colour lightTicks (0xffbdb7a8);
const Colour darkTicks (0xff3b3a37);

// Angles run clockwise from straight up, because x uses sin and y subtracts cos on a y-down
// screen. Angle 0 gives (cx, cy - r); 90 degrees gives (cx + r, cy).
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

float degrees (float d) { return juce::degreesToRadians (d); }

// How one knob strip looks. Radii are shares of half the frame's shorter side.
struct KnobLook
{
    Colour face;       // the plate the knob sits on in the window
    Colour ticks;
    Colour pointer;
    // Ticks are spread evenly with one at each end of the travel: the first at firstAngle, the
    // last at firstAngle + travel.
    int numTicks;
    float firstAngle, travel; // pointer angle of the first frame (from straight up) and the turn to the last
    // Radius of the dark skirt, as a share of the frame's unit, like the tick radii below.
    float body;
    float tickInner, tickOuter;
    float dial = 0.0f; // a dark dial disc behind the ring numbers the window writes around a stepped knob
};

// A soft round shadow that fades out well inside the frame.
void drawShadow (Graphics& g, juce::Point<float> centre, float radius)
{
    // Four discs, largest first, at 1.14, 1.105, 1.07 and 1.035 times the radius, each 7% black.
    // Their overlap darkens toward the middle, and all are moved down by 6% of the radius.
    for (int i = 0; i < 4; ++i)
    {
        const auto r = radius * (1.0f + 0.035f * (float) (4 - i));
        g.setColour (Colour (0xff000000).withAlpha (0.07f));
        g.fillEllipse (Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (centre.translated (0.0f, radius * 0.06f)));
    }
}

// A knob seen from above: scale marks on its plate, a dark skirt, a cap
// with a soft top light and a pointer line.
void drawKnob (Graphics& g, Rectangle<float> frame, float position, const KnobLook& look)
{
    g.setColour (look.face);
    g.fillRect (frame);

    const auto centre = frame.getCentre();
    // For a 100 x 80 frame the unit is 40, so a body of 0.66 gives a skirt radius of 26.4.
    const auto unit = juce::jmin (frame.getWidth(), frame.getHeight()) * 0.5f;

    // A dial disc also stops the shadow below from being drawn, so the shadow never falls across
    // the dial.
    if (look.dial > 0.0f)
    {
        const auto dial = Rectangle<float> (unit * look.dial * 2.0f, unit * look.dial * 2.0f).withCentre (centre);
        g.setColour (Colour (0xff1c1d1f));
        g.fillEllipse (dial);
        g.setColour (Colour (0xff4d4f53));
        g.drawEllipse (dial.reduced (unit * 0.01f), unit * 0.02f);
    }

    g.setColour (look.ticks);
    for (int i = 0; i < look.numTicks; ++i)
    {
        const auto angle = look.firstAngle + look.travel * (float) i / (float) (look.numTicks - 1);
        // Ticks shorter than 0.02 of the unit are drawn as dots at the inner radius. Slot 2 has
        // tickInner and tickOuter both at 0.66, so it gets seven dots.
        if (look.tickOuter - look.tickInner < 0.02f)
            g.fillEllipse (Rectangle<float> (unit * 0.05f, unit * 0.05f).withCentre (onCircle (centre, unit * look.tickInner, angle)));
        else
            g.drawLine ({ onCircle (centre, unit * look.tickInner, angle), onCircle (centre, unit * look.tickOuter, angle) }, unit * 0.035f);
    }

    const auto radius = unit * look.body;
    if (look.dial <= 0.0f)
        drawShadow (g, centre, radius);

    const auto body = Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    g.setGradientFill (juce::ColourGradient (Colour (0xff56595e), 0.0f, body.getY(), Colour (0xff141516), 0.0f, body.getBottom(), false));
    g.fillEllipse (body);

    // The cap is inset by 13% of the skirt radius, leaving a ring of the lighter skirt gradient
    // showing around it.
    const auto cap = body.reduced (radius * 0.13f);
    g.setGradientFill (juce::ColourGradient (Colour (0xff323438), 0.0f, cap.getY(), Colour (0xff18191b), 0.0f, cap.getBottom(), false));
    g.fillEllipse (cap);

    juce::Path glint;
    // A faint highlight arc from 50 degrees left of straight up to 50 degrees right, at 46% of the
    // cap's size.
    glint.addCentredArc (centre.x, centre.y, cap.getWidth() * 0.46f, cap.getHeight() * 0.46f, 0.0f, degrees (-50.0f), degrees (50.0f), true);
    g.setColour (Colour (0x1effffff));
    g.strokePath (glint, juce::PathStrokeType (radius * 0.05f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The position maps linearly onto the travel. A free knob at position 0.5 points at -150 + 300
    // * 0.5 = 0 degrees, straight up.
    const auto angle = look.firstAngle + look.travel * position;
    g.setColour (look.pointer);
    g.drawLine ({ onCircle (centre, radius * 0.3f, angle), onCircle (centre, radius * 0.8f, angle) }, radius * 0.1f);
}

// A moving-needle meter set into its plate: a dark bezel, a light face with a
// scale arc, the needle at `position`.
void drawMeter (Graphics& g, Rectangle<float> frame, float position, Colour face)
{
    g.setColour (face);
    g.fillRect (frame);

    // The dark bezel is inset 2.5% of the width and the light face 7%, so a rim of bezel shows
    // around the face.
    const auto bezel = frame.reduced (frame.getWidth() * 0.025f);
    g.setColour (Colour (0xff18191b));
    g.fillRoundedRectangle (bezel, bezel.getWidth() * 0.08f);

    const auto dial = frame.reduced (frame.getWidth() * 0.07f);
    g.setGradientFill (juce::ColourGradient (Colour (0xfff1e8cf), 0.0f, dial.getY(), Colour (0xffdcd0b0), 0.0f, dial.getBottom(), false));
    g.fillRoundedRectangle (dial, dial.getWidth() * 0.05f);

    // The pivot sits 12% of the face height above its bottom, and the scale arc spans 50 degrees
    // on each side of straight up.
    const juce::Point<float> pivot (dial.getCentreX(), dial.getBottom() - dial.getHeight() * 0.12f);
    const auto radius = dial.getHeight() * 0.6f;
    const auto half = degrees (50.0f);

    juce::Path arc;
    arc.addCentredArc (pivot.x, pivot.y, radius, radius, 0.0f, -half, half, true);
    g.setColour (Colour (0xff2a2a2a));
    g.strokePath (arc, juce::PathStrokeType (dial.getWidth() * 0.012f));
    // Eleven marks. Numbers 0, 5 and 10 start at 88% of the radius, so they are longer than the
    // rest, which start at 93%.
    for (int i = 0; i <= 10; ++i)
    {
        const auto a = -half + 2.0f * half * (float) i / 10.0f;
        g.drawLine ({ onCircle (pivot, radius * (i % 5 == 0 ? 0.88f : 0.93f), a), onCircle (pivot, radius, a) }, dial.getWidth() * 0.01f);
    }

    juce::Path hot;
    // The red band runs from 22.5 degrees right of straight up to the end of the scale.
    hot.addCentredArc (pivot.x, pivot.y, radius, radius, 0.0f, half * 0.45f, half, true);
    g.setColour (Colour (0xffc23b22));
    g.strokePath (hot, juce::PathStrokeType (dial.getWidth() * 0.03f));

    // The needle goes from -50 degrees at position 0 to +50 degrees at position 1.
    const auto angle = -half + 2.0f * half * position;
    g.setColour (Colour (0xff111111));
    g.drawLine ({ pivot, onCircle (pivot, radius * 1.05f, angle) }, dial.getWidth() * 0.012f);
    g.fillEllipse (Rectangle<float> (dial.getWidth() * 0.07f, dial.getWidth() * 0.07f).withCentre (pivot));
}

// Frame height uses integer division, so rows left over at the bottom are never drawn. Each frame
// is clipped to itself and its graphics state restored afterwards, so no frame spills into the
// next. Positions are i / (frames - 1): five frames get 0, 0.25, 0.5, 0.75 and 1, and a single
// frame gets 0.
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

void drawNoteButton (Graphics& g, Rectangle<float> area, bool on)
{
    const auto circle = area.reduced (2.0f);
    g.setColour (on ? orange : unlit.withAlpha (0.5f));
    g.fillEllipse (circle);

    g.setColour (on ? Colour (0xff1a1a1a) : Colour (0xffb0b0b0));
    // The oval and the two bars sit at fixed pixel offsets from the area's corner, so this glyph
    // does not scale with the area.
    g.fillEllipse (area.getX() + 11.0f, area.getY() + 23.0f, 10.0f, 7.0f);
    g.fillRect (area.getX() + 19.0f, area.getY() + 9.0f, 2.5f, 18.0f);
    g.fillRect (area.getX() + 19.0f, area.getY() + 9.0f, 9.0f, 3.0f);
}

// The pictures below are opaque: each fills its corners with the plate it sits on.
void drawSoftClipButton (Graphics& g, Rectangle<float> area, bool on)
{
    g.setColour (darkFace);
    g.fillRect (area);
    const auto face = area.reduced (4.0f);
    g.setColour (on ? orange : Colour (0xff4a4d52));
    g.fillRoundedRectangle (face, 10.0f);

    juce::Path curve;
    // An S-curve from the lower left to the upper right of the face, with both control points on
    // the centre line.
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
    // The ring leaves a 0.6 radian gap on each side of straight up. The line then runs through
    // that gap, from 16 pixels above the centre to 2 above.
    ring.addCentredArc (c.x, c.y, 13.0f, 13.0f, 0.0f, 0.6f, juce::MathConstants<float>::twoPi - 0.6f, true);
    g.setColour (on ? orange : Colour (0xff8c8c8c));
    g.strokePath (ring, juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.drawLine (c.x, c.y - 16.0f, c.x, c.y - 2.0f, 4.0f);
}

void drawLever (Graphics& g, Rectangle<float> area, bool on)
{
    g.setColour (lightFace);
    g.fillRect (area);
    const auto plate = area.reduced (6.0f);
    g.setColour (Colour (0xff0d0d0e));
    g.fillRoundedRectangle (plate, 12.0f);

    const auto slot = plate.withSizeKeepingCentre (plate.getWidth() - 50.0f, 10.0f);
    g.setColour (Colour (0xff3c3f44));
    g.fillRoundedRectangle (slot, 5.0f);

    // The knob sits 6 pixels in from the right end of the slot when on, and from the left end when
    // off. The slot is 50 pixels shorter than the plate.
    const auto x = on ? slot.getRight() - 6.0f : slot.getX() + 6.0f;
    g.setColour (Colour (0xffd8d8d8));
    g.fillEllipse (Rectangle<float> (44.0f, 44.0f).withCentre ({ x, plate.getCentreY() }));
    g.setColour (on ? orange : unlit);
    g.fillEllipse (Rectangle<float> (16.0f, 16.0f).withCentre ({ x, plate.getCentreY() }));
}

void drawToggle (Graphics& g, Rectangle<float> area, bool on)
{
    g.setColour (lightFace);
    g.fillRect (area);

    const auto c = area.getCentre();
    drawShadow (g, c, 30.0f);
    juce::Path nut;
    // A hexagonal nut of radius 34 under a round 40-pixel boss.
    nut.addPolygon (c, 6, 34.0f, 0.0f);
    g.setColour (Colour (0xffa9adb2));
    g.fillPath (nut);
    g.setColour (Colour (0xff6f7378));
    g.fillEllipse (Rectangle<float> (40.0f, 40.0f).withCentre (c));

    // The lever points up when on and down when off, ending 8 pixels from the edge.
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
    g.setColour (lightFace);
    // Nine bands down each short edge, alternately 3 and 1 pixels deep. Each band is one pixel
    // taller than its step, so fractional band positions leave no gaps.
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
    // The image is cleared on creation, so ARGB slots start fully transparent where nothing is
    // drawn.
    Image image (withAlpha ? Image::ARGB : Image::RGB, spec.width, spec.height, true);
    const Rectangle<float> whole (0.0f, 0.0f, (float) spec.width, (float) spec.height);

    // These helpers only run inside this call, so capturing by reference is enough. knob and meter
    // copy their look or colour into the frame drawer.
    auto strip = [&image, &spec] (std::function<void (Graphics&, Rectangle<float>, float)> drawFrame)
    {
        drawStrip (image, spec.frames, drawFrame);
    };
    auto knob = [&strip] (const KnobLook& look)
    {
        strip ([look] (Graphics& g, Rectangle<float> f, float p) { drawKnob (g, f, p, look); });
    };
    auto meter = [&strip] (Colour face)
    {
        strip ([face] (Graphics& g, Rectangle<float> f, float p) { drawMeter (g, f, p, face); });
    };

    // Pointer travel of the free knobs: 300 degrees. The stepped knobs point at the
    // step labels the window places around them: seven steps 41 degrees apart, ten
    // steps 29.3 degrees apart.
    const auto freeStart = degrees (-150.0f), freeTravel = degrees (300.0f);
    // Strip slots return from this switch. Single-picture slots are drawn by the switch below. A
    // slot named in neither comes back as the cleared image.
    switch (slot)
    {
        // Fields in KnobLook order: face, ticks, pointer, tick count, first angle, travel, body,
        // tick inner, tick outer, then dial where given. Slot 2 has 246 / 6 = 41 degrees between
        // steps, and slot 3 has 264 / 9 = 29.3.
        case 1:  knob ({ lightFace, darkTicks, marker, 11, freeStart, freeTravel, 0.64f, 0.78f, 0.93f }); return image;
        case 2:  knob ({ lightFace, lightTicks, marker, 7, degrees (-123.0f), degrees (246.0f), 0.55f, 0.66f, 0.66f, 0.97f }); return image;
        case 3:  knob ({ lightFace, darkTicks, marker, 10, degrees (-132.0f), degrees (264.0f), 0.58f, 0.68f, 0.79f }); return image;
        case 4:  knob ({ darkFace, lightTicks, marker, 11, freeStart, freeTravel, 0.66f, 0.8f, 0.97f }); return image;
        case 5:  knob ({ darkFace, lightTicks, orange, 11, freeStart, freeTravel, 0.66f, 0.8f, 0.97f }); return image;
        case 6:  knob ({ lightFace, darkTicks, marker, 21, freeStart, freeTravel, 0.66f, 0.8f, 0.92f }); return image;
        case 7:  meter (lightFace); return image;
        case 8:  meter (lightFace); return image;
        case 9:  knob ({ lightFace, darkTicks, Colour (0xff9fc4e0), 11, freeStart, freeTravel, 0.64f, 0.8f, 0.97f }); return image;
        default: break;
    }

    // This Graphics is made only after the strip switch, so no strip slot ever has two contexts on
    // the image.
    Graphics g (image);

    switch (slot)
    {
        case 0:  drawWindowBackground (g, whole); break;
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
    // The old file is deleted first because a FileOutputStream on an existing file writes at its
    // end, which would leave the old bytes in front.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;

    // Only names ending in jpg are written as JPEG, at quality 0.9; every other name is written as
    // PNG.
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
    // Exit code 2 means a usage error; 1 means a folder or file could not be made or written.
    if (argc != 2)
    {
        std::cerr << "usage: tovik-artwork <output folder>\n";
        return 2;
    }

    // A relative argument is resolved against the working directory.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // Creating the folder also succeeds when it already exists.
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    // The loop stops at the first file it cannot write, so later slots are not written.
    for (int slot = 0; slot < SharedData::numSlots; ++slot)
    {
        const auto& spec = SharedData::slotSpecs[(size_t) slot];
        const auto file = folder.getChildFile (spec.fileName);

        if (! write (draw (slot, spec), file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }

        // The size is read back from the written file.
        std::cout << spec.fileName << " " << spec.width << "x" << spec.height << " " << file.getSize() << " bytes\n";
    }

    if (! drawWidgetArtwork (folder))
        return 1;

    // The && chain short-circuits, so after one writer fails the later ones are not run.
    return writeWindowArtwork (folder, std::cout) && writeNotificationIcons (folder, std::cout)
        && writeLinkLogos (folder, std::cout) ? 0 : 1;
}
