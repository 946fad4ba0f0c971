// The Windows frame of VXMISC32: the state taken at attach (version record, NT flag), the
// scratch-buffer pool through which the W functions reach the single-byte system calls on
// Windows 95/98, the conversions those functions use, and the attach and detach steps.
#pragma once

#include <windows.h>

#include <cstddef>

namespace ovra::misc::win32 {

constexpr int kPoolSlots = 16;

// Attach: the version record, the NT flag, an empty pool, the conversion pair; then (after the
// memory manager's settings) the post to the change watcher.
void Attach(HMODULE module);
void PostWatcher();
void Detach();

// 1 on Windows NT. Tests force the Windows 95/98 path with SetNtFlag(false), since Wine
// reports NT.
bool IsNt();
void SetNtFlag(bool nt);

// The pool: a movable global block per slot, kept between uses and grown when too small.
void* PoolTake(size_t size);
int PoolGive(void* pointer);
void PoolRelease();

// Copies GetLastError() into the library's last-error value.
void RecordLastError();

// To cp932 in a pool buffer (give it back with PoolGive); null on failure (error recorded).
char* ToCp932(const char16_t* text);
// To UTF-16 in the caller's buffer: the boolean form (1 / 0) and the counting form (the count,
// or on failure the size needed).
int ToUtf16Bool(const char* text, char16_t* buffer, int size);
int ToUtf16Count(const char* text, char16_t* buffer, int size);

}  // namespace ovra::misc::win32
