#include "platform/page_memory.h"

#include <sys/mman.h>

namespace platform {

void* ReserveAddressRange(size_t size) {
  void* p = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

bool CommitPages(void* address, size_t size) {
  return mprotect(address, size, PROT_READ | PROT_WRITE) == 0;
}

bool DecommitPages(void* address, size_t size) {
  // Replacing the mapping drops the pages' contents at once, as decommitting does on Windows.
  void* p = mmap(address, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED,
                 -1, 0);
  return p != MAP_FAILED;
}

void ReleaseAddressRange(void* address, size_t size) {
  if (address != nullptr) munmap(address, size);
}

}  // namespace platform
