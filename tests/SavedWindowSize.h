#pragma once

#include <juce_core/juce_core.h>

// The product's settings in this test process's home, shared by every instance: the window size among them.
inline juce::File productSettingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Mellorvane/Settings/Tovik.mvs");
}

// An editor opens at the size the last one in this test process's home had: a test that checks
// sizes starts from none saved.
inline void forgetSavedWindowSize()
{
    productSettingsFile().deleteFile();
}
