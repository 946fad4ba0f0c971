/*
 * Keeps one process-wide set of key tables, romaji tables and rule flags, and moves data between
 * that set and style files. The Init functions put defaults into all three copies and then lay the
 * style's table over them. Editors change the working copy through the returned references, and
 * the commit and revert functions copy it to or from the committed one. Key changes are judged
 * against the snapshot, romaji changes in two steps by way of the committed copy. The export
 * builds its text from the working copies, or from temporary tables when another style is asked
 * for.
 */
#include "tools/settings/style_tables.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "tools/settings/romaji_model.h"
#include "tools/settings/style_file.h"

namespace ovra::settings {

namespace {

// The copies are large (8 KB and 9 KB each) and live as long as the library.
struct Tables {
  KEYASSIGNIMAGE keys[3];
  ROMAJITBL romaji[3];
  StyleRef keyStyle;
  unsigned flags[3] = {};      // Shift, nasal, long vowel
  // Zero from the start, so a restore with no earlier save clears every flag.
  unsigned savedFlags[3] = {};
};

// Built on the first call by a function-local static, which C++ initialises once. The object is
// never deleted, so the references handed out by the accessors stay valid until the process ends.
Tables& T() {
  static Tables* tables = [] {
    auto* t = new Tables();
    for (auto& k : t->keys) GetDefaultKeyTable(&k);
    for (auto& r : t->romaji) r = DefaultRomajiTable();
    return t;
  }();
  return *tables;
}

// Indices into both keys and romaji; the accessors below depend on them.
constexpr int kWorking = 0;
constexpr int kCommitted = 1;
constexpr int kSnapshot = 2;
// How many flags each group has, in the order of Tables::flags. It limits both the characters read
// from a style and the numbers SetRomajiRuleFlag accepts.
constexpr int kRuleBits[3] = {4, 6, 3};

// Compares the raw bytes of the whole image, so a difference anywhere in the struct counts as a
// change.
bool SameKeys(const KEYASSIGNIMAGE& a, const KEYASSIGNIMAGE& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Two romaji images are the same table when their used parts agree; what lies beyond the count
// and the pool is not part of the table.
bool SameRomaji(const ROMAJITBL& a, const ROMAJITBL& b) {
  if (a.count != b.count || a.flags != b.flags ||
      std::memcmp(a.index, b.index, sizeof a.index) != 0) {
    return false;
  }
  // The counts are equal by now, so limiting a's count serves both tables. Without the limit a
  // count larger than the array would make memcmp read past entries.
  const uint32_t n = a.count > kRomajiMaxEntries ? kRomajiMaxEntries : a.count;
  if (std::memcmp(a.entries, b.entries, n * sizeof a.entries[0]) != 0) return false;
  return std::memcmp(a.text, b.text, sizeof a.text) == 0;
}

// Character k of the value decides bit k: "0110" gives 2 + 4 = 6. A missing key gives 0, a short
// value leaves the higher bits clear, and characters beyond bits or other than "1" are ignored.
unsigned MaskOf(const platform::ProfileDocument& doc, const char16_t* key, int bits) {
  std::u16string v;
  if (!doc.GetString(kStyleTableSection, key, &v)) return 0;
  unsigned mask = 0;
  for (int k = 0; k < bits && k < static_cast<int>(v.size()); ++k) {
    if (v[k] == u'1') mask |= 1u << k;
  }
  return mask;
}

}  // namespace

// --- Keys ------------------------------------------------------------------------------------

KEYASSIGNIMAGE& WorkingKeys() { return T().keys[kWorking]; }
KEYASSIGNIMAGE& CommittedKeys() { return T().keys[kCommitted]; }
KEYASSIGNIMAGE& SnapshotKeys() { return T().keys[kSnapshot]; }
const StyleRef& CurrentKeyStyle() { return T().keyStyle; }

// Under the factory settings it returns before any style is read, so CurrentKeyStyle keeps its
// earlier value.
void InitKeyTables(bool factory, const StyleRef& style) {
  for (auto& k : T().keys) GetDefaultKeyTable(&k);
  if (factory) return;
  for (auto& k : T().keys) bReadStyleKeys(&k, false, style);
}

// The style is remembered before its file is looked for, so even a missing file or a mere check
// changes CurrentKeyStyle. A caller that must not disturb it has to put the old value back, as
// nExportStyleText does.
int bReadStyleKeys(KEYASSIGNIMAGE* copy, bool onlyCheck, const StyleRef& style) {
  T().keyStyle = style;
  if (!platform::FileExists(style.path)) return 0;
  if (onlyCheck) return 1;
  return bReadKeyTable(copy, style.path);
}

// The commit comes before the write and stands even when the write fails.
int bWriteKeysToStyle(const std::u16string& stylePath, bool factory) {
  if (factory) CommitKeys();
  return bWriteKeyTable(WorkingKeys(), stylePath);
}

int bWriteDefaultKeys(const StyleRef& style) {
  auto table = std::make_unique<KEYASSIGNIMAGE>();
  GetDefaultKeyTable(table.get());
  return bWriteKeyTable(*table, style.path);
}

// CommitKeys does not touch the snapshot, so a committed edit still counts as a change.
int bKeysChanged() { return SameKeys(WorkingKeys(), SnapshotKeys()) ? 0 : 1; }
void CommitKeys() { CommittedKeys() = WorkingKeys(); }
void RevertKeys() { WorkingKeys() = CommittedKeys(); }

// --- Romaji ----------------------------------------------------------------------------------

ROMAJITBL& WorkingRomaji() { return T().romaji[kWorking]; }
ROMAJITBL& CommittedRomaji() { return T().romaji[kCommitted]; }
ROMAJITBL& SnapshotRomaji() { return T().romaji[kSnapshot]; }

void InitRomajiTables(bool factory, const StyleRef& style) {
  for (auto& r : T().romaji) r = DefaultRomajiTable();
  if (factory) return;
  for (auto& r : T().romaji) bReadRomajiTable(&r, style.path);
}

int bReadRomajiTable(const std::u16string& stylePath) {
  if (!bReadRomajiTable(&WorkingRomaji(), stylePath)) return 0;
  // Reached only after a successful read: when the read fails the flags stay as they were, along
  // with the table.
  ClearRomajiOptions();
  return 1;
}

void CommitRomajiTable() { CommittedRomaji() = WorkingRomaji(); }

// After an edit and CommitRomajiTable, 0 reports no change while 1 reports one. Any value other
// than 0 is treated as 1.
int bRomajiTableChanged(int which) {
  return which == 0 ? !SameRomaji(WorkingRomaji(), CommittedRomaji())
                    : !SameRomaji(CommittedRomaji(), SnapshotRomaji());
}

RomajiRuleMasks ReadOldRomajiRuleMasks(const std::u16string& stylePath) {
  RomajiRuleMasks m;
  platform::ProfileDocument doc;
  // A file that does not load gives three zero masks, the same as a style without these values.
  if (!platform::Ok(doc.Load(stylePath))) return m;
  m.shift = MaskOf(doc, u"ローマ字シフトキー拗音・撥音入力", kRuleBits[0]);
  m.nasal = MaskOf(doc, u"ローマ字撥音入力規則追加", kRuleBits[1]);
  m.longVowel = MaskOf(doc, u"ローマ字長音入力規則追加", kRuleBits[2]);
  return m;
}

void ClearRomajiOptions() {
  for (auto& f : T().flags) f = 0;
}

void ReadRomajiOptions(const std::u16string& stylePath) {
  const RomajiRuleMasks m = ReadOldRomajiRuleMasks(stylePath);
  T().flags[0] = m.shift;
  T().flags[1] = m.nasal;
  T().flags[2] = m.longVowel;
}

namespace {
// A path replaces the flags of all three groups, not just the one asked for, and they stay
// replaced after the call.
unsigned GroupMask(int group, const std::u16string* stylePath) {
  if (stylePath != nullptr) {
    ClearRomajiOptions();
    ReadRomajiOptions(*stylePath);
  }
  return T().flags[group];
}
}  // namespace

unsigned nGetShiftRuleMask(const std::u16string* stylePath) { return GroupMask(0, stylePath); }
unsigned nGetNasalRuleMask(const std::u16string* stylePath) { return GroupMask(1, stylePath); }
unsigned nGetLongVowelRuleMask(const std::u16string* stylePath) {
  return GroupMask(2, stylePath);
}

void SetRomajiRuleFlag(int group, int flag) {
  // Numbers out of range are dropped silently. Group 2 takes flags 0 to 2; group 0 with flag 3
  // sets bit value 8. Bits are only added here, never cleared.
  if (group < 0 || group > 2 || flag < 0 || flag >= kRuleBits[group]) return;
  T().flags[group] |= 1u << flag;
}

void SaveRomajiOptions() {
  for (int g = 0; g < 3; ++g) T().savedFlags[g] = T().flags[g];
}

void RestoreRomajiOptions() {
  for (int g = 0; g < 3; ++g) T().flags[g] = T().savedFlags[g];
}

// --- The text export -------------------------------------------------------------------------

namespace {

// Appends the bytes as they are, so text must already be converted to CP932, as AddStyleLines
// does.
void AddLine(std::string* out, const std::string& line) { *out += line + "\r\n"; }

void AddStyleLines(std::string* out, const StyleRef& style) {
  AddLine(out, platform::cp932::FromUtf16(u"スタイル=" + style.name));
  AddLine(out, platform::cp932::FromUtf16(u"スタイルファイル=" + style.path));
}

}  // namespace

// All text is gathered in memory and written once at the end, so a return of 3044 leaves the
// target file untouched.
int nExportStyleText(const StyleExportRequest& r) {
  std::string text;
  if (r.romaji) {
    // Another style's table is read for the export alone: the copies the style page writes
    // back into the current style must not be left holding it.
    const ROMAJITBL* table = &WorkingRomaji();
    auto other = std::make_unique<ROMAJITBL>();
    if (r.otherStyle) {
      *other = DefaultRomajiTable();
      if (!bReadRomajiTable(other.get(), r.style.path)) return 3044;
      table = other.get();
    }
    if (!r.factory) AddStyleLines(&text, r.style);
    AddLine(&text, "");
    for (const std::string& line : RomajiExportLines(*table)) AddLine(&text, line);
  }
  if (r.keys) {
    const KEYASSIGNIMAGE* table = &WorkingKeys();
    auto other = std::make_unique<KEYASSIGNIMAGE>();
    if (r.otherStyle) {
      GetDefaultKeyTable(other.get());
      // bReadStyleKeys overwrites the remembered style. It is put back before the result is
      // tested, so a failed read restores it too.
      const StyleRef kept = T().keyStyle;
      const int read = bReadStyleKeys(other.get(), false, r.style);
      T().keyStyle = kept;
      if (!read) return 3044;
      table = other.get();
    }
    // With both parts requested the romaji part has already written the style lines.
    if (!r.romaji && !r.factory) AddStyleLines(&text, r.style);
    AddLine(&text, "");
    for (const std::string& line : KeyExportLines(*table)) AddLine(&text, line);
  }
  return platform::Ok(platform::WriteFileAtomic(r.file, text)) ? 0 : 3046;
}

}  // namespace ovra::settings
