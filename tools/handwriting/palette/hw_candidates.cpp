/*
 * Turns the raw bytes of a recognition result into candidate strings, and a candidate into the
 * text of its tip. Entry codes are decoded from code page 932 to UTF-16, and each may be followed
 * by a filled or half-width form. For a tip, the first character goes to the reading lookup the
 * caller supplies; if that yields nothing, fixed ranges and tables map the character to an id and
 * the id to a name. Both routes end in the same 80-byte cut. The tables are constant and nothing
 * is kept between calls.
 */
#include "tools/handwriting/palette/hw_candidates.h"

#include <cstring>
#include <iterator>

#include "common/char_conv.h"
#include "platform/cp932.h"

namespace hw {

namespace {

// The memcpy lets p point at any address, aligned or not. The two bytes are taken in the machine's
// own byte order.
uint16_t Word(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

char16_t CodeToChar(uint16_t code) {
  // A zero from DecodeChar counts as no character and is replaced by the default one, so each
  // entry still yields exactly one character.
  const char16_t c = platform::cp932::DecodeChar(code > 0xFF ? code : code & 0xFF);
  return c != 0 ? c : platform::cp932::kDecodeDefault;
}

// Both fields are code page 932 codes, matched against the entry's raw code and not against the
// decoded character. The pairing works one way: 0x8199 (☆) brings 0x819A (★), but a recognized ★
// brings nothing.
struct FilledShape {
  uint16_t outline, filled;
};
constexpr FilledShape kFilledShapes[] = {{0x8199, 0x819A}, {0x819B, 0x819C}, {0x819E, 0x819F},
                                         {0x81A0, 0x81A1}, {0x81A2, 0x81A3}, {0x81A4, 0x81A5}};

// The order ties this string to kHalfMarked. The 21 bases there come first with the voiced mark,
// at the same index; the five ﾊ-row bases follow with the semi-voiced mark. ﾊ is base 16 and ﾊﾟ is
// entry 21, hence the offset of 5 used in HwToHalfWidthString. Adding or moving a base means
// changing both tables and that offset.
constexpr char16_t kHalfBases[] = u"ｳｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎ";
constexpr const char16_t* kHalfMarked[] = {
    u"ｳﾞ", u"ｶﾞ", u"ｷﾞ", u"ｸﾞ", u"ｹﾞ", u"ｺﾞ", u"ｻﾞ", u"ｼﾞ", u"ｽﾞ", u"ｾﾞ", u"ｿﾞ", u"ﾀﾞ", u"ﾁﾞ",
    u"ﾂﾞ", u"ﾃﾞ", u"ﾄﾞ", u"ﾊﾞ", u"ﾋﾞ", u"ﾌﾞ", u"ﾍﾞ", u"ﾎﾞ", u"ﾊﾟ", u"ﾋﾟ", u"ﾌﾟ", u"ﾍﾟ", u"ﾎﾟ"};

struct SymbolText {
  int id;
  const char16_t* text;
};

// The palette's string table of symbol names.
constexpr SymbolText kSymbolTexts[] = {
    {1, u"半角感嘆符"}, {2, u"半角引用符"}, {3, u"半角番号記号"}, {4, u"半角ドル記号"},
    {5, u"半角パーセント記号"}, {6, u"半角アンパサンド"}, {7, u"半角アポストロフィー,アクサンテギュ"},
    {8, u"半角左小かっこ"}, {9, u"半角右小かっこ"}, {10, u"半角アステリスク"}, {11, u"半角正符号"},
    {12, u"半角コンマ,セディユ"}, {13, u"半角ハイフン,負符号"}, {14, u"半角ピリオド"},
    {15, u"半角斜線"}, {16, u"半角コロン"}, {17, u"半角セミコロン"}, {18, u"半角不等号（より小）"},
    {19, u"半角等号"}, {20, u"半角不等号（より大）"}, {21, u"半角疑問符"}, {22, u"半角単価記号"},
    {23, u"半角左大かっこ"}, {24, u"半角円記号"}, {25, u"半角右大かっこ"},
    {26, u"半角アクサンシルコンフレックス"}, {27, u"半角アンダーライン"},
    {28, u"半角アクサングラープ"}, {29, u"半角左中かっこ"}, {30, u"半角縦線"},
    {31, u"半角右中かっこ"}, {32, u"半角オーバーライン"}, {33, u"半角数字"},
    {34, u"半角アルファベット大文字"}, {35, u"半角アルファベット小文字"}, {36, u"半角句点"},
    {37, u"半角始めかっこ"}, {38, u"半角終わりかっこ"}, {39, u"半角読点"}, {40, u"半角中点"},
    {41, u"半角濁音"}, {42, u"半角半濁音"}, {43, u"半角カタカナ"}, {44, u"半角カタカナ小文字"},
    {45, u"半角カタカナ長音"}, {46, u"読点"}, {47, u"句点"}, {48, u"コンマ"}, {49, u"ピリオド"},
    {50, u"中点"}, {51, u"コロン"}, {52, u"セミコロン"}, {53, u"疑問符"}, {54, u"感嘆符"},
    {55, u"濁点"}, {56, u"半濁点"}, {57, u"アクサンテギュ,アキュートアクセント,プライム記号"},
    {58, u"アクサングラーブ,グレーブアクセント"}, {59, u"ウムラウト,ダイエレシス"},
    {60, u"アクサンシルコンフレックス,サーカムフレックスアクセント"},
    {61, u"オーバーライン,論理否定記号"}, {62, u"アンダーライン"}, {63, u"カタカナ繰り返し記号"},
    {64, u"カタカナ繰り返し記号（濁点）"}, {65, u"ひらがな繰り返し記号"},
    {66, u"ひらがな繰り返し記号（濁点）"}, {67, u"同じく記号"}, {68, u"同上記号"},
    {69, u"繰り返し記号"}, {70, u"しめ"}, {71, u"漢数字ゼロ"}, {72, u"長音記号"},
    {73, u"ダッシュ（全角）"}, {74, u"ハイフン（四分）"}, {75, u"斜線"}, {77, u"波ダッシュ"},
    {78, u"双柱"}, {79, u"縦線"}, {80, u"三点リーダ"}, {81, u"二点リーダ"},
    {82, u"左シングル引用符"}, {83, u"右シングル引用符"}, {84, u"左ダブル引用符"},
    {85, u"右ダブル引用符"}, {86, u"始め小括弧,始め丸括弧"}, {87, u"終わり小括弧,終わり丸括弧"},
    {88, u"始め亀甲括弧"}, {89, u"終わり亀甲括弧"}, {90, u"始め大括弧,始め角括弧"},
    {91, u"終わり大括弧,終わり角括弧"}, {92, u"始め中括弧,始め波括弧"},
    {93, u"終わり中括弧,終わり波括弧"}, {94, u"始め山括弧"}, {95, u"終わり山括弧"},
    {96, u"始め二重山括弧"}, {97, u"終わり二重山括弧"}, {98, u"始めかぎ括弧"},
    {99, u"終わりかぎ括弧"}, {100, u"始め二重かぎ括弧"}, {101, u"終わり二重かぎ括弧"},
    {102, u"始めすみ付き括弧"}, {103, u"終わりすみ付き括弧"}, {104, u"正符号,加算記号"},
    {105, u"負符号,減算記号"}, {106, u"正または負符号"}, {107, u"乗算記号"}, {108, u"除算記号"},
    {109, u"等号"}, {110, u"等号否定"}, {111, u"不等号（より小さい）"},
    {112, u"不等号（より大きい）"}, {113, u"より小さいかまたは等しい"},
    {114, u"より大きいかまたは等しい"}, {115, u"無限大"}, {116, u"ゆえに"}, {117, u"雄記号"},
    {118, u"雌記号"}, {119, u"属する"}, {120, u"元として含む"}, {121, u"部分集合"},
    {122, u"部分集合（逆方向）"}, {123, u"真部分集合"}, {124, u"真部分集合（逆方向）"},
    {125, u"合併集合"}, {126, u"共通集合"}, {127, u"及び（合接）"}, {128, u"又は（離接）"},
    {129, u"否定"}, {130, u"ならば（含意）"}, {131, u"同値"}, {132, u"すべての（普通限定子）"},
    {133, u"存在する（存在限定子）"}, {134, u"角"}, {135, u"垂直"}, {136, u"弧"},
    {137, u"デル,ラウンドディー"}, {138, u"ナブラ"}, {139, u"常に等しい,合同"},
    {140, u"ほとんど等しい"}, {141, u"非常に小さい"}, {142, u"非常に大きい"}, {143, u"根号"},
    {144, u"相似"}, {145, u"比例"}, {146, u"なぜならば"}, {147, u"積分記号"},
    {148, u"２重積分記号"}, {149, u"度"}, {150, u"分"}, {151, u"秒"}, {152, u"セ氏度記号"},
    {153, u"円記号"}, {154, u"ドル記号"}, {155, u"セント記号"}, {156, u"ポンド記号"},
    {157, u"パーセント"}, {158, u"オングストローム"}, {159, u"パーミル"},
    {160, u"番号記号,井げた"}, {161, u"アンパサンド"}, {162, u"星印,アステリスク"},
    {163, u"単価記号"}, {164, u"節記号"}, {165, u"白星"}, {166, u"黒星"}, {167, u"丸印,白丸"},
    {168, u"黒丸"}, {169, u"二重丸"}, {170, u"ひし形"}, {171, u"黒ひし形"}, {172, u"四角"},
    {173, u"黒四角"}, {174, u"三角"}, {175, u"黒三角"}, {176, u"逆三角"}, {177, u"逆黒三角"},
    {178, u"米印"}, {179, u"郵便記号"}, {180, u"右向き矢印"}, {181, u"左向き矢印"},
    {182, u"上向き矢印"}, {183, u"下向き矢印"}, {184, u"げた記号"}, {185, u"シャープ"},
    {186, u"フラット"}, {187, u"音符"}, {188, u"ダガー"}, {189, u"ダブルダガー"},
    {190, u"段落記号"}, {191, u"大きな丸"}, {192, u"アルファベット大文字"},
    {193, u"アルファベット小文字"}, {194, u"ひらがな"}, {195, u"ひらがな小文字"},
    {196, u"カタカナ"}, {197, u"カタカナ小文字"}, {198, u"ギリシャ文字大文字"},
    {199, u"ギリシャ文字小文字"}, {200, u"キリル文字大文字"}, {201, u"キリル文字小文字"},
    {202, u"罫線素片"}, {204, u"数字"}, {205, u"丸数字"}, {206, u"ローマ数字"},
};

// The position gives the id: HwSymbolId returns index + 1, so '!' is 1 and '~' is 32. The order
// must therefore follow the first 32 entries of kSymbolTexts.
constexpr char16_t kAsciiSymbols[] = u"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";

struct SingleSymbol {
  char16_t ch;
  int id;
};

// Characters named one by one. Code page 932 decodes a few of its codes to other forms than
// the table's pictures (～ for 〜, ∥ for ‖, － for −, ￢ ￠ ￡ for ¬ ¢ £): both forms are listed,
// since the candidates reach the tips through that decoding.
constexpr SingleSymbol kSingles[] = {
    {u'｡', 36}, {u'｢', 37}, {u'｣', 38}, {u'､', 39}, {u'･', 40}, {u'ﾞ', 41}, {u'ﾟ', 42},
    {u'ｦ', 43}, {u'ｰ', 45}, {u'、', 46}, {u'。', 47}, {u'，', 48}, {u'．', 49}, {u'・', 50},
    {u'：', 51}, {u'；', 52}, {u'？', 53}, {u'！', 54}, {u'゛', 55}, {u'゜', 56}, {u'´', 57},
    {u'｀', 58}, {u'¨', 59}, {u'＾', 60}, {u'￣', 61}, {u'＿', 62}, {u'ヽ', 63}, {u'ヾ', 64},
    {u'ゝ', 65}, {u'ゞ', 66}, {u'〃', 67}, {u'仝', 68}, {u'々', 69}, {u'〆', 70}, {u'〇', 71},
    {u'ー', 72}, {u'―', 73}, {u'‐', 74}, {u'／', 75}, {u'〜', 77}, {u'～', 77}, {u'‖', 78},
    {u'∥', 78}, {u'｜', 79}, {u'…', 80}, {u'‥', 81}, {u'‘', 82}, {u'’', 83}, {u'“', 84},
    {u'”', 85}, {u'（', 86}, {u'）', 87}, {u'〔', 88}, {u'〕', 89}, {u'［', 90}, {u'］', 91},
    {u'｛', 92}, {u'｝', 93}, {u'〈', 94}, {u'〉', 95}, {u'《', 96}, {u'》', 97}, {u'「', 98},
    {u'」', 99}, {u'『', 100}, {u'』', 101}, {u'【', 102}, {u'】', 103}, {u'＋', 104},
    {u'−', 105}, {u'－', 105}, {u'±', 106}, {u'×', 107}, {u'÷', 108}, {u'＝', 109},
    {u'≠', 110}, {u'＜', 111}, {u'＞', 112}, {u'≦', 113}, {u'≧', 114}, {u'∞', 115},
    {u'∴', 116}, {u'♂', 117}, {u'♀', 118}, {u'∈', 119}, {u'∋', 120}, {u'⊆', 121},
    {u'⊇', 122}, {u'⊂', 123}, {u'⊃', 124}, {u'∪', 125}, {u'∩', 126}, {u'∧', 127},
    {u'∨', 128}, {u'¬', 129}, {u'￢', 129}, {u'⇒', 130}, {u'⇔', 131}, {u'∀', 132},
    {u'∃', 133}, {u'∠', 134}, {u'⊥', 135}, {u'⌒', 136}, {u'∂', 137}, {u'∇', 138},
    {u'≡', 139}, {u'≒', 140}, {u'≪', 141}, {u'≫', 142}, {u'√', 143}, {u'∽', 144},
    {u'∝', 145}, {u'∵', 146}, {u'∫', 147}, {u'∬', 148}, {u'°', 149}, {u'′', 150},
    {u'″', 151}, {u'℃', 152}, {u'￥', 153}, {u'＄', 154}, {u'¢', 155}, {u'￠', 155},
    {u'£', 156}, {u'￡', 156}, {u'％', 157}, {u'Å', 158}, {u'‰', 159}, {u'＃', 160},
    {u'＆', 161}, {u'＊', 162}, {u'＠', 163}, {u'§', 164}, {u'☆', 165}, {u'★', 166},
    {u'○', 167}, {u'●', 168}, {u'◎', 169}, {u'◇', 170}, {u'◆', 171}, {u'□', 172},
    {u'■', 173}, {u'△', 174}, {u'▲', 175}, {u'▽', 176}, {u'▼', 177}, {u'※', 178},
    {u'〒', 179}, {u'→', 180}, {u'←', 181}, {u'↑', 182}, {u'↓', 183}, {u'〓', 184},
    {u'♯', 185}, {u'♭', 186}, {u'♪', 187}, {u'†', 188}, {u'‡', 189}, {u'¶', 190},
    {u'◯', 191},
};

// Both ends belong to the range.
bool In(char16_t c, char16_t first, char16_t last) { return c >= first && c <= last; }

}  // namespace

// ToHalfWidthChar packs its answer: the low 16 bits hold the character, and bits 24 to 27 tell
// whether a sound mark has to follow it. Mark 1 is the voiced one, mark 2 the semi-voiced one. An
// answer equal to the input means there is nothing to convert.
std::u16string HwToHalfWidthString(char16_t c) {
  const uint32_t a = ovra::core::ToHalfWidthChar(c, 0, 1);
  if (a == c) return std::u16string(1, c);
  const uint32_t mark = (a >> 24) & 0x0F;
  if (mark == 1 || mark == 2) {
    // The bound leaves out the terminating NUL of kHalfBases, which std::size counts. Only low
    // bytes are compared, and they differ between all the bases.
    for (size_t i = 0; i + 1 < std::size(kHalfBases); ++i) {
      if ((kHalfBases[i] & 0xFF) == (a & 0xFF)) {
        // For パ the mark is 2 and the base ﾊ has index 16, so entry 21, ﾊﾟ, is taken. For ガ the
        // mark is 1 and ｶ has index 1, which gives ｶﾞ. The offset is right only for the ﾊ row, the
        // one row that takes a semi-voiced mark.
        const size_t at = mark == 1 ? i : i + 5;
        if (at < std::size(kHalfMarked)) return kHalfMarked[at];
      }
    }
    // A marked answer whose base is not in the table falls back to the original character, so that
    // the mark is not silently lost.
    return std::u16string(1, c);
  }
  return std::u16string(1, static_cast<char16_t>(a & 0xFFFF));
}

// Reads the count at byte 2 and then entries of 6 bytes from byte 4, using only the code at the
// start of each. With ten entries the last code ends at byte 60, well inside kKeptResultSize. An
// entry adds at most one extra form, so the list never exceeds kMaxCandidates.
std::vector<std::u16string> HwExpandCandidates(const uint8_t* result, uint32_t extras) {
  std::vector<std::u16string> out;
  // The count is read as signed, so 0xFFFF becomes -1 and gives an empty list instead of ten
  // entries.
  int count = static_cast<int16_t>(Word(result + 2));
  if (count > kResultEntries) count = kResultEntries;
  for (int i = 0; i < count; ++i) {
    const uint16_t code = Word(result + 4 + 6 * i);
    const char16_t c = CodeToChar(code);
    out.emplace_back(1, c);
    const FilledShape* filled = nullptr;
    if (extras & kExtraFilledShapes) {
      for (const FilledShape& f : kFilledShapes) {
        if (f.outline == code) filled = &f;
      }
    }
    // The filled form wins when both extras are set: such a shape is not offered in half width as
    // well.
    if (filled != nullptr) {
      out.emplace_back(1, CodeToChar(filled->filled));
    } else if (extras & kExtraHalfWidth) {
      std::u16string half = HwToHalfWidthString(c);
      // At this point out.back() is the full character just added, so a character without a
      // half-width form is not listed twice.
      if (half != out.back()) out.push_back(std::move(half));
    }
  }
  return out;
}

// The ids have gaps (76 and 203), so the table is searched by id and not indexed. Those ids, and
// the 0 of HwSymbolId, give null. The text is static and must not be freed.
const char16_t* HwSymbolText(int id) {
  for (const SymbolText& s : kSymbolTexts) {
    if (s.id == id) return s.text;
  }
  return nullptr;
}

// The tests run from ranges to single characters and the first match decides. Digits and letters
// have to come before the ASCII branch, which answers 0 for whatever kAsciiSymbols lacks, such as
// a space.
int HwSymbolId(char16_t ch) {
  if (In(ch, u'0', u'9')) return 33;
  if (In(ch, u'A', u'Z')) return 34;
  if (In(ch, u'a', u'z')) return 35;
  if (ch <= 0x7F) {
    for (size_t i = 0; i + 1 < std::size(kAsciiSymbols); ++i) {
      if (kAsciiSymbols[i] == ch) return static_cast<int>(i) + 1;
    }
    return 0;
  }
  if (In(ch, 0xFF10, 0xFF19)) return 204;
  if (In(ch, 0xFF21, 0xFF3A)) return 192;
  if (In(ch, 0xFF41, 0xFF5A)) return 193;
  // The range covers full-size and small kana alike; the small ones are picked out by the search.
  // あ gives 194 and ぁ gives 195. Katakana below work the same way with 196 and 197.
  if (In(ch, 0x3041, 0x3093)) return std::u16string_view(u"ぁぃぅぇぉっゃゅょゎ").find(ch) !=
                                            std::u16string_view::npos ? 195 : 194;
  if (In(ch, 0x30A1, 0x30F6)) return std::u16string_view(u"ァィゥェォッャュョヮヵヶ").find(ch) !=
                                            std::u16string_view::npos ? 197 : 196;
  if (In(ch, 0x0391, 0x03A9)) return 198;
  if (In(ch, 0x03B1, 0x03C9)) return 199;
  if (In(ch, 0x0410, 0x042F)) return 200;
  if (In(ch, 0x0430, 0x044F)) return 201;
  if (In(ch, 0x2500, 0x257F)) return 202;
  if (In(ch, 0x2460, 0x2473)) return 205;
  if (In(ch, 0x2160, 0x2169) || In(ch, 0x2170, 0x2179)) return 206;
  // The half-width kana ranges leave out ｦ (U+FF66) and ｰ (U+FF70), which get their ids from
  // kSingles.
  if (In(ch, 0xFF71, 0xFF9D)) return 43;
  if (In(ch, 0xFF67, 0xFF6F)) return 44;
  for (const SingleSymbol& s : kSingles) {
    if (s.ch == ch) return s.id;
  }
  return 0;
}

std::u16string HwCutTip(const std::u16string& text) {
  constexpr size_t kTipBytes = 80;
  size_t bytes = 0, n = 0;
  for (; n < text.size(); ++n) {
    const int code = platform::cp932::EncodeChar(text[n]);
    const size_t width = code > 0xFF ? 2 : 1;
    // The test comes before the character is counted, so a two-byte character that would straddle
    // the limit is dropped whole. Forty two-byte characters fit exactly; one single-byte and 39
    // two-byte characters make 79, and another two-byte one ends the text there.
    if (bytes + width > kTipBytes) break;
    bytes += width;
  }
  return text.substr(0, n);
}

std::u16string HwReadingsTip(const std::string& on, const std::string& kun) {
  auto list = [](const std::string& s) {
    std::u16string t = platform::cp932::ToUtf16(s);
    for (char16_t& c : t) {
      if (c == u',') c = u'、';
    }
    return t;
  };
  std::u16string text = list(on);
  // The line break is added only between two non-empty lists, so a kanji with one kind of reading
  // gets no blank line.
  if (!on.empty() && !kun.empty()) text += u'\r';
  text += list(kun);
  return text;
}

// Only the first character decides, so ｶﾞ is named after ｶ. An empty lookup function is allowed
// and leads straight to the symbol names, as does a lookup that succeeds but leaves both lists
// empty.
std::u16string HwCandidateTip(const std::u16string& candidate, const HwKanjiInfoFn& kanji) {
  if (candidate.empty()) return {};
  const char16_t ch = candidate[0];
  if (ch > 0x7F && kanji) {
    std::string on, kun;
    if (kanji(ch, &on, &kun) && (!on.empty() || !kun.empty())) {
      return HwCutTip(HwReadingsTip(on, kun));
    }
  }
  const char16_t* text = HwSymbolText(HwSymbolId(ch));
  return text != nullptr ? HwCutTip(text) : std::u16string();
}

}  // namespace hw
