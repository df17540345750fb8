/*
 * Checks that LinkLauncher sends every open call through a replaceable function. A global
 * environment installs a failing function for the whole run, and each test stacks its own
 * replacement on top. Because setFunction returns the function it displaced, each layer can put
 * back the one beneath it.
 */
#include "ondrel/LinkLauncher.h"

#include <gtest/gtest.h>

using ondrel::LinkLauncher;

namespace
{
// No test may start a browser. Outside a test's own replacement, every link
// that something opens is recorded as a failure of the running test.
class NoBrowserEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // SetUp runs once before any test, so previous holds whatever function was installed at
        // start-up, and TearDown reinstalls it after the last test.
        previous = LinkLauncher::setFunction ([] (const juce::String& address)
                                              { ADD_FAILURE() << "a test opened " << address; });
    }

    void TearDown() override { LinkLauncher::setFunction (std::move (previous)); }

private:
    LinkLauncher::Function previous;
};

[[maybe_unused]] auto* const noBrowser = ::testing::AddGlobalTestEnvironment (new NoBrowserEnvironment);

bool isDefaultBrowser (const LinkLauncher::Function& function)
{
    // target<T>() gives null unless the std::function holds exactly a plain function pointer of
    // this type, so no lambda ever counts as the default opener.
    const auto* target = function.target<void (*) (const juce::String&)>();
    return target != nullptr && *target == &LinkLauncher::openInDefaultBrowser;
}
} // namespace

TEST (LinkLauncher, OpensThroughTheReplacementOncePerCallAndNeverForAnEmptyAddress)
{
    juce::StringArray opened;
    const LinkLauncher::ScopedReplacement recorder ([&] (const juce::String& address) { opened.add (address); });

    LinkLauncher::open ("https://mellorvane.example.com/account/?source=pni");
    // The empty address in the middle must never reach the recorder, so the expected list has only
    // two entries.
    LinkLauncher::open ({});
    LinkLauncher::open ("https://mellorvane.example.com/help");

    EXPECT_EQ (opened, juce::StringArray ("https://mellorvane.example.com/account/?source=pni",
                                          "https://mellorvane.example.com/help"));
}

TEST (LinkLauncher, ScopedReplacementsNestAndPutThePreviousFunctionBack)
{
    juce::StringArray outer, inner;
    {
        const LinkLauncher::ScopedReplacement first ([&] (const juce::String& a) { outer.add (a); });
        {
            const LinkLauncher::ScopedReplacement second ([&] (const juce::String& a) { inner.add (a); });
            LinkLauncher::open ("https://a.example.com");
        }
        LinkLauncher::open ("https://b.example.com");
    }

    EXPECT_EQ (inner, juce::StringArray ("https://a.example.com"));
    EXPECT_EQ (outer, juce::StringArray ("https://b.example.com"));
}

TEST (LinkLauncher, AnEmptyFunctionRestoresTheDefaultBrowser)
{
    // Swapped out and straight back in, without ever being called.
    auto testGuard = LinkLauncher::setFunction ({});
    // testGuard is the environment's failing lambda, so it must not match the default opener.
    // Handing the empty function to setFunction installed the default browser instead.
    const auto guardWasInPlace = ! isDefaultBrowser (testGuard);
    const auto installed = LinkLauncher::setFunction (std::move (testGuard));

    EXPECT_TRUE (guardWasInPlace);
    EXPECT_TRUE (isDefaultBrowser (installed));
}
