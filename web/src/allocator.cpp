// The WebAssembly's malloc and free (emscripten links none: -sMALLOC=none).
// A run asks for few sizes, over and over: the words, the report, a
// record's buffer and the strings of its messages. So each block is a power
// of two, kept when freed on a list of its size for the next request of that
// size, and never split or joined: a tenth of the code of a general
// allocator (emmalloc), the page about 0.6 KB smaller gzipped, at the cost
// of up to twice the memory a run holds at its peak. New memory comes from
// the end of the heap, grown as emscripten grows it.
#include <emscripten/heap.h>

#include <cstddef>
#include <cstdint>

extern "C" unsigned char __heap_base;  // where the linker leaves the heap to start

namespace {

// Before each block, its size class (so that a block stays aligned to 16
// bytes, as malloc's blocks must be for any type).
constexpr std::size_t header = 16;
constexpr unsigned smallest = 5;  // 32 bytes, the header included
constexpr unsigned largest = 30;  // 1 GB: beyond it, no block

struct FreeBlock {
  FreeBlock* next;
};
FreeBlock* free_blocks[largest + 1];

// The heap's end so far: it starts aligned to 16 bytes, and every request
// is a power of two of at least 32, so it stays aligned.
std::uintptr_t heap_end = 0;

void* more_memory(std::size_t size) {
  if (heap_end == 0) {
    heap_end = (reinterpret_cast<std::uintptr_t>(&__heap_base) + header - 1) / header * header;
  }
  const std::uintptr_t end = heap_end + size;
  if (end < heap_end) return nullptr;
  // Growing the memory through emscripten lets the JavaScript see it grown.
  if (end > emscripten_get_heap_size() && !emscripten_resize_heap(end)) return nullptr;
  void* start = reinterpret_cast<void*>(heap_end);
  heap_end = end;
  return start;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) {
  if (size > (std::size_t{1} << largest) - header) return nullptr;
  unsigned size_class = smallest;
  while ((std::size_t{1} << size_class) < size + header) ++size_class;
  if (FreeBlock* block = free_blocks[size_class]) {
    free_blocks[size_class] = block->next;
    return block;
  }
  void* memory = more_memory(std::size_t{1} << size_class);
  if (!memory) return nullptr;
  auto* start = static_cast<unsigned char*>(memory);
  *reinterpret_cast<unsigned*>(start) = size_class;
  return start + header;
}

void free(void* block) {
  if (!block) return;
  const unsigned size_class = *reinterpret_cast<unsigned*>(static_cast<unsigned char*>(block) - header);
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = free_blocks[size_class];
  free_blocks[size_class] = freed;
}

}  // extern "C"
