// Settings-file items: one static descriptor per item (INIITEMDESC) and one reader and one
// writer that interpret a descriptor by its item type. The settings file and the style files
// are INI files with Japanese section and key names; choices are stored as words, bit sets as
// strings of "0" and "1", and a value outside an item's range falls back to its default.
//
// Item types and how they read (a missing key never matches anything but the default):
//   INT         integer; missing, or outside [min, max], gives the default
//   INDEX       the file holds value + 1; 0 means the maximum; missing, negative or above
//               max + 1 gives the default
//   CHOICE      the text is one of the choice words; the word's value, else the default
//   BITS        one "0"/"1" per position (at most 7); anything else, or a shorter text, gives
//               the default
//   ANSI, WIDE  a text; empty or missing gives no text
//   INTLIST     comma-separated integers, one per slot; bad or missing slots get the default
//   STRLIST     comma-separated texts, one per slot; the last slot takes the rest of the line
//               (so a path may hold commas); missing slots have no text
//   NONE        nothing (written as a deleted key)
//   WIDEOREMPTY as WIDE, but empty or missing gives an empty text
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/profile.h"

namespace ovra {

enum IniItemType : uint8_t {
  INIITEM_INT = 0,
  INIITEM_INDEX = 1,
  INIITEM_CHOICE = 2,
  INIITEM_BITS = 3,
  INIITEM_ANSI = 4,
  INIITEM_WIDE = 5,
  INIITEM_INTLIST = 6,
  INIITEM_STRLIST = 7,
  INIITEM_NONE = 8,
  INIITEM_WIDEOREMPTY = 9,
};

// Destination 0: the value has no fixed place; the caller places it (texts, numbered
// sections' items whose place depends on the number).
constexpr uint32_t kIniNoDest = 0;

struct INIITEMDESC {
  uint32_t dest;              // SETTINGSBLOCK offset of the value, or kIniNoDest
  uint16_t width;             // 1, 2 or 4 bytes; lists: byte size of the destination array
  const char16_t* section;    // null: a numbered section the caller names
  const char16_t* key;        // null: a numbered key the caller names
  uint8_t type;               // IniItemType
  uint16_t count;             // choices, bit positions, text buffer size, list slots
  int32_t min, max, def;
  int32_t values[7];          // choice values / bit of each position
  const char16_t* words[6];   // choice words
};

struct IniValue {
  int32_t number = 0;                             // INT, INDEX, CHOICE, BITS
  std::vector<int32_t> numbers;                   // INTLIST
  std::optional<std::u16string> text;             // ANSI, WIDE, WIDEOREMPTY
  std::vector<std::optional<std::u16string>> texts;  // STRLIST
};

// Where a read value lands: offsets below the engine image go to block; offsets inside the
// engine option image (3836..4859) go to engineImage when one is given (the loader fills a
// scratch image first), else to the block.
struct IniTarget {
  uint8_t* block = nullptr;
  uint8_t* engineImage = nullptr;
};

// Reads one item. section/key replace a null section or key of the descriptor.
IniValue ReadIniValue(const INIITEMDESC& item, const platform::ProfileDocument& doc,
                      const char16_t* section = nullptr, const char16_t* key = nullptr);
// Stores a read value at the item's destination + delta (numbers only; text items have none).
void StoreIniValue(const INIITEMDESC& item, const IniValue& value, const IniTarget& target,
                   uint32_t delta = 0);
// ReadIniItem: both of the above.
IniValue ReadIniItem(const INIITEMDESC& item, const platform::ProfileDocument& doc,
                     const IniTarget& target, uint32_t delta = 0,
                     const char16_t* section = nullptr, const char16_t* key = nullptr);
// The item's default without reading (INT, CHOICE, INTLIST).
void ResetIniItem(const INIITEMDESC& item, const IniTarget& target, uint32_t delta = 0);

// The number an item holds in the target (as the writer takes it: a 1- or 2-byte destination
// zero-extended, a 4-byte one signed).
int32_t LoadIniNumber(const INIITEMDESC& item, const IniTarget& target, uint32_t delta = 0,
                      int slot = 0);

// WriteIniItem: writes the value held at the destination into doc. Texts (ANSI, WIDE,
// STRLIST) come from the caller through WriteIniText / WriteIniTexts. False when the document
// refused the text.
bool WriteIniItem(const INIITEMDESC& item, const IniTarget& target, platform::ProfileDocument* doc,
                  uint32_t delta = 0, const char16_t* section = nullptr,
                  const char16_t* key = nullptr);
bool WriteIniText(const INIITEMDESC& item, const std::u16string& text,
                  platform::ProfileDocument* doc, const char16_t* section = nullptr,
                  const char16_t* key = nullptr);
bool WriteIniTexts(const INIITEMDESC& item, const std::vector<std::u16string>& texts,
                   platform::ProfileDocument* doc, const char16_t* section = nullptr,
                   const char16_t* key = nullptr);

// The word an item of the CHOICE type writes for a value: the word whose value it is; a value
// no word has writes the first word.
const char16_t* IniChoiceWord(const INIITEMDESC& item, int32_t value);

}  // namespace ovra
