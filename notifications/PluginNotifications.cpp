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

// An address "scheme://authority/path?query" in parts; the query keeps its "?".
struct WebAddress
{
    juce::String scheme, authority, path, query;
};

// The scheme of an absolute reference, empty for a relative one.
juce::String schemeOf (const juce::String& reference)
{
    const auto scheme = reference.upToFirstOccurrenceOf (":", false, false);

    if (scheme.length() == reference.length() || scheme.isEmpty() || ! juce::CharacterFunctions::isLetter (scheme[0])
        || ! scheme.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-."))
        return {};

    return scheme;
}

// False when the address has no scheme or no authority; a fragment is dropped.
bool splitAddress (const juce::String& address, WebAddress& parts)
{
    parts.scheme = schemeOf (address);
    auto rest = address.substring (parts.scheme.length() + 1);

    if (parts.scheme.isEmpty() || ! rest.startsWith ("//"))
        return false;

    rest = rest.substring (2).upToFirstOccurrenceOf ("#", false, false);
    const auto authorityEnd = rest.indexOfAnyOf ("/?");
    parts.authority = authorityEnd < 0 ? rest : rest.substring (0, authorityEnd);
    rest = authorityEnd < 0 ? juce::String() : rest.substring (authorityEnd);
    parts.path = rest.upToFirstOccurrenceOf ("?", false, false);
    parts.query = rest.fromFirstOccurrenceOf ("?", true, false);
    return true;
}

// Scheme, host and port, in lower case with the scheme's default port filled in, so that
// two spellings of one origin compare equal; empty when the port is not a port.
juce::String originOf (const WebAddress& address)
{
    const auto& authority = address.authority;
    const auto colon = authority.lastIndexOfChar (':');
    const auto hasPort = colon > authority.lastIndexOfChar (']');
    auto port = hasPort ? authority.substring (colon + 1) : juce::String();

    if (port.isEmpty())
        port = address.scheme.equalsIgnoreCase ("https") ? "443" : "80";

    if (! port.containsOnly ("0123456789") || port.length() > 5)
        return {};

    return address.scheme.toLowerCase() + "://" + (hasPort ? authority.substring (0, colon) : authority).toLowerCase()
           + ":" + juce::String (port.getIntValue());
}

// Resolves "." and ".." path segments as a relative reference is resolved.
juce::String withoutDotSegments (juce::String input)
{
    juce::String output;

    while (input.isNotEmpty())
    {
        if (input.startsWith ("../"))
            input = input.substring (3);
        else if (input.startsWith ("./") || input.startsWith ("/./"))
            input = input.substring (2);
        else if (input == "/.")
            input = "/";
        else if (input.startsWith ("/../") || input == "/..")
        {
            input = "/" + input.substring (juce::jmin (4, input.length()));
            output = output.substring (0, juce::jmax (0, output.lastIndexOfChar ('/')));
        }
        else if (input == "." || input == "..")
            input = {};
        else
        {
            const auto next = input.indexOfChar (1, '/');
            const auto segmentEnd = next < 0 ? input.length() : next;
            output += input.substring (0, segmentEnd);
            input = input.substring (segmentEnd);
        }
    }

    return output;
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

juce::String sameOriginRedirect (const juce::String& currentAddress, const juce::String& location)
{
    WebAddress current, target;

    if (! splitAddress (currentAddress, current) || originOf (current).isEmpty())
        return {};

    const auto reference = location.upToFirstOccurrenceOf ("#", false, false);

    if (schemeOf (reference).isNotEmpty() || reference.startsWith ("//"))
    {
        const auto absolute = reference.startsWith ("//") ? current.scheme + ":" + reference : reference;

        if (! splitAddress (absolute, target) || originOf (target) != originOf (current))
            return {};

        target.path = withoutDotSegments (target.path);
    }
    else
    {
        target = current;

        if (reference.startsWith ("?"))
        {
            target.query = reference;
        }
        else if (reference.isNotEmpty())
        {
            const auto path = reference.upToFirstOccurrenceOf ("?", false, false);
            const auto folder = current.path.isEmpty() ? juce::String ("/") : current.path.upToLastOccurrenceOf ("/", true, false);
            target.path = withoutDotSegments (path.startsWith ("/") ? path : folder + path);
            target.query = reference.fromFirstOccurrenceOf ("?", true, false);
        }
    }

    // The origin is written as the current address has it, never as the Location does.
    return current.scheme + "://" + current.authority + (target.path.isEmpty() ? "/" : target.path) + target.query;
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

bool PluginNotifications::setActiveStream (juce::WebInputStream* stream)
{
    const juce::ScopedLock sl (streamLock);

    if (stream != nullptr && threadShouldExit())
        return false;

    activeStream = stream;
    return true;
}

std::unique_ptr<juce::XmlElement> PluginNotifications::download (juce::String& body)
{
    const auto fail = [this] (const juce::String& status)
    {
        statusText = status;
        return std::unique_ptr<juce::XmlElement>();
    };

    auto address = baseAddress + productName + ".mvn";
    auto url = juce::URL (address);
    auto usePost = true;
    std::unique_ptr<juce::WebInputStream> stream;
    const juce::ScopeGuard forgetStream { [this] { setActiveStream (nullptr); } };

    // The network layer would follow a redirect anywhere, even to another protocol, so
    // each hop is checked against the configured server here before anything is sent.
    for (int redirects = 0;; ++redirects)
    {
        setActiveStream (nullptr);
        stream = std::make_unique<juce::WebInputStream> (url, usePost);
        stream->withConnectionTimeout (requestTimeoutMs).withNumRedirectsToFollow (0);

        if (! setActiveStream (stream.get()))
            return {};

        const auto connected = stream->connect (nullptr);

        if (threadShouldExit())
            return {};

        // Error pages, redirects that lead nowhere or elsewhere and failed connections all keep the cache.
        if (! connected)
            return fail (failureMessage.reveal());

        const auto status = stream->getStatusCode();

        if (status == 200)
            break;

        const auto location = stream->getResponseHeaders()["Location"].trim();

        if (status / 100 != 3 || location.isEmpty() || redirects == maxRedirects)
            return fail (failureMessage.reveal());

        address = sameOriginRedirect (address, location);

        if (address.isEmpty())
            return fail (failureMessage.reveal());

        // A POST moved by 301, 302 or 303 goes on as a GET, as the network layer always sent it.
        usePost = usePost && status != 301 && status != 302 && status != 303;
        url = juce::URL::createWithoutParsing (address);
    }

    // Small chunks, so that the exit flag and the deadline are looked at every few
    // seconds even when the reply only just stays above the network layer's speed limit.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 3.0 * requestTimeoutMs;
    juce::MemoryOutputStream received;
    char chunk[512];

    while (! stream->isExhausted())
    {
        if (threadShouldExit())
            return {};

        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return fail (failureMessage.reveal());

        const auto numRead = stream->read (chunk, (int) sizeof (chunk));

        if (numRead <= 0)
            break;

        received.write (chunk, (size_t) numRead);

        if (received.getDataSize() > (size_t) maxResponseBytes)
            return fail (failureMessage.reveal());
    }

    if (threadShouldExit())
        return {};

    // A transfer cut short by the server or by the time-out is not a document.
    if (stream->isError() || received.getDataSize() == 0)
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
