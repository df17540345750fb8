#include "engine/AtomicFileWriter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace
{
// Lets files grow to at most `bytes` while it lives: a longer write fails part way, as a
// full disk or a crash in the middle of a save would leave it.
struct FileSizeLimit
{
    explicit FileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &saved);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        auto limit = saved;
        limit.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limit);
    }

    ~FileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &saved);
        std::signal (SIGXFSZ, previousHandler);
    }

    rlimit saved {};
    void (*previousHandler) (int) = nullptr;
};
} // namespace

TEST (AtomicFileWriter, ASaveCutShortBeforeTheRenameLeavesTheOldFile)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("writer");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto target = folder.getChildFile ("Tovik.mvs");
    ASSERT_TRUE (AtomicFileWriter::replaceWithText (target, "<old/>"));

    const auto longText = juce::String::repeatedString ("<new value=\"1\"/>\r\n", 20000);
    {
        FileSizeLimit limit (4096);
        EXPECT_FALSE (AtomicFileWriter::replaceWithText (target, longText));
    }

    EXPECT_EQ (target.loadFileAsString(), "<old/>");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "the temporary file is gone";

    ASSERT_TRUE (AtomicFileWriter::replaceWithText (target, longText));
    EXPECT_EQ (target.loadFileAsString(), longText);
}
