#include "platform/win32/win32_util.h"

#include <vector>

#include "platform/registry.h"

namespace platform {

using win32::ErrFromWin32;
using win32::HasNul;
using win32::Wide;

namespace {

HKEY RootKey(RegRoot root) {
  return root == RegRoot::kLocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// Empty components ("a\\\\b", a leading '\\') are dropped, as the file-backed store does; the
// registry would refuse some of them.
std::wstring KeyPath(const std::u16string& key) {
  std::wstring out;
  size_t start = 0;
  while (start <= key.size()) {
    size_t end = key.find(u'\\', start);
    if (end == std::u16string::npos) end = key.size();
    if (end > start) {
      if (!out.empty()) out.push_back(L'\\');
      out.append(key.begin() + static_cast<ptrdiff_t>(start),
                 key.begin() + static_cast<ptrdiff_t>(end));
    }
    start = end + 1;
  }
  return out;
}

class KeyHandle {
 public:
  KeyHandle() = default;
  ~KeyHandle() {
    if (h_ != nullptr) ::RegCloseKey(h_);
  }
  KeyHandle(const KeyHandle&) = delete;
  KeyHandle& operator=(const KeyHandle&) = delete;
  HKEY* out() { return &h_; }
  HKEY get() const { return h_; }

 private:
  HKEY h_ = nullptr;
};

Err OpenKey(RegRoot root, const std::u16string& key, REGSAM access, KeyHandle* h) {
  if (HasNul(key)) return Err::kInvalidArgument;
  return ErrFromWin32(::RegOpenKeyExW(RootKey(root), KeyPath(key).c_str(), 0, access, h->out()));
}

Err CreateKey(RegRoot root, const std::u16string& key, KeyHandle* h) {
  if (HasNul(key)) return Err::kInvalidArgument;
  return ErrFromWin32(::RegCreateKeyExW(RootKey(root), KeyPath(key).c_str(), 0, nullptr, 0,
                                        KEY_SET_VALUE, nullptr, h->out(), nullptr));
}

Err QueryValue(RegRoot root, const std::u16string& key, const std::u16string& name, DWORD* type,
               std::vector<BYTE>* data) {
  if (HasNul(name)) return Err::kInvalidArgument;
  KeyHandle h;
  Err e = OpenKey(root, key, KEY_QUERY_VALUE, &h);
  if (!Ok(e)) return e;
  const std::wstring w = Wide(name);
  // The value may grow between asking its size and reading it; try again a few times.
  for (int attempt = 0; attempt < 8; ++attempt) {
    DWORD size = 0;
    LONG r = ::RegQueryValueExW(h.get(), w.c_str(), nullptr, type, nullptr, &size);
    if (r != ERROR_SUCCESS) return ErrFromWin32(r);
    data->assign(size, 0);
    r = ::RegQueryValueExW(h.get(), w.c_str(), nullptr, type, data->data(), &size);
    if (r == ERROR_MORE_DATA) continue;
    if (r != ERROR_SUCCESS) return ErrFromWin32(r);
    data->resize(size);
    return Err::kOk;
  }
  return Err::kOther;
}

Err SetValue(RegRoot root, const std::u16string& key, const std::u16string& name, DWORD type,
             const void* data, DWORD size) {
  if (HasNul(name)) return Err::kInvalidArgument;
  KeyHandle h;
  const Err e = CreateKey(root, key, &h);
  if (!Ok(e)) return e;
  return ErrFromWin32(::RegSetValueExW(h.get(), Wide(name).c_str(), 0, type,
                                       static_cast<const BYTE*>(data), size));
}

// Lists names with RegEnumValueW or RegEnumKeyExW, growing the buffer when a name is longer.
template <typename EnumFn>
Err EnumNames(HKEY h, EnumFn fn, std::vector<std::u16string>* names) {
  std::vector<std::u16string> out;
  std::vector<wchar_t> buffer(256);
  for (DWORD index = 0;;) {
    DWORD length = static_cast<DWORD>(buffer.size());
    const LONG r = fn(h, index, buffer.data(), &length);
    if (r == ERROR_NO_MORE_ITEMS) break;
    if (r == ERROR_MORE_DATA) {
      if (buffer.size() >= 65536) return Err::kOther;
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (r != ERROR_SUCCESS) return ErrFromWin32(r);
    out.push_back(win32::FromWide(buffer.data(), length));
    ++index;
  }
  names->swap(out);
  return Err::kOk;
}

}  // namespace

Err RegGetString(RegRoot root, const std::u16string& key, const std::u16string& name,
                 std::u16string* value) {
  if (value == nullptr) return Err::kInvalidArgument;
  DWORD type = 0;
  std::vector<BYTE> data;
  const Err e = QueryValue(root, key, name, &type, &data);
  if (!Ok(e)) return e;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return Err::kInvalidArgument;
  std::u16string s(data.size() / 2, u'\0');
  for (size_t i = 0; i < s.size(); ++i) {
    s[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  if (!s.empty() && s.back() == u'\0') s.pop_back();  // the terminator, when the writer stored one
  *value = s;
  return Err::kOk;
}

Err RegGetDword(RegRoot root, const std::u16string& key, const std::u16string& name,
                uint32_t* value) {
  if (value == nullptr) return Err::kInvalidArgument;
  DWORD type = 0;
  std::vector<BYTE> data;
  const Err e = QueryValue(root, key, name, &type, &data);
  if (!Ok(e)) return e;
  if (type != REG_DWORD || data.size() != 4) return Err::kInvalidArgument;
  *value = static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8) |
           (static_cast<uint32_t>(data[2]) << 16) | (static_cast<uint32_t>(data[3]) << 24);
  return Err::kOk;
}

Err RegSetString(RegRoot root, const std::u16string& key, const std::u16string& name,
                 const std::u16string& value) {
  if (value.size() >= 0x7FFFFFFEu / 2) return Err::kInvalidArgument;
  const std::wstring w = Wide(value);  // with its terminator, which REG_SZ data carries
  return SetValue(root, key, name, REG_SZ, w.c_str(),
                  static_cast<DWORD>((w.size() + 1) * sizeof(wchar_t)));
}

Err RegSetDword(RegRoot root, const std::u16string& key, const std::u16string& name,
                uint32_t value) {
  const DWORD d = value;
  return SetValue(root, key, name, REG_DWORD, &d, sizeof d);
}

Err RegDeleteValue(RegRoot root, const std::u16string& key, const std::u16string& name) {
  if (HasNul(name)) return Err::kInvalidArgument;
  KeyHandle h;
  const Err e = OpenKey(root, key, KEY_SET_VALUE, &h);
  if (!Ok(e)) return e;
  return ErrFromWin32(::RegDeleteValueW(h.get(), Wide(name).c_str()));
}

Err RegDeleteKey(RegRoot root, const std::u16string& key) {
  if (HasNul(key)) return Err::kInvalidArgument;
  const std::wstring path = KeyPath(key);
  if (path.empty()) return Err::kInvalidArgument;  // a root cannot be deleted
  return ErrFromWin32(::RegDeleteTreeW(RootKey(root), path.c_str()));
}

Err RegEnumValueNames(RegRoot root, const std::u16string& key, std::vector<std::u16string>* names) {
  if (names == nullptr) return Err::kInvalidArgument;
  KeyHandle h;
  const Err e = OpenKey(root, key, KEY_QUERY_VALUE, &h);
  if (!Ok(e)) return e;
  return EnumNames(
      h.get(),
      [](HKEY k, DWORD i, wchar_t* buf, DWORD* len) {
        return ::RegEnumValueW(k, i, buf, len, nullptr, nullptr, nullptr, nullptr);
      },
      names);
}

Err RegEnumSubKeys(RegRoot root, const std::u16string& key, std::vector<std::u16string>* names) {
  if (names == nullptr) return Err::kInvalidArgument;
  KeyHandle h;
  const Err e = OpenKey(root, key, KEY_ENUMERATE_SUB_KEYS, &h);
  if (!Ok(e)) return e;
  return EnumNames(
      h.get(),
      [](HKEY k, DWORD i, wchar_t* buf, DWORD* len) {
        return ::RegEnumKeyExW(k, i, buf, len, nullptr, nullptr, nullptr, nullptr);
      },
      names);
}

}  // namespace platform
