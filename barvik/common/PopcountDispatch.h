#pragma once
// Bit counts at the speed of the machine running them. The baseline x86-64 target has no POPCNT
// instruction, so std::popcount there is a library call per word; a loop that counts on every
// word of a frame runs through withFastPopcount, which compiles its body a second time for CPUs
// that have the instruction and picks that copy at run time. Other targets run the body as it is.

#include <utility>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__POPCNT__)
#define BARVIK_POPCNT_DISPATCH 1
#endif

namespace Barvik::Common {

#ifdef BARVIK_POPCNT_DISPATCH
namespace Internal {

// The body must be inlined here (the always_inline attribute on the lambda) to be compiled for
// POPCNT.
template <typename Body>
__attribute__((target("popcnt"))) void runWithPopcnt(Body& body)
{
    body();
}

} // namespace Internal
#endif

/// Runs `body` (a callable taking no arguments, declared `[&]() __attribute__((always_inline))`
/// where the compiler supports it) with the fastest bit count the CPU offers.
template <typename Body>
void withFastPopcount(Body&& body)
{
#ifdef BARVIK_POPCNT_DISPATCH
    if (__builtin_cpu_supports("popcnt")) {
        Internal::runWithPopcnt(body);
        return;
    }
#endif
    body();
}

} // namespace Barvik::Common
