#pragma once
// Marks the field-arithmetic loops of Reed-Solomon coding. Fuzzing builds leave out their coverage
// tracing: their compares steer nothing (the decisions are taken outside them), yet tracing each
// one made a fuzzer spend most of its time in them on large blocks. Address and undefined-
// behaviour checks stay.

#if defined(__clang__) && defined(BARVIK_FUZZING)
#define BARVIK_ARITHMETIC_KERNEL __attribute__((no_sanitize("coverage")))
#else
#define BARVIK_ARITHMETIC_KERNEL
#endif
