#pragma once

#include "NotificationRecord.h"
#include "engine/GlobalSettings.h"

#include <juce_core/juce_core.h>

namespace ondrel
{
// True when version a is newer than version b. Both are compared number by
// number as digit strings (missing numbers count as 0), so no length of number
// overflows; a text that is not made of digits and dots is never newer.
bool isNewerVersion (const juce::String& a, const juce::String& b);

// Where a redirect's Location (absolute or relative) leads from the current http(s)
// address, or an empty text when it leaves that address's origin: its scheme, host
// and port. The result always begins with the current address's own scheme and host.
juce::String sameOriginRedirect (const juce::String& currentAddress, const juce::String& location);

// The news client: fetches this product's news document once per instance on
// its own thread, keeps it as the news cache and derives at most one notice
// from it, an update notice when the published version is newer than ours.
// It never reports failures; a bad reply leaves the cache as it was.
class PluginNotifications : public juce::Thread
{
public:
    // Requests from the build's news address; a build without one requests nothing.
    explicit PluginNotifications (const juce::String& productNameToUse);
    // Requests from the given base address ("" for none).
    PluginNotifications (const juce::String& productNameToUse, const juce::String& baseAddressToUse);
    // Cancels a running request and waits a bounded time for the thread.
    ~PluginNotifications() override;

    // The start-up check: reads a fresh cache at once and starts the download,
    // unless notifications are switched off or there is no address.
    void checkForNotifications();
    void run() override;
    // Rebuilds the records from the cache file; only a flagged notice sets the count.
    void readCachedNotifications();

    juce::Array<NotificationRecord> getNotifications() const;
    int getNumNewNotifications() const;
    void clearNewNotifications();
    int getNumNotifications() const;

    // Connection time-out, and the time a reply may stay below 100 bytes a second.
    // The whole request gives up after three times this. Set it before starting.
    void setRequestTimeoutMs (int milliseconds) noexcept { requestTimeoutMs = juce::jmax (1000, milliseconds); }

    // The build's news base address, unscrambled.
    static juce::String getBuiltInBaseAddress();

    static constexpr int defaultRequestTimeoutMs = 10000;
    static constexpr int maxResponseBytes = 64 * 1024;
    // Redirects followed per request, each within the configured server's origin.
    static constexpr int maxRedirects = 5;
    // Longer than a cancelled request needs to come back from the network layer.
    static constexpr int stopTimeoutMs = 5000;
    // A cache at most this old is shown before the download.
    static constexpr double freshCacheHours = 36.0;

    const juce::String productName;

private:
    // Null when the body fails a check; sets statusText then.
    std::unique_ptr<juce::XmlElement> download (juce::String& body);
    bool isNewsDocument (const juce::XmlElement* document) const;
    // Makes the stream the one the destructor cancels; false when the thread is already
    // asked to exit (the stream is then not taken).
    bool setActiveStream (juce::WebInputStream* stream);
    juce::File cacheFile();

    juce::String statusText;
    int numNewNotifications = 0;
    GlobalSettings settings;
    juce::Array<NotificationRecord> notifications;
    mutable juce::CriticalSection recordLock;

    const juce::String baseAddress;
    int requestTimeoutMs = defaultRequestTimeoutMs;

    // The request in flight, so that the destructor can cancel it.
    juce::CriticalSection streamLock;
    juce::WebInputStream* activeStream = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginNotifications)
};
} // namespace ondrel
