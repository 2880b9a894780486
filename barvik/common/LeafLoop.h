#pragma once
// Marks a leaf loop: a function that walks pixels, runs or table entries and whose compares steer
// nothing outside it (the callers decide on what it returns), such as a row fill, a histogram, a
// binarizer's block loop, a resampler or a Reed-Solomon kernel. Fuzzing builds leave out its
// coverage tracing, which otherwise made the image fuzzers spend most of their time in such loops;
// it is kept out of line so that inlining cannot bring the tracing back. Address and undefined-
// behaviour checks stay, and other builds are unchanged.

#if defined(__clang__) && defined(BARVIK_FUZZING)
#define BARVIK_LEAF_LOOP __attribute__((no_sanitize("coverage"), noinline))
#else
#define BARVIK_LEAF_LOOP
#endif
