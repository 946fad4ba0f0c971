/*
 * Takes backslash paths apart, joins them, and derives relative, absolute and normalized ones,
 * with one set of templates serving both char and char16_t. An exported function picks the
 * directory or file form and hands its C strings to a wrapper such as SplitPlain or JoinEx, which
 * copies them into strings, runs Split, Join or Relative, and writes the result back within the
 * buffer's capacity. Scans for separators step through character starts, so the trail byte of a
 * double-byte character is not mistaken for a backslash. AbsoluteWork and Normalize are reached
 * through the namespace functions instead of the exports.
 */
#include "lib/misc/fl_path.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "platform/cp932.h"

namespace misc {
namespace {

template <typename Ch>
using Str = std::basic_string<Ch>;

// Length of the character at s[i]: 2 for a Shift-JIS lead byte followed by a byte, else 1.
template <typename Ch>
size_t CharLen(const Str<Ch>& s, size_t i) {
  // UTF-16 units count singly, which is enough here because neither half of a surrogate pair can
  // equal a backslash. A lead byte at the very end counts as 1, so scans never step past the
  // string.
  if constexpr (std::is_same_v<Ch, char>) {
    if (platform::cp932::IsLeadByte(static_cast<uint8_t>(s[i])) && i + 1 < s.size()) return 2;
  }
  return 1;
}

// Start offsets of the characters of s, so that a trail byte is never taken for a separator.
template <typename Ch>
std::vector<size_t> Starts(const Str<Ch>& s) {
  std::vector<size_t> v;
  for (size_t i = 0; i < s.size(); i += CharLen(s, i)) v.push_back(i);
  return v;
}

template <typename Ch>
bool EndsWithBackslash(const Str<Ch>& s) {
  const auto st = Starts(s);
  // Tests the start of the last character, not the last byte: a string ending in 0x83 0x5C ends in
  // a double-byte character, so the answer is false.
  return !st.empty() && s[st.back()] == Ch('\\');
}

template <typename Ch>
bool IsLetter(Ch c) {
  return (c >= Ch('A') && c <= Ch('Z')) || (c >= Ch('a') && c <= Ch('z'));
}

template <typename Ch>
bool HasDriveLetter(const Str<Ch>& s) {
  return s.size() >= 2 && IsLetter(s[0]) && s[1] == Ch(':');
}

// Length of the prefix that Split and Normalize treat as the drive: 2 for a letter and colon, 0
// for a path without drive or network prefix, otherwise the network part.
template <typename Ch>
size_t DriveLength(const Str<Ch>& s) {
  if (HasDriveLetter(s)) return 2;
  if (s.size() < 2 || s[0] != Ch('\\') || s[1] != Ch('\\')) return 0;
  const auto st = Starts(s);
  for (size_t i : st) {
    // A network path containing a colon has its drive end there: \\srv\C:\x gives 8, the length of
    // \\srv\C:.
    if (s[i] == Ch(':')) return i + 1;
  }
  size_t server_end = s.size();
  for (size_t i : st) {
    // Starting at 2 skips the leading pair of backslashes. In \\srv\share\dir the server ends at 5
    // and the share at 11, so the drive is \\srv\share; with no backslash after the server, the
    // whole path is the drive.
    if (i >= 2 && s[i] == Ch('\\')) {
      server_end = i;
      break;
    }
  }
  if (server_end == s.size()) return s.size();
  size_t share_end = s.size();
  for (size_t i : st) {
    if (i > server_end && s[i] == Ch('\\')) {
      share_end = i;
      break;
    }
  }
  if (share_end == server_end + 1) return server_end + 1;
  return share_end;
}

// In the file form, drive, folder and name put together give the original path again; the
// directory form may add a backslash to the name.
template <typename Ch>
struct Parts {
  Str<Ch> drive, folder, name;
};

template <typename Ch>
Parts<Ch> Split(const Str<Ch>& path, bool dir_form) {
  Parts<Ch> p;
  const size_t d = DriveLength(path);
  p.drive = path.substr(0, d);
  const Str<Ch> rest = path.substr(d);
  std::vector<size_t> slashes;
  for (size_t i : Starts(rest)) {
    if (rest[i] == Ch('\\')) slashes.push_back(i);
  }
  if (EndsWithBackslash(rest)) {
    // In the file form a trailing backslash means there is no name, so everything after the drive
    // is folder.
    if (!dir_form) {
      p.folder = rest;
    } else if (slashes.size() < 2) {
      p.name = rest;
    } else {
      const size_t cut = slashes[slashes.size() - 2] + 1;
      p.folder = rest.substr(0, cut);
      p.name = rest.substr(cut);
    }
  } else if (slashes.empty()) {
    p.name = rest;
  } else {
    p.folder = rest.substr(0, slashes.back() + 1);
    p.name = rest.substr(slashes.back() + 1);
  }
  if (dir_form && !p.name.empty() && !EndsWithBackslash(p.name)) p.name += Ch('\\');
  return p;
}

template <typename Ch>
Str<Ch> Join(const Str<Ch>& drive, const Str<Ch>& folder, const Str<Ch>& name, bool dir_form) {
  Str<Ch> out = drive;
  // Keeps a single separator where both sides bring one. EndsWithBackslash has checked whole
  // characters, so pop_back cannot cut a double-byte one in half.
  if (!folder.empty() && folder[0] == Ch('\\') && EndsWithBackslash(out)) out.pop_back();
  out += folder;
  if (!name.empty() && name[0] == Ch('\\')) {
    if (EndsWithBackslash(out)) out.pop_back();
  } else if (!folder.empty() && !EndsWithBackslash(out)) {
    out += Ch('\\');
  }
  out += name;
  if (dir_form && !EndsWithBackslash(out)) out += Ch('\\');
  return out;
}

template <typename Ch>
bool IsPlainRooted(const Str<Ch>& s) {
  return !s.empty() && s[0] == Ch('\\') && (s.size() < 2 || s[1] != Ch('\\'));
}

// Compares whole characters, with case significant, and treats the last component of base as a
// folder. For base \a\b\c and target \a\d the common part is \a\, two folders remain in base, and
// the result is ..\..\d.
template <typename Ch>
bool Relative(const Str<Ch>& base, const Str<Ch>& target, Str<Ch>* out) {
  if (!IsPlainRooted(base) || !IsPlainRooted(target)) return false;
  size_t i = 1;
  size_t mark = 1;
  size_t common;
  for (;;) {
    if (i >= base.size()) {
      // Base may only count as common in full if target ends here too or goes on with a backslash.
      // Otherwise \a\b would pass for a parent of \a\bc; falling back to mark gives ..\bc.
      common = (i >= target.size() || target[i] == Ch('\\')) ? base.size() : mark;
      break;
    }
    const size_t n = CharLen(base, i);
    if (i >= target.size() || CharLen(target, i) != n || base.compare(i, n, target, i, n) != 0) {
      common = mark;
      break;
    }
    if (base[i] == Ch('\\')) mark = i + 1;
    i += n;
  }
  const Str<Ch> remainder = base.substr(common);
  size_t folders = 0;
  for (size_t k : Starts(remainder)) {
    if (remainder[k] == Ch('\\')) ++folders;
  }
  // The last folder of the remainder has no backslash of its own to be counted by.
  if (!remainder.empty() && !EndsWithBackslash(remainder)) ++folders;
  Str<Ch> rest = target.substr(std::min(common, target.size()));
  // When all of base matched, target may go on with the separator, which would make the result
  // look rooted.
  if (!rest.empty() && rest[0] == Ch('\\')) rest.erase(0, 1);
  out->clear();
  for (size_t k = 0; k < folders; ++k) {
    out->push_back(Ch('.'));
    out->push_back(Ch('.'));
    out->push_back(Ch('\\'));
  }
  *out += rest;
  return true;
}

template <typename Ch>
bool AbsoluteWork(const Str<Ch>& base, const Str<Ch>& path, Str<Ch>* work) {
  // A backslash directly after the optional drive letter makes a path absolute, so both C:\x and
  // \x are returned unchanged with true.
  const size_t after_drive = HasDriveLetter(path) ? 2 : 0;
  if ((path.size() >= 2 && path[0] == Ch('\\') && path[1] == Ch('\\')) ||
      (path.size() > after_drive && path[after_drive] == Ch('\\'))) {
    *work = path;
    return true;
  }
  Str<Ch> p = path;
  if (HasDriveLetter(path)) {
    auto upper = [](Ch c) { return c >= Ch('a') && c <= Ch('z') ? Ch(c - 32) : c; };
    // A path such as c:x can only be completed from a base on the same drive, compared without
    // case. With base C:\dir it becomes C:\dir\x; with another drive it is passed on as it is,
    // still marked as needing resolution.
    if (!HasDriveLetter(base) || upper(base[0]) != upper(path[0])) {
      *work = path;
      return false;
    }
    p = path.substr(2);
  }
  *work = base;
  if (EndsWithBackslash(base)) {
    if (!p.empty() && p[0] == Ch('\\')) p.erase(0, 1);
  } else if (p.empty() || p[0] != Ch('\\')) {
    *work += Ch('\\');
  }
  *work += p;
  return false;
}

template <typename Ch>
Str<Ch> Normalize(const Str<Ch>& path) {
  Str<Ch> root;
  Str<Ch> rest;
  const size_t d = DriveLength(path);
  if (d > 0) {
    root = path.substr(0, d);
    rest = path.substr(d);
  } else if (!path.empty() && path[0] == Ch('\\')) {
    // The root stays empty here, so a path that starts with a backslash and has no drive gets none
    // added.
    rest = path;
  } else {
    root = Str<Ch>{Ch('C'), Ch(':')};
    rest = path;
  }
  const bool trailing = EndsWithBackslash(rest);
  std::vector<Str<Ch>> parts;
  Str<Ch> cur;
  auto flush = [&]() {
    // Empty components, left by doubled backslashes, and single dots vanish. A double dot removes
    // the component before it and does nothing at the root, so C:\.. becomes C:\.
    if (cur.empty() || cur == Str<Ch>{Ch('.')}) {
    } else if (cur == Str<Ch>{Ch('.'), Ch('.')}) {
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(cur);
    }
    cur.clear();
  };
  for (size_t i : Starts(rest)) {
    if (rest[i] == Ch('\\')) flush();
    else cur.append(rest, i, CharLen(rest, i));
  }
  // The last component has no backslash after it to trigger the flush.
  flush();
  Str<Ch> out = root;
  for (const auto& part : parts) {
    out += Ch('\\');
    out += part;
  }
  if (parts.empty() || trailing) out += Ch('\\');
  return out;
}

template <typename Ch>
Str<Ch> FromC(const Ch* s) {
  // A null argument counts as an empty string, so callers can leave out parts when joining.
  return s == nullptr ? Str<Ch>() : Str<Ch>(s);
}

// Stores s in a buffer of cap characters with its terminator; false (and an empty string when
// there is room for one) when it does not fit.
template <typename Ch>
bool Store(const Str<Ch>& s, Ch* out, uint32_t cap) {
  if (out == nullptr) return false;
  if (s.size() + 1 > cap) {
    if (cap > 0) out[0] = Ch(0);
    return false;
  }
  std::copy(s.begin(), s.end(), out);
  out[s.size()] = Ch(0);
  return true;
}

template <typename Ch>
int32_t SplitPlain(const Ch* path, Ch* drive, Ch* folder, Ch* name, bool dir_form) {
  const Parts<Ch> p = Split(FromC(path), dir_form);
  // Null outputs are skipped. The result is 1 in any case; a part too long for its buffer comes
  // back as an empty string.
  if (drive != nullptr) Store(p.drive, drive, kPathChars);
  if (folder != nullptr) Store(p.folder, folder, kPathChars);
  if (name != nullptr) Store(p.name, name, kPathChars);
  return 1;
}

template <typename Ch>
int32_t SplitEx(PathPartsT<Ch>* r, bool dir_form) {
  if (r == nullptr) return 0;
  const Parts<Ch> p = Split(FromC<Ch>(r->path), dir_form);
  bool fit = true;
  auto put = [&fit](const Str<Ch>& s, Ch* buf, uint32_t* size) {
    if (buf != nullptr) {
      const size_t n = std::min<size_t>(s.size(), *size > 0 ? *size - 1 : 0);
      if (*size > 0) {
        std::copy(s.begin(), s.begin() + n, buf);
        buf[n] = Ch(0);
      }
      if (s.size() + 1 > *size) fit = false;
    }
    *size = static_cast<uint32_t>(s.size());
  };
  put(p.drive, r->drive, &r->drive_size);
  put(p.folder, r->folder, &r->folder_size);
  put(p.name, r->name, &r->name_size);
  return fit ? 1 : 0;
}

template <typename Ch>
int32_t JoinPlain(Ch* out, const Ch* drive, const Ch* folder, const Ch* name, bool dir_form) {
  const Str<Ch> s = Join(FromC(drive), FromC(folder), FromC(name), dir_form);
  // Never more than a path buffer holds: a path that does not fit is not written.
  return Store(s, out, kPathChars) ? static_cast<int32_t>(s.size()) : 0;
}

template <typename Ch>
int32_t JoinEx(PathPartsT<Ch>* r, bool dir_form) {
  if (r == nullptr) return 0;
  const Str<Ch> s = Join(FromC<Ch>(r->drive), FromC<Ch>(r->folder), FromC<Ch>(r->name), dir_form);
  // On failure path_size becomes the capacity needed, terminator included, and the buffer is
  // untouched; on success it is the length without terminator. A 10-character path with path_size
  // 10 fails and asks for 11.
  if (s.size() >= r->path_size) {
    r->path_size = static_cast<uint32_t>(s.size() + 1);
    return 0;
  }
  Store(s, r->path, r->path_size);
  r->path_size = static_cast<uint32_t>(s.size());
  return 1;
}

template <typename Ch>
int32_t RelEx(const Ch* base, const Ch* target, Ch* out, uint32_t cap) {
  Str<Ch> s;
  if (!Relative(FromC(base), FromC(target), &s)) return 0;
  // The length is returned even when the text does not fit, so a result not below cap tells the
  // caller how long the path is; out then holds an empty string.
  if (cap < s.size() + 1) {
    if (out != nullptr && cap > 0) out[0] = Ch(0);
    return static_cast<int32_t>(s.size());
  }
  Store(s, out, cap);
  return static_cast<int32_t>(s.size());
}

template <typename Ch>
int32_t RelPlain(const Ch* base, const Ch* target, Ch* out) {
  Str<Ch> s;
  if (!Relative(FromC(base), FromC(target), &s)) return 0;
  // Unlike RelEx this returns a flag, not a length, and a path too long for the buffer counts as
  // failure.
  return Store(s, out, kPathChars) ? 1 : 0;
}

template <typename Ch>
const Ch* Extension(const Ch* path) {
  if (path == nullptr) return nullptr;
  const Str<Ch> s(path);
  if (EndsWithBackslash(s)) return nullptr;
  size_t dot = Str<Ch>::npos;
  for (size_t i : Starts(s)) {
    // A backslash discards an earlier dot, so a dot in a folder name does not count: a.b\c has no
    // extension.
    if (s[i] == Ch('\\')) dot = Str<Ch>::npos;
    else if (s[i] == Ch('.')) dot = i;
  }
  // The result points into the caller's own string: past the last dot, or at the terminator when
  // there is no extension. Null is returned only for a null path or one ending in a backslash.
  return dot == Str<Ch>::npos ? path + s.size() : path + dot + 1;
}

}  // namespace

SplitResult SplitPathA(const std::string& path, bool dir_form) {
  const Parts<char> p = Split(path, dir_form);
  return {p.drive, p.folder, p.name};
}
std::string JoinPathA(const std::string& drive, const std::string& folder,
                      const std::string& name, bool dir_form) {
  return Join(drive, folder, name, dir_form);
}
bool RelativePathA(const std::string& base, const std::string& target, std::string* out) {
  return Relative(base, target, out);
}
bool AbsoluteWorkPathA(const std::string& base, const std::string& path, std::string* work) {
  return AbsoluteWork(base, path, work);
}
bool AbsoluteWorkPathW(const std::u16string& base, const std::u16string& path,
                       std::u16string* work) {
  return AbsoluteWork(base, path, work);
}
std::string NormalizeFullPathA(const std::string& path) { return Normalize(path); }

}  // namespace misc

using misc::PathPartsA;
using misc::PathPartsW;

extern "C" {
// In these exports the character type of the arguments selects the template instance, and the
// final flag selects the directory form (true) or the file form (false).
int32_t VXMAPI FL_SplitDirPathA(const char* p, char* d, char* f, char* n) {
  return misc::SplitPlain(p, d, f, n, true);
}
int32_t VXMAPI FL_SplitDirPathW(const char16_t* p, char16_t* d, char16_t* f, char16_t* n) {
  return misc::SplitPlain(p, d, f, n, true);
}
int32_t VXMAPI FL_SplitFilePathA(const char* p, char* d, char* f, char* n) {
  return misc::SplitPlain(p, d, f, n, false);
}
int32_t VXMAPI FL_SplitFilePathW(const char16_t* p, char16_t* d, char16_t* f, char16_t* n) {
  return misc::SplitPlain(p, d, f, n, false);
}
int32_t VXMAPI FL_SplitDirPathExA(PathPartsA* r) { return misc::SplitEx(r, true); }
int32_t VXMAPI FL_SplitDirPathExW(PathPartsW* r) { return misc::SplitEx(r, true); }
int32_t VXMAPI FL_SplitFilePathExA(PathPartsA* r) { return misc::SplitEx(r, false); }
int32_t VXMAPI FL_SplitFilePathExW(PathPartsW* r) { return misc::SplitEx(r, false); }
int32_t VXMAPI FL_MakeDirPathA(char* o, const char* d, const char* f, const char* n) {
  return misc::JoinPlain(o, d, f, n, true);
}
int32_t VXMAPI FL_MakeDirPathW(char16_t* o, const char16_t* d, const char16_t* f,
                               const char16_t* n) {
  return misc::JoinPlain(o, d, f, n, true);
}
int32_t VXMAPI FL_MakeFilePathA(char* o, const char* d, const char* f, const char* n) {
  return misc::JoinPlain(o, d, f, n, false);
}
int32_t VXMAPI FL_MakeFilePathW(char16_t* o, const char16_t* d, const char16_t* f,
                                const char16_t* n) {
  return misc::JoinPlain(o, d, f, n, false);
}
int32_t VXMAPI FL_MakeDirPathExA(PathPartsA* r) { return misc::JoinEx(r, true); }
int32_t VXMAPI FL_MakeDirPathExW(PathPartsW* r) { return misc::JoinEx(r, true); }
int32_t VXMAPI FL_MakeFilePathExA(PathPartsA* r) { return misc::JoinEx(r, false); }
int32_t VXMAPI FL_MakeFilePathExW(PathPartsW* r) { return misc::JoinEx(r, false); }
int32_t VXMAPI FL_MakeRelPathA(const char* b, const char* t, char* o) { return misc::RelPlain(b, t, o); }
int32_t VXMAPI FL_MakeRelPathW(const char16_t* b, const char16_t* t, char16_t* o) {
  return misc::RelPlain(b, t, o);
}
int32_t VXMAPI FL_MakeRelPathExA(const char* b, const char* t, char* o, uint32_t cap) {
  return misc::RelEx(b, t, o, cap);
}
int32_t VXMAPI FL_MakeRelPathExW(const char16_t* b, const char16_t* t, char16_t* o, uint32_t cap) {
  return misc::RelEx(b, t, o, cap);
}
// The returned pointer stays valid only as long as the caller's path does.
const char* VXMAPI FL_GetExtensionA(const char* p) { return misc::Extension(p); }
const char16_t* VXMAPI FL_GetExtensionW(const char16_t* p) { return misc::Extension(p); }
}
