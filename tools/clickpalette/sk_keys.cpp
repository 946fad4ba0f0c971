#include "tools/clickpalette/sk_keys.h"

#include <algorithm>

#include "common/char_conv.h"

namespace ovra::sk {

namespace {

struct BlockGeometry {
  UnitRect area;
  int keys, columns, rows;
  bool doubleRight;
};

// Index = block number.
const BlockGeometry kGeometry[kBlockCount] = {
    {{20, 340, 245, 390}, 5, 5, 1, false},    // 0
    {{255, 340, 305, 390}, 1, 1, 1, false},   // 1
    {{315, 340, 755, 390}, 4, 4, 1, false},   // 2
    {{765, 340, 885, 390}, 2, 2, 1, false},   // 3
    {{952, 15, 992, 60}, 1, 1, 1, false},     // 4
    {{912, 70, 992, 160}, 4, 2, 2, false},    // 5
    {{912, 170, 992, 215}, 2, 2, 1, false},   // 6
    {{932, 235, 972, 280}, 1, 1, 1, false},   // 7
    {{912, 280, 992, 325}, 2, 2, 1, false},   // 8
    {{932, 325, 972, 370}, 1, 1, 1, false},   // 9
    {{30, 60, 245, 315}, 25, 5, 5, false},    // 10
    {{255, 60, 470, 315}, 25, 5, 5, false},   // 11
    {{480, 60, 695, 315}, 25, 5, 5, false},   // 12
    {{705, 60, 877, 315}, 20, 4, 5, false},   // 13
    {{30, 60, 202, 315}, 20, 4, 5, true},     // 14
    {{212, 60, 427, 315}, 25, 5, 5, true},    // 15
    {{437, 60, 867, 315}, 50, 10, 5, true},   // 16
    {{30, 60, 245, 315}, 25, 5, 5, false},    // 17
    {{255, 60, 470, 315}, 25, 5, 5, false},   // 18
    {{480, 60, 695, 315}, 25, 5, 5, false},   // 19
    {{705, 60, 877, 315}, 20, 4, 5, false},   // 20
    {{30, 60, 202, 315}, 20, 4, 5, true},     // 21
    {{212, 60, 427, 315}, 25, 5, 5, true},    // 22
    {{437, 60, 867, 315}, 50, 10, 5, true},   // 23
    {{30, 60, 615, 315}, 65, 13, 5, false},   // 24
    {{635, 60, 815, 315}, 20, 4, 5, false},   // 25
    {{635, 60, 815, 315}, 20, 4, 5, false},   // 26
    {{30, 60, 210, 315}, 20, 4, 5, false},    // 27
    {{220, 60, 490, 315}, 30, 6, 5, false},   // 28
    {{500, 60, 860, 315}, 40, 8, 5, false},   // 29
    {{30, 60, 435, 315}, 45, 9, 5, false},    // 30
    {{445, 60, 580, 315}, 15, 3, 5, false},   // 31
    {{590, 60, 734, 315}, 15, 3, 5, false},   // 32
    {{30, 60, 255, 315}, 25, 5, 5, false},    // 33
    {{265, 60, 490, 315}, 25, 5, 5, false},   // 34
    {{30, 60, 210, 315}, 20, 4, 5, false},    // 35
    {{220, 60, 400, 315}, 20, 4, 5, false},   // 36
    {{410, 60, 635, 315}, 25, 5, 5, false},   // 37
    {{645, 60, 870, 315}, 25, 5, 5, false},   // 38
    {{30, 60, 220, 110}, 2, 2, 1, false},     // 39
    {{230, 60, 420, 110}, 2, 2, 1, false},    // 40
    {{30, 120, 430, 320}, 32, 8, 4, false},   // 41
    {{440, 60, 620, 110}, 1, 1, 1, false},    // 42
    {{440, 120, 620, 320}, 16, 4, 4, false},  // 43
    {{440, 120, 620, 320}, 16, 4, 4, false},  // 44
    {{440, 120, 665, 320}, 20, 5, 4, false},  // 45
    {{440, 120, 665, 320}, 20, 5, 4, false},  // 46
    {{675, 120, 855, 320}, 16, 4, 4, false},  // 47
    {{30, 60, 510, 315}, 20, 4, 5, false},    // 48
    {{520, 60, 880, 315}, 15, 3, 5, false},   // 49
};

// Common keys: block, key, code, pictures, tip.
struct CommonKey {
  int block, key;
  KeyData data;
};
const CommonKey kCommonKeys[] = {
    {0, 0, {kActHiragana, 145, 163, 1, 0}},    {0, 1, {kActKatakana, 146, 167, 2, 0}},
    {0, 2, {kActHalfKana, 147, 180, 3, 0}},    {0, 3, {kActFullAlnum, 148, 168, 4, 0}},
    {0, 4, {kActHalfAlnum, 149, 179, 5, 0}},   {1, 0, {kActWidthToggle, 150, 178, 6, 0}},
    {2, 0, {kActCancel, 153, 177, 7, 0}},      {2, 1, {kActSpace, 151, 165, 8, 0}},
    {2, 2, {kActConvert, 154, 182, 9, 0}},     {2, 3, {kActEnter, 155, 171, 10, 0}},
    {3, 0, {kActBackSpace, 152, 164, 11, 0}},  {3, 1, {kActDelete, 188, 189, 20, 0}},
    {4, 0, {kActOptionsMenu, 190, 191, 21, 0}}, {5, 0, {kActShrink, 142, 136, 14, 0}},
    {5, 1, {kActExtend, 141, 135, 15, 0}},     {5, 2, {kActPrevClause, 144, 138, 16, 0}},
    {5, 3, {kActNextClause, 143, 137, 17, 0}}, {6, 0, {kActDeleteChar, 157, 175, 18, 0}},
    {6, 1, {kActDeleteAll, 156, 176, 19, 0}},  {7, 0, {kActUp, 159, 183, 0, 0}},
    {8, 0, {kActLeft, 160, 184, 0, 0}},        {8, 1, {kActRight, 161, 185, 0, 0}},
    {9, 0, {kActDown, 162, 186, 0, 0}},
};

// Key texts of blocks 10-49: keys separated by spaces, rows by " / ", "_" a blank key. The
// emoticon blocks are listed apart because their texts hold spaces.
const char16_t* const kBlockTexts[] = {
    /*10*/ u"あ い う え お / か き く け こ / さ し す せ そ / た ち つ て と / な に ぬ ね の",
    /*11*/ u"は ひ ふ へ ほ / ま み む め も / や _ ゆ _ よ / ら り る れ ろ / わ を ん ゛ ゜",
    /*12*/ u"が ぎ ぐ げ ご / ざ じ ず ぜ ぞ / だ ぢ づ で ど / ば び ぶ べ ぼ / ぱ ぴ ぷ ぺ ぽ",
    /*13*/ u"ぁ ぃ ぅ ぇ / ぉ ゃ ゅ ょ / っ ー ゐ ゑ / 「 」 _ _ / 、 。 ・ _",
    /*14*/ u"「 ゐ ゃ ぁ / 」 ゑ ゅ ぃ / ・ _ ょ ぅ / 、 _ っ ぇ / 。 _ ー ぉ",
    /*15*/ u"ぱ ば だ ざ が / ぴ び ぢ じ ぎ / ぷ ぶ づ ず ぐ / ぺ べ で ぜ げ / ぽ ぼ ど ぞ ご",
    /*16*/ u"わ ら や ま は な た さ か あ / を り _ み ひ に ち し き い / "
           u"ん る ゆ む ふ ぬ つ す く う / ゛ れ _ め へ ね て せ け え / "
           u"゜ ろ よ も ほ の と そ こ お",
    /*17*/ u"ア イ ウ エ オ / カ キ ク ケ コ / サ シ ス セ ソ / タ チ ツ テ ト / ナ ニ ヌ ネ ノ",
    /*18*/ u"ハ ヒ フ ヘ ホ / マ ミ ム メ モ / ヤ _ ユ _ ヨ / ラ リ ル レ ロ / ワ ヲ ン ゛ ゜",
    /*19*/ u"ガ ギ グ ゲ ゴ / ザ ジ ズ ゼ ゾ / ダ ヂ ヅ デ ド / バ ビ ブ ベ ボ / パ ピ プ ペ ポ",
    /*20*/ u"ァ ィ ゥ ェ / ォ ャ ュ ョ / ッ ー ヰ ヱ / ヵ ヶ 「 」 / 、 。 ・ _",
    /*21*/ u"「 ヰ ャ ァ / 」 ヱ ュ ィ / ・ ヵ ョ ゥ / 、 ヶ ッ ェ / 。 _ ー ォ",
    /*22*/ u"パ バ ダ ザ ガ / ピ ビ ヂ ジ ギ / プ ブ ヅ ズ グ / ペ ベ デ ゼ ゲ / ポ ボ ド ゾ ゴ",
    /*23*/ u"ワ ラ ヤ マ ハ ナ タ サ カ ア / ヲ リ _ ミ ヒ ニ チ シ キ イ / "
           u"ン ル ユ ム フ ヌ ツ ス ク ウ / ゛ レ _ メ ヘ ネ テ セ ケ エ / "
           u"゜ ロ ヨ モ ホ ノ ト ソ コ オ",
    /*24*/ u"Ａ Ｂ Ｃ Ｄ Ｅ Ｆ Ｇ Ｈ Ｉ Ｊ Ｋ Ｌ Ｍ / Ｎ Ｏ Ｐ Ｑ Ｒ Ｓ Ｔ Ｕ Ｖ Ｗ Ｘ Ｙ Ｚ / "
           u"ａ ｂ ｃ ｄ ｅ ｆ ｇ ｈ ｉ ｊ ｋ ｌ ｍ / ｎ ｏ ｐ ｑ ｒ ｓ ｔ ｕ ｖ ｗ ｘ ｙ ｚ / "
           u"’ ” ｀ ＾ ； ： ！ ？ ＠ _ _ ＆ ＃",
    /*25*/ u"１ ２ ３ ／ / ４ ５ ６ ＊ / ７ ８ ９ ＋ / ０ ， ． － / ￥ ＄ ％ ＝",
    /*26*/ u"７ ８ ９ ／ / ４ ５ ６ ＊ / １ ２ ３ ＋ / ０ ， ． － / ￥ ＄ ％ ＝",
    /*27*/ u"□ ■ ◇ ◆ / △ ▲ ▽ ▼ / ○ ● ☆ ★ / ◎ _ ↑ _ / _ ← ↓ →",
    /*28*/ u"（ ） 〔 〕 ［ ］ / ｛ ｝ 〈 〉 《 》 / 「 」 『 』 【 】 / ‘ ’ “ ” _ _ / _ _ _ _ _ _",
    /*29*/ u"、 。 ， ． ・ ： ； _ / ？ ！ ゛ ゜ ´ ｀ ¨ ＾ / ヽ ヾ ゝ ゞ 〃 仝 々 〆 / "
           u"￣ ＿ ー ― ‐ ～ … ‥ / ／ ＼ ∥ ｜ 〇 _ _ _",
    /*30*/ u"＋ － ± × ÷ ＝ ≠ ≡ ≒ / ＜ ＞ ≦ ≧ ≪ ≫ ∞ ∽ ∝ / √ ∠ ⊥ ⌒ ∂ ∫ ∬ ∴ ∵ / "
           u"∧ ∨ ￢ ⇒ ⇔ ∀ ∃ ♂ ♀ / ∈ ∋ ⊆ ⊇ ⊂ ⊃ ∪ ∩ ∇",
    /*31*/ u"＃ ＆ ＊ / ＠ § ※ / 〒 〓 ◯ / ♯ ♭ ♪ / † ‡ ¶",
    /*32*/ u"￥ ＄ ℃ / ￠ ￡ ％ / Å ‰ _ / ° ′ ″ / _ _ _",
    /*33*/ u"α β γ δ ε / ζ η θ ι κ / λ μ ν ξ ο / π ρ σ τ υ / φ χ ψ ω _",
    /*34*/ u"Α Β Γ Δ Ε / Ζ Η Θ Ι Κ / Λ Μ Ν Ξ Ο / Π Ρ Σ Τ Υ / Φ Χ Ψ Ω _",
    /*35*/ u"① ② ③ ④ / ⑤ ⑥ ⑦ ⑧ / ⑨ ⑩ ⑪ ⑫ / ⑬ ⑭ ⑮ ⑯ / ⑰ ⑱ ⑲ ⑳",
    /*36*/ u"Ⅰ Ⅱ Ⅲ Ⅳ / Ⅴ Ⅵ Ⅶ Ⅷ / Ⅸ Ⅹ ⅰ ⅱ / ⅲ ⅳ ⅴ ⅵ / ⅶ ⅷ ⅸ ⅹ",
    /*37*/ u"㍉ ㌔ ㌢ ㍍ ㌘ / ㌧ ㌃ ㌶ ㍑ ㍗ / ㌍ ㌦ ㌣ ㌫ ㍊ / ㌻ ㎜ ㎝ ㎞ ㎡ / ㎎ ㎏ ㏄ _ _",
    /*38*/ u"№ ㏍ ℡ ∑ ∮ / ㊤ ㊥ ㊦ ㊧ ㊨ / ㈱ ㈲ ㈹ ∟ ⊿ / ㍾ ㍽ ㍼ ㍻ _ / ￤ 〝 〟 ＇ ＂",
    /*39*/ u"今日の日付 ▼",
    /*40*/ u"現在の時刻 ▼",
    // The era rows carry 令和 and its letter after 平成 and Ｈ.
    /*41*/ u"明治 大正 昭和 平成 令和 _ _ _ / Ｍ Ｔ Ｓ Ｈ Ｒ 元 _ _ / 月 火 水 木 金 土 日 曜 / "
           u"午前 午後 _ _ _ _ _ _",
    /*42*/ u"数字 ▼",
    /*43*/ u"１ ２ ３ ／ / ４ ５ ６ ＊ / ７ ８ ９ ＋ / ０ ， ． －",
    /*44*/ u"７ ８ ９ ／ / ４ ５ ６ ＊ / １ ２ ３ ＋ / ０ ， ． －",
    /*45*/ u"一 二 三 ／ 十 / 四 五 六 ＊ 百 / 七 八 九 ＋ 千 / 〇 ， ． － 万",
    /*46*/ u"七 八 九 ／ 十 / 四 五 六 ＊ 百 / 一 二 三 ＋ 千 / 〇 ， ． － 万",
    /*47*/ u"（ ） ’ ” / 年 月 日 ～ / 時 分 秒 ： / ＡＭ ＰＭ _ _",
};

const char16_t* const kEmoticons48[] = {
    u"(^_^)",   u"(^^)",    u"(^o^)",    u"(*^_^*)",  u"(^_^;)", u"(^^;)",  u"^^;",
    u"(-_-;)",  u"m(_ _)m", u"<(_ _)>",  u"_(._.)_",  u"_(_^_)_", u"(;_;)", u"(/_;)",
    u"(T_T)",   u"('_')",   u"(^_^)/",   u"(^^)/",    u"(^^)/~~~", u"(^_^)/~",
};
const char16_t* const kEmoticons49[] = {
    u":-)",   u":-(",   u":-O",    u"(^_-)", u"(^-^)", u"(^_^)v", u"(^O^)", u"(~o~)",
    u"!(^^)!", u"(>_<)", u"(*_*)", u"(@_@)", u"(?_?)", u"(=_=)",  u"(-_-)",
};

const char16_t* const kSheetNames[kSheetCount] = {
    u"ひらがな", u"カタカナ", u"英数", u"○△□", u"＋－×", u"αβγ", u"①②③", u"日時", u"顔文字",
};

const char16_t* const kTips[] = {
    nullptr,
    u"全角のひらがなで変換",  // 1
    u"全角のｶﾀｶﾅで変換",
    u"半角のｶﾀｶﾅで変換",
    u"全角の英数で変換",
    u"半角の英数で変換",
    u"全角/半角の切替",
    u"変換の取り消し",
    u"空白文字入力",
    u"変換",
    u"確定/改行",  // 10
    u"Back Space",
    nullptr,
    nullptr,
    u"文節の区切りを縮める",
    u"文節の区切りを伸ばす",
    u"前の文節へ移動",
    u"次の文節へ移動",
    u"ｶｰｿﾙ位置の文字を削除",
    u"全ての文字を削除",
    u"Delete",  // 20
    u"ｵﾌﾟｼｮﾝﾒﾆｭｰ表示",
    u"数字切り替え",
};

// Splits a block's text table into keys, row by row, each row padded to the column count.
std::vector<std::u16string> SplitKeys(const char16_t* text, int columns) {
  std::vector<std::u16string> keys;
  std::u16string s(text);
  size_t rowStart = 0;
  while (rowStart <= s.size()) {
    size_t rowEnd = s.find(u" / ", rowStart);
    if (rowEnd == std::u16string::npos) rowEnd = s.size();
    const std::u16string row = s.substr(rowStart, rowEnd - rowStart);
    int n = 0;
    size_t p = 0;
    while (p <= row.size()) {
      size_t q = row.find(u' ', p);
      if (q == std::u16string::npos) q = row.size();
      std::u16string key = row.substr(p, q - p);
      keys.push_back(key == u"_" ? std::u16string() : key);
      ++n;
      p = q + 1;
    }
    for (; n < columns; ++n) keys.emplace_back();
    rowStart = rowEnd + 3;
  }
  return keys;
}

bool IsOneStringKey(int block, int key) {
  if (block == 48 || block == 49) return true;
  if (block == 41) return (key >= 0 && key <= 4) || key == 12 || key == 24 || key == 25;
  if (block == 47) return key == 12 || key == 13;
  return false;
}

}  // namespace

int32_t KeyFunctionOf(int32_t code) {
  switch (code) {
    case kActHiragana: return 12;
    case kActKatakana: return 13;
    case kActHalfKana: return 14;
    case kActFullAlnum: return 15;
    case kActHalfAlnum: return 11;
    case kActCancel: return 50;
    case kActConvert: return 8;
    case kActShrink: return 53;
    case kActExtend: return 52;
    case kActPrevClause: return 55;
    case kActNextClause: return 54;
    case kActDeleteChar: return 1;
    case kActDeleteAll: return 30;
    default: return -1;
  }
}

std::vector<int> SheetBlocks(int sheet, const SheetOptions& o) {
  switch (sheet) {
    case 0: return o.kanaColumns ? std::vector<int>{14, 15, 16} : std::vector<int>{10, 11, 12, 13};
    case 1: return o.kanaColumns ? std::vector<int>{21, 22, 23} : std::vector<int>{17, 18, 19, 20};
    case 2: return {24, o.numbersDescending ? 26 : 25};
    case 3: return {27, 28, 29};
    case 4: return {30, 31, 32};
    case 5: return {33, 34};
    case 6: return {35, 36, 37, 38};
    case 7: {
      const int numbers = o.kanjiNumbers ? (o.numbersDescending ? 46 : 45)
                                         : (o.numbersDescending ? 44 : 43);
      return {39, 40, 41, 42, numbers, 47};
    }
    case 8: return {48, 49};
    default: return {};
  }
}

std::u16string HalfWidthKeyText(const std::u16string& text) {
  std::u16string out;
  for (char16_t c : text) {
    switch (c) {
      case u'ゎ': case u'ゐ': case u'ゑ': case u'ヮ': case u'ヰ': case u'ヱ':
        out += c;
        continue;
      default:
        break;
    }
    const uint32_t h = core::ToHalfWidthChar(c, 0, core::kPairTilde);
    out += static_cast<char16_t>(h & 0xFFFF);
    if (h & core::kHalfNeedsVoiced) out += u'ﾞ';
    if (h & core::kHalfNeedsSemiVoiced) out += u'ﾟ';
  }
  return out;
}

KeyBlock BuildBlock(int number, bool fullWidth, const SheetOptions& options) {
  KeyBlock b;
  if (number < 0 || number >= kBlockCount) return b;
  const BlockGeometry& g = kGeometry[number];
  b.number = number;
  b.area = g.area;
  b.keyCount = g.keys;
  b.columns = g.columns;
  b.rows = g.rows;
  b.picture = number < kCommonBlockCount;
  b.doubleRight = g.doubleRight;
  b.doubleBottom = !g.doubleRight;
  b.fullWidth = fullWidth;
  b.keys.resize(g.keys);
  const int32_t width = g.area.right - g.area.left;
  for (int r = 0; r < g.rows; ++r) b.rowSpecs.push_back({0, width, g.columns, {}});
  if (number == 39 || number == 40) b.rowSpecs[0].keyWidths = {140, 40};
  if (number == 41) {
    b.rowSpecs[0] = {0, 375, 5, {}};
    b.rowSpecs[1] = {0, 300, 6, {}};
    b.rowSpecs[2] = {0, 400, 8, {}};
    b.rowSpecs[3] = {0, 150, 2, {}};
  }
  if (number == 47) b.rowSpecs[3] = {0, 150, 2, {}};

  if (b.picture) {
    for (const CommonKey& k : kCommonKeys) {
      if (k.block != number) continue;
      KeyItem& item = b.keys[k.key];
      item.picture = true;
      item.data = k.data;
      if (k.data.code == kActWidthToggle && !fullWidth) {
        item.data.picture16 = 158;
        item.data.picture24 = 181;
      }
    }
    return b;
  }

  std::vector<std::u16string> texts;
  if (number == 48) {
    texts.assign(std::begin(kEmoticons48), std::end(kEmoticons48));
  } else if (number == 49) {
    texts.assign(std::begin(kEmoticons49), std::end(kEmoticons49));
  } else {
    texts = SplitKeys(kBlockTexts[number - kCommonBlockCount], g.columns);
  }
  const bool convert = !fullWidth && number != 48 && number != 49;
  for (int k = 0; k < g.keys && k < static_cast<int>(texts.size()); ++k) {
    KeyItem& item = b.keys[k];
    item.text = convert ? HalfWidthKeyText(texts[k]) : texts[k];
    item.data.code = kActText;
    item.data.oneString = IsOneStringKey(number, k) ? 1 : 0;
  }
  if (number == 39) {
    b.keys[0].data = {kActDate, 0, 0, kTipDate, 0};
    b.keys[1].data = {kActDateMenu, 0, 0, 0, 0};
  } else if (number == 40) {
    b.keys[0].data = {kActTime, 0, 0, kTipTime, 0};
    b.keys[1].data = {kActTimeMenu, 0, 0, 0, 0};
  } else if (number == 42) {
    b.keys[0].text = options.kanjiNumbers ? u"漢数字 ▼" : u"数字 ▼";
    b.keys[0].data = {kActNumberMenu, 0, 0, 22, 0};
  }
  return b;
}

int SheetFromId(int id, int lastSheet) {
  if (id == -1) return BoundSheet(lastSheet);
  if (id <= -2 && id >= -10) return -2 - id;
  return 0;
}

const char16_t* SheetName(int sheet) {
  return sheet >= 0 && sheet < kSheetCount ? kSheetNames[sheet] : nullptr;
}

const char16_t* TipText(int tip) {
  if (tip <= 0 || tip >= static_cast<int>(sizeof(kTips) / sizeof(kTips[0]))) return nullptr;
  return kTips[tip];
}

// Layout ----------------------------------------------------------------------------------------

Regions ComputeRegions(int32_t width, int32_t height, int32_t captionHeight) {
  Regions r{};
  const int32_t c = captionHeight * 3 / 4;
  r.client = {0, 0, width, height};
  r.caption = {0, 0, width, c};
  r.close = {width - c + 1, 1, width - 1, c - 1};
  r.body = {0, c, width, height};
  r.tabs = UnitsToPixels({5, 5, 900, 50}, r.body);
  const PixRect sheetBottom = UnitsToPixels({5, 5, 900, 322}, r.body);
  r.sheet = {r.tabs.left, r.tabs.bottom, r.tabs.right, sheetBottom.bottom};
  r.grip = {width - 16, height - 16, width, height};
  return r;
}

PixRect UnitsToPixels(const UnitRect& u, const PixRect& body) {
  const int32_t w = body.Width(), h = body.Height();
  return {body.left + u.left * w / 1000, body.top + u.top * h / 400,
          body.left + u.right * w / 1000, body.top + u.bottom * h / 400};
}

PixRect BlockPixels(const KeyBlock& b, const PixRect& body) {
  PixRect p = UnitsToPixels(b.area, body);
  if (b.columns <= 0 || b.rows <= 0) return {0, 0, 0, 0};
  const int32_t keyW = p.Width() / b.columns, rowH = p.Height() / b.rows;
  p.right = p.left + keyW * b.columns;
  p.bottom = p.top + rowH * b.rows;
  return p;
}

PixRect KeyPixels(const KeyBlock& b, const PixRect& body, int key) {
  if (key < 0 || key >= b.keyCount || b.columns <= 0) return {0, 0, 0, 0};
  const int row = key / b.columns, col = key % b.columns;
  if (row >= static_cast<int>(b.rowSpecs.size())) return {0, 0, 0, 0};
  const RowSpec& spec = b.rowSpecs[row];
  if (col >= spec.keys) return {0, 0, 0, 0};
  const PixRect p = BlockPixels(b, body);
  const int32_t rowH = p.Height() / b.rows;
  const int32_t bw = body.Width();
  const int32_t rowLeft = p.left + spec.offset * bw / 1000;
  int32_t left, right;
  if (!spec.keyWidths.empty()) {
    int32_t units = 0;
    for (int i = 0; i < col; ++i) units += spec.keyWidths[i];
    left = rowLeft + units * bw / 1000;
    right = rowLeft + (units + spec.keyWidths[col]) * bw / 1000;
  } else if (spec.width == b.area.right - b.area.left && spec.keys == b.columns) {
    const int32_t keyW = p.Width() / b.columns;
    left = rowLeft + col * keyW;
    right = left + keyW;
  } else {
    const int32_t keyW = spec.width * bw / 1000 / spec.keys;
    left = rowLeft + col * keyW;
    right = left + keyW;
  }
  return {left, p.top + row * rowH, right, p.top + (row + 1) * rowH};
}

int KeyAt(const KeyBlock& b, const PixRect& body, int32_t x, int32_t y) {
  const PixRect p = BlockPixels(b, body);
  if (!p.Contains(x, y) || b.rows <= 0) return -1;
  const int32_t rowH = p.Height() / b.rows;
  if (rowH <= 0) return -1;
  const int row = (y - p.top) / rowH;
  for (int col = 0; col < b.columns; ++col) {
    const int k = row * b.columns + col;
    if (k >= b.keyCount) break;
    if (b.keys[k].IsBlank()) continue;
    if (KeyPixels(b, body, k).Contains(x, y)) return k;
  }
  return -1;
}

Hit FindKey(const std::vector<KeyBlock>& blocks, const std::vector<int>& sheetBlocks,
            const Regions& regions, int32_t x, int32_t y) {
  Hit hit;
  if (!regions.client.Contains(x, y)) return hit;
  if (regions.close.Contains(x, y)) {
    hit.kind = Hit::kClose;
    hit.block = -1;
    hit.key = -2;
    return hit;
  }
  auto tryBlock = [&](int n) {
    if (n < 0 || n >= static_cast<int>(blocks.size())) return false;
    const int k = KeyAt(blocks[n], regions.body, x, y);
    if (k < 0) return false;
    hit.kind = Hit::kKey;
    hit.block = n;
    hit.key = k;
    return true;
  };
  for (int n : sheetBlocks) {
    if (tryBlock(n)) return hit;
  }
  for (int n = 0; n < kCommonBlockCount; ++n) {
    if (tryBlock(n)) return hit;
  }
  return hit;
}

RepeatDelays RepeatDelaysOf(int delaySetting, int speedSetting) {
  delaySetting = std::clamp(delaySetting, 0, 3);
  speedSetting = std::clamp(speedSetting, 0, 31);
  return {static_cast<uint32_t>(300 + 200 * delaySetting),
          static_cast<uint32_t>(std::max(40, 660 - 20 * speedSetting))};
}

// Placement -------------------------------------------------------------------------------------

ScreenRect ForceShape(const ScreenRect& r) {
  ScreenRect out = r;
  const int32_t w = r.Width(), h = r.Height();
  if (h < w * kMinHeight / kMinWidth) {
    out.right = out.left + h * kMinWidth / kMinHeight;
  } else {
    out.bottom = out.top + w * kMinHeight / kMinWidth;
  }
  return out;
}

ScreenRect PlacePalette(int32_t savedLeft, int32_t savedTop, int32_t savedWidth,
                        int32_t savedHeight, bool hasAnchor, int32_t anchorLeft,
                        int32_t anchorTop, IMonitorSystem& screens) {
  ScreenRect r;
  const ScreenRect vs = screens.VirtualScreen();
  if (savedWidth > 0 && savedHeight > 0) {
    const int32_t w = std::max(savedWidth, kMinWidth);
    r = {savedLeft, savedTop, savedLeft + w, savedTop + w * kMinHeight / kMinWidth};
  } else if (hasAnchor) {
    int32_t left = anchorLeft, top = anchorTop;
    if (top + kMinHeight > vs.bottom) top = std::max(top - kMinHeight, vs.top);
    if (left + kMinWidth > vs.right) left = std::max(vs.right - kMinWidth, vs.left);
    r = {left, top, left + kMinWidth, top + kMinHeight};
  } else {
    r = {vs.right - kMinWidth, vs.bottom - kMinHeight, vs.right, vs.bottom};
  }
  ClampToScreen(screens, &r);
  return ForceShape(r);
}

ScreenRect SizeDragRect(int32_t fixedX, int32_t fixedY, bool growRight, bool growDown,
                        int32_t cursorX, int32_t cursorY, const ScreenRect& vs) {
  cursorX = std::clamp(cursorX, vs.left, vs.right - 1);
  cursorY = std::clamp(cursorY, vs.top, vs.bottom - 1);
  // Width along the diagonal: the larger of the cursor's two projections keeps the pointer on
  // or outside the frame, which is what the hand expects of a corner drag.
  int32_t dx = growRight ? cursorX - fixedX : fixedX - cursorX;
  int32_t dy = growDown ? cursorY - fixedY : fixedY - cursorY;
  int32_t w = std::max(dx, dy * kMinWidth / kMinHeight);
  w = std::max(w, kMinWidth);
  const int32_t h = w * kMinHeight / kMinWidth;
  ScreenRect r;
  r.left = growRight ? fixedX : fixedX - w;
  r.right = r.left + w;
  r.top = growDown ? fixedY : fixedY - h;
  r.bottom = r.top + h;
  return r;
}

MenuPlace PlaceMenu(const ScreenRect& key, int32_t menuWidth, int32_t menuHeight,
                    const ScreenRect& work) {
  MenuPlace m{key.left, key.bottom - 1, false, false};
  const bool fitsBelow = key.bottom - 1 + menuHeight <= work.bottom;
  const bool fitsAbove = key.top - menuHeight >= work.top;
  if (!fitsBelow && fitsAbove) {
    m.y = key.top;
    m.alignBottom = true;
  }
  if (key.left + menuWidth > work.right && key.right - menuWidth >= work.left) {
    m.x = key.right;
    m.alignRight = true;
  }
  return m;
}

bool UseLargePictures(int32_t clientWidth, int32_t clientHeight) {
  return clientHeight > 260 && clientWidth > 650;
}

PictureSize KeyPictureSize(int32_t picture16, bool large) {
  const int32_t h = large ? 24 : 16;
  switch (picture16) {
    case 151: return {large ? 96 : 54, h};
    case 152:
    case 188: return {large ? 42 : 27, h};
    case 153:
    case 154:
    case 155: return {large ? 52 : 32, h};
    default: return {h, h};
  }
}

}  // namespace ovra::sk
