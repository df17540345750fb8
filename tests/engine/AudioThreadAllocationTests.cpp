// Counts heap allocations made by the processor on the calling thread: the global
// operator new of this test executable is replaced by a counting one.

#include "AllocationCounter.h"
#include "ProcessorFixture.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
thread_local bool countingAllocations = false;
std::atomic<int> allocationCount { 0 };

void* allocate (std::size_t size)
{
    if (countingAllocations)
        ++allocationCount;

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

AllocationCounter::AllocationCounter() { allocationCount = 0; countingAllocations = true; }
AllocationCounter::~AllocationCounter() { countingAllocations = false; }
int AllocationCounter::count() const { return allocationCount.load(); }

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace
{
// Every module busy: driven and oversampled PRE, compressor, both filters, Trip on every target, Soft Clip.
void switchEverythingOn (TovikInput& p)
{
    ProcessorFixture::setChoice (p.gainParam, 4);
    ProcessorFixture::setChoice (p.highPassFrequencyParam, 4);
    ProcessorFixture::setChoice (p.lowPassFrequencyParam, 7);
    ProcessorFixture::setChoice (p.compressorAmountParam, 4);
    ProcessorFixture::setChoice (p.oversampleParam, 1);
    for (auto* trip : { p.tripHPFreqParam, p.tripLPFreqParam, p.tripHPQParam, p.tripLPQParam, p.tripVolumeParam })
        trip->setValue (0.8f);
    p.tripEnableParam->setValue (1.0f);
    p.softClipParam->setValue (1.0f);
}
} // namespace

TEST (AudioThreadAllocations, NoneWhileProcessingOrAutomating)
{
    auto p = std::make_unique<TovikInput>();
    switchEverythingOn (*p);
    p->prepareToPlay (48000.0, 512);

    auto input = ProcessorFixture::sine (2, 512, 48000.0, 330.0, 0.7f);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (42);

    auto processOneBlock = [&]
    {
        block.makeCopyOf (input, true);
        p->processBlock (block, midi);
    };

    for (int i = 0; i < 8; ++i)
        processOneBlock();

    {
        AllocationCounter counter;
        for (int i = 0; i < 200; ++i)
            processOneBlock();
        EXPECT_EQ (counter.count(), 0) << "steady processing";
    }

    for (auto* parameter : p->getParameters())
    {
        if (parameter == p->oversampleParam)
            continue;

        AllocationCounter counter;
        for (int i = 0; i < 40; ++i)
        {
            parameter->setValue (random.nextFloat());
            processOneBlock();
        }
        EXPECT_EQ (counter.count(), 0) << "automating " << parameter->getName (100);
    }

    {
        AllocationCounter counter;
        for (int i = 0; i < 20; ++i)
        {
            p->setModuleOrder ({ 3, 1, 0, 2 });
            p->triggerCaseSound();
            processOneBlock();
        }
        EXPECT_EQ (counter.count(), 0) << "module order and case sounds";
    }

    {
        // The saturators for every rate are built when prepared: the switch only copies one.
        AllocationCounter counter;
        for (int index : { 3, 0, 4, 1, 2 })
        {
            ProcessorFixture::setChoice (p->oversampleParam, index);
            processOneBlock();
        }
        EXPECT_EQ (counter.count(), 0) << "switching Oversample";
    }

    // Preparing builds them, which also shows that the counter sees the processor's allocations.
    AllocationCounter counter;
    p->prepareToPlay (44100.0, 512);
    EXPECT_GT (counter.count(), 0) << "prepareToPlay";
}
