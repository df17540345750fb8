#pragma once

#include "LoopbackNewsServer.h"
#include "engine/TestDocuments.h"
#include "notifications/PluginNotifications.h"

#include <memory>

// A fresh settings root (notifications on by default) with helpers for the news
// cache and for news documents as the server publishes them.
class NewsClientFixture : public TestDocuments
{
protected:
    static juce::File newsFolder() { return makerFolder().getChildFile ("Temp/News"); }
    static juce::File cacheFile() { return newsFolder().getChildFile ("Tovik.mvn"); }

    static juce::String newsDocument (const juce::String& version, const juce::String& type = "update")
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MellorvaneNews version=\"" + version
               + "\" type=\"" + type + "\"/>\r\n";
    }

    static juce::MemoryBlock cacheBytes()
    {
        juce::MemoryBlock bytes;
        cacheFile().loadFileAsData (bytes);
        return bytes;
    }

    static void setNotificationsSwitch (bool on)
    {
        writeFile (makerFile(), juce::String ("<MELLORVANE_GLOBAL_SETTINGS MV-pn1=\"") + (on ? "1" : "0") + "\"/>");
    }

    // A cache file with the given text, last modified the given number of hours ago.
    static void writeCache (const juce::String& text, double ageHours = 0.0)
    {
        writeFile (cacheFile(), text);
        ASSERT_TRUE (cacheFile().setLastModificationTime (
            juce::Time::getCurrentTime() - juce::RelativeTime::hours (ageHours)));
    }

    // A client of the server that has run its start-up check; its download may still run.
    // The time-out is generous: on a busy machine even a loopback connection can take a
    // second. Tests that want the client to give up pass a short one.
    static std::unique_ptr<ondrel::PluginNotifications> startClient (const LoopbackNewsServer& server,
                                                                     int timeoutMs = 10000)
    {
        auto client = std::make_unique<ondrel::PluginNotifications> ("Tovik", server.baseAddress());
        client->setRequestTimeoutMs (timeoutMs);
        client->checkForNotifications();
        return client;
    }

    // Runs the start-up check and waits until the download has ended by itself.
    static std::unique_ptr<ondrel::PluginNotifications> runClient (const LoopbackNewsServer& server,
                                                                   int timeoutMs = 10000)
    {
        auto client = startClient (server, timeoutMs);
        EXPECT_TRUE (client->waitForThreadToExit (60000)) << "the download did not end by itself";
        return client;
    }
};
