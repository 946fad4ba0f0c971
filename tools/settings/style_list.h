// The list of styles in a settings file (section "スタイル": "現在のスタイル" and the entries
// スタイル１ to スタイル３０, each "name,path"). Texts are Shift-JIS bytes as the file holds them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/util_block.h"

namespace ovra::settings {

constexpr int kMaxStyles = 30;

struct StyleEntry {
  int number = 0;        // the entry's key number, 1-30
  std::string name;      // at most 30 bytes
  std::string path;      // at most 260 bytes
  std::string raw;       // the value as read
  bool usable = false;   // split into a name and a usable path; others are kept, not offered
};

struct StyleList {
  std::vector<StyleEntry> entries;  // in key order, without gaps in the numbering
  std::string currentName;          // "現在のスタイル", at most 30 bytes
  int current = -1;                 // index into entries, -1: the factory settings
};

// "スタイル" and the number in full-width digits.
std::u16string StyleKeyName(int number);

// Splits a value at the first comma that is followed by a usable full path (double-byte
// characters stepped over whole). False when there is none, the name is longer than 30 bytes
// or the path longer than 260.
bool SplitStyleValue(const std::string& value, std::string* name, std::string* path,
                     ut::UtFileSystem& fs = ut::UtDefaultFileSystem());

// Reads the list of a settings file. Entries stop at the first missing number; an entry that
// cannot be used today (its path is not usable, or the value is too long) is kept unoffered.
// isStyle tells whether a path names a current style file; the current index settles on the
// first usable style entry at or after the named one.
StyleList ReadStyleList(const std::u16string& settingsFile,
                        const std::function<bool(const std::string&)>& isStyle,
                        ut::UtFileSystem& fs = ut::UtDefaultFileSystem());

// Writes the page's entries and current style into the settings file in one save. pageCount is
// the number of entries the page read when it opened; the target's extra entries (when it holds
// more) keep their numbers, names already there are written under their numbers, new ones
// follow, and numbered keys above the last one written are deleted. Unusable entries are
// written back unchanged. False when the file cannot be read or saved.
bool WriteStyleList(const std::u16string& settingsFile, const StyleList& page, int pageCount,
                    ut::UtFileSystem& fs = ut::UtDefaultFileSystem());

}  // namespace ovra::settings
