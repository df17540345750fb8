#include "ClapHostFds.h"

ClapHostFds::ClapHostFds (const ClapAbi::Host* hostIn, const ClapAbi::HostPosixFdSupport& supportIn)
    : host (hostIn), support (supportIn)
{
    juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
    refresh();
}

ClapHostFds::~ClapHostFds()
{
    juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);

    for (auto fd : registered)
        support.unregisterFd (host, fd);
}

void ClapHostFds::onFd (int fd)
{
    if (registered.count (fd) > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
}

void ClapHostFds::fdCallbacksChanged()
{
    // The framework adds its X connection when the first window opens, from the main thread;
    // from any other thread the set waits for the next change (the timer still runs meanwhile).
    if (juce::MessageManager::existsAndIsCurrentThread())
        refresh();
}

void ClapHostFds::refresh()
{
    const auto fds = juce::LinuxEventLoopInternal::getRegisteredFds();
    const std::set<int> wanted (fds.begin(), fds.end());

    for (auto it = registered.begin(); it != registered.end();)
    {
        if (wanted.count (*it) == 0)
        {
            support.unregisterFd (host, *it);
            it = registered.erase (it);
        }
        else
        {
            ++it;
        }
    }

    for (auto fd : wanted)
        if (registered.count (fd) == 0 && support.registerFd (host, fd, ClapAbi::PosixFdFlag::read | ClapAbi::PosixFdFlag::error))
            registered.insert (fd);
}
