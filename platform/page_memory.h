// Address space reserved once and committed page by page (VirtualAlloc on Windows, mmap and
// mprotect elsewhere). Used by allocators that want stable addresses for a large, sparsely
// used range: a reserved range costs no memory until parts of it are committed.
#pragma once

#include <cstddef>

namespace platform {

// The granularity Commit and Decommit work in; every address and size given to them is a
// multiple of it, counted from the start of a reservation.
constexpr size_t kMemoryPageSize = 4096;

// Reserves size bytes of inaccessible address space; nullptr when the range cannot be had.
void* ReserveAddressRange(size_t size);
// Makes [address, address + size) readable and writable and zero-filled the first time.
bool CommitPages(void* address, size_t size);
// Gives the memory back to the system; the range stays reserved and inaccessible, and a later
// commit gives zero-filled pages again.
bool DecommitPages(void* address, size_t size);
// Releases a whole reservation made by ReserveAddressRange (size as reserved).
void ReleaseAddressRange(void* address, size_t size);

}  // namespace platform
