// Network drives over the system's network provider interface: connections, enumeration,
// connection information, and paths between drive letters and universal (UNC) names.
#include <windows.h>
#include <winnetwk.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "lib/misc/fl_path.h"
#include "lib/misc/misc_part2_api.h"
#include "lib/misc/win32/misc_frame.h"
#include "lib/misc/win32/net_drive_win32.h"

namespace {

namespace frame = ovra::misc::win32;

// Answers questions about network connections and paths through the Windows network provider
// calls, for single-byte and for UTF-16 callers. Several UTF-16 functions go straight to the
// system's wide calls when the NT flag is set and otherwise convert through pool buffers to the
// single-byte route; others take that route in both cases. Lookups walk the list of connected
// resources: DriveToUnc goes from a drive letter to its share, NET_GetConnectionInfoA matches by
// share name, and the path functions build on them. Enumeration handles are closed within the
// call, except those from NET_OpenEnumA and NET_OpenEnumW, which the caller ends with
// NET_CloseEnum.
bool EqualNoCase(const char* a, const char* b) { return lstrcmpiA(a, b) == 0; }

}  // namespace

namespace misc {

// A drive-letter path in its UNC form: the connected disk whose local name has the path's
// letter, its remote name and the path after the drive. *size is the destination's capacity;
// on a short destination it receives the size needed and the result is false.
bool DriveToUnc(const char* path, char* dest, DWORD* size) {
  // Only a path from a drive's root passes, such as Z:\a.txt. Z:a.txt is refused, because path + 2
  // is appended to the share name and has to begin with a backslash. The tests stop at the first
  // mismatch, so a short string is not read past its terminator.
  if (path == nullptr || !((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) ||
      path[1] != ':' || path[2] != '\\') {
    return false;
  }
  HANDLE e = nullptr;
  if (WNetOpenEnumA(RESOURCE_CONNECTED, RESOURCETYPE_DISK, 0, nullptr, &e) != NO_ERROR) return false;
  std::vector<uint8_t> buffer(1600);
  bool found = false, done = false;
  // Clearing bit 0x20 turns 'z' (0x7A) into 'Z' (0x5A); the local name is treated the same way
  // below, so case does not matter.
  const char letter = static_cast<char>(path[0] & ~0x20);
  while (!done) {
    DWORD count = 0xFFFFFFFF;
    DWORD bytes = static_cast<DWORD>(buffer.size());
    const DWORD rc = WNetEnumResourceA(e, &count, buffer.data(), &bytes);
    // The call is repeated with a buffer at least twice as large (1600 bytes, then 3200 or more),
    // so it grows even if the reported size does not.
    if (rc == ERROR_MORE_DATA) {
      buffer.resize(std::max<size_t>(bytes, buffer.size() * 2));
      continue;
    }
    if (rc != NO_ERROR) break;
    const auto* records = reinterpret_cast<const NETRESOURCEA*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
      const char* local = records[i].lpLocalName;
      const char* remote = records[i].lpRemoteName;
      if (local == nullptr || remote == nullptr || (local[0] & ~0x20) != letter) continue;
      // The size needed counts the terminator: \\srv\pub (9 characters) and \a.txt (6) need 16. On
      // success *size becomes 15, the length alone; when dest is short it becomes 16 and dest is
      // left untouched.
      const size_t need = std::strlen(remote) + std::strlen(path + 2) + 1;
      if (*size < need) {
        *size = static_cast<DWORD>(need);
      } else {
        std::strcpy(dest, remote);
        std::strcat(dest, path + 2);
        *size = static_cast<DWORD>(need - 1);
        found = true;
      }
      // A match ends the search whether or not it fitted. With no match *size keeps the caller's
      // value, which is how callers tell a short buffer from a missing connection.
      done = true;
      break;
    }
  }
  WNetCloseEnum(e);
  return found;
}

// Makes two passes over the same four strings, one to measure and one to write. The widened
// records point into out itself, so the block cannot be copied elsewhere and outlive out. A string
// that cannot be measured returns ERROR_INVALID_DATA before *needed is set.
DWORD WidenResources(const NETRESOURCEA* in, DWORD count, uint8_t* out, DWORD capacity,
                     DWORD* needed) {
  // The size first, so that what does not fit leaves the caller's buffer untouched.
  size_t total = static_cast<size_t>(count) * 2 * sizeof(NETRESOURCEW);
  for (DWORD i = 0; i < count; ++i) {
    const char* strings[4] = {in[i].lpLocalName, in[i].lpRemoteName, in[i].lpComment, in[i].lpProvider};
    for (const char* text : strings) {
      if (text == nullptr) continue;
      const int units = MultiByteToWideChar(932, 0, text, -1, nullptr, 0);
      if (units <= 0) return ERROR_INVALID_DATA;
      total += static_cast<size_t>(units) * sizeof(WCHAR);
    }
  }
  *needed = static_cast<DWORD>(total);
  if (total > capacity) return ERROR_MORE_DATA;
  // The strings start past room for twice the records. With the 32-byte records of a 32-bit build
  // and a count of 2 that is offset 128, although the records fill only the first 64 bytes.
  size_t at = static_cast<size_t>(count) * 2 * sizeof(NETRESOURCEW);
  for (DWORD i = 0; i < count; ++i) {
    NETRESOURCEW w = {};
    w.dwScope = in[i].dwScope;
    w.dwType = in[i].dwType;
    w.dwDisplayType = in[i].dwDisplayType;
    w.dwUsage = in[i].dwUsage;
    const char* strings[4] = {in[i].lpLocalName, in[i].lpRemoteName, in[i].lpComment, in[i].lpProvider};
    LPWSTR* targets[4] = {&w.lpLocalName, &w.lpRemoteName, &w.lpComment, &w.lpProvider};
    for (int k = 0; k < 4; ++k) {
      if (strings[k] == nullptr) continue;
      auto* text = reinterpret_cast<LPWSTR>(out + at);
      // The limit is in UTF-16 units, not bytes; the first pass has already shown that the string
      // fits.
      const int units = MultiByteToWideChar(932, 0, strings[k], -1, text,
                                            static_cast<int>((capacity - at) / sizeof(WCHAR)));
      *targets[k] = text;
      at += static_cast<size_t>(units) * sizeof(WCHAR);
    }
    std::memcpy(out + i * sizeof(NETRESOURCEW), &w, sizeof(w));
  }
  return NO_ERROR;
}

}  // namespace misc

extern "C" {

int32_t VXMAPI NET_IsNetworkAvailable() {
  HANDLE e = nullptr;
  if (WNetOpenEnumA(RESOURCE_CONNECTED, RESOURCETYPE_ANY, 0, nullptr, &e) != NO_ERROR) {
    frame::RecordLastError();
    return 0;
  }
  WNetCloseEnum(e);
  return 1;
}

int32_t VXMAPI NET_AddConnectionA(DWORD type, const char* local, const char* remote,
                                  const char* password, const char* user) {
  NETRESOURCEA r = {};
  r.dwType = type;
  r.lpLocalName = const_cast<char*>(local);
  r.lpRemoteName = const_cast<char*>(remote);
  if (WNetAddConnection2A(&r, password, user, 0) != NO_ERROR) {
    frame::RecordLastError();
    return 0;
  }
  return 1;
}

// FALSE means no forcing: the system refuses to end a connection that still has open files or
// jobs, and the caller sees that as 0.
int32_t VXMAPI NET_CancelConnectionA(const char* name) {
  if (WNetCancelConnection2A(name, 0, FALSE) != NO_ERROR) {
    frame::RecordLastError();
    return 0;
  }
  return 1;
}

int32_t VXMAPI NET_CancelConnectionW(const char16_t* name) {
  if (frame::IsNt()) {
    if (WNetCancelConnection2W(reinterpret_cast<LPCWSTR>(name), 0, FALSE) != NO_ERROR) {
      frame::RecordLastError();
      return 0;
    }
    return 1;
  }
  char* a = frame::ToCp932(name);
  if (a == nullptr) return 0;
  const int32_t r = NET_CancelConnectionA(a);
  frame::PoolGive(a);
  return r;
}

int32_t VXMAPI NET_OpenEnumA(DWORD scope, DWORD type, DWORD usage, NETRESOURCEA* container,
                             HANDLE* out) {
  if (WNetOpenEnumA(scope, type, usage, container, out) != NO_ERROR) {
    frame::RecordLastError();
    return 0;
  }
  return 1;
}

// Hands back the system's code instead of 1 or 0, so the caller can tell ERROR_NO_MORE_ITEMS, the
// normal end, from ERROR_MORE_DATA. The normal end is recorded as the last error too.
DWORD VXMAPI NET_EnumResourceA(HANDLE e, DWORD* count, void* buffer, DWORD* size) {
  const DWORD rc = WNetEnumResourceA(e, count, buffer, size);
  if (rc != NO_ERROR) frame::RecordLastError();
  return rc;
}

// Branches on the same NT flag as NET_OpenEnumW, so a handle opened there is read through the
// matching system form as long as the flag does not change in between.
DWORD VXMAPI NET_EnumResourceW(HANDLE e, DWORD* count, void* buffer, DWORD* size) {
  if (frame::IsNt()) {
    const DWORD rc = WNetEnumResourceW(e, count, buffer, size);
    if (rc != NO_ERROR) frame::RecordLastError();
    return rc;
  }
  // Records taken from the enumeration cannot be put back, so the single-byte call gets half
  // the caller's size: its records and strings then always fit once widened (a record keeps
  // its size, a string at most doubles), and "more data" from it asks for twice its size.
  const DWORD half = *size / 2;
  auto* scratch = static_cast<uint8_t*>(frame::PoolTake(half > 0 ? half : 1));
  if (scratch == nullptr) {
    frame::RecordLastError();
    return ERROR_MORE_DATA;
  }
  // With a caller's size of 4096 the single-byte call gets 2048, and widening a full buffer takes
  // at most 4096. If it asks for 3000 instead, the caller is told 6000.
  DWORD bytes = half;
  DWORD rc = WNetEnumResourceA(e, count, scratch, &bytes);
  if (rc != NO_ERROR) frame::RecordLastError();
  if (rc == ERROR_MORE_DATA) *size = bytes * 2;
  // Widening needs a real number of records. The signed test leaves out 0 and also 0xFFFFFFFF, the
  // request for as many as possible, which reads as -1.
  if (rc == NO_ERROR && static_cast<LONG>(*count) > 0) {
    DWORD needed = 0;
    rc = misc::WidenResources(reinterpret_cast<const NETRESOURCEA*>(scratch), *count,
                              static_cast<uint8_t*>(buffer), *size, &needed);
    if (rc == ERROR_MORE_DATA) {
      *size = needed;
      *count = 0;
    }
  }
  frame::PoolGive(scratch);
  return rc;
}

int32_t VXMAPI NET_CloseEnum(HANDLE e) {
  if (WNetCloseEnum(e) != NO_ERROR) frame::RecordLastError();
  return 0;
}

// Mode 2 takes a local name and gives the remote one; other modes take a remote name and give the
// local one. *kind becomes 0 for a drive, 1 for a printer and 2 for no connection. Finding no
// connection still returns 1 and leaves result untouched, so callers must check *kind too. result
// needs room for MAX_PATH characters.
int32_t VXMAPI NET_GetConnectionInfoA(int32_t mode, const char* name, char* result, int32_t* kind) {
  char remote[MAX_PATH];
  if (mode == 2) {
    DWORD size = MAX_PATH;
    const DWORD rc = WNetGetConnectionA(name, remote, &size);
    if (rc != NO_ERROR) {
      frame::RecordLastError();
      if (rc == ERROR_NO_NETWORK || rc == ERROR_NOT_CONNECTED) {
        *kind = 2;
        return 1;
      }
      return 0;
    }
  } else {
    lstrcpynA(remote, name, MAX_PATH);
  }
  HANDLE e = nullptr;
  const DWORD open = WNetOpenEnumA(RESOURCE_CONNECTED, RESOURCETYPE_ANY, 0, nullptr, &e);
  if (open != NO_ERROR) {
    frame::RecordLastError();
    if (open == ERROR_NO_NETWORK) {
      *kind = 2;
      return 1;
    }
    return 0;
  }
  std::vector<uint8_t> buffer(0x4000);
  int32_t answer = 1;
  *kind = 2;
  for (;;) {
    DWORD count = 1, size = 0x4000;
    const DWORD rc = WNetEnumResourceA(e, &count, buffer.data(), &size);
    if (rc == ERROR_NO_MORE_ITEMS || rc == ERROR_NO_NETWORK) break;
    if (rc != NO_ERROR) {
      frame::RecordLastError();
      answer = 0;
      break;
    }
    const auto* r = reinterpret_cast<const NETRESOURCEA*>(buffer.data());
    // A connection to the right share but without a local device has no drive or printer to
    // report, so the search goes on to later records.
    if (count == 0 || r->lpRemoteName == nullptr || !EqualNoCase(r->lpRemoteName, remote) ||
        r->lpLocalName == nullptr || r->lpLocalName[0] == 0 || r->dwScope != RESOURCE_CONNECTED) {
      continue;
    }
    // The colon is tested first, so Z: is a drive whatever its type. LPT1 becomes a printer
    // through its type, and another device fails the call with *kind still 2.
    if (r->lpLocalName[1] == ':') *kind = 0;
    else if (r->dwType == RESOURCETYPE_PRINT) *kind = 1;
    else {
      answer = 0;
      break;
    }
    lstrcpynA(result, mode == 2 ? remote : r->lpLocalName, MAX_PATH);
    break;
  }
  WNetCloseEnum(e);
  return answer;
}

int32_t VXMAPI NET_GetPathKindA(const char* path, int32_t question) {
  if (path == nullptr) return 0;
  const bool unc = path[0] == '\\' && path[1] == '\\';
  if (question == 1) {
    if (unc) return 2;
    const char* p = path;
    // The drive is stepped over before the root is looked for: C:\a leaves \a and answers 2, while
    // C:a leaves a and answers 1 (relative).
    if (((p[0] | 0x20) >= 'a' && (p[0] | 0x20) <= 'z') && p[1] == ':') p += 2;
    return p[0] == '\\' ? 2 : 1;
  }
  if (question == 2) {
    if (unc) return 1;
    char dest[MAX_PATH];
    DWORD size = MAX_PATH;
    // A size above MAX_PATH means the drive was found but its UNC name is too long for dest, which
    // still proves a network path.
    if (misc::DriveToUnc(path, dest, &size) || size > MAX_PATH) return 1;
    return 2;
  }
  return 0;
}

int32_t VXMAPI NET_GetPathKindW(const char16_t* path, int32_t question) {
  char* a = frame::ToCp932(path);
  if (a == nullptr) return 0;
  const int32_t r = NET_GetPathKindA(a, question);
  frame::PoolGive(a);
  return r;
}

// Returns the length of the text now in result, which is cut to size - 1 characters if need be. A
// return above MAX_PATH is instead the size needed, terminator included, with nothing copied; 0 is
// failure.
int32_t VXMAPI NET_GetUniversalNameLenA(const char* path, DWORD size, char* result) {
  char unc[MAX_PATH];
  DWORD need = MAX_PATH;
  if (misc::DriveToUnc(path, unc, &need)) {
    lstrcpynA(result, unc, static_cast<int>(size));
    return static_cast<int32_t>(std::strlen(result));
  }
  if (need > MAX_PATH) return static_cast<int32_t>(need);
  frame::RecordLastError();
  return 0;
}

int32_t VXMAPI NET_GetUniversalNameA(const char* path, DWORD size, char* result) {
  std::vector<char> unc(MAX_PATH);
  DWORD need = MAX_PATH;
  bool ok = misc::DriveToUnc(path, unc.data(), &need);
  // A retry makes sense only if need has grown; otherwise no connection matched. The second result
  // is tested as well, since connections can change between the calls.
  if (!ok && need > MAX_PATH) {
    unc.resize(need);
    ok = misc::DriveToUnc(path, unc.data(), &need);
  }
  if (!ok) {
    frame::RecordLastError();
    return 0;
  }
  if (size > 0) lstrcpynA(result, unc.data(), static_cast<int>(size));
  return 1;
}

int32_t VXMAPI NET_GetLocalPathLenA(const char* path, DWORD size, char* result) {
  if (path == nullptr) return 0;
  char drive[MAX_PATH], folder[MAX_PATH], name[MAX_PATH];
  FL_SplitFilePathA(path, drive, folder, name);
  char local[MAX_PATH];
  int32_t kind = 2;
  // The drive part is looked up as a remote name. With kind 2 local was never written, and a
  // printer has no drive letter to put in front.
  if (!NET_GetConnectionInfoA(1, drive, local, &kind) || kind != 0) return 0;
  const std::string out = std::string(local, 2) + (path + std::strlen(drive));
  // Nothing is copied when the path does not fit: the needed length says how much would.
  if (out.size() < size) std::memcpy(result, out.c_str(), out.size() + 1);
  return static_cast<int32_t>(out.size());
}

int32_t VXMAPI NET_GetLocalPathA(const char* path, DWORD size, char* result) {
  const int32_t n = NET_GetLocalPathLenA(path, size, result);
  // This is the same test as the one before the copy, so 1 means that result was written.
  return n > 0 && static_cast<DWORD>(n) < size ? 1 : 0;
}

// The W forms. Each string is converted into a pool buffer that every path gives back; a
// failed conversion fails the call before the system is asked.
namespace {

// Holds up to four pool buffers and gives them back when it goes out of scope, early returns
// included. Its pointers are good only while it lives. Convert an index once only, and do not copy
// the object, or a buffer would be given back twice.
struct Cp932Args {
  char* text[4] = {};
  ~Cp932Args() {
    for (char* t : text) {
      if (t != nullptr) frame::PoolGive(t);
    }
  }
  // False when a non-null argument could not be converted.
  bool Convert(int i, const char16_t* w) {
    // Null stays null, so an argument left out, such as the password, reaches the system as left
    // out.
    if (w == nullptr) return true;
    text[i] = frame::ToCp932(w);
    return text[i] != nullptr;
  }
};

LPCWSTR Wide(const char16_t* s) { return reinterpret_cast<LPCWSTR>(s); }
LPWSTR WideOut(char16_t* s) { return reinterpret_cast<LPWSTR>(s); }

}  // namespace

int32_t VXMAPI NET_AddConnectionW(DWORD type, const char16_t* local, const char16_t* remote,
                                  const char16_t* password, const char16_t* user) {
  if (frame::IsNt()) {
    NETRESOURCEW r = {};
    r.dwType = type;
    r.lpLocalName = const_cast<LPWSTR>(Wide(local));
    r.lpRemoteName = const_cast<LPWSTR>(Wide(remote));
    if (WNetAddConnection2W(&r, Wide(password), Wide(user), 0) != NO_ERROR) {
      frame::RecordLastError();
      return 0;
    }
    return 1;
  }
  if (remote == nullptr) return 0;
  Cp932Args a;
  if (!a.Convert(0, remote) || !a.Convert(1, local) || !a.Convert(2, password) ||
      !a.Convert(3, user)) {
    return 0;
  }
  return NET_AddConnectionA(type, a.text[1], a.text[0], a.text[2], a.text[3]);
}

int32_t VXMAPI NET_OpenEnumW(DWORD scope, DWORD type, DWORD usage, NETRESOURCEW* container,
                             HANDLE* out) {
  if (frame::IsNt()) {
    if (WNetOpenEnumW(scope, type, usage, container, out) != NO_ERROR) {
      frame::RecordLastError();
      return 0;
    }
    return 1;
  }
  if (container == nullptr) return NET_OpenEnumA(scope, type, usage, nullptr, out);
  Cp932Args a;
  if (!a.Convert(0, reinterpret_cast<const char16_t*>(container->lpLocalName)) ||
      !a.Convert(1, reinterpret_cast<const char16_t*>(container->lpRemoteName)) ||
      !a.Convert(2, reinterpret_cast<const char16_t*>(container->lpComment)) ||
      !a.Convert(3, reinterpret_cast<const char16_t*>(container->lpProvider))) {
    return 0;
  }
  // The container's numbers are the caller's too: a provider may look at its usage.
  NETRESOURCEA r = {};
  r.dwScope = container->dwScope;
  r.dwType = container->dwType;
  r.dwDisplayType = container->dwDisplayType;
  r.dwUsage = container->dwUsage;
  r.lpLocalName = a.text[0];
  r.lpRemoteName = a.text[1];
  r.lpComment = a.text[2];
  r.lpProvider = a.text[3];
  return NET_OpenEnumA(scope, type, usage, &r, out);
}

int32_t VXMAPI NET_GetConnectionInfoW(int32_t mode, const char16_t* name, char16_t* result,
                                      int32_t* kind) {
  if (name == nullptr) return 0;
  Cp932Args a;
  if (!a.Convert(0, name)) return 0;
  auto* answer = static_cast<char*>(frame::PoolTake(522));
  if (answer == nullptr) {
    frame::RecordLastError();
    return 0;
  }
  answer[0] = 0;
  int32_t r = NET_GetConnectionInfoA(mode, a.text[0], answer, kind);
  if (r == 1 && *kind != 2) {
    // A cp932 string has no more UTF-16 units than bytes, so its byte count with the terminator is
    // limit enough: Z: gives 3. With kind 2 there is no name to convert.
    r = frame::ToUtf16Bool(answer, result, static_cast<int>(std::strlen(answer) + 1));
  }
  frame::PoolGive(answer);
  return r;
}

namespace {

// The universal name of a drive path on Windows 95/98, in a pool buffer of at least first
// bytes (grown once to the size needed); null on failure.
char* UncThroughA(const char16_t* path, DWORD first) {
  Cp932Args a;
  if (path == nullptr || !a.Convert(0, path)) return nullptr;
  auto* unc = static_cast<char*>(frame::PoolTake(first));
  if (unc == nullptr) return nullptr;
  DWORD size = first;
  bool ok = misc::DriveToUnc(a.text[0], unc, &size);
  // size exceeds first only when a connection matched but its name did not fit. The old buffer
  // holds nothing worth keeping, so it goes back before the larger one is taken.
  if (!ok && size > first) {
    frame::PoolGive(unc);
    const DWORD need = size;
    unc = static_cast<char*>(frame::PoolTake(need));
    if (unc == nullptr) return nullptr;
    ok = misc::DriveToUnc(a.text[0], unc, &size);
  }
  if (!ok) {
    frame::PoolGive(unc);
    return nullptr;
  }
  return unc;
}

// WNetGetUniversalNameW into a 528-byte buffer, grown once to the size the system asks for.
DWORD UniversalW(const char16_t* path, std::vector<uint8_t>* info) {
  info->assign(528, 0);
  DWORD bytes = static_cast<DWORD>(info->size());
  DWORD rc = WNetGetUniversalNameW(Wide(path), UNIVERSAL_NAME_INFO_LEVEL, info->data(), &bytes);
  if (rc == ERROR_MORE_DATA && bytes > info->size()) {
    info->assign(bytes, 0);
    rc = WNetGetUniversalNameW(Wide(path), UNIVERSAL_NAME_INFO_LEVEL, info->data(), &bytes);
  }
  return rc;
}

// lpUniversalName points into the block that info holds, so that block must still be in place
// here. A name longer than size - 1 units is cut; with size 0 result is untouched.
void CopyUniversal(const std::vector<uint8_t>& info, char16_t* result, DWORD size) {
  const auto* name = reinterpret_cast<const UNIVERSAL_NAME_INFOW*>(info.data())->lpUniversalName;
  if (size > 0 && name != nullptr) lstrcpynW(WideOut(result), name, static_cast<int>(size));
}

}  // namespace

int32_t VXMAPI NET_GetUniversalNameW(const char16_t* path, DWORD size, char16_t* result) {
  if (frame::IsNt()) {
    std::vector<uint8_t> info;
    if (UniversalW(path, &info) != NO_ERROR) {
      frame::RecordLastError();
      return 0;
    }
    CopyUniversal(info, result, size);
    return 1;
  }
  char* unc = UncThroughA(path, 264);
  if (unc == nullptr) {
    frame::RecordLastError();
    return 0;
  }
  const int r = frame::ToUtf16Bool(unc, result, static_cast<int>(size));
  frame::PoolGive(unc);
  return r;
}

int32_t VXMAPI NET_GetUniversalNameLenW(const char16_t* path, DWORD size, char16_t* result) {
  if (frame::IsNt()) {
    std::vector<uint8_t> info;
    const DWORD rc = UniversalW(path, &info);
    if (rc != NO_ERROR) {
      frame::RecordLastError();
      return static_cast<int32_t>(rc);
    }
    CopyUniversal(info, result, size);
    return 0;
  }
  char* unc = UncThroughA(path, MAX_PATH);
  if (unc == nullptr) {
    frame::RecordLastError();
    return 0;
  }
  const int n = frame::ToUtf16Count(unc, result, static_cast<int>(size));
  frame::PoolGive(unc);
  return n;
}

int32_t VXMAPI NET_GetLocalPathLenW(const char16_t* path, DWORD size, char16_t* result) {
  if (path == nullptr) return 0;
  char16_t drive[MAX_PATH], folder[MAX_PATH], name[MAX_PATH];
  FL_SplitFilePathW(path, drive, folder, name);
  char16_t local[MAX_PATH];
  int32_t kind = 2;
  if (!NET_GetConnectionInfoW(1, drive, local, &kind) || kind != 0) return 0;
  const std::u16string out =
      std::u16string(local, 2) + (path + std::char_traits<char16_t>::length(drive));
  // As in the single-byte form: nothing is copied when the path does not fit.
  if (out.size() < size) std::memcpy(result, out.c_str(), (out.size() + 1) * sizeof(char16_t));
  return static_cast<int32_t>(out.size());
}

int32_t VXMAPI NET_GetLocalPathW(const char16_t* path, DWORD size, char16_t* result) {
  const int32_t n = NET_GetLocalPathLenW(path, size, result);
  return n > 0 && static_cast<DWORD>(n) < size ? 1 : 0;
}

}  // extern "C"
