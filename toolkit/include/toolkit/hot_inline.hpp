#pragma once

// A step of a batch's hot path that is inlined into its callers whatever
// the optimiser thinks of its size (a record's fields, a figure's digits):
// forced where a job's time counts, and left to the size optimiser in the
// page's WebAssembly, where the bytes downloaded count instead.
#ifdef __EMSCRIPTEN__
#define TOOLKIT_HOT_INLINE
#else
#define TOOLKIT_HOT_INLINE [[gnu::always_inline]]
#endif
