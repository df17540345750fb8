#include "PluginNotifications.h"

#include "engine/AtomicFileWriter.h"
#include "engine/GuardedXmlReader.h"
#include "engine/HiddenText.h"

namespace
{
constexpr HiddenText newsTag { "MellorvaneNews" };
constexpr HiddenText versionAttribute { "version" };
constexpr HiddenText typeAttribute { "type" };
// A type that carries this word, in any case, marks the notice as new.
constexpr HiddenText newNoticeKeyword { "update" };
constexpr HiddenText failureMessage { "The news server could not be reached." };
constexpr HiddenText makerSite { "https://mellorvane.example.com" };

// The cache holds the body with CR LF line ends, at most twice its size.
constexpr int maxCacheBytes = 2 * ondrel::PluginNotifications::maxResponseBytes;

juce::String withCrLf (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8() * 2);
    juce::juce_wchar previous = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c == '\n' && previous != '\r')
            result << '\r';

        result << juce::String::charToString (c);
        previous = c;
    }

    return result;
}

// Splits at every dot, keeping empty parts; an empty text is one empty part.
juce::StringArray versionParts (const juce::String& version)
{
    juce::StringArray parts;
    int start = 0;

    for (int dot; (dot = version.indexOfChar (start, '.')) >= 0; start = dot + 1)
        parts.add (version.substring (start, dot));

    parts.add (version.substring (start));
    return parts;
}

// Compares two runs of decimal digits by value, however long; an empty run is 0.
int compareDigits (const juce::String& a, const juce::String& b)
{
    const auto stripped = [] (const juce::String& s)
    {
        const auto firstNonZero = s.indexOfAnyOf ("123456789");
        return firstNonZero < 0 ? juce::String() : s.substring (firstNonZero);
    };

    const auto x = stripped (a), y = stripped (b);

    if (x.length() != y.length())
        return x.length() < y.length() ? -1 : 1;

    return x.compare (y);
}
} // namespace

namespace ondrel
{
bool isNewerVersion (const juce::String& a, const juce::String& b)
{
    if (! a.containsOnly ("0123456789.") || ! b.containsOnly ("0123456789."))
        return false;

    auto partsA = versionParts (a), partsB = versionParts (b);

    while (partsA.size() < partsB.size())
        partsA.add ("0");

    while (partsB.size() < partsA.size())
        partsB.add ("0");

    for (int i = 0; i < partsA.size(); ++i)
        if (const auto order = compareDigits (partsA[i], partsB[i]); order != 0)
            return order > 0;

    return false;
}

PluginNotifications::PluginNotifications (const juce::String& productNameToUse)
    : PluginNotifications (productNameToUse, getBuiltInBaseAddress())
{
}

PluginNotifications::PluginNotifications (const juce::String& productNameToUse, const juce::String& baseAddressToUse)
    : juce::Thread (juce::String (JucePlugin_Manufacturer).removeCharacters (" ") + "PN"),
      productName (productNameToUse),
      baseAddress (baseAddressToUse.startsWith ("http://") || baseAddressToUse.startsWith ("https://") ? baseAddressToUse
                                                                                                      : juce::String())
{
}

PluginNotifications::~PluginNotifications()
{
    signalThreadShouldExit();

    {
        const juce::ScopedLock sl (streamLock);

        if (activeStream != nullptr)
            activeStream->cancel();
    }

    stopThread (stopTimeoutMs);
}

juce::File PluginNotifications::cacheFile()
{
    return juce::File (settings.getNotificationsCacheFile());
}

void PluginNotifications::checkForNotifications()
{
    {
        const juce::ScopedLock sl (recordLock);
        notifications.clear();
    }

    // A build without a news address never touches the network or the cache.
    if (baseAddress.isEmpty())
        return;

    settings.loadGlobalSettings();
    settings.loadProductSettings();

    if (! settings.getGlobalBool ("MV-pn1", true))
        return;

    const auto cache = cacheFile();

    if (! cache.existsAsFile())
    {
        cache.create();
    }
    else
    {
        const auto ageHours = (double) (juce::Time::getCurrentTime().toMilliseconds()
                                        - cache.getLastModificationTime().toMilliseconds())
                              * 0.001 / 3600.0;

        if (ageHours <= freshCacheHours)
            readCachedNotifications();
    }

    startThread();
}

void PluginNotifications::run()
{
    statusText = {};
    juce::String body;

    if (download (body) == nullptr || threadShouldExit())
        return;

    AtomicFileWriter::replaceWithText (cacheFile(), withCrLf (body));
    readCachedNotifications();
}

std::unique_ptr<juce::XmlElement> PluginNotifications::download (juce::String& body)
{
    juce::WebInputStream stream (juce::URL (baseAddress + productName + ".mvn"), true);
    stream.withConnectionTimeout (requestTimeoutMs).withNumRedirectsToFollow (5);

    {
        const juce::ScopedLock sl (streamLock);

        if (threadShouldExit())
            return {};

        activeStream = &stream;
    }

    const juce::ScopeGuard forgetStream { [this]
    {
        const juce::ScopedLock sl (streamLock);
        activeStream = nullptr;
    } };

    const auto fail = [this] (const juce::String& status)
    {
        statusText = status;
        return std::unique_ptr<juce::XmlElement>();
    };

    const auto connected = stream.connect (nullptr);

    if (threadShouldExit())
        return {};

    // Error pages, redirects that lead nowhere and failed connections all keep the cache.
    if (! connected || stream.getStatusCode() != 200)
        return fail (failureMessage.reveal());

    // Small chunks, so that the exit flag and the deadline are looked at every few
    // seconds even when the reply only just stays above the network layer's speed limit.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 3.0 * requestTimeoutMs;
    juce::MemoryOutputStream received;
    char chunk[512];

    while (! stream.isExhausted())
    {
        if (threadShouldExit())
            return {};

        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return fail (failureMessage.reveal());

        const auto numRead = stream.read (chunk, (int) sizeof (chunk));

        if (numRead <= 0)
            break;

        received.write (chunk, (size_t) numRead);

        if (received.getDataSize() > (size_t) maxResponseBytes)
            return fail (failureMessage.reveal());
    }

    if (threadShouldExit())
        return {};

    // A transfer cut short by the server or by the time-out is not a document.
    if (stream.isError() || received.getDataSize() == 0)
        return fail (failureMessage.reveal());

    const auto* data = static_cast<const char*> (received.getData());

    if (! juce::CharPointer_UTF8::isValidString (data, (int) received.getDataSize()))
        return fail (failureMessage.reveal());

    body = juce::String::fromUTF8 (data, (int) received.getDataSize());

    if (body.contains ("error"))
        return fail (body);

    auto document = GuardedXmlReader::parseText (body);

    if (! isNewsDocument (document.get()))
        return fail (failureMessage.reveal());

    return document;
}

bool PluginNotifications::isNewsDocument (const juce::XmlElement* document) const
{
    return document != nullptr && document->getTagName() == newsTag.reveal();
}

void PluginNotifications::readCachedNotifications()
{
    const auto file = cacheFile();
    std::unique_ptr<juce::XmlElement> document;

    if (file.existsAsFile() && file.getSize() <= maxCacheBytes)
        document = GuardedXmlReader::parseFile (file);

    juce::Array<NotificationRecord> records;
    bool flagged = false;

    if (isNewsDocument (document.get()))
    {
        const auto version = document->getStringAttribute (versionAttribute.reveal());
        const auto type = document->getStringAttribute (typeAttribute.reveal());

        if (isNewerVersion (version, JucePlugin_VersionString))
        {
            records.add ({ "New Version Available: v." + version,
                           "Log in to your account to download the new version.",
                           makerSite.reveal() + "/account/?source=pni",
                           type });
            flagged = type.isNotEmpty() && type.containsIgnoreCase (newNoticeKeyword.reveal());
        }
    }

    // The count only ever goes up here, so a clear by the window in the meantime stands.
    const juce::ScopedLock sl (recordLock);
    notifications.swapWith (records);

    if (flagged)
        numNewNotifications = 1;
}

juce::Array<NotificationRecord> PluginNotifications::getNotifications() const
{
    const juce::ScopedLock sl (recordLock);
    return notifications;
}

int PluginNotifications::getNumNewNotifications() const
{
    const juce::ScopedLock sl (recordLock);
    return numNewNotifications;
}

void PluginNotifications::clearNewNotifications()
{
    const juce::ScopedLock sl (recordLock);
    numNewNotifications = 0;
}

int PluginNotifications::getNumNotifications() const
{
    const juce::ScopedLock sl (recordLock);
    return notifications.size();
}
} // namespace ondrel
