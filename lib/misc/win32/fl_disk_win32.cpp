// Folders, the current folder and its root, disks, volumes and drive tests. The W forms take
// the W-on-9x rule: the wide call on NT, else Shift-JIS through the pool and the A form; a name
// that cannot be converted fails with error 267.
#include <windows.h>
#include <winioctl.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "lib/misc/misc_part2_api.h"
#include "lib/misc/misc_state.h"
#include "lib/misc/win32/fl_disk_win32.h"
#include "lib/misc/win32/fl_util_win32.h"
#include "lib/misc/win32/misc_frame.h"

namespace {

namespace frame = ovra::misc::win32;
using frame::Bool;
using frame::W;

// Runs fn on the Shift-JIS form of text; fail with error 267 when it cannot be converted.
template <typename R, typename Fn>
R OnCp932(const char16_t* text, R fail, Fn fn) {
  // Null skips the conversion and reaches fn as null, because null has a meaning of its own for
  // some calls: the current root for GetDriveType, or removing the label for SetVolumeLabel.
  if (text == nullptr) return fn(nullptr);
  char* a = frame::ToCp932(text);
  if (a == nullptr) {
    ovra::misc::SetLastErrorValue(ERROR_DIRECTORY);
    return fail;
  }
  // The converted text is lent only for the length of this call. The result is held in r so that
  // the buffer can go back to the pool before returning, and fn must not keep the pointer.
  R r = fn(a);
  frame::PoolGive(a);
  return r;
}

// The current root: "X:" or "\\server\share"; empty with error 50 otherwise.
bool CurrentRoot(std::string* root) {
  char folder[MAX_PATH];
  const DWORD n = GetCurrentDirectoryA(MAX_PATH, folder);
  // On success the count leaves out the terminator; when the buffer is too small it is the size
  // needed, so a count of MAX_PATH or more means that folder holds no usable path.
  if (n == 0 || n >= MAX_PATH) {
    frame::RecordLastError();
    return false;
  }
  const std::string s(folder, n);
  // Setting bit 0x20 folds ASCII capitals to small letters, so "C:\Temp" and "c:\Temp" both pass.
  // The root keeps the letter's own case and drops the backslash, giving "C:".
  if (s.size() >= 3 && ((s[0] | 0x20) >= 'a' && (s[0] | 0x20) <= 'z') && s[1] == ':' && s[2] == '\\') {
    *root = s.substr(0, 2);
    return true;
  }
  if (s.size() >= 2 && s[0] == '\\' && s[1] == '\\') {
    const size_t server_end = s.find('\\', 2);
    // The share ends at the second backslash after the leading pair. In "\\srv\pub\a" the server
    // ends at index 5 and the share at 9, so the root is "\\srv\pub". If either backslash is
    // missing, npos makes substr take the whole string.
    const size_t share_end = server_end == std::string::npos ? std::string::npos : s.find('\\', server_end + 1);
    *root = s.substr(0, share_end);
    return true;
  }
  ovra::misc::SetLastErrorValue(ERROR_NOT_SUPPORTED);
  return false;
}

// "VXRSCH32.DLL" in the folder of the module holding this code; null when it is not there.
HMODULE LoadMeterLibrary() {
  HMODULE self = nullptr;
  // The address of this very function identifies the module, so the result is right whether the
  // code is linked into a DLL or an executable. The reference count is left alone, so no
  // FreeLibrary is owed for self.
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&LoadMeterLibrary), &self)) {
    return nullptr;
  }
  wchar_t path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
  // A count equal to the buffer size means the path was cut off, and a cut path would name the
  // wrong folder.
  if (n == 0 || n >= MAX_PATH) return nullptr;
  std::wstring file(path, n);
  const size_t slash = file.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return nullptr;
  // Keeps the separator, so the file name can be appended directly.
  file.resize(slash + 1);
  file += L"VXRSCH32.DLL";
  // With a full path, the altered search path makes Windows look for the library's own
  // dependencies in its folder first, instead of in the folder of the running program.
  return LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

namespace misc {

// Sorts a Windows MEDIA_TYPE value into 0 for no floppy, or a floppy kind of 1, 2 or 3. The values
// 11 and 12 are RemovableMedia and FixedMedia, which describe no floppy format.
int FloppyKindOfMediaType(uint32_t media) {
  switch (media) {
    case 2: case 3: case 4: case 5: case 14: case 17: case 18: case 20: case 21:
      return 1;
    case 13:
      return 3;
    case 11: case 12:
      return 0;
    default:
      // Takes what the cases above leave of 1 to 21, so 1, 6 to 10, 15, 16 and 19 give 2. Zero and
      // anything from 22 up give 0.
      return media >= 1 && media <= 21 ? 2 : 0;
  }
}

}  // namespace misc

extern "C" {

int32_t VXMAPI FL_CreateDirA(const char* folder) {
  // The null descriptor gives the new folder default security. Only the last part of the path is
  // created: a missing parent or an existing folder makes the call fail.
  SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
  return Bool(CreateDirectoryA(folder, &sa));
}
int32_t VXMAPI FL_CreateDirW(const char16_t* folder) {
  if (!frame::IsNt()) return OnCp932(folder, 0, [](const char* a) { return FL_CreateDirA(a); });
  SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
  return Bool(CreateDirectoryW(W(folder), &sa));
}
int32_t VXMAPI FL_RemoveDirA(const char* folder) { return Bool(RemoveDirectoryA(folder)); }
int32_t VXMAPI FL_RemoveDirW(const char16_t* folder) {
  if (!frame::IsNt()) return OnCp932(folder, 0, [](const char* a) { return FL_RemoveDirA(a); });
  return Bool(RemoveDirectoryW(W(folder)));
}
int32_t VXMAPI FL_SetCurDirA(const char* folder) { return Bool(SetCurrentDirectoryA(folder)); }
int32_t VXMAPI FL_SetCurDirW(const char16_t* folder) {
  if (!frame::IsNt()) return OnCp932(folder, 0, [](const char* a) { return FL_SetCurDirA(a); });
  return Bool(SetCurrentDirectoryW(W(folder)));
}
int32_t VXMAPI FL_SetCurDriveA(const char* path) {
  // The tests run in this order so that an empty string is never read past its terminator.
  if (path != nullptr && path[0] != 0 && path[1] == ':') {
    // Only the letter and colon are passed on, so "D:\x\y" becomes "D:". Without a backslash this
    // is a drive-relative name, which Windows resolves to the folder remembered for that drive,
    // not necessarily its root.
    const char drive[3] = {path[0], ':', 0};
    return Bool(SetCurrentDirectoryA(drive));
  }
  // Paths without a drive letter, such as "\\srv\pub", are used whole.
  return Bool(SetCurrentDirectoryA(path));
}
int32_t VXMAPI FL_SetCurDriveW(const char16_t* path) {
  if (!frame::IsNt()) return OnCp932(path, 0, [](const char* a) { return FL_SetCurDriveA(a); });
  if (path != nullptr && path[0] != 0 && path[1] == u':') {
    const char16_t drive[3] = {path[0], u':', 0};
    return Bool(SetCurrentDirectoryW(W(drive)));
  }
  return Bool(SetCurrentDirectoryW(W(path)));
}

int32_t VXMAPI FL_GetCurDirA(DWORD capacity, char* buffer) {
  const DWORD n = GetCurrentDirectoryA(capacity, buffer);
  if (n == 0) frame::RecordLastError();
  // The count tells success from a short buffer. For "C:\Temp", a capacity of 8 gives 7 and so 1,
  // while a capacity of 7 gives the needed size 8 and so 0.
  return n >= 1 && n < capacity ? 1 : 0;
}
// Hands back the raw count: the length without the terminator on success, the size needed with it
// when the buffer is too small, and 0 on failure. A caller has to compare the result with capacity
// before using the buffer.
int32_t VXMAPI FL_GetCurDirExA(DWORD capacity, char* buffer) {
  const DWORD n = GetCurrentDirectoryA(capacity, buffer);
  if (n == 0) frame::RecordLastError();
  return static_cast<int32_t>(n);
}
int32_t VXMAPI FL_GetCurDirExW(DWORD capacity, char16_t* buffer) {
  if (frame::IsNt()) {
    const DWORD n = GetCurrentDirectoryW(capacity, reinterpret_cast<LPWSTR>(buffer));
    if (n == 0) frame::RecordLastError();
    return static_cast<int32_t>(n);
  }
  char folder[MAX_PATH];
  const DWORD n = GetCurrentDirectoryA(MAX_PATH, folder);
  if (n == 0 || n >= MAX_PATH) {
    frame::RecordLastError();
    return 0;
  }
  return frame::ToUtf16Count(folder, buffer, static_cast<int>(capacity));
}
int32_t VXMAPI FL_GetCurDirW(DWORD capacity, char16_t* buffer) {
  const int32_t n = FL_GetCurDirExW(capacity, buffer);
  return n >= 1 && static_cast<DWORD>(n) < capacity ? n : 0;
}

int32_t VXMAPI FL_GetCurRootA(DWORD capacity, char* buffer) {
  std::string root;
  if (!CurrentRoot(&root)) return 0;
  if (root.size() == 2) {
    std::memcpy(buffer, root.c_str(), 3);  // a drive root goes in whatever the capacity
  } else {
    const size_t n = std::min<size_t>(capacity, root.size() + 1);
    std::memcpy(buffer, root.c_str(), n);
  }
  return 1;
}
// A result below capacity is the length copied; a result above it is the size needed, and the
// buffer is then untouched. "C:" gives 2 with a capacity of 3, but 3 with a capacity of 2. Zero
// means there is no root to report.
int32_t VXMAPI FL_GetCurRootExA(DWORD capacity, char* buffer) {
  std::string root;
  if (!CurrentRoot(&root)) return 0;
  if (root.size() == 2) {
    if (capacity < 3) return 3;
    std::memcpy(buffer, root.c_str(), 3);
    return 2;
  }
  if (capacity < root.size() + 1) return static_cast<int32_t>(root.size() + 1);
  std::memcpy(buffer, root.c_str(), root.size() + 1);
  return static_cast<int32_t>(root.size());
}
int32_t VXMAPI FL_GetCurRootExW(DWORD capacity, char16_t* buffer) {
  std::string root;
  if (!CurrentRoot(&root)) return 0;
  // The count of the conversion includes the terminator.
  const int n = frame::ToUtf16Count(root.c_str(), buffer, static_cast<int>(capacity));
  // Equality with capacity is accepted here because the terminator is already counted: "C:" gives
  // 3 and exactly fills three characters, where the A form reports 2.
  return n >= 1 && static_cast<DWORD>(n) <= capacity ? n : 0;
}
int32_t VXMAPI FL_GetCurRootW(DWORD capacity, char16_t* buffer) {
  return FL_GetCurRootExW(capacity, buffer) > 0 ? 1 : 0;
}

// Tests by doing: it creates an empty file in the folder and deletes it again, so permissions and
// read-only media are covered without being examined. The folder is briefly changed by the call.
int32_t VXMAPI FL_IsWritableDirA(const char* folder) {
  if (folder == nullptr) return 0;
  const DWORD attributes = GetFileAttributesA(folder);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  std::string probe = folder;
  if (probe.empty() || probe.back() != '\\') probe += '\\';
  probe += "~FL~_~_~.$$$";
  // A file already bearing the probe name is left alone, and the answer is 0.
  if (GetFileAttributesA(probe.c_str()) != INVALID_FILE_ATTRIBUTES) return 0;
  // CREATE_NEW fails if the name has appeared since the check above, so a file that belongs to
  // someone else is neither overwritten nor deleted below.
  HANDLE h = CreateFileA(probe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Bool(FALSE);
  // The handle was opened without sharing, so it has to be closed before the delete can succeed.
  if (!CloseHandle(h)) return Bool(FALSE);
  // A folder that accepts new files but refuses to delete them counts as not writable.
  return Bool(DeleteFileA(probe.c_str()));
}
// Converts on NT too, so a folder name with no Shift-JIS form gives 0 there as well.
int32_t VXMAPI FL_IsWritableDirW(const char16_t* folder) {
  return OnCp932(folder, 0, [](const char* a) { return FL_IsWritableDirA(a); });
}

// Gives sectors per cluster, bytes per sector and free clusters; the free space is their product.
// With 8, 512 and 2,000,000 that is 8,192,000,000, beyond 32 bits, so callers must multiply in 64.
int32_t VXMAPI FL_GetDiskFreeA(const char* root, DWORD* sectors, DWORD* bytes, DWORD* clusters) {
  DWORD s, b, f, t;
  if (!GetDiskFreeSpaceA(root, &s, &b, &f, &t)) return Bool(FALSE);
  // Each output may be null, and none is written when the query fails.
  if (sectors) *sectors = s;
  if (bytes) *bytes = b;
  if (clusters) *clusters = f;
  return 1;
}
int32_t VXMAPI FL_GetDiskFreeW(const char16_t* root, DWORD* sectors, DWORD* bytes, DWORD* clusters) {
  if (!frame::IsNt()) {
    return OnCp932(root, 0, [&](const char* a) { return FL_GetDiskFreeA(a, sectors, bytes, clusters); });
  }
  DWORD s, b, f, t;
  if (!GetDiskFreeSpaceW(W(root), &s, &b, &f, &t)) return Bool(FALSE);
  if (sectors) *sectors = s;
  if (bytes) *bytes = b;
  if (clusters) *clusters = f;
  return 1;
}
// Works like FL_GetDiskFreeA, except that the last output is the total number of clusters on the
// disk instead of the free ones.
int32_t VXMAPI FL_GetDiskTotalA(const char* root, DWORD* sectors, DWORD* bytes, DWORD* clusters) {
  DWORD s, b, f, t;
  if (!GetDiskFreeSpaceA(root, &s, &b, &f, &t)) return Bool(FALSE);
  if (sectors) *sectors = s;
  if (bytes) *bytes = b;
  if (clusters) *clusters = t;
  return 1;
}
int32_t VXMAPI FL_GetDiskTotalW(const char16_t* root, DWORD* sectors, DWORD* bytes, DWORD* clusters) {
  if (!frame::IsNt()) {
    return OnCp932(root, 0, [&](const char* a) { return FL_GetDiskTotalA(a, sectors, bytes, clusters); });
  }
  DWORD s, b, f, t;
  if (!GetDiskFreeSpaceW(W(root), &s, &b, &f, &t)) return Bool(FALSE);
  if (sectors) *sectors = s;
  if (bytes) *bytes = b;
  if (clusters) *clusters = t;
  return 1;
}

UINT VXMAPI FL_GetDriveTypeA(const char* root) { return GetDriveTypeA(root); }

int32_t VXMAPI FL_IsRemovableDriveA(const char* root) {
  const UINT type = GetDriveTypeA(root);
  // CD-ROM drives count as removable. Unknown types and roots that do not exist give 0, the same
  // as fixed disks.
  return type == DRIVE_REMOVABLE || type == DRIVE_CDROM ? 1 : 0;
}
int32_t VXMAPI FL_IsRemovableDriveW(const char16_t* root) {
  if (!frame::IsNt()) return OnCp932(root, 0, [](const char* a) { return FL_IsRemovableDriveA(a); });
  const UINT type = GetDriveTypeW(W(root));
  return type == DRIVE_REMOVABLE || type == DRIVE_CDROM ? 1 : 0;
}

// The caller fills in fs_name and fs_name_capacity before the call, as they describe its buffer
// for the file system name; the other fields are results. With a null info only the label is
// fetched.
int32_t VXMAPI FL_GetVolumeInfoA(const char* root, char* label, DWORD capacity, misc::VolumeInfoA* info) {
  if (info == nullptr) {
    return Bool(GetVolumeInformationA(root, label, capacity, nullptr, nullptr, nullptr, nullptr, 0));
  }
  return Bool(GetVolumeInformationA(root, label, capacity, &info->serial, &info->max_component,
                                    &info->flags, info->fs_name, info->fs_name_capacity));
}
int32_t VXMAPI FL_GetVolumeInfoW(const char16_t* root, char16_t* label, DWORD capacity,
                                 misc::VolumeInfoW* info) {
  if (frame::IsNt()) {
    auto* l = reinterpret_cast<LPWSTR>(label);
    if (info == nullptr) return Bool(GetVolumeInformationW(W(root), l, capacity, nullptr, nullptr, nullptr, nullptr, 0));
    return Bool(GetVolumeInformationW(W(root), l, capacity, &info->serial, &info->max_component,
                                      &info->flags, reinterpret_cast<LPWSTR>(info->fs_name),
                                      info->fs_name_capacity));
  }
  return OnCp932(root, 0, [&](const char* a) {
    // The A form writes cp932, so it cannot fill the caller's UTF-16 buffers directly. Both names
    // land in these local arrays first and are converted afterwards.
    char l[MAX_PATH] = {};
    char fs[MAX_PATH] = {};
    misc::VolumeInfoA ai = {};
    ai.fs_name = fs;
    ai.fs_name_capacity = MAX_PATH;
    if (!FL_GetVolumeInfoA(a, l, MAX_PATH, info != nullptr ? &ai : nullptr)) return 0;
    // The label is converted before info is filled, so a 0 from a later step can leave the label
    // and the numeric fields already written.
    if (label != nullptr && !frame::ToUtf16Bool(l, label, static_cast<int>(capacity))) return 0;
    if (info != nullptr) {
      info->serial = ai.serial;
      info->max_component = ai.max_component;
      info->flags = ai.flags;
      if (info->fs_name != nullptr &&
          !frame::ToUtf16Bool(fs, info->fs_name, static_cast<int>(info->fs_name_capacity))) {
        return 0;
      }
    }
    return 1;
  });
}

int32_t VXMAPI FL_SetVolumeLabelA(const char* root, const char* label) {
  return Bool(SetVolumeLabelA(root, label));
}
int32_t VXMAPI FL_SetVolumeLabelW(const char16_t* root, const char16_t* label) {
  if (frame::IsNt()) return Bool(SetVolumeLabelW(W(root), W(label)));
  // The calls are nested because both converted strings must be alive when the label is set. If
  // the label cannot be converted, the inner call fails and the volume is not touched.
  return OnCp932(root, 0, [&](const char* a) {
    return OnCp932(label, 0, [&](const char* b) { return FL_SetVolumeLabelA(a, b); });
  });
}

int32_t VXMAPI FL_IsFloppyDiskDriveA(const char* path) {
  if (path == nullptr || path[0] == 0 || path[1] == 0) return 0;
  // Builds the device name from the first two characters, so "A:\x" opens "\\.\A:".
  const char device[] = {'\\', '\\', '.', '\\', path[0], path[1], 0};
  // Asking for no access rights is enough to query the device, and needs no permission to read the
  // disk.
  HANDLE h = CreateFileA(device, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return Bool(FALSE);
  uint8_t media[240];
  DWORD got = 0;
  const BOOL ok = DeviceIoControl(h, IOCTL_DISK_GET_MEDIA_TYPES, nullptr, 0, media, sizeof(media),
                                  &got, nullptr);
  CloseHandle(h);
  // One DISK_GEOMETRY record is 24 bytes, so anything shorter holds no complete entry.
  if (!ok || got <= 23) return 0;
  uint32_t type;
  // MediaType sits at offset 8, after the 64-bit cylinder count. Only the first record decides the
  // answer; memcpy reads it without relying on the alignment of the byte array.
  std::memcpy(&type, media + 8, 4);
  return misc::FloppyKindOfMediaType(type);
}
int32_t VXMAPI FL_IsFloppyDiskDriveW(const char16_t* path) {
  // A path that cannot be converted gives -1, to be told apart from 0 for no floppy. It is
  // nonzero, so a plain truth test would take it for a floppy.
  return OnCp932(path, -1, [](const char* a) { return FL_IsFloppyDiskDriveA(a); });
}

int32_t VXMAPI SYS_GetFreeResources(int32_t kind) {
  if (frame::IsNt()) return 100;
  // The resource meter is an outside library the suite does not ship; without it every kind
  // reads as fully free. It is looked for beside this library only: by its bare name the search
  // would go on to the current folder and PATH, where any file of that name would be run.
  static HMODULE meter = LoadMeterLibrary();
  using Entry = int32_t(WINAPI*)(int32_t);
  // Both statics are set once, on the first call that gets past the NT test, and meter has to come
  // first because this lookup uses it. A missing library is not looked for again, and a loaded one
  // is kept, so entry stays valid.
  static Entry entry =
      meter == nullptr ? nullptr
                       : reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(meter, "VX_GetFreeSystemResources")));
  return entry == nullptr ? 100 : entry(kind);
}

}  // extern "C"
