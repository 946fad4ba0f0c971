/*
 * Keeps a table of romaji and their kana results inside one fixed image and converts it to and
 * from text. Records are sorted, their texts lie in the pool in the same order, and each index
 * word packs a start position (high half) and a count (low half) for one first character.
 * Searching leaves the position that adding and deleting then work on, and both of these shift
 * pool, records and index together. Loading runs the other way round: the text is decoded into a
 * scratch image, its structure is checked, and only then is the caller's image replaced.
 */
#include "tools/settings/romaji_model.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/util_block.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "tools/settings/style_file.h"

namespace ovra::settings {

namespace {

// The module's built-in table, generated from data/keys.
struct BuiltinEntry {
  const char* key;
  const char* result;
};
#include "ime/ce/romaji_builtin.inc"

// One past the entry's last pool unit. As texts lie end to end, the value for the last entry is
// also the used length of the pool.
int EndOf(const ROMAJIENTRY& e) { return e.textOffset + e.keyLen + e.resultLen; }

// Stored form of a byte: half-width katakana to U+FF61-U+FF9F, the extra kana of results to
// 0x10-0x14, anything else as it is.
char16_t Stored(uint8_t b, bool result, bool* extra) {
  // For example 0xB6 is 0x15 above 0xA1 and becomes U+FF76.
  if (b >= 0xA1 && b <= 0xDF) return static_cast<char16_t>(0xFF61 + (b - 0xA1));
  // extra is set here but not cleared, so one variable can collect the answer over a whole text.
  if (result && b >= 0xE0 && b <= 0xE4) {
    *extra = true;
    return static_cast<char16_t>(0x10 + (b - 0xE0));
  }
  return b;
}

// The reverse of Stored. Units 0x10-0x14 turn back into 0xE0-0xE4 only in results of a table with
// kRomajiExtraKana; otherwise they pass through unchanged.
uint8_t Unstored(char16_t c, bool result, uint32_t flags) {
  if (c >= 0xFF61 && c <= 0xFF9F) return static_cast<uint8_t>(0xA1 + (c - 0xFF61));
  if (result && (flags & kRomajiExtraKana) && c >= 0x10 && c <= 0x14) {
    return static_cast<uint8_t>(0xE0 + (c - 0x10));
  }
  return static_cast<uint8_t>(c);
}

}  // namespace

const ROMAJITBL& DefaultRomajiTable() {
  static const ROMAJITBL table = [] {
    static ROMAJITBL t;
    std::memset(&t, 0, sizeof t);
    // The flags must be set before bAttach. With kRomajiFillDefault on an empty image bAttach
    // would call DefaultRomajiTable again while this static is still being initialised. bAdd also
    // reads the lower-case flag when it folds the romaji.
    t.flags = kRomajiLowerCase;
    CRomajiTableEditor editor;
    editor.bAttach(&t);
    // bAdd finds the sorted place for each entry, so the built-in list needs no order of its own.
    // With mode 0 an entry that conflicts with an earlier one is refused.
    for (const BuiltinEntry& e : kBuiltinRomaji) editor.bAdd(e.key, e.result, 0);
    return t;
  }();
  return table;
}

// --- The editor ---------------------------------------------------------------------------------

int CRomajiTableEditor::bAttach(ROMAJITBL* image) {
  if (image == nullptr || image->count > static_cast<uint32_t>(kRomajiMaxEntries)) return 0;
  // The editor keeps the caller's pointer and edits through it, so the image must outlive the
  // editor. A non-empty image is taken as it stands, without a look at its records or index.
  tbl_ = image;
  if (image->count == 0) {
    // Copying the factory table replaces the flags too, so the fill bit is gone afterwards and a
    // table emptied later stays empty when attached again.
    if (image->flags & kRomajiFillDefault) {
      *image = DefaultRomajiTable();
    } else {
      Clear();
    }
  }
  return 1;
}

int CRomajiTableEditor::nCount() const { return tbl_ ? static_cast<int>(tbl_->count) : 0; }

// Flags, records and pool text keep their old contents; a count of 0 is enough to make the latter
// two meaningless.
void CRomajiTableEditor::Clear() {
  if (!tbl_) return;
  tbl_->count = 0;
  std::memset(tbl_->index, 0, sizeof tbl_->index);
}

// Needs an attached table. Only ASCII capitals are folded, and only when the table has the
// lower-case flag.
char16_t CRomajiTableEditor::Fold(char16_t c) const {
  if ((tbl_->flags & kRomajiLowerCase) && c >= u'A' && c <= u'Z') return c + 0x20;
  return c;
}

// The position runs through the romaji and on into the result, as if they were one text. A caller
// that wants a romaji match must therefore compare keyLen as well.
int CRomajiTableEditor::CharAt(int entry, int position) const {
  // A text that ends before the position sorts before every text that goes on.
  const ROMAJIENTRY& e = tbl_->entries[entry];
  if (position >= e.keyLen + e.resultLen) return -1;
  const int at = e.textOffset + position;
  // Keeps a record whose text would reach past the pool from being read there.
  return at < kRomajiTextUnits ? tbl_->text[at] : -1;
}

// Narrows the range [lo, hi) one character at a time to the entries that begin with the text. It
// returns 1 only when a single entry is left and its romaji has exactly this length. After a match
// pos_ is the first matching entry, after a miss the place to insert. With "ka", "ki" and "sa" at
// 0 to 2, "k" gives 2 matches and returns 0, "ka" returns 1, and "ku" misses with pos_ 2, between
// "ki" and "sa".
int CRomajiTableEditor::bFind(const char16_t* romaji, int length) {
  pos_ = 0;
  matches_ = 0;
  if (!tbl_ || length <= 0) return 0;
  int lo = 0;
  int hi = static_cast<int>(tbl_->count);
  const char16_t first = Fold(romaji[0]);
  // Characters outside 0x20-0x7F, such as the markers and the kana, have no index word and are
  // searched for in the whole table.
  if (first >= 0x20 && first <= 0x7F) {
    const uint32_t block = tbl_->index[first - 0x20];
    // The start and the end below are cut to the count, so an index word that points too far
    // cannot lead the search past the records.
    lo = std::min<int>(static_cast<int>(block >> 16), hi);
    const int n = static_cast<int>(block & 0xFFFF);
    // A word with count 0 still carries a start: the number of entries that sort before this
    // character. That is the insertion point, which is why adding and deleting move the starts of
    // every later word.
    if (n == 0) {
      pos_ = lo;
      return 0;
    }
    hi = std::min(lo + n, hi);
  }
  for (int a = 0; a < length; ++a) {
    // The text is folded as bAdd folds the keys it stores. CharAt returns int, so its -1 compares
    // below any character.
    const char16_t c = Fold(romaji[a]);
    int e = lo;
    // Entries are sorted: skip the smaller ones, stop at a greater one.
    while (e < hi && CharAt(e, a) < c) ++e;
    if (e == hi || CharAt(e, a) != c) {
      pos_ = e;
      return 0;
    }
    int end = e;
    while (end < hi && CharAt(end, a) == c) ++end;
    lo = e;
    hi = end;
  }
  pos_ = lo;
  matches_ = hi - lo;
  return matches_ == 1 && tbl_->entries[lo].keyLen == length;
}

// Turns the bytes into stored units as romaji, so bytes 0xE0-0xE4 stay as they are and do not
// become the extra kana codes.
int CRomajiTableEditor::FindBytes(const std::string& romaji) {
  std::u16string units;
  bool extra = false;
  for (char b : romaji) units += Stored(static_cast<uint8_t>(b), false, &extra);
  return bFind(units.data(), static_cast<int>(units.size()));
}

// Refusals set error_ and return 0. The limits on length, count and pool are tested before mode
// bit 0 deletes anything, so an entry refused for one of them costs no existing entry.
int CRomajiTableEditor::bAdd(const std::string& romaji, const std::string& result, int mode) {
  if (!tbl_) {
    error_ = kNoTable;
    return 0;
  }
  // Each byte becomes one stored unit, so these are also the limits of keyLen and resultLen. An
  // empty result is accepted.
  if (romaji.empty() || romaji.size() > 4 || result.size() > 6) {
    error_ = kTooLong;
    return 0;
  }
  if (tbl_->count >= static_cast<uint32_t>(kRomajiMaxEntries)) {
    error_ = kTableFull;
    return 0;
  }
  std::u16string key, res;
  bool extra = false;
  // Romaji is stored folded, while the result keeps its case.
  for (char b : romaji) key += Fold(Stored(static_cast<uint8_t>(b), false, &extra));
  for (char b : result) res += Stored(static_cast<uint8_t>(b), true, &extra);
  const int n = static_cast<int>(key.size());
  const int length = n + static_cast<int>(res.size());
  // An empty table skips the pool test, since a first entry takes at most 4 + 6 = 10 units.
  const int poolEnd = tbl_->count ? EndOf(tbl_->entries[tbl_->count - 1]) : 0;
  if (tbl_->count && poolEnd + length > kRomajiPoolLimit) {
    error_ = kPoolFull;
    return 0;
  }
  if (mode & 1) {
    // Entries the new romaji would shadow or be shadowed by: its prefixes and its extensions.
    for (int i = 1; i <= n; ++i) {
      // Looks for an existing romaji equal to the first i characters, up to the whole new romaji.
      if (bFind(key.data(), i)) RemoveAt(pos_);
    }
    // Runs from the end down because RemoveAt moves the later records forward; the entries still
    // to be visited keep their numbers.
    for (int e = static_cast<int>(tbl_->count) - 1; e >= 0; --e) {
      const ROMAJIENTRY& r = tbl_->entries[e];
      if (r.keyLen >= n && std::equal(key.begin(), key.end(), tbl_->text + r.textOffset)) {
        RemoveAt(e);
      }
    }
  }
  // Tests each beginning of the new romaji. If "n" is an entry, adding "na" stops at i = 1 with
  // kConflict; a hit at the full length means the romaji itself is there, kExists.
  for (int i = 1; i <= n; ++i) {
    bFind(key.data(), i);
    if (matches_ == 1 && tbl_->entries[pos_].keyLen == i) {
      error_ = i < n ? kConflict : kExists;
      return 0;
    }
  }
  bFind(key.data(), n);
  // Matches left at this point belong to longer entries: adding "k" while "ka" exists would make
  // "k" a beginning of it.
  if (matches_ > 0) {
    error_ = kConflict;
    return 0;
  }
  // Insert at the point of the failed search: text, records and index move up.
  const int at = pos_;
  const int count = static_cast<int>(tbl_->count);
  // Worked out again because mode bit 0 may have shortened the pool since poolEnd was taken.
  const int end = count ? EndOf(tbl_->entries[count - 1]) : 0;
  // When the new entry goes last there is no live record at this position, so the text starts at
  // the end of the used pool.
  const int offset = at < count ? tbl_->entries[at].textOffset : end;
  // Example: "ka" with a one-unit result at offset 0 and "sa" with one at 3; "ki" with one result
  // unit goes to position 1. Units 3-5 move to 6-8, the offset of "sa" becomes 6, and the new
  // record is {3, 2, 1}. The ranges can overlap, hence memmove.
  std::memmove(tbl_->text + offset + length, tbl_->text + offset,
               sizeof(uint16_t) * static_cast<size_t>(end - offset));
  for (int e = at; e < count; ++e) tbl_->entries[e].textOffset += static_cast<uint16_t>(length);
  std::memmove(tbl_->entries + at + 1, tbl_->entries + at,
               sizeof(ROMAJIENTRY) * static_cast<size_t>(count - at));
  std::memcpy(tbl_->text + offset, key.data(), sizeof(char16_t) * key.size());
  std::memcpy(tbl_->text + offset + n, res.data(), sizeof(char16_t) * res.size());
  tbl_->entries[at] = {static_cast<uint16_t>(offset), static_cast<uint8_t>(n),
                       static_cast<uint8_t>(res.size())};
  ++tbl_->count;
  const char16_t first = key[0];
  // A first character below 0x20 sorts before every indexed one, so each start grows by one. One
  // above 0x7F sorts after them and changes no word. In between, the character's own count grows,
  // and so do the starts of the words after it.
  if (first < 0x20) {
    for (uint32_t& block : tbl_->index) block += 0x10000;
  } else if (first <= 0x7F) {
    tbl_->index[first - 0x20] += 1;
    for (int b = first - 0x20 + 1; b < kRomajiIndexWords; ++b) tbl_->index[b] += 0x10000;
  }
  // Without this flag Unstored would give 0x10-0x14 back as they are. RemoveAt does not take the
  // flag away again.
  if (extra) tbl_->flags |= kRomajiExtraKana;
  error_ = kNone;
  return 1;
}

// The reverse of the insertion in bAdd: closes the gap in pool and records and takes one from the
// index. The position must name an existing entry.
void CRomajiTableEditor::RemoveAt(int at) {
  const int count = static_cast<int>(tbl_->count);
  // Copied, and the first character read, before the moves below overwrite both. The index update
  // at the end still needs that character.
  const ROMAJIENTRY gone = tbl_->entries[at];
  const char16_t first = tbl_->text[gone.textOffset];
  const int length = gone.keyLen + gone.resultLen;
  const int end = EndOf(tbl_->entries[count - 1]);
  if (at < count - 1) {
    std::memmove(tbl_->text + gone.textOffset, tbl_->text + gone.textOffset + length,
                 sizeof(uint16_t) * static_cast<size_t>(end - gone.textOffset - length));
    for (int e = at + 1; e < count; ++e) tbl_->entries[e].textOffset -= static_cast<uint16_t>(length);
    std::memmove(tbl_->entries + at, tbl_->entries + at + 1,
                 sizeof(ROMAJIENTRY) * static_cast<size_t>(count - at - 1));
  }
  --tbl_->count;
  tbl_->entries[tbl_->count] = {0, 0, 0};
  if (first < 0x20) {
    for (uint32_t& block : tbl_->index) {
      // A start of 0 is left alone, since subtracting would wrap it round to 0xFFFF.
      if (block >> 16) block -= 0x10000;
    }
  } else if (first <= 0x7F) {
    tbl_->index[first - 0x20] -= 1;
    for (int b = first - 0x20 + 1; b < kRomajiIndexWords; ++b) {
      if (tbl_->index[b] >> 16) tbl_->index[b] -= 0x10000;
    }
  }
}

// Takes away only an entry whose whole romaji equals the text; a mere beginning of longer entries
// returns 0.
int CRomajiTableEditor::bDelete(const std::string& romaji) {
  if (!tbl_ || romaji.empty() || !FindBytes(romaji)) return 0;
  RemoveAt(pos_);
  return 1;
}

// The result is emptied first, so after a miss the caller holds an empty string and not an old
// value.
int CRomajiTableEditor::bLookUp(const std::string& romaji, std::string* result) {
  result->clear();
  if (!tbl_ || romaji.empty() || !FindBytes(romaji)) return 0;
  *result = ResultAt(pos_);
  return 1;
}

// The entry must lie in 0 to nCount() - 1; there is no check.
std::string CRomajiTableEditor::RomajiAt(int entry) const {
  const ROMAJIENTRY& e = tbl_->entries[entry];
  std::string out;
  for (int i = 0; i < e.keyLen; ++i) out += static_cast<char>(Unstored(tbl_->text[e.textOffset + i], false, 0));
  return out;
}

std::string CRomajiTableEditor::ResultAt(int entry) const {
  const ROMAJIENTRY& e = tbl_->entries[entry];
  std::string out;
  for (int i = 0; i < e.resultLen; ++i) {
    out += static_cast<char>(Unstored(tbl_->text[e.textOffset + e.keyLen + i], true, tbl_->flags));
  }
  return out;
}

// From 0x20 on the count is the low half of the index word. Characters below that have no word, so
// their entries are counted one by one.
int CRomajiTableEditor::nCountByLetter(int c) const {
  if (c > 0x7F || !tbl_) return 0xFFFF;
  if (c >= 'A' && c <= 'Z') c += 0x20;
  if (c >= 0x20) return static_cast<int>(tbl_->index[c - 0x20] & 0xFFFF);
  int n = 0;
  for (uint32_t e = 0; e < tbl_->count; ++e) n += tbl_->text[tbl_->entries[e].textOffset] == c;
  return n;
}

namespace {

struct RuleEntry {
  int group;  // 0 nasal, 1 long vowel, 2 Shift
  // Bit number within the group's mask. Entries that share a group and bit are switched together,
  // such as the five vowels of Shift bit 0.
  int bit;
  // The literals are split after the escape because a hexadecimal escape takes in every hex digit
  // that follows: "\x1Da" would read as one number.
  const char* romaji;
  const char* result;
};
// Half-width kana bytes: ｧ A7 ｨ A8 ｩ A9 ｪ AA ｫ AB ｬ AC ｭ AD ｮ AE ｯ AF ｰ B0 ﾝ DD.
const RuleEntry kRules[] = {
    {2, 0, "\x1D" "a", "\xA7"},  {2, 0, "\x1D" "i", "\xA8"},  {2, 0, "\x1D" "u", "\xA9"},
    {2, 0, "\x1D" "e", "\xAA"},  {2, 0, "\x1D" "o", "\xAB"},  {2, 1, "y\x1D" "a", "\xAC"},
    {2, 1, "y\x1D" "i", "\xA8"}, {2, 1, "y\x1D" "u", "\xAD"}, {2, 1, "y\x1D" "e", "\xAA"},
    {2, 1, "y\x1D" "o", "\xAE"}, {2, 2, "t\x1D" "u", "\xAF"}, {2, 3, "\x1D" "z", "\xAF"},
    {0, 0, "mn", "\xDD"},        {0, 1, "m\x1E" "b", "\xDD"}, {0, 2, "m\x1E" "m", "\xDD"},
    {0, 3, "m\x1E" "p", "\xDD"}, {0, 4, "n-", "\xDD"},        {0, 5, ";", "\xDD"},
    {1, 0, "x", "\xB0"},         {1, 1, "\\", "\xB0"},        {1, 2, "^", "\xB0"},
};

}  // namespace

// A shift mask of 3 adds the ten entries of bits 0 and 1 and deletes the two of bits 2 and 3.
// Adding uses mode 0, so an entry already there keeps its result, and a rule that conflicts with
// one is left out.
void CRomajiTableEditor::ApplyRuleMasks(unsigned nasal, unsigned longVowel, unsigned shift) {
  const unsigned masks[3] = {nasal, longVowel, shift};
  for (const RuleEntry& r : kRules) {
    if (masks[r.group] & (1u << r.bit)) {
      bAdd(r.romaji, r.result, 0);
    } else {
      // Deletion goes by romaji alone, whatever result the entry has at that time.
      bDelete(r.romaji);
    }
  }
}

// Adds to whatever the table already holds. With mode 0 the earlier entry wins a conflict, so the
// base entries take precedence over the records.
int CRomajiTableEditor::bBuildFromCompact(const uint8_t* records, size_t size) {
  if (!tbl_) return 0;
  static const char* const kBase[][2] = {
      {"a", "\xB1"}, {"i", "\xB2"}, {"u", "\xB3"}, {"e", "\xB4"}, {"o", "\xB5"},
      {"n\x1E", "\xDD"}, {"n'", "\xDD"}, {"nn", "\xDD"}, {"-", "\xB0"},
  };
  for (const auto& b : kBase) bAdd(b[0], b[1], 0);
  static const char kVowels[] = "aiueo";
  // An incomplete record at the end is ignored.
  for (size_t at = 9; at + 9 <= size; at += 9) {
    const uint8_t* r = records + at;
    // Three letters of five bits each, 1 for "a", with bit 15 as a flag. 0x2F20 holds 11 and 25,
    // which gives "ky". A zero second letter ends the text, whatever the third holds.
    const uint16_t code = static_cast<uint16_t>(r[0] | r[1] << 8);
    if (code == 0xFFFF || code == 0) break;
    // Bits 0-14 hold three bits for each of the five vowels; bit 15 puts "ｯ" before every result
    // of the record.
    const uint16_t mods = static_cast<uint16_t>(r[7] | r[8] << 8);
    std::string letters(1, static_cast<char>(0x60 + ((code >> 10) & 0x1F)));
    const int second = (code >> 5) & 0x1F;
    if (second != 0) {
      letters += static_cast<char>(0x60 + second);
      if (code & 0x1F) letters += static_cast<char>(0x60 + (code & 0x1F));
    }
    // The doubled entry depends on the first letter alone, so a second record that starts with the
    // same letter has its copy refused as existing.
    if (code & 0x8000) bAdd(std::string(1, letters[0]) + kRomajiDoubled, "\xAF", 0);
    for (int v = 0; v < 5; ++v) {
      const uint8_t k = r[2 + v];
      const int low = k & 0x3F;
      // Zero means that the record has no entry for this vowel.
      if (low == 0) continue;
      std::string result;
      if (mods & 0x8000) result += '\xAF';
      // Bit 7 chooses a kana with a sound mark. 0x11 gives 0xB6 "ｶ", 0x86 gives 0xB6 0xDE "ｶﾞ",
      // and 0xB6 gives 0xCA 0xDF "ﾊﾟ".
      if (!(k & 0x80)) {
        result += static_cast<char>(low >= 0x3B ? 0xE0 + (low - 0x3B) : low + 0xA5);
      } else if (low >= 0x30 && low <= 0x34) {
        result += static_cast<char>(0xE0 + (low - 0x30));
        result += '\xDE';
      } else if (low == 0x35) {
        result += '\xA6';
        result += '\xDE';
      } else if (low >= 0x36 && low <= 0x3A) {
        result += static_cast<char>(0xCA + (low - 0x36));
        result += '\xDF';
      } else {
        result += static_cast<char>(low + 0xB0);
        result += '\xDE';
      }
      // Bit 6 appends a small kana, picked by this vowel's three bits from 0xA7-0xAE. For "a",
      // 0x57 with the value 5 gives 0xBC 0xAC, "ｼｬ".
      if (k & 0x40) result += static_cast<char>(0xA7 + ((mods >> (3 * v)) & 7));
      bAdd(letters + kVowels[v], result, 0);
    }
  }
  return 1;
}

namespace {
const char kDoubledLetters[] = "bcdfghjklpqrstvwxy";
}  // namespace

// Returns 1 once the main entry is in, whatever becomes of the doubled one. error() then tells
// about the last bAdd made, which may be the second.
int bAddWithDoubled(CRomajiTableEditor& editor, const std::string& romaji,
                    const std::string& result, int mode) {
  if (!editor.bAdd(romaji, result, mode)) return 0;
  char c = romaji[0];
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  // A count of 1 after the add means that the new entry is the letter's first.
  if (std::strchr(kDoubledLetters, c) != nullptr && editor.nCountByLetter(c) == 1) {
    editor.bAdd(std::string(1, c) + kRomajiDoubled, "\xAF", 0);
  }
  return 1;
}

int bDeleteWithDoubled(CRomajiTableEditor& editor, const std::string& romaji) {
  if (romaji.empty() || !editor.bDelete(romaji)) return 0;
  char c = romaji[0];
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  const std::string doubled = std::string(1, c) + kRomajiDoubled;
  std::string result;
  // The count is taken after the deletion, so 1 means a single entry is left. It goes only if it
  // is the doubled one and still gives "ｯ"; a changed result is kept. The cast keeps high bytes
  // positive, so they get 0xFFFF and fail the test.
  if (c != 'm' && c != 'n' && editor.nCountByLetter(static_cast<uint8_t>(c)) == 1 &&
      editor.bLookUp(doubled, &result) && result == "\xAF") {
    editor.bDelete(doubled);
  }
  return 1;
}

std::string RomajiToHalfWidth(const std::string& sjis) {
  std::string out;
  for (size_t i = 0; i < sjis.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(sjis[i]);
    // A lead byte at the very end has no partner and is handled as a single byte.
    if (ut::bUtIsDbcsLead(b) && i + 1 < sjis.size()) {
      const uint16_t code = static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(sjis[++i]));
      const uint16_t half = ut::nUtJisToHalf(ut::nUtSjisToJis(code));
      if (half == 0xFFFF) break;
      b = static_cast<uint8_t>(half);
      if (b >= 'A' && b <= 'Z') b = static_cast<uint8_t>(b + 0x20);
      out += static_cast<char>(b);
      // The low byte of half is the character and the high byte its mark, with 0x20 for none:
      // 0xDEB6 is written as 0xB6 0xDE.
      if ((half >> 8) != 0x20) out += static_cast<char>(half >> 8);
      continue;
    }
    if (b >= 'A' && b <= 'Z') b = static_cast<uint8_t>(b + 0x20);
    out += static_cast<char>(b);
  }
  return out;
}

std::string RomajiToFullWidth(const std::string& bytes) {
  // Room for two bytes per input byte, cut afterwards to the length the conversion returns.
  std::string out(bytes.size() * 2, '\0');
  const int n = ut::nUtConvKanaWidth(0, reinterpret_cast<const uint8_t*>(bytes.data()),
                                     static_cast<int>(bytes.size()),
                                     reinterpret_cast<uint8_t*>(&out[0]));
  out.resize(static_cast<size_t>(n));
  return out;
}

// --- Checks and the style value -----------------------------------------------------------------

bool RomajiImageHoldsTogether(const ROMAJITBL& t) {
  if (t.count > static_cast<uint32_t>(kRomajiMaxEntries)) return false;
  int end = 0;
  for (uint32_t e = 0; e < t.count; ++e) {
    const ROMAJIENTRY& r = t.entries[e];
    // Each offset must equal the end of the entry before, which rules out both gaps and overlaps.
    // Sort order is not part of this check.
    if (r.textOffset != end || r.keyLen < 1 || r.keyLen > 4 || r.resultLen > 6) return false;
    end += r.keyLen + r.resultLen;
    if (end > kRomajiTextUnits) return false;
  }
  for (uint32_t block : t.index) {
    // With 2 entries, 0x00010001 passes and 0x00020001 fails. A word with count 0 passes with any
    // start, as bFind cuts the start to the count.
    const uint32_t n = block & 0xFFFF;
    if (n != 0 && (block >> 16) + n > t.count) return false;
  }
  return true;
}

// Fields follow each other without separators, so order and widths must match ParseRomajiValue. An
// entry at offset 0 with two romaji units and one result unit is written as 00000201, and the pool
// units follow after the last record.
std::string FormatRomajiValue(const ROMAJITBL& t) {
  std::string out;
  AppendHex(&out, t.count, 8);
  AppendHex(&out, t.flags, 8);
  for (uint32_t block : t.index) AppendHex(&out, block, 8);
  const uint32_t count = std::min<uint32_t>(t.count, kRomajiMaxEntries);
  for (uint32_t e = 0; e < count; ++e) {
    AppendHex(&out, t.entries[e].textOffset, 4);
    AppendHex(&out, t.entries[e].keyLen, 2);
    AppendHex(&out, t.entries[e].resultLen, 2);
  }
  if (count > 0) {
    const int end = std::min(EndOf(t.entries[count - 1]), kRomajiTextUnits);
    for (int i = t.entries[0].textOffset; i < end; ++i) AppendHex(&out, t.text[i], 4);
  }
  return out;
}

int ParseRomajiValue(const std::string& v, ROMAJITBL* image) {
  // Decoding goes into a separate image, so a failure halfway leaves the caller's untouched.
  auto t = std::make_unique<ROMAJITBL>();
  std::memset(t.get(), 0, sizeof *t);
  // Count and flags in full: an unreadable half makes the field unreadable.
  const int ch = nParseHexField(v, 0, 4), cl = nParseHexField(v, 4, 4);
  const uint32_t count = ch < 0 || cl < 0 ? 0 : static_cast<uint32_t>(ch) << 16 | cl;
  const int fh = nParseHexField(v, 8, 4), fl = nParseHexField(v, 12, 4);
  t->flags = fh < 0 || fl < 0 ? kRomajiLowerCase : static_cast<uint32_t>(fh) << 16 | fl;
  t->count = std::min<uint32_t>(count, kRomajiMaxEntries);
  size_t pos = 16;
  for (uint32_t& block : t->index) {
    const int hi = nParseHexField(v, pos, 4), lo = nParseHexField(v, pos + 4, 4);
    // The halves are read separately: an unreadable one becomes 0 while the other keeps its value.
    block = static_cast<uint32_t>(hi < 0 ? 0 : hi) << 16 | static_cast<uint32_t>(lo < 0 ? 0 : lo);
    pos += 8;
  }
  for (uint32_t e = 0; e < t->count; ++e) {
    const int offset = nParseHexField(v, pos, 4);
    const int keyLen = nParseHexField(v, pos + 4, 2);
    const int resultLen = nParseHexField(v, pos + 6, 2);
    t->entries[e] = {static_cast<uint16_t>(offset < 0 ? 0 : offset),
                     static_cast<uint8_t>(keyLen < 0 ? 0 : keyLen),
                     static_cast<uint8_t>(resultLen < 0 ? 0 : resultLen)};
    pos += 8;
  }
  // Offsets and lengths decide where the pool words go: they must lie end to end inside the
  // pool before any word is stored.
  if (!RomajiImageHoldsTogether(*t)) return 0;
  // The check above has bounded this end by the pool size, so the loop stays inside text.
  const int end = t->count ? EndOf(t->entries[t->count - 1]) : 0;
  for (int i = 0; i < end; ++i, pos += 4) {
    const int w = nParseHexField(v, pos, 4);
    t->text[i] = static_cast<uint16_t>(w < 0 ? 0 : w);
  }
  *image = *t;
  return 1;
}

int bReadRomajiTable(ROMAJITBL* image, const std::u16string& stylePath) {
  if (!bIsStyleFile(stylePath)) return 0;
  platform::ProfileDocument doc;
  if (!platform::Ok(doc.Load(stylePath))) return 0;
  std::string bytes;
  if (!ReadStyleTable(doc, u"ローマ字", 18385, &bytes)) return 0;
  return ParseRomajiValue(bytes, image);
}

int bWriteRomajiTable(const ROMAJITBL& image, const std::u16string& stylePath) {
  // The whole document is loaded, one value set and the document saved, so the file must already
  // be a style file before its table can be written.
  if (!bIsStyleFile(stylePath) || nProbeFileWritable(stylePath) != 0) return 0;
  platform::ProfileDocument doc;
  if (!platform::Ok(doc.Load(stylePath))) return 0;
  if (!doc.SetString(kStyleTableSection, u"ローマ字",
                     platform::cp932::ToUtf16(FormatRomajiValue(image)))) {
    return 0;
  }
  return platform::Ok(doc.Save(stylePath)) ? 1 : 0;
}

std::vector<std::string> RomajiExportLines(const ROMAJITBL& image) {
  std::vector<std::string> lines;
  lines.push_back(platform::cp932::FromUtf16(u"ローマ字設定="));
  // bAttach wants an image it may change: an empty one is filled or cleared. The copy keeps the
  // caller's const image out of that.
  ROMAJITBL copy = image;
  CRomajiTableEditor editor;
  // The check comes before any record is used. An image that fails it yields the heading line
  // alone.
  if (!RomajiImageHoldsTogether(copy) || !editor.bAttach(&copy)) return lines;
  for (int e = 0; e < editor.nCount(); ++e) {
    const std::string romaji = editor.RomajiAt(e);
    if (romaji[0] == kRomajiShiftMark) continue;
    // Entries with a marker as first or second character are left out of the export.
    if (romaji.size() > 1 && (romaji[1] == kRomajiShiftMark || romaji[1] == kRomajiLookAhead ||
                              romaji[1] == kRomajiDoubled)) {
      continue;
    }
    auto wide = [](const std::string& s) {
      std::string out(s.size() * 2, '\0');
      const int n = ut::nUtConvKanaWidth(0, reinterpret_cast<const uint8_t*>(s.data()),
                                         static_cast<int>(s.size()),
                                         reinterpret_cast<uint8_t*>(&out[0]));
      out.resize(static_cast<size_t>(n));
      return out;
    };
    std::string line = wide(romaji);
    // Pads to 13 bytes: "ka" takes 4 in full width and gets 9 spaces.
    if (line.size() < 13) line.append(13 - line.size(), ' ');
    line += wide(editor.ResultAt(e)) + " ";
    lines.push_back(line);
  }
  return lines;
}

}  // namespace ovra::settings
