// The toolkit's heap: one replaceable allocator, so that tests can make an
// allocation fail.
#pragma once

#include <cstddef>

namespace pc {

// nullptr when the heap refuses (as the DOS heap does when it is exhausted).
void* Allocate(std::size_t size);
void Free(void* block);

// Lets the next `successes` allocations through and refuses every one after
// them; -1 lets all through (the power-on state).
void FailAllocationsAfter(int successes);
// Allocations made so far that have not been freed.
long LiveAllocations();

// A block owned by a scope: freed when the scope ends, also when an exception
// leaves it. Get() is nullptr when the heap refused.
class ScopedBlock {
 public:
  explicit ScopedBlock(std::size_t size) : block_(Allocate(size)) {}
  ~ScopedBlock() { Free(block_); }
  ScopedBlock(const ScopedBlock&) = delete;
  ScopedBlock& operator=(const ScopedBlock&) = delete;
  void* Get() const { return block_; }

 private:
  void* block_;
};

}  // namespace pc
