/*
 * Describes the settings as constant tables: an entry gives the section and key where they are
 * fixed, the kind of value, the byte offset and width of its destination, and the default, with a
 * range or value list where the kind needs one. Small constexpr builders fill the entries, and the
 * arrays stay private to this unit. Callers reach them through spans and two references, some of
 * which pick entries out of an array by fixed index, so the order of entries is part of the
 * contract. The functions at the end total the groups and write the full-width digits of numbered
 * names.
 */
#include "common/env_items.h"

#include <climits>
#include <string>

namespace ovra {

namespace {

constexpr int32_t kIntMin = INT_MIN;
constexpr int32_t kIntMax = INT_MAX;
// Window coordinates can be negative on a desktop with several monitors, so the mark for an unset
// position is the lowest int, which no real window position reaches.
constexpr int32_t kUnsetPos = INT_MIN;  // 0x80000000: a window position not set

// Parallel arrays: words[i] in the file stands for values[i] in memory. Only the first count slots
// mean anything; the rest are null and 0 from aggregate initialization. The longest list used here
// has five words, so a list of seven would need larger arrays and a longer copy loop in Choice.
struct Words {
  uint16_t count;
  const char16_t* words[6];
  int32_t values[6];
};
// The flags of a bit-set item, one mask per position, with count of them in use. The masks need
// not ascend: {4, {0x4, 0x8, 0x1, 0x2}} puts mask 4 at position 0 and mask 1 at position 2, so
// sorting a list would change which flag a position means.
struct BitList {
  uint16_t count;
  int32_t bits[7];
};

constexpr Words kL1 = {2, {u"しない", u"する"}, {0, 1}};
constexpr Words kL2 = {2, {u"全角", u"半角"}, {0, 1}};
// The values follow the order of the list, not the strength: 強 is 1, 一時 is 2 and 弱 is 3, so
// comparing them with < says nothing about how strong the setting is.
constexpr Words kL3 = {4, {u"しない", u"する(強)", u"一時", u"する(弱)"}, {0, 1, 2, 3}};
constexpr Words kL4 = {4, {u"左", u"上", u"右", u"下"}, {0, 1, 2, 3}};
// The fourth word is 4, not 3, so a value here must not be taken for an index into the words.
constexpr Words kL5 = {4, {u"しない", u"半角", u"全角", u"学習"}, {0, 1, 2, 4}};

// The initializer is positional and must follow the field order of INIITEMDESC. The width is in
// bytes, and min and max are the inclusive bounds. The default may lie outside them on purpose: a
// button count with the range 0 to 64 and the default -1 keeps "not given" apart from a real count
// of 0.
constexpr INIITEMDESC Int(const char16_t* s, const char16_t* k, uint32_t dest, uint16_t width,
                          int32_t min, int32_t max, int32_t def) {
  return INIITEMDESC{dest, width, s, k, INIITEM_INT, 0, min, max, def, {}, {}};
}
// Same layout as Int; only the kind differs. The number of the basic dictionary set is the one
// item that uses it.
constexpr INIITEMDESC Index(const char16_t* s, const char16_t* k, uint32_t dest, uint16_t width,
                            int32_t min, int32_t max, int32_t def) {
  return INIITEMDESC{dest, width, s, k, INIITEM_INDEX, 0, min, max, def, {}, {}};
}
// The accepted values are in the word list, so min and max stay 0 and carry no range. The default
// is a value, not a position in the list: for the tool-tip item, whose values are {1, 0}, the
// default 1 means the first word.
constexpr INIITEMDESC Choice(const char16_t* s, const char16_t* k, uint32_t dest, uint16_t width,
                             int32_t def, const Words& w) {
  INIITEMDESC d{dest, width, s, k, INIITEM_CHOICE, w.count, 0, 0, def, {}, {}};
  // Copies all six slots, used or not; w.count, already stored in the entry, tells how many are
  // real.
  for (int i = 0; i < 6; ++i) {
    d.values[i] = w.values[i];
    d.words[i] = w.words[i];
  }
  return d;
}
// Like Choice, but the values are masks that can be combined, and no words are stored. The width
// must hold the highest mask: 0x20000 needs a 4-byte destination, while lists that end at 0x10 fit
// in one byte.
constexpr INIITEMDESC Bits(const char16_t* s, const char16_t* k, uint32_t dest, uint16_t width,
                           int32_t def, const BitList& b) {
  INIITEMDESC d{dest, width, s, k, INIITEM_BITS, b.count, 0, 0, def, {}, {}};
  for (int i = 0; i < 7; ++i) d.values[i] = b.bits[i];
  return d;
}
// The width is that of the whole list, at four bytes a slot: 2 slots give 8 bytes, enough for an x
// and y pair, and 64 slots give 256. One range and one default serve every slot. The cast is
// needed because the product is an int, and braces do not allow it to narrow to uint16_t silently.
constexpr INIITEMDESC IntList(const char16_t* s, const char16_t* k, uint32_t dest, uint16_t slots,
                              int32_t min, int32_t max, int32_t def) {
  return INIITEMDESC{dest, static_cast<uint16_t>(4 * slots), s, k, INIITEM_INTLIST, 4096,
                     min, max, def, {}, {}};
}
// Has no destination offset, so the strings are not tied to a place in the settings block. The
// width still counts four bytes a slot, 8 for the two strings of a style entry.
constexpr INIITEMDESC StrList(const char16_t* s, const char16_t* k, uint16_t slots) {
  return INIITEMDESC{kIniNoDest, static_cast<uint16_t>(4 * slots), s, k, INIITEM_STRLIST, 4096,
                     0, 0, 0, {}, {}};
}
// The field that holds the number of words in a Choice holds a size here. It is 16 bits wide, so a
// larger size than the 16384 used for the style file must stay below 65536.
constexpr INIITEMDESC Text(const char16_t* s, const char16_t* k, uint32_t dest,
                           uint16_t size = 4096) {
  return INIITEMDESC{dest, 4, s, k, INIITEM_ANSI, size, 0, 0, 0, {}, {}};
}
constexpr INIITEMDESC Wide(const char16_t* s, const char16_t* k) {
  return INIITEMDESC{kIniNoDest, 4, s, k, INIITEM_WIDE, 4096, 0, 0, 0, {}, {}};
}
// Differs from Wide only in the kind, which is what lets a reader treat an empty value
// differently.
constexpr INIITEMDESC WideOrEmpty(const char16_t* s, const char16_t* k) {
  return INIITEMDESC{kIniNoDest, 4, s, k, INIITEM_WIDEOREMPTY, 4096, 0, 0, 0, {}, {}};
}

const INIITEMDESC kEnvIdentityItems[] = {
    Text(u"環境", u"IDCode", kIniNoDest),
    Text(u"環境", u"Version", kIniNoDest),
};

// Entries stand in reading order, not in order of offset: 1136 comes between 788 and 792. Offsets
// and widths must still not overlap. The button list, for instance, takes 256 bytes from 864 and
// ends exactly at 1120, where the tool-tip item begins, so a 65th slot would run into it. The
// display limits that start at 5 and default to -1 use a default outside their range.
const INIITEMDESC kEnvMainItems[] = {
    Choice(u"その他", u"入力モード継承", 780, 4, 1, kL1),
    Choice(u"その他", u"変換モード継承", 784, 4, 0, kL1),
    Choice(u"その他", u"Ｚオーダー補正", 788, 4, 1, kL1),
    Int(u"その他", u"使用メモリ調整バイト数", 1136, 4, 0, 65535, 0),
    Choice(u"入力・変換", u"確定語保存", 792, 4, 2, Words{4, {u"しない", u"メモリ", u"する(学習のみ)", u"する(全て)"}, {0, 1, 2, 3}}),
    Choice(u"入力・変換", u"カナ入力時次候補選択", 816, 4, 0, Words{2, {u"選択", u"入力"}, {0, 1}}),
    Choice(u"入力・変換", u"入力文字更新", 804, 4, 1, Words{2, {u"適時", u"逐次"}, {0, 1}}),
    Choice(u"入力・変換", u"候補ウィンドウ更新", 808, 4, 1, Words{2, {u"適時", u"逐次"}, {0, 1}}),
    Choice(u"入力・変換", u"スクロールバー更新", 812, 4, 1, Words{2, {u"適時", u"逐次"}, {0, 1}}),
    Choice(u"入力・変換", u"候補表示サイズ", 824, 4, 1, Words{3, {u"", u"標準", u"拡大"}, {0, 1, 2}}),
    Choice(u"入力・変換", u"候補表示サイズ可変", 820, 4, 1, Words{2, {u"可変", u"固定"}, {0, 1}}),
    Int(u"入力・変換", u"候補表示拡大倍率", 828, 4, 100, 10000, 125),
    Int(u"入力・変換", u"候補表示一時拡大倍率", 832, 4, 100, 10000, 200),
    Int(u"入力・変換", u"変換候補ウィンドウ最大表示文字数", 836, 4, 5, kIntMax, -1),
    Int(u"入力・変換", u"省入力候補ウィンドウ最大表示文字数", 840, 4, 5, kIntMax, -1),
    Int(u"入力・変換", u"確定履歴候補ウィンドウ最大表示文字数", 844, 4, 5, kIntMax, 30),
    Int(u"入力・変換", u"メニュー辞書セット名最大表示文字数", 848, 4, 5, kIntMax, 30),
    Int(u"入力・変換", u"メニューOLIX名最大表示文字数", 852, 4, 5, kIntMax, 30),
    Choice(u"入力・変換", u"部分確定アンドゥ時消去", 1128, 4, 1, kL1),
    Choice(u"文字パレット", u"送信方式", 800, 4, 1, Words{2, {u"アクティブ", u"メッセージ"}, {0, 1}}),
    Choice(u"ＯＶＲＡパレット", u"ボタンサイズ", 856, 4, 0, Words{2, {u"標準", u"精細"}, {0, 1}}),
    Int(u"ＯＶＲＡパレット", u"ボタン数", 860, 4, 0, 64, -1),
    IntList(u"ＯＶＲＡパレット", u"ボタン列", 864, 64, 0, 500, 0),
    Choice(u"ＯＶＲＡパレット", u"ツールヒント表示", 1120, 4, 1, Words{2, {u"する", u"しない"}, {1, 0}}),
    Choice(u"ＯＶＲＡパレット", u"日本語入力オフで表示", 1140, 4, 1, kL1),
    Choice(u"入力・変換", u"カーソル位置モード表示", 1144, 4, 0, kL1),
    Int(u"入力・変換", u"カーソル位置モード表示時間", 1148, 4, 0, 10000, 2000),
    Choice(u"入力・変換", u"カーソル位置の前後を参照して変換", 1152, 4, 0, kL1),
    Choice(u"ファンクションキーガイド", u"起動制御", 1156, 4, 1, kL1),
    Int(u"入力・変換", u"確定アンドゥ送信方式", 1160, 4, 0, 2, 0),
    Int(u"入力・変換", u"ＯＬＩＸ起動遅延時間", 1164, 4, 0, 5000, 200),
    Choice(u"入力・変換", u"ＯＬＩＸクリップボード優先", 1168, 4, 0, kL1),
    Choice(u"入力・変換", u"日本語入力オフで再変換", 1188, 4, 1, kL1),
    Choice(u"入力・変換", u"再変換文字列拡張", 1192, 4, 0, kL1),
    Choice(u"入力・変換", u"同音語用例の遅延表示", 1196, 4, 1, kL1),
    Choice(u"ＯＶＲＡパレット", u"無効機能ボタンを淡色表示", 1180, 4, 0, kL1),
    Choice(u"入力・変換", u"カーソル位置モード表示詳細", 1184, 4, 0, kL1),
    Choice(u"ＯＶＲＡパレット", u"パレット背景", 1176, 4, 1, Words{4, {u"プレーン", u"グラデーション", u"スケルトン", u"透過"}, {0, 1, 2, 3}}),
    Choice(u"ＯＶＲＡパレット", u"トレイ格納の抑制", 1200, 4, 0, kL1),
    Choice(u"入力・変換", u"推測変換候補の入力位置強制表示", 1204, 4, 0, kL1),
    Choice(u"その他", u"情報の窓対応", 1208, 4, 0, kL1),
    Choice(u"その他", u"コマンドプロンプト上候補数制御", 1212, 4, 1, kL1),
    Choice(u"その他", u"シャットダウンの抑制", 1216, 4, 0, kL1),
};

// The range covers the whole of int, so no number that fits the field is out of bounds.
const INIITEMDESC kEnvKeyboardItems[] = {
    Int(u"その他", u"キーボードタイプ", 776, 4, kIntMin, kIntMax, -1),
};

const INIITEMDESC kEnvCurrentStyleItems[] = {
    Text(u"スタイル", u"現在のスタイル", kIniNoDest),
};

// The spans near the end of the file cut this array by index, so an entry added, removed or moved
// here means correcting the starts and counts there. Positions take any int and default to
// kUnsetPos in most groups, while sizes start at 0 and default to -1. The tab count runs from 1 to
// 9 but the selected tab from 0 to 8, so the ninth tab is stored as 8.
const INIITEMDESC kEnvPlacementItems[] = {
    Choice(u"ＯＶＲＡパレット", u"状態", 1564, 4, 0, Words{2, {u"パレット", u"トレイ"}, {0, 1}}),
    Choice(u"ＯＶＲＡパレット", u"パレットサイズ", 1568, 4, 0, Words{2, {u"通常", u"最大化"}, {0, 1}}),
    Int(u"ＯＶＲＡパレット", u"通常表示ボタン数", 1572, 4, 0, 68, 6),
    IntList(u"ＯＶＲＡパレット", u"パレット位置", 1576, 2, kIntMin, kIntMax, kUnsetPos),
    IntList(u"ファンクションキーガイド", u"パレット位置", 1596, 2, kIntMin, kIntMax, kUnsetPos),
    Int(u"ファンクションキーガイド", u"表示サイズ", 1604, 4, 0, kIntMax, -1),
    Choice(u"ファンクションキーガイド", u"表示モード", 1612, 4, 0, Words{2, {u"横型", u"縦型"}, {0, 1}}),
    Choice(u"ＯＶＲＡパレット", u"タスクバー化", 1584, 4, 0, kL1),
    Choice(u"ＯＶＲＡパレット", u"タスクバー化位置", 1588, 4, 3, kL4),
    Choice(u"ＯＶＲＡパレット", u"表示モード", 1592, 4, 0, Words{2, {u"横型", u"縦型"}, {0, 1}}),
    Choice(u"ファンクションキーガイド", u"タスクバー化", 1616, 4, 1, kL1),
    Choice(u"ファンクションキーガイド", u"タスクバー化位置", 1620, 4, 3, kL4),
    Choice(u"ファンクションキーガイド", u"１行表示", 1624, 4, 1, kL1),
    Choice(u"ファンクションキーガイド", u"初期表示状態", 1632, 4, 0, Words{2, {u"非表示", u"表示"}, {0, 1}}),
    Choice(u"ファンクションキーガイド", u"キーガイド表示", 1628, 4, 0, kL1),
    Choice(u"候補ウィンドウ", u"横書き固定位置表示", 1656, 4, 0, kL1),
    Choice(u"候補ウィンドウ", u"縦書き固定位置表示", 1644, 4, 0, kL1),
    IntList(u"候補ウィンドウ", u"横書きウィンドウ位置", 1660, 2, kIntMin, kIntMax, kUnsetPos),
    IntList(u"候補ウィンドウ", u"縦書きウィンドウ位置", 1648, 2, kIntMin, kIntMax, kUnsetPos),
    Choice(u"ガイドウィンドウ", u"固定位置表示", 1676, 4, 0, kL1),
    IntList(u"ガイドウィンドウ", u"ウィンドウ位置", 1668, 2, kIntMin, kIntMax, kUnsetPos),
    Choice(u"コメントウィンドウ", u"固定位置表示", 1696, 4, 0, kL1),
    IntList(u"コメントウィンドウ", u"ウィンドウ位置", 1680, 2, kIntMin, kIntMax, kUnsetPos),
    IntList(u"コメントウィンドウ", u"ウィンドウサイズ", 1688, 2, 0, kIntMax, -1),
    IntList(u"クリックパレット", u"ウィンドウ位置", 1700, 2, kIntMin, kIntMax, -1),
    IntList(u"クリックパレット", u"ウィンドウサイズ", 1708, 2, 0, kIntMax, -1),
    Int(u"クリックパレット", u"タブ数", 1716, 4, 1, 9, 9),
    Int(u"クリックパレット", u"選択タブ", 1720, 4, 0, 8, 0),
    Choice(u"クリックパレット", u"かな並び", 1740, 4, 1, Words{2, {u"横", u"縦"}, {0, 1}}),
    Choice(u"クリックパレット", u"数字並び", 1744, 4, 0, Words{2, {u"昇順", u"降順"}, {0, 1}}),
    Int(u"クリックパレット", u"日時シート日付フォーマット", 1728, 4, 0, 12, 0),
    Choice(u"クリックパレット", u"日時シート曜日", 1736, 4, 0, Words{2, {u"なし", u"あり"}, {0, 1}}),
    Int(u"クリックパレット", u"日時シート時刻フォーマット", 1732, 4, 0, 5, 0),
    Choice(u"クリックパレット", u"日時シート数字タイプ", 1724, 4, 0, Words{2, {u"アラビア数字", u"漢数字"}, {0, 1}}),
    Choice(u"クリックパレット", u"タブ１文字種", 1748, 4, 0, kL2),
    Choice(u"クリックパレット", u"タブ２文字種", 1752, 4, 0, kL2),
    Choice(u"クリックパレット", u"タブ３文字種", 1756, 4, 1, kL2),
    Choice(u"クリックパレット", u"タブ４文字種", 1760, 4, 0, kL2),
    Choice(u"クリックパレット", u"タブ５文字種", 1764, 4, 0, kL2),
    Choice(u"クリックパレット", u"タブ６文字種", 1768, 4, 0, kL2),
    Choice(u"クリックパレット", u"タブ７文字種", 1772, 4, 0, kL2),
    Choice(u"クリックパレット", u"タブ８文字種", 1776, 4, 1, kL2),
    Choice(u"クリックパレット", u"タブ９文字種", 1780, 4, 0, kL2),
};

// The key is null because it is a number that changes with each style; one entry therefore
// describes all the lines of the list, each with two strings.
const INIITEMDESC kEnvStyleListItems[] = {
    StrList(u"スタイル", nullptr, 2),
};

// Many destinations are one or two bytes wide and packed closely, such as 3868, 3869 and 3870, so
// widening an item would overwrite its neighbour. Most defaults are -1, which is none of the
// listed values of a Choice and so cannot be confused with a setting of 0; a few items, such as
// the URL triggers, have a real default instead. In the character-kind item the values are not
// positions: the third word is 10 and the fourth is 4.
const INIITEMDESC kEnvEngineItems[] = {
    Wide(u"入力・変換", u"コメント境界マーク"),
    Wide(u"入力・変換", u"コメントマーク"),
    Choice(u"入力・変換", u"漢字入力モード", 3868, 1, -1, Words{2, {u"Ｒ漢", u"カナ漢"}, {0, 1}}),
    Choice(u"入力・変換", u"入力文字種", 3869, 1, -1, Words{5, {u"ひらがな", u"全角カタカナ", u"半角カタカナ", u"全角英数", u"半角英数"}, {1, 2, 10, 4, 12}}),
    Choice(u"入力・変換", u"コード体系", 3870, 1, -1, Words{3, {u"シフトJIS", u"JIS", u"区点"}, {0, 1, 2}}),
    Bits(u"入力・変換", u"句読点モード", 3871, 1, -1, {4, {0x4, 0x8, 0x1, 0x2}}),
    Choice(u"入力・変換", u"漢字変換モード", 3872, 1, -1, Words{3, {u"連文節", u"複合語", u"自動"}, {0, 1, 2}}),
    Choice(u"入力・変換", u"ローマ字立ち直り", 3873, 1, -1, Words{3, {u"しない", u"する", u"自動"}, {0, 1, 2}}),
    Choice(u"入力・変換", u"エラーメッセージ", 3880, 1, -1, Words{2, {u"非表示", u"表示"}, {0, 1}}),
    Choice(u"入力・変換", u"エラー音", 3881, 1, -1, Words{2, {u"鳴らさない", u"鳴らす"}, {0, 1}}),
    Choice(u"入力・変換", u"入力支援", 3882, 1, -1, kL1),
    Bits(u"入力・変換", u"自動修復ローマ字", 3883, 1, -1, {3, {0x1, 0x2, 0x4}}),
    Bits(u"入力・変換", u"自動修復カナ", 3884, 1, -1, {3, {0x1, 0x2, 0x4}}),
    Choice(u"入力・変換", u"自動カナロック", 3885, 1, -1, kL1),
    Choice(u"入力・変換", u"自動カナロック時のカナキーとの連動", 3898, 1, -1, kL1),
    Bits(u"入力・変換", u"スペースキー", 3886, 1, -1, {5, {0x1, 0x2, 0x8, 0x4, 0x10}}),
    Choice(u"入力・変換", u"先読み変換", 3887, 1, -1, kL1),
    Int(u"入力・変換", u"入力文字数", 3888, 2, 0, kIntMax, -1),
    Int(u"入力・変換", u"次候補表示までの変換回数", 3890, 2, 0, kIntMax, -1),
    Choice(u"入力・変換", u"次候補切れ表示", 3892, 1, -1, kL1),
    Choice(u"入力・変換", u"自動変換時自動確定", 3893, 1, -1, kL1),
    Bits(u"入力・変換", u"固定入力確定優先", 3894, 1, -1, {5, {0x1, 0x2, 0x4, 0x8, 0x10}}),
    Bits(u"入力・変換", u"スペースキー全角入力", 3895, 1, -1, {5, {0x1, 0x2, 0x8, 0x4, 0x10}}),
    Choice(u"入力・変換", u"入力中文字への半角変換適応", 3896, 1, -1, kL1),
    Choice(u"入力・変換", u"ユーザー単語への半角変換適応", 3897, 1, -1, kL1),
    Choice(u"入力・変換", u"校正支援否定表現", 3968, 2, -1, kL1),
    Choice(u"入力・変換", u"単語コメント", 3980, 2, -1, kL1),
    Choice(u"入力・変換", u"括弧変換", 3946, 2, -1, kL1),
    Choice(u"入力・変換", u"文脈解析", 3944, 2, -1, kL1),
    Choice(u"入力・変換", u"助詞立ち直り優先", 3942, 2, -1, kL1),
    Bits(u"入力・変換", u"長音・句読点の自動置換", 3900, 2, -1, {4, {0x1, 0x2, 0x4, 0x8}}),
    Choice(u"入力・変換", u"複合語変換詳細", 3904, 2, -1, Words{3, {u"固有名詞優先", u"氏名優先", u"地名優先"}, {0, 1, 2}}),
    Choice(u"入力・変換", u"口語体優先", 3906, 2, -1, kL1),
    Choice(u"入力・変換", u"句読点変換", 3908, 2, -1, kL1),
    Bits(u"入力・変換", u"句読点変換文字種", 3910, 2, -1, {4, {0x1, 0x2, 0x4, 0x8}}),
    Choice(u"入力・変換", u"校正支援", 3912, 2, -1, kL1),
    Bits(u"入力・変換", u"校正支援助詞連続", 3914, 2, -1, {4, {0x1, 0x2, 0x4, 0x8}}),
    Choice(u"入力・変換", u"校正支援ら抜き表現", 3916, 2, -1, Words{3, {u"しない", u"する(指摘)", u"する(訂正)"}, {0, 1, 2}}),
    Choice(u"入力・変換", u"校正支援文体の統一", 3918, 2, -1, Words{4, {u"しない", u"する(文体変化時)", u"する(である調)", u"する(ですます調)"}, {0, 1, 2, 3}}),
    Choice(u"入力・変換", u"校正支援修飾関係", 3920, 2, -1, kL1),
    Choice(u"入力・変換", u"校正支援受け身", 3922, 2, -1, kL1),
    Choice(u"入力・変換", u"構文意味解析強化", 3932, 2, -1, kL1),
    Choice(u"入力・変換", u"コメント位置", 3934, 2, -1, Words{2, {u"指摘個所", u"専用ウィンドウ"}, {0, 1}}),
    Choice(u"入力・変換", u"テンキー半角入力", 3936, 2, -1, kL1),
    Choice(u"入力・変換", u"独語・仏語キーボード", 3938, 2, 1, Words{2, {u"Windows互換", u"OVRA9互換"}, {0, 1}}),
    Index(u"辞書・学習", u"基本辞書セットNo", 4622, 2, 0, 9, -1),
    Choice(u"入力・変換", u"送り仮名モード", 4620, 2, -1, Words{4, {u"本則", u"省く", u"送る", u"全て"}, {0, 1, 2, 3}}),
    Choice(u"入力・変換", u"解析スレッド使用", 3940, 2, -1, kL1),
    Choice(u"辞書・学習", u"辞書共有", 4624, 2, -1, kL1),
    Choice(u"辞書・学習", u"コメント単語文節区切り学習", 3982, 2, -1, kL1),
    Choice(u"辞書・学習", u"コメント単語複合語学習", 3984, 2, -1, kL1),
    Choice(u"辞書・学習", u"コメント単語英字複合語学習", 3986, 2, -1, kL1),
    Choice(u"入力・変換", u"半角全角変換", 3996, 2, -1, kL1),
    Choice(u"入力・変換", u"半角全角カタカナ指定", 3998, 2, -1, kL5),
    Choice(u"入力・変換", u"半角全角英字指定", 4000, 2, -1, kL5),
    Choice(u"入力・変換", u"半角全角数字指定", 4002, 2, -1, kL5),
    WideOrEmpty(u"入力・変換", u"半角記号指定文字"),
    WideOrEmpty(u"入力・変換", u"全角記号指定文字"),
    WideOrEmpty(u"入力・変換", u"学習記号指定文字"),
    Choice(u"入力・変換", u"入力中文字への半角全角変換適応", 4012, 2, -1, kL1),
    Choice(u"入力・変換", u"ユーザー単語への半角全角変換適応", 4014, 2, -1, kL1),
    Choice(u"入力・変換", u"後変換操作への半角全角変換適応", 4016, 2, -1, kL1),
    Choice(u"入力・変換", u"英数入力文字種の変換対象", 3978, 2, -1, Words{2, {u"英数", u"かな"}, {0, 1}}),
    Choice(u"入力・変換", u"半角入力モードでの自動カナロック", 3899, 1, -1, kL1),
    Choice(u"入力・変換", u"省入力候補の追加", 4018, 2, -1, kL1),
    Bits(u"入力・変換", u"後変換候補の追加", 4020, 2, -1, {5, {0x1, 0x2, 0x8, 0x4, 0x10}}),
    Bits(u"入力・変換", u"かな英字置換候補の追加", 4022, 2, -1, {2, {0x2, 0x1}}),
    Choice(u"入力・変換", u"指示詞照応変換", 3902, 2, -1, kL1),
    Choice(u"入力・変換", u"校正支援誤用", 4028, 2, -1, kL1),
    Choice(u"入力・変換", u"校正支援商標名", 4030, 2, -1, kL1),
    Choice(u"入力・変換", u"校正支援仮名遣い", 4032, 2, -1, kL1),
    Bits(u"入力・変換", u"校正支援機種依存文字", 4034, 2, -1, {3, {0x4, 0x2, 0x1}}),
    Choice(u"入力・変換", u"校正支援同音語用例", 4050, 2, -1, kL1),
    Bits(u"入力・変換", u"半角全角カタカナ候補の追加", 4040, 2, -1, {2, {0x2, 0x1}}),
    Bits(u"入力・変換", u"半角全角英字候補の追加", 4042, 2, -1, {2, {0x2, 0x1}}),
    Bits(u"入力・変換", u"半角全角数字候補の追加", 4044, 2, -1, {2, {0x2, 0x1}}),
    Bits(u"入力・変換", u"半角全角記号候補の追加", 4046, 2, -1, {2, {0x2, 0x1}}),
    Choice(u"入力・変換", u"縦書きキー操作補正", 3994, 2, -1, kL1),
    Choice(u"入力・変換", u"半角全角対応(~:～)", 3988, 2, 1, kL1),
    Choice(u"入力・変換", u"半角全角対応(`:‘)", 3990, 2, 0, kL1),
    Choice(u"入力・変換", u"半角全角対応(*:※)", 3992, 2, 0, kL1),
    Bits(u"入力・変換", u"シフトスペースキー全角入力", 4048, 2, -1, {5, {0x1, 0x2, 0x8, 0x4, 0x10}}),
    Choice(u"入力・変換", u"推測変換候補の表示", 4052, 2, -1, kL1),
    Int(u"入力・変換", u"推測変換候補の表示頻度", 4054, 2, 0, 2, -1),
    Choice(u"入力・変換", u"ローマ字シフトキー自動英字入力", 3976, 2, -1, kL1),
    Choice(u"入力・変換", u"URLトリガー変換(http:)", 4060, 2, 1, kL1),
    Choice(u"入力・変換", u"URLトリガー変換(mailto:)", 4062, 2, 1, kL1),
};

// Six masks in three pairs, the higher mask of each pair first. The top one, 0x20000, is why this
// item is four bytes wide when the bit sets of the engine group take one or two.
const INIITEMDESC kEnvWidthItems[] = {
    Bits(u"入力・変換", u"半角全角学習", 67508, 4, 0, {6, {0x20000, 0x10000, 0x200, 0x100, 0x2, 0x1}}),
    Text(u"入力・変換", u"半角記号学習文字", kIniNoDest),
};

// The section is null because one entry serves every numbered dictionary set. The one-byte
// destinations of neighbouring items lie at least 16 bytes apart (4540, 4556, 4572), which leaves
// room for a byte for each of the ten sets; an item placed inside such a gap would collide with
// them.
const INIITEMDESC kEnvDicSetItems[] = {
    Wide(nullptr, u"辞書セット名称"),
    Text(nullptr, u"ユーザー辞書", kIniNoDest),
    Text(nullptr, u"システム辞書", kIniNoDest),
    Text(nullptr, u"補助辞書１", kIniNoDest),
    Text(nullptr, u"補助辞書２", kIniNoDest),
    Text(nullptr, u"補助辞書３", kIniNoDest),
    Text(nullptr, u"補助辞書４", kIniNoDest),
    Choice(nullptr, u"学習", 4540, 1, -1, kL1),
    Choice(nullptr, u"英字大小文字区別", 4556, 1, -1, kL1),
    Choice(nullptr, u"ＡＩ学習", 4572, 1, -1, Words{3, {u"しない", u"する(簡易)", u"する(詳細)"}, {0, 1, 2}}),
    Choice(nullptr, u"自動登録文節区切り", 4652, 1, -1, kL3),
    Choice(nullptr, u"自動登録複合語", 4668, 1, -1, kL3),
    Choice(nullptr, u"自動登録未登録語", 4684, 1, -1, kL3),
    Choice(nullptr, u"自動登録英字後変換", 4700, 1, -1, kL3),
    Choice(nullptr, u"自動登録カタカナ後変換", 4716, 1, -1, kL3),
    Choice(nullptr, u"自動登録ひらがな後変換", 4732, 1, -1, kL3),
    Choice(nullptr, u"自動登録英字複合語", 4748, 1, -1, kL3),
};

// The section is null here too, since the entries are numbered. Only the last item has an offset,
// and it is one byte wide.
const INIITEMDESC kEnvOlixItems[] = {
    Text(nullptr, u"名称", kIniNoDest),
    Text(nullptr, u"ＩＤ", kIniNoDest),
    Choice(nullptr, u"未入力起動", 3948, 1, 0, kL1),
};

// The order must match the enum StyleFileItem, whose constants index this array: kStyleIdCode is 0
// and kStyleMKeyboard is 6. Insert an entry and its constant at the same place. The three
// customization texts ask for 16384 where other texts take 4096.
const INIITEMDESC kEnvStyleFileItems[] = {
    Text(u"環境", u"IDCode", kIniNoDest),
    Text(u"環境", u"Version", kIniNoDest),
    Text(u"カスタマイズ", u"キー", kIniNoDest, 16384),
    Text(u"カスタマイズ", u"表示色", kIniNoDest, 16384),
    Text(u"カスタマイズ", u"ローマ字", kIniNoDest, 16384),
    Choice(u"カスタマイズ", u"９８標準カナキーへの機能割付", kIniNoDest, 4, 0, kL1),
    Choice(u"カスタマイズ", u"Ｍ式キーボード対応", 3856, 4, 0, kL1),
};

// Two windows share this array: the first eleven entries belong to handwriting and the last two to
// the homonym examples. The split is repeated as numbers in the spans below.
const INIITEMDESC kEnvHandwritingItems[] = {
    Choice(u"手書き文字認識", u"タスクバー化", 67404, 4, 0, kL1),
    IntList(u"手書き文字認識", u"ウィンドウ位置", 67408, 2, kIntMin, kIntMax, kUnsetPos),
    IntList(u"手書き文字認識", u"ウィンドウサイズ", 67416, 2, 0, kIntMax, -1),
    Choice(u"手書き文字認識", u"タスクバー化位置", 67424, 4, 3, kL4),
    Choice(u"手書き文字認識", u"自動認識実行", 67428, 4, 1, kL1),
    Int(u"手書き文字認識", u"認識までの時間", 67432, 4, 0, kIntMax, 5),
    Choice(u"手書き文字認識", u"半角候補の追加", 67436, 4, 1, kL1),
    Choice(u"手書き文字認識", u"Windowsの色の使用", 67444, 4, 1, kL1),
    Int(u"手書き文字認識", u"手書き文字の色", 67448, 4, 0, 15, 0),
    Int(u"手書き文字認識", u"背景色", 67452, 4, 0, 15, 15),
    Choice(u"手書き文字認識", u"フルスクリーンモードに関する確認メッセージ表示", 67440, 4, 1, kL1),
    IntList(u"同音語用例ウィンドウ", u"横書きウィンドウサイズ", 67456, 2, 0, kIntMax, -1),
    IntList(u"同音語用例ウィンドウ", u"縦書きウィンドウサイズ", 67464, 2, 0, kIntMax, -1),
};

const INIITEMDESC kEnvLastItems[] = {
    Choice(u"パレット共通", u"オープンモード", 66976, 4, 0, Words{2, {u"固有", u"共通"}, {0, 1}}),
    Choice(u"入力・変換", u"ＯＶＲＡを標準で使用する確認", 67104, 4, 1, kL1),
};


}  // namespace

// Takes the count from the array's own type, so these spans follow when entries are added. The
// argument must be the array itself; with a pointer, sizeof would give the size of the pointer and
// a wrong count.
#define OVRA_SPAN(array) IniItemSpan{array, static_cast<int>(sizeof array / sizeof array[0])}
const IniItemSpan kEnvIdentity = OVRA_SPAN(kEnvIdentityItems);
const IniItemSpan kEnvMain = OVRA_SPAN(kEnvMainItems);
const IniItemSpan kEnvKeyboard = OVRA_SPAN(kEnvKeyboardItems);
const IniItemSpan kEnvCurrentStyle = OVRA_SPAN(kEnvCurrentStyleItems);
const IniItemSpan kEnvPlacements = OVRA_SPAN(kEnvPlacementItems);
const IniItemSpan kEnvStyleList = OVRA_SPAN(kEnvStyleListItems);
const IniItemSpan kEnvEngine = OVRA_SPAN(kEnvEngineItems);
const IniItemSpan kEnvWidth = OVRA_SPAN(kEnvWidthItems);
const IniItemSpan kEnvDicSet = OVRA_SPAN(kEnvDicSetItems);
const IniItemSpan kEnvOlix = OVRA_SPAN(kEnvOlixItems);
const IniItemSpan kEnvStyleFile = OVRA_SPAN(kEnvStyleFileItems);
const IniItemSpan kEnvHandwriting = OVRA_SPAN(kEnvHandwritingItems);
const IniItemSpan kEnvLast = OVRA_SPAN(kEnvLastItems);
#undef OVRA_SPAN

// These five runs must cover the placement array without gap or overlap: 0 to 14, 15 to 18, 19 to
// 20, 21 to 23 and 24 to 42, which is 15 + 4 + 2 + 3 + 19 = 43. The counts are literals, so
// nothing reports an error if the array changes and they do not.
const IniItemSpan kEnvToolbarPlacement = {kEnvPlacementItems + 0, 15};
const IniItemSpan kEnvCandPlacement = {kEnvPlacementItems + 15, 4};
const IniItemSpan kEnvGuidePlacement = {kEnvPlacementItems + 19, 2};
const IniItemSpan kEnvCommentPlacement = {kEnvPlacementItems + 21, 3};
const IniItemSpan kEnvClickPlacement = {kEnvPlacementItems + 24, 19};
// The same kind of cut in the handwriting array: 11 + 2 = 13 entries, the second run starting
// where the first ends.
const IniItemSpan kEnvHandwritingPlacement = {kEnvHandwritingItems + 0, 11};
const IniItemSpan kEnvHomonymPlacement = {kEnvHandwritingItems + 11, 2};
// Bound by position, so an entry put in front of these in kEnvLastItems would silently turn both
// references to other settings.
const INIITEMDESC& kEnvOpenModeItem = kEnvLastItems[0];
const INIITEMDESC& kEnvMakeDefaultItem = kEnvLastItems[1];

// Adds only the full groups. The placement, handwriting and homonym runs are parts of them and
// would be counted twice. A group that repeats counts once: the 17 dictionary-set entries add 17,
// not 170 for ten sets. A new group must be added to this sum by hand.
int EnvItemCount() {
  return kEnvIdentity.count + kEnvMain.count + kEnvKeyboard.count + kEnvCurrentStyle.count +
         kEnvPlacements.count + kEnvStyleList.count + kEnvEngine.count + kEnvWidth.count +
         kEnvDicSet.count + kEnvOlix.count + kEnvStyleFile.count + kEnvHandwriting.count +
         kEnvLast.count;
}

std::u16string FullWidthNumber(int n) {
  std::u16string out;
  const std::string digits = std::to_string(n);
  // The full-width digits are consecutive code points just like the ASCII ones, so the distance
  // from '0' carries over: 30 becomes '3' and '0', then ３０. The result has no padding and is meant
  // for numbers from 0 up.
  for (char c : digits) out += static_cast<char16_t>(u'０' + (c - '0'));
  return out;
}

// Turns a zero-based index into one digit, as on a row of number keys: 0 gives １, 8 gives ９, and 9
// gives (9 + 1) % 10 = 0, so ０. Indexes from 10 up repeat earlier suffixes (10 gives １ again), so
// k must stay within 0 to 9 for names to be distinct.
std::u16string SetSuffix(int k) { return FullWidthNumber((k + 1) % 10); }

}  // namespace ovra
