#include "HostFixture.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <functional>

namespace
{
bool hasDisplay()
{
    const char* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0;
}

// The plug-in's own window inside the host's embedding ones: a shown window of
// the editor's size with no windows of its own. It is mapped a little after the
// host's container is.
::Window findPluginWindow (::Display* display, ::Window parent, int width, int height)
{
    ::Window root = 0, parentOfParent = 0, *children = nullptr;
    unsigned int numChildren = 0;
    if (XQueryTree (display, parent, &root, &parentOfParent, &children, &numChildren) == 0)
        return 0;

    ::Window found = 0;
    for (unsigned int i = 0; i < numChildren && found == 0; ++i)
        found = findPluginWindow (display, children[i], width, height);
    if (children != nullptr)
        XFree (children);

    XWindowAttributes attributes;
    if (found == 0 && numChildren == 0 && XGetWindowAttributes (display, parent, &attributes) != 0
        && attributes.width == width && attributes.height == height && attributes.map_state == IsViewable)
        found = parent;
    return found;
}

// A left click delivered to that one window: other tests' windows on the same
// server cannot take it, whatever lies on top.
void clickInWindow (::Display* display, ::Window window, juce::Point<int> at)
{
    for (const auto press : { true, false })
    {
        XEvent event {};
        event.xbutton.type = press ? ButtonPress : ButtonRelease;
        event.xbutton.display = display;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow (display);
        event.xbutton.time = CurrentTime;
        event.xbutton.x = at.x;
        event.xbutton.y = at.y;
        event.xbutton.state = press ? 0u : (unsigned) Button1Mask;
        event.xbutton.button = Button1;
        event.xbutton.same_screen = True;
        XSendEvent (display, window, True, press ? ButtonPressMask : ButtonReleaseMask, &event);
        XFlush (display);
    }
}

float peak (const juce::AudioBuffer<float>& buffer)
{
    return juce::jmax (buffer.getMagnitude (0, 0, buffer.getNumSamples()), buffer.getMagnitude (1, 0, buffer.getNumSamples()));
}

bool pumpUntil (const std::function<bool()>& condition)
{
    for (int i = 0; i < 300 && ! condition(); ++i)
        PluginHost::pumpMessages (50);
    return condition();
}
} // namespace

using CaseSoundHost = HostFixture;

TEST_F (CaseSoundHost, AClickOnTheDeviceCaseSoundsAtTheModulesOutput)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display (run-tests.sh starts one)";

    host.prepare (48000.0, 512);
    juce::AudioBuffer<float> cleared (2, 24000);
    cleared.clear();

    EXPECT_LT (peak (host.process (cleared, 512)), 1.0e-4f) << "silence in, silence out before any click";

    auto* editor = host.openEditor();
    ASSERT_NE (editor, nullptr);

    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    ::Window pluginWindow = 0;
    const auto found = pumpUntil ([&]
    {
        auto* peer = editor->getPeer();
        pluginWindow = peer == nullptr ? 0 : findPluginWindow (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), 1000, 750);
        return pluginWindow != 0;
    });
    ASSERT_TRUE (found) << "the plug-in's window never showed";
    PluginHost::pumpMessages (200);

    // The middle of the device plate under the compressor switch.
    clickInWindow (display, pluginWindow, { 419, 540 });
    PluginHost::pumpMessages (300);

    const auto after = host.process (cleared, 512);
    EXPECT_GT (peak (after), 0.01f) << "the knock reaches the output";

    // A click beside the plate plays nothing new once the knock has ended.
    for (int i = 0; i < 8; ++i)
        host.process (cleared, 512);
    EXPECT_LT (peak (host.process (cleared, 512)), 1.0e-4f) << "the knock ends";
    clickInWindow (display, pluginWindow, { 700, 300 });
    PluginHost::pumpMessages (300);
    EXPECT_LT (peak (host.process (cleared, 512)), 1.0e-4f) << "a click elsewhere stays silent";

    host.closeEditor();
    XCloseDisplay (display);
}
