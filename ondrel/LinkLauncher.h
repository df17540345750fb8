#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace ondrel
{

// Every web link of the interface opens through here: the notices, the link
// menu and the help page. The default opens the address in the system's
// default browser; tests put a recorder in its place, so that no test starts a
// browser or reaches the network. Message thread only.
class LinkLauncher
{
public:
    using Function = std::function<void (const juce::String& address)>;

    // Opens the address with the current function. An empty address opens nothing.
    static void open (const juce::String& address);

    // Puts a function in place of the current one and returns the one it replaced.
    // An empty function restores the default browser.
    static Function setFunction (Function newFunction);

    // Replaces the function for the lifetime of this object, then puts the previous one back.
    class ScopedReplacement
    {
    public:
        explicit ScopedReplacement (Function replacement) : previous (setFunction (std::move (replacement))) {}
        ~ScopedReplacement() { setFunction (std::move (previous)); }

    private:
        Function previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedReplacement)
    };

    static void openInDefaultBrowser (const juce::String& address);

    LinkLauncher() = delete;
};

} // namespace ondrel
