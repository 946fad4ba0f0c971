// Heap blocks of the conversion core. The core never throws on a short heap: a failed block is
// an error return, so every allocation goes through here, where tests can make the Nth one fail.
#pragma once

#include <cstddef>

namespace ovra::core {

// nullptr when the heap is short (or a failure is injected). Blocks are not initialised.
void* CoreAlloc(size_t bytes);
// Zero-filled block, or nullptr.
void* CoreAllocZero(size_t bytes);
void CoreFree(void* block);

// Makes the nth following CoreAlloc/CoreAllocZero call fail (1 = the next one); 0 disarms.
void FailNthAllocForTesting(int n);

}  // namespace ovra::core
