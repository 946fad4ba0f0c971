// The request and cache mappings of the handwriting exchange (layouts in hw_protocol.h), for the
// palette that makes them and the recogniser that answers them. The names are plain, not
// decorated with the user name: every process of the desktop's palettes meets the one recogniser.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace hw {

// A new request mapping of `size` bytes, mapped for writing: answers its number, or -1 when no
// number could be made. A name that already exists at creation belongs to another request (of
// this or another process) and is passed by, so a number is never shared.
int HwCreateRequest(uint32_t size, HANDLE* mapping, uint8_t** view);
// Opens request n for writing and maps the whole of it; *size is what the view may be read for
// (the mapping's pages). False when it cannot be opened or mapped.
bool HwOpenRequest(int n, HANDLE* mapping, uint8_t** view, size_t* size);
// Opens (making it first when there is none) the cache and maps `size` bytes of it for
// writing; null when that fails (the handle is then closed).
uint8_t* HwOpenCache(uint32_t size, HANDLE* mapping);
// Makes the cache with a zero head and keeps the creation handle for the process's life, so
// the cache outlives the palette that closed. False when it cannot be made.
bool HwCreateCache();
// Unmaps the view and closes the handle, each when there is one; clears both.
void HwCloseMapping(HANDLE* mapping, uint8_t** view);

}  // namespace hw
