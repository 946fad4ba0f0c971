// The key model's constant tables: states, the function catalogue in menu order with its
// categories, the functions valid per state and the key names of the nine keyboards.
#include <cstdint>

#include "tools/settings/key_model.h"

namespace ovra::settings {

namespace {

struct StateInfo {
  int rowSet;
  const char16_t* heading;
};
constexpr StateInfo kStates[kKeyStates] = {
    {0, u"文字未入力"},   {1, u"入力中"},       {2, u"変換中"},   {3, u"次候補表示中"},
    {4, u"全候補表示中"}, {5, u"文節区切り直し中"}, {14, u"半角入力"}, {15, u"記号入力"},
};

struct CatalogueEntry {
  uint8_t func;
  const char16_t* name;
};

// The functions in menu order; the categories cover the counts of kCategories in turn.
constexpr CatalogueEntry kCatalogue[] = {
    // 変換操作
    {8, u"変換/次候補"}, {9, u"変換/前候補"}, {158, u"省入力変換"}, {159, u"再変換"},
    {12, u"ひらがな(後)変換"}, {13, u"ｶﾀｶﾅ(後)変換"}, {14, u"半角(後)変換"},
    {15, u"全角無変換(後)変換"}, {11, u"半角無変換(後)変換"}, {120, u"順次後変換"},
    {121, u"順次無変換後変換"}, {122, u"順次ｶﾀｶﾅ後変換"}, {127, u"読みの英字/ｶﾅ置換"},
    {128, u"読みの英字置換"}, {129, u"読みのｶﾅ置換"}, {6, u"部首変換"},
    {7, u"継続変換(自動変換時)"}, {17, u"辞書ｾｯﾄ1変換"}, {18, u"辞書ｾｯﾄ2変換"},
    {19, u"辞書ｾｯﾄ3変換"}, {20, u"辞書ｾｯﾄ4変換"}, {21, u"辞書ｾｯﾄ5変換"}, {22, u"辞書ｾｯﾄ6変換"},
    {23, u"辞書ｾｯﾄ7変換"}, {24, u"辞書ｾｯﾄ8変換"}, {25, u"辞書ｾｯﾄ9変換"}, {26, u"辞書ｾｯﾄ0変換"},
    {145, u"OLIX1"}, {146, u"OLIX2"}, {147, u"OLIX3"}, {148, u"OLIX4"}, {149, u"OLIX5"},
    {150, u"OLIX6"}, {151, u"OLIX7"}, {152, u"OLIX8"}, {153, u"OLIX9"}, {154, u"OLIX0"},
    // 文字編集、確定、取消操作
    {29, u"全文確定"}, {27, u"部分確定"}, {10, u"1音確定"}, {60, u"推測変換確定"},
    {61, u"推測変換表示消去"}, {48, u"先頭1文字確定"}, {49, u"末尾1文字確定"}, {50, u"変換取消"},
    {51, u"全変換取消"}, {30, u"全文字削除"}, {0, u"前文字削除"}, {1, u"1文字削除"},
    {59, u"注目文節削除"}, {47, u"入力読み誤り位置ｼﾞｬﾝﾌﾟ"}, {3, u"ｶｰｿﾙ前移動"}, {2, u"ｶｰｿﾙ後移動"},
    {5, u"ｶｰｿﾙ先頭移動"}, {4, u"ｶｰｿﾙ末尾移動"},
    // 候補操作
    {62, u"次候補群表示"}, {63, u"前候補群表示"}, {118, u"次ｸﾞﾙｰﾌﾟ移動"}, {119, u"前ｸﾞﾙｰﾌﾟ移動"},
    {169, u"先頭候補へ移動"}, {175, u"最終候補へ移動"}, {141, u"ｺｰﾄﾞ順並べ替え"},
    {142, u"先頭文字並べ替え"}, {143, u"末尾文字並べ替え"},
    {94, u"同音語用例ｳｨﾝﾄﾞｳｵｰﾌﾟﾝ/表示切替"}, {95, u"同音語用例ｳｨﾝﾄﾞｳｸﾛｰｽﾞ"},
    // 全候補操作
    {28, u"全候補表示"}, {168, u"全候補次移動"}, {170, u"全候補前移動"}, {171, u"全候補次行移動"},
    {172, u"全候補前行移動"}, {173, u"全候補選択確定"}, {174, u"全候補選択取消"},
    // 文節操作
    {52, u"文節区切り伸張"}, {53, u"文節区切り収縮"}, {123, u"ﾛｰﾏ字単位区切り伸張"},
    {124, u"ﾛｰﾏ字単位区切り収縮"}, {55, u"文節前移動"}, {54, u"文節後移動"}, {57, u"文節先頭移動"},
    {56, u"文節最終移動"},
    // 機能操作
    {89, u"日本語入力ON/OFF"}, {65, u"単語登録"}, {58, u"単語削除"}, {32, u"確定ｱﾝﾄﾞｩ"},
    {31, u"確定ﾘﾋﾟｰﾄ"}, {78, u"辞書・学習設定"}, {93, u"再変換別読み"}, {88, u"入力ﾓｰﾄﾞﾒﾆｭｰ"},
    {34, u"ﾒﾆｭｰ"}, {35, u"全入力文字ﾒﾆｭｰ"}, {81, u"漢字入力ﾓｰﾄﾞﾒﾆｭｰ"}, {82, u"漢字変換ﾓｰﾄﾞﾒﾆｭｰ"},
    {80, u"口語体優先ﾓｰﾄﾞﾒﾆｭｰ"}, {84, u"送り仮名ﾒﾆｭｰ"}, {36, u"句読点ﾓｰﾄﾞﾒﾆｭｰ"},
    {92, u"変換･編集ﾒﾆｭｰ"}, {16, u"変換辞書切替ﾒﾆｭｰ"}, {144, u"OLIXﾒﾆｭｰ"}, {102, u"半角ﾓｰﾄﾞﾒﾆｭｰ"},
    {103, u"ｺｰﾄﾞ体系ﾒﾆｭｰ"}, {90, u"入力ﾓｰﾄﾞ順次切替"}, {87, u"漢字/半角ﾓｰﾄﾞ切替"},
    {64, u"全角/半角文字切替"}, {70, u"入力文字種順次切替"}, {71, u"入力文字種(Ａ/A)順次切替"},
    {72, u"入力文字種(あ/ア/ｱ)順次切替"}, {130, u"入力文字種(あ/ア)順次切替"},
    {131, u"入力文字種(あ/ア/Ａ)順次切替"}, {132, u"入力文字種(あ，ア/Ａ)切替"},
    {133, u"入力文字種(あ/Ａ)順次切替"}, {134, u"入力文字種(ア/Ａ)順次切替"},
    {37, u"固定入力順次切替"}, {38, u"固定入力英字順次切替"}, {39, u"固定入力ｶﾅ順次切替"},
    {68, u"漢字ﾓｰﾄﾞ順次切替"}, {69, u"漢字変換ﾓｰﾄﾞ順次切替"}, {79, u"口語体優先ﾓｰﾄﾞ順次切替"},
    {67, u"送り仮名ﾓｰﾄﾞ順次切替"}, {40, u"句読点ﾓｰﾄﾞ順次切替"}, {108, u"半角ﾓｰﾄﾞ順次切替"},
    {106, u"ｺｰﾄﾞ体系順次切替"}, {160, u"漢字ﾓｰﾄﾞ"}, {161, u"半角ﾓｰﾄﾞ"}, {162, u"ｺｰﾄﾞ入力ﾓｰﾄﾞ"},
    {163, u"記号ﾓｰﾄﾞ"}, {73, u"入力文字種全角ひらがな(あ)"}, {74, u"入力文字種全角ｶﾀｶﾅ(ア)"},
    {75, u"入力文字種半角ｶﾀｶﾅ(ｱ)"}, {76, u"入力文字種全角無変換(Ａ)"},
    {77, u"入力文字種半角無変換(A)"}, {41, u"全角ひらがな固定入力(あ)ON/OFF"},
    {42, u"全角ｶﾀｶﾅ固定入力(ア)ON/OFF"}, {43, u"半角ｶﾀｶﾅ固定入力(ｱ)ON/OFF"},
    {44, u"全角無変換固定入力(Ａ)ON/OFF"}, {45, u"半角無変換固定入力(A)ON/OFF"},
    {135, u"固定入力ON/OFF"}, {46, u"英字入力ON/OFF"}, {167, u"ｶﾅﾛｯｸON/OFF"}, {165, u"ｶﾅﾛｯｸON"},
    {166, u"ｶﾅﾛｯｸOFF"},
    // 記号操作
    {109, u"記号確定"}, {110, u"記号次候補移動"}, {111, u"記号前候補移動"}, {112, u"記号次候補群表示"},
    {113, u"記号前候補群表示"}, {114, u"記号次区点表示"}, {115, u"記号前区点表示"},
    {116, u"記号先頭表示"}, {117, u"記号外字先頭表示"},
    // 起動操作
    {176, u"ﾍﾙﾌﾟ"}, {178, u"ﾌﾟﾛﾊﾟﾃｨ"}, {179, u"辞書ﾕｰﾃｨﾘﾃｨ"}, {180, u"文字ﾊﾟﾚｯﾄ"},
    {182, u"ｸﾘｯｸﾊﾟﾚｯﾄ"}, {183, u"文字列ﾎﾞｯｸｽ"}, {184, u"ﾌｧﾝｸｼｮﾝｷｰｶﾞｲﾄﾞ"}, {155, u"ｱｲﾃﾞｱﾍﾞｲﾝ"},
    {188, u"手書き文字入力"}, {189, u"AI辞書ﾄﾚｰﾅｰ"},
};
static_assert(sizeof(kCatalogue) / sizeof(kCatalogue[0]) == 160);

struct Category {
  const char16_t* name;
  int count;
};
constexpr Category kCategories[8] = {
    {u"変換操作", 37}, {u"文字編集、確定、取消操作", 18}, {u"候補操作", 11}, {u"全候補操作", 7},
    {u"文節操作", 8},  {u"機能操作", 60},                {u"記号操作", 9}, {u"起動操作", 10},
};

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

int KeyStateRowSet(int state) { return kStates[state].rowSet; }
const char16_t* KeyStateHeading(int state) { return kStates[state].heading; }

int KeyFuncListPosition(int func) {
  static const auto* positions = [] {
    static int table[256];
    for (int& p : table) p = -1;
    for (int i = 0; i < 160; ++i) table[kCatalogue[i].func] = i;
    return table;
  }();
  return func >= 0 && func < 256 ? positions[func] : -1;
}

int KeyFuncAtPosition(int position) { return kCatalogue[position].func; }
const char16_t* KeyFuncName(int position) { return kCatalogue[position].name; }

int KeyFuncCategory(int position) {
  int first = 0;
  for (int c = 0; c < 8; ++c) {
    if (position < first + kCategories[c].count) return c;
    first += kCategories[c].count;
  }
  return -1;
}

const char16_t* KeyFuncCategoryName(int category) { return kCategories[category].name; }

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

// The non-character keys the editor offers (low byte of 0x01xx).
constexpr uint8_t kNonCharKeys[47] = {
    0x08, 0x09, 0x0D, 0x1B, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C,
    0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x46, 0x47, 0x48, 0x49, 0x4F, 0x60, 0x61, 0x62,
    0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x50, 0x51, 0x52, 0x53, 0x54,
};

struct NamedKey {
  uint8_t code;
  const char16_t* name;
};

// Names shared by several tables.
constexpr NamedKey kArrows[] = {{0x65, u"↑"}, {0x66, u"←"}, {0x67, u"→"}, {0x68, u"↓"}};
constexpr NamedKey kJapaneseKeys[] = {
    {0x50, u"ひらがな"}, {0x51, u"ｶﾀｶﾅ"}, {0x52, u"英数"}, {0x53, u"半角／全角"}};

std::u16string Numbered(const char16_t* prefix, int n) {
  std::u16string s = prefix;
  if (n >= 10) s += static_cast<char16_t>(u'0' + n / 10);
  s += static_cast<char16_t>(u'0' + n % 10);
  return s;
}

struct NameTable {
  std::u16string names[256];
  void Set(uint8_t code, const char16_t* name) { names[code] = name; }
  void Set(const NamedKey* keys, int n) {
    for (int i = 0; i < n; ++i) names[keys[i].code] = keys[i].name;
  }
  void Functions(const char16_t* prefix, int first, int count) {
    for (int i = 0; i < count; ++i) names[first + i] = Numbered(prefix, i + 1);
  }
  void Edit(const char16_t* bs, const char16_t* tab, const char16_t* enter, const char16_t* esc) {
    Set(0x08, bs);
    Set(0x09, tab);
    Set(0x0D, enter);
    Set(0x1B, esc);
  }
  void Motion(const char16_t* next, const char16_t* prev, const char16_t* ins,
              const char16_t* del, const char16_t* home, const char16_t* end) {
    Set(0x61, next);
    Set(0x62, prev);
    Set(0x63, ins);
    Set(0x64, del);
    Set(kArrows, 4);
    Set(0x69, home);
    if (end) Set(0x6A, end);
  }
};

const NameTable* BuildNameTables() {
  static NameTable t[9];
  // 0: the PC-98 family.
  t[0].Edit(u"BS", u"TAB", u"ﾘﾀｰﾝ", u"ESC");
  t[0].Functions(u"f･", 0x21, 10);
  t[0].Functions(u"vf･", 0x2B, 5);
  t[0].Set(0x60, u"XFER");
  t[0].Motion(u"ROLLUP", u"ROLLDOWN", u"INS", u"DEL", u"HOMECLR", u"HELP");
  t[0].Set(0x6B, u"NFER");
  // 1: the 106 keyboard.
  t[1].Edit(u"後退", u"Tab", u"Enter", u"Esc");
  t[1].Functions(u"F", 0x21, 12);
  t[1].Set(0x60, u"変換");
  t[1].Motion(u"次ﾍﾟｰｼﾞ", u"前ﾍﾟｰｼﾞ", u"挿入", u"削除", u"Home", u"End");
  t[1].Set(0x6B, u"無変換");
  t[1].Set(kJapaneseKeys, 4);
  // 2 and 3: PF keys.
  for (int i : {2, 3}) {
    t[i].Edit(u"後退", u"TAB", u"ﾘﾀｰﾝ", u"ESC");
    t[i].Functions(u"PF", 0x21, 16);
    t[i].Set(0x46, u"実行");
    t[i].Set(0x60, u"変換");
    t[i].Motion(u"次行", u"前行", u"挿入", u"削除", u"HOME", u"END");
    t[i].Set(0x6B, u"無変換");
    t[i].Set(kJapaneseKeys, 4);
  }
  // 4 and 6.
  for (int i : {4, 6}) {
    t[i].Edit(u"BackSpace", u"Tab", u"Enter", u"Esc");
    t[i].Functions(u"F", 0x21, 12);
    t[i].Set(0x60, u"変換");
    t[i].Motion(u"PageDown", u"PageUp", u"Insert", u"Delete", u"Home", u"End");
    t[i].Set(0x6B, u"無変換");
  }
  t[6].Set(kJapaneseKeys, 4);
  t[6].Set(0x54, u"ﾛｰﾏ字");
  // 5.
  t[5].Edit(u"Bs", u"Tab", u"Enter", u"Esc");
  t[5].Functions(u"F", 0x21, 12);
  t[5].Motion(u"PgDn", u"PgUp", u"Ins", u"Del", u"Home", u"End");
  t[5].Set(0x6C, u"漢字");
  t[5].Set(kJapaneseKeys, 4);
  // 7: the 101 keyboard.
  t[7].Edit(u"Backspace", u"Tab", u"Enter", u"Esc");
  t[7].Functions(u"F", 0x21, 12);
  t[7].Motion(u"PageDown", u"PageUp", u"Insert", u"Delete", u"Home", u"End");
  // 8: Japanese names.
  t[8].Edit(u"前削除", u"ﾀﾌﾞ", u"改行", u"取消");
  t[8].Functions(u"f･", 0x21, 10);
  t[8].Functions(u"vf･", 0x2B, 5);
  t[8].Set(0x60, u"変換");
  t[8].Motion(u"次頁", u"前頁", u"上書/挿入", u"削除", u"行頭", u"行末");
  t[8].Set(0x6B, u"無変換");
  t[8].Set(0x50, u"かな");
  t[8].Set(0x51, u"ｶﾀｶﾅ");
  t[8].Set(0x53, u"全角/半角");
  return t;
}

const NameTable& NameTableAt(int index) {
  static const NameTable* tables = BuildNameTables();
  return tables[index];
}

constexpr const char16_t* kControlNames[32] = {
    u"@", u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H", u"I", u"J",
    u"K", u"L", u"M", u"N", u"O", u"P", u"Q", u"R", u"S", u"T", u"U",
    u"V", u"W", u"X", u"Y", u"Z", u"[", u"\\", u"]", u"^", u"_",
};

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
  const uint8_t low = static_cast<uint8_t>(key);
  std::u16string base;
  if (key & 0x0300) {
    bool listed = false;
    for (uint8_t c : kNonCharKeys) listed |= c == low;
    if (!listed) return 0;
    base = NameTableAt(g_nameTable).names[low];
  } else if (low == 0x20) {
    base = u"ｽﾍﾟｰｽ";
  } else if (low >= '0' && low <= '9') {
    base = std::u16string(1, static_cast<char16_t>(low));
  } else if (low < 0x20) {
    base = kControlNames[low];
  }
  if (base.empty() || base[0] == u' ') return 0;
  *name = out + base;
  return 1;
}

const std::vector<uint16_t>& OfferedKeyCodes() {
  static const std::vector<uint16_t> codes = [] {
    std::vector<uint16_t> v;
    const uint16_t mods[4] = {0, kKeyShift, kKeyCtrl, kKeyShift | kKeyCtrl};
    for (uint16_t m : mods) v.push_back(static_cast<uint16_t>(0x20 | m));
    for (uint8_t c : kNonCharKeys) {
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
