/*
 * Opens its own connection to the X server and creates a black window at a screen area, for
 * plug-in windows to be embedded in. When the Composite extension is present, children are
 * redirected off-screen so that capture can read each one even where it is covered. getChildren
 * and exists sync with the server before they query it. Without a server, the constructor stops
 * early, and every other method checks window for that case.
 */
#include "X11HostWindow.h"
#include "X11Desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

#include <cstdlib>

namespace
{
::Display* asDisplay (void* d)
{
    return static_cast<::Display*> (d);
}

// noteXError sets this flag, and exists clears it before each use.
bool xErrorSeen = false;

int noteXError (::Display*, XErrorEvent*)
{
    xErrorSeen = true;
    return 0;
}
} // namespace

X11HostWindow::X11HostWindow (juce::Rectangle<int> screenArea) : area (screenArea)
{
    const char* name = std::getenv ("DISPLAY");
    if (name == nullptr || *name == 0 || (display = XOpenDisplay (name)) == nullptr)
        return;

    auto* d = asDisplay (display);
    const auto screen = DefaultScreen (d);

    XSetWindowAttributes attributes {};
    attributes.background_pixel = BlackPixel (d, screen);
    // Override-redirect keeps the window manager from moving or decorating the window, so it stays
    // at area.
    attributes.override_redirect = True;
    window = XCreateWindow (d, RootWindow (d, screen), area.getX(), area.getY(), (unsigned) area.getWidth(),
                            (unsigned) area.getHeight(), 0, CopyFromParent, InputOutput, nullptr,
                            CWBackPixel | CWOverrideRedirect, &attributes);

    // Every window embedded here gets an off-screen copy of its own.
    int eventBase = 0, errorBase = 0;
    if (XCompositeQueryExtension (d, &eventBase, &errorBase))
        XCompositeRedirectSubwindows (d, window, CompositeRedirectAutomatic);

    XMapRaised (d, window);
    // Syncing after mapping means the window exists on the server when the constructor returns.
    XSync (d, False);
}

X11HostWindow::~X11HostWindow()
{
    if (display == nullptr)
        return;

    if (window != 0)
        XDestroyWindow (asDisplay (display), window);

    XCloseDisplay (asDisplay (display));
}

void X11HostWindow::setSize (int width, int height)
{
    if (window == 0)
        return;

    // Only the size changes; capture sizes its image from area.
    area.setSize (width, height);
    XResizeWindow (asDisplay (display), window, (unsigned) width, (unsigned) height);
    XSync (asDisplay (display), False);
}

std::vector<X11HostWindow::Child> X11HostWindow::getChildren() const
{
    std::vector<Child> result;
    if (window == 0)
        return result;

    auto* d = asDisplay (display);
    // Syncing first lets windows that were just reparented appear in the tree.
    XSync (d, False);

    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (d, window, &root, &parent, &children, &count) == 0)
        return result;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes a {};
        if (XGetWindowAttributes (d, children[i], &a) != 0)
            result.push_back ({ children[i], { a.x, a.y, a.width, a.height }, a.map_state == IsViewable });
    }

    if (children != nullptr)
        XFree (children);

    return result;
}

bool X11HostWindow::exists (unsigned long windowId) const
{
    if (window == 0)
        return false;

    auto* d = asDisplay (display);
    XSync (d, False);
    // A query about a destroyed window raises an error. This handler records the error instead of
    // letting Xlib's default handler end the process, and the second sync makes the error arrive
    // before the old handler returns.
    xErrorSeen = false;
    const auto previous = XSetErrorHandler (noteXError);
    XWindowAttributes a {};
    const auto status = XGetWindowAttributes (d, windowId, &a);
    XSync (d, False);
    XSetErrorHandler (previous);
    return status != 0 && ! xErrorSeen;
}

juce::Image X11HostWindow::capture() const
{
    if (window == 0)
        return {};

    // Our own (plain black) window, then each embedded one: redirected, it is read from its
    // off-screen copy, which holds what other windows on the screen may cover.
    juce::Image result (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (result);

    // XQueryTree lists children from the bottom of the stack up, so later children paint over
    // earlier ones.
    for (const auto& child : getChildren())
    {
        if (! child.mapped)
            continue;

        // Child bounds are relative to this window. Unmapped children are skipped, and one picture
        // that cannot be read makes the whole capture invalid.
        const auto picture = X11Desktop::read (display, child.id, child.bounds.withZeroOrigin());
        if (! picture.isValid())
            return {};

        g.drawImageAt (picture, child.bounds.getX(), child.bounds.getY());
    }

    return result;
}
