// Object names for shared memory and mutexes, made valid the same way in both builds.
//
// Windows refuses '\\' in a local object name (it separates namespaces) and limits name
// length; the POSIX backend turns the name into a file name. Names built by callers contain
// folder paths, so they are mapped:
//   - a name of at most kMaxKept units, all of them plain, stays as it is. Plain units are the
//     ASCII letters, digits, '_', '.', '-', and every non-ASCII character other than controls,
//     spaces, format characters and noncharacters (a surrogate counts only as part of a pair);
//   - any other name becomes: its first kPrefixUnits units with each non-plain unit replaced
//     by '_', then '#', then 16 lowercase hex digits of the 64-bit FNV-1a hash of the whole
//     original name (its UTF-16 units, low byte first).
// A kept name never contains '#', so it cannot meet a mapped one; two mapped names meet only if
// their hashes collide. A name that already has the mapped form is kept, so mapping twice
// gives the same object as mapping once (callers may map before the backends do).
#include <cstddef>

#include "platform/platform_internal.h"
#include "platform/shared_memory.h"
#include "platform/utf16_surrogates.h"

namespace platform {

namespace {

constexpr size_t kMaxKept = 120;
constexpr size_t kPrefixUnits = 100;
constexpr size_t kHashUnits = 16;

bool IsPlainNonAscii(char16_t c) {
  if (c < 0xA0) return false;                  // C1 controls
  if (c == 0xA0 || c == 0xAD) return false;    // no-break space, soft hyphen
  if (c == 0x1680 || c == 0x3000) return false;
  if (c >= 0x2000 && c <= 0x200F) return false;  // spaces, zero-width and direction marks
  if (c >= 0x2028 && c <= 0x202F) return false;
  if (c >= 0x205F && c <= 0x206F) return false;
  if (c == 0xFEFF || c >= 0xFFF0) return false;
  return true;
}

// Length in units of the plain character starting at i (2 for a surrogate pair), 0 when the
// unit at i is not plain.
size_t PlainLength(std::u16string_view s, size_t i) {
  const char16_t c = s[i];
  if (c < 0x80) {
    const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                       (c >= u'0' && c <= u'9') || c == u'_' || c == u'.' || c == u'-';
    return plain ? 1 : 0;
  }
  if (IsHighSurrogate(c)) {
    return i + 1 < s.size() && IsLowSurrogate(s[i + 1]) ? 2 : 0;
  }
  if (IsLowSurrogate(c)) return 0;
  return IsPlainNonAscii(c) ? 1 : 0;
}

bool AllPlain(std::u16string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = PlainLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

bool IsLowerHex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); }

bool HasMappedForm(std::u16string_view s) {
  if (s.size() < kHashUnits + 1 || s.size() > kPrefixUnits + kHashUnits + 1) return false;
  const size_t hash_at = s.size() - kHashUnits;
  if (s[hash_at - 1] != u'#') return false;
  for (size_t i = hash_at; i < s.size(); ++i) {
    if (!IsLowerHex(s[i])) return false;
  }
  return AllPlain(s.substr(0, hash_at - 1));
}

}  // namespace

namespace internal {

uint64_t Fnv1a64(std::u16string_view text) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (char16_t c : text) {
    h ^= static_cast<uint8_t>(c & 0xFF);
    h *= 0x100000001b3ull;
    h ^= static_cast<uint8_t>(c >> 8);
    h *= 0x100000001b3ull;
  }
  return h;
}

std::u16string Hex16(uint64_t value) {
  static const char16_t kDigits[] = u"0123456789abcdef";
  std::u16string out(16, u'0');
  for (int i = 15; i >= 0; --i) {
    out[static_cast<size_t>(i)] = kDigits[value & 0xF];
    value >>= 4;
  }
  return out;
}

}  // namespace internal

std::u16string MapObjectName(const std::u16string& name) {
  if (!name.empty() && name.size() <= kMaxKept && AllPlain(name)) return name;
  if (HasMappedForm(name)) return name;

  std::u16string out;
  out.reserve(kPrefixUnits + 1 + kHashUnits);
  for (size_t i = 0; i < name.size();) {
    const size_t n = PlainLength(name, i);
    if (n == 0) {
      if (out.size() + 1 > kPrefixUnits) break;
      out.push_back(u'_');
      ++i;
    } else {
      if (out.size() + n > kPrefixUnits) break;  // never split a surrogate pair
      out.append(name, i, n);
      i += n;
    }
  }
  out.push_back(u'#');
  out += internal::Hex16(internal::Fnv1a64(name));
  return out;
}

}  // namespace platform
