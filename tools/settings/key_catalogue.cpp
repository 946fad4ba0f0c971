// The key model's constant tables: states, the function catalogue in menu order with its
// categories, the functions valid per state and the key names of the nine keyboards. Every name
// is a string of the library's string table.
#include <cstdint>

#include "tools/settings/key_model.h"
#include "tools/settings/settings_strings.h"

namespace ovra::settings {

namespace {

// The module's row set of each editable state; the headings are in the string table.
constexpr int kStateRowSets[kKeyStates] = {0, 1, 2, 3, 4, 5, 14, 15};

// kCatalogueFuncs (the functions in menu order), kCategoryCounts and kKeyList, generated with
// the string table so that a name's id and the function or key it names cannot drift apart.
#include "tools/settings/key_catalogue.inc"
static_assert(sizeof(kCatalogueFuncs) == 160 && sizeof(kKeyList) == 47);

// Inclusive ranges of the functions valid in each state; 255 ends a list.
constexpr uint8_t kValidRanges[kKeyStates][25][2] = {
    {{31, 32}, {34, 46}, {64, 65}, {67, 82}, {84, 84}, {87, 90}, {92, 92}, {102, 102},
     {108, 108}, {130, 135}, {144, 155}, {159, 163}, {165, 167}, {176, 176}, {178, 180},
     {182, 189}, {227, 228}, {231, 231}, {255, 255}},
    {{0, 30}, {33, 47}, {60, 61}, {64, 64}, {70, 77}, {85, 85}, {89, 89}, {92, 92},
     {120, 122}, {127, 135}, {144, 155}, {158, 158}, {165, 167}, {176, 176}, {180, 180},
     {182, 182}, {184, 186}, {188, 188}, {226, 228}, {231, 231}, {255, 255}},
    {{1, 1}, {8, 30}, {32, 59}, {64, 64}, {70, 77}, {85, 85}, {89, 89}, {92, 92}, {120, 124},
     {127, 135}, {144, 155}, {165, 167}, {176, 176}, {180, 180}, {182, 182}, {184, 186},
     {188, 188}, {226, 228}, {230, 231}, {255, 255}},
    {{1, 1}, {8, 30}, {33, 59}, {62, 64}, {70, 77}, {85, 86}, {89, 89}, {92, 95}, {118, 124},
     {127, 135}, {141, 155}, {165, 167}, {169, 169}, {175, 176}, {180, 180}, {182, 182},
     {184, 186}, {188, 188}, {226, 228}, {230, 231}, {255, 255}},
    {{11, 26}, {34, 46}, {50, 51}, {58, 59}, {62, 64}, {70, 77}, {85, 86}, {89, 89}, {92, 93},
     {118, 122}, {127, 135}, {141, 155}, {165, 176}, {180, 180}, {182, 182}, {184, 186},
     {188, 188}, {226, 228}, {230, 231}, {255, 255}},
    {{1, 1}, {8, 30}, {33, 47}, {50, 50}, {52, 53}, {64, 64}, {70, 77}, {85, 85}, {89, 89},
     {92, 92}, {120, 124}, {127, 135}, {144, 155}, {165, 167}, {176, 176}, {180, 180},
     {182, 182}, {184, 186}, {188, 188}, {226, 228}, {231, 231}, {255, 255}},
    {{34, 46}, {64, 65}, {67, 82}, {84, 84}, {87, 90}, {102, 102}, {108, 108}, {130, 135},
     {144, 155}, {159, 163}, {165, 167}, {176, 176}, {178, 180}, {182, 189}, {227, 228},
     {231, 231}, {255, 255}},
    {{34, 34}, {87, 90}, {103, 104}, {106, 106}, {109, 117}, {160, 163}, {165, 167}, {176, 176},
     {180, 180}, {182, 182}, {184, 188}, {227, 229}, {255, 255}},
};

}  // namespace

int KeyStateRowSet(int state) { return kStateRowSets[state]; }
const char16_t* KeyStateHeading(int state) { return SettingsString(kStrStateFirst + state); }

int KeyFuncListPosition(int func) {
  static const auto* positions = [] {
    static int table[256];
    for (int& p : table) p = -1;
    for (int i = 0; i < 160; ++i) table[kCatalogueFuncs[i]] = i;
    return table;
  }();
  return func >= 0 && func < 256 ? positions[func] : -1;
}

int KeyFuncAtPosition(int position) { return kCatalogueFuncs[position]; }
const char16_t* KeyFuncName(int position) { return SettingsString(kStrFuncFirst + position); }

int KeyFuncCategory(int position) {
  int first = 0;
  for (int c = 0; c < 8; ++c) {
    if (position < first + kCategoryCounts[c]) return c;
    first += kCategoryCounts[c];
  }
  return -1;
}

const char16_t* KeyFuncCategoryName(int category) {
  return SettingsString(kStrCategoryFirst + category);
}

bool IsKeyFuncValid(int state, int func) {
  if (state < 0 || state >= kKeyStates) return false;
  for (const auto& range : kValidRanges[state]) {
    if (range[0] == 255) break;
    if (func >= range[0] && func <= range[1]) return true;
  }
  return false;
}

// --- Key names ---------------------------------------------------------------------------------

namespace {

int g_nameTable = 6;

int MapKeyboardType(int type) {
  switch (type) {
    case 3329: case 3332: return 0;
    case 3: case 4: return 1;
    case 1280: return 2;
    case 1281: return 3;
    case 1: return 4;
    case 13: case 14: case 15: return 5;
    case 2: case 3333: return 6;
    case 0: return 7;
    case 3335: return 8;
    default: return -1;
  }
}

}  // namespace

int KeyNameTableIndex(int settingsType, int systemType, int systemSubtype) {
  const int mapped = MapKeyboardType(settingsType);
  if (mapped >= 0) return mapped;
  if (systemType == 7) {
    const int sub = MapKeyboardType(systemSubtype);
    if (sub >= 0) return sub;
    if (((systemSubtype >> 8) & 0xFF) == 0x0D) return 0;
  }
  return 6;
}

int KeyNameStringId(int table, uint16_t key) {
  if (table < 0 || table >= 9) return -1;
  const uint8_t low = static_cast<uint8_t>(key);
  if (key & 0x0300) {
    for (int place = 0; place < 47; ++place) {
      if (kKeyList[place] == low) return kStrKeyBase + place + kStrKeyTableStride * table;
    }
    return -1;
  }
  if (low == 0x20) return kStrSpace;
  if (low == '0') return kStrDigitZero;
  if (low >= '1' && low <= '9') return kStrDigitFirst + (low - '1');
  if (low < 0x20) return kStrCharFirst + low;
  return -1;
}

void SelectKeyNames(int tableIndex) {
  g_nameTable = tableIndex >= 0 && tableIndex < 9 ? tableIndex : 6;
}
int SelectedKeyNames() { return g_nameTable; }

int FormatKeyName(uint16_t key, std::u16string* name) {
  name->clear();
  if (key == kNoKey) return 1;
  std::u16string out;
  const bool capitals = g_nameTable == 0 || g_nameTable == 2 || g_nameTable == 3;
  if (key & kKeyShift) out += g_nameTable == 8 ? u"ｼﾌﾄ+" : (capitals ? u"SHIFT+" : u"Shift+");
  if (key & kKeyCtrl) out += g_nameTable == 8 ? u"制御+" : (capitals ? u"CTRL+" : u"Ctrl+");
  const int id = KeyNameStringId(g_nameTable, key);
  if (id < 0) return 0;
  const std::u16string base = SettingsString(id);
  if (base.empty() || base[0] == u' ') return 0;
  *name = out + base;
  return 1;
}

const std::vector<uint16_t>& OfferedKeyCodes() {
  static const std::vector<uint16_t> codes = [] {
    std::vector<uint16_t> v;
    const uint16_t mods[4] = {0, kKeyShift, kKeyCtrl, kKeyShift | kKeyCtrl};
    for (uint16_t m : mods) v.push_back(static_cast<uint16_t>(0x20 | m));
    for (uint8_t c : kKeyList) {
      if (c >= 0x50 && c <= 0x54) {
        v.push_back(static_cast<uint16_t>(kKeyNonChar | c));
        continue;
      }
      for (uint16_t m : mods) v.push_back(static_cast<uint16_t>(kKeyNonChar | c | m));
    }
    for (int c = 0; c < 0x20; ++c) {
      v.push_back(static_cast<uint16_t>(kKeyCtrl | c));
      v.push_back(static_cast<uint16_t>(kKeyCtrl | kKeyShift | c));
    }
    for (int c = '0'; c <= '9'; ++c) {
      v.push_back(static_cast<uint16_t>(kKeyCtrl | c));
      v.push_back(static_cast<uint16_t>(kKeyCtrl | kKeyShift | c));
    }
    return v;
  }();
  return codes;
}

}  // namespace ovra::settings
