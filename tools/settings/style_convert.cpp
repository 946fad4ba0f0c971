/*
 * Reads the key, romaji and colour tables of a style from versions 8 to 12, rebuilds them in this
 * version's layout and saves them to a style file. GuessConversionSource proposes the fields,
 * nValidateConversion checks them and yields the source version, and bRunConversion writes the
 * destination's identity and then calls the chosen table converters. Each converter loads the
 * source afresh and answers 1, 0 or -1. What they share is the destination file: a save through
 * WriteValues loads it first, so tables written earlier stay. The identity has to come first,
 * because WriteValues refuses a file that is not a style file.
 */
#include "tools/settings/style_convert.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "common/util_block.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "tools/settings/profile_keys.h"
#include "tools/settings/romaji_model.h"
#include "tools/settings/settings_text.h"
#include "tools/settings/style_file.h"
#include "tools/settings/style_list.h"
#include "tools/settings/style_tables.h"

namespace ovra::settings {

namespace {

// The same names serve to read the source and to write the destination, so a changed spelling
// breaks both sides.
const char16_t kKeyValue[] = u"キー";
const char16_t kRomajiValue[] = u"ローマ字";
const char16_t kDisplayValue[] = u"表示色";
const char16_t kUserValue[] = u"ユーザ定義色";
const char16_t kYes[] = u"する";
constexpr size_t kRomajiBufferSize = 18385;

// A missing flag, or one with any text other than kYes, counts as off.
bool FlagSet(const platform::ProfileDocument& doc, const char16_t* key) {
  std::u16string v;
  return doc.GetString(kStyleTableSection, key, &v) && v == kYes;
}

// An unreadable field and a stored FFFF look the same to the caller. Where the difference matters,
// as at the end of the romaji records, nParseHexField is called directly.
uint16_t WordAt(const std::string& text, size_t pos) {
  // A field that does not read is an empty key, as the style files' readers take it.
  return static_cast<uint16_t>(nParseHexField(text, pos, 4));
}

// The destination's values written in one save, after the probe and the identity check that
// every table writer makes.
int WriteValues(const std::u16string& destination,
                const std::vector<std::pair<const char16_t*, std::string>>& values) {
  if (nProbeFileWritable(destination) != 0 || !bIsStyleFile(destination)) return -1;
  platform::ProfileDocument doc;
  if (!platform::Ok(doc.Load(destination))) return -1;
  // Nothing reaches the file until every value is set, so a failure on the second one leaves the
  // destination as it was.
  for (const auto& [key, value] : values) {
    if (!doc.SetString(kStyleTableSection, key, platform::cp932::ToUtf16(value))) return -1;
  }
  return platform::Ok(doc.Save(destination)) ? 1 : -1;
}

}  // namespace

// --- Keys ------------------------------------------------------------------------------------

bool RemapOldKeySlots(const std::string& value, OldFunctionKeys* out) {
  // Slots are 8 digits each, so 1,280 digits are 160 slots and 1,792 are 224. Any other length is
  // refused before *out is touched.
  if (value.size() != 1280 && value.size() != 1792) return false;
  // A table of 160 slots stands for one of 224 whose last 64 slots are empty.
  std::string text = value;
  // Padding with 'f' makes the added slots read as FFFF, the empty key, so the rest of the
  // function can address slots up to 223 whatever the length was.
  text.resize(1792, 'f');
  // Reads from the text and not from out->keys, so rows cleared or overwritten below can still be
  // fetched by their old slot number. Slot 124, key 1 is at digit 124 * 8 + 4 = 996.
  auto slot = [&](int n, int k) { return WordAt(text, static_cast<size_t>(n) * 8 + k * 4); };
  std::memset(out->keys, 0xFF, sizeof out->keys);
  // Keys of several old slots packed into one function, empty ones left out.
  auto pack = [&](int func, std::initializer_list<int> slots) {
    // The target row is filled from column 0 in the order the slots are listed. Three slots can
    // offer six keys but a function has four columns, so a fifth and sixth key are dropped.
    int column = 0;
    for (int n : slots) {
      for (int k = 0; k < 2 && column < 4; ++k) {
        const uint16_t key = slot(n, k);
        if (key != kNoKey) out->keys[func][column++] = key;
      }
    }
  };
  // First every slot below 208 goes to the function of the same number, using two of its four
  // columns; the steps after this correct the exceptions.
  for (int n = 0; n < 208; ++n) {
    out->keys[n][0] = slot(n, 0);
    out->keys[n][1] = slot(n, 1);
  }
  // Functions that must not keep the straight copy. Some of these slots are not lost: 9, 37, 60,
  // 80 and 169 are packed into other functions below, and 124, 138, 139 and 194 to 197 are moved.
  static const int kNothing[] = {9,   37,  60,  67,  70,  72,  79,  80,  92,  93,  103, 104,
                                 107, 108, 120, 121, 122, 123, 124, 125, 126, 138, 139, 160,
                                 161, 162, 163, 165, 166, 167, 169, 176, 194, 195, 196, 197};
  for (int n : kNothing) std::memset(out->keys[n], 0xFF, sizeof out->keys[n]);
  pack(8, {8, 9});
  pack(35, {35, 80, 37});
  pack(59, {59, 60});
  pack(168, {168, 169});
  // Pairs of new function and old slot: {105, 124} gives function 105 the keys of slot 124. The
  // straight copy from slot 105 is wiped first.
  const int kMoved[][2] = {{105, 124}, {118, 138}, {119, 139}, {178, 194},
                           {179, 195}, {180, 196}, {181, 197}};
  for (const auto& m : kMoved) {
    std::memset(out->keys[m[0]], 0xFF, sizeof out->keys[m[0]]);
    out->keys[m[0]][0] = slot(m[1], 0);
    out->keys[m[0]][1] = slot(m[1], 1);
  }
  return true;
}

// A function takes 16 digits, four keys of 4 digits. Function 10, column 2 is read at 10 * 16 + 2
// * 4 = 168. Unlike the older layout, the function numbers are kept here and the length is not
// checked.
void ReadOldFunctionKeys(const std::string& value, OldFunctionKeys* out) {
  for (int f = 0; f < 256; ++f) {
    for (int k = 0; k < 4; ++k) {
      out->keys[f][k] = WordAt(value, static_cast<size_t>(f) * 16 + k * 4);
    }
  }
}

// The result depends on the set as well as the function, so one old function can end up under
// different numbers: 130 becomes 30 in set 1 and 51 in the others. AddOldFunctionKeys still checks
// the result with IsKeyFuncValid, so a number returned here is not yet accepted.
int RenumberOldKeyFunction(int func, int set) {
  // Set 7 takes the ranges of the symbol-input list; only lists 1, 2 and 3 renumber.
  const int list = set;
  switch (func) {
    case 1:
    case 10:
      // In set 2 the numbers 10 and 1 are given to old functions 125 and 126 below, so their old
      // holders drop out there.
      return list == 2 ? 255 : func;
    case 8:
    case 9:
      // The same exchange in set 3: 8 and 9 are taken over by old functions 59 and 61.
      return list == 3 ? 255 : func;
    case 59:
      return list == 3 ? 8 : 255;
    case 61:
      return list == 3 ? 9 : 255;
    case 125:
      return list == 2 ? 10 : 255;
    case 126:
      return list == 2 ? 1 : 255;
    case 130:
      return list == 1 ? 30 : 51;
    case 85:
    case 86:
    case 89:
    case 104:
    case 105:
    case 177:
    case 181:
      return 255;
    default:
      return func >= 224 && func <= 238 ? 255 : func;
  }
}

// Tries each old key in every set. The result of bAssign is not looked at, so a key it refuses is
// just left out of that set and the loop goes on. Functions are offered in ascending old number,
// and a function's keys in column order.
void AddOldFunctionKeys(const OldFunctionKeys& keys, CKeyAssignList* list) {
  for (int f = 0; f < 256; ++f) {
    for (int k = 0; k < 4; ++k) {
      for (int s = 0; s < kKeyStates; ++s) {
        const int func = RenumberOldKeyFunction(f, s);
        if (func == 255 || !IsKeyFuncValid(s, func)) continue;
        // The first empty column; an empty key still gives the function its row.
        list->bAssign(CKeyAssignList::SlotFunc(0, func), keys.keys[f][k], s, 1);
      }
    }
  }
}

namespace {
// Scans the rows between the state's first and end, also bounded by the number of rows. The scan
// goes on after an empty row of the function, because a later row may hold a key.
bool RowHasKey(const CKeyAssignList& list, int func, int state) {
  const KEYSTATEPAIR p = list.pair(state);
  for (int r = p.first; r < p.end && r < static_cast<int>(list.rows().size()); ++r) {
    if (list.rows()[r].func != func) continue;
    for (uint16_t k : list.rows()[r].keys) {
      if (k != kNoKey) return true;
    }
  }
  return false;
}
}  // namespace

// Has to run once the list holds the source's keys, since several steps depend on which keys and
// free columns are already there.
void ApplyKeyFixUps(CKeyAssignList* list) {
  using L = CKeyAssignList;
  // Added into the first free column; nothing when the row is full.
  list->bAssign(L::SlotFunc(0, 68), 0x154, 0, 1);
  list->bAssign(L::SlotFunc(0, 68), 0x154, 6, 1);
  for (int s = 0; s <= 5; ++s) list->bAssign(L::SlotFunc(0, 144), 0x152A, s, 1);
  // Given only when function 158 has no key at all in state 1, so a key from the source is not
  // joined by a second one.
  if (!RowHasKey(*list, 158, 1)) list->bAssign(L::SlotFunc(0, 158), 0x509, 1, 1);
  // Column 0 replaced; a key another function runs in the state is refused and left there.
  list->bAssign(L::SlotFunc(0, 94), 0x16A, 3, 0);
  list->bAssign(L::SlotFunc(0, 95), 0x56A, 3, 0);
  // 0x110D is the fallback for the one refusal kKeyTaken. After any other failure function 60 is
  // left as it is.
  if (!list->bAssign(L::SlotFunc(0, 60), 0x50D, 1, 0) && list->status() == L::kKeyTaken) {
    list->bAssign(L::SlotFunc(0, 60), 0x110D, 1, 0);
  }
  list->bAssign(L::SlotFunc(0, 61), 0x16A, 1, 0);
  for (int s = 2; s <= 4; ++s) list->bAssign(L::SlotFunc(0, 59), 0x564, s, 0);
}

// Versions 8 and 9 go through slots, 10 and 11 through function rows, and 12 is parsed as a key
// image. All three paths fill the same CKeyAssignList, which then gets the fix-ups and is written
// out in the current format.
int nConvertKeyTable(size_t bufferSize, const std::u16string& source,
                     const std::u16string& destination, int version) {
  platform::ProfileDocument doc;
  if (version < 8 || version > 12 || bufferSize < 2 || !platform::Ok(doc.Load(source))) return 0;
  std::string value;
  if (!ReadStyleTable(doc, kKeyValue, bufferSize, &value)) return 0;
  auto image = std::make_unique<KEYASSIGNIMAGE>();
  std::memset(image->rows, 0xFF, sizeof image->rows);
  std::memset(image->pairs, 0, sizeof image->pairs);
  CKeyAssignList list;
  if (version == 12) {
    // The pairs (under the key reader's own rules) tell how much of the value holds the rows.
    KEYSTATEPAIR pairs[kKeyStates];
    if (!ParseKeyPairs(value, pairs)) return 0;
    std::string whole;
    // Reads the value again with a size worked out from the end of the last state, 20 per row plus
    // 129: an end of 200 gives 4,129. The size thus follows the table and not the caller's
    // bufferSize.
    ReadStyleTable(doc, kKeyValue, 20 * static_cast<size_t>(pairs[kKeyStates - 1].end) + 129, &whole);
    if (!ParseKeyValue(whole, image.get())) return 0;
    list.bLoad(*image);
  } else {
    auto keys = std::make_unique<OldFunctionKeys>();
    if (version <= 9) {
      if (!RemapOldKeySlots(value, keys.get())) return 0;
    } else {
      ReadOldFunctionKeys(value, keys.get());
    }
    // The older formats start from an image with empty rows and zero pairs, so the list holds only
    // what AddOldFunctionKeys puts in.
    list.bLoad(*image);
    AddOldFunctionKeys(*keys, &list);
  }
  ApplyKeyFixUps(&list);
  // For version 12 the image still holds the source's rows. Clearing them makes any row that bSave
  // does not write read as empty.
  std::memset(image->rows, 0xFF, sizeof image->rows);
  if (!list.bSave(image.get())) return 0;
  std::vector<std::pair<const char16_t*, std::string>> values = {{kKeyValue, FormatKeyValue(*image)}};
  // The flag is saved together with the keys, and only when the source has it on; otherwise the
  // destination's flag is not touched.
  if (FlagSet(doc, kKanaKeyFlag)) values.push_back({kKanaKeyFlag, platform::cp932::FromUtf16(kYes)});
  return WriteValues(destination, values);
}

// --- Romaji ----------------------------------------------------------------------------------

int nConvertRomajiTable(const std::u16string& source, const std::u16string& destination,
                        int version) {
  platform::ProfileDocument doc;
  if (version < 8 || version > 12 || !platform::Ok(doc.Load(source))) return 0;
  std::string value;
  if (!ReadStyleTable(doc, kRomajiValue, kRomajiBufferSize, &value)) return 0;
  if (version == 12) {
    // A version 12 table is copied digit for digit, without a check of its contents.
    std::vector<std::pair<const char16_t*, std::string>> values = {{kRomajiValue, value}};
    if (FlagSet(doc, kMKeyboardFlag)) {
      values.push_back({kMKeyboardFlag, platform::cp932::FromUtf16(kYes)});
    }
    return WriteValues(destination, values);
  }
  // Records after the 26 index words (which are rebuilt, so their offsets or numbers do not
  // matter): a word, five bytes and a word, until a record's first word does not read.
  std::vector<uint8_t> records;
  // The records start after 104 digits and take 4 + 10 + 4 = 18 digits each, so record 2 begins at
  // 140. The loop has no other end than a first word that does not read.
  for (size_t pos = 26 * 4;; pos += 18) {
    const int code = nParseHexField(value, pos, 4);
    if (code < 0) break;
    uint8_t r[9];
    // Words are stored low byte first: the digits 1234 become the bytes 34 12. Each record takes 9
    // bytes, the form handed to bBuildFromCompact.
    r[0] = static_cast<uint8_t>(code);
    r[1] = static_cast<uint8_t>(code >> 8);
    for (int b = 0; b < 5; ++b) r[2 + b] = static_cast<uint8_t>(nParseHexField(value, pos + 4 + 2 * b, 2));
    const uint16_t mods = WordAt(value, pos + 14);
    r[7] = static_cast<uint8_t>(mods);
    r[8] = static_cast<uint8_t>(mods >> 8);
    records.insert(records.end(), r, r + 9);
  }
  auto table = std::make_unique<ROMAJITBL>();
  std::memset(table.get(), 0, sizeof *table);
  table->flags = kRomajiLowerCase;
  CRomajiTableEditor editor;
  editor.bAttach(table.get());
  editor.bBuildFromCompact(records.data(), records.size());
  // The masks are read from the source file itself, not from the romaji value, and applied once
  // the entries have been built.
  const RomajiRuleMasks masks = ReadOldRomajiRuleMasks(source);
  editor.ApplyRuleMasks(masks.nasal, masks.longVowel, masks.shift);
  if (nProbeFileWritable(destination) != 0) return -1;
  return bWriteRomajiTable(*table, destination) ? 1 : -1;
}

// --- Colours ---------------------------------------------------------------------------------

namespace {

// Entries are 14 digits wide, so entry 33 covers digits 462 to 475.
std::string ColourEntry(const std::string& text, int n) {
  const size_t at = static_cast<size_t>(n) * 14;
  // An entry the old table does not hold in full is empty.
  return at + 14 <= text.size() ? text.substr(at, 14) : std::string(kEmptyColourEntry);
}
}  // namespace

// Widens each one-byte entry to 14 digits: a 0, bits 6, 5 and 4 as FF or 00, bit 3 as a single 1
// or 0, then bits 2, 1 and 0 as FF or 00. For example 1E becomes 00000FF1FFFF00. Bit 7 is not
// used. The result is then passed through the conversion of version 9.
bool ConvertColoursV8(const std::string& oldDisplay, ConvertedColours* out) {
  if (oldDisplay.size() < 64) return false;
  std::string old;
  for (int n = 0; n < 32; ++n) {
    const int bits = nParseHexField(oldDisplay, static_cast<size_t>(n) * 2, 2);
    if (bits < 0) return false;
    auto on = [&](int bit) { return (bits >> bit & 1) ? "FF" : "00"; };
    old += '0';
    old += on(6);
    old += on(5);
    old += on(4);
    old += (bits >> 3 & 1) ? '1' : '0';
    old += on(2);
    old += on(1);
    old += on(0);
  }
  // Adds entries 32 to 36. Entry 33 is the one the mapping in ConvertColoursV9to11 picks up; the
  // empty entry before it keeps it in that position.
  old += "FFFFFFFFFFFFFF" "200000F0FFFFFF" "FFFFFFFFFFFFFF" "FFFFFFFFFFFFFF" "FFFFFFFFFFFFFF";
  // There are no user colours to carry over, so 48 digits of F stand for them.
  ConvertColoursV9to11(8, old, std::string(48, 'F'), out);
  return true;
}

void ConvertColoursV9to11(int version, const std::string& oldDisplay, const std::string& oldUser,
                          ConvertedColours* out) {
  // From version 10 on, the entries keep their places and only 33 and 35 are emptied. A table too
  // short to reach them is not lengthened.
  if (version >= 10) {
    out->display = oldDisplay;
    for (int n : {33, 35}) {
      // Emptied as far as the old table reaches.
      for (size_t i = static_cast<size_t>(n) * 14; i < static_cast<size_t>(n + 1) * 14 && i < out->display.size(); ++i) {
        out->display[i] = 'F';
      }
    }
  } else {
    // Indexed by new entry, with the old entry as value and -1 for empty: new entry 0 takes old
    // entry 7, at digit 98. The output always has 40 entries, or 560 digits.
    static const int kFrom[40] = {7,  14, 13, 15, -1, 8,  9,  10, 16, -1, -1, -1, -1, -1,
                                  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                  -1, -1, -1, -1, 33, -1, -1, -1, -1, -1, -1, -1};
    out->display.clear();
    for (int n = 0; n < 40; ++n) {
      // Entries 9 and 10 get fixed colours. They are -1 in kFrom, so these tests must come before
      // the lookup.
      if (n == 9) {
        out->display += "000FFFF0FF0000";
      } else if (n == 10) {
        out->display += "0FFFFFF0FF0000";
      } else {
        out->display += kFrom[n] < 0 ? std::string(kEmptyColourEntry) : ColourEntry(oldDisplay, kFrom[n]);
      }
    }
  }
  // Lengthens the user table by 36 empty digits, from 48 to 84 for a full old table.
  out->user = oldUser + std::string(36, 'F');
}

int nConvertColourTables(size_t bufferSize, const std::u16string& source,
                         const std::u16string& destination, int version) {
  platform::ProfileDocument doc;
  // The lower limit of 3 keeps bufferSize - 2 below from reaching zero or wrapping round as an
  // unsigned value.
  if (version < 8 || version > 12 || bufferSize < 3 || !platform::Ok(doc.Load(source))) return 0;
  if (version == 12) {
    if (nProbeFileWritable(destination) != 0) return -1;
    std::vector<std::pair<const char16_t*, std::string>> values;
    for (const char16_t* key : {kDisplayValue, kUserValue}) {
      std::string v;
      size_t length = 0;
      // A value the buffer cut is as good as missing.
      if (ReadStyleTable(doc, key, bufferSize, &v, &length) && length < bufferSize - 2) {
        values.push_back({key, v});
      }
    }
    if (values.empty()) return 0;
    const int written = WriteValues(destination, values);
    // With only one of the two tables usable, that one is written but the answer is 0, so
    // bRunConversion reports the colours as missing.
    return written < 0 ? -1 : values.size() == 2 ? 1 : 0;
  }
  ConvertedColours colours;
  std::string display;
  if (version == 8) {
    if (!ReadStyleTable(doc, kDisplayValue, 65, &display) || !ConvertColoursV8(display, &colours)) return 0;
  } else {
    std::string user;
    // Both tables are required here: without the user colours the display colours are not
    // converted either.
    if (!ReadStyleTable(doc, kUserValue, 49, &user) || !ReadStyleTable(doc, kDisplayValue, 574, &display)) {
      return 0;
    }
    ConvertColoursV9to11(version, display, user, &colours);
  }
  return WriteValues(destination, {{kDisplayValue, colours.display}, {kUserValue, colours.user}});
}

// --- The style conversion --------------------------------------------------------------------

namespace {

const char16_t kStyleCaption[] = u"ｽﾀｲﾙｺﾝﾊﾞｰﾄ";

// Only plain spaces at the ends and the letters a to z are changed; full-width characters stay.
// The file name comparisons in nValidateConversion rely on the upper case.
std::u16string TrimUpper(const std::u16string& s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == u' ') ++b;
  while (e > b && s[e - 1] == u' ') --e;
  std::u16string out = s.substr(b, e - b);
  for (char16_t& c : out) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 0x20);
  }
  return out;
}

// The length test comes first because the subtraction would wrap round for a shorter s.
bool EndsWith(const std::u16string& s, const std::u16string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The 0 is nValidateConversion's own failure result, so a check can show its message, set the
// focus and leave in one statement.
int Fail(StyleConvertHost& host, const char16_t* text, int field, int* focus) {
  host.Show(kStyleCaption, text, true);
  *focus = field;
  return 0;
}

}  // namespace

// The checks stop at the first failure, and the paths are trimmed in *r as they are reached, so
// bRunConversion must be given the same request afterwards.
int nValidateConversion(StyleConvertRequest* r, StyleConvertHost& host, int* focus) {
  *focus = kStyleFieldNone;
  if (!r->keys && !r->romaji && !r->colours) {
    return Fail(host, u"変換対象を指定してください", kStyleFieldKinds, focus);
  }
  if (r->source.empty()) return Fail(host, u"ｽﾀｲﾙﾌｧｲﾙ名を入力してください", kStyleFieldSource, focus);
  r->source = TrimUpper(r->source);
  const std::string source = Sjis(r->source);
  if (ut::bUtIsBadFileName(source) || ut::nUtCheckFile(source) != 0) {
    return Fail(host, u"変換元ｽﾀｲﾙのﾌｧｲﾙ名が不適切です", kStyleFieldSource, focus);
  }
  int version = 0;
  // Version 8 is recognised by the file name alone; for other names nGetOldStyleVersion decides.
  if (source.size() >= 10 && EndsWith(r->source, u"OVRA8W.INI")) {
    version = 8;
  } else {
    version = nGetOldStyleVersion(r->source);
  }
  if (version == 0) return Fail(host, u"ｽﾀｲﾙﾌｧｲﾙではありません", kStyleFieldSource, focus);
  if (r->name.empty()) return Fail(host, u"ｽﾀｲﾙ名を入力してください", kStyleFieldName, focus);
  if (r->destination.empty()) {
    return Fail(host, u"ｽﾀｲﾙﾌｧｲﾙ名を入力してください", kStyleFieldDestination, focus);
  }
  r->destination = TrimUpper(r->destination);
  if (host.bStyleNameExists(r->name)) {
    return Fail(host, u"既存のｽﾀｲﾙ名は設定できません", kStyleFieldName, focus);
  }
  const size_t slash = r->destination.find_last_of(u'\\');
  const std::u16string fileName =
      slash == std::u16string::npos ? r->destination : r->destination.substr(slash + 1);
  // This name returns before the file name check and the overwrite question, so an existing file
  // is not deleted here.
  if (fileName == u"USEROVRA.STY") return version;
  const std::string destination = Sjis(r->destination);
  if (ut::bUtIsBadFileName(destination)) {
    return Fail(host, u"OVRA13ｽﾀｲﾙのﾌｧｲﾙ名が不適切です", kStyleFieldDestination, focus);
  }
  if (platform::FileExists(r->destination)) {
    // Answering No puts the focus on the run button and shows no further message.
    if (!host.AskYesNo(kStyleCaption, u"同じ名前のﾌｧｲﾙがすでに存在します。\n上書きしてよろしいですか？")) {
      *focus = kStyleFieldRun;
      return 0;
    }
    // The old file goes before the conversion starts, so tables it held cannot remain beside the
    // new ones.
    if (ut::nUtDeleteFile(destination) != 0) return 0;
  }
  return version;
}

// The index is the sum of the StyleConvertMissing bits: 5 is keys (1) plus colours (4) and selects
// the text naming those two. Values outside 1 to 7 give an empty string.
std::u16string MissingTablesMessage(int missing, bool version8) {
  static const char16_t* const kWhat[8] = {
      u"", u"ｷｰ", u"ﾛｰﾏ字", u"ｷｰ、ﾛｰﾏ字", u"表示色", u"ｷｰ、表示色", u"ﾛｰﾏ字、表示色",
      u"ｷｰ、ﾛｰﾏ字、表示色"};
  if (missing <= 0 || missing > 7) return u"";
  return std::u16string(version8 ? u"OVRA8W.INIに" : u"変換元のｽﾀｲﾙに") + kWhat[missing] +
         u"の記述が\nありません";
}

// A failed write stops the run at once, while a missing table is only noted and the next kind is
// tried. Tables already saved stay in the destination in both cases.
int bRunConversion(const StyleConvertRequest& r, int version, StyleConvertHost& host,
                   bool* listed) {
  *listed = false;
  if (ut::nUtCheckFile(Sjis(r.source)) != 0) {
    host.Show(kStyleCaption, version == 8 ? u"OVRA8W.INIが見つかりません" : u"変換元のｽﾀｲﾙが見つかりません",
              true);
    return 0;
  }
  // Must precede the converters, which rely on the destination already being a style file.
  if (!bWriteStyleIdentity(r.destination)) {
    host.Show(kStyleCaption, u"ﾌｧｲﾙを作成できません", true);
    return 0;
  }
  int missing = 0;
  const struct {
    bool chosen;
    int bit;
  } kinds[] = {{r.keys, kMissingKeys}, {r.romaji, kMissingRomaji}, {r.colours, kMissingColours}};
  for (const auto& kind : kinds) {
    if (!kind.chosen) continue;
    int result = 0;
    switch (kind.bit) {
      case kMissingKeys:
        result = nConvertKeyTable(kConvertBufferSize, r.source, r.destination, version);
        break;
      case kMissingRomaji:
        result = nConvertRomajiTable(r.source, r.destination, version);
        break;
      default:
        result = nConvertColourTables(kConvertBufferSize, r.source, r.destination, version);
        break;
    }
    if (result < 0) {
      host.Show(kStyleCaption, u"ﾌｧｲﾙを作成できません", true);
      return 0;
    }
    if (result == 0) missing |= kind.bit;
  }
  if (missing != 0) {
    host.Show(kStyleCaption, MissingTablesMessage(missing, version == 8), true);
    // The sum is 7 only when all three kinds were chosen and none could be converted. With fewer
    // kinds missing the run goes on after the warning.
    if (missing == 7) return 0;
  }
  // The file is complete by now, so a full list changes only *listed and not the result.
  if (host.nStyleCount() >= 30) {
    host.Show(u"新規ｽﾀｲﾙ",
              u"これ以上登録できません。\nｽﾀｲﾙ一覧に登録できるｽﾀｲﾙは30個までです。\nｽﾀｲﾙﾌｧｲﾙのみ作成します。",
              true);
  } else {
    *listed = true;
  }
  return 1;
}

namespace {

// An empty folder gives the bare name, without a leading backslash.
std::u16string Join(const std::u16string& folder, const std::u16string& name) {
  return folder.empty() ? name : folder + u"\\" + name;
}

}  // namespace

// Tries the settings of version 12, then 9, then 8, and takes the first source whose file exists.
// The version found also selects the proposed names.
void GuessConversionSource(const StyleConvertPlaces& places, StyleConvertRequest* r,
                           ut::UtFileSystem& fs) {
  r->keys = r->romaji = r->colours = true;
  r->source.clear();
  int version = 0;
  // Version 12: the current style of its settings file.
  const std::u16string ini12 = Join(places.windowsFolder, u"OVRA12W.INI");
  platform::ProfileDocument doc;
  std::u16string current;
  if (platform::Ok(doc.Load(ini12)) && doc.GetString(u"スタイル", u"現在のスタイル", &current)) {
    const std::string name = Sjis(current);
    for (int n = 1; n <= 30; ++n) {
      std::u16string value;
      // Entries are expected without gaps: the first missing number ends the search.
      if (!doc.GetString(u"スタイル", StyleKeyName(n), &value)) break;
      std::string entryName, path;
      if (SplitStyleValue(Sjis(value), &entryName, &path, fs) && entryName == name) {
        // If the current style's file is gone, version stays 0 and the search moves on to version
        // 9.
        if (platform::FileExists(platform::cp932::ToUtf16(path))) {
          r->source = platform::cp932::ToUtf16(path);
          version = 12;
        }
        break;
      }
    }
  }
  // Version 9: the numbered entry of its settings file.
  const std::u16string ini9 = Join(places.windowsFolder, u"OVRA9W.INI");
  if (version == 0 && platform::Ok(doc.Load(ini9))) {
    // Version 9 stores the entry's number, not its name. The default of -1 fails the range test
    // when the value is missing.
    const int n = doc.GetInt(u"スタイル", u"スタイルNo", -1);
    std::u16string value;
    std::string entryName, path;
    if (n >= 1 && n <= 30 && doc.GetString(u"スタイル", StyleKeyName(n), &value) &&
        SplitStyleValue(Sjis(value), &entryName, &path, fs) &&
        platform::FileExists(platform::cp932::ToUtf16(path))) {
      r->source = platform::cp932::ToUtf16(path);
      version = 9;
    }
  }
  const std::u16string ini8 = Join(places.windowsFolder, u"OVRA8W.INI");
  if (version == 0 && platform::FileExists(ini8)) {
    r->source = ini8;
    version = 8;
  }
  if (version == 0) {
    // The last resort is a fixed path that is not checked for existence; version is set only to
    // choose the names below.
    r->source = Join(places.currentFolder, u"OVRA10\\OVRA10.STY");
    version = 12;
  }
  // The new style's name and file.
  const std::u16string folder = places.installFolder.empty() ? u"" : places.installFolder + u"\\";
  std::u16string file;
  r->name.clear();
  r->destination.clear();
  const std::u16string tag = version == 9 ? u"OVRA9" : u"OVRA8";
  const std::u16string user = CutShiftJisBytes(places.userName, 30);
  // The limit is 30 Shift-JIS bytes with the tag. The tag takes 5, so a user name of up to 25
  // bytes is used and a longer one falls back to the fixed names.
  if (places.perUser && !user.empty() && Sjis(user + tag).size() <= 30) {
    r->name = user + tag;
    file = user + tag + u".STY";
  } else if (version == 12) {
    r->name = u"ﾕｰｻﾞｰOVRA12";
    file = u"USROVRA12.STY";
  } else {
    r->name = version == 9 ? u"ﾕｰｻﾞｰOVRA9" : u"ﾕｰｻﾞｰOVRA8";
    file = version == 9 ? u"USROVRA9.STY" : u"USROVRA8.STY";
  }
  // A path of more than 260 bytes leaves the destination empty, and nValidateConversion then asks
  // for it.
  if (Sjis(folder + file).size() <= 260) r->destination = folder + file;
}

}  // namespace ovra::settings
