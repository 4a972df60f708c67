/*
 * Wraps malloc and free with a countdown that can refuse allocations and a count of the blocks
 * still held.
 */
#include "pc/heap.h"

#include <cstdlib>

namespace pc {
namespace {
int allowed = -1;
long live = 0;
}  // namespace

void* Allocate(std::size_t size) {
  if (allowed == 0) return nullptr;
  if (allowed > 0) --allowed;
  // malloc(0) may return null, which would look like a refusal.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block) ++live;
  return block;
}

void Free(void* block) {
  if (!block) return;
  std::free(block);
  --live;
}

void FailAllocationsAfter(int successes) { allowed = successes; }

long LiveAllocations() { return live; }

}  // namespace pc
