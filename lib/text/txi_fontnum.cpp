/*
 * Translates between 16-bit font numbers and font records through control tables on disk, and
 * picks which font of a mixed set draws a character. The Japanese and Western indexes are loaded
 * on first use into g_tables and stay until UnloadFontTables, while the records and the user table
 * are read from disk at each lookup. FontTableLookup is the hub: a name goes through the Japanese,
 * Western and user tables in turn, a number through one main table and then the user table. The
 * exports build on it and mostly fill in a default when nothing is found. They hold LibLock while
 * FontTableLookup takes it again, so the lock must nest within a thread.
 */
#include "lib/text/txi_fontnum.h"

#include <cstring>
#include <string>

#include "lib/text/txi_codepage.h"
#include "lib/text/txi_faces.h"
#include "lib/text/txi_fontrec.h"
#include "lib/text/txi_state.h"
#include "platform/file.h"
#include "platform/profile.h"

namespace ovra::text {

namespace {

// A table file starts with a header of this size, followed by a directory of the same size that
// holds eight 16-byte slots.
constexpr uint32_t kHeaderSize = 128;
constexpr uint32_t kRecordSize = 64;
// A 16-bit font number, then a 16-bit value that RecordOffset turns into a file position.
constexpr uint32_t kNumberEntry = 4;
// The name key fills the first 15 bytes, byte 15 is the shared mark, and eight 16-bit record
// values follow from byte 16.
constexpr uint32_t kNameEntry = 32;
// The number asked for, the number to report, then the 32-bit file offset of the record.
constexpr uint32_t kUserEntry = 8;
// No index of a real table comes near this; larger sizes are damage.
constexpr uint32_t kMaxIndexBytes = 1u << 22;

// Both hooks are null until SetFontNumHooks is called, so each use tests its pointer first.
FontNumHooks g_hooks;

// One main control table in memory.
struct ControlTable {
  // Decides what an index value means: the byte offset of a record in format 1, a record index
  // counted from base in format 2.
  int format = 0;  // 0 none, 1, 2
  uint32_t base = 0;
  // Both index blocks belong to the table and are released by FreeTable. Their entries must be in
  // ascending key order, because the lookups search them by halving.
  uint8_t* numberIndex = nullptr;
  uint32_t numberCount = 0;
  uint8_t* nameIndex = nullptr;
  uint32_t nameCount = 0;
  // Kept because only the indexes stay in memory; the file is opened again for each record.
  std::u16string path;
};

ControlTable g_tables[2];  // 0 Japanese, 1 Western

// A record read from a table, with what the lookup learnt on the way.
struct FoundRecord {
  uint8_t bytes[kRecordSize];
  // The number is stored low byte first at offset 48; setNumber writes it back in the same order.
  uint16_t number() const { return static_cast<uint16_t>(bytes[48] | (bytes[49] << 8)); }
  void setNumber(uint16_t n) {
    bytes[48] = static_cast<uint8_t>(n & 0xFF);
    bytes[49] = static_cast<uint8_t>(n >> 8);
  }
  // The name field need not hold a terminator, so callers limit how many bytes they read.
  const char* face() const { return reinterpret_cast<const char*>(bytes); }
};

// The style asked for by name, or the special number asked for (the lookup state).
enum : uint32_t { kStateItalic = 1, kStateBold = 32, kStateBoldItalic = 33, kStateOther = 64 };

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The top byte is widened before the shift, because shifting it as an int could run into the sign
// bit.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// Clears the path along with the blocks, so a caller that still needs the path has to save or set
// it again.
void FreeTable(ControlTable* t) {
  HeapFreeBlock(t->numberIndex);
  HeapFreeBlock(t->nameIndex);
  *t = ControlTable{};
}

// Reads one index into a new block that the caller then owns; out is written only on success.
bool ReadBlock(platform::File* f, uint64_t fileSize, uint32_t offset, uint32_t size,
               uint8_t** out) {
  // The offset is tested before the subtraction so that fileSize - offset cannot wrap. With a file
  // of 1000 bytes, offset 900 and size 200, the last test compares 200 with 100 and refuses.
  if (size == 0 || size > kMaxIndexBytes || offset > fileSize || size > fileSize - offset) {
    return false;
  }
  auto* block = static_cast<uint8_t*>(HeapAllocZero(size));
  if (!block) return false;
  uint32_t got = 0;
  // A short read counts as failure, since a partly filled index would end in zero entries and
  // break the search order.
  if (f->ReadAt(offset, block, size, &got) != platform::Err::kOk || got != size) {
    HeapFreeBlock(block);
    return false;
  }
  *out = block;
  return true;
}

// Loads the indexes of one main table in the format given; false leaves it empty.
bool LoadTableAs(platform::File* f, uint64_t fileSize, const uint8_t* directory, int format,
                 ControlTable* t) {
  // Slot 0 is not an index slot. In format 2 its 16-bit value at byte 4 gives the last slot to
  // read; format 1 uses slots 1 to 3.
  int first = 1, last = 3;
  if (format == 2) last = Le16(directory + 4);
  // The directory holds slots 0 to 7 only, so a higher value would read past the 128 bytes.
  if (last > 7) return false;
  uint32_t numberId = format == 1 ? 512 : 515;
  uint32_t nameId = format == 1 ? 513 : 516;
  for (int slot = first; slot <= last; ++slot) {
    const uint8_t* s = directory + 16 * slot;
    uint32_t id = Le16(s + 4), offset = Le32(s + 8), size = Le32(s + 12);
    if (id == numberId) {
      // A second slot with the same id is refused, as reading it would lose the pointer to the
      // first block. Blocks read before a failure stay in the table, and LoadTable frees them.
      if (t->numberIndex || !ReadBlock(f, fileSize, offset, size, &t->numberIndex)) return false;
      t->numberCount = size / kNumberEntry;
    } else if (id == nameId) {
      if (t->nameIndex || !ReadBlock(f, fileSize, offset, size, &t->nameIndex)) return false;
      t->nameCount = size / kNameEntry;
    } else if (id == 514) {
      // Format 1 needs no base because its index values are already file offsets.
      t->base = format == 1 ? 0 : offset;
    }
  }
  // Both indexes are required, and a block too small for one whole entry counts as none.
  if (t->numberCount == 0 || t->nameCount == 0) return false;
  t->format = format;
  return true;
}

// Replaces whatever the table held. On failure the indexes are empty but the path is kept.
bool LoadTable(const std::u16string& path, ControlTable* t) {
  FreeTable(t);
  t->path = path;
  platform::File f;
  if (f.Open(path, platform::File::kRead, platform::File::kShareRead,
             platform::File::Disposition::kOpenExisting) != platform::Err::kOk) {
    return false;
  }
  // Header and directory are read in one go, so a file shorter than 256 bytes is refused.
  uint8_t head[2 * kHeaderSize];
  uint32_t got = 0;
  uint64_t size = 0;
  if (f.ReadAt(0, head, sizeof head, &got) != platform::Err::kOk || got != sizeof head ||
      f.Size(&size) != platform::Err::kOk) {
    return false;
  }
  int format = Le16(head + 18);
  const uint8_t* directory = head + kHeaderSize;
  bool ok = false;
  if (format == 1) {
    ok = LoadTableAs(&f, size, directory, 1, t);
  } else if (format == 2) {
    ok = LoadTableAs(&f, size, directory, 2, t);
    if (!ok) {
      // A damaged format-2 directory is read once more the older way.
      FreeTable(t);
      // FreeTable has just wiped the path, and the records could not be read later without it.
      t->path = path;
      ok = LoadTableAs(&f, size, directory, 1, t);
    }
  }
  if (!ok) {
    std::u16string keep = t->path;
    FreeTable(t);
    t->path = keep;
  }
  return ok;
}

// The profile may name another file for each table. The name is cut to 15 characters and appended
// directly to the system folder, which must therefore end in a separator.
std::u16string TableName(const char16_t* key, const char16_t* def) {
  const TxiLibState& lib = Lib();
  std::u16string name = platform::GetProfileString(u"VX_Set", key, def, lib.profilePath);
  if (name.size() > 15) name.resize(15);
  return lib.systemFolder + name;
}

// Succeeds only with both main tables present. If the Western one fails, the next call loads the
// Japanese one again as well, and LoadTable frees the earlier copy first.
bool LoadFontTables() {
  if (g_tables[0].numberIndex && g_tables[1].numberIndex) return true;
  if (!LoadTable(TableName(u"WABUN", u"VXWCTL.TBL"), &g_tables[0])) return false;
  return LoadTable(TableName(u"OUBUN", u"VXOCTL.TBL"), &g_tables[1]);
}

bool ReadRecordAt(const std::u16string& path, uint64_t offset, FoundRecord* rec) {
  platform::File f;
  if (f.Open(path, platform::File::kRead, platform::File::kShareRead,
             platform::File::Disposition::kOpenExisting) != platform::Err::kOk) {
    return false;
  }
  uint32_t got = 0;
  return f.ReadAt(offset, rec->bytes, kRecordSize, &got) == platform::Err::kOk &&
         got == kRecordSize;
}

// In format 2 with base 4096, value 3 gives 4096 + 64 * 3 = 4288. In format 1 the value 4288 would
// itself be the offset. The 64-bit sum cannot wrap.
uint64_t RecordOffset(const ControlTable& t, uint16_t value) {
  return t.format == 1 ? value : uint64_t(t.base) + uint64_t(kRecordSize) * value;
}

// Halves the range from lo up to but not including hi until the key is met or the range is empty.
// The offset is left untouched on a miss.
bool FindNumberInIndex(const ControlTable& t, uint16_t key, uint64_t* offset) {
  uint32_t lo = 0, hi = t.numberCount;
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    uint16_t k = Le16(t.numberIndex + kNumberEntry * mid);
    if (k == key) {
      *offset = RecordOffset(t, Le16(t.numberIndex + kNumberEntry * mid + 2));
      return true;
    }
    if (k < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return false;
}

// The 15 name bytes an index entry compares: the name up to its terminator, zero padded.
void IndexKey(const char* name, uint8_t key[15]) {
  std::memset(key, 0, 15);
  // At most 14 bytes are taken, so the last key byte stays zero. Longer names with the same first
  // 14 bytes therefore get the same key.
  for (int i = 0; i < 14 && name[i]; ++i) key[i] = static_cast<uint8_t>(name[i]);
}

bool SameFace(const FoundRecord& rec, const char* name) {
  return std::strncmp(rec.face(), name, 32) == 0;
}

// Finds the index entry by its short key, then uses the entry's values to choose a record. A
// Western entry gives one value per style, a Japanese entry a list of candidates.
bool FindNameInIndex(const ControlTable& t, bool western, const char* name, uint32_t state,
                     FoundRecord* rec) {
  uint8_t key[15];
  IndexKey(name, key);
  bool longName = std::strlen(name) > 14;
  uint32_t lo = 0, hi = t.nameCount;
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    const uint8_t* e = t.nameIndex + kNameEntry * mid;
    uint8_t entryKey[15];
    IndexKey(reinterpret_cast<const char*>(e), entryKey);
    int c = std::memcmp(entryKey, key, 15);
    if (c < 0) {
      lo = mid + 1;
      continue;
    }
    if (c > 0) {
      hi = mid;
      continue;
    }
    // An entry marked as shared, or a name longer than the key, may stand for another face with
    // the same start, so the full name in the record must be compared too.
    bool shared = e[15] != 0 || longName;
    const uint8_t* values = e + 16;
    if (western) {
      // The first four values belong to regular, italic, bold and bold italic, in that order;
      // kStateOther falls to regular.
      int style = state == kStateItalic ? 1 : state == kStateBold ? 2
                : state == kStateBoldItalic ? 3 : 0;
      uint16_t v = Le16(values + 2 * style);
      if (shared) {
        // 0xFFFF means that the style has no record of its own, and the regular record is used in
        // its place.
        if (v == 0xFFFF) v = Le16(values);
        return v != 0xFFFF && ReadRecordAt(t.path, RecordOffset(t, v), rec) && SameFace(*rec, name);
      }
      if (v == 0xFFFF) v = Le16(values);
      return v != 0xFFFF && ReadRecordAt(t.path, RecordOffset(t, v), rec);
    }
    if (shared) {
      // Up to eight faces can share one key. The list ends at the first 0xFFFF, and a record that
      // cannot be read is passed over.
      for (int i = 0; i < 8; ++i) {
        uint16_t v = Le16(values + 2 * i);
        if (v == 0xFFFF) break;
        if (ReadRecordAt(t.path, RecordOffset(t, v), rec) && SameFace(*rec, name)) return true;
      }
      return false;
    }
    uint16_t v = Le16(values);
    return v != 0xFFFF && ReadRecordAt(t.path, RecordOffset(t, v), rec);
  }
  return false;
}

// Searches the user's table by number or by name without keeping it in memory, so changes to the
// file show at the next lookup. The buffer may be overwritten even when nothing is found.
bool SearchUserTable(bool byNumber, uint16_t number, const char* name, FoundRecord* rec) {
  platform::File f;
  if (f.Open(TableName(u"USER", u"VXUCTL.TBL"), platform::File::kRead,
             platform::File::kShareRead,
             platform::File::Disposition::kOpenExisting) != platform::Err::kOk) {
    return false;
  }
  uint8_t directory[kHeaderSize];
  uint32_t got = 0;
  uint64_t size = 0;
  if (f.ReadAt(kHeaderSize, directory, kHeaderSize, &got) != platform::Err::kOk ||
      got != kHeaderSize || f.Size(&size) != platform::Err::kOk) {
    return false;
  }
  int recordsSlot = -1;
  // Unlike the main tables, the slot of the record block (id 514) may be any of the eight, and the
  // first one found counts.
  for (int slot = 0; slot < 8; ++slot) {
    if (Le16(directory + 16 * slot + 4) == 514) {
      recordsSlot = slot;
      break;
    }
  }
  if (recordsSlot < 0) return false;
  uint32_t recOffset = Le32(directory + 16 * recordsSlot + 8);
  uint32_t recCount = Le32(directory + 16 * recordsSlot + 12) / kRecordSize;
  if (recCount == 0) return false;
  auto read = [&](uint64_t offset) {
    return offset <= size && f.ReadAt(offset, rec->bytes, kRecordSize, &got) == platform::Err::kOk &&
           got == kRecordSize;
  };
  // The number list is used only when its slot, id 517, directly follows the record slot. Without
  // a match in it, the search goes on through the records themselves.
  if (byNumber && recordsSlot < 7 && Le16(directory + 16 * (recordsSlot + 1) + 4) == 517) {
    const uint8_t* s = directory + 16 * (recordsSlot + 1);
    uint32_t count = Le16(s + 6), offset = Le32(s + 8);
    for (uint32_t i = 0; i < count; ++i) {
      uint8_t e[kUserEntry];
      if (f.ReadAt(uint64_t(offset) + kUserEntry * i, e, kUserEntry, &got) != platform::Err::kOk ||
          got != kUserEntry) {
        break;
      }
      if (Le16(e) == number) {
        if (!read(Le32(e + 4))) return false;
        // The list entry's second number replaces the one in the record, so several list entries
        // can point at one record and still report different numbers.
        rec->setNumber(Le16(e + 2));
        return true;
      }
    }
  }
  // The records are not assumed to be sorted, so they are read one after another; a failed read
  // ends the search.
  for (uint32_t i = 0; i < recCount; ++i) {
    if (!read(uint64_t(recOffset) + uint64_t(kRecordSize) * i)) return false;
    if (byNumber ? rec->number() == number : std::strncmp(rec->face(), name, 31) == 0) return true;
  }
  return false;
}

// Only the style bits of the flags count here, not weight or italic. Regular and unknown styles
// both become kStateOther.
uint32_t StyleStateOf(const TXIFONTINFO* rec) {
  switch (rec->spec.flags & kFfStyleMask) {
    case kFfStyleItalic: return kStateItalic;
    case kFfStyleBold: return kStateBold;
    case kFfStyleBoldItalic: return kStateBoldItalic;
    default: return kStateOther;
  }
}

bool IsSpecialNumber(uint32_t state) {
  // None of these values equals a style state (1, 32, 33 or 64), which lets one state variable
  // carry either meaning.
  return state == 8 || state == 16 || (state >= 1160 && state <= 1162);
}

// Family kind, fixed face and pitch of the placeholder numbers.
void SpecialNumberFace(uint32_t number, uint32_t* familyKind, const char** face) {
  if (number == 8) {
    *familyKind = kFfFamilyMincho;
    *face = kFaceSystemMincho;
  } else if (number == 16) {
    *familyKind = kFfFamilyGothic;
    *face = kFaceSystemGothic;
  } else {
    *familyKind = kFfFamilyWestern;
    *face = kFaceSystemWestern;
  }
}

void TableRecordToNumInfo(const FoundRecord& r, uint32_t state, TXIFONTNUMINFO* info) {
  std::memset(info, 0, sizeof *info);
  const uint8_t* b = r.bytes;
  info->number = r.number();
  info->byte4 = b[50];
  info->charSetClass = b[51];
  info->width = Le16(b + 52);
  info->familyKind = b[54];
  info->weightClass = b[55];
  info->byte10 = b[56];
  info->styleCode = b[57];
  info->value12 = Le16(b + 58);
  info->value14 = Le16(b + 60);
  info->value16 = Le16(b + 62);
  // Class 1 gives the ANSI character set, class 2 the symbol set, and the others Shift-JIS.
  info->charSet = b[51] == 1 ? 0 : b[51] == 2 ? 2 : 128;
  std::memcpy(info->face, b, 31);
  // One record, 1160, serves several styles, so number, weight class, style code and width are
  // adjusted to the style asked for. Bold italic becomes 1162, the bold number.
  if (info->number == 1160) {
    if (state == kStateItalic) {
      info->styleCode = 2;
      info->weightClass = 5;
      info->number = 1161;
      info->width = 452;
    } else if (state == kStateBold || state == kStateBoldItalic) {
      info->styleCode = 3;
      info->weightClass = 7;
      info->number = 1162;
      info->width = 537;
    }
  }
}

// Builds a full font record from a table record. With fixedFaces set, a special number gets its
// placeholder face instead of the table's. An unknown character set class makes it fail after the
// output has been partly filled.
bool TableRecordToFontInfo(const FoundRecord& r, uint32_t state, bool fixedFaces,
                           TXIFONTINFO* out) {
  std::memset(out, 0, sizeof *out);
  TXIFONTSPEC& s = out->spec;
  s.nameEncoding = 1;
  s.outPrecision = 3;
  s.clipPrecision = 2;
  s.quality = 1;
  s.flags = kFfOutline;
  s.pitchAndFamily = 16;
  const char* face = r.face();
  if (IsSpecialNumber(state)) {
    uint32_t kind;
    const char* fixed;
    SpecialNumberFace(state, &kind, &fixed);
    s.flags |= kind;
    if (fixedFaces) face = fixed;
  }
  std::memcpy(s.face, face, strnlen(face, 31));
  uint16_t number = r.number();
  int style;
  // Numbers whose low 12 bits are below 800 carry no style and come out regular. Bit 3 picks the
  // family: 0x2078 has it set and gets 0x11, 0x2080 does not and gets 0x31.
  if ((number & 0xFFF) < 800) {
    style = 1;
    s.pitchAndFamily = (number & 8) ? 0x11 : 0x31;
  } else {
    uint8_t familyKind = r.bytes[54];
    s.pitchAndFamily = (familyKind == 5 || familyKind == 8) ? 0x32 : 0x12;
    // From 800 up the two lowest bits are the style. For 1162 they are 2, which gives style 4 and
    // so weight 700.
    static const int kStyles[4] = {1, 2, 4, 6};
    style = kStyles[number & 3];
  }
  s.weight = (style == 4 || style == 6) ? 700 : 400;
  s.italic = (style == 2 || style == 6) ? 255 : 0;
  s.flags |= StyleFlagsOfNumber(style);
  StyleName(1, style, out->styleName);
  switch (r.bytes[51]) {
    case 0: s.charSet = 128; s.coverage = 0x820001; break;
    case 1: s.charSet = 0; s.coverage = 1; break;
    case 2: s.charSet = 2; s.coverage = 0x80000000u; break;
    default: return false;
  }
  return true;
}

// NormaliseRecordNames takes its target form from the library state, so that setting is switched
// to UTF-16 for the call and then restored. Callers must hold the lock, or another thread could
// see the temporary value.
void InfoToUtf16(TXIFONTINFO* rec) {
  int keep = Lib().callerNameForm;
  Lib().callerNameForm = 0;
  NormaliseRecordNames(rec);
  Lib().callerNameForm = keep;
}

// A record with one of the bits 0xF00000 set counts as available without asking the display.
// Without a hook, other records count as not installed.
bool IsInstalledOrFamily(const TXIFONTINFO& rec) {
  if (rec.spec.flags & 0xF00000) return true;
  char face[33];
  SpecFaceAnsi(&rec.spec, face);
  return g_hooks.faceInstalled && g_hooks.faceInstalled(face);
}

void NameOfRecord(const TXIFONTINFO* rec, char out[33]) {
  SpecFaceAnsi(&rec->spec, out);
}

}  // namespace

void SetFontNumHooks(const FontNumHooks& hooks) { g_hooks = hooks; }

void UnloadFontTables() {
  FreeTable(&g_tables[0]);
  FreeTable(&g_tables[1]);
}

// Modes 2 and 3 search by name, 4 and 5 by number. Outputs that the mode does not use may be null,
// and on a miss the number is left as it was.
int FontTableLookup(int mode, uint16_t* number, const TXIFONTINFO* byName, TXIFONTNUMINFO* info,
                    TXIFONTINFO* rec, int encoding) {
  LibLock lock;
  if (!LoadFontTables()) return 0;
  uint32_t state = 0;
  FoundRecord found;
  bool ok = false;
  if (mode == kLookupNumberOfName || mode == kLookupNumInfoOfName) {
    if (!byName) return 0;
    char name[33];
    NameOfRecord(byName, name);
    // Drops the ",style" part that TxiGetFontNumber appends; the style comes from the flags
    // instead.
    if (char* comma = std::strrchr(name, ',')) *comma = 0;
    // A leading '@' marks the vertical form of a face in Windows and is skipped for the search.
    const char* face = name[0] == '@' ? name + 1 : name;
    state = StyleStateOf(byName);
    ok = FindNameInIndex(g_tables[0], false, face, state, &found) ||
         FindNameInIndex(g_tables[1], true, face, state, &found) ||
         SearchUserTable(false, 0, face, &found);
  } else {
    uint16_t n = *number;
    bool western = (n & 0xFFF) >= 800;
    uint16_t key = n;
    // Some numbers are stored under another key: 8 is looked up as 0x2078 and 16 as 0x2080. The
    // state keeps the number asked for, so that the placeholder face can be put in later.
    switch (n) {
      case 8: key = 0x2078; state = 8; break;
      case 16: key = 0x2080; state = 16; break;
      case 0x2008: key = 0x2080; break;
      case 0x2010: key = 0x2078; break;
      case 1160: key = 0x2350; state = 1160; break;
      case 1161: key = 0x2351; state = 1161; break;
      case 1162: key = 0x2352; state = 1162; break;
      default: break;
    }
    uint64_t offset = 0;
    const ControlTable& t = g_tables[western ? 1 : 0];
    ok = (FindNumberInIndex(t, key, &offset) && ReadRecordAt(t.path, offset, &found)) ||
         SearchUserTable(true, key, nullptr, &found);
  }
  if (!ok) return 0;
  switch (mode) {
    case kLookupNumberOfName: {
      uint16_t n = found.number();
      // Mirrors the change of 1160 in TableRecordToNumInfo; both must agree for modes 2 and 3 to
      // report the same number.
      if (n == 1160 && state == kStateItalic) n = 1161;
      if (n == 1160 && (state == kStateBold || state == kStateBoldItalic)) n = 1162;
      *number = n;
      return 1;
    }
    case kLookupNumInfoOfName:
      TableRecordToNumInfo(found, state, info);
      return 1;
    default:
      if (!TableRecordToFontInfo(found, state, mode == kLookupInfoOfNumber, rec)) return 0;
      if (encoding == 0) InfoToUtf16(rec);
      return 1;
  }
}

bool IsKanaFontChar(uint16_t c) {
  static const uint16_t kRanges[][2] = {
      {0x8141, 0x8143}, {0x8145, 0x8145}, {0x8152, 0x8155}, {0x815B, 0x815C},
      {0x8169, 0x816A}, {0x8171, 0x8172}, {0x8175, 0x8176}, {0x8179, 0x817A},
      {0x829F, 0x82F1}, {0x8340, 0x8396}};
  for (const auto& r : kRanges) {
    if (c >= r[0] && c <= r[1]) return true;
  }
  return false;
}

// Returns 3 for figures, 2 for Western characters, 1 for kana and 0 for the rest, the same values
// TxiSelectCharFont stores in its result. Codes from 0x4000 up are tested as Shift-JIS kana in
// mode 0 only, so 0x82A0 gives 1 there and 0 in other modes.
int CharCategory(uint16_t ch, uint32_t mode) {
  mode &= 3;
  // Figures are tested first, because the Western range below contains them too.
  if ((ch >= '0' && ch <= '9') || ch == ',' || ch == '.') return 3;
  if (ch >= 0x4000) return (mode == 0 && IsKanaFontChar(ch)) ? 1 : 0;
  if (mode != 0 && ch >= 0x2100 && ch <= 0x29FF) return 0;
  if (mode == 0 && ((ch >= 0x21 && ch <= 0x7F) || ch == 0xA5)) return 2;
  if (mode != 0 && ((ch >= 0x2020 && ch <= 0x20FF) || (ch >> 8) == 0x2E)) return 2;
  return 0;
}

bool CharFitsFontNumber(uint16_t ch, uint16_t number, uint32_t mode) {
  mode &= 3;
  // The low 12 bits decide which characters a font covers. Below 600 it takes every character, up
  // to 799 only kana, and the higher bands take Western characters, figures or marks depending on
  // the mode. From 4080 on nothing fits.
  unsigned n = number & 0xFFF;
  bool figure = (ch >= '0' && ch <= '9') || ch == ',' || ch == '.';
  bool ascii = (ch >= 0x20 && ch <= 0x7F) || ch == 0xA5;
  bool markWestern = (ch >= 0x2020 && ch <= 0x20DF) || (ch >> 8) == 0x2E;
  if (n < 600) return true;
  if (n < 800) return mode == 0 && IsKanaFontChar(ch);
  if (n < 2000) return mode == 0 ? ascii : markWestern;
  if (n < 3000) return mode == 0 ? ascii : (ch >> 8) == 0x2E;
  if (n < 3400) return mode == 0 && figure;
  if (n < 4080) return mode == 0 ? figure : (ch >> 8) == 0x2E;
  return false;
}

int TxiNumInfoToFontInfo(const TXIFONTNUMINFO* info, TXIFONTINFO* rec, int encoding) {
  LibLock lock;
  if (!info || !rec) return 0;
  uint16_t number = info->number;
  if (FontTableLookup(kLookupInfoOfNumber, &number, nullptr, nullptr, rec, encoding)) return 1;
  // Without a table entry the record is built from the caller's info alone, with a regular style
  // whatever the number says. The clearing also removes what a failed lookup may have left.
  std::memset(rec, 0, sizeof *rec);
  TXIFONTSPEC& s = rec->spec;
  s.nameEncoding = 1;
  std::memcpy(s.face, info->face, strnlen(info->face, 31));
  s.outPrecision = 3;
  s.clipPrecision = 2;
  s.quality = 1;
  s.flags = kFfOutline;
  s.pitchAndFamily = info->pitchAndFamily;
  uint32_t n = info->number;
  if (n == 8 || n == 16 || (n >= 1160 && n <= 1162)) {
    uint32_t kind;
    const char* fixed;
    SpecialNumberFace(n, &kind, &fixed);
    s.flags |= kind;
    // The caller's face may be longer than the placeholder, so its remains must be cleared first.
    std::memset(s.face, 0, sizeof s.face);
    std::memcpy(s.face, fixed, std::strlen(fixed));
  }
  StyleName(1, 1, rec->styleName);
  s.flags |= kFfStyleRegular;
  s.italic = 0;
  s.weight = 400;
  s.charSet = info->charSet;
  s.coverage = (s.charSet == 0 || s.charSet == 255) ? 1 : s.charSet == 2 ? 0x80000000u : 0x820001;
  if (encoding == 0) InfoToUtf16(rec);
  return 1;
}

// Returns the style the caller still has to add to the numbered font: 1 for none, 2 italic, 4
// bold, 6 bold italic. A null argument gives 0.
int TxiFontInfoToNumInfo(const TXIFONTINFO* rec, TXIFONTNUMINFO* info) {
  LibLock lock;
  if (!rec || !info) return 0;
  uint32_t state = StyleStateOf(rec);
  bool italic = state == kStateItalic, bold = state == kStateBold,
       boldItalic = state == kStateBoldItalic;
  if (FontTableLookup(kLookupNumInfoOfName, nullptr, rec, info, nullptr, 1)) {
    uint16_t n = info->number;
    // Numbers below 800 hold no style, so the whole style asked for is handed back.
    if (n < 800) return italic ? 2 : bold ? 4 : boldItalic ? 6 : 1;
    if (italic && (n & 3) != 1) return 2;
    if (bold && (n & 3) != 2) return 4;
    if (boldItalic && (n & 3) != 3) return 6;
    return 1;
  }
  std::memset(info, 0, sizeof *info);
  info->width = 1024;
  // The face is copied without its terminator, which relies on info having been cleared just
  // before.
  auto set = [&](uint16_t number, uint8_t cls, const char* face) {
    info->number = number;
    info->charSetClass = cls;
    info->charSet = cls == 1 ? 0 : cls == 2 ? 2 : 128;
    std::memcpy(info->face, face, std::strlen(face));
  };
  uint32_t cs = rec->spec.charSet;
  int m = cs == 2 ? MarkIndexOfFace(rec->spec.face, rec->spec.nameEncoding) : -1;
  if (cs == 2 && (m < 2 || m == 10 || m == 11)) {
    // Bold italic takes the italic number and returns 4, leaving bold to be added. With m at 11,
    // bold gives 1008 + 2 = 1010.
    uint16_t base = m == 11 ? 1008 : 1000;
    set(static_cast<uint16_t>(base + (italic || boldItalic ? 1 : bold ? 2 : 0)), 1,
        m == 11 ? kFaceGothic720 : kFaceCenturyOldst);
    return boldItalic ? 4 : 1;
  }
  if (cs != 0) {
    // Outside the symbol set m is -1, so those fonts get 8, the mincho placeholder.
    bool gothic = m == 3 || m == 5 || m == 7 || m == 9;
    set(gothic ? 16 : 8, 0, gothic ? kFaceSystemGothic : kFaceSystemMincho);
    return italic ? 2 : bold ? 4 : boldItalic ? 6 : 1;
  }
  set(italic || boldItalic ? 1161 : bold ? 1162 : 1160, 1, kFaceSystemWestern);
  return boldItalic ? 4 : 1;
}

// An unknown number is not an error: the library's default font is delivered and 1 returned. Only
// a null record gives 0.
int TxiGetFontInfoByNumber(uint16_t number, TXIFONTINFO* rec, int encoding) {
  LibLock lock;
  if (!rec) return 0;
  if (FontTableLookup(kLookupInfoOfNumber, &number, nullptr, nullptr, rec, encoding)) return 1;
  std::memset(rec, 0, sizeof *rec);
  rec->spec = Lib().defaultSpec;
  if (encoding == 0) InfoToUtf16(rec);
  return 1;
}

int TxiGetFontNumber(const TXIFONTINFO* rec, uint16_t* number) {
  LibLock lock;
  if (!rec || !number) return 0;
  // The name looked up is "face,style"; the lookup drops the style part again.
  TXIFONTINFO named = *rec;
  char face[33];
  SpecFaceAnsi(&rec->spec, face);
  std::string full = face;
  full += ",";
  char style[65] = {};
  if (rec->spec.nameEncoding == 1) {
    std::memcpy(style, rec->styleName, strnlen(reinterpret_cast<const char*>(rec->styleName), 63));
  } else {
    FaceToAnsi(rec->styleName, 0, style, sizeof style);
  }
  full += style;
  std::memset(named.spec.face, 0, sizeof named.spec.face);
  // One byte of the 64-byte field stays zero as the terminator.
  std::memcpy(named.spec.face, full.c_str(), full.size() < 63 ? full.size() : 63);
  named.spec.nameEncoding = 1;
  uint32_t state = StyleStateOf(rec);
  bool italic = state == kStateItalic, bold = state == kStateBold,
       boldItalic = state == kStateBoldItalic;
  int styleResult = italic ? 2 : bold ? 4 : boldItalic ? 6 : 1;
  uint16_t n = 0;
  // The 64-byte face field holds "face,style"; the name lookup reads its first 32 bytes.
  if (FontTableLookup(kLookupNumberOfName, &n, &named, nullptr, nullptr, 1)) {
    *number = n;
    // As in TxiFontInfoToNumInfo, a style that the number already expresses in its two lowest bits
    // is not reported again. Bold with number 1162 gives 1, with 1160 it would give 4.
    if (n < 800) return styleResult;
    if (italic) return (n & 3) == 1 ? 1 : 2;
    if (bold) return (n & 3) != 2 ? 4 : 1;
    if (boldItalic) return (n & 3) != 3 ? 6 : 1;
    return 1;
  }
  uint32_t cs = rec->spec.charSet;
  // This bit is set in the 0x31 and 0x32 values that TableRecordToFontInfo assigns and clear in
  // 0x11 and 0x12.
  bool gothicBit = (rec->spec.pitchAndFamily & 0x20) != 0;
  if (cs == 2) {
    int m = MarkIndexOfFace(rec->spec.face, rec->spec.nameEncoding);
    if (m < 2 || m == 10 || m == 11) {
      uint16_t base = m == 11 ? 1008 : 1000;
      *number = static_cast<uint16_t>(base + (italic || boldItalic ? 1 : bold ? 2 : 0));
    } else {
      *number = gothicBit ? 16 : 8;
    }
  } else if (cs != 0) {
    *number = gothicBit ? 16 : 8;
  } else {
    *number = rec->spec.italic ? 1161 : rec->spec.weight < 700 ? 1160 : 1168;
  }
  return styleResult;
}

// Tries the figure, Western and kana fonts in that order and falls back to the base font. A slot
// holding 0xFFFF is skipped. The low two bits of the result tell which slot won.
uint16_t TxiSelectCharFont(TXICHARFONTREQ* req) {
  LibLock lock;
  if (!req) return 0;
  uint16_t ch = req->ch;
  uint32_t mode = req->mode & 3;
  int category = CharCategory(ch, mode);
  // Only the two lowest bits are rewritten; the caller's other bits survive.
  uint32_t keep = req->result & ~3u;
  auto inRange = [](uint16_t n, unsigned lo, unsigned hi) {
    unsigned v = n & 0xFFF;
    return v >= lo && v <= hi;
  };
  uint16_t f = req->figureFont;
  if (f != 0xFFFF) {
    // Fonts of this band are judged by what they cover, not by category, so outside mode 0 they
    // also take the marks 0x2E00 to 0x2EFF.
    if (inRange(f, 3400, 4079) && CharFitsFontNumber(ch, f, mode)) {
      req->result = keep | 3;
      return f;
    }
    if (category == 3 && (!inRange(f, 2000, 2999) || CharFitsFontNumber(ch, f, mode))) {
      req->result = keep | 3;
      return f;
    }
  }
  uint16_t a = req->alnumFont;
  if (ch < 0x4000 && a != 0xFFFF) {
    // Fonts 2000 to 2999 are judged by coverage, others by category. In mode 0 a space passes the
    // first test, but its category is 0, so it fails the second.
    if (inRange(a, 2000, 2999) ? CharFitsFontNumber(ch, a, mode)
                               : (category == 2 || category == 3)) {
      req->result = keep | 2;
      return a;
    }
  }
  // Kana fonts are the numbers 600-799 throughout the model.
  uint16_t k = req->kanaFont;
  if (ch >= 0x4000 && k != 0xFFFF) {
    if (inRange(k, 600, 799) ? CharFitsFontNumber(ch, k, mode) : category == 1) {
      req->result = keep | 1;
      return k;
    }
  }
  req->result = keep;
  return req->baseFont;
}

int TxiResetFontNumber(void* record) {
  if (!record) return 0;
  auto* p = static_cast<uint8_t*>(record);
  uint16_t n900 = 900, zero = 0;
  // Copied bytewise because the record comes untyped and need not be aligned. Only bytes 2 to 5
  // change.
  std::memcpy(p + 2, &n900, 2);
  std::memcpy(p + 4, &zero, 2);
  return 0;
}

int TxiGetFontNames(uint16_t number, void* face, void* style, int encoding) {
  LibLock lock;
  TXIFONTINFO rec;
  // Both buffers are filled to this full size, so a caller must provide 32 bytes for code-page
  // names and 64 for UTF-16.
  size_t bytes = encoding == 1 ? 32 : 64;
  // This mode keeps the face written in the table, where kLookupInfoOfNumber would give a
  // placeholder name for the special numbers.
  bool found = FontTableLookup(kLookupInfoOfNumberTableFace, &number, nullptr, nullptr, &rec,
                               encoding == 1 ? 1 : 0) != 0;
  if (!found) {
    std::memset(&rec, 0, sizeof rec);
    rec.spec = Lib().defaultSpec;
    StyleName(1, 1, rec.styleName);
    if (encoding != 1) InfoToUtf16(&rec);
  }
  if (face) std::memcpy(face, rec.spec.face, bytes);
  if (style) std::memcpy(style, rec.styleName, bytes);
  return found ? 1 : 0;
}

int TxiCharFitsFont(const TXICHARFITREQ* req) {
  LibLock lock;
  if (!req) return -1;
  return CharFitsFontNumber(req->ch, req->font, req->mode) ? 0 : -1;
}

// Goes from number to record and from the record's name back to number information. The result is
// 0 in every case, so it does not show whether defaults were filled in.
int TxiGetNumInfo(TXIFONTNUMINFO* info) {
  LibLock lock;
  if (!info) return 0;
  // Saved first because info is cleared further down while the number still decides which default
  // applies.
  uint16_t number = info->number;
  TXIFONTINFO rec;
  if (FontTableLookup(kLookupInfoOfNumber, &number, nullptr, nullptr, &rec, 1) &&
      FontTableLookup(kLookupNumInfoOfName, nullptr, &rec, info, nullptr, 1)) {
    return 0;
  }
  bool western = (number & 0xFFF) >= 800;
  std::memset(info, 0, sizeof *info);
  info->width = 1024;
  if (!western) {
    info->charSet = 128;
    info->number = 8;
    std::memcpy(info->face, kFaceSystemMincho, std::strlen(kFaceSystemMincho));
  } else {
    info->charSetClass = 1;
    info->number = 1000;
    std::memcpy(info->face, kFaceCenturyOldst, std::strlen(kFaceCenturyOldst));
  }
  return 0;
}

// Keeps the number if its font is available. Otherwise the display's replacement is fetched
// through the hook and its number looked up; without a hook the unchanged record is used.
uint16_t TxiGetUsableFontNumber(TXIFONTNUMINFO* info) {
  LibLock lock;
  if (!info) return 0;
  TXIFONTINFO rec;
  TxiNumInfoToFontInfo(info, &rec, 1);
  if (IsInstalledOrFamily(rec)) return info->number;
  if (g_hooks.realise) g_hooks.realise(&rec);
  uint16_t n = info->number;
  TxiGetFontNumber(&rec, &n);
  return n;
}

// Returns 0 for available and -1 for unknown or not installed.
int TxiIsFontNumberAvailable(uint16_t number) {
  LibLock lock;
  TXIFONTINFO rec;
  if (!FontTableLookup(kLookupInfoOfNumber, &number, nullptr, nullptr, &rec, 1)) return -1;
  return IsInstalledOrFamily(rec) ? 0 : -1;
}

}  // namespace ovra::text
