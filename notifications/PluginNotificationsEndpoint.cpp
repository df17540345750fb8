// The news base address is a build setting (CMake option TOVIK_NEWS_BASE_ADDRESS).
// It lives in this file alone, so that changing it rebuilds one file and tests
// can link their own loopback address in its place.

#include "PluginNotifications.h"
#include "TextCodec.h"

#include "engine/HiddenText.h"

#ifndef TOVIK_NEWS_BASE_ADDRESS
 #define TOVIK_NEWS_BASE_ADDRESS ""
#endif

// A literal used only at compile time, so that no build keeps it in plain form.
#define TOVIK_NEWS_CODEC_KEY "T4m_vR:9k-Lq2/wZ"

namespace
{
constexpr HiddenText codecKey { TOVIK_NEWS_CODEC_KEY };
constexpr auto scrambledBaseAddress = TextCodec::scramble (TOVIK_NEWS_BASE_ADDRESS, TOVIK_NEWS_CODEC_KEY);
} // namespace

juce::String ondrel::PluginNotifications::getBuiltInBaseAddress()
{
    return TextCodec (codecKey.reveal()).decode (scrambledBaseAddress.toString());
}
