/*
 * Turns full-width readings into half-width ones, for Shift-JIS and for UTF-16, and tells whether
 * a character is a digit or a listed symbol. Both converters try the same cases in the same order:
 * narrow characters, kana, digits and letters, symbols, and a space for the rest. Kana are found
 * by index in one table, symbols by a search through another. Both tables hold UTF-16, so the
 * Shift-JIS side decodes a symbol's code before the search and turns the units it finds into
 * bytes.
 */
#include "tools/morphclient/hankaku.h"

#include <cstdint>
#include <cstring>

#include "platform/cp932.h"

namespace ovra::mc {
namespace {

// Half-width forms of the katakana U+30A1-U+30F6 (hiragana U+3041-U+3093 share them).
const char16_t* const kKanaHankaku[86] = {
    u"ｧ", u"ｱ", u"ｨ", u"ｲ", u"ｩ", u"ｳ", u"ｪ", u"ｴ", u"ｫ", u"ｵ",          // ァ-オ
    u"ｶ", u"ｶﾞ", u"ｷ", u"ｷﾞ", u"ｸ", u"ｸﾞ", u"ｹ", u"ｹﾞ", u"ｺ", u"ｺﾞ",    // カ-ゴ
    u"ｻ", u"ｻﾞ", u"ｼ", u"ｼﾞ", u"ｽ", u"ｽﾞ", u"ｾ", u"ｾﾞ", u"ｿ", u"ｿﾞ",    // サ-ゾ
    u"ﾀ", u"ﾀﾞ", u"ﾁ", u"ﾁﾞ", u"ｯ", u"ﾂ", u"ﾂﾞ", u"ﾃ", u"ﾃﾞ", u"ﾄ", u"ﾄﾞ",  // タ-ド
    u"ﾅ", u"ﾆ", u"ﾇ", u"ﾈ", u"ﾉ",                                        // ナ-ノ
    u"ﾊ", u"ﾊﾞ", u"ﾊﾟ", u"ﾋ", u"ﾋﾞ", u"ﾋﾟ", u"ﾌ", u"ﾌﾞ", u"ﾌﾟ",          // ハ-プ
    u"ﾍ", u"ﾍﾞ", u"ﾍﾟ", u"ﾎ", u"ﾎﾞ", u"ﾎﾟ",                               // ヘ-ポ
    u"ﾏ", u"ﾐ", u"ﾑ", u"ﾒ", u"ﾓ", u"ｬ", u"ﾔ", u"ｭ", u"ﾕ", u"ｮ", u"ﾖ",    // マ-ヨ
    u"ﾗ", u"ﾘ", u"ﾙ", u"ﾚ", u"ﾛ", u"ﾜ", u"ﾜ", u"ｲ", u"ｴ", u"ｦ", u"ﾝ",    // ラ-ン (ヮ ヰ ヱ)
    u"ｳﾞ", u"ｶ", u"ｹ"};                                                  // ヴ ヵ ヶ

// Several full-width forms may share one half-width form, as （ and 【 both give (, so a row can be
// found uniquely only by its full side.
struct SymbolRow {
  char16_t full;
  char16_t half;
};
// Full-width symbols and their half-width forms; the table ends with an empty row.
const SymbolRow kSymbolHankaku[] = {
    {u'　', u' '},  {u'、', u'､'},  {u'。', u'｡'},  {u'，', u','},  {u'．', u'.'},
    {u'・', u'･'},  {u'：', u':'},  {u'；', u';'},  {u'？', u'?'},  {u'！', u'!'},
    {u'゛', u'ﾞ'},  {u'゜', u'ﾟ'},  {u'＾', u'^'},  {u'￣', u'~'},  {u'＿', u'_'},
    {u'ー', u'ｰ'},  {u'／', u'/'},  {u'＼', u'\\'}, {u'～', u'~'},  {u'｜', u'|'},
    {u'´', u'\''},  {u'’', u'\''},  {u'′', u'\''},  {u'｀', u'`'},  {u'‘', u'`'},
    {u'“', u'"'},   {u'”', u'"'},   {u'″', u'"'},   {u'（', u'('},  {u'）', u')'},
    {u'〔', u'['},  {u'〕', u']'},  {u'［', u'['},  {u'］', u']'},  {u'｛', u'{'},
    {u'｝', u'}'},  {u'〈', u'｢'},  {u'〉', u'｣'},  {u'《', u'｢'},  {u'》', u'｣'},
    {u'「', u'｢'},  {u'」', u'｣'},  {u'『', u'｢'},  {u'』', u'｣'},  {u'【', u'('},
    {u'】', u')'},  {u'＋', u'+'},  {u'－', u'-'},  {u'＝', u'='},  {u'＜', u'<'},
    {u'＞', u'>'},  {u'°', u'ﾟ'},   {u'￥', u'\\'}, {u'＄', u'$'},  {u'％', u'%'},
    {u'＃', u'#'},  {u'＆', u'&'},  {u'＊', u'*'},  {u'＠', u'@'},  {0, 0}};

// The half-width unit as a Shift-JIS byte (ASCII, or 0xA1-0xDF for U+FF61-U+FF9F).
uint8_t HalfByte(char16_t h) {
  // ｱ is U+FF71, and 0xFF71 - 0xFF61 + 0xA1 gives 0xB1. A table entry outside the two ranges would
  // be cut to an unrelated byte.
  return h < 0x80 ? static_cast<uint8_t>(h) : static_cast<uint8_t>(h - 0xFF61 + 0xA1);
}

// Both scripts run in the same order, so one index serves them: か (U+304B) and カ (U+30AB) both
// give 10, the entry ｶ. The mark ー lies outside the ranges and is found as a symbol.
int KanaIndexW(char16_t c) {
  if (c >= 0x3041 && c <= 0x3093) return c - 0x3041;
  if (c >= 0x30A1 && c <= 0x30F6) return c - 0x30A1;
  return -1;
}

int KanaIndexA(unsigned code) {
  if (code >= 0x829F && code <= 0x82F1) return static_cast<int>(code - 0x829F);
  // Shift-JIS has no trail byte 0x7F, so the codes after it sit one too high and are moved down: ム
  // is 0x8380, and 0x40 - 1 gives 63, the entry ﾑ.
  if (code >= 0x8340 && code <= 0x8396 && code != 0x837F) {
    return static_cast<int>(code - 0x8340 - (code > 0x837F ? 1 : 0));
  }
  return -1;
}

const SymbolRow* SymbolByFull(char16_t c) {
  for (const SymbolRow* r = kSymbolHankaku; r->full; ++r) {
    if (r->full == c) return r;
  }
  return nullptr;
}

const SymbolRow* SymbolByCode(unsigned code) {
  // Decoding first lets one UTF-16 table serve both encodings. A decoded 0 counts as no character,
  // and 0 also marks the table's end.
  char16_t c = platform::cp932::DecodeChar(static_cast<uint16_t>(code));
  return c ? SymbolByFull(c) : nullptr;
}

// Half-width katakana, 0xA1-0xDF, lie between the two ranges and so count as single bytes.
bool IsCp932Lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

// A double-byte character gives one or two bytes, which is why the output cannot outgrow the
// input: ガ (0x834B) has index 11 and becomes 0xB6 0xDE, the bytes of ｶﾞ.
void YomiToHankakuA(char* out, const char* in) {
  const auto* p = reinterpret_cast<const uint8_t*>(in);
  auto* o = reinterpret_cast<uint8_t*>(out);
  while (*p) {
    // A lead byte right before the terminator is handled as a single byte; taking two would step
    // over the NUL and read on.
    if (!IsCp932Lead(*p) || !p[1]) {
      *o++ = *p < 0x20 ? ' ' : *p;
      ++p;
      continue;
    }
    unsigned code = (unsigned{p[0]} << 8) | p[1];
    p += 2;
    int k = KanaIndexA(code);
    if (k >= 0) {
      for (const char16_t* h = kKanaHankaku[k]; *h; ++h) *o++ = HalfByte(*h);
    } else if (code >= 0x824F && code <= 0x8258) {
      *o++ = static_cast<uint8_t>('0' + code - 0x824F);
    } else if (code >= 0x8260 && code <= 0x8279) {
      *o++ = static_cast<uint8_t>('A' + code - 0x8260);
    } else if (code >= 0x8281 && code <= 0x829A) {
      *o++ = static_cast<uint8_t>('a' + code - 0x8281);
    } else if (const SymbolRow* r = SymbolByCode(code)) {
      *o++ = HalfByte(r->half);
    } else {
      *o++ = ' ';
    }
  }
  *o = 0;
}

// Full-width digits and letters lie 0xFEE0 above their ASCII forms: Ａ is U+FF21 and becomes 0x41.
void YomiToHankakuW(char16_t* out, const char16_t* in) {
  for (; *in; ++in) {
    char16_t c = *in;
    int k;
    if (c < 0x100) {
      *out++ = c < 0x20 ? u' ' : c;
    } else if ((k = KanaIndexW(c)) >= 0) {
      for (const char16_t* h = kKanaHankaku[k]; *h; ++h) *out++ = *h;
    } else if ((c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) ||
               (c >= 0xFF41 && c <= 0xFF5A)) {
      *out++ = static_cast<char16_t>(c - 0xFEE0);
    } else if (const SymbolRow* r = SymbolByFull(c)) {
      *out++ = r->half;
    } else {
      *out++ = u' ';
    }
  }
  *out = 0;
}

bool IsDigitOrSymbolA(const char* s) {
  const auto* p = reinterpret_cast<const uint8_t*>(s);
  if (*p >= '0' && *p <= '9') return true;
  // A lead byte without its trail falls through to the loop below and matches nothing there, since
  // no half-width form has a byte in the lead ranges. An empty string also gives false.
  if (IsCp932Lead(*p) && p[1]) {
    unsigned code = (unsigned{p[0]} << 8) | p[1];
    return (code >= 0x824F && code <= 0x8258) || SymbolByCode(code) != nullptr;
  }
  for (const SymbolRow* r = kSymbolHankaku; r->full; ++r) {
    if (HalfByte(r->half) == *p) return true;
  }
  return false;
}

bool IsDigitOrSymbolW(const char16_t* p) {
  char16_t c = *p;
  if ((c >= u'0' && c <= u'9') || (c >= 0xFF10 && c <= 0xFF19)) return true;
  // Picks the column to compare with, so that a narrow character is checked against the half-width
  // forms and a wide one against the full-width forms.
  bool half = c <= 0xFF || (c >= 0xFF61 && c <= 0xFF9F);
  for (const SymbolRow* r = kSymbolHankaku; r->full; ++r) {
    if ((half ? r->half : r->full) == c) return true;
  }
  return false;
}

}  // namespace ovra::mc
