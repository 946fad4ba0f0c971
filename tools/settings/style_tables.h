// The key and romaji tables as the style page and its editors share them: three process-wide
// copies of each (working: what an editor changes; committed: what a Cancel returns to;
// snapshot: the table as the style page found it, to learn whether anything changed), the
// romaji table's special-rule flags, and the text export of both tables.
#pragma once

#include <string>

#include "common/romaji_table_image.h"
#include "tools/settings/key_model.h"

namespace ovra::settings {

// A style by its display name and file.
struct StyleRef {
  std::u16string name;
  std::u16string path;
};

// --- Keys ------------------------------------------------------------------------------------

KEYASSIGNIMAGE& WorkingKeys();
KEYASSIGNIMAGE& CommittedKeys();
KEYASSIGNIMAGE& SnapshotKeys();
// The style the key copies were last read from (by bReadStyleKeys).
const StyleRef& CurrentKeyStyle();

// The default table into all three copies, then, unless the factory settings are in force, the
// style's table into each (a style without a readable table leaves the default in place).
void InitKeyTables(bool factory, const StyleRef& style);
// Remembers the style as the current one; 0 when its file is missing; with onlyCheck 1 there;
// otherwise its table into *copy (unchanged when it cannot be read; 0 then).
int bReadStyleKeys(KEYASSIGNIMAGE* copy, bool onlyCheck, const StyleRef& style);
// With the factory settings in force the working copy first becomes the committed one; then the
// working copy is written into the style. 1 when saved.
int bWriteKeysToStyle(const std::u16string& stylePath, bool factory);
int bWriteDefaultKeys(const StyleRef& style);
// Whether the working copy differs from the snapshot in any pair or row word.
int bKeysChanged();
// After an editor's OK: the working copy becomes the committed one; after its Cancel the
// reverse.
void CommitKeys();
void RevertKeys();

// --- Romaji ----------------------------------------------------------------------------------

ROMAJITBL& WorkingRomaji();
ROMAJITBL& CommittedRomaji();
ROMAJITBL& SnapshotRomaji();

// The factory table into all three copies, then unless the factory settings are in force the
// style's table into each.
void InitRomajiTables(bool factory, const StyleRef& style);
// The style's table into the working copy, then the special-rule flags cleared; 0 and the copy
// unchanged when it cannot be read.
int bReadRomajiTable(const std::u16string& stylePath);
void CommitRomajiTable();
// which 0: the working copy differs from the committed one; 1: the committed copy differs from
// the snapshot.
int bRomajiTableChanged(int which);

// The thirteen special-rule flags: Shift rules 0-3, nasal rules 0-5, long-vowel rules 0-2.
void ClearRomajiOptions();
// The older styles' three values as masks ("1" at place n sets bit n): Shift group from
// "ローマ字シフトキー拗音・撥音入力" (four places), nasal from "ローマ字撥音入力規則追加" (six), long
// vowel from "ローマ字長音入力規則追加" (three).
struct RomajiRuleMasks {
  unsigned shift = 0;
  unsigned nasal = 0;
  unsigned longVowel = 0;
};
RomajiRuleMasks ReadOldRomajiRuleMasks(const std::u16string& stylePath);
// Clears the flags, then sets them from the older styles' three values ("1" per set flag).
void ReadRomajiOptions(const std::u16string& stylePath);
// The group's flags as a mask (flag n = bit n); given a path, the flags are first read from it.
unsigned nGetShiftRuleMask(const std::u16string* stylePath = nullptr);
unsigned nGetNasalRuleMask(const std::u16string* stylePath = nullptr);
unsigned nGetLongVowelRuleMask(const std::u16string* stylePath = nullptr);
void SetRomajiRuleFlag(int group, int flag);  // group 0 Shift, 1 nasal, 2 long vowel
// Keeps a copy of the flags / brings the kept copy back.
void SaveRomajiOptions();
void RestoreRomajiOptions();

// --- The text export -------------------------------------------------------------------------

struct StyleExportRequest {
  std::u16string file;
  bool romaji = false;  // the romaji part, written first
  bool keys = false;    // the key part, appended after the romaji part when both are asked for
  bool factory = false;
  StyleRef style;       // the style the export is made from
  // Made from the style page for a style other than the current one: that style's tables are
  // read for the export, and the copies hold the current style's tables again afterwards.
  bool otherStyle = false;
};
// 0 when the file was written, else the string number of the message to show under caption
// 3060: 3044 when the other style cannot be read, 3046 when the file cannot be made.
int nExportStyleText(const StyleExportRequest& request);

}  // namespace ovra::settings
