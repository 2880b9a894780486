/*
 * Replaces the program's global new and delete with malloc and free, and counts bytes in use and
 * their high-water mark in two atomics that any thread may update.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

// The benchmark program's own heap accounting; the library keeps no such state.
std::atomic<size_t> inUse{0};
std::atomic<size_t> highest{0};

void* counted(size_t size)
{
    // A zero-byte request still gets a distinct non-null block, as operator new requires.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    // Counts the usable size malloc reserved, which can exceed the request; release subtracts the
    // same measure, so the total balances.
    const size_t now = inUse.fetch_add(malloc_usable_size(block)) + malloc_usable_size(block);
    size_t seen = highest.load();
    // A failed exchange reloads seen and retries, so a concurrent allocation never lowers the
    // peak.
    while (now > seen && !highest.compare_exchange_weak(seen, now)) {
    }
    return block;
}

void release(void* block) noexcept
{
    if (block == nullptr)
        return;
    inUse.fetch_sub(malloc_usable_size(block));
    std::free(block);
}

} // namespace

void* operator new(size_t size) { return counted(size); }
void* operator new[](size_t size) { return counted(size); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
// The sized forms ignore the size, because the count relies on the block's usable size.
void operator delete(void* block, size_t) noexcept { release(block); }
void operator delete[](void* block, size_t) noexcept { release(block); }

namespace Barvik::Bench::AllocationCounter {

size_t current() { return inUse.load(); }
size_t peak() { return highest.load(); }
size_t resetPeak()
{
    const size_t now = inUse.load();
    // The peak restarts at current use rather than zero, so a later peak includes memory still
    // held.
    highest.store(now);
    return now;
}

} // namespace Barvik::Bench::AllocationCounter
