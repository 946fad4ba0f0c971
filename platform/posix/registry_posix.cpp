// Registry values on POSIX: one text file per root in the user's config folder.
//
// The file is UTF-8, one record per line, fields separated by TAB:
//   ovra13-registry 1                  first line
//   key <TAB> component <TAB> ...      starts a key (no component: the root itself)
//   sz <TAB> name <TAB> text           a string value of the key above
//   dword <TAB> name <TAB> decimal     a DWORD value of the key above
//   end                                last line; a file without it was cut short
// Fields escape '\\' as \\, TAB, LF and CR as \t, \n, \r, other control characters as \xHH and
// a UTF-16 surrogate without its partner as \uHHHH, so every string round-trips exactly.
//
// Readers take the file as it is (it is only ever replaced whole); writers load, change and
// replace it under a named mutex, so concurrent writers in any process do not lose each
// other's changes. A file that does not parse is reported as kIo and never rewritten.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ascii_fold.h"
#include "platform/file.h"
#include "platform/posix/posix_util.h"
#include "platform/registry.h"
#include "platform/shared_memory.h"
#include "platform/system.h"
#include "platform/utf.h"

namespace platform {

namespace {

// Parse compares the whole line, so a file with another number after the name is refused as kIo.
constexpr char kHeader[] = "ovra13-registry 1";
// The longest a writer waits for the mutex; after these 10 seconds Modify gives up with kTimeout
// before it has read the file.
constexpr uint32_t kLockTimeoutMs = 10000;

// is_dword tells which of text and dword holds the data; Serialize writes that one and leaves the
// other out.
struct Value {
  std::u16string name;
  bool is_dword = false;
  std::u16string text;
  uint32_t dword = 0;
};

// The path lists the components from the root down, and an empty path is the root itself. Keys
// form a flat list, not a tree: a parent without a record of its own exists only through the keys
// below it.
struct Key {
  std::vector<std::u16string> path;
  std::vector<Value> values;
};

struct Store {
  std::vector<Key> keys;
};

bool SameName(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// Folds as SameName does, so two spellings of one name sort as equal. When one name begins the
// other, the shorter comes first: "App" before "Apple".
bool LessName(const std::u16string& a, const std::u16string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = FoldAscii(a[i]), y = FoldAscii(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// True when path begins with prefix (component by component).
bool StartsWith(const std::vector<std::u16string>& path,
                const std::vector<std::u16string>& prefix) {
  // An empty prefix, the root, matches every path. Whole components are compared, so "Soft" is no
  // prefix of "Software".
  if (path.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (!SameName(path[i], prefix[i])) return false;
  }
  return true;
}

// Empty components are dropped, so leading, doubled and trailing backslashes make no difference:
// "\A\\B\" gives A and B. An empty key gives the empty path of the root.
std::vector<std::u16string> SplitKey(const std::u16string& key) {
  std::vector<std::u16string> parts;
  std::u16string part;
  for (char16_t c : key) {
    if (c == u'\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// A prefix of equal length is the same path. The pointer goes into store.keys, so adding or
// erasing keys can leave it stale.
Key* FindKey(Store& store, const std::vector<std::u16string>& path) {
  for (Key& k : store.keys) {
    if (k.path.size() == path.size() && StartsWith(k.path, path)) return &k;
  }
  return nullptr;
}

// A key exists when it was stored or when one below it was (its parents came with it).
bool KeyExists(const Store& store, const std::vector<std::u16string>& path) {
  // The root exists even when no file has been written yet.
  if (path.empty()) return true;
  for (const Key& k : store.keys) {
    if (StartsWith(k.path, path)) return true;
  }
  return false;
}

Value* FindValue(Key* key, const std::u16string& name) {
  // Taking null lets a caller pass the result of FindKey straight in; a missing key then looks
  // like a missing value.
  if (key == nullptr) return nullptr;
  for (Value& v : key->values) {
    if (SameName(v.name, name)) return &v;
  }
  return nullptr;
}

// ---- text form ----

void AppendHex(std::string* out, uint32_t value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  // Highest digit first: 0x1F with two digits is shifted by 4 for '1', then by 0 for 'F'.
  for (int i = digits - 1; i >= 0; --i) out->push_back(kDigits[(value >> (4 * i)) & 0xF]);
}

std::string Escape(const std::u16string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    // Both halves of a pair must be converted together, as UTF-8 has no form for one half; the
    // extra step of i skips the second.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      out += Utf16ToUtf8(s.substr(i, 2));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      out += "\\u";
      AppendHex(&out, c, 4);
    } else if (c == u'\\') {
      out += "\\\\";
    } else if (c == u'\t') {
      out += "\\t";
    } else if (c == u'\n') {
      out += "\\n";
    } else if (c == u'\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      AppendHex(&out, c, 2);
    } else {
      out += Utf16ToUtf8(std::u16string_view(&s[i], 1));
    }
  }
  return out;
}

bool ParseHex(std::string_view s, size_t at, size_t digits, uint32_t* value) {
  // The first test keeps the subtraction from wrapping below zero, which would let the loop read
  // past the end.
  if (digits > s.size() || at > s.size() - digits) return false;
  uint32_t v = 0;
  for (size_t i = at; i < at + digits; ++i) {
    const char c = s[i];
    uint32_t d;
    if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
    else return false;
    v = v * 16 + d;
  }
  *value = v;
  return true;
}

// Strict UTF-8 (no overlong forms, no surrogates) with our escapes.
bool Unescape(std::string_view s, std::u16string* out) {
  // On failure out may hold the part decoded so far, so callers must not use it then.
  out->clear();
  size_t i = 0;
  while (i < s.size()) {
    const uint8_t b = static_cast<uint8_t>(s[i]);
    if (b == '\\') {
      if (i + 1 >= s.size()) return false;
      const char e = s[i + 1];
      uint32_t v = 0;
      size_t used = 2;
      switch (e) {
        case '\\': v = u'\\'; break;
        case 't': v = u'\t'; break;
        case 'n': v = u'\n'; break;
        case 'r': v = u'\r'; break;
        case 'x':
          if (!ParseHex(s, i + 2, 2, &v)) return false;
          used = 4;
          break;
        case 'u':
          if (!ParseHex(s, i + 2, 4, &v)) return false;
          used = 6;
          break;
        default: return false;
      }
      // No more than four hex digits are read, so the value fits one UTF-16 unit and the cast
      // loses nothing.
      out->push_back(static_cast<char16_t>(v));
      i += used;
      continue;
    }
    if (b < 0x20 || b == 0x7F) return false;  // written escaped, so this is damage
    if (b < 0x80) {
      out->push_back(b);
      ++i;
      continue;
    }
    // The lead byte gives the length and the top bits; min is the smallest code point that needs
    // that length. E2 82 AC starts with 0x2, grows to 0x82 and ends as 0x20AC.
    size_t length;
    uint32_t cp;
    uint32_t min;
    if ((b & 0xE0) == 0xC0) {
      length = 2;
      cp = b & 0x1F;
      min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      length = 3;
      cp = b & 0x0F;
      min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      length = 4;
      cp = b & 0x07;
      min = 0x10000;
    } else {
      return false;
    }
    if (length > s.size() - i) return false;
    for (size_t k = 1; k < length; ++k) {
      const uint8_t c = static_cast<uint8_t>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp >= 0x10000) {
      // For 0x1F600 the remainder is 0xF600: its upper bits 0x3D give 0xD83D and its lower ten
      // bits 0x200 give 0xDE00.
      out->push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(cp));
    }
    i += length;
  }
  return true;
}

// The inverse of Parse. Escape leaves no raw TAB or LF in a field, so those bytes can serve as
// separators. Values must directly follow their key, since their lines do not name it.
std::string Serialize(const Store& store) {
  std::string out = kHeader;
  out += '\n';
  for (const Key& k : store.keys) {
    out += "key";
    for (const std::u16string& part : k.path) {
      out += '\t';
      out += Escape(part);
    }
    out += '\n';
    for (const Value& v : k.values) {
      out += v.is_dword ? "dword\t" : "sz\t";
      out += Escape(v.name);
      out += '\t';
      out += v.is_dword ? std::to_string(v.dword) : Escape(v.text);
      out += '\n';
    }
  }
  out += "end\n";
  return out;
}

bool ParseDecimal(std::string_view s, uint32_t* value) {
  // Ten digits are the length of 4294967295, the largest DWORD. The limit also keeps the sum far
  // inside 64 bits, so the range check below sees the true number.
  if (s.empty() || s.size() > 10) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > 0xFFFFFFFFu) return false;
  *value = static_cast<uint32_t>(v);
  return true;
}

// There is at least one field, even for an empty line, so Parse may read fields[0] unchecked. A
// trailing TAB yields an empty last field, which is how an empty string value keeps its three
// fields. The views point into the caller's text.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

bool Parse(std::string_view text, Store* store) {
  // Built apart and moved to the caller only at the end, so a damaged file leaves *store as it
  // was.
  Store out;
  size_t pos = 0;
  bool header = false;
  bool ended = false;
  // Points at the last element of out.keys. push_back may move the elements, so it must be set
  // again after each key added.
  Key* current = nullptr;
  while (pos < text.size()) {
    const size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) return false;  // every line ends with LF
    const std::string_view line = text.substr(pos, nl - pos);
    pos = nl + 1;
    if (ended) return false;  // nothing may follow the end line
    if (!header) {
      if (line != kHeader) return false;
      header = true;
      continue;
    }
    if (line == "end") {
      ended = true;
      continue;
    }
    const std::vector<std::string_view> fields = SplitFields(line);
    if (fields[0] == "key") {
      Key k;
      for (size_t i = 1; i < fields.size(); ++i) {
        std::u16string part;
        // SplitKey cannot produce an empty component or one with a backslash, so a key stored that
        // way could not be reached by any caller.
        if (!Unescape(fields[i], &part) || part.empty() ||
            part.find(u'\\') != std::u16string::npos) {
          return false;
        }
        k.path.push_back(part);
      }
      if (FindKey(out, k.path) != nullptr) return false;  // never written twice
      out.keys.push_back(std::move(k));
      current = &out.keys.back();
    } else if (fields[0] == "sz" || fields[0] == "dword") {
      if (current == nullptr || fields.size() != 3) return false;
      Value v;
      // Unlike a key component, a value name may be empty. Two names that differ only in case
      // count as duplicates and make the file invalid.
      if (!Unescape(fields[1], &v.name) || FindValue(current, v.name) != nullptr) return false;
      v.is_dword = fields[0] == "dword";
      if (v.is_dword ? !ParseDecimal(fields[2], &v.dword) : !Unescape(fields[2], &v.text)) {
        return false;
      }
      current->values.push_back(std::move(v));
    } else {
      return false;
    }
  }
  // An empty file ends up here too: unlike a missing one, it counts as damaged.
  if (!ended) return false;
  *store = std::move(out);
  return true;
}

// ---- files ----

Err StorePath(RegRoot root, std::u16string* path) {
  const std::u16string folder = posix::ConfigFolder();
  if (folder.empty()) return Err::kPathNotFound;
  *path = JoinPath(folder, root == RegRoot::kLocalMachine ? u"registry-hklm.txt"
                                                          : u"registry-hkcu.txt");
  return Err::kOk;
}

Err Load(const std::u16string& path, Store* store) {
  std::string bytes;
  const Err e = ReadWholeFile(path, &bytes);
  // No file yet means an empty store, so reads find nothing and the first write can create it.
  // Other errors are passed on; taking them as empty would let Modify replace a store it could not
  // read.
  if (e == Err::kNotFound || e == Err::kPathNotFound) {
    store->keys.clear();
    return Err::kOk;
  }
  if (!Ok(e)) return e;
  return Parse(bytes, store) ? Err::kOk : Err::kIo;
}

Err LoadRoot(RegRoot root, Store* store) {
  std::u16string path;
  const Err e = StorePath(root, &path);
  if (!Ok(e)) return e;
  return Load(path, store);
}

// Runs change on the loaded store under the writers' mutex and saves the result when change
// returns kOk.
template <typename Change>
Err Modify(RegRoot root, Change change) {
  std::u16string path;
  Err e = StorePath(root, &path);
  if (!Ok(e)) return e;
  NamedMutex mutex;
  // The path is part of the name, so writers of the two roots do not wait for each other.
  e = mutex.Open(u"ovra13.registry." + path);
  if (!Ok(e)) return e;
  ScopedNamedLock lock(mutex, kLockTimeoutMs);
  if (!lock.owns()) return Err::kTimeout;
  Store store;
  // Must come after the lock is held: a store loaded earlier could lack another writer's change,
  // and saving it would undo that change.
  e = Load(path, &store);
  if (!Ok(e)) return e;
  e = change(store);
  // An error from change ends here without a write, so deleting something that is not there leaves
  // the file untouched and creates no folder.
  if (!Ok(e)) return e;
  e = CreateDirectories(DirName(path));
  if (!Ok(e)) return e;
  return WriteFileAtomic(path, Serialize(store));
}

Err SetValue(RegRoot root, const std::u16string& key, const std::u16string& name,
             const Value& value) {
  const std::vector<std::u16string> path = SplitKey(key);
  return Modify(root, [&](Store& store) {
    Key* k = FindKey(store, path);
    if (k == nullptr) {
      // Only the full path is stored: setting a value in "A\B" on an empty store adds one key, and
      // A exists through it.
      store.keys.push_back(Key{path, {}});
      k = &store.keys.back();
    }
    Value* v = FindValue(k, name);
    if (v == nullptr) {
      k->values.push_back(value);
      // RegSetString and RegSetDword leave the name in value empty, so it is filled in here.
      k->values.back().name = name;
    } else {
      // The assignment replaces the type as well, so a string value can become a DWORD and the
      // other way round.
      const std::u16string kept = v->name;  // the first spelling of a name stays
      *v = value;
      v->name = kept;
    }
    return Err::kOk;
  });
}

Err GetValue(RegRoot root, const std::u16string& key, const std::u16string& name, Value* out) {
  Store store;
  const Err e = LoadRoot(root, &store);
  if (!Ok(e)) return e;
  const Value* v = FindValue(FindKey(store, SplitKey(key)), name);
  if (v == nullptr) return Err::kNotFound;
  *out = *v;
  return Err::kOk;
}

// Loads the root's keys and splits the path of a key that must be among them (kNotFound).
Err LoadKey(RegRoot root, const std::u16string& key, Store* store,
            std::vector<std::u16string>* path) {
  const Err e = LoadRoot(root, store);
  if (!Ok(e)) return e;
  *path = SplitKey(key);
  return KeyExists(*store, *path) ? Err::kOk : Err::kNotFound;
}

}  // namespace

Err RegGetString(RegRoot root, const std::u16string& key, const std::u16string& name,
                 std::u16string* value) {
  if (value == nullptr) return Err::kInvalidArgument;
  Value v;
  const Err e = GetValue(root, key, name, &v);
  if (!Ok(e)) return e;
  // The types are not converted into each other: asking for the wrong one gives kInvalidArgument,
  // while a missing value gives kNotFound.
  if (v.is_dword) return Err::kInvalidArgument;
  *value = v.text;
  return Err::kOk;
}

Err RegGetDword(RegRoot root, const std::u16string& key, const std::u16string& name,
                uint32_t* value) {
  if (value == nullptr) return Err::kInvalidArgument;
  Value v;
  const Err e = GetValue(root, key, name, &v);
  if (!Ok(e)) return e;
  if (!v.is_dword) return Err::kInvalidArgument;
  *value = v.dword;
  return Err::kOk;
}

Err RegSetString(RegRoot root, const std::u16string& key, const std::u16string& name,
                 const std::u16string& value) {
  Value v;
  v.text = value;
  return SetValue(root, key, name, v);
}

Err RegSetDword(RegRoot root, const std::u16string& key, const std::u16string& name,
                uint32_t value) {
  Value v;
  v.is_dword = true;
  v.dword = value;
  return SetValue(root, key, name, v);
}

Err RegDeleteValue(RegRoot root, const std::u16string& key, const std::u16string& name) {
  const std::vector<std::u16string> path = SplitKey(key);
  return Modify(root, [&](Store& store) {
    Key* k = FindKey(store, path);
    if (k == nullptr) return Err::kNotFound;
    for (size_t i = 0; i < k->values.size(); ++i) {
      if (SameName(k->values[i].name, name)) {
        // The key stays even when this was its last value; RegDeleteKey is what removes it.
        k->values.erase(k->values.begin() + static_cast<ptrdiff_t>(i));
        return Err::kOk;
      }
    }
    return Err::kNotFound;
  });
}

Err RegDeleteKey(RegRoot root, const std::u16string& key) {
  const std::vector<std::u16string> path = SplitKey(key);
  if (path.empty()) return Err::kInvalidArgument;  // a root cannot be deleted
  return Modify(root, [&](Store& store) {
    const size_t before = store.keys.size();
    // Takes the key and everything below it: deleting "A\B" removes A\B and A\B\C but keeps A\BC.
    // If A had no record of its own and nothing else below it, it stops existing too.
    store.keys.erase(std::remove_if(store.keys.begin(), store.keys.end(),
                                    [&](const Key& k) { return StartsWith(k.path, path); }),
                     store.keys.end());
    return store.keys.size() == before ? Err::kNotFound : Err::kOk;
  });
}

Err RegEnumValueNames(RegRoot root, const std::u16string& key, std::vector<std::u16string>* names) {
  if (names == nullptr) return Err::kInvalidArgument;
  Store store;
  std::vector<std::u16string> path;
  const Err e = LoadKey(root, key, &store, &path);
  if (!Ok(e)) return e;
  names->clear();
  // A key that exists only as the parent of others has no record here; it gives an empty list and
  // kOk.
  if (const Key* k = FindKey(store, path)) {
    for (const Value& v : k->values) names->push_back(v.name);
  }
  return Err::kOk;
}

Err RegEnumSubKeys(RegRoot root, const std::u16string& key, std::vector<std::u16string>* names) {
  if (names == nullptr) return Err::kInvalidArgument;
  Store store;
  std::vector<std::u16string> path;
  const Err e = LoadKey(root, key, &store, &path);
  if (!Ok(e)) return e;
  std::vector<std::u16string> out;
  for (const Key& k : store.keys) {
    // Only deeper paths count, and each gives the component just below the key: for "A", the
    // stored keys A\B\C and A\D give B and D.
    if (k.path.size() <= path.size() || !StartsWith(k.path, path)) continue;
    const std::u16string& child = k.path[path.size()];
    // Several stored keys can share a child, so it is listed once, in the spelling met first.
    if (std::none_of(out.begin(), out.end(),
                     [&](const std::u16string& n) { return SameName(n, child); })) {
      out.push_back(child);
    }
  }
  std::sort(out.begin(), out.end(), LessName);  // the registry lists subkeys alphabetically
  names->swap(out);
  return Err::kOk;
}

}  // namespace platform
