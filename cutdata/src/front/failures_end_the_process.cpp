// The static cutdata's ends for what cannot happen in a run (the heap
// exhausted, a string past its largest size): libstdc++'s versions throw,
// and a throw brings the whole C++ exception runtime into the link, its
// emergency pool allocated before main and a dozen code pages more to map
// at start-up. Nothing in cutdata catches, so each such throw ended the
// process uncaught; here it ends it the same way, with the same lines on
// standard error as the terminate handler wrote and the same abort.
// (Only in the static Linux build, whose linker map a test reads; the
// other builds keep the library's own.)

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

[[noreturn]] void uncaught(const char* type, const char* what) {
  std::fputs("terminate called after throwing an instance of '", stderr);
  std::fputs(type, stderr);
  std::fputs("'\n  what():  ", stderr);
  std::fputs(what, stderr);
  std::fputs("\n", stderr);
  std::abort();
}

void* allocated(std::size_t size) {
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  uncaught("std::bad_alloc", "std::bad_alloc");
}

}  // namespace

// The global allocation functions, replaced (as a program may) by ones
// that end the process where the library's throw std::bad_alloc.
void* operator new(std::size_t size) { return allocated(size); }
void* operator new[](std::size_t size) { return allocated(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

// The helpers by which libstdc++'s containers and strings throw: every one
// cutdata reaches. One left out brings the library's own back, and with it
// a "multiple definition" error at the link.
namespace std {

void __throw_bad_alloc() { uncaught("std::bad_alloc", "std::bad_alloc"); }

void __throw_bad_array_new_length() {
  uncaught("std::bad_array_new_length", "std::bad_array_new_length");
}

void __throw_bad_function_call() { uncaught("std::bad_function_call", "bad_function_call"); }

void __throw_length_error(const char* what) { uncaught("std::length_error", what); }

void __throw_logic_error(const char* what) { uncaught("std::logic_error", what); }

// (The library formats these with its own %s and %zu, as printf does.)
void __throw_out_of_range_fmt(const char* format, ...) {
  std::fputs("terminate called after throwing an instance of 'std::out_of_range'\n  what():  ",
             stderr);
  va_list values;
  va_start(values, format);
  std::vfprintf(stderr, format, values);
  va_end(values);
  std::fputs("\n", stderr);
  std::abort();
}

}  // namespace std
