/*
 * Looks up and edits companion font faces held as registry strings, and derives the library's
 * platform flags from one of those keys. Faces come in as ANSI bytes, are turned into UTF-16 key
 * or value names through the conversions in Lib().sys, and the values found go back to ANSI.
 * Companion faces live under the local machine's font key, the EUDC links of code page 932 under
 * the current user. Reading or writing the ADDITION kind also refreshes the flags in Lib(), which
 * in turn decide whether the CJK kind is available, so Lib().sys must be filled first.
 */
#include "lib/text/txi_registry.h"

#include <cstring>

#include "lib/text/txi_state.h"
#include "platform/registry.h"

namespace ovra::text {

using platform::Err;
using platform::RegRoot;

// Ends in a backslash because subkey names are appended to it directly.
const char16_t kFontKeyRoot[] = u"SOFTWARE\\Palindrova\\Common\\Font\\";

namespace {

// The value buffer of the lookup: a face of at most 33 bytes and its terminator.
constexpr int kValueBuffer = 34;

// Null for kinds 1 to 3 and anything out of range. Callers check the kind first, since the result
// is appended to a string and must not be null.
const char16_t* KindKey(int kind) {
  switch (kind) {
    case 0:
    case 4: return u"EXTKANJI";
    case 5: return u"EXTJIS";
    case 6: return u"ADDITION";
    case 7: return u"CJK";
    default: return nullptr;
  }
}

std::u16string EudcKey(const std::string& face) {
  return std::u16string(kFontKeyRoot) + u"EXTEUDC\\" + AnsiToU16(face);
}

// One digit only, which is enough for areas 1 to 3: kind 2 gives "Area2".
std::u16string AreaName(int kind) { return std::u16string(u"Area") + char16_t(u'0' + kind); }

// Reads a value as ANSI; 0, -1 (missing) or -2 (longer than the lookup's buffer).
int ReadValue(RegRoot root, const std::u16string& key, const std::u16string& name,
              std::string* out) {
  std::u16string value;
  if (platform::RegGetString(root, key, name, &value) != Err::kOk) return -1;
  std::string ansi = U16ToAnsi(value);
  *out = ansi;
  // The terminator counts: 33 bytes make 34 and fit, 34 bytes make 35 and give -2. The text is
  // stored in *out in both cases.
  return static_cast<int>(ansi.size()) + 1 > kValueBuffer ? -2 : 0;
}

int ResultOf(Err e) { return e == Err::kOk ? 0 : -1; }

// A key counts as present when its value names can be enumerated.
bool KeyExists(RegRoot root, const std::u16string& key) {
  std::vector<std::u16string> names;
  return platform::RegEnumValueNames(root, key, &names) == Err::kOk;
}

// After ApplyPlatformFlags exactly one of the two flags is set for platform 1, and neither for
// other platforms.
bool CjkUsable() {
  const TxiLibState& lib = Lib();
  return lib.win9xPlatform || lib.extCharFonts;
}

}  // namespace

// Code page 0 is the system's ANSI page and flag 1 asks for precomposed characters. The explicit
// length means no terminator is converted, so n counts text units only. Empty input, an unset
// conversion and a failed one all give an empty string.
std::u16string AnsiToU16(const std::string& ansi) {
  if (ansi.empty() || !Lib().sys.mbToWide) return std::u16string();
  std::u16string out(ansi.size() + 1, u'\0');
  int n = Lib().sys.mbToWide(0, 1, reinterpret_cast<const uint8_t*>(ansi.data()),
                             static_cast<int>(ansi.size()), &out[0],
                             static_cast<int>(out.size()));
  out.resize(n > 0 ? n : 0);
  return out;
}

std::string U16ToAnsi(const std::u16string& text) {
  if (text.empty() || !Lib().sys.wideToMb) return std::string();
  std::string out(text.size() * 2 + 1, '\0');
  int n = Lib().sys.wideToMb(0, 0, text.data(), static_cast<int>(text.size()),
                             reinterpret_cast<uint8_t*>(&out[0]), static_cast<int>(out.size()),
                             nullptr, nullptr);
  out.resize(n > 0 ? n : 0);
  return out;
}

// The leading '@' of a vertical face is taken off for the lookup and put back on the answer, so
// both forms share one registry entry. *flag becomes 0 when the face has its own entry; the
// "System" entry is tried only when the face is null or *flag came in as 1.
int TxiGetCompanionFace(int kind, const char* face, char* buffer, int32_t* length,
                        int32_t* flag) {
  if (!length || !flag) return -1;
  bool vertical = face && face[0] == '@';
  std::string name = face ? std::string(vertical ? face + 1 : face) : std::string();
  bool haveFace = face != nullptr;
  int32_t flagIn = *flag;
  std::string value;
  int result = -1;

  // For the EUDC areas the face is a subkey and the area is the value name. The other kinds use
  // the face itself as the value name.
  if (kind >= 1 && kind <= 3) {
    result = haveFace ? ReadValue(RegRoot::kLocalMachine, EudcKey(name), AreaName(kind), &value)
                      : -1;
    // An overlong value still counts as found: the caller gets -2 for this face instead of the
    // "System" companion.
    if (result == 0 || result == -2) {
      *flag = 0;
    } else if (haveFace && flagIn != 1) {
      result = -1;
    } else {
      result = ReadValue(RegRoot::kLocalMachine, EudcKey("System"), AreaName(kind), &value);
      if (result == 0 || result == -2) *flag = 1;
    }
  } else if (kind == 0 || (kind >= 4 && kind <= 7)) {
    // Returns before *flag is touched.
    if (kind == 7 && !CjkUsable()) return -1;
    std::u16string key = std::u16string(kFontKeyRoot) + KindKey(kind);
    if (!KeyExists(RegRoot::kLocalMachine, key)) return -1;
    if (haveFace) result = ReadValue(RegRoot::kLocalMachine, key, AnsiToU16(name), &value);
    if (haveFace && (result == 0 || result == -2)) {
      *flag = 0;
    } else if (!haveFace || flagIn == 1) {
      result = ReadValue(RegRoot::kLocalMachine, key, u"System", &value);
      *flag = 1;
    }
    // The extension flags are values of this same key, so they are read again here. Passing the
    // stored version facts back in leaves those as they are.
    if (kind == kCompanionAddition) {
      const TxiLibState& lib = Lib();
      ApplyPlatformFlags(lib.platformId, lib.osBuild, lib.osMajorVersion);
    }
  } else {
    return -1;
  }
  if (result != 0) return result;

  // The caller's buffer holds *length bytes: a value that does not fit is reported as too
  // large, and nothing is written.
  std::string out = vertical ? "@" + value : value;
  // Counts the restored '@' as well: a 33-byte value for a vertical face needs 35 bytes.
  int32_t bytes = static_cast<int32_t>(out.size()) + 1;
  if (!buffer || *length < bytes) return -2;
  std::memcpy(buffer, out.c_str(), bytes);
  *length = bytes;
  return 0;
}

// A null face addresses the "System" entry, and a null value deletes the entry instead of writing
// it.
int TxiSetCompanionFace(int kind, const char* face, const char* value) {
  std::u16string key, name;
  if (kind >= 1 && kind <= 3) {
    key = EudcKey(face ? face : "System");
    name = AreaName(kind);
  } else if (kind == 0 || (kind >= 4 && kind <= 7)) {
    if (kind == 7 && !CjkUsable()) return -1;
    key = std::u16string(kFontKeyRoot) + KindKey(kind);
    name = face ? AnsiToU16(face) : std::u16string(u"System");
  } else {
    return -1;
  }
  Err e = value ? platform::RegSetString(RegRoot::kLocalMachine, key, name, AnsiToU16(value))
                : platform::RegDeleteValue(RegRoot::kLocalMachine, key, name);
  // Runs whether or not the write succeeded, so the flags follow what the key now holds.
  if (kind == kCompanionAddition) {
    const TxiLibState& lib = Lib();
    ApplyPlatformFlags(lib.platformId, lib.osBuild, lib.osMajorVersion);
  }
  return ResultOf(e);
}

// Follows the same *flag protocol as TxiGetCompanionFace, but the length is limited only by the
// caller's buffer.
int TxiGetEudcFont(const char* face, char* buffer, int32_t* length, int32_t* flag) {
  if (!length || !flag) return -1;
  const std::u16string key = u"EUDC\\932";
  if (!KeyExists(RegRoot::kCurrentUser, key)) return -1;
  std::u16string value;
  Err e = Err::kNotFound;
  if (face) e = platform::RegGetString(RegRoot::kCurrentUser, key, AnsiToU16(face), &value);
  if (face && e == Err::kOk) {
    *flag = 0;
  } else if (!face || *flag == 1) {
    e = platform::RegGetString(RegRoot::kCurrentUser, key, u"SystemDefaultEUDCFont", &value);
    *flag = 1;
  }
  if (e != Err::kOk) return -1;
  std::string ansi = U16ToAnsi(value);
  int32_t bytes = static_cast<int32_t>(ansi.size()) + 1;
  if (!buffer || *length < bytes) return -2;
  std::memcpy(buffer, ansi.c_str(), bytes);
  *length = bytes;
  return 0;
}

int TxiSetEudcFont(const char* face, const char* value) {
  const std::u16string key = u"EUDC\\932";
  std::u16string name = face ? AnsiToU16(face) : std::u16string(u"SystemDefaultEUDCFont");
  Err e = value ? platform::RegSetString(RegRoot::kCurrentUser, key, name, AnsiToU16(value))
                : platform::RegDeleteValue(RegRoot::kCurrentUser, key, name);
  return ResultOf(e);
}

std::string CompanionFaceOf(int kind, const char* face) {
  // 35 bytes: the longest value the lookup accepts, its terminator and a restored '@'.
  char buffer[kValueBuffer + 1];
  int32_t length = sizeof buffer;
  int32_t flag = 1;
  if (TxiGetCompanionFace(kind, face, buffer, &length, &flag) != 0 || length < 2) return {};
  // A name of at least two bytes: the count includes the terminator.
  if (length - 1 < 2) return {};
  return std::string(buffer, length - 1);
}

// A value that cannot be read is skipped. A key without values gives 0, while one holding only
// empty strings gives 1 for the terminator.
int LongestValueBytes(const std::u16string& key) {
  std::vector<std::u16string> names;
  if (platform::RegEnumValueNames(RegRoot::kLocalMachine, key, &names) != Err::kOk) return -1;
  int longest = 0;
  for (const auto& name : names) {
    std::u16string value;
    if (platform::RegGetString(RegRoot::kLocalMachine, key, name, &value) != Err::kOk) continue;
    int bytes = static_cast<int>(U16ToAnsi(value).size()) + 1;
    if (bytes > longest) longest = bytes;
  }
  return longest;
}

// minBytes includes the terminator, so 1 accepts an empty value and 2 asks for at least one byte
// of data.
bool FaceIsListed(const std::u16string& key, const char* face, int minBytes) {
  if (!face) return false;
  if (face[0] == '@') ++face;
  std::u16string value;
  if (platform::RegGetString(RegRoot::kLocalMachine, key, AnsiToU16(face), &value) != Err::kOk) {
    return false;
  }
  return static_cast<int>(U16ToAnsi(value).size()) + 1 >= minBytes;
}

// A missing key and a key without values both give an empty list. Names are not filtered, so a
// "System" entry appears among the faces.
std::vector<std::string> ListedFaces(const std::u16string& key) {
  std::vector<std::u16string> names;
  std::vector<std::string> out;
  if (platform::RegEnumValueNames(RegRoot::kLocalMachine, key, &names) != Err::kOk) return out;
  for (const auto& name : names) out.push_back(U16ToAnsi(name));
  return out;
}

// name must not be null, and *value is left alone on failure.
bool ReadFaceValue(const std::u16string& key, const char* name, std::string* value) {
  std::u16string v;
  if (platform::RegGetString(RegRoot::kLocalMachine, key, AnsiToU16(name), &v) != Err::kOk) {
    return false;
  }
  *value = U16ToAnsi(v);
  return true;
}

uint32_t ReadExtensionFlags() {
  const TxiLibState& lib = Lib();
  std::u16string key = std::u16string(kFontKeyRoot) + u"ADDITION";
  // On platform 1 the mere presence of the value is enough, as an empty string already counts one
  // byte; elsewhere it needs some data.
  int need = lib.platformId == 1 ? 1 : 2;
  uint32_t flags = 0;
  std::u16string value;
  if (platform::RegGetString(RegRoot::kLocalMachine, key, u"UNICODE 2.0", &value) == Err::kOk &&
      static_cast<int>(U16ToAnsi(value).size()) + 1 >= need) {
    flags |= 0x10;
  }
  if (platform::RegGetString(RegRoot::kLocalMachine, key, u"JIS X 0212", &value) == Err::kOk &&
      static_cast<int>(U16ToAnsi(value).size()) + 1 >= need) {
    flags |= 0x1;
  }
  return flags;
}

void ApplyPlatformFlags(uint32_t platformId, uint32_t build, uint32_t major) {
  TxiLibState& lib = Lib();
  // Must be stored before ReadExtensionFlags runs, because that reads the platform from Lib().
  lib.platformId = platformId;
  lib.osBuild = build;
  // Cleared first so that a repeated call drops an extension whose registry value has gone.
  lib.win9xPlatform = false;
  lib.extCharFonts = false;
  lib.unicode20Fonts = false;
  lib.version4 = false;
  if (platformId == 1) {
    lib.win9xPlatform = true;
    // Only the low word is the build number: 0x040A0686 gives 0x0686, which is 1670 and passes.
    if ((build & 0xFFFF) >= 1670) {
      uint32_t ext = ReadExtensionFlags();
      if (ext & 0x1) {
        lib.extCharFonts = true;
        lib.win9xPlatform = false;
      }
      if (ext & 0x10) {
        lib.extCharFonts = true;
        lib.unicode20Fonts = true;
        lib.win9xPlatform = false;
      }
    }
  }
  if (major == 4) lib.version4 = true;
  lib.osMajorVersion = major;
}

}  // namespace ovra::text
