// The loopback build of the module: identical to Tovik.vst3 except that its news
// address is the server that the test names in TOVIK_TEST_NEWS_ADDRESS.

#include "PluginHost.h"
#include "notifications/LoopbackNewsServer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// The settings and news cache live under this folder in the user's Documents. The tests overwrite
// both there.
juce::File makerFolder() { return juce::File ("~/Documents/Mellorvane"); }

void switchNotifications (bool on)
{
    const auto file = makerFolder().getChildFile ("Settings/Mellorvane.mvs");
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    // Writes the global settings file with a single attribute, which the module reads as its news
    // switch: 1 on, 0 off. It is written before each load, since the tests below show the module
    // acting on it from load.
    ASSERT_TRUE (file.replaceWithText (juce::String ("<MELLORVANE_GLOBAL_SETTINGS MV-pn1=\"") + (on ? "1" : "0") + "\"/>\r\n"));
}

// Loads the loopback module, pointed at the server.
void load (PluginHost& host, const LoopbackNewsServer& server)
{
    ASSERT_TRUE (server.isRunning());
    // The loopback build reads this variable when it loads, so it is set before host.load. The
    // final 1 overwrites any value an earlier test left.
    setenv ("TOVIK_TEST_NEWS_ADDRESS", server.baseAddress().toRawUTF8(), 1);
    juce::String error;
    ASSERT_TRUE (host.load (juce::File (TOVIK_LOOPBACK_VST3_BUNDLE), error)) << error;
}
} // namespace

TEST (NewsHost, UnloadingTheModuleWhileTheServerStallsReturnsWithinTheTimeOut)
{
    switchNotifications (true);
    LoopbackNewsServer server (LoopbackNewsServer::withMode (LoopbackNewsServer::Mode::stall));
    PluginHost host;
    load (host, server);

    // The request goes out on its own after the load. The stalling server keeps this first one
    // unanswered.
    ASSERT_TRUE (server.waitForRequests (1));
    EXPECT_EQ (server.requestLines()[0], "POST /news/Tovik.mvn HTTP/1.1");

    // The client's own time-out is 10 s; closing a project must not wait for it.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    host.unload();
    // Unload has to return well inside the client's 10 s time-out, so the pending request must be
    // dropped, not waited for.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 10000.0);
    // The server has to see that stalled connection closed by the client.
    EXPECT_TRUE (server.waitForAbandoned (1));
}

TEST (NewsHost, ModuleFetchesOnceAndCachesWhenSwitchedOnAndSendsNothingWhenOff)
{
    const auto document = juce::String ("<MellorvaneNews version=\"1.2\" type=\"update\"/>\n");
    const auto cache = makerFolder().getChildFile ("Temp/News/Tovik.mvn");
    // Clears caches from earlier runs, so the off case can show that nothing is written.
    makerFolder().getChildFile ("Temp").deleteRecursively();

    {
        switchNotifications (false);
        LoopbackNewsServer server (LoopbackNewsServer::body (document));
        PluginHost host;
        load (host, server);
        // Gives a fetch that must not happen 300 ms to reach the server.
        juce::Thread::sleep (300);
        host.unload();
        EXPECT_EQ (server.numRequests(), 0);
        EXPECT_FALSE (cache.exists());
    }

    switchNotifications (true);
    LoopbackNewsServer server (LoopbackNewsServer::body (document));
    PluginHost host;
    load (host, server);
    ASSERT_TRUE (server.waitForRequests (1));

    // Polls for up to 2000 × 10 ms = 20 s. The cache is written with CRLF line ends, so the
    // expected text is converted before comparing.
    for (int i = 0; i < 2000 && cache.loadFileAsString() != document.replace ("\n", "\r\n"); ++i)
        juce::Thread::sleep (10);

    EXPECT_EQ (cache.loadFileAsString(), document.replace ("\n", "\r\n"));
    host.unload();
    // Still one request after unload: the module fetched once and did not fetch again while
    // unloading.
    EXPECT_EQ (server.numRequests(), 1);
}

TEST (NewsHost, ModuleFollowsARedirectOnItsOwnServerOnlyAndKeepsTheCacheOtherwise)
{
    const auto cache = makerFolder().getChildFile ("Temp/News/Tovik.mvn");
    const auto cached = juce::String ("<MellorvaneNews version=\"1.2\" type=\"update\"/>\r\n");
    const auto moved = juce::String ("<MellorvaneNews version=\"1.4\" type=\"update\"/>\r\n");
    switchNotifications (true);
    ASSERT_TRUE (cache.getParentDirectory().createDirectory().wasOk());
    // Seeds the cache with an older document, which only a followed redirect may replace.
    ASSERT_TRUE (cache.replaceWithText (cached));

    {
        // A second server on another loopback address stands for a different host. The news server
        // answers its path with a 302 to this one, and 404 to anything else.
        LoopbackNewsServer elsewhere (LoopbackNewsServer::body (moved), "127.0.0.2");
        LoopbackNewsServer server (LoopbackNewsServer::body ("not here", 404));
        server.answer ("/news/Tovik.mvn", LoopbackNewsServer::redirect (302, elsewhere.baseAddress() + "Tovik.mvn"));
        PluginHost host;
        load (host, server);

        ASSERT_TRUE (server.waitForRequests (1));
        // Nothing is to arrive there: give a redirect that was followed time to show.
        EXPECT_FALSE (elsewhere.waitForRequests (1, 3000));
        host.unload();
        EXPECT_EQ (elsewhere.numConnections(), 0);
        // The redirect was not followed, so the seeded document stays as it was.
        EXPECT_EQ (cache.loadFileAsString(), cached);
    }

    LoopbackNewsServer server (LoopbackNewsServer::body ("not here", 404));
    // A 307 to a relative path on the same server is followed, and the body found there replaces
    // the cache.
    server.answer ("/news/Tovik.mvn", LoopbackNewsServer::redirect (307, "/news/moved/Tovik.mvn"));
    server.answer ("/news/moved/Tovik.mvn", LoopbackNewsServer::body (moved));
    PluginHost host;
    load (host, server);
    ASSERT_TRUE (server.waitForRequests (2));

    for (int i = 0; i < 2000 && cache.loadFileAsString() != moved; ++i)
        juce::Thread::sleep (10);

    EXPECT_EQ (cache.loadFileAsString(), moved);
    host.unload();
    // Both requests are POSTs, the original path first and the moved one second.
    EXPECT_EQ (server.requestLines(), juce::StringArray ("POST /news/Tovik.mvn HTTP/1.1", "POST /news/moved/Tovik.mvn HTTP/1.1"));
}
