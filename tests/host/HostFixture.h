/*
 * A gtest fixture that loads the built VST3 bundle into a PluginHost before each test, and gives
 * tests lookup of parameters by id and setting them from text.
 */
#pragma once

#include "PluginHost.h"

#include <gtest/gtest.h>

// Loads the freshly built Tovik.vst3 through JUCE's VST3 hosting, as a DAW does.
struct HostFixture : ::testing::Test
{
    PluginHost host;

    void SetUp() override
    {
        juce::String error;
        ASSERT_TRUE (host.load (juce::File (TOVIK_VST3_BUNDLE), error)) << error;
    }

    juce::AudioProcessorParameter& parameter (const juce::String& id)
    {
        auto* p = host.findParameter (id);
        // Throws instead of asserting, because gtest's ASSERT macros can only be used in functions
        // that return void.
        if (p == nullptr)
            throw std::runtime_error (("no parameter " + id).toStdString());
        return *p;
    }

    void set (const juce::String& id, const juce::String& text)
    {
        ASSERT_TRUE (host.setParameterText (id, text)) << id;
    }
};
