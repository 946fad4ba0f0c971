// Reading typo rules: three table-driven rules for romaji typing (ん, doubled letters, a long
// vowel missing after a contracted sound) and four mark rules for kana typing (ﾟ and ﾞ
// confused, ﾂ typed for ｯ, ﾜ typed for ｦ). Each looks at the work reading at the input
// position, asks the dictionary whether the user refused the correction before, and writes the
// corrected bytes with their attributes, key indices and typed keys to the context's reading.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ime/core/half_kana_bytes.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/kana_literal.h"

namespace ovra::core {

namespace {

// Keys holds four romaji letters. nRuleN gives the first two to the first replacement byte and the
// last two to the second, so a replacement is exactly two kana bytes and its keys exactly four
// letters.
struct NRow {
  const char* pattern;
  const char* replacement;
  const char* keys;
};
// The row index has meaning: nRuleN tests 6 to 8 (ﾝ and a vowel), 10 and 12 (the ﾆｮ rows) by
// number, and the index is stored in the correction record. Rows must therefore keep their places.
constexpr NRow kNRows[13] = {
    {"ﾝﾝﾅ", "ﾝﾅ", "nnna"}, {"ﾝﾝﾆ", "ﾝﾆ", "nnni"}, {"ﾝﾝﾉ", "ﾝﾉ", "nnno"}, {"ﾝﾝｱ", "ﾝﾅ", "nnna"},
    {"ﾝﾝｲ", "ﾝﾆ", "nnni"}, {"ﾝﾝｵ", "ﾝﾉ", "nnno"}, {"ﾝｱ", "ﾝﾅ", "nnna"},   {"ﾝｲ", "ﾝﾆ", "nnni"},
    {"ﾝｵ", "ﾝﾉ", "nnno"},   {"ﾝﾆｬ", "ﾝﾔ", "nnya"}, {"ﾝﾆｮ", "ﾝﾖ", "nnyo"}, {"ﾆｬ", "ﾝﾔ", "nnya"},
    {"ﾆｮ", "ﾝﾖ", "nnyo"}};
// The correction for each row is the pattern without its last byte, so ｷｭｳｳ becomes ｷｭｳ and ｯｯ
// becomes ｯ. nRuleDoubled picks its options and exceptions by row number, for example 26 for ｯｯ
// and 27 for ﾝﾝ, and nRuleLongVowel looks back at rows 1 and 3.
constexpr const char* kDoubledRows[36] = {
    "ｷｭｳｳ", "ｼｭｳｳ", "ﾁｭｳｳ", "ﾆｭｳｳ", "ﾘｭｳｳ", "ｷﾞｭｳｳ", "ｼﾞｭｳｳ", "ｸｳｳ", "ｽｳｳ", "ﾂｳｳ", "ﾇｳｳ",
    "ﾌｳｳ", "ﾕｳｳ", "ｺｵｵ", "ﾄｵｵ", "ﾎｵｵ", "ｷｲｲ", "ｼｲｲ", "ﾁｲｲ", "ﾆｲｲ", "ﾋｲｲ", "ﾐｲｲ", "ｼﾞｲｲ",
    "ｲｲｲ", "ｳｳｳ", "ｵｵｵ", "ｯｯ", "ﾝﾝ", "ｶｱｱ", "ｸﾞｳｳ", "ｼｭｷｭｳｳ", "ｼｭﾁｭｳｳ", "ｼｭﾘｭｳｳ",
    "ｼﾞｭｷｭｳｳ", "ｼﾞｭﾁｭｳｳ", "ｼﾞｭﾆｭｳｳ"};
// The first matching row wins, so ｼｭｷｭ and the other two-syllable rows must stand before ｼｭ and
// ｼﾞｭ, which are their beginnings. The correction puts one ｳ after the pattern.
constexpr const char* kLongRows[13] = {"ｼｭｷｭ", "ｼｭﾁｭ", "ｼｭﾘｭ", "ｼﾞｭｷｭ", "ｼﾞｭﾁｭ", "ｼﾞｭﾆｭ", "ｷｭ",
                                       "ｼｭ",   "ﾁｭ",   "ﾆｭ",   "ﾘｭ",    "ｷﾞｭ",    "ｼﾞｭ"};
// Readings that let nRuleLongVowel add ｳ although the clause is longer than the pattern, provided
// the listed reading runs past the end of that clause.
constexpr const char* kLongWords[9] = {"ｼｭｼﾌ", "ｼｭﾄﾒ", "ｼｭﾌｸ", "ｼﾞｭｿｸ", "ｼｭｲﾂ",
                                       "ｼｭﾘﾋ", "ｼﾞｭﾖｳﾅ", "ｼｭｿｸｼ", "ｼｭｾｲｼ"};
// Readings in which the ｲ after ﾝ belongs to a word of its own; where one stands at the vowel,
// nRuleN leaves ﾝｲ as it is.
constexpr const char* kIWords[9] = {"ｲｼﾞｮｳ", "ｲｺｳ",    "ｲｶﾞｲ",   "ｲﾅｲ",    "ｲﾗｲ",
                                    "ｲｼﾞﾎｳ", "ｲｼﾞｺﾞ", "ｲﾄﾞｳﾀｲ", "ｲﾄﾞｳﾋｮｳ"};

// Byte form of the literal tables, converted once at the first call of T(). The ん table and the
// long-vowel table share one loop, so both need 13 rows.
struct Tables {
  std::string n[13][2];
  std::string doubled[36];
  std::string lng[13];
  std::string longWords[9];
  std::string iWords[9];
  Tables() {
    for (int i = 0; i < 13; ++i) {
      n[i][0] = HalfKanaBytes(kNRows[i].pattern);
      n[i][1] = HalfKanaBytes(kNRows[i].replacement);
      lng[i] = HalfKanaBytes(kLongRows[i]);
    }
    for (int i = 0; i < 36; ++i) doubled[i] = HalfKanaBytes(kDoubledRows[i]);
    for (int i = 0; i < 9; ++i) {
      longWords[i] = HalfKanaBytes(kLongWords[i]);
      iWords[i] = HalfKanaBytes(kIWords[i]);
    }
  }
};
const Tables& T() {
  static const Tables t;
  return t;
}

bool Among(uint8_t b, std::initializer_list<uint8_t> set) {
  return std::find(set.begin(), set.end(), b) != set.end();
}
bool IsAtoN(uint8_t b) { return b >= kA && b <= kN; }

}  // namespace

// Column 0 is the pattern, 1 the replacement and 2 the typed keys. An index outside the table
// gives an empty string, which bTypoMatchAt never matches.
std::string CHenkanEngine::TypoTableN(int index, int column) {
  if (index < 0 || index >= 13) return {};
  if (column == 2) return kNRows[index].keys;
  return T().n[index][column & 1];
}
std::string CHenkanEngine::TypoTableDoubled(int index) {
  return index >= 0 && index < 36 ? T().doubled[index] : std::string();
}
std::string CHenkanEngine::TypoTableLong(int index) {
  return index >= 0 && index < 13 ? T().lng[index] : std::string();
}

// Work copy access ---------------------------------------------------------------------------------

uint8_t CHenkanEngine::TypoByte(int i) const {
  // Zero outside the reading lets the rules look at bytes such as in - 1 or in + 4 without a
  // bounds check of their own, since they compare the result with kana codes.
  return i >= 0 && i < typo.yomiLen ? typo.yomi[i] : 0;
}

bool CHenkanEngine::bTypoMatchAt(int at, const std::string& pat) const {
  const int m = int(pat.size());
  // A negative position must fail rather than read before the buffer: nRuleLongVowel tries in -
  // plen, which is below zero near the start of the reading.
  return m > 0 && at >= 0 && at + m <= typo.yomiLen &&
         std::memcmp(typo.yomi + at, pat.data(), size_t(m)) == 0;
}

// Finds the first key belonging to byte x or, when x shares the keys of an earlier byte, to the
// next byte with its own. With ｷｬ typed as kya the map is 0, -1, and asking for byte 1 gives 3,
// the end of the unit. Past the last unit the key count is the end.
int CHenkanEngine::nTypoKeyStart(int x) const {
  for (; x < typo.yomiLen; ++x) {
    if (typo.map[x] >= 0) return typo.map[x];
  }
  return typo.keyLen;
}

bool CHenkanEngine::bPositionsFree(int len) const {
  for (int i = typo.inPos; i < typo.inPos + len; ++i) {
    // Attribute bit 0x10 protects a byte from correction, and blocked marks bytes that a re-keying
    // has just produced. One such byte, or a stretch running past the reading, rules out the whole
    // pattern.
    if (i >= typo.yomiLen || (typo.attr1[i] & 0x10) || typo.blocked[i]) return false;
  }
  return true;
}

// The clause table of the conversion being corrected (it matches the work copy).
int CHenkanEngine::nTypoClauseLen(int k) const {
  const CHenkanContext& c = *pContext;
  if (k < 0 || k >= c.nBunsetsu) return 0;
  // Despite its name pYomiEnd[k] is where clause k starts, and the entry after the last clause is
  // the end of the reading. With entries 0, 3, 5, clause 1 covers bytes 3 and 4 and has length 2.
  return c.pYomiEnd[k + 1] - c.pYomiEnd[k];
}
int CHenkanEngine::nTypoClauseHead(int k) const {
  if (k < 0 || k >= pContext->nBunsetsu) return 0;
  return nTypoClauseLen(k) - pContext->pBunsetsu[k].tailYomiLen;
}
const BUNSETSUREC* CHenkanEngine::pTypoClause(int k) const {
  const CHenkanContext& c = *pContext;
  return k >= 0 && k < c.nBunsetsu ? &c.pBunsetsu[k] : nullptr;
}
int CHenkanEngine::nTypoClauseStart(int k) const {
  const CHenkanContext& c = *pContext;
  // Clause numbers outside the table are answered with the start or the end of the reading, so
  // rules can ask about k - 1 and k + 1 at the edges.
  if (k < 0) return 0;
  if (k >= c.nBunsetsu) return c.nBunsetsu > 0 ? c.pYomiEnd[c.nBunsetsu] : 0;
  return c.pYomiEnd[k];
}

// Output ------------------------------------------------------------------------------------------

bool CHenkanEngine::bTypoRoom(int bytes, int keys) const {
  // The fixed part of the reading and its keys count against the same limits, so only what they
  // leave is available to the output.
  const CHenkanContext& c = *pContext;
  return typo.outPos + bytes <= kMaxYomi - c.nFixedYomiLen &&
         typo.outKeyPos + keys <= kMaxKeys - c.nFixedKeyLen;
}

// Writes one output byte: its attributes, whether it starts a unit of keys, and the keys.
void CHenkanEngine::PutTypoByte(uint8_t b, uint8_t a1, uint8_t a2, bool ownKeys,
                                const uint8_t* keys, int nKeys) {
  CHenkanContext& c = *pContext;
  // A byte that does not fit is dropped without telling the caller. Rules that write new bytes or
  // keys therefore test bTypoRoom before they record a correction.
  if (!bTypoRoom(1, nKeys)) return;
  c.pYomi[typo.outPos] = b;
  c.pYomiAttr[typo.outPos] = a1;
  c.pYomiAttr2[typo.outPos] = a2;
  c.pYomiToKey[typo.outPos] = int16_t(ownKeys ? typo.outKeyPos : -1);
  ++typo.outPos;
  if (nKeys > 0) std::memcpy(c.pKeys + typo.outKeyPos, keys, size_t(nKeys));
  typo.outKeyPos = int16_t(typo.outKeyPos + nKeys);
}

// Copies work bytes [a, b) unchanged; a byte with keys of its own brings the keys up to the next
// such byte.
void CHenkanEngine::EmitTypoRange(int a, int b) {
  for (int x = a; x < b; ++x) {
    const int k = typo.map[x];
    // The keys of a byte run to the start of the next unit; for k y a at 0 to 2, byte ｷ takes
    // three keys and ｬ, mapped to -1, takes none. The max keeps the count from going negative.
    const int e = k >= 0 ? std::max(k, nTypoKeyStart(x + 1)) : k;
    PutTypoByte(typo.yomi[x], typo.attr1[x], typo.attr2[x], k >= 0, k >= 0 ? typo.keys + k : nullptr,
                k >= 0 ? e - k : 0);
  }
}

void CHenkanEngine::CopyTypoUnit() {
  const int first = typo.inPos;
  int x = first + 1;
  if (typo.map[first] < 0 && typo.skip > 0) --typo.skip;
  // In romaji typing the bytes sharing the first byte's keys must travel with it, and each uses up
  // one byte of the skip count. In kana typing one byte goes at a time, because a mark that shares
  // the keys of its kana still has to reach the mark rules.
  if (!typo.kanaMode) {
    while (x < typo.yomiLen && typo.map[x] < 0) {
      if (typo.skip > 0) --typo.skip;
      ++x;
    }
  }
  EmitTypoRange(first, x);
  typo.inPos = int16_t(x);
}

void CHenkanEngine::FinishTypoOutput() {
  CHenkanContext& c = *pContext;
  // The output was written over the context's reading while the rules read from the work copy;
  // only here do the lengths follow. The key map needs one entry past the last byte, holding the
  // key count, as the end of the last unit.
  c.nYomiLen = typo.outPos;
  c.nKeyLen = typo.outKeyPos;
  c.pYomi[typo.outPos] = 0;
  c.pYomiToKey[typo.outPos] = typo.outKeyPos;
}

bool CHenkanEngine::bRecordTypo(uint32_t kind, uint32_t index, int patLen, TYPOREC& rec) {
  MakeTypoRec(rec, kind, index, patLen);
  return bTypoAllowed(rec);
}

// Loops -------------------------------------------------------------------------------------------

bool CHenkanEngine::bTypoLoopRomaji() {
  if (pContext->optInputAssist != 1) return false;
  typo.inPos = typo.outPos = typo.outKeyPos = typo.skip = 0;
  bool changed = false;
  while (typo.inPos < typo.yomiLen) {
    // With the five records used up no rule may run, since nTakeTypo writes to the next record
    // without a check. The rest of the input is copied so that the output stays complete.
    if (typo.applied > kTypoMaxRecords - 1) {
      while (typo.inPos < typo.yomiLen) CopyTypoUnit();
      break;
    }
    // The skip count covers a pattern that was matched but left alone. After ﾝｱ it is 2, so both
    // bytes are copied before any rule looks again; otherwise another rule could correct part of
    // the same pattern.
    if (typo.inPos < typo.startPos || typo.skip > 0) {
      if (typo.skip > 0) --typo.skip;
      CopyTypoUnit();
      continue;
    }
    // The results are 0 for no match, 1 for corrected and 2 for matched but left alone. The order
    // matters: ﾝﾝｱ must become ﾝﾅ before the doubling rule sees ﾝﾝ, and ｼｭｷｭｳｳ must lose a ｳ
    // before the long-vowel rule sees its ｼｭ.
    int r = nRuleN();
    if (r == 0) r = nRuleDoubled();
    if (r == 0) r = nRuleLongVowel();
    if (r == 1) {
      changed = true;
      continue;
    }
    if (r == 0) CopyTypoUnit();
  }
  if (changed) FinishTypoOutput();
  return changed;
}

bool CHenkanEngine::bTypoLoopKana() {
  if (pContext->optInputAssist != 1) return false;
  typo.inPos = typo.outPos = typo.outKeyPos = typo.skip = 0;
  bool changed = false;
  while (typo.inPos < typo.yomiLen) {
    if (typo.applied > kTypoMaxRecords - 1) {
      while (typo.inPos < typo.yomiLen) CopyTypoUnit();
      break;
    }
    // Each mark rule starts from a different byte, so at most one can apply here. A rule that
    // declines writes nothing, and the byte is copied below.
    if (typo.inPos >= typo.startPos &&
        (bRuleHandakuToDaku() || bRuleDakuToHandaku() || bRuleTsuToSmallTsu() || bRuleWaToWo())) {
      changed = true;
      continue;
    }
    CopyTypoUnit();
  }
  if (changed) FinishTypoOutput();
  return changed;
}

// Romaji rules -----------------------------------------------------------------------------------

// A correction made: its record is kept and the input goes on after the bytes it replaced.
int CHenkanEngine::nTakeTypo(const TYPOREC& rec, int nextIn) {
  typo.recs[typo.applied++] = rec;
  typo.inPos = int16_t(nextIn);
  return 1;
}

// The first row of a table whose pattern stands at the input position (-1 none); with noU, a
// pattern followed by ｳ does not count.
int CHenkanEngine::nTypoRowAt(const std::string* rows, int count, bool noU) const {
  for (int i = 0; i < count; ++i) {
    // For ｼｭｷｭｳ the row ｼｭｷｭ is passed over because ｳ follows, and the search goes on to ｼｭ, which
    // is followed by ｷ and matches.
    if (bTypoMatchAt(typo.inPos, rows[i]) &&
        !(noU && TypoByte(typo.inPos + int(rows[i].size())) == kU))
      return i;
  }
  return -1;
}

int CHenkanEngine::nRuleN() {
  const CHenkanContext& c = *pContext;
  const Tables& t = T();
  const int in = typo.inPos;
  if (!(c.optRomajiRepair & 0x04) || in == 0) return 0;
  std::string patterns[13];
  for (int i = 0; i < 13; ++i) patterns[i] = t.n[i][0];
  const int e = nTypoRowAt(patterns, 13, false);
  if (e < 0) return 0;
  const int plen = int(t.n[e][0].size());
  const auto Skip = [&]() {
    typo.skip = int16_t(plen);
    return 2;
  };
  if (!bPositionsFree(plen)) return Skip();
  if (TypoByte(in) == kN && TypoByte(in + 1) == kN && TypoByte(in - 1) == kN) return Skip();
  // ﾝ before a vowel is often correct, so these rows apply only when the vowel is the first byte
  // of a clause, with the ﾝ closing the clause before it.
  if (e >= 6 && e <= 8) {
    const int vowel = in + 1;
    const int k = nClauseAt(vowel);  // the vowel's clause
    if (k <= 0 || nTypoClauseStart(k) != vowel) return Skip();
    const BUNSETSUREC* before = pTypoClause(k - 1);
    const BUNSETSUREC* own = pTypoClause(k);
    const BUNSETSUREC* after = pTypoClause(k + 1);
    if (!before || !own || (before->attr.b[11] & 0x80)) return Skip();
    const uint8_t ch = TypoByte(in + 2), cc = TypoByte(in + 3);
    bool ok = true;
    if (e == 6) {
      // The clause may be the lone ｱ; otherwise ﾎ or ｾｲ must follow it.
      ok = nTypoClauseLen(k) == 1 || ch == kHo || (ch == kSe && cc == kI);
    } else if (e == 7) {
      for (const std::string& w : t.iWords) ok = ok && !bTypoMatchAt(vowel, w);
      if ((before->attr.b[10] & 0x20) && (own->attr.b[10] & 0x04)) ok = false;
      if (after && (own->attr.b[10] & 0x20) && (after->attr.b[10] & 0x04) && ch == kChi) ok = false;
    } else {
      // ｵﾖﾋﾞ is a word of its own, so the ｵ in ﾝｵﾖﾋﾞ is not turned into ﾉ.
      if (in + 4 < typo.yomiLen + 1 && ch == kYo && cc == kHi && TypoByte(in + 4) == kDaku) ok = false;
    }
    if (after && (before->attr.b[10] & 0x88) && (own->attr.b[10] & 0x80) &&
        (after->attr.b[12] & 0x80) && (after->attr.b[14] & 0x08) &&
        bTypoMatchAt(nTypoClauseStart(k + 1), HalfKanaBytes("ﾅｻｲ")))
      ok = false;
    if (ch == cc && (ch == kN || ch == kSmallTsu) && in + 3 < typo.yomiLen) ok = false;
    if (!ok) return Skip();
  }
  // The ﾆｮ rows apply only in short clause heads, at most four bytes for ﾝﾆｮ and three for ﾆｮ. ﾆｮ
  // followed by ﾆﾝ also stays as typed.
  if (e == 10 || e == 12) {
    const int k = nClauseAt(in);
    const int head = nTypoClauseHead(k);
    const bool ok = e == 10 ? head <= 4
                            : head <= 3 && !(TypoByte(in + plen) == kNi && TypoByte(in + plen + 1) == kN);
    if (!ok) return Skip();
  }
  if (!bTypoRoom(2, 4)) return Skip();
  TYPOREC rec;
  if (!bRecordTypo(kTypoN, uint32_t(e), plen, rec)) return Skip();
  // Applied: the replacement with the keys a user types for it.
  const std::string& rep = t.n[e][1];
  const char* keys = kNRows[e].keys;
  // The new keys follow the case of the first key replaced: for N, 0x20 is taken off each letter
  // and nnna is stored as NNNA. A byte without keys of its own gives lower case.
  const int k0 = typo.map[in];
  const bool upper = k0 >= 0 && typo.keys[k0] >= 'A' && typo.keys[k0] <= 'Z';
  uint8_t kb[4];
  for (int i = 0; i < 4; ++i) kb[i] = uint8_t(upper ? keys[i] - 0x20 : keys[i]);
  PutTypoByte(uint8_t(rep[0]), typo.attr1[in], typo.attr2[in], true, kb, 2);
  PutTypoByte(uint8_t(rep[1]), typo.attr1[in + 1], typo.attr2[in + 1], true, kb + 2, 2);
  return nTakeTypo(rec, in + plen);
}

int CHenkanEngine::nRuleDoubled() {
  const CHenkanContext& c = *pContext;
  const Tables& t = T();
  const int in = typo.inPos;
  const int e = nTypoRowAt(t.doubled, 36, false);
  if (e < 0) return 0;
  const std::string& pat = t.doubled[e];
  const int plen = int(pat.size());
  const auto Skip = [&]() {
    typo.skip = int16_t(plen);
    return 2;
  };
  if (!bPositionsFree(plen)) return Skip();
  const uint8_t optA = c.optRomajiRepair;
  const bool enabled = e == 26 ? (optA & 0x02) : e == 27 ? (optA & 0x04) : (optA & 0x01);
  if (!enabled) return Skip();
  const uint8_t p0 = uint8_t(pat[0]);
  // Rows 23 to 27 are one byte repeated. A run longer than the pattern is left alone: in ｲｲｲｲ the
  // byte at in + 3 is again ｲ. Testing the byte before catches the later parts of a long run.
  if (e >= 23 && e <= 27 && (TypoByte(in - 1) == p0 || TypoByte(in + plen) == p0)) return Skip();
  if (e == 24) {
    bool rekeyed = false;
    for (int i = 0; i < typo.applied; ++i) rekeyed = rekeyed || typo.recs[i].kind == kTypoRekey;
    const int k = nClauseAt(in);
    // A single ｳ standing as its own clause before ｳｳ is left, unless a re-keying has already been
    // recorded in this run.
    if (!rekeyed && nTypoClauseStart(k) == in && nTypoClauseLen(k) == 1) return Skip();
  }
  const int k = nClauseAt(in);
  const int clauseEnd = nTypoClauseStart(k) + nTypoClauseLen(k);
  const BUNSETSUREC* own = pTypoClause(k);
  const BUNSETSUREC* next = pTypoClause(k + 1);
  // Here the clause edge falls between the two ｲ, as in ｷｲ and ｲ. The second ｲ is kept when the
  // next clause has a head of more than two bytes and a tail, and the attribute bits agree.
  if ((e == 16 || e == 17) && own && next && clauseEnd == in + 2 && (own->attr.b[12] & 0x03) &&
      next->attr.b[10] > 63 && nTypoClauseHead(k + 1) > 2 && next->tailYomiLen != 0)
    return Skip();
  // ﾆ closes its clause and ｲｲ opens the next, so ｲｲ may be a word of its own. Which attribute
  // bits keep it depends on whether that clause is exactly ｲｲ or longer.
  if (e == 19 && next && clauseEnd == in + 1) {
    const int nl = nTypoClauseLen(k + 1);
    if (nl == 2 && (next->attr.b[12] & 0x03)) return Skip();
    if (nl >= 3 && (next->attr.b[12] & 0xC3)) return Skip();
  }
  // In a clause ending in ｲ followed by ｲｲﾝ, the three ｲ are divided between two words, so none is
  // dropped.
  if (e == 23 && next && clauseEnd == in + 1 && nTypoClauseLen(k) > 2 && nTypoClauseLen(k + 1) == 3 &&
      TypoByte(in + 3) == kN)
    return Skip();
  if (e >= 13 && e <= 22 && in > 2) {
    const uint8_t a = TypoByte(in - 2), b = TypoByte(in - 1);
    if ((a == kN && b == kN) || (a == kSmallTsu && b == kSmallTsu)) return Skip();
  }
  TYPOREC rec;
  if (!bRecordTypo(kTypoDoubled, uint32_t(e), plen, rec)) return Skip();
  // Leaving out the last byte also leaves out its keys: ｷｭｳｳ typed kyuuu is written as ｷｭｳ with
  // kyuu.
  EmitTypoRange(in, in + plen - 1);
  return nTakeTypo(rec, in + plen);
}

int CHenkanEngine::nRuleLongVowel() {
  const CHenkanContext& c = *pContext;
  const Tables& t = T();
  const int in = typo.inPos;
  if (!(c.optRomajiRepair & 0x01)) return 0;
  const int e = nTypoRowAt(t.lng, 13, true);
  if (e < 0) return 0;
  const std::string& pat = t.lng[e];
  const int plen = int(pat.size());
  const auto Skip = [&]() {
    typo.skip = int16_t(plen);
    return 2;
  };
  if (!bPositionsFree(plen)) return Skip();
  // A repeated pattern such as ｼｭｼｭ gets no ｳ in either half.
  if (bTypoMatchAt(in - plen, pat) || bTypoMatchAt(in + plen, pat)) return Skip();
  const int k = nClauseAt(in);
  const int start = nTypoClauseStart(k);
  const int clen = nTypoClauseLen(k);
  bool ok = false;
  if (start == in) {
    const uint8_t m = TypoByte(in + plen), n = TypoByte(in + plen + 1);
    ok = !((m == kN && n == kN) || (m == kSmallTsu && n == kSmallTsu)) && !IsSmallKana(m);
    if (ok && typo.applied > 0) {
      const TYPOREC& last = typo.recs[typo.applied - 1];
      const int lastEnd = last.inPos + int(TypoTableDoubled(int(last.index)).size());
      // ﾆｭｳｳ just corrected right before ｼｭ, or ｼｭｳｳ before ｼﾞｭ, settles the spot: ﾆｭｳｳｼｭ becomes
      // ﾆｭｳｼｭ and not ﾆｭｳｼｭｳ. The length read above counts only when the kind is the doubling one,
      // because the index belongs to that table alone.
      if (last.kind == kTypoDoubled && lastEnd == in &&
          ((last.index == 3 && e == 7) || (last.index == 1 && e == 12)))
        ok = false;
    }
    if (ok && in + plen + 3 <= typo.yomiLen) {
      const uint8_t ch = TypoByte(in + plen), cc = TypoByte(in + plen + 1);
      const uint8_t ee = TypoByte(in + plen + 2), f = TypoByte(in + plen + 3);
      if (cc == kN && ee == kN) {
        if (e == 7 && Among(ch, {kI, kE, kO, kKa, kKu, kKe, kShi, kSe, kChi, kTe, kNi, kHa, kHi, kWa}))
          ok = false;
        if (e == 12 && Among(ch, {kI, kKa, kKe, kSa, kShi, kNa, kNi, kFu, kMo})) ok = false;
      }
      if (e == 7 && ((ch == kSa && cc == kDaku) || (ch == kTa && cc == kDaku)) && ee == kN && f == kN)
        ok = false;
    }
    if (ok) {
      bool word = false;
      for (const std::string& w : t.longWords) {
        // With ｼｭﾌ as the clause and ｸ opening the next, ｼｭﾌｸ has four bytes against three and
        // counts; a clause already holding the whole reading does not.
        if (bTypoMatchAt(in, w) && int(w.size()) > clen) word = true;
      }
      const BUNSETSUREC* own = pTypoClause(k);
      ok = clen == plen || (own && IsUnconverted(*own)) || word;
    }
  } else if (e == 7 && clen == 4 && bTypoMatchAt(start, HalfKanaBytes("ﾍﾝ"))) {
    // The one case inside a clause: ﾍﾝｼｭ followed by a clause whose head is ﾌﾞ becomes ﾍﾝｼｭｳﾌﾞ.
    ok = nTypoClauseHead(k + 1) == 2 &&
         bTypoMatchAt(nTypoClauseStart(k + 1), HalfKanaBytes("ﾌﾞ"));
  }
  if (!ok) return Skip();
  const int unitKeys = nTypoKeyStart(in + plen) - std::max<int>(0, typo.map[in]);
  if (typo.outPos + plen + 1 >= 199 || !bTypoRoom(plen + 1, 1 + std::max(0, unitKeys))) return Skip();
  TYPOREC rec;
  if (!bRecordTypo(kTypoLong, uint32_t(e), plen, rec)) return Skip();
  EmitTypoRange(in, in + plen);
  // The added ｳ takes the case of the key just copied, so shu becomes shuu and SHU becomes SHUU.
  // This has to come after EmitTypoRange, which writes that key.
  const int lastKey = typo.outKeyPos > 0 ? pContext->pKeys[typo.outKeyPos - 1] : 'u';
  const uint8_t u = lastKey >= 'A' && lastKey <= 'Z' ? 'U' : 'u';
  PutTypoByte(kU, typo.attr1[in + plen - 1], typo.attr2[in + plen - 1], true, &u, 1);
  return nTakeTypo(rec, in + plen);
}

// Kana mark rules ---------------------------------------------------------------------------------

bool CHenkanEngine::bMarkSpacing(bool neighbours) const {
  const int in = typo.inPos;
  const int k = nClauseAt(in);
  if (typo.applied > 0) {
    const TYPOREC& last = typo.recs[typo.applied - 1];
    // Corrections must lie at least one whole clause apart: one made in this clause or the one
    // before blocks the next.
    if (last.inPos >= nTypoClauseStart(k - 1)) return false;
  }
  if (neighbours) {
    for (int j = k - 1; j <= k + 1; ++j) {
      const BUNSETSUREC* r = pTypoClause(j);
      if (r && (r->attr.b[10] & 0x20)) return false;
    }
  }
  return true;
}

bool CHenkanEngine::bMarkRuleAt(uint8_t from, uint8_t to, uint32_t index, bool joinsBefore) {
  const int in = typo.inPos;
  if (TypoByte(in) != from || (typo.attr1[in] & 0x10) || typo.blocked[in]) return false;
  TYPOREC rec;
  // The index names the mark rule in the record: 1 for ﾟ to ﾞ, 2 for ﾞ to ﾟ, 3 for ﾜ to ｦ and 4
  // for ﾂ to ｯ.
  if (!bRecordTypo(kTypoMark, index, 1, rec)) return false;
  // The new byte is its own typed key; a mark joins the keys of the kana before it.
  PutTypoByte(to, typo.attr1[in], typo.attr2[in], !joinsBefore && typo.map[in] >= 0, &to, 1);
  return nTakeTypo(rec, in + 1) != 0;
}

bool CHenkanEngine::bMarkCondition(bool handaku) const {
  const int in = typo.inPos;
  if (in == 0) return false;
  const uint8_t next = TypoByte(in + 1);
  if (next == kDaku || next == kHandaku) return false;
  const uint8_t p = TypoByte(in - 1);
  const int k = nClauseAt(in);
  const BUNSETSUREC* own = pTypoClause(k);
  const bool haRow = p >= kHa && p <= kHo;
  if (own && IsUnconverted(*own)) {
    // Only the ﾊ row takes both marks, so ﾞ can become ﾟ there alone. The ｶ, ｻ and ﾀ rows take ﾞ,
    // so a ﾟ typed after them can be turned into it, as ｶﾟ into ｶﾞ.
    return haRow || (handaku && ((p >= kKa && p <= kKo) || (p >= kSa && p <= kSo) ||
                                 (p >= kTa && p <= kTo)));
  }
  const BUNSETSUREC* before = pTypoClause(k - 1);
  // A clause that was converted must consist of just the kana and its mark, and must not follow a
  // number.
  return nTypoClauseLen(k) == 2 && haRow && !(before && (before->attr.b[10] & 0x20));
}

bool CHenkanEngine::bRuleHandakuToDaku() {
  if (!(pContext->optKanaRepair & 0x01) || TypoByte(typo.inPos) != kHandaku) return false;
  if (!bMarkSpacing(false) || !bMarkCondition(true)) return false;
  return bMarkRuleAt(kHandaku, kDaku, 1, true);
}

bool CHenkanEngine::bRuleDakuToHandaku() {
  if (!(pContext->optKanaRepair & 0x01) || TypoByte(typo.inPos) != kDaku) return false;
  if (!bMarkSpacing(false) || !bMarkCondition(false)) return false;
  return bMarkRuleAt(kDaku, kHandaku, 2, true);
}

bool CHenkanEngine::bRuleTsuToSmallTsu() {
  const int in = typo.inPos;
  if (!(pContext->optKanaRepair & 0x02) || TypoByte(in) != kTsu) return false;
  if (in == 0 || in >= typo.yomiLen - 1) return false;
  if (!IsAtoN(TypoByte(in - 1)) || !IsAtoN(TypoByte(in + 1))) return false;
  if (!bMarkSpacing(true)) return false;
  const int k = nClauseAt(in);
  const BUNSETSUREC* own = pTypoClause(k);
  const int end = nTypoClauseStart(k) + nTypoClauseLen(k);
  bool ok = false;
  if (own && IsUnconverted(*own)) {
    ok = true;
  } else if (end == in + 1) {
    // ﾂ ends a two-byte clause here; ｲﾂ is left because it is a word itself.
    ok = nTypoClauseLen(k) == 2 && TypoByte(in - 1) != kI;
  } else {
    const int nextStart = nTypoClauseStart(k + 1);
    if (nextStart == in + 1 || nextStart == in + 2) {
      const uint8_t a = TypoByte(in + 1);
      // The clause goes on for one byte after ﾂ, which must be ﾀ or ﾃ without ﾞ. ｲﾂﾃ becomes ｲｯﾃ,
      // while ｶﾂﾃ, a word as it stands, is kept.
      ok = (a == kTa || a == kTe) && !(in + 2 < typo.yomiLen && TypoByte(in + 2) == kDaku) &&
           !(a == kTe && TypoByte(in - 1) == kKa);
    }
  }
  return ok && bMarkRuleAt(kTsu, kSmallTsu, 4, false);
}

bool CHenkanEngine::bRuleWaToWo() {
  const int in = typo.inPos;
  if (!(pContext->optKanaRepair & 0x04) || TypoByte(in) != kWa) return false;
  if (in == 0 || in >= typo.yomiLen - 1 || !IsAtoN(TypoByte(in + 1))) return false;
  if (!bMarkSpacing(true)) return false;
  const int k = nClauseAt(in);
  const BUNSETSUREC* own = pTypoClause(k);
  const int start = nTypoClauseStart(k);
  const int end = start + nTypoClauseLen(k);
  bool ok;
  // ﾜ as the whole head of a clause is read as ｦ unless ﾉ comes before it. Elsewhere it must be
  // the last byte of a clause without a tail; the two-byte clause ｶﾜ stays, as does a ﾜ before
  // another ﾜ that is a head by itself.
  if (start == in && nTypoClauseHead(k) == 1) {
    ok = TypoByte(in - 1) != kNo;
  } else {
    ok = end == in + 1 && own && own->tailYomiLen == 0 &&
         !(nTypoClauseLen(k) == 2 && TypoByte(in - 1) == kKa) &&
         !(nTypoClauseHead(k + 1) == 1 && TypoByte(in + 1) == kWa);
  }
  return ok && bMarkRuleAt(kWa, kWo, 3, false);
}

}  // namespace ovra::core
