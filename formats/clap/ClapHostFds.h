#pragma once

#include "ClapAbi.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <set>

// The framework's file descriptors (its message queue, its X connection) in the host's own poll
// loop, so a message posted or an X event arriving is handled at once rather than at the next
// timer tick. The set follows the framework's as descriptors come and go.
//
// Main thread only, like the host calls it makes.
class ClapHostFds : private juce::LinuxEventLoopInternal::Listener
{
public:
    ClapHostFds (const ClapAbi::Host*, const ClapAbi::HostPosixFdSupport&);
    ~ClapHostFds() override;

    // False when the host took none of them.
    bool isAttached() const noexcept { return ! registered.empty(); }

    // The host's report that a descriptor is ready.
    void onFd (int fd);

private:
    void fdCallbacksChanged() override;
    void refresh();

    const ClapAbi::Host* const host;
    const ClapAbi::HostPosixFdSupport& support;
    std::set<int> registered;

    JUCE_DECLARE_NON_COPYABLE (ClapHostFds)
};
