/*
 * Renders the plug-in window's button, case and readout pictures as PNG files, draws the window
 * background on demand, and writes the product logo as SVG. pictures() builds a list of fixed-size
 * entries whose draw functions call the drawing helpers, most of them once lit and once unlit.
 * writeWindowArtwork renders each entry into a transparent image of its size and writes it, then
 * writes the logo, logging every file and stopping at the first failure. drawWindowBackground
 * instead paints into a caller's Graphics, scaling a layout 1000 units wide to the given area.
 */
#include "WindowArtwork.h"

#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Image;
using juce::Rectangle;

// The lit colour shared by the buttons, the power symbol, the toggle lamp and the readout strokes;
// idle is the unlit colour of the buttons that go through tone.
const Colour orange (0xffff8a1f);
const Colour idle (0xff9a9ca0);
const Colour dim (0xff5c5f63);
const Colour dark (0xff151617);

Colour tone (bool on) { return on ? orange : idle; }

// Arrow head pointing up or down, for the two stacked preset step buttons.
void drawStepArrow (Graphics& g, Rectangle<float> area, bool up, bool on)
{
    const auto c = area.getCentre();
    // Sizes follow the area's height: the 42 by 24 step buttons get a triangle 14.88 wide and
    // 10.08 tall, centred in the area.
    const auto w = area.getHeight() * 0.62f, h = area.getHeight() * 0.42f;
    juce::Path p;
    // Up puts the base below the centre and the tip above it; down mirrors that across the centre.
    if (up)
        p.addTriangle (c.x - w * 0.5f, c.y + h * 0.5f, c.x + w * 0.5f, c.y + h * 0.5f, c.x, c.y - h * 0.5f);
    else
        p.addTriangle (c.x - w * 0.5f, c.y - h * 0.5f, c.x + w * 0.5f, c.y - h * 0.5f, c.x, c.y + h * 0.5f);
    g.setColour (tone (on));
    g.fillPath (p);
}

// A floppy disk: body, shutter and label.
void drawSave (Graphics& g, Rectangle<float> area, bool on)
{
    // A fixed 30 by 30 body centred in the 62 by 50 area, so the drawing does not scale with the
    // picture.
    const auto body = area.withSizeKeepingCentre (30.0f, 30.0f);
    juce::Path outline;
    outline.startNewSubPath (body.getX(), body.getY());
    // The top-right corner is cut at 45 degrees, taking 7 units off each side.
    outline.lineTo (body.getRight() - 7.0f, body.getY());
    outline.lineTo (body.getRight(), body.getY() + 7.0f);
    outline.lineTo (body.getRight(), body.getBottom());
    outline.lineTo (body.getX(), body.getBottom());
    outline.closeSubPath();
    g.setColour (tone (on));
    g.strokePath (outline, juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered));
    g.fillRect (body.getX() + 7.0f, body.getY(), 13.0f, 9.0f);
    g.drawRect (Rectangle<float> (body.getX() + 6.0f, body.getBottom() - 12.0f, 18.0f, 12.0f), 3.0f);
}

// A waste bin with a lid and ribs.
void drawDelete (Graphics& g, Rectangle<float> area, bool on)
{
    const auto c = area.getCentre();
    g.setColour (tone (on));
    // The lid is 28 wide at 14 above the centre, with a 10-wide handle above it; the open bin
    // outline below tapers from 22 wide at the top to 18 at the bottom.
    g.fillRect (c.x - 14.0f, c.y - 14.0f, 28.0f, 3.0f);
    g.fillRect (c.x - 5.0f, c.y - 18.0f, 10.0f, 4.0f);
    juce::Path bin;
    bin.startNewSubPath (c.x - 11.0f, c.y - 8.0f);
    bin.lineTo (c.x - 9.0f, c.y + 16.0f);
    bin.lineTo (c.x + 9.0f, c.y + 16.0f);
    bin.lineTo (c.x + 11.0f, c.y - 8.0f);
    g.strokePath (bin, juce::PathStrokeType (3.0f));
    // Three ribs 4 units apart, inside the bin's sides.
    for (const auto dx : { -4.0f, 0.0f, 4.0f })
        g.drawLine (c.x + dx, c.y - 4.0f, c.x + dx, c.y + 12.0f, 2.0f);
}

// A die showing five.
void drawRandomizer (Graphics& g, Rectangle<float> area, bool on)
{
    const auto die = area.withSizeKeepingCentre (30.0f, 30.0f);
    g.setColour (tone (on));
    g.drawRoundedRectangle (die, 6.0f, 3.0f);
    // Pip centres are fractions of the die: 0.27 and 0.73 of 30 put the corner pips 8.1 units in
    // from each edge, with one more in the middle.
    for (const auto& [fx, fy] : { std::pair { 0.27f, 0.27f }, { 0.73f, 0.27f }, { 0.5f, 0.5f }, { 0.27f, 0.73f }, { 0.73f, 0.73f } })
        g.fillEllipse (Rectangle<float> (6.0f, 6.0f).withCentre ({ die.getX() + die.getWidth() * fx, die.getY() + die.getHeight() * fy }));
}

// A bell.
void drawBell (Graphics& g, Rectangle<float> area, bool on)
{
    const auto c = area.getCentre();
    juce::Path bell;
    // The rim runs from 12 left to 12 right at 9 below the centre, and the sides and dome curve
    // through 9 units out; closing the path draws the flat mouth, and the clapper is centred 3
    // units below it.
    bell.startNewSubPath (c.x - 12.0f, c.y + 9.0f);
    bell.quadraticTo (c.x - 9.0f, c.y + 5.0f, c.x - 9.0f, c.y - 2.0f);
    bell.quadraticTo (c.x - 9.0f, c.y - 13.0f, c.x, c.y - 13.0f);
    bell.quadraticTo (c.x + 9.0f, c.y - 13.0f, c.x + 9.0f, c.y - 2.0f);
    bell.quadraticTo (c.x + 9.0f, c.y + 5.0f, c.x + 12.0f, c.y + 9.0f);
    bell.closeSubPath();
    g.setColour (tone (on));
    g.fillPath (bell);
    g.fillEllipse (Rectangle<float> (7.0f, 7.0f).withCentre ({ c.x, c.y + 12.0f }));
}

// A gear wheel with eight teeth.
void drawGear (Graphics& g, Rectangle<float> area, bool on)
{
    const auto c = area.getCentre();
    juce::Path gear;
    // Eight points between radii 11 and 15 form the teeth; the 10-unit circle becomes a hole
    // because the path uses the even-odd rule.
    gear.addStar (c, 8, 11.0f, 15.0f, 0.0f);
    gear.addEllipse (Rectangle<float> (10.0f, 10.0f).withCentre (c));
    gear.setUsingNonZeroWinding (false);
    g.setColour (tone (on));
    g.fillPath (gear);
}

// A power symbol: lit (orange) while the plug-in processes.
void drawPower (Graphics& g, Rectangle<float> area, bool on)
{
    const auto c = area.getCentre();
    juce::Path ring;
    // JUCE measures arc angles clockwise from twelve o'clock, so running from 0.7 to 2π − 0.7
    // leaves a 1.4 radian gap at the top; the stem drawn below passes through that gap.
    ring.addCentredArc (c.x, c.y + 1.0f, 12.0f, 12.0f, 0.0f, 0.7f, juce::MathConstants<float>::twoPi - 0.7f, true);
    // Unlit uses dim rather than idle, so this helper does not go through tone.
    g.setColour (on ? orange : dim);
    const juce::PathStrokeType stroke (3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.strokePath (ring, stroke);
    g.drawLine (c.x, c.y - 14.0f, c.x, c.y - 1.0f, 3.5f);
}

// The device case: a brushed plate with four screws and a vent.
void drawCase (Graphics& g, Rectangle<float> area)
{
    const auto plate = area.reduced (2.0f);
    g.setGradientFill (juce::ColourGradient (Colour (0xff8e9196), 0.0f, plate.getY(), Colour (0xff5f6267), 0.0f, plate.getBottom(), false));
    g.fillRoundedRectangle (plate, 8.0f);

    // Forty faint lines make the brushed look. For the 290 by 82 case the plate is 78 tall, so the
    // lines fall 1.8 apart from y 5, and every third one, where i % 3 == 0, is brighter.
    for (int i = 0; i < 40; ++i)
    {
        const auto y = plate.getY() + 3.0f + (float) i * (plate.getHeight() - 6.0f) / 40.0f;
        g.setColour (Colour (0xffffffff).withAlpha (i % 3 == 0 ? 0.07f : 0.03f));
        g.drawHorizontalLine ((int) y, plate.getX() + 4.0f, plate.getRight() - 4.0f);
    }

    g.setColour (Colour (0xff2a2c2f));
    g.drawRoundedRectangle (plate, 8.0f, 2.0f);

    // Screw positions are 16 in from edges measured from 0, not from area.getX(), so they sit in
    // the corners only when the area starts at the origin, as the image bounds passed by
    // writeWindowArtwork do.
    for (const auto& [x, y] : { std::pair { 16.0f, 16.0f }, { area.getRight() - 16.0f, 16.0f },
                               { 16.0f, area.getBottom() - 16.0f }, { area.getRight() - 16.0f, area.getBottom() - 16.0f } })
    {
        g.setColour (Colour (0xff3b3d40));
        g.fillEllipse (Rectangle<float> (14.0f, 14.0f).withCentre ({ x, y }));
        g.setColour (Colour (0xffb9bcc1));
        g.drawLine (x - 5.0f, y - 5.0f, x + 5.0f, y + 5.0f, 2.0f);
    }

    // Nine vent slots 24 apart, at offsets −96 to +96 from the centre; in the 290-wide case their
    // centres run from x 49 to 241.
    for (int i = 0; i < 9; ++i)
    {
        const auto x = area.getCentreX() - 96.0f + (float) i * 24.0f;
        g.setColour (dark);
        g.fillRoundedRectangle (x - 4.0f, area.getCentreY() - 18.0f, 8.0f, 36.0f, 4.0f);
    }
}

// The small push button beside the oversampling box: a lamp that lights while pressed.
void drawOversamplingToggle (Graphics& g, Rectangle<float> area, bool on)
{
    const auto cap = area.reduced (3.0f);
    g.setColour (Colour (0xff2f3135));
    g.fillRoundedRectangle (cap, 5.0f);
    g.setColour (Colour (0xff0c0c0d));
    g.drawRoundedRectangle (cap, 5.0f, 2.0f);
    const auto lamp = Rectangle<float> (12.0f, 12.0f).withCentre (cap.getCentre());
    g.setColour (on ? orange : Colour (0xff4b3a2c));
    g.fillEllipse (lamp);
    // The glow is drawn after the lamp, so its translucent orange also covers the lamp itself.
    if (on)
    {
        g.setColour (orange.withAlpha (0.35f));
        g.fillEllipse (lamp.expanded (5.0f));
    }
}

// Readout glyphs as strokes on a 4 by 8 grid, drawn like a segment display.
const std::vector<std::vector<juce::Point<float>>>& glyph (char c)
{
    // Built once, on the first call; each glyph is a list of polylines in grid units, x from 0 to
    // 4 and y from 0 to 8 going down.
    static const std::map<char, std::vector<std::vector<juce::Point<float>>>> glyphs {
        { 'O', { { { 0, 0 }, { 4, 0 }, { 4, 8 }, { 0, 8 }, { 0, 0 } } } },
        { 'F', { { { 4, 0 }, { 0, 0 }, { 0, 8 } }, { { 0, 4 }, { 3, 4 } } } },
        { 'X', { { { 0, 0 }, { 4, 8 } }, { { 4, 0 }, { 0, 8 } } } },
        { '1', { { { 1, 1 }, { 2, 0 }, { 2, 8 } } } },
        { '2', { { { 0, 0 }, { 4, 0 }, { 4, 4 }, { 0, 4 }, { 0, 8 }, { 4, 8 } } } },
        { '4', { { { 0, 0 }, { 0, 4 }, { 4, 4 } }, { { 4, 0 }, { 4, 8 } } } },
        { '6', { { { 4, 0 }, { 0, 0 }, { 0, 8 }, { 4, 8 }, { 4, 4 }, { 0, 4 } } } },
        { '8', { { { 0, 0 }, { 4, 0 }, { 4, 8 }, { 0, 8 }, { 0, 0 } }, { { 0, 4 }, { 4, 4 } } } },
    };
    // at throws std::out_of_range for any character without a glyph, so readout labels may use
    // only O, F, X, 1, 2, 4, 6 and 8.
    return glyphs.at (c);
}

void drawReadout (Graphics& g, Rectangle<float> area, const juce::String& text)
{
    const auto window = area.reduced (4.0f);
    g.setColour (Colour (0xff0b0b0c));
    g.fillRoundedRectangle (window, 5.0f);
    g.setColour (Colour (0xff3a3c40));
    g.drawRoundedRectangle (window, 5.0f, 2.0f);

    // Each character advances by its 4-unit width plus a 9-pixel gap, 21.8 in all, and the width
    // drops the gap after the last one. For "16X" in the 158 by 50 picture the text is 56.4 wide
    // and starts at x 50.8; the glyphs are 25.6 tall and start at y 12.2, centred in the window.
    const auto unit = 3.2f, advance = 4.0f * unit + 9.0f;
    const auto width = (float) text.length() * advance - 9.0f;
    auto x = window.getCentreX() - width * 0.5f;
    const auto y = window.getCentreY() - 4.0f * unit;

    juce::Path strokes;
    for (const auto c : text)
    {
        for (const auto& line : glyph ((char) c))
        {
            // Each polyline starts a new sub-path, so separate strokes of a glyph, such as the
            // crossbar of F, are not joined.
            strokes.startNewSubPath (x + line.front().x * unit, y + line.front().y * unit);
            for (size_t i = 1; i < line.size(); ++i)
                strokes.lineTo (x + line[i].x * unit, y + line[i].y * unit);
        }
        x += advance;
    }

    const juce::PathStrokeType stroke (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::square);
    // A wide, faint, rounded stroke goes down first as a glow, then the 3-pixel square-capped core
    // is drawn over it.
    g.setColour (orange.withAlpha (0.25f));
    g.strokePath (strokes, juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (orange);
    g.strokePath (strokes, stroke);
}

// The screws have a fixed 16-pixel size that does not follow the window's scale.
void drawScrew (Graphics& g, juce::Point<float> c)
{
    g.setColour (Colour (0xff55575b));
    g.fillEllipse (Rectangle<float> (16.0f, 16.0f).withCentre (c));
    g.setColour (Colour (0xffa7a9ad));
    g.fillEllipse (Rectangle<float> (12.0f, 12.0f).withCentre (c));
    g.setColour (Colour (0xff4a4c50));
    g.drawLine (c.x - 4.5f, c.y - 4.5f, c.x + 4.5f, c.y + 4.5f, 2.0f);
}

// One PNG to render; the draw function gets the whole image bounds and must fit its drawing to
// them.
struct Picture
{
    const char* fileName;
    int width, height;
    std::function<void (Graphics&, Rectangle<float>)> draw;
};

std::vector<Picture> pictures()
{
    std::vector<Picture> list;
    // pair adds the lit picture first and then the unlit one at the same size, each wrapping its
    // own copy of draw with the flag fixed.
    const auto pair = [&list] (const char* onName, const char* offName, int w, int h,
                               std::function<void (Graphics&, Rectangle<float>, bool)> draw)
    {
        list.push_back ({ onName, w, h, [draw] (Graphics& g, Rectangle<float> a) { draw (g, a, true); } });
        list.push_back ({ offName, w, h, [draw] (Graphics& g, Rectangle<float> a) { draw (g, a, false); } });
    };

    // The arrow buttons need a lambda to fix the direction as well; the other helpers match pair's
    // signature directly.
    pair ("PrevPresetOn.png", "PrevPresetOff.png", 42, 24, [] (Graphics& g, Rectangle<float> a, bool on) { drawStepArrow (g, a, true, on); });
    pair ("NextPresetOn.png", "NextPresetOff.png", 42, 24, [] (Graphics& g, Rectangle<float> a, bool on) { drawStepArrow (g, a, false, on); });
    pair ("SavePresetOn.png", "SavePresetOff.png", 62, 50, drawSave);
    pair ("DeletePresetOn.png", "DeletePresetOff.png", 62, 50, drawDelete);
    pair ("RandomizerOn.png", "RandomizerOff.png", 62, 50, drawRandomizer);
    pair ("NotificationsOn.png", "NotificationsOff.png", 40, 40, drawBell);
    pair ("OptionsOn.png", "OptionsOff.png", 40, 40, drawGear);
    pair ("BypassOn.png", "BypassOff.png", 40, 40, drawPower);
    // The case has one state, so it is added directly and its helper takes no flag.
    list.push_back ({ "CaseImage.png", 290, 82, drawCase });
    pair ("OversamplingToggleOn.png", "OversamplingToggleOff.png", 36, 42, drawOversamplingToggle);

    for (const auto& [file, text] : { std::pair { "OversamplingItemOff.png", "OFF" }, { "OversamplingItem2X.png", "2X" },
                                     { "OversamplingItem4X.png", "4X" }, { "OversamplingItem8X.png", "8X" },
                                     { "OversamplingItem16X.png", "16X" } })
        list.push_back ({ file, 158, 50, [label = juce::String (text)] (Graphics& g, Rectangle<float> a) { drawReadout (g, a, label); } });

    return list;
}

// The product logo as SVG, black on transparent so that users can recolour it:
// a ring around a wave that passes through a "T".
juce::String logoSvg()
{
    // The wave has 49 points from x 14 to 86 and covers one and a half sine periods of amplitude 9
    // about y 62, so it starts and ends at y 62 and swings between 53 and 71.
    juce::String wave;
    for (int i = 0; i <= 48; ++i)
    {
        const auto x = 14.0 + 72.0 * i / 48.0;
        const auto y = 62.0 - 9.0 * std::sin (juce::MathConstants<double>::twoPi * i / 48.0 * 1.5);
        wave << (i == 0 ? "M" : " L") << juce::String (x, 2) << " " << juce::String (y, 2);
    }

    // A ring between radii 48 and 40, cut by the even-odd rule, and a T whose bar spans x 24 to 76
    // and whose stem spans x 45 to 55, with the wave stroked over them as a 5-unit line with round
    // caps.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\" width=\"100\" height=\"100\">\n"
           "  <path fill=\"#000000\" fill-rule=\"evenodd\" d=\"M50 2 A48 48 0 1 0 50 98 A48 48 0 1 0 50 2 Z "
           "M50 10 A40 40 0 1 1 50 90 A40 40 0 1 1 50 10 Z\"/>\n"
           "  <path fill=\"#000000\" d=\"M24 22 H76 V32 H55 V80 H45 V32 H24 Z\"/>\n"
           "  <path fill=\"none\" stroke=\"#000000\" stroke-width=\"5\" stroke-linecap=\"round\" d=\"" + wave + "\"/>\n"
           "</svg>\n";
}

// A face plate: one flat colour (the pictures that sit on it match it), a light
// bevel along its top and left edges and a shadow along the others.
void face (Graphics& g, Rectangle<float> r, Colour colour, float s)
{
    // The bevels are s thick, so they scale with the window; the dark bottom and right strips are
    // drawn last and cover the light ones where they meet at the top-right and bottom-left
    // corners.
    g.setColour (colour);
    g.fillRect (r);
    g.setColour (colour.brighter (0.25f));
    g.fillRect (r.withHeight (s));
    g.fillRect (r.withWidth (s));
    g.setColour (colour.darker (0.5f));
    g.fillRect (r.withTop (r.getBottom() - s));
    g.fillRect (r.withLeft (r.getRight() - s));
}
} // namespace

void drawWindowBackground (Graphics& g, Rectangle<float> area)
{
    // Coordinates below are the window's logical pixels, scaled to the picture.
    const auto s = area.getWidth() / 1000.0f;
    // Maps a rectangle in layout units to pixels: with a 2000-pixel-wide area, s is 2 and logical
    // (6, 62, 300, 539) becomes (12, 124, 600, 1078).
    const auto logical = [s] (float x, float y, float w, float h) { return Rectangle<float> (x * s, y * s, w * s, h * s); };

    g.setColour (Colour (0xff0e0f10));
    g.fillRect (area);

    // A header strip 55 units tall, shaded from top to bottom, with a 1-unit line along its lower
    // edge.
    g.setGradientFill (juce::ColourGradient (Colour (0xff202124), 0.0f, 0.0f, Colour (0xff17181a), 0.0f, 55.0f * s, false));
    g.fillRect (logical (0, 0, 1000, 55));
    g.setColour (Colour (0xff050505));
    g.fillRect (logical (0, 54, 1000, 1));

    // PREAMP, COMPRESSOR and FILTERS meet under the two section separators (x = 306
    // and 532), TRIP and MASTER under the vertical one (x = 489). The dark strip
    // starts where the section separators end (y = 603), clear of the TRIP and
    // MASTER titles.
    for (const auto& r : { logical (6, 62, 300, 539), logical (306, 62, 226, 539), logical (532, 62, 462, 539) })
        face (g, r, lightFace, s);
    for (const auto& r : { logical (6, 603, 483, 141), logical (489, 603, 505, 141) })
        face (g, r, darkFace, s);

    // Screws go 8 units in from the corners of the whole upper block and the whole lower block,
    // not of each panel, eight in all.
    for (const auto& r : { logical (6, 62, 988, 539), logical (6, 603, 988, 141) })
        for (const auto& c : { juce::Point<float> (r.getX() + 8.0f * s, r.getY() + 8.0f * s),
                               juce::Point<float> (r.getRight() - 8.0f * s, r.getY() + 8.0f * s),
                               juce::Point<float> (r.getX() + 8.0f * s, r.getBottom() - 8.0f * s),
                               juce::Point<float> (r.getRight() - 8.0f * s, r.getBottom() - 8.0f * s) })
            drawScrew (g, c);
}

namespace
{
bool writePng (const Image& image, const juce::File& file)
{
    // FileOutputStream appends to an existing file, so the old file is deleted first to get a
    // fresh PNG.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}
} // namespace

bool writeWindowArtwork (const juce::File& folder, std::ostream& log)
{
    for (const auto& picture : pictures())
    {
        Image image (Image::ARGB, picture.width, picture.height, true);
        {
            Graphics g (image);
            picture.draw (g, image.getBounds().toFloat());
        }

        const auto file = folder.getChildFile (picture.fileName);
        // On failure, files already written stay, and the remaining pictures and the logo are not
        // written.
        if (! writePng (image, file))
        {
            log << "cannot write " << file.getFullPathName() << "\n";
            return false;
        }
        log << picture.fileName << " " << picture.width << "x" << picture.height << " " << file.getSize() << " bytes\n";
    }

    const auto logo = folder.getChildFile ("ProductLogo.svg");
    if (! logo.replaceWithText (logoSvg()))
    {
        log << "cannot write " << logo.getFullPathName() << "\n";
        return false;
    }
    log << "ProductLogo.svg " << logo.getSize() << " bytes\n";
    return true;
}
