#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

// A top-level window of our own on the X server, as a DAW gives a plug-in to embed its editor
// in. It keeps its own connection, and the windows embedded in it are drawn off screen as well
// (through the Composite extension), so reading it back shows them even under other windows.
class X11HostWindow
{
public:
    // Mapped at the given screen position. Invalid when no X server answers.
    X11HostWindow (juce::Rectangle<int> screenArea);
    ~X11HostWindow();

    bool isValid() const noexcept { return window != 0; }
    unsigned long getId() const noexcept { return window; }

    void setSize (int width, int height);

    struct Child
    {
        unsigned long id;
        juce::Rectangle<int> bounds; // relative to this window
        bool mapped;
    };
    // The windows directly inside this one (XQueryTree), bottom first.
    std::vector<Child> getChildren() const;
    bool exists (unsigned long windowId) const;

    // This window's content with everything embedded in it; invalid on failure.
    juce::Image capture() const;

private:
    void* display = nullptr; // ::Display*
    unsigned long window = 0;
    juce::Rectangle<int> area;

    JUCE_DECLARE_NON_COPYABLE (X11HostWindow)
};
