#include "tools/charpalette/cp_tables.h"

#include <algorithm>

#include "tools/charpalette/cp_jcode.h"

namespace ovra::cp {
namespace {

const CpUnicodeBlock kBlocks[kUnicodeBlockCount] = {
    {0x0020, u"基本ﾗﾃﾝ"}, {0x00A0, u"ﾗﾃﾝ-1補助"}, {0x0100, u"ﾗﾃﾝ拡張A"},
    {0x0180, u"ﾗﾃﾝ拡張B"}, {0x0250, u"IPA拡張"}, {0x02B0, u"ｽﾍﾟｰｽ調整文字"},
    {0x0300, u"結合分音記号"}, {0x0370, u"基本ｷﾞﾘｼｬ"}, {0x03D0, u"ｷﾞﾘｼｬ記号及びｺﾌﾟﾄ"},
    {0x0400, u"ｷﾘｰﾙ"}, {0x0530, u"ｱﾙﾒﾆｱ"}, {0x05D0, u"ﾍﾌﾞﾗｲ(基本及び拡張)"},
    {0x0600, u"基本ｱﾗﾋﾞｱ"}, {0x0653, u"ｱﾗﾋﾞｱ拡張"}, {0x0900, u"ﾃﾞｰｳﾞｱﾅｰｶﾞﾘｰ"},
    {0x0980, u"ﾍﾞﾝｶﾞﾙ"}, {0x0A00, u"ｸﾞﾙﾑｷｰ"}, {0x0A80, u"ｸﾞｼﾞｬﾗｰﾃｲ"},
    {0x0B00, u"ｵﾘﾔｰ"}, {0x0B80, u"ﾀﾐﾙ"}, {0x0C00, u"ﾃﾙｸﾞ"}, {0x0C80, u"ｶﾝﾅﾀﾞ"},
    {0x0D00, u"ﾏﾗﾔｰﾗﾑ"}, {0x0E00, u"ﾀｲ"}, {0x0E80, u"ﾗｵ"}, {0x10D0, u"ｸﾞﾙｼﾞｱ"},
    {0x1100, u"ﾊﾝｸﾞﾙ字母"}, {0x1E00, u"ﾗﾃﾝ拡張追加"}, {0x1F00, u"ｷﾞﾘｼｬ拡張"},
    {0x2000, u"一般句読点"}, {0x2070, u"上付き・下付きの文字"}, {0x20A0, u"通貨記号"},
    {0x20D0, u"記号用結合分音記号"}, {0x2100, u"文字様記号"}, {0x2150, u"数字の形"},
    {0x2190, u"矢印"}, {0x2200, u"数学記号"}, {0x2300, u"その他の技術用記号"},
    {0x2400, u"制御機能用記号"}, {0x2440, u"OCR"}, {0x2460, u"囲み英数字"},
    {0x2500, u"罫線素片"}, {0x2580, u"ﾌﾞﾛｯｸ要素"}, {0x25A0, u"幾何学模様"},
    {0x2600, u"その他の記号"}, {0x2700, u"装飾記号"}, {0x3000, u"CJK用の記号及び分音記号"},
    {0x3040, u"平仮名"}, {0x30A0, u"片仮名"}, {0x3100, u"注音字母"},
    {0x3130, u"ﾊﾝｸﾞﾙ互換字母"}, {0x3190, u"その他のCJK用記号"}, {0x3200, u"囲みCJK文字・月"},
    {0x3300, u"CJK互換文字"}, {0x4E00, u"CJK統合漢字"}, {0xAC00, u"ﾊﾝｸﾞﾙ"},
    {0xE000, u"私用領域"}, {0xF900, u"CJK互換漢字"}, {0xFB00, u"ｱﾙﾌｧﾍﾞｯﾄ表示形"},
    {0xFB50, u"ｱﾗﾋﾞｱ表示形A"}, {0xFE20, u"結合半角記号"}, {0xFE30, u"CJK互換形"},
    {0xFE50, u"小字形"}, {0xFE70, u"ｱﾗﾋﾞｱ表示形B"}, {0xFF00, u"半角形・全角形"},
    {0xFFF0, u"特殊文字"},
};

const char16_t* const kCategoryChars[kSymbolCategoryCount] = {
    u"〇♂♀☆★○●◎◇◆□■△▲▽▼〒◯",
    u"‘’“”（）〔〕［］｛｝〈〉《》「」『』【】〝〟",
    u"→←↑↓",
    u"、。，．・：；？！゛゜´｀¨＾ヽヾゝゞ〃…‥°′″",
    u"㍻№㏍℡㊤㊥㊦㊧㊨㈱㈲㈹㍾㍽㍼",
    u"℃￥＄￠￡％㍉㌔㌢㍍㌘㌧㌃㌶㍑㍗㌍㌦㌣㌫㍊㌻㎜㎝㎞㎎㎏㏄㎡\u212B‰",
    u"＋－±×÷＝≠＜＞≦≧∞∴≒≡∫∮∑√⊥∠∟⊿∵∩∪∈∋⊆⊇⊂⊃∧∨￢⇒⇔∀∃⌒∂∇≪≫∽∝∬",
    u"①②③④⑤⑥⑦⑧⑨⑩⑪⑫⑬⑭⑮⑯⑰⑱⑲⑳",
    u"ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩⅰⅱⅲⅳⅴⅵⅶⅷⅸⅹ",
    u"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩαβγδεζηθικλμνξοπρστυφχψω",
    u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя",
    u"─│┌┐┘└├┬┤┴┼━┃┏┓┛┗┣┳┫┻╋┠┯┨┷┿┝┰┥┸╂",
    u"￣＿仝々〆ー―‐／＼～∥｜＃＆＊＠§※〓♯♭♪†‡¶",
};

struct Builtin {
  const char16_t* display;
  const char16_t* face;
  const char* ranges;  // "80-8E,90-9F,..."
};
const Builtin kBuiltins[] = {
    {u"半角記号", u"KelvHalfMark", "80-8E,90-9F,A1-AE,B0-CF,D1-D6,D8-DC,DF-F6,F8-FC,FF"},
    {u"半角記号(G)", u"KelvHalfMarkG",
     "80-8E,90-9F,A3,AA,B3,B9-BA,C0-CF,D1-D6,D8-DC,DF-F6,F8-FC,FF"},
    {u"カナ文字", u"KelvKanaMark", "40-5E,60-62,66-7E,92,A1-DF"},
    {u"カナ文字(G)", u"KelvKanaMarkG", "40-5E,60-62,66-7E,A1-DF"},
    {u"欧文記号", u"KelvOubunMark", "41-51,53-59,61-79,7B-7D,80-8E,90-AE,B0-BF"},
    {u"欧文記号(G)", u"KelvOubunMarkG", "80-8E,90-9F,A3,AA,B3,B9-BA"},
    {u"ユニット記号", u"KelvUnitMark", "21-54,60-74,80-9F,A1-D6,D8-DD,E0-EF"},
    {u"ユニット記号(G)", u"KelvUnitMarkG", "21-54,60-74,80-9F,A1-D6,D8-DD,E0-EF"},
    {u"和文記号", u"KelvWabunMark",
     "21-25,30-3E,41-5A,61-7A,80-8E,90-9F,A1-AE,B0-CF,D1-DC,DF-F6,F8-FC,FF"},
    {u"和文記号(G)", u"KelvWabunMarkG",
     "21-25,30-3E,41-5A,61-7A,80-8E,90-9F,A3,AA,B3,B9-BA,C0-CF,D1-D6,D8-DC,DF-F6,F8-FC,FF"},
    {u"Marlett", u"Marlett", "30-39,61-79"},
    {u"Symbol", u"Symbol", "21-7E,A1-EF,F1-FE"},
    {u"Wingdings", u"Wingdings", "21-6E,73-A7,A9-FF"},
};

const CpZoomStep kZoom[kZoomStepCount] = {
    {u"75%", 9}, {u"100%", 12}, {u"125%", 15}, {u"150%", 18},
    {u"200%", 24}, {u"300%", 36}, {u"400%", 48}, {u"600%", 72},
};

int HexValue(std::u16string_view text) {
  // Blanks around a field are tolerated; anything else that is not a hex digit refuses it.
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  if (text.empty() || text.size() > 4) return -1;
  int v = 0;
  for (char16_t c : text) {
    int d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else return -1;
    v = v * 16 + d;
  }
  return v;
}

// Appends the codes of "%X" or "%X-%X", kept to 0x20-0xFF; a descending range adds nothing.
void AddRange(std::u16string_view field, std::vector<uint8_t>* codes) {
  const size_t dash = field.find(u'-');
  const int lo = HexValue(field.substr(0, dash));
  const int hi = dash == std::u16string_view::npos ? lo : HexValue(field.substr(dash + 1));
  if (lo < 0 || hi < 0) return;
  for (int c = std::max(lo, 0x20); c <= std::min(hi, 0xFF); ++c) {
    codes->push_back(static_cast<uint8_t>(c));
  }
}

std::vector<std::u16string_view> Split(std::u16string_view text, char16_t sep) {
  std::vector<std::u16string_view> out;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(sep, start);
    out.push_back(text.substr(start, at == std::u16string_view::npos ? at : at - start));
    if (at == std::u16string_view::npos) return out;
    start = at + 1;
  }
}

}  // namespace

const CpUnicodeBlock* CpUnicodeBlocks() { return kBlocks; }

int CpUnicodeBlockOf(char32_t code) {
  int found = 0;
  for (int i = 0; i < kUnicodeBlockCount; ++i) {
    if (kBlocks[i].start <= code) found = i;
  }
  return found;
}

bool CpUnicodeSelectable(int item) {
  if (item < 0 || item >= kUnicodeItemCount) return false;
  const char32_t code = static_cast<char32_t>(item) + 0x20;
  return code < 0xD800 || code > 0xDFFF;
}

int CpUnicodeItemOfCode(char32_t code) {
  if (code < 0x20 || code > 0xFFFD) return -1;
  if (code >= 0xD800 && code <= 0xDFFF) code = 0xE000;
  return static_cast<int>(code - 0x20);
}

char16_t CpUnicodeStoredCode(int64_t value) {
  if (value < 0x20 || value >= 0xFFFE || (value >= 0xD800 && value <= 0xDFFF)) return 0x20;
  return static_cast<char16_t>(value);
}

uint8_t CpWesternStoredCode(int64_t value) {
  return value < 32 || value >= 256 ? 32 : static_cast<uint8_t>(value);
}

const std::u16string& CpSymbolCategoryNames() {
  static const std::u16string names =
      u"記号・マーク,括弧,矢印,点,省略文字,単位,学術記号,丸数字,ローマ数字,ギリシャ文字,"
      u"ロシア文字,罫線,その他";
  return names;
}

std::u16string_view CpSymbolCategoryChars(int category) {
  if (category < 1 || category > kSymbolCategoryCount) return {};
  return kCategoryChars[category - 1];
}

std::vector<CpSpecialSymbolFont> CpBuiltinSpecialFonts() {
  std::vector<CpSpecialSymbolFont> out;
  for (const Builtin& b : kBuiltins) {
    CpSpecialSymbolFont e;
    e.display = b.display;
    e.face = b.face;
    std::u16string ranges;
    for (const char* p = b.ranges; *p; ++p) ranges += static_cast<char16_t>(*p);
    for (std::u16string_view field : Split(ranges, u',')) AddRange(field, &e.codes);
    out.push_back(std::move(e));
  }
  return out;
}

bool CpParseSpecialSymbolEntry(std::u16string_view value, CpSpecialSymbolFont* out) {
  *out = CpSpecialSymbolFont();
  const std::vector<std::u16string_view> fields = Split(value, u',');
  if (fields[0].empty()) return false;
  // Face and display names live in 32-byte fields: keep them within 31 units.
  out->face = std::u16string(fields[0].substr(0, 31));
  out->display = fields.size() > 1 && !fields[1].empty() ? std::u16string(fields[1].substr(0, 31))
                                                         : out->face;
  for (size_t i = 2; i < fields.size(); ++i) AddRange(fields[i], &out->codes);
  return true;
}

std::vector<CpSpecialSymbolFont> CpReadSpecialSymbolFonts(
    const std::function<bool(int, std::u16string*)>& read, int maxNumber,
    const std::function<int(const std::u16string&)>& faceIndex) {
  maxNumber = std::min(maxNumber, kSpecialEntriesMax);
  std::vector<CpSpecialSymbolFont> entries;
  std::u16string value;
  bool any = false;
  for (int n = 1; n <= kSpecialEntriesMax && entries.size() < kSpecialEntriesMax; ++n) {
    if (!read(n, &value)) {
      if (n >= maxNumber) break;
      continue;
    }
    any = true;
    CpSpecialSymbolFont e;
    if (CpParseSpecialSymbolEntry(value, &e)) entries.push_back(std::move(e));
  }
  if (!any) entries = CpBuiltinSpecialFonts();
  std::vector<CpSpecialSymbolFont> listed;
  for (auto& e : entries) {
    e.fontIndex = faceIndex(e.face);
    if (e.fontIndex >= 0) listed.push_back(std::move(e));
  }
  return listed;
}

const CpZoomStep* CpZoomSteps() { return kZoom; }

int CpZoomCellOfText(std::u16string_view text) {
  for (const CpZoomStep& z : kZoom) {
    if (text == z.text) return z.cell;
  }
  return 12;
}

void CpParseSymbolIndex(std::u16string_view value, int* branch, int* item) {
  *branch = 0;
  *item = 1;
  const std::vector<std::u16string_view> fields = Split(value, u',');
  auto number = [](std::u16string_view t, int* out) {
    int64_t v = 0;
    if (!CpParseDecimal(t, 6, &v)) return false;
    *out = int(v);
    return true;
  };
  int b = 0, i = 1;
  if (!number(fields[0], &b)) return;
  *branch = b == 1 ? 1 : 0;
  if (fields.size() > 1 && number(fields[1], &i) && i >= 0) *item = i;
}

}  // namespace ovra::cp
