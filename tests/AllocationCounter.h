#pragma once

// Counts heap allocations made on the calling thread while it lives. The test executable's
// global operator new is replaced by a counting one (AudioThreadAllocationTests.cpp).
struct AllocationCounter
{
    AllocationCounter();
    ~AllocationCounter();
    int count() const;
};
