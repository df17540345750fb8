/*
 * Checks only that the built VST3 bundle loads into the test host.
 */
#include "PluginHost.h"

#include <gtest/gtest.h>

TEST (HostSmoke, BundleLoads)
{
    PluginHost host;
    juce::String error;
    ASSERT_TRUE (host.load (juce::File (TOVIK_VST3_BUNDLE), error)) << error;
}
