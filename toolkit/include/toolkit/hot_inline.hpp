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

// Whether a number of a layout known while compiling gets a renderer of
// its own, with the layout folded in (natively: a batch's figures), or
// goes through the one renderer every layout shares (the page, where each
// copy is bytes to download). Both write the same digits.
#ifndef TOOLKIT_LAYOUT_RENDERERS
#ifdef __EMSCRIPTEN__
#define TOOLKIT_LAYOUT_RENDERERS 0
#else
#define TOOLKIT_LAYOUT_RENDERERS 1
#endif
#endif
namespace toolkit {
inline constexpr bool layout_renderers = TOOLKIT_LAYOUT_RENDERERS;
}  // namespace toolkit
