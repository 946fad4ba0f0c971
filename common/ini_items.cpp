/*
 * Moves values between an INI document and a settings block in memory, steered by one descriptor
 * per item. Reading settles the section and key, turns the text into an IniValue by item type and
 * puts the default in place of an unusable number; storing then writes the numbers at the item's
 * destination offset. Writing runs the other way, loading the number from that same offset and
 * formatting it in the item's file notation. Texts do not enter the block: they leave through the
 * returned IniValue and come back as arguments. No state is kept between calls.
 */
#include "common/ini_items.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/settings_block.h"
#include "platform/cp932.h"

namespace ovra {

namespace {

// Handed to GetInt as the fallback that marks an absent key, so a file value of 2147483647 counts
// as missing too.
constexpr int32_t kMissingInt = 0x7FFFFFFF;

// The descriptor's own section wins over the caller's; with neither, the result is an empty
// string, never null.
const char16_t* SectionOf(const INIITEMDESC& item, const char16_t* section) {
  return item.section != nullptr ? item.section : (section != nullptr ? section : u"");
}
const char16_t* KeyOf(const INIITEMDESC& item, const char16_t* key) {
  return item.key != nullptr ? item.key : (key != nullptr ? key : u"");
}

// Text buffers of the text items hold 4,096 to 16,384 bytes; a longer value is cut there, at a
// character boundary, as the system's read into such a buffer would.
std::u16string CutToBuffer(const std::u16string& text, int count) {
  int size = count < 4096 ? 4096 : (count > 16384 ? 16384 : count);
  const std::string narrow = platform::cp932::FromUtf16(text);
  // A text that fits comes back as it was, without a round trip through CP932. The comparison is
  // strict because one byte stays reserved, as for a terminator: with size 4096, at most 4095
  // bytes fit.
  if (narrow.size() < static_cast<size_t>(size)) return text;
  size_t keep = 0;
  while (keep < narrow.size()) {
    const size_t step = platform::cp932::IsLeadByte(static_cast<uint8_t>(narrow[keep])) ? 2 : 1;
    // A two-byte character is kept or dropped whole. With size 4096 and a lead byte at offset
    // 4094, the cut falls at 4094, since taking both bytes would pass the limit of 4095.
    if (keep + step > static_cast<size_t>(size - 1)) break;
    keep += step;
  }
  return platform::cp932::ToUtf16(std::string_view(narrow).substr(0, keep));
}

// atoi over UTF-16 digits: optional sign, decimal digits, anything else ends the number.
int32_t ParseDecimal(const std::u16string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  bool negative = false;
  // Only one sign is taken, so "+-5" stops at the minus and gives 0, as does a text with no
  // digits.
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
  int64_t v = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    v = v * 10 + (s[i] - u'0');
    if (v > 0x80000000LL) v = 0x80000000LL;  // saturate; out-of-range values fail the range test
  }
  // v is at most 2147483648 here. Negated, that is exactly the smallest int32_t; left positive,
  // the next line lowers it by one so that the cast stays in range.
  if (negative) v = -v;
  if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
  return static_cast<int32_t>(v);
}

std::u16string Decimal(int64_t v) {
  const std::string s = std::to_string(v);
  // std::to_string yields only ASCII characters here, so widening them one by one gives valid
  // UTF-16.
  return std::u16string(s.begin(), s.end());
}

uint8_t* DestAddress(const IniTarget& target, uint32_t offset) {
  // The image is addressed from its own start, so offset kEngineImageAt + 8 becomes engineImage +
  // 8.
  if (target.engineImage != nullptr && offset >= kEngineImageAt && offset < kEngineImageEnd) {
    return target.engineImage + (offset - kEngineImageAt);
  }
  return target.block != nullptr ? target.block + offset : nullptr;
}

// Widths 1 and 2 keep only the low bytes of v; any other width writes four. memcpy lets the wider
// stores work at an unaligned address, and a null address is ignored.
void StoreNumber(uint8_t* at, int width, int32_t v) {
  if (at == nullptr) return;
  switch (width) {
    case 1: *at = static_cast<uint8_t>(v); break;
    case 2: {
      const uint16_t w = static_cast<uint16_t>(v);
      std::memcpy(at, &w, 2);
      break;
    }
    default: std::memcpy(at, &v, 4); break;
  }
}

int32_t LoadNumber(const uint8_t* at, int width) {
  if (at == nullptr) return 0;
  switch (width) {
    case 1: return *at;
    case 2: {
      uint16_t w;
      std::memcpy(&w, at, 2);
      // Zero-extended, so a -1 stored in two bytes loads as 65535.
      return w;
    }
    default: {
      int32_t v;
      std::memcpy(&v, at, 4);
      return v;
    }
  }
}

// List slots are four bytes each, so a width of 12 gives 3 slots. The readers use count of a list
// item only as its text buffer size.
int Slots(const INIITEMDESC& item) { return item.width / 4; }

int32_t ReadInt(const INIITEMDESC& item, const platform::ProfileDocument& doc, const char16_t* s,
                const char16_t* k) {
  const int32_t v = doc.GetInt(s, k, kMissingInt);
  // The missing marker needs its own test because max may itself be 2147483647, which would let
  // the marker pass the range check.
  if (v == kMissingInt || v > item.max || v < item.min) return item.def;
  return v;
}

int32_t ReadIndex(const INIITEMDESC& item, const platform::ProfileDocument& doc,
                  const char16_t* s, const char16_t* k) {
  const int32_t v = doc.GetInt(s, k, kMissingInt);
  // Compared in 64 bits because max + 1 would overflow when max is the largest int32_t. min plays
  // no part for this type.
  if (v == kMissingInt || v < 0 || static_cast<int64_t>(v) > static_cast<int64_t>(item.max) + 1) {
    return item.def;
  }
  // With max 9, the file's 1 to 10 give 0 to 9, and 0 gives 9 as well.
  return v == 0 ? item.max : v - 1;
}

int32_t ReadChoice(const INIITEMDESC& item, const platform::ProfileDocument& doc,
                   const char16_t* s, const char16_t* k) {
  std::u16string text;
  // A missing key is not an empty word: some lists have an empty first word.
  if (!doc.GetString(s, k, &text)) return item.def;
  // words has 6 entries while values has 7, so the bound follows the shorter array.
  const int n = item.count > 6 ? 6 : item.count;
  for (int i = 0; i < n; ++i) {
    // The match is exact, including case and spaces, and the first equal word wins.
    if (item.words[i] != nullptr && text == item.words[i]) return item.values[i];
  }
  return item.def;
}

int32_t ReadBits(const INIITEMDESC& item, const platform::ProfileDocument& doc, const char16_t* s,
                 const char16_t* k) {
  std::u16string text;
  if (!doc.GetString(s, k, &text)) return item.def;
  const int n = item.count > 7 ? 7 : item.count;
  int32_t value = 0;
  for (int i = 0; i < n; ++i) {
    // Characters past the last position are not looked at. With values 1, 2 and 4, "101" gives 5,
    // while "10" is too short and gives the default.
    if (static_cast<size_t>(i) >= text.size()) return item.def;
    if (text[static_cast<size_t>(i)] == u'1') {
      value |= item.values[i];
    } else if (text[static_cast<size_t>(i)] != u'0') {
      return item.def;
    }
  }
  return value;
}

}  // namespace

IniValue ReadIniValue(const INIITEMDESC& item, const platform::ProfileDocument& doc,
                      const char16_t* section, const char16_t* key) {
  const char16_t* s = SectionOf(item, section);
  const char16_t* k = KeyOf(item, key);
  IniValue out;
  switch (item.type) {
    case INIITEM_INT: out.number = ReadInt(item, doc, s, k); break;
    case INIITEM_INDEX: out.number = ReadIndex(item, doc, s, k); break;
    case INIITEM_CHOICE: out.number = ReadChoice(item, doc, s, k); break;
    case INIITEM_BITS: out.number = ReadBits(item, doc, s, k); break;
    case INIITEM_ANSI:
    case INIITEM_WIDE:
    case INIITEM_WIDEOREMPTY: {
      std::u16string text;
      if (doc.GetString(s, k, &text) && !text.empty()) {
        out.text = CutToBuffer(text, item.count);
      } else if (item.type == INIITEM_WIDEOREMPTY) {
        out.text = std::u16string();
      }
      break;
    }
    case INIITEM_INTLIST: {
      // Filling with the default first means that slots the text does not reach already hold it.
      out.numbers.assign(static_cast<size_t>(Slots(item)), item.def);
      std::u16string text;
      if (!doc.GetString(s, k, &text)) break;
      text = CutToBuffer(text, item.count);
      // Tokens as strtok finds them: runs between commas, empty runs skipped.
      size_t slot = 0, pos = 0;
      while (slot < out.numbers.size() && pos < text.size()) {
        size_t comma = text.find(u',', pos);
        if (comma == std::u16string::npos) comma = text.size();
        // An empty run uses up no slot, so later numbers move forward: "5,,7" over three slots
        // gives 5, 7 and the default, provided both numbers are in range.
        if (comma > pos) {
          const int32_t v = ParseDecimal(text.substr(pos, comma - pos));
          out.numbers[slot++] = (v < item.min || v > item.max) ? item.def : v;
        }
        pos = comma + 1;
      }
      break;
    }
    case INIITEM_STRLIST: {
      out.texts.assign(static_cast<size_t>(Slots(item)), std::nullopt);
      std::u16string text;
      if (!doc.GetString(s, k, &text) || text.empty()) break;
      text = CutToBuffer(text, item.count);
      size_t pos = 0;
      for (size_t slot = 0; slot < out.texts.size(); ++slot) {
        // "a,b,c,d" over three slots gives "a", "b" and "c,d".
        if (slot + 1 == out.texts.size()) {
          out.texts[slot] = text.substr(pos);
          break;
        }
        const size_t comma = text.find(u',', pos);
        if (comma == std::u16string::npos) {
          // After a trailing comma pos equals the text's length, where substr is still valid and
          // returns an empty string. Over three slots "a," therefore gives "a", an empty text and
          // a slot with no text.
          out.texts[slot] = text.substr(pos);
          break;
        }
        out.texts[slot] = text.substr(pos, comma - pos);
        pos = comma + 1;
      }
      break;
    }
    default: break;
  }
  return out;
}

void StoreIniValue(const INIITEMDESC& item, const IniValue& value, const IniTarget& target,
                   uint32_t delta) {
  // Tested before delta is added, so an item without a destination stays unstored whatever the
  // delta.
  if (item.dest == kIniNoDest) return;
  switch (item.type) {
    case INIITEM_INT:
    case INIITEM_INDEX:
    case INIITEM_CHOICE:
    case INIITEM_BITS:
      StoreNumber(DestAddress(target, item.dest + delta), item.width, value.number);
      break;
    case INIITEM_INTLIST:
      for (size_t i = 0; i < value.numbers.size(); ++i) {
        StoreNumber(DestAddress(target, item.dest + delta + static_cast<uint32_t>(4 * i)), 4,
                    value.numbers[i]);
      }
      break;
    default: break;
  }
}

// Returns the value besides storing it, because texts have no place in the target and reach the
// caller only this way.
IniValue ReadIniItem(const INIITEMDESC& item, const platform::ProfileDocument& doc,
                     const IniTarget& target, uint32_t delta, const char16_t* section,
                     const char16_t* key) {
  IniValue v = ReadIniValue(item, doc, section, key);
  StoreIniValue(item, v, target, delta);
  return v;
}

void ResetIniItem(const INIITEMDESC& item, const IniTarget& target, uint32_t delta) {
  if (item.dest == kIniNoDest) return;
  if (item.type == INIITEM_INT || item.type == INIITEM_CHOICE) {
    StoreNumber(DestAddress(target, item.dest + delta), item.width, item.def);
  } else if (item.type == INIITEM_INTLIST) {
    for (int i = 0; i < Slots(item); ++i) {
      StoreNumber(DestAddress(target, item.dest + delta + static_cast<uint32_t>(4 * i)), 4,
                  item.def);
    }
  }
}

int32_t LoadIniNumber(const INIITEMDESC& item, const IniTarget& target, uint32_t delta, int slot) {
  if (item.dest == kIniNoDest) return 0;
  // For a list, width is the byte size of the whole array, so the element width is fixed at four.
  const int width = item.type == INIITEM_INTLIST ? 4 : item.width;
  return LoadNumber(DestAddress(target, item.dest + delta + static_cast<uint32_t>(4 * slot)),
                    width);
}

const char16_t* IniChoiceWord(const INIITEMDESC& item, int32_t value) {
  const int n = item.count > 6 ? 6 : item.count;
  for (int i = 0; i < n; ++i) {
    // If two entries share a value, the earlier one with a non-null word is written.
    if (item.values[i] == value && item.words[i] != nullptr) return item.words[i];
  }
  return item.words[0] != nullptr ? item.words[0] : u"";
}

bool WriteIniItem(const INIITEMDESC& item, const IniTarget& target, platform::ProfileDocument* doc,
                  uint32_t delta, const char16_t* section, const char16_t* key) {
  const char16_t* s = SectionOf(item, section);
  const char16_t* k = KeyOf(item, key);
  switch (item.type) {
    case INIITEM_INT:
      return doc->SetString(s, k, Decimal(LoadIniNumber(item, target, delta)));
    case INIITEM_INDEX: {
      const int32_t v = LoadIniNumber(item, target, delta);
      // Mirrors ReadIndex: with max 9, a held 9 is written as 0 and a held 3 as 4. A file that
      // held 10 is thus rewritten as 0, which reads back the same. Adding in 64 bits avoids
      // overflow at the largest int32_t.
      return doc->SetString(s, k, Decimal(v == item.max ? 0 : static_cast<int64_t>(v) + 1));
    }
    case INIITEM_CHOICE:
      return doc->SetString(s, k, IniChoiceWord(item, LoadIniNumber(item, target, delta)));
    case INIITEM_BITS: {
      const int32_t v = LoadIniNumber(item, target, delta);
      std::u16string text;
      const int n = item.count > 7 ? 7 : item.count;
      // With values 1, 2 and 4, a held 5 gives "101", the form ReadBits takes apart.
      for (int i = 0; i < n; ++i) text += (v & item.values[i]) != 0 ? u'1' : u'0';
      return doc->SetString(s, k, text);
    }
    case INIITEM_INTLIST: {
      std::u16string text;
      for (int i = 0; i < Slots(item); ++i) {
        if (i > 0) text += u',';
        // All slots are written, so those that fell back to the default on reading become explicit
        // in the file.
        text += Decimal(LoadIniNumber(item, target, delta, i));
      }
      return doc->SetString(s, k, text);
    }
    case INIITEM_NONE:
      doc->DeleteKey(s, k);
      return true;
    default:
      return true;  // texts come through WriteIniText
  }
}

bool WriteIniText(const INIITEMDESC& item, const std::u16string& text,
                  platform::ProfileDocument* doc, const char16_t* section, const char16_t* key) {
  if (item.type == INIITEM_WIDEOREMPTY) return true;  // read-only items
  return doc->SetString(SectionOf(item, section), KeyOf(item, key), text);
}

bool WriteIniTexts(const INIITEMDESC& item, const std::vector<std::u16string>& texts,
                   platform::ProfileDocument* doc, const char16_t* section, const char16_t* key) {
  std::u16string joined;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) joined += u',';
    // Texts are joined without quoting, so a comma inside any but the last one would be read back
    // as a separator and shift the texts after it. In the item's last slot a comma survives.
    joined += texts[i];
  }
  return doc->SetString(SectionOf(item, section), KeyOf(item, key), joined);
}

}  // namespace ovra
