// Relation matching between the candidates of a segment pair: the dictionary keeps, with many
// words, keys and code lists in a grammar block, partner words in a link block and relation
// codes. A key of one candidate found in a list of the other gives a 24-bit code, which is
// evaluated against the grammar of the two segments into a strength (1 to 5); the first rule
// that gives one records the pair. Every list is read in place in the text pool, through the
// section index, which holds only sections that lie whole in their block.
#include <algorithm>
#include <cstring>

#include "ime/core/henkan_engine.h"
#include "ime/core/segment_side.h"

namespace ovra::core {

namespace {

// Bytes 9-12 of a WORDATTR by compact part-of-speech code 1-41, and bytes 13-14 for codes 23-32.
const uint8_t kCompactClass[41][4] = {
    {0x00, 0x80, 0x00, 0x00}, {0x80, 0x80, 0x00, 0x00}, {0x40, 0x80, 0x00, 0x00}, {0x20, 0x80, 0x00, 0x00},
    {0x10, 0x80, 0x00, 0x00}, {0x08, 0x80, 0x00, 0x00}, {0x04, 0x80, 0x00, 0x00}, {0x02, 0x80, 0x00, 0x00},
    {0x00, 0x40, 0x00, 0x20}, {0x00, 0x80, 0x00, 0x10}, {0x00, 0x80, 0x00, 0x02}, {0x00, 0x80, 0x00, 0x22},
    {0x00, 0x20, 0x00, 0x00}, {0x00, 0x00, 0x80, 0x00}, {0x00, 0x00, 0x40, 0x00}, {0x00, 0x00, 0x20, 0x00},
    {0x00, 0x00, 0x10, 0x00}, {0x00, 0x00, 0x10, 0x00}, {0x00, 0x02, 0x00, 0x00}, {0x00, 0x01, 0x00, 0x00},
    {0x00, 0x08, 0x00, 0x00}, {0x00, 0x04, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x80}, {0x00, 0x00, 0x00, 0x80},
    {0x00, 0x00, 0x00, 0x80}, {0x00, 0x00, 0x00, 0x80}, {0x00, 0x00, 0x00, 0x80}, {0x00, 0x00, 0x00, 0x80},
    {0x00, 0x00, 0x00, 0x80}, {0x00, 0x00, 0x00, 0x80}, {0x00, 0x00, 0x00, 0x80}, {0x00, 0x00, 0x00, 0x80},
    {0x00, 0x00, 0x00, 0x40}, {0x00, 0x00, 0x00, 0x04}, {0x00, 0x00, 0x00, 0x28}, {0x00, 0x00, 0x00, 0x10},
    {0x00, 0x00, 0x00, 0x02}, {0x00, 0x00, 0x00, 0x01}, {0x00, 0x00, 0x02, 0x00}, {0x00, 0x00, 0x01, 0x00},
    {0x00, 0x00, 0x08, 0x00},
};
const uint8_t kCompactRows[10][2] = {{0x40, 0x10}, {0x20, 0x00}, {0x10, 0x00}, {0x08, 0x00}, {0x04, 0x00},
                                     {0x02, 0x00}, {0x01, 0x00}, {0x00, 0x88}, {0x80, 0x00}, {0x00, 0x40}};

constexpr uint32_t kBit(int n) { return 1u << n; }

// The bytes fill the top of the word and the low byte stays zero, so the flags tested below come
// from the later bytes: 0x80000, 0x40000 and 0x20000 are bits 0x08, 0x04 and 0x02 of the second
// byte, and 0x200 is bit 0x02 of the third.
uint32_t CodeWord(const uint8_t* c) {
  return (uint32_t(c[0]) << 24) | (uint32_t(c[1]) << 16) | (uint32_t(c[2]) << 8);
}

}  // namespace

int CHenkanEngine::WordAttrFromCode(WORDATTR* out, int code) {
  std::memset(out->b, 0, sizeof(out->b));
  if (code < 1 || code > 41) return code;
  std::memcpy(out->b + 9, kCompactClass[code - 1], 4);
  if (code >= 23 && code <= 32) std::memcpy(out->b + 13, kCompactRows[code - 23], 2);
  return code;
}

// The result is the number of bytes taken, which nMatchPartnerList adds to its position: a set top
// bit in the fourth byte means that two more bytes follow. A wrong count here would misplace every
// later field of the list.
int CHenkanEngine::WordAttrFromBytes(WORDATTR* out, const uint8_t* b) {
  std::memset(out->b, 0, sizeof(out->b));
  std::memcpy(out->b + 9, b, 4);
  if (b[3] & 0x80) {
    out->b[13] = b[4];
    out->b[14] = b[5];
    return 6;
  }
  return 4;
}

void CHenkanEngine::HyokiFromBigEndian(char16_t* out, const uint8_t* bytes, int byteCount) {
  for (int i = 0; i + 1 < byteCount; i += 2) out[i / 2] = char16_t((bytes[i] << 8) | bytes[i + 1]);
}

// The tests run in order of precedence: a byte 12 of 0x05 gives 1 although its low bits are set,
// and byte 11 matters only when byte 12 is zero.
int CHenkanEngine::nClassOfAttr(const uint8_t* a) {
  if (a[12] > 3) return 1;
  if (a[12] & 0x03) return 2;
  if (a[11] & 0x02) return 3;
  return 0;
}

// The arguments are not interchangeable. y must have a byte 12 or the 0x02 bit of byte 11, so
// nClassOfAttr(y) is 1, 2 or 3 whenever this holds.
bool CHenkanEngine::bConnects(const uint8_t* x, const uint8_t* y) const {
  const bool yVerb = y[12] || (y[11] & 0x02);
  if ((x[10] & 0xCC) && yVerb) return true;
  return (x[11] & 0x02) && yVerb && !bTailStartsNaDa();
}

bool CHenkanEngine::bHasRelation(int side) const {
  const SECTIONINDEX* idx = side == 1 ? pLeftSec : pRightSec;
  const uint8_t* pool = CachePool();
  if (!idx || !pool || !idx->at[sec::kCodes]) return false;
  const uint8_t* list = pool + idx->at[sec::kCodes];
  for (int i = 0; i < list[0]; ++i) {
    if (list[1 + 2 * i] == connClass && (connValue == 255 || list[2 + 2 * i] == connValue)) return true;
  }
  return false;
}

int CHenkanEngine::nPlainStrength() const { return bSpanTest() ? 4 : 5; }

// Flags 30 and 29 weaken the pair outright, flags 31 and 23 only when the left candidate lacks the
// relation. With flag 31, no relation and no span test the result is 2 + 1 = 3; with the relation
// it is 4 + 1 = 5.
int CHenkanEngine::nParticleStrength(uint32_t p) const {
  const bool weak = (p & (kBit(30) | kBit(29))) || ((p & (kBit(31) | kBit(23))) && !bHasRelation(1));
  return (weak ? 2 : 4) + (bSpanTest() ? 0 : 1);
}

// Vetoes a left tail before its particles are compared with the code. Under the span test only the
// side's own record counts; otherwise the verdict rests on segment 2 at the analysed position and,
// when pairResult[2] is set, also on segment 3.
bool CHenkanEngine::bLeftTailOk(uint32_t p) {
  const uint8_t* left = pSideLeft ? pSideLeft->pRecord : nullptr;
  if (bSpanTest()) return !(left && (left[sg::kAttr + 12] & 0x30) && pSideLeft->nKind != 10);
  const int a = analysedPos;
  const uint8_t* q = pGetSeg(2, a);
  const uint8_t* qc = pGetSegCond(2, a);
  if (!q || !qc) return false;
  if (((p & kBit(23)) && !(qc[11] & 0x80)) || qc[12] > 3) return false;
  // The checks below compare this length with the ending they look for, so that bytes of the head
  // are not taken for a particle.
  const int qtail = q[sg::kLen] - q[sg::kHead];
  if (pairResult[2].state) {
    const uint8_t* c3 = pGetSegCond(3, a);
    const PAIRRESULT& r = pairResult[2];
    if (q[sg::kClass] != 2 && (r.attr[12] > 3 || ((r.attr[12] & 0x02) && c3 && c3[12] > 3))) return false;
    const int end = nGetSegOffset(3, a);
    auto endsWith = [&](uint8_t x, uint8_t y) { return ByteAt(end - 2) == x && ByteAt(end - 1) == y; };
    if (qtail > 1 && endsWith(0xC6, 0xCA)) return false;                             // ﾆﾊ
    if (qtail > 2 && ByteAt(end - 3) == 0xC9 && endsWith(0xC3, 0xDE)) return false;  // ﾉﾃﾞ
    const int ie = nGetSegOffset(2, a) + q[sg::kPart];
    if (qtail > 1 && ByteAt(ie) == 0xBA && ByteAt(ie + 1) == 0xC4) return false;  // ｺﾄ
  }
  if (a != pairCurPos && qtail == 0 && ((qc[10] & 0xCC) || (qc[11] & 0x02))) return false;
  return true;
}

// Agreement comes in two ways: the code names a particle that the tail has, or the right tail has
// an ending, such as a passive or causative one, that lets flag 31 stand for 30 or 29, or the
// reverse. The flags found go out through particles even when the answer is false; without a tail
// they are zero.
bool CHenkanEngine::bTailAgrees(uint32_t f, uint32_t* particles) {
  const uint8_t* lt = nullptr;
  const int ln = nTailOf(0, &lt);
  *particles = 0;
  if (ln == 0) return false;
  const uint32_t p = nParticleFlags(lt, ln);
  *particles = p;
  if (pSideLeft->nKind != 21 && !bLeftTailOk(p)) return false;
  if (f & p) return true;
  const uint8_t* rt = nullptr;
  const int rn = nTailOf(1, &rt);
  if (rn == 0) return false;
  const CANDENTRY* r = CacheEntry(rightEntry);
  const uint8_t* ra = r ? r->attr : nullptr;
  if ((f & kBit(31)) && (p & kBit(30))) return bPassiveOrCausative(rt, rn, 2);
  if ((f & kBit(31)) && (p & kBit(29))) {
    // Flag 29 is held to more than flag 30: the left tail must be a single byte, and for a right
    // class with bit 0x80 a tail with ｻﾚ as its second and third bytes also needs the left
    // candidate to have the relation.
    return bPassiveOrCausative(rt, rn, 1) && checkKind != 6 && ln == 1 && ra && !(ra[3] & 0x02) &&
           (!(ra[12] & 0x80) || rn < 3 || !(rt[1] == 0xBB && rt[2] == 0xDA) || bHasRelation(1));
  }
  if ((f & kBit(30)) && ((p & kBit(31)) || ((p & kBit(23)) && ln == 1))) {
    const uint8_t* rc = pSideRight->pRecord;
    return bPassiveOrCausative(rt, rn, 1) || bDesireEnding(rt, rn) || bEaseEnding(rt, rn) ||
           bTeAruEnding(rt, rn) || (bDekiEnding(rt, rn) && rc && (rc[sg::kAttr + 12] & 0x20));
  }
  return false;
}

// Code evaluators -------------------------------------------------------------------------------

namespace {

// Bit 0x200 is a demand and a permit at once: with it, one of the two records must have a kPre1,
// and without it a right record whose kKind is set is refused. A null record counts as having
// neither.
bool PrefixGuard(uint32_t f, const uint8_t* left, const uint8_t* right) {
  if ((f & 0x200) && !(left && left[sg::kPre1]) && !(right && right[sg::kPre1])) return false;
  if (right && right[sg::kKind] && !(f & 0x200)) return false;
  return true;
}

bool ThreeByteDeki(const uint8_t* t, int n) { return n == 3 && t[0] == 0xC3 && t[1] == 0xDE && t[2] == 0xB7; }

}  // namespace

// Reads the code in up to three ways: the left word before a predicate, the left word as a
// predicate itself, and last by head test or particle alone. A left word of class 3 may fall
// through from one to the next, which is what the a != 3 exits allow; 0 means that nothing fits.
// Both sides and both candidates must be set, which nMatchRelations checks beforehand.
int CHenkanEngine::nEvalCode(uint32_t f) {
  const uint8_t* lrec = pSideLeft->pRecord;
  const uint8_t* rrec = pSideRight->pRecord;
  if (!PrefixGuard(f, lrec, rrec)) return 0;
  const uint8_t* la = CacheEntry(leftEntry)->attr;
  const uint8_t* ra = CacheEntry(rightEntry)->attr;
  const int a = nClassOfAttr(la), b = nClassOfAttr(ra);
  const bool h = bLeftHeadTest();
  if (bConnects(la, ra)) {
    uint32_t p = 0;
    if (h) {
      if ((f & 0x80000) && b >= 1 && b <= 3) return 4;
    } else if (bTailAgrees(f, &p)) {
      if (b == 1) return nParticleStrength(p);
      if (b == 2 || b == 3) return nPlainStrength();
    }
    if (a != 3) return 0;
  }
  if (a != 0) {
    if ((f & 0x40000) && bSideTest(0)) return b ? 5 : a == 1 ? 4 : 2;
    if ((f & 0x20000) && !bSideTest(0)) {
      const uint8_t* t = nullptr;
      const int n = nTailOf(0, &t);
      return ((la[12] & 0x20) && ThreeByteDeki(t, n)) ? 0 : 5;
    }
    if (a != 3) return 0;
  }
  if (h) return (f & 0x80000) ? 1 : 0;
  const uint8_t* t = nullptr;
  const int n = nTailOf(0, &t);
  return (nParticleFlags(t, n) & f) ? 4 : 0;
}

// Judges the right candidate by its own tail and answers 1 or 0 as yes or no, not as a strength;
// nRuleKeyList8Both uses it as a gate before nEvalCode gives the strength.
int CHenkanEngine::nEvalCodeRight(uint32_t f) {
  const uint8_t* lrec = pSideLeft->pRecord;
  const uint8_t* rrec = pSideRight->pRecord;
  if (!PrefixGuard(f, lrec, rrec)) return 0;
  const uint8_t* ra = CacheEntry(rightEntry)->attr;
  const uint8_t* t = nullptr;
  const int n = nTailOf(1, &t);
  if (n == 0 && (f & 0x80000)) return 1;
  const int c = nClassOfAttr(ra);
  if (c) {
    if ((f & 0x40000) && bSideTest(1)) return 1;
    if ((f & 0x20000) && !bSideTest(1) && !((ra[12] & 0x20) && ThreeByteDeki(t, n))) return 1;
    if (c != 3) return 0;
  }
  return (n && (nParticleFlags(t, n) & f)) ? 1 : 0;
}

// A 5-byte item has one code, so matchingSide decides how it is read: for 1 the left word must
// have a byte 12 and is judged by bSideTest; for 2 only the right word may have one, and the left
// word's head test or particle decides.
int CHenkanEngine::nEvalCodeSide(uint32_t f) {
  const uint8_t* lrec = pSideLeft->pRecord;
  const uint8_t* rrec = pSideRight->pRecord;
  if (!PrefixGuard(f, lrec, rrec)) return 0;
  const uint8_t* la = CacheEntry(leftEntry)->attr;
  const uint8_t* ra = CacheEntry(rightEntry)->attr;
  if (matchingSide == 1) {
    if (!la[12] || (ra[12] && !(ra[12] & 0x30))) return 0;
    const int a = nClassOfAttr(la);
    if ((f & 0x40000) && bSideTest(0)) return a == 1 ? 4 : (a == 2 || a == 3) ? 2 : 0;
    if ((f & 0x20000) && !bSideTest(0)) return 5;
    return 0;
  }
  if (la[12] || !ra[12]) return 0;
  const int a = nClassOfAttr(ra);
  if ((f & 0x80000) && bLeftHeadTest() && a >= 1 && a <= 3) return 4;
  uint32_t p = 0;
  if (bTailAgrees(f, &p)) {
    if (a == 1) return nParticleStrength(p);
    if (a == 2 || a == 3) return nPlainStrength();
  }
  return 0;
}

// One byte serves both directions: the high four bits for matchingSide 1, the low four for 2. In
// each half the 8 asks for the head test and gives 1, the 4 asks for a tail and gives 4, and the 2
// adds that the tail must carry flag 23. So 0x60 on side 1 needs a tail with that flag.
int CHenkanEngine::nEvalFlagByte(uint8_t g) {
  const uint8_t* rrec = pSideRight->pRecord;
  if (rrec && rrec[sg::kKind]) return 0;
  const bool side1 = matchingSide == 1;
  if (bLeftHeadTest()) return ((!side1 && (g & 0x08)) || (side1 && (g & 0x80))) ? 1 : 0;
  if (!((!side1 && (g & 0x04)) || (side1 && (g & 0x40)))) return 0;
  const uint8_t* t = nullptr;
  const int n = nTailOf(0, &t);
  if (n == 0) return 0;
  if (((side1 && (g & 0x20)) || (!side1 && (g & 0x02))) && !(nParticleFlags(t, n) & kBit(23))) return 0;
  return bIsKanaByte(t[n - 1]) ? 4 : 0;
}

// By now the partner's reading, written form and class have matched, so a code that disagrees
// mostly lowers the strength to 2; 0 is kept for the cases where the grammar speaks against the
// pair.
int CHenkanEngine::nEvalPartner(uint32_t f) {
  const uint8_t* rrec = pSideRight->pRecord;
  if (rrec && rrec[sg::kKind]) return 0;
  const uint8_t* la = CacheEntry(leftEntry)->attr;
  const uint8_t* ra = CacheEntry(rightEntry)->attr;
  if (la[12] || (la[11] & 0x02)) {
    // A predicate before its partner noun goes with it as the noun's modifier (気の利いた返事);
    // a te-form modifies no noun, so the noun after it belongs to the next predicate
    // (話を聞いて耳を疑った, where 耳が利く would take 聞いて); nor does a conditional in と or
    // ば (家に帰ると猫が, where 猫を飼える would take 飼えると).
    const uint8_t* lt = nullptr;
    const int ln = nTailOf(0, &lt);
    // In half-width kana で and ば end in the voicing mark 0xDE, so the byte before it is checked
    // too, and ln > 1 keeps that look-back inside the tail. A tail ending in ど has 0xC4 before the
    // mark and passes.
    if (ln > 0 && (lt[ln - 1] == 0xC3 || lt[ln - 1] == 0xC4 ||
                   (ln > 1 && lt[ln - 1] == 0xDE && (lt[ln - 2] == 0xC3 || lt[ln - 2] == 0xCA))))
      return 0;
    const int a = nClassOfAttr(la);
    if ((f & 0x40000) && bSideTest(0)) return a == 1 ? 4 : 2;
    return (f & 0x20000) ? 5 : 2;
  }
  if (ra[12] || (ra[11] & 0x02)) {
    const int c = nClassOfAttr(ra);
    uint32_t p = 0;
    // p is filled even when the agreement fails, and the two refusals below rely on that. With no
    // tail it is 0 and neither applies.
    if (bTailAgrees(f, &p)) return c == 1 ? nParticleStrength(p) : 4;
    // A subject with が is no object or goal of the partner verb: 事故があった, where the pair
    // of 事故に遭う would read 遭った.
    if ((p & kPtGa) && !(f & kPtGa) && (f & (kPtWo | kPtNi))) return 0;
    // Nor is an object or a goal with を or に the subject of a partner that takes が alone:
    // 耳に…聞いた, where the pair of 耳が利く would read 利いた.
    if ((p & (kPtWo | kPtNi)) && (f & kPtGa) && !(f & (kPtWo | kPtNi))) return 0;
    return ((f & 0x80000) && bLeftHeadTest()) ? 4 : 2;
  }
  if (bLeftHeadTest()) {
    if (f & 0x80000) return 1;
    return 2;
  }
  const uint8_t* t = nullptr;
  const int n = nTailOf(0, &t);
  return (nParticleFlags(t, n) & f) ? 4 : 2;
}

// Rules ---------------------------------------------------------------------------------------------

namespace {

// The first item of a key list whose first two bytes are the key; null when none.
const uint8_t* FindKeyItem(const uint8_t* pool, int key, int list, int size) {
  // A list is a count byte followed by items of a fixed size, each starting with its two key
  // bytes. It need not be sorted, but of two items with the same key the later is not reached.
  const uint8_t* k = pool + key;
  const uint8_t* l = pool + list;
  for (int i = 0; i < l[0]; ++i) {
    const uint8_t* item = l + 1 + i * size;
    if (item[0] == k[0] && item[1] == k[1]) return item;
  }
  return nullptr;
}

}  // namespace

// An 8-byte item is a key and two codes: bytes 2 to 4 serve matchingSide 1, bytes 5 to 7
// matchingSide 2. The result 2 tells nMatchRelations to go on with the next rule.
int CHenkanEngine::nRuleKeyList8(int key, int list) {
  const uint8_t* item = FindKeyItem(CachePool(), key, list, 8);
  if (!item) return 2;
  const int s = nEvalCode(CodeWord(item + (matchingSide == 1 ? 2 : 5)));
  return s ? nRecordPair(matchRule, s) : 2;
}

int CHenkanEngine::nRuleKeyList8Both(int key, int list) {
  const uint8_t* item = FindKeyItem(CachePool(), key, list, 8);
  if (!item || nEvalCodeRight(CodeWord(item + 5)) != 1) return 2;
  const int s = nEvalCode(CodeWord(item + 2));
  return s ? nRecordPair(matchRule, s) : 2;
}

int CHenkanEngine::nRuleKeyList5(int key, int list) {
  const uint8_t* item = FindKeyItem(CachePool(), key, list, 5);
  if (!item) return 2;
  const int s = nEvalCodeSide(CodeWord(item + 2));
  return s ? nRecordPair(matchRule, s) : 2;
}

int CHenkanEngine::nRuleKeyList3(int key, int list) {
  const uint8_t* item = FindKeyItem(CachePool(), key, list, 3);
  if (!item) return 2;
  const int s = nEvalFlagByte(item[2]);
  return s ? nRecordPair(matchRule, s) : 2;
}

int CHenkanEngine::nRuleCodes5(int list, int codes) { return nRuleCodesN(list, codes, 5); }
int CHenkanEngine::nRuleCodes8(int list, int codes) { return nRuleCodesN(list, codes, 8); }

// The list items start with a class and a value to be met, and codes holds the other candidate's
// pairs. The pairs form the outer loop, so an earlier pair wins over an earlier list item, and an
// evaluation of 0 does not end the search.
int CHenkanEngine::nRuleCodesN(int list, int codes, int size) {
  const uint8_t* pool = CachePool();
  const uint8_t* l = pool + list;
  const uint8_t* c = pool + codes;
  for (int k = 0; k < c[0]; ++k) {
    const uint8_t cls = c[1 + 2 * k], val = c[2 + 2 * k];
    for (int i = 0; i < l[0]; ++i) {
      const uint8_t* item = l + 1 + i * size;
      // 255 is a wildcard: an item starting with 255 fits each pair, 3 255 fits class 3 with
      // whatever value, and 3 7 fits that pair alone.
      if (!(item[0] == 255 || (item[0] == cls && (item[1] == 255 || item[1] == val)))) continue;
      const uint8_t* code = item + ((size == 8 && matchingSide == 2) ? 5 : 2);
      if ((code[2] & 0x01) && !bSameWritten(matchingSide)) continue;
      if (item[0] == 255 && matchingSide == 2 && !bTailIsParticle()) continue;
      // The pair under test stands in matchedRelation during the evaluation alone; it is cleared
      // before a result is recorded or the next item is tried.
      matchedRelation[0] = cls;
      matchedRelation[1] = val;
      const int s = size == 5 ? nEvalCodeSide(CodeWord(code)) : nEvalCode(CodeWord(code));
      matchedRelation[0] = matchedRelation[1] = 0;
      if (s) return nRecordPair(matchRule, s);
    }
  }
  return 2;
}

// Walks items of varying length: a lead byte, a counted reading, a counted written form, a class
// and six code bytes. An item holds no total length, so each field has to be stepped over even
// when the item cannot match. Reading, written form and class must agree before the code is
// weighed.
int CHenkanEngine::nMatchPartnerList(int list, int key) {
  const uint8_t* pool = CachePool();
  const bool side1 = matchingSide == 1;
  const CSegmentSide* ps = side1 ? pSideRight : pSideLeft;
  const CANDENTRY* pe = CacheEntry(side1 ? rightEntry : leftEntry);
  if (!ps || !ps->pRecord || !pe || !pool) return 2;
  // The partner: the other candidate, with the reading of its segment's head.
  const uint8_t* r = ps->pRecord;
  int start = nGetSegOffset(ps->nKind, analysedPos);
  if (!side1 && ps->nKind == 2) start += r[sg::kPre1] + r[sg::kPre2];
  const int plen = std::clamp(int(r[sg::kHead]) - int(r[sg::kPre2]), 0, 32);
  const uint8_t* py = pYomi + start;
  if (ps->nKind == 21 || ps->nKind == 22) {
    // The re-analysis's sides read a clause's own reading.
    py = pGetSegYomi(ps->nKind, 0);
    if (!py || plen > sideTextLen[ps->nKind - 21]) return 2;
  } else if (start < 0 || start + plen > yomiLimit) {
    return 2;
  }
  const int pw = int(std::min<uint32_t>(uint32_t(pe->writtenLen), 64));
  const uint8_t* pa = pe->attr;
  const uint8_t* l = pool + list;
  const uint8_t* p = l + 1;
  for (int i = 0; i < l[0]; ++i) {
    ++p;  // lead byte
    const int yl = p[0];
    // The copy is cut at 32 bytes, yet p moves by the full length: a reading of 40 copies 32 and
    // advances 41, count byte included, which keeps the walk in step.
    const int yTaken = std::min(yl, 32);
    std::memcpy(itemYomi, p + 1, size_t(yTaken));
    itemYomi[yTaken] = 0;
    p += 1 + yl;
    const int wb = p[0];
    const int wTaken = std::min(wb, 128) & ~1;
    HyokiFromBigEndian(itemHyoki, p + 1, wTaken);
    itemHyoki[wTaken / 2] = 0;
    p += 1 + wb;
    if (key == 128) {
      WordAttrFromCode(&itemAttr, p[0]);
      p += 1;
    } else {
      p += WordAttrFromBytes(&itemAttr, p);
    }
    const uint8_t* codes = p;
    p += 6;
    if (yTaken != plen || std::memcmp(itemYomi, py, size_t(plen)) != 0) continue;
    if (wTaken / 2 != pw || std::memcmp(itemHyoki, pool + pe->writtenStart, size_t(pw) * 2) != 0) continue;
    const uint8_t* ia = itemAttr.b;
    bool agree;
    if ((ia[10] & pa[10]) || (ia[11] & pa[11]) || (ia[12] & pa[12])) {
      // The finer rows in bytes 13 and 14 are compared only if both classes have bit 0x80; if one
      // lacks it, the shared class bit is enough.
      agree = !(ia[12] & 0x80) || !(pa[12] & 0x80) || (ia[13] & pa[13]) || (ia[14] & pa[14]);
    } else {
      agree = side1 && (((pa[10] & 0x40) && (ia[12] & 0x20)) || ((pa[12] & 0x20) && (ia[10] & 0x40)) ||
                        (pa[10] > 63 && (ia[11] & 0x02)) || ((pa[11] & 0x02) && ia[10] > 63));
    }
    if (!agree) continue;
    const int s = nEvalPartner(CodeWord(codes + (side1 ? 0 : 3)));
    if (s) return nRecordPair(matchRule, s);
  }
  return 2;
}

int CHenkanEngine::nMatchRelations(const SECTIONINDEX& L, const SECTIONINDEX& R) {
  const CANDENTRY* le = CacheEntry(leftEntry);
  const CANDENTRY* re = CacheEntry(rightEntry);
  if (!le || !re || !pSideLeft || !pSideRight || !pSideLeft->pRecord || !pSideRight->pRecord) return 2;
  // bHasRelation reads the indexes through these pointers, so they are set before the first
  // evaluation, and L and R must live as long as the pointers are used.
  pLeftSec = &L;
  pRightSec = &R;
  const bool s = bSpanTest();
  if (!s && !bConnects(le->attr, re->attr)) return 2;
  // Stage 3: partner words.
  struct Partner {
    int side;
    const SECTIONINDEX* idx;
    int section, key, rule;
  };
  const Partner partners[4] = {{1, &L, sec::kPartner2, 64, 1},
                               {2, &R, sec::kPartner2, 64, 1},
                               {1, &L, sec::kPartner1, 128, 2},
                               {2, &R, sec::kPartner1, 128, 2}};
  for (const Partner& p : partners) {
    if (!p.idx->at[p.section]) continue;
    matchingSide = int16_t(p.side);
    agreeStage = 3;
    matchRule = int16_t(p.rule);
    const int r = nMatchPartnerList(p.idx->at[p.section], p.key);
    if (r != 2) return r;
  }
  if (pairOutcome == 2) return 2;
  // Stages 2 and 1: keys of one candidate in the lists of the other.
  struct Rule {
    int stage, side, kind;  // kind: 0 list8 both, 1 list8, 2 list5, 3 codes8, 4 codes5, 5 list3
    const SECTIONINDEX* a;
    int sa;
    const SECTIONINDEX* b;
    int sb;
    int rule;
  };
  // The order of the rows is their priority, and the loop depends on it: the stage 0 rows must
  // stay last, since the loop breaks at the first of them when the span test fails, and the stage
  // 1 rows must follow stage 2, since an outcome of 1 returns at the first of them.
  const Rule rules[] = {
      {2, 1, 0, &L, sec::kF1Key1, &R, sec::kF1List0, 6}, {2, 1, 1, &L, sec::kF1Key3, &R, sec::kF1List2, 5},
      {2, 2, 1, &R, sec::kF1Key3, &L, sec::kF1List2, 5}, {1, 2, 2, &R, sec::kF2Key7, &L, sec::kF2List6, 4},
      {1, 1, 2, &L, sec::kF2Key7, &R, sec::kF2List6, 4}, {1, 1, 3, &L, sec::kF2List5, &R, sec::kCodes, 7},
      {1, 2, 3, &R, sec::kF2List5, &L, sec::kCodes, 7},  {1, 2, 4, &R, sec::kF2List4, &L, sec::kCodes, 8},
      {1, 1, 4, &L, sec::kF2List4, &R, sec::kCodes, 8},  {0, 1, 5, &L, sec::kF1Key7, &R, sec::kF1List6, 3},
      {0, 2, 5, &R, sec::kF1Key7, &L, sec::kF1List6, 3}, {0, 1, 5, &L, sec::kF1Key5, &R, sec::kF1List4, 3},
      {0, 2, 5, &R, sec::kF1Key5, &L, sec::kF1List4, 3},
  };
  for (const Rule& r : rules) {
    if (r.stage == 1 && pairOutcome == 1) return 2;
    if (r.stage == 0 && !s) break;
    const int a = r.a->at[r.sa], b = r.b->at[r.sb];
    if (!a || !b) continue;
    matchingSide = int16_t(r.side);
    agreeStage = int16_t(r.stage == 0 ? 1 : r.stage);
    matchRule = int16_t(r.rule);
    int x = 2;
    switch (r.kind) {
      case 0:
        x = nRuleKeyList8Both(a, b);
        break;
      case 1:
        x = nRuleKeyList8(a, b);
        break;
      case 2:
        x = nRuleKeyList5(a, b);
        break;
      case 3:
        x = nRuleCodes8(a, b);
        break;
      case 4:
        x = nRuleCodes5(a, b);
        break;
      default:
        x = nRuleKeyList3(a, b);
        break;
    }
    if (x != 2) return x;
  }
  return 2;
}

}  // namespace ovra::core
