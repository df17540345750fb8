#include "DocumentsFolder.h"

#if JUCE_WINDOWS
 #include <windows.h>
 #include <shlobj.h>
#endif

juce::File DocumentsFolder::getPublicDocuments()
{
   #if JUCE_WINDOWS
    WCHAR path[MAX_PATH + 256] = {};

    if (SHGetSpecialFolderPathW (nullptr, path, CSIDL_COMMON_DOCUMENTS, FALSE))
        return juce::File (juce::String (path));

    return {};
   #else
    // The XDG documents folder when the user has one, else ~/Documents.
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
   #endif
}
