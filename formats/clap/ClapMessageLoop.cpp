#include "ClapMessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
// The framework's own plug-in wrappers drive its Linux event loop through this.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Enough for a burst of window events; the rest wait for the next tick.
constexpr int maxMessagesPerTick = 256;
} // namespace

ClapMessageLoop::ClapMessageLoop()
{
    juce::initialiseJuce_GUI();

    auto* manager = juce::MessageManager::getInstance();
    if (! manager->isThisTheMessageThread())
        manager->setCurrentThreadAsMessageThread();
}

ClapMessageLoop::~ClapMessageLoop()
{
    juce::shutdownJuce_GUI();
}

void ClapMessageLoop::dispatchPending()
{
    // A message handler that calls back into the host may be answered with a tick of its own.
    if (dispatching)
        return;

    const juce::ScopedValueSetter<bool> guard (dispatching, true);

    for (int i = 0; i < maxMessagesPerTick; ++i)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            break;
}
