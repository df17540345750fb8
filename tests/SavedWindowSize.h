#pragma once

#include <juce_core/juce_core.h>

// An editor opens at the size the last one in this test process's home had: a test that checks
// sizes starts from none saved.
inline void forgetSavedWindowSize()
{
    juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Mellorvane/Settings/Tovik.mvs").deleteFile();
}
