// Counts the heap allocations that the built module makes on the thread that calls its
// process function. The C allocator of this test executable is replaced by a counting
// pass-through, which the loaded module (and the framework inside it) also calls;
// operator new allocates through it too. An allocation counts as the module's when the
// first caller outside the C and C++ runtime libraries lies in the module's file.

#include "PluginHost.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <vector>

extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);
}

namespace
{
thread_local bool counting = false;
thread_local std::vector<size_t>* sizes = nullptr;

bool isRuntimeLibrary (const char* file)
{
    return std::strstr (file, "/libstdc++") != nullptr || std::strstr (file, "/libc.") != nullptr
           || std::strstr (file, "/libc-") != nullptr;
}

bool calledFromTheModule()
{
    void* frames[12];
    const auto depth = backtrace (frames, 12);

    // Frame 0 is this function and frame 1 the counting allocator of this executable.
    for (int i = 2; i < depth; ++i)
    {
        Dl_info info {};
        if (dladdr (frames[i], &info) == 0 || info.dli_fname == nullptr)
            return false;

        if (! isRuntimeLibrary (info.dli_fname))
        {
            const auto length = std::strlen (info.dli_fname);
            return length >= 9 && std::strcmp (info.dli_fname + length - 9, "/Tovik.so") == 0;
        }
    }

    return false;
}

void note (size_t size) noexcept
{
    // Noted without allocating: the list has its room reserved.
    if (counting && sizes != nullptr && sizes->size() < sizes->capacity() && calledFromTheModule())
        sizes->push_back (size);
}

// backtrace loads its unwinder on first use, which allocates: that happens here, not inside the allocator.
[[maybe_unused]] const int unwinderLoaded = []
{
    void* frames[2];
    return backtrace (frames, 2);
}();
} // namespace

extern "C"
{
void* malloc (size_t size)
{
    note (size);
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    note (count * size);
    return __libc_calloc (count, size);
}

void* realloc (void* p, size_t size)
{
    note (size);
    return __libc_realloc (p, size);
}

void free (void* p)
{
    __libc_free (p);
}

void* memalign (size_t alignment, size_t size)
{
    note (size);
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    note (size);
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    note (size);
    auto* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *result = p;
    return 0;
}
}

namespace
{
// The sizes of the module's allocations on this thread while it counts.
struct AllocationLog
{
    AllocationLog()
    {
        list.reserve (4096);
        sizes = &list;
        counting = true;
    }

    ~AllocationLog() { stop(); }

    void stop()
    {
        counting = false;
        sizes = nullptr;
    }

    std::vector<size_t> list;
};

juce::String describe (const std::vector<size_t>& allocations)
{
    juce::StringArray text;
    for (auto size : allocations)
        text.add (juce::String ((juce::int64) size) + " bytes");
    return allocations.empty() ? juce::String ("none") : text.joinIntoString (", ");
}

// What the framework inside the module allocates on its own, as Debian's 7.0.5 builds it:
// - its VST3 wrapper copies a one-element vector of channel indices on every process call
//   (fixed in the framework's later releases);
// - a block that changes the latency posts the news to the message thread, and the Linux
//   message queue, empty since its last message, grows by eight pointers.
// Whatever else is left is ours.
std::vector<size_t> withoutTheFrameworks (std::vector<size_t> allocations, bool latencyChanged)
{
    auto removeOne = [&allocations] (size_t largest)
    {
        for (auto i = allocations.begin(); i != allocations.end(); ++i)
            if (*i <= largest)
                return (void) allocations.erase (i);
    };

    removeOne (sizeof (int) * 2);
    if (latencyChanged)
        removeOne (sizeof (void*) * 8);

    return allocations;
}
} // namespace

TEST (HostAllocations, NoneOfOursOnTheAudioThreadInTheFirstOrLaterBlocks)
{
    struct Case { const char* oversample; const char* softClip; const char* gain; const char* oversampleAfterPrepare; };
    const Case cases[] {
        { "OFF", "off", "0", nullptr },
        { "4X", "on", "3", nullptr },
        { "16X", "on", "6", nullptr },
        // As from a host that sends the project's values with the first block after starting.
        { "OFF", "on", "3", "8X" },
        { "2X", "off", "5", "16X" },
    };

    const auto block = TestSignal::sine (2, 512, 48000.0, 440.0, 0.5f);

    for (const auto& c : cases)
    {
        auto name = juce::String (c.oversample) + ", Soft Clip " + c.softClip + ", Gain " + c.gain;
        if (c.oversampleAfterPrepare != nullptr)
            name << ", then " << c.oversampleAfterPrepare;

        PluginHost host;
        juce::String error;
        ASSERT_TRUE (host.load (juce::File (TOVIK_VST3_BUNDLE), error)) << error;

        for (int round = 0; round < 2; ++round)
        {
            for (const auto& [id, text] : { std::pair { "Oversample", c.oversample }, { "SoftClip", c.softClip },
                                            { "Gain", c.gain }, { "CompressorAmount", "4" }, { "TripEnable", "on" } })
                ASSERT_TRUE (host.setParameterText (id, text)) << id;

            // Each prepare starts a run whose first block is the first a host plays.
            host.prepare (48000.0, 512);
            host.settleLatency();

            if (c.oversampleAfterPrepare != nullptr)
                host.setParameterText ("Oversample", c.oversampleAfterPrepare);

            for (int b = 0; b < 20; ++b)
            {
                auto audio = block;
                const auto latencyBefore = host.getPluginLatencySamples();
                AllocationLog log;
                host.processBlock (audio);
                log.stop();
                const auto latencyChanged = host.getPluginLatencySamples() != latencyBefore;

                EXPECT_TRUE (withoutTheFrameworks (log.list, latencyChanged).empty())
                    << name << ", prepare " << round + 1 << ", block " << b + 1 << ": " << describe (log.list);
            }
        }
    }
}
