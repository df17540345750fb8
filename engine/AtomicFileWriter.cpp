#include "AtomicFileWriter.h"

#include <atomic>

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <cstdio>
 #include <unistd.h>
#endif

namespace
{
// The framework's File::moveFileTo deletes the target before renaming, which
// leaves a moment with no file at all; these replace it in one step.
bool renameOver (const juce::File& source, const juce::File& target)
{
   #if JUCE_WINDOWS
    return MoveFileExW (source.getFullPathName().toWideCharPointer(), target.getFullPathName().toWideCharPointer(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
   #else
    return std::rename (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
   #endif
}

// Unique among every writer on this machine: the process id and a per-process
// counter. A random part alone is not enough, since two hosts started together
// can seed their generators alike and then share one temporary file.
juce::String uniqueSuffix()
{
    static std::atomic<juce::uint32> counter { 0 };

   #if JUCE_WINDOWS
    const auto processId = (juce::uint32) GetCurrentProcessId();
   #else
    const auto processId = (juce::uint32) getpid();
   #endif

    return juce::String (processId) + "-" + juce::String (++counter) + "-"
         + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
}
} // namespace

bool AtomicFileWriter::replaceWithText (const juce::File& target, const juce::String& text)
{
    if (target == juce::File() || target.isDirectory())
        return false;

    const auto folder = target.getParentDirectory();

    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return false;

    // A hidden name with its own extension, so that a file left behind by a crash
    // never looks like a preset or a settings file.
    const auto temporary = folder.getChildFile ("." + target.getFileName() + "." + uniqueSuffix() + ".tmp");
    bool written = false;

    {
        juce::FileOutputStream out (temporary);

        if (out.openedOk())
        {
            out.setPosition (0);
            out.truncate();
            const auto utf8 = text.toUTF8();
            written = out.write (utf8.getAddress(), utf8.sizeInBytes() - 1);
            out.flush();
            written = written && out.getStatus().wasOk();
        }
    }

    if (written && renameOver (temporary, target))
        return true;

    temporary.deleteFile();
    return false;
}
