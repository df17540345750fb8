#pragma once

#include <juce_core/juce_core.h>

#include <sys/socket.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A small HTTP server on a loopback address (127.0.0.1 unless told otherwise; a
// free port the system picks) that answers every request the same way: a normal
// reply, a connection that stalls, or a reply that drips out one byte at a time.
// Paths can be given replies of their own. Tests start it themselves; no test
// traffic leaves the machine.
class LoopbackNewsServer
{
public:
    enum class Mode { reply, stall, drip };

    struct Reply
    {
        Mode mode = Mode::reply;
        int status = 200;
        juce::MemoryBlock body;
        juce::String extraHeaders;  // each line ending in CR LF
        int dripIntervalMs = 1000;
    };

    // The host must be a loopback address (127.x.x.x).
    explicit LoopbackNewsServer (Reply replyToSend, const juce::String& hostToBind = "127.0.0.1")
        : defaultReply (std::move (replyToSend)),
          host (hostToBind)
    {
        if (! host.startsWith ("127.") || ! listener.createListener (0, host))
            return;

        port = listener.getBoundPort();
        acceptThread = std::thread ([this] { acceptLoop(); });
    }

    ~LoopbackNewsServer()
    {
        stopping = true;

        if (acceptThread.joinable())
            acceptThread.join();

        std::vector<std::thread> handlers;
        {
            const std::lock_guard<std::mutex> lock (mutex);
            handlers.swap (connectionThreads);
        }

        for (auto& t : handlers)
            t.join();
    }

    static Reply body (const juce::String& text, int status = 200)
    {
        Reply r;
        r.status = status;
        r.body.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
        return r;
    }

    static Reply withMode (Mode mode, const juce::String& text = {})
    {
        auto r = body (text);
        r.mode = mode;
        return r;
    }

    static Reply redirect (int status, const juce::String& location)
    {
        auto r = body ({}, status);
        r.extraHeaders = "Location: " + location + "\r\n";
        return r;
    }

    // From now on, requests for this path (as in the request line) get this reply instead.
    void answer (const juce::String& path, Reply replyToSend)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        repliesByPath[path] = std::move (replyToSend);
    }

    bool isRunning() const { return port > 0; }
    juce::String origin() const { return "http://" + host + ":" + juce::String (port); }
    juce::String baseAddress() const { return origin() + "/news/"; }

    // Every connection accepted, whether or not an HTTP request came over it.
    int numConnections() const { return connections.load(); }

    int numRequests() const { return requests.load(); }
    // Connections that the client closed before the reply was complete.
    int numAbandoned() const { return abandoned.load(); }

    juce::StringArray requestLines() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return lines;
    }

    // Waits until at least n requests have come in; false after the time limit.
    bool waitForRequests (int n, int timeoutMs = 20000) const
    {
        return waitFor ([&] { return requests.load() >= n; }, timeoutMs);
    }

    bool waitForAbandoned (int n, int timeoutMs = 20000) const
    {
        return waitFor ([&] { return abandoned.load() >= n; }, timeoutMs);
    }

private:
    template <typename Condition>
    static bool waitFor (Condition condition, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounterHiRes() > end)
                return false;

            juce::Thread::sleep (5);
        }

        return true;
    }

    void acceptLoop()
    {
        while (! stopping)
        {
            if (listener.waitUntilReady (true, 50) != 1)
                continue;

            std::unique_ptr<juce::StreamingSocket> connection (listener.waitForNextConnection());

            if (connection == nullptr)
                continue;

            ++connections;
            const std::lock_guard<std::mutex> lock (mutex);
            connectionThreads.emplace_back ([this, c = std::shared_ptr<juce::StreamingSocket> (std::move (connection))]
                                            { serve (*c); });
        }

        listener.close();
    }

    // Reads up to the end of the request's headers (its body, if any, is ignored)
    // and gives its request line; empty when none came.
    juce::String readRequest (juce::StreamingSocket& socket)
    {
        juce::MemoryBlock received;

        while (! stopping && received.getSize() < 65536)
        {
            const auto ready = socket.waitUntilReady (true, 50);

            if (ready < 0)
                return {};

            if (ready == 0)
                continue;

            char buffer[1024];
            const auto n = socket.read (buffer, (int) sizeof (buffer), false);

            if (n <= 0)
                return {};

            received.append (buffer, (size_t) n);
            const auto text = received.toString();

            if (text.contains ("\r\n\r\n"))
            {
                const auto line = text.upToFirstOccurrenceOf ("\r\n", false, false);
                const std::lock_guard<std::mutex> lock (mutex);
                lines.add (line);
                ++requests;
                return line;
            }
        }

        return {};
    }

    Reply replyFor (const juce::String& requestLine)
    {
        const auto path = requestLine.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
        const std::lock_guard<std::mutex> lock (mutex);
        const auto found = repliesByPath.find (path);
        return found != repliesByPath.end() ? found->second : defaultReply;
    }

    // True while the client keeps the connection open.
    bool clientStillThere (juce::StreamingSocket& socket, int waitMs)
    {
        if (socket.waitUntilReady (true, waitMs) == 0)
            return true;

        char c;
        return ::recv (socket.getRawSocketHandle(), &c, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }

    bool send (juce::StreamingSocket& socket, const void* data, size_t size)
    {
        auto* bytes = static_cast<const char*> (data);

        while (size > 0 && ! stopping)
        {
            if (socket.waitUntilReady (false, 50) != 1)
                continue;

            // MSG_NOSIGNAL: a client that hangs up must not end the test process.
            const auto n = ::send (socket.getRawSocketHandle(), bytes, size, MSG_NOSIGNAL);

            if (n <= 0)
                return false;

            bytes += n;
            size -= (size_t) n;
        }

        return size == 0;
    }

    void serve (juce::StreamingSocket& socket)
    {
        const auto requestLine = readRequest (socket);

        if (requestLine.isEmpty())
            return;

        const auto reply = replyFor (requestLine);

        if (reply.mode == Mode::stall)
        {
            while (! stopping)
                if (! clientStillThere (socket, 50))
                {
                    ++abandoned;
                    return;
                }

            return;
        }

        const auto head = "HTTP/1.1 " + juce::String (reply.status) + " " + (reply.status == 200 ? "OK" : "Status")
                        + "\r\nContent-Type: application/xml\r\nContent-Length: " + juce::String ((juce::int64) reply.body.getSize())
                        + "\r\nConnection: close\r\n" + reply.extraHeaders + "\r\n";

        if (! send (socket, head.toRawUTF8(), head.getNumBytesAsUTF8()))
        {
            ++abandoned;
            return;
        }

        if (reply.mode == Mode::reply)
        {
            if (! send (socket, reply.body.getData(), reply.body.getSize()))
                ++abandoned;

            return;
        }

        for (size_t i = 0; i < reply.body.getSize() && ! stopping; ++i)
        {
            if (! send (socket, static_cast<const char*> (reply.body.getData()) + i, 1))
            {
                ++abandoned;
                return;
            }

            for (int waited = 0; waited < reply.dripIntervalMs && ! stopping; waited += 50)
                if (! clientStillThere (socket, 50))
                {
                    ++abandoned;
                    return;
                }
        }
    }

    const Reply defaultReply;
    const juce::String host;
    juce::StreamingSocket listener;
    int port = 0;
    std::atomic<bool> stopping { false };
    std::atomic<int> requests { 0 }, abandoned { 0 }, connections { 0 };
    mutable std::mutex mutex;
    juce::StringArray lines;
    std::map<juce::String, Reply> repliesByPath;
    std::vector<std::thread> connectionThreads;
    std::thread acceptThread;
};
