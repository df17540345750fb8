// The framework's X11 declarations, for checking the host's window before we build on it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ClapGui.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstring>

namespace
{
// Set by noteXError while xWindowExists has it installed, and reset before each check.
bool xErrorSeen = false;

// Records the error instead of letting the default handling run.
int noteXError (::Display*, XErrorEvent*)
{
    xErrorSeen = true;
    return 0;
}

::Display* xDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    return windowSystem->isX11Available() ? windowSystem->getDisplay() : nullptr;
}

// A window id that names nothing would otherwise end in an X error, which by default ends the
// host's process; so the question is asked with our own error handler in place.
bool xWindowExists (unsigned long id)
{
    auto* display = xDisplay();
    if (display == nullptr || id == 0)
        return false;

    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;

    // This first sync flushes errors from earlier requests so they are not blamed on this query.
    // The second sync forces the reply, and any error with it, to arrive while our handler is
    // still installed.
    x->xSync (display, False);
    xErrorSeen = false;
    const auto previous = x->xSetErrorHandler (noteXError);

    XWindowAttributes attributes {};
    const auto status = x->xGetWindowAttributes (display, (::Window) id, &attributes);
    x->xSync (display, False);

    // Restoring the previous handler leaves the host's own X error handling as it was once the
    // check is done.
    x->xSetErrorHandler (previous);
    return status != 0 && ! xErrorSeen;
}
} // namespace

//==============================================================================
ClapGui::ClapGui (juce::AudioProcessor& p, const ClapAbi::Host* hostIn, const ClapAbi::HostGui* hostGuiIn)
    : processor (p), host (hostIn), hostGui (hostGuiIn)
{
}

ClapGui::~ClapGui()
{
    // Going through destroy means the processor is told about the editor's deletion before it is
    // freed.
    destroy();
}

bool ClapGui::isApiSupported (const char* api, bool isFloating) noexcept
{
    // Embedded in the host's window only: a window of our own would float free of the session.
    return api != nullptr && std::strcmp (api, ClapAbi::WindowApi::x11) == 0 && ! isFloating;
}

bool ClapGui::create (const char* api, bool isFloating)
{
    // A second create is refused while an editor exists, and without an X display there is nothing
    // to embed into.
    if (editor != nullptr || ! isApiSupported (api, isFloating) || ! processor.hasEditor() || xDisplay() == nullptr)
        return false;

    editor.reset (processor.createEditorIfNeeded());
    if (editor == nullptr)
        return false;

    // Starting hostSize at the editor's own size keeps componentMovedOrResized from asking the
    // host for a size the window already has.
    hostSize = { editor->getWidth(), editor->getHeight() };
    editor->addComponentListener (this);
    return true;
}

void ClapGui::destroy()
{
    if (editor == nullptr)
        return;

    editor->removeComponentListener (this);
    editor->setVisible (false);
    processor.editorBeingDeleted (editor.get());
    editor.reset();
    // Cleared so that after a new create, show fails until set_parent has succeeded again.
    embedded = false;
}

double ClapGui::pixelScale() const
{
    // Once embedded, the peer's scale is the one the editor is drawn with; before that, the
    // primary display's scale is used, and 1.0 when there is no display.
    if (editor != nullptr)
        if (auto* peer = editor->getPeer())
            return peer->getPlatformScaleFactor();

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->scale;

    return 1.0;
}

bool ClapGui::getSize (std::uint32_t& width, std::uint32_t& height) const
{
    if (editor == nullptr)
        return false;

    const auto scale = pixelScale();
    // Example: at scale 2, an editor of 800 by 600 reports 1600 by 1200.
    width = (std::uint32_t) juce::roundToInt (editor->getWidth() * scale);
    height = (std::uint32_t) juce::roundToInt (editor->getHeight() * scale);
    return true;
}

bool ClapGui::canResize() const
{
    return editor != nullptr && editor->isResizable();
}

bool ClapGui::getResizeHints (ClapAbi::GuiResizeHints& hints) const
{
    if (! canResize())
        return false;

    hints.canResizeHorizontally = true;
    hints.canResizeVertically = true;
    // The host is told the same 4:3 ratio that isAcceptedLogical and adjustedLogical enforce.
    hints.preserveAspectRatio = true;
    hints.aspectRatioWidth = aspectWidth;
    hints.aspectRatioHeight = aspectHeight;
    return true;
}

bool ClapGui::isAcceptedLogical (int width, int height) const
{
    const auto* limits = editor->getConstrainer();
    // With no constrainer only the current size is accepted, so the host cannot change it.
    if (limits == nullptr)
        return width == editor->getWidth() && height == editor->getHeight();

    // Within a pixel of 4:3: a size the editor took from a saved scale (1250 by 937) stays usable.
    return width >= limits->getMinimumWidth() && width <= limits->getMaximumWidth()
           && height >= limits->getMinimumHeight() && height <= limits->getMaximumHeight()
           && std::abs ((int) aspectWidth * height - (int) aspectHeight * width) < (int) aspectWidth;
}

juce::Rectangle<int> ClapGui::adjustedLogical (juce::Rectangle<int> physical) const
{
    const auto scale = pixelScale();
    // Host sizes are physical; they are divided by the scale before being checked against the
    // editor's logical limits.
    const auto w = physical.getWidth() / scale, h = physical.getHeight() / scale;

    if (isAcceptedLogical (juce::roundToInt (w), juce::roundToInt (h)))
        return { juce::roundToInt (w), juce::roundToInt (h) };

    const auto* limits = editor->getConstrainer();
    if (limits == nullptr)
        return editor->getLocalBounds();

    // The largest 4:3 area inside the one asked for, kept within the editor's limits.
    const auto ratio = (double) aspectWidth / aspectHeight;
    const auto lowest = juce::jmax ((double) limits->getMinimumWidth(), limits->getMinimumHeight() * ratio);
    const auto highest = juce::jmin ((double) limits->getMaximumWidth(), limits->getMaximumHeight() * ratio);
    // Example at scale 1 for a request of 1000 by 600: w is 1000 and h * ratio is 800, so the
    // width is 800 (if within the limits) and the height is 600. Ceiling and floor keep the limits
    // whole pixels inside the range.
    const auto width = std::floor (juce::jlimit (std::ceil (lowest), std::floor (highest), juce::jmin (w, h * ratio)));

    return { (int) width, juce::roundToInt (width / ratio) };
}

bool ClapGui::adjustSize (std::uint32_t& width, std::uint32_t& height) const
{
    if (! canResize())
        return false;

    const auto scale = pixelScale();
    // Capping both at 2^20 keeps the values positive once converted to int, however large the
    // host's request.
    const auto logical = adjustedLogical ({ (int) juce::jmin (width, 1u << 20), (int) juce::jmin (height, 1u << 20) });
    width = (std::uint32_t) juce::roundToInt (logical.getWidth() * scale);
    height = (std::uint32_t) juce::roundToInt (logical.getHeight() * scale);
    return true;
}

bool ClapGui::setSize (std::uint32_t width, std::uint32_t height)
{
    // Uses the same bound as adjustSize, so a size that came back from adjust_size is never
    // refused here for its magnitude.
    if (! canResize() || width > (1u << 20) || height > (1u << 20))
        return false;

    const auto scale = pixelScale();
    const auto w = juce::roundToInt (width / scale), h = juce::roundToInt (height / scale);

    // A size the host did not get from adjust_size is refused, and the editor stays as it is.
    if (! isAcceptedLogical (w, h))
        return false;

    // With resizingForHost set, the listener ignores this resize, and hostSize records it as the
    // host window's size for later comparisons.
    hostSize = { w, h };
    const juce::ScopedValueSetter<bool> fromHost (resizingForHost, true);
    editor->setSize (w, h);
    return true;
}

bool ClapGui::setParent (const ClapAbi::Window& window)
{
    if (editor == nullptr || embedded || window.api == nullptr || std::strcmp (window.api, ClapAbi::WindowApi::x11) != 0
        || ! xWindowExists (window.x11))
        return false;

    // Hidden and moved to the origin before reparenting, so it appears only on show and sits in
    // the host window's corner.
    editor->setVisible (false);
    editor->setTopLeftPosition (0, 0);
    // The host's window id is passed as the native parent, making the editor a child of that
    // window rather than a top-level one.
    editor->addToDesktop (0, (void*) (juce::pointer_sized_uint) window.x11);
    // Success is judged by whether the framework actually put the editor on the desktop.
    embedded = editor->isOnDesktop();
    return embedded;
}

bool ClapGui::show()
{
    if (editor == nullptr || ! embedded)
        return false;

    editor->setVisible (true);
    return true;
}

bool ClapGui::hide()
{
    if (editor == nullptr || ! embedded)
        return false;

    editor->setVisible (false);
    return true;
}

void ClapGui::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // Moves, resizes made on the host's behalf and other components need no request.
    if (! wasResized || resizingForHost || &component != editor.get())
        return;

    const juce::Point<int> size { editor->getWidth(), editor->getHeight() };
    if (size == hostSize)
        return;

    // The editor chose a size (its corner, its menu, its reset): the host's window must follow.
    const auto scale = pixelScale();
    // The host is asked in physical pixels; if it agrees, the new size becomes the host window's
    // size.
    if (hostGui != nullptr && hostGui->requestResize != nullptr
        && hostGui->requestResize (host, (std::uint32_t) juce::roundToInt (size.x * scale),
                                   (std::uint32_t) juce::roundToInt (size.y * scale)))
    {
        hostSize = size;
        return;
    }

    // A refused or impossible request puts the editor back at the host window's size. The flag
    // makes this callback return early on that resize.
    const juce::ScopedValueSetter<bool> fromHost (resizingForHost, true);
    editor->setSize (hostSize.x, hostSize.y);
}
