/*
 * Turns a 16-bit key value into display text, worded for one of eight keyboard kinds. KeyLabel
 * gets the kind from KeyLabelKind, looks special keys up in that kind's table, has CharacterName
 * spell plain characters, and puts the modifier prefixes in front. The tables are keyed by the low
 * nine bits of the key value, so bit 0x100 is part of each code in them. Some tables are written
 * out in full, others are edited copies of Kind0 or Kind4.
 */
#include "ime/ui/key_label.h"

#include <map>

namespace ovra::ui {
namespace {

using Names = std::map<uint16_t, std::u16string>;

// Numbering starts at 1, so the first name lands on 0x121; a count of 20 fills 0x121 to 0x134.
void AddFunctionKeys(Names* n, const char16_t* prefix, int count) {
  for (int i = 1; i <= count; ++i) {
    std::u16string name = prefix;
    for (char c : std::to_string(i)) name += char16_t(c);
    (*n)[uint16_t(0x120 + i)] = name;
  }
}

void AddArrows(Names* n) {
  (*n)[0x165] = u"↑";
  (*n)[0x166] = u"←";
  (*n)[0x167] = u"→";
  (*n)[0x168] = u"↓";
}

Names Kind0() {
  Names n;
  n[0x108] = u"BackSpace";
  n[0x109] = u"Tab";
  n[0x10D] = u"Enter";
  n[0x11B] = u"Esc";
  AddFunctionKeys(&n, u"F", 20);
  n[0x150] = u"ひらがな";
  n[0x151] = u"カタカナ";
  n[0x152] = u"英数";
  n[0x153] = u"半角／全角";
  n[0x160] = u"変換";
  n[0x161] = u"PageDown";
  n[0x162] = u"PageUp";
  n[0x163] = u"Insert";
  n[0x164] = u"Delete";
  AddArrows(&n);
  n[0x169] = u"Home";
  n[0x16A] = u"End";
  n[0x16B] = u"無変換";
  n[0x16C] = u"漢字";
  return n;
}

// PC-98 style function keys: f･1 .. f･10, then vf･1 .. vf･5.
void AddPc98FunctionKeys(Names* n) {
  AddFunctionKeys(n, u"f･", 10);
  // f･10 took 0x12A, so these continue at 0x12B to 0x12F. Adding i to u'0' yields one character
  // and works only up to 9.
  for (int i = 1; i <= 5; ++i) (*n)[uint16_t(0x12A + i)] = u"vf･" + std::u16string(1, char16_t(u'0' + i));
}

// There are no entries for 0x150 to 0x153 here, so KeyLabel returns an empty label for those keys.
Names Kind1() {
  Names n;
  n[0x108] = u"BS";
  n[0x109] = u"TAB";
  n[0x10D] = u"リターン";
  n[0x11B] = u"ESC";
  AddPc98FunctionKeys(&n);
  n[0x160] = u"XFER";
  n[0x161] = u"ROLLUP";
  n[0x162] = u"ROLLDOWN";
  n[0x163] = u"INS";
  n[0x164] = u"DEL";
  AddArrows(&n);
  n[0x169] = u"HOMECLR";
  n[0x16A] = u"HELP";
  n[0x16B] = u"NFER";
  return n;
}

Names Kind2() {
  Names n;
  n[0x108] = u"後退";
  n[0x109] = u"TAB";
  n[0x10D] = u"リターン";
  n[0x11B] = u"ESC";
  AddFunctionKeys(&n, u"PF", 20);
  n[0x150] = u"ひらがな";
  n[0x151] = u"カタカナ";
  n[0x152] = u"英数";
  n[0x153] = u"半角／全角";
  n[0x160] = u"変換";
  n[0x161] = u"次行";
  n[0x162] = u"前行";
  n[0x163] = u"挿入";
  n[0x164] = u"削除";
  AddArrows(&n);
  n[0x169] = u"HOME";
  n[0x16A] = u"END";
  n[0x16B] = u"無変";
  return n;
}

Names Kind3() {
  Names n;
  n[0x108] = u"前削除";
  n[0x109] = u"タブ";
  n[0x10D] = u"改行";
  n[0x11B] = u"取消";
  AddPc98FunctionKeys(&n);
  n[0x160] = u"変換";
  n[0x161] = u"次頁";
  n[0x162] = u"前頁";
  n[0x163] = u"挿入";
  n[0x164] = u"削除";
  AddArrows(&n);
  n[0x169] = u"行頭";
  n[0x16A] = u"行末";
  n[0x16B] = u"無変換";
  n[0x150] = u"かな";
  n[0x151] = u"カタカナ";
  n[0x152] = u"英数";
  n[0x153] = u"全角／半角";
  return n;
}

// Works on its own copy of the table; erasing a code that is absent does nothing.
Names WithoutKanaKeys(Names n) {
  for (uint16_t c = 0x150; c <= 0x153; ++c) n.erase(c);
  return n;
}

// Kind6 builds on this table, so a key removed here disappears there too.
Names Kind4() {
  Names n = WithoutKanaKeys(Kind0());
  n.erase(0x160);
  n.erase(0x16B);
  return n;
}

Names Kind5() {
  Names n = Kind0();
  n[0x108] = u"後退";
  n[0x161] = u"次ページ";
  n[0x162] = u"前ページ";
  n[0x163] = u"挿入";
  n[0x164] = u"削除";
  return n;
}

Names Kind6() {
  Names n = Kind4();
  n[0x161] = u"PgDn";
  n[0x162] = u"PgUp";
  n[0x163] = u"Ins";
  n[0x164] = u"Del";
  return n;
}

const Names& NamesOf(int kind) {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid. A table's place in the array must equal the number KeyLabelKind returns for it.
  static const Names kKinds[8] = {Kind0(), Kind1(), Kind2(), Kind3(),
                                  Kind4(), Kind5(), Kind6(), WithoutKanaKeys(Kind0())};
  return kKinds[kind >= 0 && kind < 8 ? kind : 0];
}

std::u16string CharacterName(uint8_t c, int kind) {
  if (c == 0 || c == '@') return u"@";
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '[' || c == '\\' || c == ']' ||
      c == '^' || c == '-')
    return std::u16string(1, char16_t(c));
  if (c == 0x20) return kind == 3 ? u"スペース" : u"Space";
  return {};
}

}  // namespace

int KeyLabelKind(int32_t keyboardType) {
  switch (keyboardType) {
    case 0xD01:
    case 0xD04:
    case -2: return 1;
    case 0x500:
    case 0x501: return 2;
    case 0xD07: return 3;
    // Type 0 has its own kind; only unlisted types fall back to kind 0.
    case 0: return 4;
    case 3:
    case 4: return 5;
    case 13:
    case 14:
    case 15: return 6;
    case 1: return 7;
    default: return 0;
  }
}

std::u16string KeyLabel(uint16_t key, int32_t keyboardType) {
  if (key == 0xFFFF) return {};
  int kind = KeyLabelKind(keyboardType);
  const char16_t* shift = (kind == 1 || kind == 2) ? u"SHIFT+" : kind == 3 ? u"シフト+" : u"Shift+";
  const char16_t* ctrl = (kind == 1 || kind == 2) ? u"CTRL+" : kind == 3 ? u"制御+" : u"Ctrl+";
  std::u16string name;
  if (key & 0x100) {
    const Names& names = NamesOf(kind);
    auto it = names.find(uint16_t(key & 0x1FF));
    // Leaving before the prefixes are added keeps an unnamed key from showing as a bare "Shift+".
    if (it == names.end()) return {};
    name = it->second;
  } else {
    name = CharacterName(uint8_t(key & 0xFF), kind);
  }
  // With kind 0, 0x1508 has bits 0x1000 and 0x400 over code 0x108 and becomes
  // "Shift+Ctrl+BackSpace".
  std::u16string label;
  if (key & 0x400) label += shift;
  if (key & 0x1000) label += ctrl;
  if (key & 0x2000) label += ctrl;
  return label + name;
}

}  // namespace ovra::ui
