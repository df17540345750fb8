#pragma once

#include <juce_core/juce_core.h>

// One notice as the news client derives it and the notification panel shows it.
struct NotificationRecord
{
    juce::String title;
    juce::String text;
    juce::String link;
    juce::String type;
};
