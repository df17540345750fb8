// The padlocks of the widget library: two 64 by 64 pictures (a yellow body with
// a keyhole under a grey shackle, closed and swung open) for the lock icons,
// and the same two shapes as one-colour SVG documents for the lock menus,
// which recolour their black.

#include "WidgetArtwork.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <iostream>

namespace
{
using juce::Path;

// The shapes live in a 448 by 512 box, the view box of the SVG documents.
constexpr float boxWidth = 448.0f;
constexpr float boxHeight = 512.0f;
constexpr float bodyTop = 224.0f;

Path shackle (bool open)
{
    // An open shackle is lifted, its left leg clear of the body.
    const auto lift = open ? 80.0f : 0.0f;
    const auto centreY = 176.0f - lift;
    const auto outer = 160.0f, inner = 100.0f, cx = boxWidth * 0.5f;
    const auto leftLegEnd = open ? centreY + 30.0f : bodyTop;
    const auto halfPi = juce::MathConstants<float>::halfPi;

    Path p;
    p.startNewSubPath (cx - outer, leftLegEnd);
    p.lineTo (cx - outer, centreY);
    p.addCentredArc (cx, centreY, outer, outer, 0.0f, -halfPi, halfPi);
    p.lineTo (cx + outer, bodyTop);
    p.lineTo (cx + inner, bodyTop);
    p.lineTo (cx + inner, centreY);
    p.addCentredArc (cx, centreY, inner, inner, 0.0f, halfPi, -halfPi);
    p.lineTo (cx - inner, leftLegEnd);
    p.closeSubPath();
    return p;
}

Path body()
{
    Path p;
    p.addRoundedRectangle (16.0f, bodyTop, boxWidth - 32.0f, boxHeight - 16.0f - bodyTop, 40.0f);
    return p;
}

// One outline: a round hole opening into a slot that widens downwards.
Path keyhole()
{
    const auto cx = boxWidth * 0.5f, cy = 340.0f, r = 40.0f;
    const auto side = 5.0f * juce::MathConstants<float>::pi / 6.0f; // where the slot leaves the circle
    Path p;
    p.startNewSubPath (cx - 34.0f, 440.0f);
    p.lineTo (cx + r * std::sin (-side), cy - r * std::cos (-side));
    p.addCentredArc (cx, cy, r, r, 0.0f, -side, side);
    p.lineTo (cx + 34.0f, 440.0f);
    p.closeSubPath();
    return p;
}

// The whole padlock as one path: the keyhole is a hole under the even-odd rule
// (none of the other parts overlap).
Path silhouette (bool open)
{
    auto p = shackle (open);
    p.addPath (body());
    p.addPath (keyhole());
    p.setUsingNonZeroWinding (false);
    return p;
}

juce::String number (float v)
{
    return juce::String (v, 2).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}

// SVG path data in absolute commands, which every SVG reader takes.
juce::String svgPathData (const Path& path)
{
    juce::String d;
    for (Path::Iterator it (path); it.next();)
    {
        switch (it.elementType)
        {
            case Path::Iterator::startNewSubPath: d << "M" << number (it.x1) << " " << number (it.y1); break;
            case Path::Iterator::lineTo:          d << "L" << number (it.x1) << " " << number (it.y1); break;
            case Path::Iterator::quadraticTo:
                d << "Q" << number (it.x1) << " " << number (it.y1) << " " << number (it.x2) << " " << number (it.y2);
                break;
            case Path::Iterator::cubicTo:
                d << "C" << number (it.x1) << " " << number (it.y1) << " " << number (it.x2) << " " << number (it.y2)
                  << " " << number (it.x3) << " " << number (it.y3);
                break;
            case Path::Iterator::closePath:       d << "Z"; break;
            default: break;
        }
    }
    return d;
}

juce::String svgDocument (bool open)
{
    // "currentColor" comes out black in readers that do not resolve it, which
    // is what the menus recolour.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 448 512\">"
           "<path fill=\"currentColor\" fill-rule=\"evenodd\" d=\"" + svgPathData (silhouette (open)) + "\"/></svg>\n";
}

juce::Image picture (bool open)
{
    juce::Image image (juce::Image::ARGB, 64, 64, true);
    juce::Graphics g (image);

    const auto fit = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                         .getTransformToFit ({ 0.0f, 0.0f, boxWidth, boxHeight }, { 2.0f, 2.0f, 60.0f, 60.0f });

    auto bodyPath = body();
    bodyPath.addPath (keyhole());
    bodyPath.setUsingNonZeroWinding (false);

    g.setColour (juce::Colour (0xff9ea3a9));
    g.fillPath (shackle (open), fit);
    g.setColour (juce::Colour (0xff5d6166));
    g.strokePath (shackle (open), juce::PathStrokeType (10.0f), fit);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff6cf3a), 0.0f, 26.0f,
                                             juce::Colour (0xffd9a514), 0.0f, 62.0f, false));
    g.fillPath (bodyPath, fit);
    g.setColour (juce::Colour (0xff8a6508));
    g.strokePath (body(), juce::PathStrokeType (10.0f), fit);
    g.setColour (juce::Colour (0xff3a2a05));
    g.fillPath (keyhole(), fit);
    return image;
}

bool writeText (const juce::String& text, const juce::File& file)
{
    return file.replaceWithText (text, false, false, "\n");
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}
} // namespace

bool drawWidgetArtwork (const juce::File& folder)
{
    for (const auto open : { false, true })
    {
        const juce::String name (open ? "LockOpen" : "LockClosed");
        const auto png = folder.getChildFile (name + ".png");
        const auto svg = folder.getChildFile (name + ".svg");

        if (! writePng (picture (open), png) || ! writeText (svgDocument (open), svg))
        {
            std::cerr << "cannot write " << name << "\n";
            return false;
        }

        std::cout << png.getFileName() << " 64x64 " << png.getSize() << " bytes\n"
                  << svg.getFileName() << " " << svg.getSize() << " bytes\n";
    }

    return true;
}
