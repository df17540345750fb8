// Linked into the loopback test build of the VST3 module in place of the build's
// news address: the host tests start a server on 127.0.0.1 and name its address
// in TOVIK_TEST_NEWS_ADDRESS before they load the module. Any other address, or
// none, means no request at all.

#include "notifications/PluginNotifications.h"

#include <cstdlib>

juce::String ondrel::PluginNotifications::getBuiltInBaseAddress()
{
    const auto* variable = std::getenv ("TOVIK_TEST_NEWS_ADDRESS");
    const juce::String address (variable != nullptr ? variable : "");
    return address.startsWith ("http://127.0.0.1:") ? address : juce::String();
}
