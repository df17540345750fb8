#include "NewsClientFixture.h"

#include <thread>

using ondrel::PluginNotifications;
using Mode = LoopbackNewsServer::Mode;

TEST (NewsVersions, ComparedNumberByNumberAsDigitStrings)
{
    struct Case { const char* a; const char* b; bool newer; };
    const Case cases[] = {
        { "1.1.1", "1.1.0", true },
        { "1.2", "1.1.0", true },
        { "2", "1.1.0", true },
        { "1.1.0.1", "1.1.0", true },
        { "1.1.0", "1.1.0", false },
        { "1.0.9", "1.1.0", false },
        { "1.1", "1.1.0", false },
        { "1.1.0.0", "1.1.0", false },
        { "01.001.0", "1.1.0", false },
        { "1.10", "1.9", true },
        { "1..2", "1.0.1", true },
        { "", "1.1.0", false },
        { "", "", false },
        { "1.1.0", "", true },
        // Far longer than any integer type: compared by digits, never wrapped.
        { "1.99999999999999999999999999999", "1.1.0", true },
        { "1.1.0", "1.99999999999999999999999999999", false },
        { "100000000000000000000000000000000", "99999999999999999999999999999999", true },
        { "4294967297", "1", true },
        // Not digits and dots: never newer.
        { "abc", "1.1.0", false },
        { "2a", "1.1.0", false },
        { "1.2-beta", "1.1.0", false },
        { "-2", "1.1.0", false },
        { " 2", "1.1.0", false },
        { "2", "abc", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ondrel::isNewerVersion (c.a, c.b), c.newer) << "\"" << c.a << "\" against \"" << c.b << "\"";
}

TEST (NewsRedirects, LeadOnlyWithinTheOriginOfTheCurrentAddress)
{
    // An empty expectation is a refusal.
    struct Case { const char* current; const char* location; const char* next; };
    const Case cases[] = {
        { "http://127.0.0.1:8080/news/Tovik.mvn", "moved.mvn", "http://127.0.0.1:8080/news/moved.mvn" },
        { "http://127.0.0.1:8080/news/Tovik.mvn", "/moved.mvn?v=2#top", "http://127.0.0.1:8080/moved.mvn?v=2" },
        { "http://127.0.0.1:8080/news/Tovik.mvn", "../a/./b/../../../c.mvn", "http://127.0.0.1:8080/c.mvn" },
        { "http://127.0.0.1:8080/news/Tovik.mvn", "?v=2", "http://127.0.0.1:8080/news/Tovik.mvn?v=2" },
        { "http://127.0.0.1:8080/news/Tovik.mvn?v=1", "#top", "http://127.0.0.1:8080/news/Tovik.mvn?v=1" },
        { "http://127.0.0.1:8080/news/Tovik.mvn", "moved.mvn?to=http://127.0.0.2/", "http://127.0.0.1:8080/news/moved.mvn?to=http://127.0.0.2/" },
        { "http://127.0.0.1:8080/news/Tovik.mvn", "127.0.0.2:8080/x", "http://127.0.0.1:8080/news/127.0.0.2:8080/x" },
        { "http://127.0.0.1:8080/news/Tovik.mvn", "HTTP://127.0.0.1:8080", "http://127.0.0.1:8080/" },
        { "http://127.0.0.1:8080/news/Tovik.mvn", "//127.0.0.1:8080/x/../y", "http://127.0.0.1:8080/y" },
        { "http://127.0.0.1/news/Tovik.mvn", "http://127.0.0.1:80/x", "http://127.0.0.1/x" },
        { "http://127.0.0.1:80/news/Tovik.mvn", "http://127.0.0.1/x", "http://127.0.0.1:80/x" },
        { "https://news.example.com/feed/Tovik.mvn", "HTTPS://NEWS.EXAMPLE.COM:443/feed/x", "https://news.example.com/feed/x" },
        { "https://news.example.com/feed/Tovik.mvn", "//news.example.com/x", "https://news.example.com/x" },
        { "http://[::1]:8080/news/Tovik.mvn", "http://[::1]:8080/x", "http://[::1]:8080/x" },
        { "http://127.0.0.1:8080/news/Tovik.mvn", "http://127.0.0.1:8081/x", "" },
        { "http://127.0.0.1:8080/news/Tovik.mvn", "http://127.0.0.2:8080/x", "" },
        { "http://127.0.0.1:8080/news/Tovik.mvn", "//127.0.0.2:8080/x", "" },
        { "http://127.0.0.1:8080/news/Tovik.mvn", "http://127.0.0.1:8080@127.0.0.2:8080/x", "" },
        { "http://127.0.0.1:8080/news/Tovik.mvn", "http://localhost:8080/x", "" },
        { "http://127.0.0.1:8080/news/Tovik.mvn", "http://127.0.0.1:99999999999999999999/x", "" },
        { "http://127.0.0.1:8080/news/Tovik.mvn", "ftp://127.0.0.1:8080/x", "" },
        { "http://127.0.0.1:8080/news/Tovik.mvn", "https://127.0.0.1:8080/x", "" },
        { "http://127.0.0.1:8080/news/Tovik.mvn", "http:x", "" },
        { "http://127.0.0.1:8080/news/Tovik.mvn", "javascript:alert(1)", "" },
        { "https://news.example.com/feed/Tovik.mvn", "http://news.example.com/feed/x", "" },
        { "https://news.example.com/feed/Tovik.mvn", "http://news.example.com:443/feed/x", "" },
        { "http://[::1]:8080/news/Tovik.mvn", "http://[::1]/x", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ondrel::sameOriginRedirect (c.current, c.location), c.next) << c.location << " from " << c.current;
}

using NewsClientTest = NewsClientFixture;

TEST_F (NewsClientTest, DownloadedVersionGivesTheUpdateNoticeOnlyWhenNewer)
{
    struct Case { const char* version; bool notice; };
    const Case cases[] = {
        { "1.1.1", true }, { "1.2", true }, { "2", true }, { "1.1.0.1", true },
        { "1.1.0", false }, { "1.0.9", false }, { "1.1", false }, { "", false }, { "abc", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("version \"") + c.version + "\"");
        documents().deleteRecursively();

        LoopbackNewsServer server (LoopbackNewsServer::body (newsDocument (c.version, "update")));
        ASSERT_TRUE (server.isRunning());
        const auto client = runClient (server);

        ASSERT_EQ (server.requestLines(), juce::StringArray ("POST /news/Tovik.mvn HTTP/1.1"));
        const auto records = client->getNotifications();
        ASSERT_EQ (records.size(), c.notice ? 1 : 0);
        EXPECT_EQ (client->getNumNotifications(), records.size());
        EXPECT_EQ (client->getNumNewNotifications(), c.notice ? 1 : 0);

        if (c.notice)
        {
            EXPECT_EQ (records[0].title, juce::String ("New Version Available: v.") + c.version);
            EXPECT_EQ (records[0].text, "Log in to your account to download the new version.");
            EXPECT_EQ (records[0].link, "https://mellorvane.example.com/account/?source=pni");
            EXPECT_EQ (records[0].type, "update");
        }
    }
}

TEST_F (NewsClientTest, CountIsOneOnlyWhenTheTypeCarriesTheKeywordInAnyCase)
{
    struct Case { const char* version; const char* type; int count; };
    const Case cases[] = {
        { "1.2", "update", 1 },
        { "1.2", "UPDATE", 1 },
        { "1.2", "Minor-Update-2", 1 },
        { "1.2", "news", 0 },
        { "1.2", "", 0 },
        { "1.0", "update", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.version) + " / \"" + c.type + "\"");
        documents().deleteRecursively();

        LoopbackNewsServer server (LoopbackNewsServer::body (newsDocument (c.version, c.type)));
        const auto client = runClient (server);

        EXPECT_EQ (client->getNumNewNotifications(), c.count);
        EXPECT_EQ (client->getNumNotifications(), juce::String (c.version) == "1.2" ? 1 : 0);
    }
}

TEST_F (NewsClientTest, ClearedCountStaysClearedUntilAFlaggedNoticeIsReadAgain)
{
    PluginNotifications client ("Tovik", {});
    std::atomic<bool> reading { false }, done { false };
    std::atomic<int> reads { 0 };

    // Reads the cache over and over while the window clears the count. A reader that
    // wrote back the count it saw before it finished reading would bring a cleared
    // 1 back; the moment is short, so the clear is tried many times.
    std::thread reader ([&]
    {
        while (! done)
        {
            if (! reading)
            {
                std::this_thread::yield();
                continue;
            }

            client.readCachedNotifications();
            ++reads;
        }
    });

    juce::Random random (7);

    for (int round = 0; round < 150; ++round)
    {
        writeCache (newsDocument ("1.2", "update"));
        client.readCachedNotifications();
        ASSERT_EQ (client.getNumNewNotifications(), 1);

        // A newer notice that is not flagged: it never raises the count. Its long
        // type keeps the reader busy between taking and storing the count.
        writeCache (newsDocument ("1.3", juce::String::repeatedString ("news ", 12000)));
        reading = true;
        // Somewhere within the next few reads.
        for (volatile int i = 0, spin = random.nextInt (2000000); i < spin; ++i) {}

        client.clearNewNotifications();
        const auto readsAfterClear = reads.load() + 2;
        while (reads.load() < readsAfterClear)
            std::this_thread::yield();

        reading = false;
        ASSERT_EQ (client.getNumNewNotifications(), 0) << "round " << round;
        ASSERT_EQ (client.getNumNotifications(), 1);
    }

    done = true;
    reader.join();
}

TEST_F (NewsClientTest, CacheKeepsTheReplyWithCrLfLineEnds)
{
    const auto lf = juce::String ("<?xml version=\"1.0\"?>\n<MellorvaneNews version=\"1.2\" type=\"update\">\n<!-- a\r\nb -->\n</MellorvaneNews>\n");
    const auto crlf = lf.replace ("\r\n", "\n").replace ("\n", "\r\n");

    for (const auto& body : { lf, crlf })
    {
        documents().deleteRecursively();
        LoopbackNewsServer server (LoopbackNewsServer::body (body));
        const auto client = runClient (server);

        EXPECT_EQ (cacheFile().loadFileAsString(), crlf);
        EXPECT_EQ (client->getNumNotifications(), 1);
        // The replacement went through a temporary file that is gone again.
        EXPECT_EQ (newsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
        EXPECT_EQ (newsFolder().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0);
    }
}

TEST_F (NewsClientTest, ReplyContainingLowerCaseErrorIsRejectedAndCapitalsAreStored)
{
    struct Case { juce::String body; bool stored; };
    const Case cases[] = {
        { "error", false },
        { "Internal error: try again later", false },
        { newsDocument ("1.3", "update-error"), false },
        { newsDocument ("1.3", "ERROR-FIX-UPDATE"), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.body);
        documents().deleteRecursively();
        writeCache (newsDocument ("1.2"));
        const auto before = cacheBytes();

        LoopbackNewsServer server (LoopbackNewsServer::body (c.body));
        const auto client = runClient (server);

        EXPECT_EQ (cacheBytes() != before, c.stored);
        EXPECT_EQ (client->getNotifications()[0].title, c.stored ? "New Version Available: v.1.3" : "New Version Available: v.1.2");
    }
}

TEST_F (NewsClientTest, FreshCacheIsShownAtOnceAndAnOldOneOnlyAfterTheDownload)
{
    for (const auto ageHours : { 35.0, 37.0 })
    {
        SCOPED_TRACE (juce::String (ageHours) + " hours");
        documents().deleteRecursively();
        writeCache (newsDocument ("1.2"), ageHours);

        {
            // The download never comes back: only the start-up read can fill the list.
            LoopbackNewsServer stalling (LoopbackNewsServer::withMode (Mode::stall));
            const auto client = startClient (stalling, 10000);
            ASSERT_TRUE (stalling.waitForRequests (1));
            EXPECT_EQ (client->getNumNotifications(), ageHours < 36.0 ? 1 : 0);
        }

        writeCache (newsDocument ("1.2"), ageHours);
        LoopbackNewsServer server (LoopbackNewsServer::body (newsDocument ("1.4")));
        const auto client = runClient (server);
        ASSERT_EQ (client->getNumNotifications(), 1);
        EXPECT_EQ (client->getNotifications()[0].title, "New Version Available: v.1.4");
    }
}

TEST_F (NewsClientTest, SwitchedOffOrWithoutAddressItRequestsAndWritesNothing)
{
    setNotificationsSwitch (false);
    LoopbackNewsServer server (LoopbackNewsServer::body (newsDocument ("1.2")));

    {
        PluginNotifications client ("Tovik", server.baseAddress());
        client.checkForNotifications();
        EXPECT_FALSE (client.isThreadRunning());
        EXPECT_EQ (client.getNumNotifications(), 0);
    }

    setNotificationsSwitch (true);

    for (auto* address : { "", "file:///etc/", "ftp://127.0.0.1/" })
    {
        PluginNotifications client ("Tovik", address);
        client.checkForNotifications();
        EXPECT_FALSE (client.isThreadRunning()) << address;
    }

    juce::Thread::sleep (200);
    EXPECT_EQ (server.numRequests(), 0);
    EXPECT_FALSE (newsFolder().exists());
}

TEST_F (NewsClientTest, TwoInstancesBothFetchAndEachReplacesTheWholeCache)
{
    // Large enough that a reader of a half-written cache would notice.
    const auto body = "<MellorvaneNews version=\"1.2\" type=\"update\">\n"
                      + juce::String::repeatedString ("<!-- padding -->\n", 2000) + "</MellorvaneNews>\n";
    LoopbackNewsServer server (LoopbackNewsServer::body (body));
    const auto first = startClient (server);
    const auto second = startClient (server);
    ASSERT_TRUE (first->waitForThreadToExit (60000));
    ASSERT_TRUE (second->waitForThreadToExit (60000));

    EXPECT_EQ (server.numRequests(), 2);
    EXPECT_EQ (first->getNumNotifications(), 1);
    EXPECT_EQ (second->getNumNotifications(), 1);
    EXPECT_EQ (cacheFile().loadFileAsString(), body.replace ("\n", "\r\n"));
    EXPECT_EQ (newsFolder().getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}

TEST_F (NewsClientTest, HostileRepliesLeaveTheGoodCacheInPlace)
{
    const auto ten = juce::String::repeatedString ("x", 10 * 1024 * 1024);
    const auto nested = [] (int depth)
    {
        return "<MellorvaneNews version=\"1.3\" type=\"update\">" + juce::String::repeatedString ("<a>", depth)
               + juce::String::repeatedString ("</a>", depth) + "</MellorvaneNews>";
    };

    auto withStatus = [] (int status, const juce::String& text) { return LoopbackNewsServer::body (text, status); };
    auto bytes = [] (std::initializer_list<unsigned char> raw)
    {
        LoopbackNewsServer::Reply r;
        for (auto b : raw)
            r.body.append (&b, 1);
        return r;
    };

    // Abandoned: the client must hang up before the server is done (a capped body, a time-out).
    struct Case { const char* name; LoopbackNewsServer::Reply reply; bool abandoned = false; };
    const Case cases[] = {
        { "404 page", withStatus (404, newsDocument ("1.3")) },
        { "500 page", withStatus (500, "<html><body>Server fault</body></html>") },
        { "redirect to nowhere", LoopbackNewsServer::redirect (302, "http://127.0.0.1:1/nowhere.mvn") },
        { "empty body", LoopbackNewsServer::body ({}) },
        { "10 MB body", LoopbackNewsServer::body (newsDocument ("1.3").replace ("/>", " pad=\"" + ten + "\"/>")), true },
        { "self-referential entity", LoopbackNewsServer::body ("<!DOCTYPE MellorvaneNews [<!ENTITY e \"&e;&e;\">]>"
                                                               "<MellorvaneNews version=\"1.3\" type=\"&e;\"/>") },
        { "external DTD naming a local file", LoopbackNewsServer::body ("<!DOCTYPE MellorvaneNews SYSTEM \"/etc/passwd\">"
                                                                        "<MellorvaneNews version=\"1.3\" type=\"update\"/>") },
        { "100000-deep nesting", LoopbackNewsServer::body (nested (100000)) },
        { "5000-deep nesting, within the size limit", LoopbackNewsServer::body (nested (5000)) },
        { "foreign document", LoopbackNewsServer::body ("<html version=\"1.3\" type=\"update\"/>") },
        { "not UTF-8", bytes ({ '<', 'M', 0xff, 0xfe, '/', '>' }) },
        { "stalled connection", LoopbackNewsServer::withMode (Mode::stall), true },
        { "one byte a second", LoopbackNewsServer::withMode (Mode::drip, newsDocument ("1.3")), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        documents().deleteRecursively();
        writeCache (newsDocument ("1.2"));
        const auto before = cacheBytes();

        LoopbackNewsServer server (c.reply);
        const auto client = runClient (server, c.abandoned ? 1000 : 10000);

        EXPECT_EQ (server.numRequests(), 1);
        if (c.abandoned)
        {
            EXPECT_TRUE (server.waitForAbandoned (1));
        }
        EXPECT_TRUE (cacheBytes() == before);
        ASSERT_EQ (client->getNumNotifications(), 1);
        EXPECT_EQ (client->getNotifications()[0].title, "New Version Available: v.1.2");
    }
}

TEST_F (NewsClientTest, RedirectIsFollowedOnlyWithinTheConfiguredOrigin)
{
    // {home} is the configured server's host and port, {elsewhere} a server on 127.0.0.2,
    // {otherPort} another server on 127.0.0.1. Followed redirects keep the method the
    // network layer always used: GET after 301, 302 and 303, POST otherwise.
    struct Case { const char* name; int status; const char* location; const char* followedWith; };
    const Case cases[] = {
        { "relative", 302, "moved.mvn", "GET /news/moved.mvn HTTP/1.1" },
        { "relative with dot segments", 308, "../news/./old/../moved.mvn", "POST /news/moved.mvn HTTP/1.1" },
        { "absolute path", 301, "/news/moved.mvn", "GET /news/moved.mvn HTTP/1.1" },
        { "absolute, same origin", 307, "http://{home}/news/moved.mvn", "POST /news/moved.mvn HTTP/1.1" },
        { "scheme-relative, same origin", 303, "//{home}/news/moved.mvn", "GET /news/moved.mvn HTTP/1.1" },
        { "to 127.0.0.2", 302, "http://{elsewhere}/news/moved.mvn", nullptr },
        { "to 127.0.0.2, scheme-relative", 307, "//{elsewhere}/news/moved.mvn", nullptr },
        { "to 127.0.0.2 behind our address as a user name", 302, "http://{home}@{elsewhere}/news/moved.mvn", nullptr },
        { "to another port", 302, "http://{otherPort}/news/moved.mvn", nullptr },
        { "to ftp", 302, "ftp://{otherPort}/news/moved.mvn", nullptr },
        { "to https on the same host and port", 302, "https://{home}/news/moved.mvn", nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        documents().deleteRecursively();
        writeCache (newsDocument ("1.2"));
        const auto before = cacheBytes();

        const auto document = LoopbackNewsServer::body (newsDocument ("1.4"));
        LoopbackNewsServer home (LoopbackNewsServer::body ("not here", 404));
        LoopbackNewsServer elsewhere (document, "127.0.0.2");
        LoopbackNewsServer otherPort (document);
        ASSERT_TRUE (home.isRunning() && elsewhere.isRunning() && otherPort.isRunning());

        const auto hostAndPort = [] (const LoopbackNewsServer& s) { return s.origin().fromFirstOccurrenceOf ("//", false, false); };
        const auto location = juce::String (c.location).replace ("{home}", hostAndPort (home))
                                                       .replace ("{elsewhere}", hostAndPort (elsewhere))
                                                       .replace ("{otherPort}", hostAndPort (otherPort));
        home.answer ("/news/Tovik.mvn", LoopbackNewsServer::redirect (c.status, location));
        home.answer ("/news/moved.mvn", document);

        const auto client = runClient (home);

        EXPECT_EQ (elsewhere.numConnections(), 0);
        EXPECT_EQ (otherPort.numConnections(), 0);
        ASSERT_EQ (client->getNumNotifications(), 1);

        if (c.followedWith != nullptr)
        {
            EXPECT_EQ (home.requestLines(), juce::StringArray ("POST /news/Tovik.mvn HTTP/1.1", c.followedWith));
            EXPECT_EQ (cacheFile().loadFileAsString(), newsDocument ("1.4"));
            EXPECT_EQ (client->getNotifications()[0].title, "New Version Available: v.1.4");
        }
        else
        {
            EXPECT_EQ (home.numConnections(), 1);
            EXPECT_EQ (home.requestLines(), juce::StringArray ("POST /news/Tovik.mvn HTTP/1.1"));
            EXPECT_TRUE (cacheBytes() == before);
            EXPECT_EQ (client->getNotifications()[0].title, "New Version Available: v.1.2");
        }
    }
}

TEST_F (NewsClientTest, RedirectChainEndsAfterFiveHops)
{
    // A chain of `hops` redirects (0 for one that points back at the request itself).
    struct Case { const char* name; int hops; bool followed; };
    const Case cases[] = {
        { "five hops", 5, true },
        { "six hops", 6, false },
        { "a loop", 0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        documents().deleteRecursively();
        writeCache (newsDocument ("1.2"));
        const auto before = cacheBytes();

        LoopbackNewsServer server (LoopbackNewsServer::body (newsDocument ("1.4")));
        server.answer ("/news/Tovik.mvn", LoopbackNewsServer::redirect (302, c.hops > 0 ? "hop1.mvn" : "Tovik.mvn"));

        for (int hop = 1; hop < c.hops; ++hop)
            server.answer ("/news/hop" + juce::String (hop) + ".mvn",
                           LoopbackNewsServer::redirect (307, server.origin() + "/news/hop" + juce::String (hop + 1) + ".mvn"));

        const auto client = runClient (server);

        // The first request and five followed redirects, never more.
        EXPECT_EQ (server.numRequests(), 6);
        ASSERT_EQ (client->getNumNotifications(), 1);
        EXPECT_EQ (client->getNotifications()[0].title, c.followed ? "New Version Available: v.1.4" : "New Version Available: v.1.2");

        if (c.followed)
            EXPECT_EQ (cacheFile().loadFileAsString(), newsDocument ("1.4"));
        else
            EXPECT_TRUE (cacheBytes() == before);
    }
}

TEST_F (NewsClientTest, HostileCacheFilesGiveNoNotice)
{
    const juce::String cases[] = {
        "<!DOCTYPE MellorvaneNews [<!ENTITY e \"&e;&e;\">]><MellorvaneNews version=\"1.3\" type=\"&e;\"/>",
        "<!DOCTYPE MellorvaneNews SYSTEM \"/etc/passwd\"><MellorvaneNews version=\"1.3\" type=\"update\"/>",
        "<MellorvaneNews version=\"1.3\" type=\"update\">" + juce::String::repeatedString ("<a>", 100000) + "</MellorvaneNews>",
        "<MellorvaneNews version=\"1.3\" type=\"update\">" + juce::String::repeatedString ("<a>", 10000) + "</MellorvaneNews>",
        newsDocument ("1.3").replace ("/>", " pad=\"" + juce::String::repeatedString ("x", 200 * 1024) + "\"/>"),
        "<mellorvanenews version=\"1.3\" type=\"update\"/>",
        "error",
        "",
    };

    for (const auto& text : cases)
    {
        SCOPED_TRACE (text.substring (0, 80));
        writeCache (text);
        PluginNotifications client ("Tovik", {});
        client.readCachedNotifications();
        EXPECT_EQ (client.getNumNotifications(), 0);
        EXPECT_EQ (client.getNumNewNotifications(), 0);
    }
}

TEST_F (NewsClientTest, DestroyingTheClientWhileTheServerStallsReturnsWithinTheTimeOut)
{
    struct Case { const char* name; Mode mode; bool afterRedirect; };
    const Case cases[] = {
        { "stalled connection", Mode::stall, false },
        { "one byte a second", Mode::drip, false },
        { "stalled connection after a redirect", Mode::stall, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LoopbackNewsServer server (LoopbackNewsServer::withMode (c.mode, newsDocument ("1.3")));

        if (c.afterRedirect)
            server.answer ("/news/Tovik.mvn", LoopbackNewsServer::redirect (307, "moved.mvn"));

        auto client = startClient (server, PluginNotifications::defaultRequestTimeoutMs);
        ASSERT_TRUE (server.waitForRequests (c.afterRedirect ? 2 : 1));

        const auto start = juce::Time::getMillisecondCounterHiRes();
        client.reset();
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

        EXPECT_LT (elapsed, PluginNotifications::defaultRequestTimeoutMs);
        // The request was cancelled, not left open behind the client's back.
        EXPECT_TRUE (server.waitForAbandoned (1));
    }
}
