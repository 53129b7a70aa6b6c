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

// Whether the common cases get code of their own beside the general code
// that covers them too (a number's renderer with its layout folded in, a
// short way for the usual values, a table made once for every job):
// natively, for a batch's speed; in the page the general code alone, each
// copy being bytes to download. Both write the same bytes (a native build
// with -DTOOLKIT_SPEED_PATHS=0 runs the general code).
#ifndef TOOLKIT_SPEED_PATHS
#ifdef __EMSCRIPTEN__
#define TOOLKIT_SPEED_PATHS 0
#else
#define TOOLKIT_SPEED_PATHS 1
#endif
#endif
namespace toolkit {
inline constexpr bool speed_paths = TOOLKIT_SPEED_PATHS;
}  // namespace toolkit
