#include "tools/handwriting/win32/hw_mappings.h"

#include <cstring>
#include <string>

#include "tools/handwriting/protocol/hw_protocol.h"
#include "platform/win32/wide.h"

namespace hw {

namespace {

using platform::win32::Wide;

HANDLE g_cacheCreation = nullptr;

}  // namespace

int HwCreateRequest(uint32_t size, HANDLE* mapping, uint8_t** view) {
  *mapping = nullptr;
  *view = nullptr;
  HANDLE made = nullptr;
  const int n = PickRequestNumber([&](int k) {
    HANDLE h = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size,
                                  Wide(RequestMappingName(k)).c_str());
    if (!h) {
      // A name held by an object this user may not open is taken as well.
      return GetLastError() == ERROR_ACCESS_DENIED ? CreateOutcome::kTaken : CreateOutcome::kFailed;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
      CloseHandle(h);
      return CreateOutcome::kTaken;
    }
    made = h;
    return CreateOutcome::kCreated;
  });
  if (n < 0) return -1;
  void* v = MapViewOfFile(made, FILE_MAP_WRITE, 0, 0, size);
  if (!v) {
    CloseHandle(made);
    return -1;
  }
  *mapping = made;
  *view = static_cast<uint8_t*>(v);
  return n;
}

bool HwOpenRequest(int n, HANDLE* mapping, uint8_t** view, size_t* size) {
  *mapping = nullptr;
  *view = nullptr;
  *size = 0;
  HANDLE h = OpenFileMappingW(FILE_MAP_WRITE, FALSE, Wide(RequestMappingName(n)).c_str());
  if (!h) return false;
  void* v = MapViewOfFile(h, FILE_MAP_WRITE, 0, 0, 0);
  if (!v) {
    CloseHandle(h);
    return false;
  }
  // The view's own extent bounds every read: the byte count inside is another process's word.
  MEMORY_BASIC_INFORMATION info{};
  if (VirtualQuery(v, &info, sizeof info) == 0) {
    UnmapViewOfFile(v);
    CloseHandle(h);
    return false;
  }
  *mapping = h;
  *view = static_cast<uint8_t*>(v);
  *size = info.RegionSize;
  return true;
}

bool HwCreateCache() {
  if (g_cacheCreation) return true;
  HANDLE h = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kCacheSize,
                                Wide(kCacheMappingName).c_str());
  if (!h) return false;
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  if (!existed) {
    void* v = MapViewOfFile(h, FILE_MAP_WRITE, 0, 0, kRequestHead);
    if (v) {
      std::memset(v, 0, kRequestHead);
      UnmapViewOfFile(v);
    }
  }
  g_cacheCreation = h;
  return true;
}

uint8_t* HwOpenCache(uint32_t size, HANDLE* mapping) {
  *mapping = nullptr;
  HANDLE h = OpenFileMappingW(FILE_MAP_WRITE, FALSE, Wide(kCacheMappingName).c_str());
  if (!h && HwCreateCache())
    h = OpenFileMappingW(FILE_MAP_WRITE, FALSE, Wide(kCacheMappingName).c_str());
  if (!h) return nullptr;
  void* v = size <= kCacheSize ? MapViewOfFile(h, FILE_MAP_WRITE, 0, 0, size) : nullptr;
  if (!v) {
    CloseHandle(h);
    return nullptr;
  }
  *mapping = h;
  return static_cast<uint8_t*>(v);
}

void HwCloseMapping(HANDLE* mapping, uint8_t** view) {
  if (*view) UnmapViewOfFile(*view);
  if (*mapping) CloseHandle(*mapping);
  *view = nullptr;
  *mapping = nullptr;
}

}  // namespace hw
