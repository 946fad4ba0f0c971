#include "platform/page_memory.h"

#include <windows.h>

namespace platform {

void* ReserveAddressRange(size_t size) {
  return VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_READWRITE);
}

bool CommitPages(void* address, size_t size) {
  return VirtualAlloc(address, size, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

bool DecommitPages(void* address, size_t size) {
  return VirtualFree(address, size, MEM_DECOMMIT) != 0;
}

void ReleaseAddressRange(void* address, size_t size) {
  if (address != nullptr) VirtualFree(address, 0, MEM_RELEASE);
}

}  // namespace platform
