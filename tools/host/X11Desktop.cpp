/*
 * Talks to the X server through one connection, opened on first use from $DISPLAY. It interns
 * atoms, reads the root window's pixels into a JUCE image and sends XTest pointer events. Each
 * call returns false, or an empty image, when there is no connection.
 */
#include "X11Desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

namespace
{
// Stays open for the life of the process.
Display* connection()
{
    // This is initialised once; a missing or empty DISPLAY, or a failed open, is remembered and
    // not retried.
    static Display* display = [] () -> Display*
    {
        const char* name = std::getenv ("DISPLAY");
        return name != nullptr && *name != 0 ? XOpenDisplay (name) : nullptr;
    }();
    return display;
}

int channelShift (unsigned long mask)
{
    // This counts the trailing zero bits of a mask; for example, 0xff0000 gives 16 and a zero mask
    // gives 0.
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}
} // namespace

bool X11Desktop::prepare()
{
    auto* display = connection();
    if (display == nullptr)
        return false;

    // With only_if_exists False, each call creates its atom when it is missing.
    XInternAtom (display, "WM_PROTOCOLS", False);
    XInternAtom (display, "WM_STATE", False);
    XSync (display, False);
    return true;
}

juce::Image X11Desktop::capture (juce::Rectangle<int> area)
{
    auto* display = connection();
    if (display == nullptr || area.isEmpty())
        return {};

    // Syncing first lets drawing requests already sent finish before the pixels are read.
    XSync (display, False);
    auto* image = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                             (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};

    const auto redShift = channelShift (image->red_mask);
    const auto greenShift = channelShift (image->green_mask);
    const auto blueShift = channelShift (image->blue_mask);

    juce::Image result (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    {
        // BitmapData lives in its own scope so that it is released before the image is returned.
        const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto p = XGetPixel (image, x, y);
                // Each channel is masked and shifted down, and the cast keeps its low 8 bits.
                pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((p & image->red_mask) >> redShift),
                                                           (juce::uint8) ((p & image->green_mask) >> greenShift),
                                                           (juce::uint8) ((p & image->blue_mask) >> blueShift)));
            }
        }
    }

    XDestroyImage (image);
    return result;
}

bool X11Desktop::movePointer (juce::Point<int> position)
{
    auto* display = connection();
    if (display == nullptr)
        return false;

    // Screen −1 is the screen the pointer is on. XFlush sends the event without waiting for the
    // server.
    XTestFakeMotionEvent (display, -1, position.x, position.y, CurrentTime);
    XFlush (display);
    return true;
}

bool X11Desktop::setButton (int button, bool down)
{
    auto* display = connection();
    if (display == nullptr)
        return false;

    // The button numbers are X's own, where 1 is the left button.
    XTestFakeButtonEvent (display, (unsigned) button, down ? True : False, CurrentTime);
    XFlush (display);
    return true;
}
