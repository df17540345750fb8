#pragma once

// A run built for AVX-512, AVX2 and the baseline, chosen once when the module
// loads, without fused multiply-adds so every build gives the same numbers.
// ThreadSanitizer builds keep the baseline only: the loader runs the chooser
// before the sanitizer's runtime is up, which crashes the process.
#if TOVIK_SINGLE_TARGET
 #define TOVIK_TARGET_CLONES __attribute__ ((optimize ("fp-contract=off")))
#else
 #define TOVIK_TARGET_CLONES __attribute__ ((target_clones ("avx512f", "avx2", "default"), optimize ("fp-contract=off")))
#endif
