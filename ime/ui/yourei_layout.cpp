/*
 * Turns usage-example entries into lines of text and groups the entries into pages. Text widths
 * come from a callback, so the results depend on the font the caller measures with. Entries are
 * first broken into lines, their line counts then give the page ends, and those ends are what the
 * page lookup searches.
 */
#include "ime/ui/yourei_layout.h"

#include <algorithm>

namespace ovra::ui {

namespace {

bool NoLineEnd(char16_t c) { return c == u'「' || c == u'｢'; }
bool NoLineStart(char16_t c) {
  return c == u'、' || c == u'。' || c == u'」' || c == u'｡' || c == u'｣' || c == u'､';
}

}  // namespace

std::vector<std::u16string> YoureiWrapRow(const std::u16string& row, int room, const YoureiExtent& extent) {
  std::vector<std::u16string> lines;
  size_t at = 0;
  while (at < row.size()) {
    // Stopping at one character keeps the loop advancing even when that character is wider than
    // the room.
    size_t n = row.size() - at;
    // The longest head that fits, at least one character.
    while (n > 1 && extent(row.substr(at, n)) > room) --n;
    // With room for three characters, あい「う first gives あい「, which steps back to あい so that 「 opens
    // the next line. The n > 1 test keeps the line from becoming empty.
    if (at + n < row.size() && n > 1) {
      if (NoLineEnd(row[at + n - 1]) || NoLineStart(row[at + n])) --n;
    }
    lines.push_back(row.substr(at, n));
    at += n;
  }
  return lines;
}

std::u16string YoureiShortRow(const YoureiEntry::Row& row) {
  if (row.breaks.size() > 1) {
    int head = std::clamp(row.breaks[1], 0, int(row.text.size()));
    return row.text.substr(0, size_t(head)) + kYoureiDots;
  }
  return row.text;
}

std::u16string YoureiCutLine(const std::u16string& line, const std::vector<int>& breaks, int room,
                             const YoureiExtent& extent) {
  if (extent(line) <= room) return line;
  auto withDots = [&](size_t n) {
    std::u16string head = line.substr(0, n);
    if (!head.empty() && NoLineEnd(head.back())) head.pop_back();
    return head + kYoureiDots;
  };
  // The longest break head that fits.
  int best = -1;
  // Item 0 is the whole row, already known not to fit. The lengths need not be sorted, as the
  // largest fitting one is kept.
  for (size_t k = 1; k < breaks.size(); ++k) {
    int n = std::clamp(breaks[k], 0, int(line.size()));
    if (n > best && extent(withDots(size_t(n))) <= room) best = n;
  }
  if (best > 0) return withDots(size_t(best));
  for (size_t n = line.size(); n > 0; --n)
    if (extent(withDots(n - 1)) <= room) return withDots(n - 1);
  // Reached when even the dots alone are too wide.
  return std::u16string();
}

std::vector<YoureiLine> YoureiEntryLines(const YoureiEntry& entry, int lineLength, bool wrap,
                                         const YoureiExtent& extent) {
  std::vector<YoureiLine> lines;
  lines.push_back({true, entry.title});
  const int room = std::max(lineLength - kYoureiIndent, 1);
  for (const YoureiEntry::Row& row : entry.rows) {
    if (wrap) {
      for (std::u16string& l : YoureiWrapRow(row.text, room, extent)) lines.push_back({false, std::move(l)});
    } else {
      lines.push_back({false, YoureiShortRow(row)});
    }
  }
  return lines;
}

// Entries of 3, 4 and 5 lines at height 16 on a page of 128 fill 48, then 112; the third would
// reach 192, so the ends are {2, 3}. No entries still give one page, ending at 0.
std::vector<int> YoureiPages(const std::vector<int>& entryLines, int lineHeight, int pageExtent) {
  std::vector<int> ends;
  int used = 0;
  for (size_t i = 0; i < entryLines.size(); ++i) {
    int h = entryLines[i] * lineHeight;
    if (used > 0 && used + h > pageExtent) {
      ends.push_back(int(i));
      used = 0;
    }
    used += h;
  }
  ends.push_back(int(entryLines.size()));
  return ends;
}

// A page starts where the previous one ended. The result 0 can mean the first page or no match.
int YoureiPageOf(const std::vector<YoureiEntry>& entries, const std::vector<int>& pageEnds, int tag,
                 int value) {
  int start = 0;
  for (size_t p = 0; p < pageEnds.size(); ++p) {
    for (int i = start; i < pageEnds[p] && i < int(entries.size()); ++i)
      if (entries[size_t(i)].tag == tag && entries[size_t(i)].value == value) return int(p);
    start = pageEnds[p];
  }
  return 0;
}

}  // namespace ovra::ui
