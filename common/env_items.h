// The item table of the settings file and the style files: 222 items in groups, in the order
// the settings are read. It is the configuration vocabulary of the whole suite (the settings
// dialogs write these items; the module, the palettes and the string box read them).
#pragma once

#include "common/ini_items.h"

namespace ovra {

struct IniItemSpan {
  const INIITEMDESC* items;
  int count;
  const INIITEMDESC& operator[](int i) const { return items[i]; }
  const INIITEMDESC* begin() const { return items; }
  const INIITEMDESC* end() const { return items + count; }
};

// Groups, in reading order.
extern const IniItemSpan kEnvIdentity;      // 環境 IDCode, Version
extern const IniItemSpan kEnvMain;          // その他 … シャットダウンの抑制 (43)
extern const IniItemSpan kEnvKeyboard;      // キーボードタイプ
extern const IniItemSpan kEnvCurrentStyle;  // 現在のスタイル
extern const IniItemSpan kEnvPlacements;    // 43 placement items, split below
extern const IniItemSpan kEnvStyleList;     // スタイル１ … スタイル３０ (name, path)
extern const IniItemSpan kEnvEngine;        // engine options (87)
extern const IniItemSpan kEnvWidth;         // 半角全角学習, 半角記号学習文字
extern const IniItemSpan kEnvDicSet;        // per dictionary set (17)
extern const IniItemSpan kEnvOlix;          // per macro-controller entry (3)
extern const IniItemSpan kEnvStyleFile;     // the style file's 7 items
extern const IniItemSpan kEnvHandwriting;   // handwriting (11) and homonym windows (2)
extern const IniItemSpan kEnvLast;          // オープンモード, ＯＶＲＡを標準で使用する確認

// The placement groups each reader and writer works on.
extern const IniItemSpan kEnvToolbarPlacement;    // 状態 … キーガイド表示 (+1564)
extern const IniItemSpan kEnvCandPlacement;       // candidate window (+1644)
extern const IniItemSpan kEnvGuidePlacement;      // guide window (+1668)
extern const IniItemSpan kEnvCommentPlacement;    // comment window (+1680)
extern const IniItemSpan kEnvClickPlacement;      // click palette (+1700)
extern const IniItemSpan kEnvHandwritingPlacement;  // +67404
extern const IniItemSpan kEnvHomonymPlacement;    // +67456
extern const INIITEMDESC& kEnvOpenModeItem;       // +66976
extern const INIITEMDESC& kEnvMakeDefaultItem;    // +67104

// Items of the style file by position.
enum StyleFileItem { kStyleIdCode, kStyleVersion, kStyleKeys, kStyleColors, kStyleRomaji,
                     kStyleKanaKeyFunction, kStyleMKeyboard };

// Total number of items (222).
int EnvItemCount();

// Section suffixes of the numbered sections and keys: "１" … "９", "０" for the dictionary sets
// and macro-controller entries (k = 0 … 9), "１" … "３０" for the style list (n = 1 … 30).
std::u16string FullWidthNumber(int n);
std::u16string SetSuffix(int k);

}  // namespace ovra
