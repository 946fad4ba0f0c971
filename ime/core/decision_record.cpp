/*
 * Turns the bytes of one history record into lengths, word attributes, class codes and match
 * results. Bind comes first: it copies the record and decides whether its lengths agree, and if
 * not, the private length accessors give 0, so the methods built on them see an empty record. A
 * partial use starts from nCover, whose tail length sets the reading, inflection and written
 * lengths and the end class, and MakeBunsetsu gathers these into one clause. The comparisons leave
 * their outcome in matchState_, which each new comparison or Bind overwrites.
 */
#include "ime/core/decision_record.h"

#include <algorithm>
#include <cstring>

#include "common/char_conv.h"
#include "ime/core/half_kana_bytes.h"
#include "ime/core/yomi_text.h"

namespace ovra::core {

namespace {

bool OneOf(uint8_t b, std::initializer_list<uint8_t> set) {
  return std::find(set.begin(), set.end(), b) != set.end();
}
uint8_t LowerAscii(uint8_t b) { return b >= 'A' && b <= 'Z' ? uint8_t(b + 0x20) : b; }
// Bits of the derived attributes, not of the raw record: GetWordAttr may clear part of b[12]
// first, and the word then no longer counts as inflecting.
bool Inflects(const WORDATTR& a) { return a.b[12] != 0 || (a.b[11] & 0x02); }

}  // namespace

void CDecisionRecord::Bind(int nRecord, int nSourceTag, const uint8_t* pRecord, int nBytes) {
  record_ = nRecord;
  source_ = nSourceTag;
  hyokiBuilt_ = false;
  hyoki_[0] = 0;
  hyokiLen_ = 0;
  matchState_ = -1;
  size_ = 0;
  shapeOk_ = false;
  // pGetYomi does not look at shapeOk_, so without this it would still show the last record after
  // an image of a refused size.
  std::memset(image_, 0, sizeof(image_));
  if (!pRecord || nBytes < kHistRecOverhead || nBytes > kHistMaxRecord) return;
  std::memcpy(image_, pRecord, size_t(nBytes));
  size_ = nBytes;
  // Both the trailer and the lengths in the header must give nBytes. With r = 4 and w = 2 the sum
  // is 4 + 4 + 15 = 23, so the trailer must read 0x00 0x17.
  const int trailer = (image_[nBytes - 2] << 8) | image_[nBytes - 1];
  shapeOk_ = trailer == nBytes &&
             HistRecordLength(image_[hr::kYomiLen], image_[hr::kHyokiLen]) == nBytes;
}

// Limited to the reading length so that R() - H() is never negative. bIsValid reads the unlimited
// byte instead, since it has to refuse such a record.
int CDecisionRecord::H() const {
  if (!shapeOk_) return 0;
  return std::min<int>(image_[hr::kHeadYomi], R());
}

// Letter case is ignored when no match options are set, as bFold treats a null pointer as folding
// on.
bool CDecisionRecord::bSameByte(uint8_t a, uint8_t b) const {
  if (a == b) return true;
  return bFold() && LowerAscii(a) == LowerAscii(b) &&
         ((a | 0x20) >= 'a' && (a | 0x20) <= 'z');
}

// Tail cover ------------------------------------------------------------------------------------

int CDecisionRecord::nGetTailCover(int n) const {
  // The caller's n is only a lower bound. With a tail of three kana and one punctuation byte and n
  // = 1, the result is 3 when the attributes let the tail stay with the word, and 1 when b[10] or
  // the 0xF9 bits of b[11] are set. The punctuation is kept only when n reaches it.
  const int t = R() - H();
  const int m = std::max(0, std::min(n, t));
  int i = t;
  while (i > 0 && IsSentencePunct(YomiAt(H() + i - 1))) --i;
  if (i > 0) {
    WORDATTR a;
    // The derived attributes matter here: GetWordAttr can set 0x40 in b[10] for a record without
    // inflection, and that lets the tail be dropped.
    GetWordAttr(&a);
    if ((n <= 0 && !Inflects(a)) || a.b[10] != 0 || (a.b[11] & 0xF9)) i = 0;
  }
  return std::max(i, m);
}

int CDecisionRecord::nCover(int bPartial, int nLimit) const {
  // nLimit counts from the start of the reading, nGetTailCover from the end of the head. A limit
  // inside the head turns negative and covers no tail bytes by itself.
  if (!bPartial || nLimit == kDecisionNoLimit) return R() - H();
  return nGetTailCover(nLimit - H());
}

int CDecisionRecord::nGetYomiLen(int bPartial, int nLimit) const {
  if (!bPartial) return R();
  return H() + nCover(bPartial, nLimit);
}

int CDecisionRecord::nGetInflLen(int bPartial, int nLimit) const {
  const int b = InflByte();
  // The inflection is the first part of the tail, so a use that keeps no tail has none either.
  if (bPartial && b != 0 && nCover(bPartial, nLimit) == 0) return 0;
  return b;
}

int CDecisionRecord::nGetHyokiLen(int bPartial, int nLimit) {
  int len = W();
  if (bPartial) {
    const int c = nCover(bPartial, nLimit);
    const int t = R() - H();
    if (c == 0) {
      len = HW();
    } else if (t == c + 1) {
      len = W() - 1;
    } else if (c >= t) {
      len = W();
    } else {
      // A voicing mark is a reading byte of its own but shares the written unit of its kana. With
      // a head of 2 units and 3 covered bytes, one of them a mark, the length is 2 + 2 = 4, never
      // more than the record's own.
      len = HW();
      for (int k = 0; k < c; ++k) {
        if (!IsVoicingMark(YomiAt(H() + k))) ++len;
      }
      len = std::min(len, W());
    }
  }
  // The built written form holds at most 100 units (the engine's limit for a written form); a
  // longer record is used by its first 100, so that this length never runs past pGetHyoki.
  len = std::min(len, 100);
  hyokiLen_ = len;
  return len;
}

char16_t CDecisionRecord::HyokiUnit(int i) const {
  if (i < 0 || i >= W()) return 0;
  const int at = hr::kYomi + R() + 2 * i;
  return char16_t((image_[at] << 8) | image_[at + 1]);
}

// Built on the first call after a Bind and kept until the next. The pointer leads into the view
// itself, so its text does not outlast the next Bind.
const char16_t* CDecisionRecord::pGetHyoki() {
  if (!hyokiBuilt_) {
    const int w = std::min(W(), 100);
    for (int i = 0; i < w; ++i) hyoki_[i] = HyokiUnit(i);
    hyoki_[w] = 0;
    hyokiBuilt_ = true;
  }
  return hyoki_;
}

// pDest needs room for up to 100 units, and no terminating zero is written.
int CDecisionRecord::nCopyHyoki(char16_t* pDest) {
  const int w = std::min(W(), 100);
  std::memmove(pDest, pGetHyoki(), size_t(w) * 2);
  return w;
}

// Word attributes ------------------------------------------------------------------------------

void CDecisionRecord::GetWordAttr(WORDATTR* pAttr) const {
  WORDATTR& a = *pAttr;
  std::memset(&a, 0, sizeof(a));
  if (!shapeOk_) return;
  // The record stores only bytes 9 to 14 of the attributes. Byte 4 (the particle mark) and byte 15
  // (the ending code) are worked out below, and the rest stay zero.
  std::memcpy(a.b + 9, pGetAttrBytes(), kHistAttrBytes);
  const int r = R(), h = H(), kind = nGetKind();
  // Bare-particle mark: particles written in kana.
  if (kind == kHistMarked) {
    a.b[4] |= 0x80;
  } else if (kind == kHistText || (a.b[10] & 0xC0) ||
             (a.b[10] == 0 && a.b[11] == 0 && a.b[12] == 0)) {
    int n = r;
    while (n > 0 && IsSentencePunct(YomiAt(n - 1))) --n;
    if (n >= 1 && n <= 2 && n <= h && W() > 0) {
      const uint32_t cls = GetCharClass(HyokiUnit(0), 0);
      const uint8_t low = uint8_t(cls & 0xFF), mark = uint8_t((cls >> 8) & 0xFF);
      const uint8_t y0 = YomiAt(0);
      // The class of the first written unit must be the very kana of the reading, without a mark.
      // A two-byte reading such as か plus its voicing mark must instead be written as one unit
      // that carries the mark.
      if (n == 1 && OneOf(y0, {kNo, kNi, kHe, kTo, kMo, kHa, kYa, kWo}) && low == y0 && mark == 0) {
        a.b[4] |= 0x80;
      } else if (n == 2 && YomiAt(1) == kDaku && (y0 == kKa || y0 == kTe) && low == y0 &&
                 mark == kDaku) {
        a.b[4] |= 0x80;
      }
    }
  }
  // Ending form code.
  if (a.b[12] == 0 && !(a.b[11] & 0x03)) return;
  // The ending is judged by the last kana of the inflection. With h = 2 and b = 2 the index is 3;
  // if a voicing mark stands there, d comes from index 2, so か and が give the same code.
  const int b = InflByte();
  uint8_t d = 0;
  if (b > 0) {
    int idx = h + b - 1;
    d = YomiAt(idx);
    if (IsVoicingMark(d)) d = YomiAt(idx - 1);
  }
  // The groups are tried in a fixed order and the first one with a bit set in g decides, even if g
  // has bits of later groups.
  const uint8_t g = a.b[12];
  uint8_t code = 0;
  // The code follows the vowel of the last kana: a and o share 0x80, i gives 0x40, u 0x30 and e
  // 0x0C, while ん and small っ give 0x42.
  if (g & 0x80) {
    if (OneOf(d, {kA, kKa, kSa, kTa, kNa, kHa, kMa, kRa, kWa, kO, kKo, kSo, kTo, kNo, kHo, kMo, kRo}))
      code = 0x80;
    else if (OneOf(d, {kI, kKi, kShi, kChi, kNi, kHi, kMi, kRi})) code = 0x40;
    else if (d == kN || d == kSmallTsu) code = 0x42;
    else if (OneOf(d, {kU, kKu, kSu, kTsu, kNu, kFu, kMu, kRu})) code = 0x30;
    else if (OneOf(d, {kE, kKe, kSe, kTe, kNe, kHe, kMe, kRe})) code = 0x0C;
  } else if (g & 0x40) {
    if (b == 0) code = 0xC0;
    else if (d == kRu) code = 0x30;
    else if (d == kRe) code = 0x08;
    else if (d == kRo || d == kYo) code = 0x04;
  } else if (g & 0x04) {
    // With no inflection bytes there is no last kana to judge by, so the first kana of the reading
    // picks the code.
    if (b == 0 && YomiAt(0) == kKo) code = 0x80;
    else if (b == 0 && YomiAt(0) == kKi) code = 0x40;
    else if (d == kRu) code = 0x30;
    else if (d == kRe) code = 0x08;
    else if (d == kI) code = 0x04;
  } else if (g & 0x38) {
    // Without an inflection the word gives up the 0x30 bits and counts by b[10] instead: b[12] =
    // 0x20 with b[10] = 0 becomes 0 and 0x40. Inflects and nGetClassByte rely on this change.
    if (b == 0 && !(g & 0x08)) {
      a.b[15] = 0;
      a.b[10] |= 0x40;
      a.b[12] = uint8_t(a.b[12] & ~0x30);
      return;
    }
    if (b == 0) {
      if (h == 1 && (YomiAt(0) == kSe || YomiAt(0) == kSa)) code = 0x80;
      else if (h == 1 && YomiAt(0) == kShi) code = 0x40;
    } else {
      if (d == kRu) code = 0x30;
      else if (d == kRe) code = 0x08;
      else if (d == kRo || d == kYo) code = 0x04;
      else if (d == kSe || d == kSa) code = 0x80;
      else if (d == kShi) code = 0x40;
      if ((g & 0x20) && a.b[10] == 0) a.b[10] = 0x40;
    }
  } else if (g & 0x03) {
    if (d == kRo) code = 0x80;
    else if (d == kKu) code = 0x40;
    else if (d == kSmallTsu || d == kU) code = 0x42;
    else if (d == kI || d == kShi) code = 0x30;
    else if (d == kRe) code = 0x08;
  } else {  // adjectival nouns
    // The masks tested above cover all eight bits of g, so this branch is reached only with b[12]
    // zero, for records that the low bits of b[11] let past the early return.
    if (b == 0) code = 0x01;
    else if (d == kRo) code = 0x80;
    else if (d == kSmallTsu) code = 0x42;
    else if (d == kTe || d == kNi) code = 0x40;
    else if (d == kTa) code = 0x20;
    else if (d == kNa) code = 0x10;
    else if (d == kRa) code = 0x08;
    else if (d == kRu) code = 0x30;
  }
  a.b[15] = code;
}

// Only the low 12 bits of the record number fit. Record 5 gives 0x80402005 with source tag 0 and
// 0xC0402005 with any other.
uint32_t CDecisionRecord::nGetBunsetsuFlags() const {
  uint32_t f = 0x80402000u | uint32_t(record_ & 0xFFF);
  if (source_ != 0) f |= 0x40000000u;
  return f;
}

int CDecisionRecord::TailEndBits(const WORDATTR& attr, int nPos, int nLen) const {
  if (nLen == 0) return Inflects(attr) ? attr.b[15] : 0;
  // Negative when a partial use covers fewer tail bytes than the inflection has, since nGetInflLen
  // still reports the full inflection then.
  if (nLen < 0) return 0;
  const int at = H() + nPos;
  auto Y = [&](int k) { return YomiAt(at + k); };
  // These particles count only when they are the whole stretch, and must be tried before the rules
  // on the last kana: から would otherwise end in ら and give 0x08 instead of 0x81.
  if (attr.b[10] != 0) {
    if (nLen == 1 && Y(0) == kHe) return 0x81;
    if (nLen == 2 && ((Y(0) == kKa && Y(1) == kDaku) || (Y(0) == kKa && Y(1) == kRa) ||
                      (Y(0) == kTe && Y(1) == kDaku) || (Y(0) == kYo && Y(1) == kRi)))
      return 0x81;
    if (nLen == 3 && Y(0) == kMa && Y(1) == kTe && Y(2) == kDaku) return 0x81;
  }
  const uint8_t x = Y(nLen - 1);
  const uint8_t y = nLen >= 2 ? Y(nLen - 2) : 0;
  if (x == kWo || x == kNi) return 0x21;
  if (x == kTe) return 0x11;
  if (x == kHa) return 0x09;
  if (x == kTo) return nLen >= 2 && y != kKo ? 0x05 : 0;
  if (x == kNo) {
    if (y == kMo) return 0x01;
    if (nLen >= 3 && y == kDaku && Y(nLen - 3) == kTa) return 0x01;
    return 0x41;
  }
  if (OneOf(x, {kI, kSu, kTa, kNu, kRu, kN})) return 0x30;
  if (x == kU) return 0x20;
  if (x == kNa) return 0x10;
  if (x == kRa) return nLen >= 2 ? 0x08 : 0x04;
  if (x == kYo || x == kRo) return 0x04;
  if (OneOf(x, {kKu, kSe, kRi, kRe})) return 0x40;
  // The mark is the last byte, so the kana it belongs to is the one before: ず and で give 0x40, だ
  // 0x10, ば 0x01.
  if (x == kDaku) {
    if (y == kSu || y == kTe) return 0x40;
    if (y == kTa) return 0x10;
    if (y == kHa) return 0x01;
  }
  return 0;
}

int CDecisionRecord::nGetEndClass(int bPartial, int nLimit) const {
  const int h = H();
  // e is the number of tail bytes left after the inflection, less one for a closing punctuation
  // byte. It selects between the word's own attributes (0) and the kana attached to it.
  int e = (bPartial ? nCover(bPartial, nLimit) : R() - h) - nGetInflLen(bPartial, nLimit);
  const int L = nGetYomiLen(bPartial, nLimit);
  if (e > 0 && IsSentencePunct(YomiAt(L - 1))) --e;
  WORDATTR attr;
  GetWordAttr(&attr);
  const uint8_t A10 = attr.b[10], A11 = attr.b[11], A12 = attr.b[12];
  // Nothing follows the word, so its attributes decide and the first bit found wins: b[11] = 0x48
  // gives 8, not 32.
  if (e == 0 && (A10 != 0 || (A11 & 0xF9))) {
    if (A11 & 0x40) return 8;
    if (A11 & 0x30) return 1;
    if (A11 & 0x08) return 32;
    if (A10 & 0x03) return 5;
    if (A10 & 0xC0) return (attr.b[0] & 0x08) ? 20 : 4;
    if (A10 & 0x20) return 16;
    if (A11 & 0x80) return 2;
    if (A10 & 0x0C) return ((A10 & 0x04) && !(A10 & 0x08)) ? 22 : 6;
    if (!(A11 & 0x01)) return 0;
    const int t = TailEndBits(attr, 0, 0);
    if (t & 0x01) return 1;
    if (t & 0x10) return 8;
    if (t & 0x40) return 2;
    return 0;
  }
  const int f = TailEndBits(attr, nGetInflLen(bPartial, nLimit), e);
  if (!(f & 0x01)) {
    if (f & 0x10) return 8;
    if ((A11 & 0x80) && (f & 0x40) && e == 1) return 2;
    if (e == 0 && (f & 0x40)) return 2;
    return 0;
  }
  // Bits are tested in this order because the codes overlap. A lone を gives 0x21 and so 2, の gives
  // 0x41 and so 8, and は gives 0x09, which is 7 only after a word with a 0xC0 bit in b[10].
  if (f & 0x80) return 3;
  if (f & 0x40) return 8;
  if (f & 0x30) return 2;
  if ((f & 0x08) && (A10 & 0xC0) && e == 1) return 7;
  if ((f & 0x04) && (A12 != 0 || (A11 & 0x02))) return 9;
  return 0;
}

int CDecisionRecord::nGetClassByte() const {
  WORDATTR a;
  GetWordAttr(&a);
  if (a.b[12] != 0 || (a.b[11] & 0x02)) return 0x20;
  if (a.b[10] & 0xEC) return 0x80;
  if (!(a.b[11] & 0x01)) return (a.b[11] & 0x80) ? 0x80 : 0x40;
  // A zero bPartial takes the whole record, so the limit passed here has no effect.
  if (nGetEndClass(0, 0) == 2) return 0x80;
  return (a.b[11] & 0x80) ? 0x80 : 0x40;
}

// pAttr must come from this same record, because the kind, head and written form are read from the
// view.
bool CDecisionRecord::bIsBareParticle(const WORDATTR* pAttr) const {
  const WORDATTR& a = *pAttr;
  if (!(a.b[4] & 0x80)) return false;
  if (nGetKind() == kHistText) return true;
  if (a.b[10] < 0x40) return a.b[9] == 0 && a.b[10] == 0 && a.b[11] == 0 && a.b[12] == 0;
  // GetWordAttr sets the mark for kind kHistMarked without looking at the text, so the head is
  // compared with its written form here.
  const int h = H();
  if (h > 2 || W() == 0) return false;
  const uint32_t cls = GetCharClass(HyokiUnit(0), 0);
  const uint8_t low = uint8_t(cls & 0xFF), mark = uint8_t((cls >> 8) & 0xFF);
  const uint8_t y0 = YomiAt(0);
  if (h == 1) return OneOf(y0, {kWo, kTo, kNi, kNo, kHa, kHe, kMo, kYa}) && low == y0 && mark == 0;
  if (h == 2 && YomiAt(1) == kDaku && (y0 == kKa || y0 == kTe)) return low == y0 && mark == kDaku;
  return false;
}

bool CDecisionRecord::bIsValid() const {
  if (!shapeOk_) return false;
  const int kind = nGetKind();
  if (kind < 1 || kind > 5) return false;
  const int r = R(), w = W(), hw = HW(), b2 = InflByte();
  const int h = image_[hr::kHeadYomi];
  if (r > 60) return false;
  if (h > r) return false;
  const int tail = r - h;
  // Only an unconverted text or the first record of a new source may have no reading, and then it
  // can have no inflection either.
  if (r == 0) {
    if ((kind != kHistText && kind != kHistNewSource) || tail != 0 || b2 != 0) return false;
  } else {
    if (h < 1 || b2 > tail) return false;
  }
  if (kind == kHistText) return w >= 1 && w <= 100 && w == hw;
  if (w <= 0 || w < hw || w > 80 || hw > 64) return false;
  if (tail == 0) return w == hw;
  // Each written unit of the tail needs at least one reading byte. Three bytes can stand for two
  // units when one is a voicing mark, but never for four.
  return w > hw && tail >= w - hw;
}

int CDecisionRecord::MakeBunsetsu(BUNSETSUREC* pClause, int bPartial, int nLimit) const {
  std::memset(pClause, 0, sizeof(*pClause));
  // A length in bytes, two per unit. A valid record has at most 100 head units, so 200 still fits;
  // 128 units would wrap to 0.
  pClause->headHyokiLen = uint8_t(2 * HW());
  pClause->tailYomiLen = uint8_t(bPartial ? nCover(bPartial, nLimit) : R() - H());
  pClause->flags = nGetBunsetsuFlags();
  GetWordAttr(&pClause->attr);
  pClause->midLen = uint8_t(nGetInflLen(bPartial, nLimit));
  pClause->bunClass = uint8_t(nGetEndClass(bPartial, nLimit));
  pClause->srcByte = uint8_t(nGetClassByte());
  return pClause->srcByte;
}

// Comparisons -----------------------------------------------------------------------------------

bool CDecisionRecord::bMatchYomi(const uint8_t* pText, int nLen, int nFlags) {
  // A true result leaves 0 when the text ends with the compared reading, 1 when the reading goes
  // on, and -1 when the text runs past it; a false result also leaves -1. Callers therefore need
  // both the result and nGetMatch.
  matchState_ = -1;
  if (!shapeOk_ || !pText || nLen < 0) return false;
  const int len = (nFlags & kMatchWhole) ? R() : H();
  if (nLen < len) {
    if (nFlags & kMatchExact) return false;
    for (int i = 0; i < nLen; ++i) {
      if (!bSameByte(pText[i], YomiAt(i))) return false;
    }
    // A typed か is not the start of が, although its byte is the same, unless the options say a
    // mark may still be typed.
    if (IsVoicingMark(YomiAt(nLen)) && !bVoicedPending()) return false;
    matchState_ = 1;
    return true;
  }
  if (nLen > len) {
    if (!(nFlags & (kMatchWhole | kMatchChain))) return false;
    // The same rule from the other side: a mark just past the record's end would change its last
    // kana.
    if (IsVoicingMark(pText[len])) return false;
  }
  for (int i = 0; i < len; ++i) {
    if (!bSameByte(pText[i], YomiAt(i))) return false;
  }
  matchState_ = nLen == len ? 0 : -1;
  return true;
}

bool CDecisionRecord::bMatchYomiEx(const uint8_t* pText, int nLen, const FOLLOWLIST* pFollow,
                                   int nFlags) {
  if (!bMatchYomi(pText, nLen, nFlags)) return false;
  if (!pFollow || pFollow->count <= 0 || matchState_ == -1) return true;
  if (matchState_ == 0) {
    matchState_ = -1;  // the follow-on must come from the next record
    return true;
  }
  const int len = (nFlags & kMatchWhole) ? R() : H();
  const int n = std::min(pFollow->count, kMaxFollow);
  for (int k = 0; k < n; ++k) {
    const uint8_t* s = pFollow->item[k];
    const int sl = pFollow->len[k];
    // A string that would run past the end of the compared reading cannot be checked in full and
    // is passed over.
    if (!s || sl <= 0 || nLen + sl > len) continue;
    bool same = true;
    for (int i = 0; i < sl && same; ++i) same = bSameByte(s[i], YomiAt(nLen + i));
    if (!same) continue;
    // With 2 bytes typed and a reading of 4, a follow-on of 2 bytes completes it (0) and one of 1
    // byte leaves more to come (1).
    matchState_ = nLen + sl == len ? 0 : 1;
    return true;
  }
  matchState_ = -1;
  return false;
}

bool CDecisionRecord::bSameChar(uint8_t b, char16_t c) const {
  if (b >= 0xA6 && b <= 0xE4) return false;
  // Full-width forms become ASCII: U+FF21 gives 0x41, the letter A.
  if (c >= 0xFF01 && c <= 0xFF5E) c = char16_t(c - 0xFF01 + 0x21);
  else if (c == 0x3000) c = u' ';
  // Must come before the cast to a byte, which would turn U+3042 into 0x42 and match it with the
  // letter B.
  if (c >= 0x80) return false;
  return bSameByte(b, uint8_t(c));
}

template <typename Same>
bool CDecisionRecord::bMatchWritten(int nLen, int nFlags, Same same) {
  matchState_ = -1;
  if (!shapeOk_ || nLen < 0) return false;
  const int len = (nFlags & kMatchWhole) ? W() : HW();
  // Unlike the reading, the written form never matches text longer than itself, whatever the
  // flags.
  if (len < nLen) return false;
  for (int i = 0; i < nLen; ++i) {
    if (!same(i, HyokiUnit(i))) return false;
  }
  if (len == nLen) {
    matchState_ = 0;
    return true;
  }
  if (nFlags & kMatchExact) return false;
  matchState_ = 1;
  return true;
}

bool CDecisionRecord::bMatchHyokiBytes(const uint8_t* pBytes, int nLen, int nFlags) {
  if (!pBytes) return (matchState_ = -1, false);
  return bMatchWritten(nLen, nFlags, [&](int i, char16_t u) { return bSameChar(pBytes[i], u); });
}

bool CDecisionRecord::bMatchHyoki(const char16_t* pText, int nLen, int nFlags) {
  if (!pText) return (matchState_ = -1, false);
  return bMatchWritten(nLen, nFlags, [&](int i, char16_t u) { return pText[i] == u; });
}

bool CDecisionRecord::bMatchBoth(const uint8_t* pBytes, int nByteLen, const char16_t* pText,
                                 int nLen, int nFlags) {
  // The written text is held against the head only, even when the reading is compared whole. The
  // match state left behind is that of the reading, which is compared last.
  if (!bMatchHyoki(pText, nLen, (nFlags & ~kMatchWhole) | 0x01)) return false;
  return bMatchYomi(pBytes, nByteLen, nFlags);
}

}  // namespace ovra::core
