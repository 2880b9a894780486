#pragma once
// Heap bytes in use, counted by replacing the global allocation functions of the benchmark
// program (so only there). Used to report peak memory, never to time anything.

#include <cstddef>

namespace Barvik::Bench::AllocationCounter {

/// Bytes allocated and not yet freed.
size_t current();
/// The most bytes in use at once since the last resetPeak.
size_t peak();
/// Starts a new peak at the current use, which it returns.
size_t resetPeak();

} // namespace Barvik::Bench::AllocationCounter
