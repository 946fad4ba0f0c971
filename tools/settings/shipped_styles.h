// The style files installed with the product, as data/styles/styles.tsv describes them: each
// is the factory tables of the settings library's models with a few changes (colours, the two
// key flags, added romaji entries and key reassignments). make_styles writes them at build time;
// the tests read the same list to know what each file must hold.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/settings/key_model.h"

namespace ovra::settings {

// One key row of the list: in `state`, `key` runs `func` from now on (taken from whatever
// function held it there); `func` -1 only frees the key. `line` is the row's line in the list.
struct ShippedKeyChange {
  int state = 0;
  uint16_t key = kNoKey;
  int func = -1;
  int line = 0;
};

struct ShippedStyle {
  std::string file;  // "OVRA13.STY"
  bool mono = false;
  bool kana98 = false;     // "９８標準カナキーへの機能割付" = "する"
  bool mKeyboard = false;  // "Ｍ式キーボード対応" = "する"
  std::vector<std::pair<std::string, std::string>> romaji;  // romaji, kana (UTF-8)
  std::vector<ShippedKeyChange> keys;
  int line = 0;
};

// Names the key model knows, as the key editor shows them with the standard name table (6):
// a state by its heading ("入力中"), a function by its list name ("変換/次候補"), a key by its
// full display name ("Shift+ｽﾍﾟｰｽ", "Ctrl+F7"). -1 (kNoKey for keys) when unknown; only keys the
// editor offers are found.
int KeyStateByHeading(const std::u16string& heading);
int KeyFuncByName(const std::u16string& name);
uint16_t KeyCodeByName(const std::u16string& name);

// Reads the list's text. On the first bad line: false and *error "<listName>:<line>: <why>".
bool ParseShippedStyles(const std::string& text, const std::string& listName,
                        std::vector<ShippedStyle>* styles, std::string* error);

// The style's key table: the factory table with its key rows applied in list order. False and
// *error naming the row's line when a row cannot be applied (a function not valid in the state,
// a function already holding four keys) or when the result leaves a function without a key in
// a state where the factory table gives it one.
bool BuildShippedKeyTable(const ShippedStyle& style, const std::string& listName,
                          KEYASSIGNIMAGE* image, std::string* error);

// Writes the style into folder/<file>: identity, key, romaji and colour tables, flags.
bool WriteShippedStyle(const ShippedStyle& style, const std::string& listName,
                       const std::u16string& folder, std::string* error);

// Reads the list file and writes every style it names; 0 on success, else 1 with *error set.
int MakeShippedStyles(const std::string& listPath, const std::u16string& folder, std::string* error);

}  // namespace ovra::settings
