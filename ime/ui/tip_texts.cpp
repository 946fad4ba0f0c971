/*
 * Turns an item id and the current input state into the short Japanese text a bar tooltip shows.
 * BarTipValue picks the text by id, taking some from the environment alone and the rest from the
 * IMCPRIVATE it points to, through the small helpers above it. CharKindText also packs the
 * character kind into a number that BarTipValue passes on to its caller.
 */
#include "ime/ui/tip_texts.h"

#include <cstring>

#include "platform/cp932.h"

namespace ovra::ui {
namespace {

// A compoundDetail other than 0 or 1 reads as place names first, and a convMode other than 0 or 1
// as automatic conversion.
std::u16string ConvModeText(const IMCPRIVATE* p) {
  if (p->convMode == 0) return u"連文節変換";
  if (p->convMode == 1) {
    if (p->compoundDetail == 0) return u"複合語変換･固有名詞優先";
    if (p->compoundDetail == 1) return u"複合語変換･氏名優先";
    return u"複合語変換･地名優先";
  }
  return u"自動変換";
}

std::u16string InputModeText(const IMCPRIVATE* p) {
  switch (p->inputMode) {
    case 1: return u"漢字入力";
    case 2: return u"半角入力";
    case 3: return u"ｺｰﾄﾞ入力";
    default: return u"記号入力";
  }
}

std::u16string RomajiText(const IMCPRIVATE* p) { return p->romaji ? u"ﾛｰﾏ字漢字入力" : u"ｶﾅ漢字入力"; }

// An index outside 0 to 9 gives an empty text, which matters for the set numbers taken from the
// context. Names are cut at 80 UTF-16 units.
std::u16string SetName(const TipValueEnvironment& env, int32_t n) {
  if (n < 0 || n > 9) return {};
  std::u16string name = env.setNames[n];
  if (name.size() > 80) name.resize(80);
  return name;
}

}  // namespace

std::u16string CharKindText(const IMCPRIVATE* p, uint32_t* value) {
  static const char16_t* const kNormal[5] = {u"ひらがな", u"全角ｶﾀｶﾅ", u"全角英数", u"半角ｶﾀｶﾅ",
                                             u"半角英数"};
  static const char16_t* const kFixed[5] = {u"ひらがな固定", u"全角ｶﾀｶﾅ固定", u"全角英数固定",
                                            u"半角ｶﾀｶﾅ固定", u"半角英数固定"};
  // Kinds 1 to 4 map to entries 0 to 3; anything else, 0 included, falls to the last entry,
  // half-width alphanumerics.
  auto index = [](int32_t v) { return v >= 1 && v <= 4 ? v - 1 : 4; };
  int32_t flags = p->charKindFlags;
  int32_t kind;
  std::u16string text;
  if (!(flags & 0x30)) {
    kind = p->charKind;
    text = kNormal[index(kind)];
  } else if (flags & 0x10) {
    kind = p->fixedCharKind;
    text = kFixed[index(kind)];
  } else {
    kind = p->alphaKind;
    text = kind == 3 ? u"全角英字" : u"半角英字";
  }
  // Flags go above the low byte and the kind into it: flags 0x10 with kind 2 give 0x1002.
  if (value) *value = (uint32_t(flags) << 8) | uint32_t(kind & 0xFF);
  return text;
}

// Each bit picks the Japanese mark over the full-width Western one: 12 gives "、。［］／".
std::u16string PunctuationMarks(int32_t flags) {
  std::u16string s;
  s += (flags & 8) ? u"、" : u"，";
  s += (flags & 4) ? u"。" : u"．";
  s += (flags & 2) ? u"「」" : u"［］";
  s += (flags & 1) ? u"・" : u"／";
  return s;
}

std::u16string BarTipValue(int id, const TipValueEnvironment& env, uint32_t* changeKey) {
  // Cleared first, so ids other than 218, 516 and 517 report 0, as does a missing context.
  if (changeKey) *changeKey = 0;
  const IMCPRIVATE* p = env.priv;
  switch (id) {
    case 513: return env.windowsNt3 ? u"最小化" : u"ﾄﾚｲに格納";
    case 514: return env.toolBarMaximised ? u"元のｻｲｽﾞに戻す" : u"最大化";
    case 515: return env.contextOpen ? u"日本語入力オン" : u"日本語入力オフ";
    default: break;
  }
  if (id >= 145 && id <= 154) {
    const std::string& name = env.macroNames[id - 145];
    // The name ends at its first zero byte or after 80 bytes, before conversion from code page
    // 932.
    size_t n = strnlen(name.data(), std::min<size_t>(name.size(), 80));
    return platform::cp932::ToUtf16(std::string_view(name.data(), n));
  }
  if (id >= 17 && id <= 26) return SetName(env, id - 17);
  // Everything above works without a context; everything below reads through p.
  if (!p) return {};
  switch (id) {
    case 16: return SetName(env, p->currentSet);
    case 78: return SetName(env, p->defaultSet);
    case 80: return p->colloquial ? u"口語体優先する" : u"口語体優先しない";
    case 88: return InputModeText(p);
    case 218: return CharKindText(p, changeKey);
    case 219: return PunctuationMarks(p->punctFlags);
    case 220:
      switch (p->halfMode) {
        case 0: return u"通常半角入力";
        case 1: return u"発音半角入力";
        case 3: return u"独語半角入力";
        default: return u"仏語半角入力";
      }
    case 221: return RomajiText(p);
    case 222: return ConvModeText(p);
    case 223:
      switch (p->okurigana) {
        case 0: return u"本則";
        case 1: return u"省く";
        case 2: return u"送る";
        default: return u"全て";
      }
    case 512:
      return p->learning == 0 ? u"学習OFF" : p->learning == 1 ? u"学習ON" : u"学習ﾒﾓﾘ";
    case 516: return u"入力文字種：" + CharKindText(p, changeKey);
    case 517:
      // Called only for the number: the key follows the character kind even though this text does
      // not name it.
      if (changeKey) CharKindText(p, changeKey);
      if (p->charKindFlags & 0x10) return u"入力文字種：固定入力";
      return u"変換ﾓｰﾄﾞ：" + ConvModeText(p);
    case 518: return u"入力ﾓｰﾄﾞ：" + (p->inputMode == 1 ? RomajiText(p) : InputModeText(p));
    case 519:
      return std::u16string(u"ｷｰﾎﾞｰﾄﾞ状態：") +
             (p->kanaLock ? u"ｶﾅ" : p->capsLock ? u"英大" : u"英小");
    // Kana lock hides caps lock when both are on.
    default: return {};
  }
}

}  // namespace ovra::ui
