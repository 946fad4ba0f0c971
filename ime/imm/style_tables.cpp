#include "ime/imm/style_tables.h"

#include <cstring>

#include "common/romaji_table_image.h"
#include "platform/system.h"

namespace ovra::imm {

namespace {

constexpr uint32_t kNoField = 0xFFFF;

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// One colour of a colour entry: a 6-digit system-colour index (its index kept in *index), or
// 2-digit red, green and blue.
uint32_t ReadColour(const std::u16string& text, size_t* pos, bool system, int32_t* index) {
  if (system) {
    *index = static_cast<int32_t>(HexFieldToInt(text, pos, 6));
    return platform::GetSystemColor(*index);
  }
  const uint32_t r = HexFieldToInt(text, pos, 2) & 0xFF;
  const uint32_t g = HexFieldToInt(text, pos, 2) & 0xFF;
  const uint32_t b = HexFieldToInt(text, pos, 2) & 0xFF;
  return r | (g << 8) | (b << 16);
}

struct DefaultColor {
  int entry;
  uint32_t fg, bg;
};
const DefaultColor kDefaultColors[] = {
    {0, 0xFFFFFF, 0xFF0000},  {1, 0xFFFF00, 0x000000},  {2, 0xFFFFFF, 0xFF0000},
    {3, 0xFF0000, 0xFFFFFF},  {4, 0xFFFFFF, 0xFF0000},  {5, 0xFF0000, 0xFFFFFF},
    {6, 0xFFFFFF, 0x0000FF},  {7, 0x0000FF, 0xFFFFFF},  {8, 0x0000FF, 0xFFFFFF},
    {9, 0xFFFF00, 0x0000FF},  {10, 0xFFFFFF, 0x0000FF}, {16, 0x808080, 0x808080},
    {17, 0x808080, 0xFFFFFF}, {18, 0xFFFFFF, 0x000000}, {19, 0xFFFFFF, 0x808080},
    {20, 0x808080, 0xFFFFFF}, {21, 0x808080, 0xFF0000}, {22, 0xFFFFFF, 0x0000FF},
    {31, 0x808080, 0xFFFF00}, {32, 0xC0C0C0, 0xC0C0C0},
};
constexpr int kButtonFace = 15;  // COLOR_BTNFACE

}  // namespace

uint32_t HexFieldToInt(const std::u16string& text, size_t* pos, int digits) {
  const size_t start = *pos;
  if (start >= text.size()) return kNoField;
  const size_t end = start + static_cast<size_t>(digits) < text.size()
                         ? start + static_cast<size_t>(digits)
                         : text.size();
  *pos = end;
  uint32_t v = 0;
  size_t i = start;
  for (; i < end; ++i) {
    const int d = HexDigit(text[i]);
    if (d < 0) break;
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  return i == start ? kNoField : v;
}

int ParseKeyTable(const std::u16string& text, SETTINGSBLOCK* block) {
  uint16_t sets[kKeyRowSets][2];
  size_t pos = 0;
  for (int i = 0; i < kKeyRowSets; ++i) {
    for (int j = 0; j < 2; ++j) {
      if (pos >= text.size()) return 0;
      sets[i][j] = static_cast<uint16_t>(HexFieldToInt(text, &pos, 4));
    }
  }
  int rows = 0;
  while (pos < text.size() && rows < kMaxKeyRows) {
    KEYASSIGNROW& row = block->keyRows[rows++];
    for (uint16_t& key : row.keys) key = static_cast<uint16_t>(HexFieldToInt(text, &pos, 4));
    row.func = static_cast<uint16_t>(HexFieldToInt(text, &pos, 4));
  }
  std::memcpy(block->keyRowSets, sets, sizeof sets);
  for (int i = rows; i < kMaxKeyRows; ++i) {
    std::memset(&block->keyRows[i], 0xFF, sizeof(KEYASSIGNROW));
  }
  if (rows > 0) block->keyTableLoaded = 1;
  return rows;
}

int ParseColorTable(const std::u16string& text, DISPCOLOR colours[40], SETTINGSBLOCK* block) {
  size_t pos = 0;
  int n = 0;
  while (n < 40 && pos < text.size()) {
    DISPCOLOR c = {0, 0, 0};
    COLORSOURCE s = {0, 0, 0};
    s.flags = static_cast<int32_t>(HexFieldToInt(text, &pos, 1));
    if (s.flags == kColorSourceEmpty) {
      HexFieldToInt(text, &pos, 6);
      HexFieldToInt(text, &pos, 7);
    } else {
      c.fg = ReadColour(text, &pos, (s.flags & kColorSourceFgSystem) != 0, &s.fgSysIndex);
      c.underline = HexFieldToInt(text, &pos, 1) != 0 ? 1 : 0;
      c.bg = ReadColour(text, &pos, (s.flags & kColorSourceBgSystem) != 0, &s.bgSysIndex);
    }
    colours[n] = c;
    block->colorSources[n] = s;
    ++n;
  }
  return n;
}

int ParseRomajiTable(const std::u16string& text, ROMAJITBL* table, bool* refused) {
  if (refused) *refused = false;
  auto refuse = [&]() {
    table->count = 0;
    std::memset(table->index, 0, sizeof table->index);
    if (refused) *refused = true;
    return 0;
  };
  size_t pos = 0;
  const uint32_t count = HexFieldToInt(text, &pos, 8);
  const uint32_t flags = HexFieldToInt(text, &pos, 8);
  if (count > static_cast<uint32_t>(kRomajiMaxEntries)) return refuse();
  uint32_t index[kRomajiIndexWords];
  for (uint32_t& w : index) w = HexFieldToInt(text, &pos, 8);
  ROMAJIENTRY entries[kRomajiMaxEntries];
  uint32_t units = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = HexFieldToInt(text, &pos, 4);
    const uint32_t keyLen = HexFieldToInt(text, &pos, 2);
    const uint32_t resultLen = HexFieldToInt(text, &pos, 2);
    if (offset != units || keyLen < 1 || keyLen > 4 || resultLen > 6) return refuse();
    units += keyLen + resultLen;
    if (units > static_cast<uint32_t>(kRomajiTextUnits)) return refuse();
    entries[i] = ROMAJIENTRY{static_cast<uint16_t>(offset), static_cast<uint8_t>(keyLen),
                             static_cast<uint8_t>(resultLen)};
  }
  for (uint32_t w : index) {
    const uint32_t first = w >> 16, n = w & 0xFFFF;
    if (n != 0 && first + n > count) return refuse();
  }
  uint16_t textUnits[kRomajiTextUnits];
  for (uint32_t i = 0; i < units; ++i) {
    if (pos >= text.size()) return refuse();
    textUnits[i] = static_cast<uint16_t>(HexFieldToInt(text, &pos, 4));
  }
  std::memset(table, 0, sizeof *table);
  table->count = count;
  table->flags = flags;
  std::memcpy(table->index, index, sizeof index);
  std::memcpy(table->entries, entries, sizeof(ROMAJIENTRY) * count);
  std::memcpy(table->text, textUnits, sizeof(uint16_t) * units);
  // The engine binds only an image that passes its check; one it would refuse is refused here,
  // so that what the block holds is what the engine will use.
  if (!RomajiImageValid(*table)) return refuse();
  return static_cast<int>(count);
}

void SetDefaultColors(SETTINGSBLOCK* block) {
  std::memset(block->colors, 0, sizeof block->colors);
  std::memset(block->colorSources, 0, sizeof block->colorSources);
  for (const DefaultColor& d : kDefaultColors) {
    block->colors[d.entry].fg = d.fg;
    block->colors[d.entry].bg = d.bg;
  }
  block->colorSources[32].flags = kColorSourceFgSystem;
  block->colorSources[32].fgSysIndex = kButtonFace;
}

void ResolveSystemColors(SETTINGSBLOCK* block) {
  for (int i = 0; i < 40; ++i) {
    const COLORSOURCE& s = block->colorSources[i];
    if (s.flags == kColorSourceEmpty) continue;
    if (s.flags & kColorSourceFgSystem) block->colors[i].fg = platform::GetSystemColor(s.fgSysIndex);
    if (s.flags & kColorSourceBgSystem) block->colors[i].bg = platform::GetSystemColor(s.bgSysIndex);
  }
}

}  // namespace ovra::imm
