#pragma once

// A table worked out on its first use (from a registry, say) and kept for
// the process. Not a function-local static: its guard would bring the C++
// exception runtime into the program. The Python module's threads may
// reach the first use together: each then works the table out, the first
// one kept is the one every caller sees, and the others are dropped.

#include <atomic>

namespace toolkit {

template <class Table, class Make>
const Table& made_once(std::atomic<const Table*>& kept, Make make) {
  const Table* table = kept.load(std::memory_order_acquire);
  if (table) return *table;
  const Table* made = new Table(make());
  if (kept.compare_exchange_strong(table, made, std::memory_order_acq_rel,
                                   std::memory_order_acquire)) {
    return *made;
  }
  delete made;
  return *table;
}

}  // namespace toolkit
