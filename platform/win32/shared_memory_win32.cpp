// Named shared memory (page-file backed sections) and named mutexes on Windows. Names pass
// through MapObjectName, which turns the folder paths in them into valid object names.
#include "platform/win32/win32_util.h"

#include "platform/shared_memory.h"

namespace platform {

using win32::LastErr;
using win32::Wide;

namespace {

// What NtQuerySection tells of a section (SectionBasicInformation).
struct SectionBasicInformation {
  void* base;
  ULONG attributes;
  LARGE_INTEGER size;
};
static_assert(sizeof(void*) != 4 || sizeof(SectionBasicInformation) == 16,
              "SectionBasicInformation is filled in by ntdll");

using NtQuerySectionFn = LONG(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);

// The exact size of a section (views only show it rounded to pages); 0 when unknown.
uint64_t SectionSize(HANDLE section) {
  static const NtQuerySectionFn query = reinterpret_cast<NtQuerySectionFn>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQuerySection")));
  if (query == nullptr) return 0;
  SectionBasicInformation info = {};
  ULONG length = 0;
  if (query(section, 0, &info, sizeof info, &length) != 0) return 0;
  return static_cast<uint64_t>(info.size.QuadPart);
}

// Maps size bytes of the section, refusing a section smaller than that.
Err MapView(HANDLE section, uint32_t size, void** data) {
  const uint64_t have = SectionSize(section);
  if (have != 0 && have < size) return Err::kInvalidArgument;
  void* view = ::MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, size);
  if (view == nullptr) return LastErr();
  *data = view;
  return Err::kOk;
}

}  // namespace

SharedMemory::~SharedMemory() { Close(); }

Err SharedMemory::OpenOrCreate(const std::u16string& name, uint32_t size, bool* created) {
  if (created != nullptr) *created = false;
  if (IsOpen() || mapping_ != nullptr) return Err::kInvalidArgument;
  if (name.empty() || size == 0) return Err::kInvalidArgument;
  const HANDLE section = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                              size, Wide(MapObjectName(name)).c_str());
  if (section == nullptr) return LastErr();
  const bool existed = ::GetLastError() == ERROR_ALREADY_EXISTS;
  void* data = nullptr;
  const Err e = MapView(section, size, &data);
  if (!Ok(e)) {
    ::CloseHandle(section);
    return e;
  }
  mapping_ = section;
  data_ = data;
  size_ = size;
  if (created != nullptr) *created = !existed;
  return Err::kOk;
}

Err SharedMemory::OpenExisting(const std::u16string& name, uint32_t size) {
  if (IsOpen() || mapping_ != nullptr) return Err::kInvalidArgument;
  if (name.empty() || size == 0) return Err::kInvalidArgument;
  const HANDLE section =
      ::OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, Wide(MapObjectName(name)).c_str());
  if (section == nullptr) return LastErr();
  void* data = nullptr;
  const Err e = MapView(section, size, &data);
  if (!Ok(e)) {
    ::CloseHandle(section);
    return e;
  }
  mapping_ = section;
  data_ = data;
  size_ = size;
  return Err::kOk;
}

void SharedMemory::Close() {
  if (data_ != nullptr) ::UnmapViewOfFile(data_);
  if (mapping_ != nullptr) ::CloseHandle(static_cast<HANDLE>(mapping_));
  data_ = nullptr;
  mapping_ = nullptr;
  size_ = 0;
}

NamedMutex::~NamedMutex() { Close(); }

Err NamedMutex::Open(const std::u16string& name, bool* created) {
  if (created != nullptr) *created = false;
  if (handle_ != nullptr) return Err::kInvalidArgument;
  if (name.empty()) return Err::kInvalidArgument;
  const HANDLE h = ::CreateMutexW(nullptr, FALSE, Wide(MapObjectName(name)).c_str());
  if (h == nullptr) return LastErr();
  if (created != nullptr) *created = ::GetLastError() != ERROR_ALREADY_EXISTS;
  handle_ = h;
  return Err::kOk;
}

void NamedMutex::Close() {
  if (handle_ != nullptr) ::CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
}

bool NamedMutex::IsOpen() const { return handle_ != nullptr; }

NamedMutex::Wait NamedMutex::Lock(uint32_t timeout_ms) {
  if (handle_ == nullptr) return Wait::kFailed;
  switch (::WaitForSingleObject(static_cast<HANDLE>(handle_), timeout_ms)) {
    case WAIT_OBJECT_0: return Wait::kAcquired;
    case WAIT_ABANDONED: return Wait::kAbandoned;
    case WAIT_TIMEOUT: return Wait::kTimeout;
    default: return Wait::kFailed;
  }
}

void NamedMutex::Unlock() {
  if (handle_ != nullptr) ::ReleaseMutex(static_cast<HANDLE>(handle_));
}

}  // namespace platform
