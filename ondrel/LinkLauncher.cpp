/*
 * Keeps one process-wide link opener in a function-local static that starts as the default browser
 * opener. open passes it every non-empty address, and setFunction swaps it and hands back the old
 * one, which a scoped replacement puts back when it ends.
 */
#include "LinkLauncher.h"

#include <juce_events/juce_events.h>

namespace ondrel
{

namespace
{
LinkLauncher::Function& currentFunction()
{
    // Initialised on first use, so the default is in place before the first open or setFunction.
    static LinkLauncher::Function function { LinkLauncher::openInDefaultBrowser };
    return function;
}
} // namespace

void LinkLauncher::openInDefaultBrowser (const juce::String& address)
{
    // Whether a browser comes up is the system's business; nothing is reported.
    juce::URL (address).launchInDefaultBrowser();
}

void LinkLauncher::open (const juce::String& address)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (address.isNotEmpty())
        currentFunction() (address);
}

LinkLauncher::Function LinkLauncher::setFunction (Function newFunction)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto previous = std::move (currentFunction());
    currentFunction() = newFunction ? std::move (newFunction) : Function (openInDefaultBrowser);
    return previous;
}

} // namespace ondrel
