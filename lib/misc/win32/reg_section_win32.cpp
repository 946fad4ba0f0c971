// The registry-section object: one section of the maker's tree under both HKEY_LOCAL_MACHINE
// and HKEY_CURRENT_USER. In per-user mode reads fall back to the machine tree and seed the
// user tree with what they found.
#include "lib/misc/win32/reg_section_win32.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Keeps a section as up to two open registry keys, one per tree, and picks between them on each
// call with PerUser. Writes, deletes and enumeration use the chosen tree alone. String and integer
// reads store the default when they find no value, and in per-user mode they first look in the
// machine tree and copy what it holds to the user tree. Helpers return the section's own key when
// no subkey is given, so keys are released through Close, and the section itself through
// REG_CloseSection.
constexpr REGSAM kAccess = 0x2001F;  // KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY
constexpr char kPrefix[] = "SOFTWARE\\Palindrova\\";

// Shared by all sections of the process. Once read, the switch stays as it is, so a registry
// change shows in the next process. Resetting it while sections are open can select a user key
// they never opened.
LONG g_user_flag = -1;  // -1 until the switch is read

bool PerUser(const misc::RegSection* s) {
  if (s->mode == 1) return true;
  if (g_user_flag == -1) {
    HKEY key = nullptr;
    DWORD flag = 0;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Palindrova\\Common\\UserCstFlag", 0, nullptr, 0,
                        kAccess, nullptr, &key, nullptr) == ERROR_SUCCESS) {
      DWORD type = REG_DWORD, size = 4;
      // A missing value counts as 0, which means the machine tree, and that answer is cached as
      // well.
      if (RegQueryValueExA(key, "Flag", nullptr, &type, reinterpret_cast<BYTE*>(&flag), &size) != ERROR_SUCCESS) {
        flag = 0;
      }
      RegCloseKey(key);
    }
    g_user_flag = static_cast<LONG>(flag);
  }
  return g_user_flag != 0;
}

HKEY CreateOrOpen(HKEY parent, const char* subkey) {
  // Without a subkey the caller gets the section's own key, not a new handle. A null parent, such
  // as a tree that was not opened, gives null.
  if (subkey == nullptr) return parent;
  if (parent == nullptr) return nullptr;
  HKEY key = nullptr;
  return RegCreateKeyExA(parent, subkey, 0, nullptr, 0, kAccess, nullptr, &key, nullptr) == ERROR_SUCCESS
             ? key
             : nullptr;
}

// Unlike CreateOrOpen this leaves a missing key missing, so a fallback read does not create keys
// in the machine tree.
HKEY OpenOnly(HKEY parent, const char* subkey) {
  if (subkey == nullptr) return parent;
  if (parent == nullptr) return nullptr;
  HKEY key = nullptr;
  return RegOpenKeyExA(parent, subkey, 0, kAccess, &key) == ERROR_SUCCESS ? key : nullptr;
}

void Close(const misc::RegSection* s, HKEY key) {
  // The section's own keys must survive a single read or write; only a subkey opened for the call
  // is closed.
  if (key != nullptr && key != s->machine && key != s->user) RegCloseKey(key);
}

// Reads with a size of their own: each read is told the caller's size, never what an earlier
// failed read left behind (which may be larger than the caller's buffer).
LONG Read(HKEY key, const char* value, DWORD preset, void* buffer, DWORD capacity, DWORD* got) {
  DWORD type = preset;
  DWORD size = capacity;
  const LONG rc = RegQueryValueExA(key, value, nullptr, &type, static_cast<BYTE*>(buffer), &size);
  if (rc == ERROR_SUCCESS) *got = size;
  return rc;
}

std::string SectionPath(const char* name) { return std::string(kPrefix) + (name ? name : ""); }

misc::RegSection* NewSection(DWORD mode) {
  // Allocated with malloc, so Fail and REG_CloseSection release it with free.
  auto* s = static_cast<misc::RegSection*>(std::malloc(sizeof(misc::RegSection)));
  if (s != nullptr) *s = {nullptr, nullptr, mode};
  return s;
}

void Fail(misc::RegSection* s) {
  if (s->machine != nullptr) RegCloseKey(s->machine);
  if (s->user != nullptr) RegCloseKey(s->user);
  std::free(s);
}

// Runs one change against the tree in force and turns its code into 1 or 0. The subkey is created
// if missing, even for a delete. fn must not keep the key, which is closed right after it.
template <typename Fn>
int32_t WithWriteKey(misc::RegSection* s, const char* subkey, Fn fn) {
  if (s == nullptr) return 0;
  HKEY key = CreateOrOpen(PerUser(s) ? s->user : s->machine, subkey);
  if (key == nullptr) return 0;
  const LONG rc = fn(key);
  Close(s, key);
  return rc == ERROR_SUCCESS ? 1 : 0;
}

}  // namespace

namespace misc {
void ResetUserCstFlagForTest() { g_user_flag = -1; }
}  // namespace misc

extern "C" {

misc::RegSection* VXMAPI REG_OpenSection(const char* name) {
  misc::RegSection* s = NewSection(0);
  if (s == nullptr) return nullptr;
  const std::string path = SectionPath(name);
  // The machine key is required here even in per-user mode, whereas REG_OpenSectionEx accepts a
  // per-user section without one.
  s->machine = CreateOrOpen(HKEY_LOCAL_MACHINE, path.c_str());
  if (s->machine == nullptr) {
    Fail(s);
    return nullptr;
  }
  if (!PerUser(s)) return s;
  s->user = CreateOrOpen(HKEY_CURRENT_USER, path.c_str());
  if (s->user == nullptr) {
    Fail(s);
    return nullptr;
  }
  return s;
}

misc::RegSection* VXMAPI REG_OpenSectionEx(const char* name, DWORD mode) {
  misc::RegSection* s = NewSection(mode);
  if (s == nullptr) return nullptr;
  const std::string path = SectionPath(name);
  if (PerUser(s)) {
    s->user = CreateOrOpen(HKEY_CURRENT_USER, path.c_str());
    // This may stay null, for instance when the key does not exist; reads then simply have no
    // machine value to fall back on.
    s->machine = OpenOnly(HKEY_LOCAL_MACHINE, path.c_str());
    if (s->user == nullptr) {
      Fail(s);
      return nullptr;
    }
    return s;
  }
  s->machine = CreateOrOpen(HKEY_LOCAL_MACHINE, path.c_str());
  if (s->machine == nullptr) {
    Fail(s);
    return nullptr;
  }
  return s;
}

misc::RegSection* VXMAPI REG_OpenSubSection(misc::RegSection* parent, const char* name) {
  if (parent == nullptr) return REG_OpenSection(name);
  if (name == nullptr) return nullptr;
  // The parent's mode is carried over, so a subsection of a section opened with mode 1 is per-user
  // too.
  misc::RegSection* s = NewSection(parent->mode);
  if (s == nullptr) return nullptr;
  s->machine = parent->machine ? CreateOrOpen(parent->machine, name) : nullptr;
  if (s->machine == nullptr) {
    Fail(s);
    return nullptr;
  }
  if (PerUser(parent)) {
    s->user = parent->user ? CreateOrOpen(parent->user, name) : nullptr;
    if (s->user == nullptr) {
      Fail(s);
      return nullptr;
    }
  }
  return s;
}

void VXMAPI REG_CloseSection(misc::RegSection* s) {
  if (s == nullptr) return;
  if (s->user != nullptr) RegCloseKey(s->user);
  if (s->machine != nullptr) RegCloseKey(s->machine);
  std::free(s);
}

DWORD VXMAPI REG_GetString(misc::RegSection* s, const char* subkey, const char* value, char* buffer,
                           DWORD size, const char* def) {
  if (s == nullptr) return 0;
  DWORD got = 0;
  if (!PerUser(s)) {
    HKEY key = CreateOrOpen(s->machine, subkey);
    if (key == nullptr) return 0;
    LONG rc = Read(key, value, REG_SZ, buffer, size, &got);
    if (rc != ERROR_SUCCESS && def != nullptr) {
      if (RegSetValueExA(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(def),
                         static_cast<DWORD>(std::strlen(def) + 1)) == ERROR_SUCCESS) {
        // Reading the default back fills the buffer and the count as for a stored value: "abc"
        // returns 4, terminator included.
        rc = Read(key, value, REG_SZ, buffer, size, &got);
      }
    }
    Close(s, key);
    return rc == ERROR_SUCCESS ? got : 0;
  }
  HKEY user = CreateOrOpen(s->user, subkey);
  if (user == nullptr) return 0;
  if (Read(user, value, REG_SZ, buffer, size, &got) == ERROR_SUCCESS) {
    Close(s, user);
    return got;
  }
  DWORD fallback = 0;
  std::string seed;
  bool have_seed = def != nullptr;
  if (def != nullptr) seed = def;
  HKEY machine = OpenOnly(s->machine, subkey);
  if (machine != nullptr) {
    if (Read(machine, value, REG_SZ, buffer, size, &fallback) == ERROR_SUCCESS) {
      // One stored terminator is dropped because the write below adds its own: 4 bytes "abc"
      // become a 3-character seed and are written as 4 again. Testing fallback > 0 first keeps an
      // empty value from being indexed at -1. A machine value replaces def.
      seed.assign(buffer, fallback > 0 && buffer[fallback - 1] == 0 ? fallback - 1 : fallback);
      have_seed = true;
    } else {
      fallback = 0;
    }
    Close(s, machine);
  }
  // If the user tree cannot be seeded, the machine value already in the buffer is still returned
  // with its size.
  DWORD result = fallback;
  if (have_seed &&
      RegSetValueExA(user, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(seed.c_str()),
                     static_cast<DWORD>(seed.size() + 1)) == ERROR_SUCCESS &&
      Read(user, value, REG_SZ, buffer, size, &got) == ERROR_SUCCESS) {
    result = got;
  }
  Close(s, user);
  return result;
}

// Differs from the string and integer reads: no value is copied to the user tree, and a user key
// that cannot be opened does not stop the machine tree from being tried.
DWORD VXMAPI REG_GetBinary(misc::RegSection* s, const char* subkey, const char* value, void* buffer,
                           DWORD size) {
  if (s == nullptr) return 0;
  DWORD got = 0;
  if (!PerUser(s)) {
    HKEY key = CreateOrOpen(s->machine, subkey);
    if (key == nullptr) return 0;
    const LONG rc = Read(key, value, REG_BINARY, buffer, size, &got);
    Close(s, key);
    return rc == ERROR_SUCCESS ? got : 0;
  }
  HKEY user = CreateOrOpen(s->user, subkey);
  if (user != nullptr) {
    const LONG rc = Read(user, value, REG_BINARY, buffer, size, &got);
    Close(s, user);
    if (rc == ERROR_SUCCESS) return got;
  }
  HKEY machine = OpenOnly(s->machine, subkey);
  if (machine == nullptr) return 0;
  const LONG rc = Read(machine, value, REG_BINARY, buffer, size, &got);
  Close(s, machine);
  return rc == ERROR_SUCCESS ? got : 0;
}

int32_t VXMAPI REG_GetInt(misc::RegSection* s, const char* subkey, const char* value, DWORD* out,
                          DWORD def) {
  if (s == nullptr || out == nullptr) return 0;
  DWORD got = 0, v = 0;
  if (!PerUser(s)) {
    HKEY key = CreateOrOpen(s->machine, subkey);
    if (key == nullptr) return 0;
    int32_t result = 1;
    if (Read(key, value, REG_DWORD, &v, 4, &got) == ERROR_SUCCESS) {
      *out = v;
    } else if (RegSetValueExA(key, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&def), 4) == ERROR_SUCCESS) {
      *out = def;
    } else {
      result = 0;
    }
    Close(s, key);
    return result;
  }
  HKEY user = CreateOrOpen(s->user, subkey);
  if (user == nullptr) return 0;
  if (Read(user, value, REG_DWORD, &v, 4, &got) == ERROR_SUCCESS) {
    *out = v;
    Close(s, user);
    return 1;
  }
  HKEY machine = OpenOnly(s->machine, subkey);
  if (machine != nullptr) {
    // A machine value takes the default's place: with 5 there and def 1, the user tree and *out
    // both get 5. If that write fails, *out stays unchanged.
    if (Read(machine, value, REG_DWORD, &v, 4, &got) == ERROR_SUCCESS) def = v;
    Close(s, machine);
  }
  const LONG rc = RegSetValueExA(user, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&def), 4);
  Close(s, user);
  if (rc != ERROR_SUCCESS) return 0;
  *out = def;
  return 1;
}

int32_t VXMAPI REG_SetString(misc::RegSection* s, const char* subkey, const char* value, const char* text) {
  if (text == nullptr) return 0;
  return WithWriteKey(s, subkey, [&](HKEY key) {
    return RegSetValueExA(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(std::strlen(text) + 1));
  });
}

int32_t VXMAPI REG_SetBinary(misc::RegSection* s, const char* subkey, const char* value, const void* data,
                             DWORD size) {
  return WithWriteKey(s, subkey, [&](HKEY key) {
    return RegSetValueExA(key, value, 0, REG_BINARY, static_cast<const BYTE*>(data), size);
  });
}

int32_t VXMAPI REG_SetInt(misc::RegSection* s, const char* subkey, const char* value, DWORD v) {
  return WithWriteKey(s, subkey, [&](HKEY key) {
    return RegSetValueExA(key, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
  });
}

// In per-user mode a machine value of the same name remains, and the next string or integer read
// copies it back to the user tree.
int32_t VXMAPI REG_DeleteValue(misc::RegSection* s, const char* subkey, const char* value) {
  return WithWriteKey(s, subkey, [&](HKEY key) { return RegDeleteValueA(key, value); });
}

int32_t VXMAPI REG_DeleteKey(misc::RegSection* s, const char* subkey, const char* name) {
  return WithWriteKey(s, subkey, [&](HKEY key) { return RegDeleteKeyA(key, name); });
}

// Returns the name's length plus one, so "abc" gives 4 and 0 is left for the end of the list or a
// failure. In per-user mode names found only in the machine tree are not listed.
int32_t VXMAPI REG_EnumKey(misc::RegSection* s, DWORD index, char* name, DWORD size) {
  if (s == nullptr) return 0;
  HKEY key = PerUser(s) ? s->user : s->machine;
  if (key == nullptr) return 0;
  DWORD n = size;
  if (RegEnumKeyExA(key, index, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return 0;
  return static_cast<int32_t>(n + 1);
}

// Counts as REG_EnumKey does, so the unnamed default value, whose name is empty, gives 1 and not
// 0.
int32_t VXMAPI REG_EnumValue(misc::RegSection* s, DWORD index, char* name, DWORD size) {
  if (s == nullptr) return 0;
  HKEY key = PerUser(s) ? s->user : s->machine;
  if (key == nullptr) return 0;
  DWORD n = size;
  if (RegEnumValueA(key, index, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return 0;
  return static_cast<int32_t>(n + 1);
}

}  // extern "C"
