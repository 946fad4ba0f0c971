// The arithmetic of the homonym usage-example window: the lines of an entry (its title, then its
// rows wrapped with the line-break rules of Japanese text, or cut to their shortest head), the
// cut of a row that does not fit, and the pages the entries fill. The window itself is
// win32/yourei_wnd.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ovra::ui {

// One usage-example entry as the engine gives it.
struct YoureiEntry {
  int tag = 0, value = 0;
  std::u16string title;
  struct Row {
    std::u16string text;
    std::vector<int> breaks;  // break lengths: item 0 the whole row, item 1 its shortest head
  };
  std::vector<Row> rows;
};

using YoureiExtent = std::function<int(const std::u16string&)>;

constexpr char16_t kYoureiDots[] = u"･･･";
constexpr int kYoureiIndent = 10;  // rows stand this far in from the titles

// A row broken into lines no longer than `room`; a line never ends on 「 or ｢ and the next never
// starts with 、 。 」 ｡ ｣ or ､ (the break moves one character earlier). At least one character a
// line.
std::vector<std::u16string> YoureiWrapRow(const std::u16string& row, int room, const YoureiExtent& extent);

// The row as one unwrapped line: its shortest head and "･･･" when it has more than one break
// length, else the whole row.
std::u16string YoureiShortRow(const YoureiEntry::Row& row);

// A line cut to `room` with "･･･": the longest break head that fits (a trailing 「 or ｢
// dropped), else character by character. Unchanged when it fits.
std::u16string YoureiCutLine(const std::u16string& line, const std::vector<int>& breaks, int room,
                             const YoureiExtent& extent);

// The lines of an entry: the title, then each row's lines.
struct YoureiLine {
  bool title = false;
  std::u16string text;
};
std::vector<YoureiLine> YoureiEntryLines(const YoureiEntry& entry, int lineLength, bool wrap,
                                         const YoureiExtent& extent);

// Pages of entries whose line counts are given: each page's end (one past its last entry). An
// entry that does not fit an empty page gets a page of its own.
std::vector<int> YoureiPages(const std::vector<int>& entryLines, int lineHeight, int pageExtent);

// The page holding the entry of a pair (0 when none does).
int YoureiPageOf(const std::vector<YoureiEntry>& entries, const std::vector<int>& pageEnds, int tag,
                 int value);

}  // namespace ovra::ui
