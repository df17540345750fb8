/*
 * Checks that constructing a TovikInput starts the news fetch on a background thread against a
 * loopback server whose address ScopedTestNewsAddress supplies. The same setup checks three cases:
 * a served document, a switched-off setting, and a server that never answers. The fixture supplies
 * the settings switch, the news folder and the server helpers.
 */
#include "NewsClientFixture.h"
#include "ScopedTestNewsAddress.h"

#include "engine/TovikInput.h"

using ondrel::PluginNotifications;
using ProcessorNotificationsTest = NewsClientFixture;

TEST_F (ProcessorNotificationsTest, NewProcessorFetchesTheNewsAndCountsTheFlaggedNotice)
{
    LoopbackNewsServer server (LoopbackNewsServer::body (newsDocument ("1.2", "update")));
    const ScopedTestNewsAddress address (server.baseAddress());

    const auto processor = std::make_unique<TovikInput>();
    // Waits up to a minute for the fetch thread to finish, so that the request log and the
    // notification list are complete before they are read.
    ASSERT_TRUE (processor->notifications.waitForThreadToExit (60000));

    EXPECT_EQ (server.requestLines(), juce::StringArray ("POST /news/Tovik.mvn HTTP/1.1"));
    EXPECT_EQ (processor->notifications.getNumNewNotifications(), 1);
    EXPECT_EQ (processor->notifications.getNotifications()[0].title, "New Version Available: v.1.2");
}

TEST_F (ProcessorNotificationsTest, SwitchedOffProcessorStartsNoThreadAndSendsNothing)
{
    setNotificationsSwitch (false);
    LoopbackNewsServer server (LoopbackNewsServer::body (newsDocument ("1.2")));
    const ScopedTestNewsAddress address (server.baseAddress());

    const TovikInput processor;
    EXPECT_FALSE (processor.notifications.isThreadRunning());

    juce::Thread::sleep (200);
    EXPECT_EQ (server.numRequests(), 0);
    EXPECT_FALSE (newsFolder().exists());
}

TEST_F (ProcessorNotificationsTest, DestroyingAProcessorWhileTheServerStallsReturnsWithinTheTimeOut)
{
    LoopbackNewsServer server (LoopbackNewsServer::withMode (LoopbackNewsServer::Mode::stall));
    const ScopedTestNewsAddress address (server.baseAddress());

    auto processor = std::make_unique<TovikInput>();
    ASSERT_TRUE (server.waitForRequests (1));

    const auto start = juce::Time::getMillisecondCounterHiRes();
    // Destruction must cut the stalled request short, so the reset must return faster than one
    // request timeout and the server must see its connection dropped.
    processor.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, PluginNotifications::defaultRequestTimeoutMs);
    EXPECT_TRUE (server.waitForAbandoned (1));
}
