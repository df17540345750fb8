#pragma once

#include "ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The processor's editor inside a CLAP host: made on create, embedded as a child of the host's
// X11 window on set_parent, mapped on show. Sizes cross the boundary in physical pixels; the
// editor works in logical ones and scales itself from its own width, so the host resizes it by
// size alone. Sizes the editor picks for itself (its corner, its menu) are asked of the host;
// a host that says no gets the editor back at the size its window has.
//
// Main thread only; the caller checks the thread. Calls out of order return false.
class ClapGui : private juce::ComponentListener
{
public:
    ClapGui (juce::AudioProcessor&, const ClapAbi::Host*, const ClapAbi::HostGui*);
    ~ClapGui() override;

    // The aspect the editor keeps, and what the host is told about it.
    static constexpr std::uint32_t aspectWidth = 4, aspectHeight = 3;

    static bool isApiSupported (const char* api, bool isFloating) noexcept;
    bool create (const char* api, bool isFloating);
    void destroy();
    bool isCreated() const noexcept { return editor != nullptr; }

    bool getSize (std::uint32_t& width, std::uint32_t& height) const;
    bool canResize() const;
    bool getResizeHints (ClapAbi::GuiResizeHints&) const;
    bool adjustSize (std::uint32_t& width, std::uint32_t& height) const;
    bool setSize (std::uint32_t width, std::uint32_t height);
    bool setParent (const ClapAbi::Window&);
    bool show();
    bool hide();

    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

private:
    // The physical pixels per logical pixel that the framework draws the editor with.
    double pixelScale() const;
    juce::Rectangle<int> adjustedLogical (juce::Rectangle<int> physical) const;
    bool isAcceptedLogical (int width, int height) const;

    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    juce::AudioProcessor& processor;
    const ClapAbi::Host* const host;
    const ClapAbi::HostGui* const hostGui;

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool embedded = false;
    // The logical size the host's window has, as far as we know.
    juce::Point<int> hostSize;
    bool resizingForHost = false;

    JUCE_DECLARE_NON_COPYABLE (ClapGui)
};
