// The attached words of a clause for the proofreading checks (the tail split of the clause's
// reading by the grammar's attached-word table and its connection tests, with the word classes
// refined by three small vocabularies), the checks that report the notes the clause note
// checker filed (kana usage, historical kana, misuse), and the machine-dependent character
// check.
#include <algorithm>
#include <cstring>

#include "common/char_conv.h"
#include "common/str_routines.h"
#include "ime/core/bunsetsu_checker.h"
#include "ime/core/bunsetsu_iter.h"
#include "ime/core/grammar_set.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/proofreader.h"

namespace ovra::core {

const char* const kNegativeEndings[19] = {
    "ﾇ",    "ﾝ",    "ﾅｲ",   "ﾅｸ",   "ﾏｲ",   "ｽﾞ",    "ﾅｶﾛ",   "ﾅｶｯ",    "ﾅｷｬ",  "ﾅｹﾚ",
    "ﾈﾊﾞ",  "ﾏｾﾝ",  "ﾏｾﾇ",  "ｶﾗﾇ",  "ｻﾞﾙ",  "ﾏｼﾞｷ", "ｶﾗｽﾞ", "ｶﾗｻﾞﾙ", "ﾍﾞｶﾗｽﾞ"};

namespace {

struct REFINEROW {
  const char* pattern;
  uint8_t from, to;
};
// A word whose class equals "from", whose reading is the pattern, becomes "to".
constexpr REFINEROW kRefine[] = {
    {"ｼ", 0x00, 0x01},    {"ﾀ", 0x34, 0x30},    {"ﾉ", 0x41, 0x81},    {"ｽﾞ", 0x20, 0x40},
    {"ﾏｽ", 0x03, 0x20},   {"ﾀｲ", 0x34, 0x30},   {"ﾁｬ", 0x00, 0x01},   {"ﾓﾉ", 0x03, 0x00},
    {"ﾜｹ", 0x01, 0x00},   {"ﾁｬｱ", 0x00, 0x01},  {"ﾃﾞｽ", 0x03, 0x20},  {"ﾃﾞﾊ", 0x09, 0x01},
    {"ﾏｼｮ", 0x00, 0x80},  {"ﾖｳﾆ", 0x20, 0x40},  {"ｶｼﾗ", 0x03, 0x00},  {"ﾍﾞｸ", 0x01, 0x40},
    {"ﾍﾞｷ", 0x01, 0x10},  {"ﾃﾞｼｮ", 0x00, 0x80}, {"ﾄﾅﾙﾄ", 0x01, 0x20}, {"ｿｳﾃﾞｽ", 0x03, 0x20},
};
// The same for a word with the word after it (the pattern spans both).
constexpr REFINEROW kRefineTwo[] = {
    {"ﾝﾃﾞ", 0x80, 0x01}, {"ﾀﾞｯﾃ", 0x42, 0x10}, {"ﾄｲｳｶ", 0x00, 0x20},
    {"ﾄｲｳﾄ", 0x00, 0x20}, {"ﾄｲｳﾉ", 0x00, 0x20}, {"ﾄｲｳﾖ", 0x00, 0x20},
};
// The last word when a "｡" or "." follows it.
constexpr REFINEROW kRefineBeforePeriod[] = {
    {"ｽﾞ", 0x40, 0x20}, {"ﾄｲｳ", 0x00, 0x20}, {"ﾄｵﾘ", 0x00, 0x20}};

// Our grammar gives the sentence-final particles the class of the other particles (0x01); the
// checks know them as 0x03. These are its final particles.
constexpr const char* kFinalParticles[] = {
    "ｯｹ", "ｵ",  "ｶｲ", "ｶｼﾗ", "ｶﾅ", "ｶﾅｧ", "ｶﾅｱ", "ｶﾈ", "ｶﾈｪ", "ｶﾈｴ", "ｶﾞﾅ", "ｶﾞﾅｧ", "ｶﾞﾅｱ",
    "ｻ",  "ｻｧ", "ｻｱ", "ｾﾞ",  "ｿﾞ", "ﾀﾞｲ", "ﾅ",   "ﾅｧ", "ﾅｱ",  "ﾅｻｲ", "ﾈ",   "ﾈｪ",  "ﾈｴ",
    "ﾉ",  "ﾓﾝ", "ﾖ",  "ﾜ"};

// The class an inflection's form code gives the head word, in the classes of the attached
// words: 0x80 irrealis, 0x40 continuative, 0x42 euphonic, 0x30 conclusive (which is also the
// attributive), 0x24 the adjectival noun's だ (a plain assertion), 0x10 attributive only,
// 0x08 conditional, 0x04 imperative.
uint8_t FormClass(uint8_t form) {
  switch (form) {
    case 0x80: case 0x22: case 0xC0: case 0x01: return 0x80;
    case 0x40: case 0x0C: case 0x60: return 0x40;
    case 0x42: case 0x82: return 0x42;
    case 0x30: return 0x30;
    case 0x20: return 0x24;
    case 0x10: return 0x10;
    case 0x08: return 0x08;
    case 0x04: return 0x04;
    default: return 0;
  }
}

// The class of an attached word of our grammar as the checks read it: final particles, the
// copula だ (a conclusive that is no attributive and asserts) and the polite ます and です
// (conclusive, not attributive) are told apart from the rest of their grammar class.
uint8_t CheckClass(const uint8_t* w, int n, uint8_t c4, bool last) {
  if (c4 == 0x01 && last) {
    for (const char* r : kFinalParticles) {
      if (BytesAre(w, n, r)) return 0x03;
    }
  }
  if (c4 == 0x30) {
    if (BytesAre(w, n, "ﾀﾞ")) return 0x24;
    if (BytesAre(w, n, "ﾏｽ") || BytesAre(w, n, "ﾃﾞｽ")) return 0x20;
  }
  return c4;
}

bool HasTen(uint8_t cls) { return (cls & 0x10) && !(cls & 0x01); }

bool RowMatches(const uint8_t* w, int n, const char* row) {
  uint8_t b[16];
  const int m = RowBytes(row, b);
  return m == n && std::memcmp(w, b, size_t(m)) == 0;
}

// The recursive split of the tail into attached words.
struct TailSplit {
  CHenkanEngine& e;
  WORDENTRY& entry;
  const uint8_t* y;
  int len;
  KOUSEIITEM* items;
  int16_t ids[kKouseiItems];
  // The clause record keeps the attributes of its whole clause, not always those its head word
  // had before the first attached word; when they admit no split, the first word is taken by the
  // table alone and the words after it by the connection matrix.
  bool lenient = false;

  bool bFrom(int depth) {
    if (depth >= 19) return false;
    const int start = items[depth].pos;
    for (int end = len; end > start; --end) {
      if (end < len && (y[end] == 0xDE || y[end] == 0xDF)) continue;
      const int keyLen = end - start;
      if (keyLen > kMaxRuleKeyBytes) continue;
      uint8_t recs[kMaxAttachedRecords * sizeof(ATTACHHIT)];
      int longer = 0;
      const int n = e.nLookupAttached(recs, &longer, y + start, keyLen);
      for (int i = 0; i < n; ++i) {
        const uint8_t* r = recs + i * sizeof(ATTACHHIT);
        const int16_t id = int16_t(uint16_t(r[6] | (r[7] << 8)));
        e.attachCursor = ATTACHSLOT{};
        e.attachCursor.start = uint8_t(start);
        e.attachCursor.matched = uint8_t(depth > 0 ? 1 : 0);
        e.attachCursor.prevId = depth > 0 ? ids[depth] : int16_t(-1);
        e.attachCursor.curId = -1;
        entry.b[we::kCurEnd] = uint8_t(end);
        if (!(lenient && depth == 0) && !e.bCanFollow(&entry, r, y)) continue;
        items[depth + 1].pos = uint16_t(end);
        items[depth + 1].cls = r[4];
        ids[depth + 1] = id;
        if (end == len) {
          if (!CHenkanEngine::bCanEndHere(r[4], r[5])) return false;
          if (depth + 2 < kKouseiItems) items[depth + 2] = KOUSEIITEM{};
          return true;
        }
        if (bFrom(depth + 1)) return true;
      }
    }
    return false;
  }
};

int ItemCount(const KOUSEIITEM* items) {
  int n = 1;
  while (n < kKouseiItems && items[n].pos != 0) ++n;
  return n;
}

void Refine(const uint8_t* y, int len, KOUSEIITEM* items, int* count) {
  int n = *count;
  // Punctuation at the end is no word of the clause.
  while (n > 1) {
    const int s = WordStart(items, n - 1);
    const uint8_t b = y[s];
    if (WordLen(items, n - 1) != 1 || items[n - 1].cls != 0x01 || !IsKouseiSymbol(b)) break;
    items[--n] = KOUSEIITEM{};
  }
  for (int k = 1; k < n; ++k) {
    items[k].cls = CheckClass(y + WordStart(items, k), WordLen(items, k), items[k].cls, k == n - 1);
  }
  for (int k = 1; k < n; ++k) {
    const uint8_t* w = y + WordStart(items, k);
    const int wl = WordLen(items, k);
    const uint8_t s = items[k].cls;
    bool matched = false;
    for (const REFINEROW& row : kRefine) {
      if (row.from == s && RowMatches(w, wl, row.pattern)) {
        items[k].cls = row.to;
        matched = true;
        break;
      }
    }
    if (!matched && k + 1 < n) {
      const int both = WordEnd(items, k + 1) - WordStart(items, k);
      for (const REFINEROW& row : kRefineTwo) {
        if (row.from == s && RowMatches(w, both, row.pattern)) {
          items[k].cls = row.to;
          matched = true;
          break;
        }
      }
    }
    if (matched) continue;
    if (k + 1 < n && HasTen(items[k - 1].cls) && (s & 0x01) && wl == 1) {
      const int both = WordEnd(items, k + 1) - WordStart(items, k);
      if ((both == 2 && RowMatches(w, 2, "ﾉﾆ")) || (both == 3 && RowMatches(w, 3, "ﾉﾃﾞ"))) {
        items[k].pos = items[k + 1].pos;
        items[k].cls = 0x01;
        for (int m = k + 1; m + 1 < n; ++m) items[m] = items[m + 1];
        items[--n] = KOUSEIITEM{};
        continue;
      }
    }
    if (s == 0x03 && wl == 1 && w[0] == 0xC9 && k + 1 < n &&
        !((items[k + 1].cls & 0x01) && (items[k + 1].cls & 0x02))) {
      items[k].cls = 0x81;
    }
  }
  if (n > 1) {
    KOUSEIITEM& last = items[n - 1];
    const uint8_t* w = y + WordStart(items, n - 1);
    const int wl = WordLen(items, n - 1);
    if (last.cls == 0x01 && wl == 1 && w[0] == 0xB6) {  // ｶ
      last.cls = 0x03;
    } else if (last.cls == 0x80 && wl == 1 && w[0] == 0xDD) {  // ﾝ
      last.cls = 0x03;
    } else if (last.pos < len && (y[last.pos] == 0xA1 || y[last.pos] == '.')) {
      for (const REFINEROW& row : kRefineBeforePeriod) {
        if (row.from == last.cls && RowMatches(w, wl, row.pattern)) {
          last.cls = row.to;
          break;
        }
      }
    }
  }
  *count = n;
}

}  // namespace

int CHenkanEngine::nSplitTail(CBunsetsuIter& it, KOUSEIITEM* items) {
  const BUNSETSUREC* rec = it.pGetRec();
  const uint8_t* y = it.pGetYomi();
  const int len = it.nGetYomiLen();
  std::memset(items, 0, sizeof(KOUSEIITEM) * kKouseiItems);
  if (!rec || !y || len <= 0) return 0;
  const uint8_t* r = RecBytes(rec);
  const uint32_t f = KouseiFlags(rec);
  if (!HasWordBits(f)) {
    if (f == 0x80000000u) {
      const uint8_t b = y[0];
      if (!(b == '"' || b == ')' || b == '>' || b == ']' || b == '}' || b == 0xA3)) return 0;
    } else if (!(f & 0x20000000u)) {
      return 0;
    }
  }
  const int tail = std::min<int>(rec->tailYomiLen, len);
  const int headEnd = std::min(len, r[23] + (len - tail));
  uint8_t headClass = 0;
  if (r[18] != 0 || (r[17] & 0x03)) headClass = FormClass(r[21]);
  if ((r[18] != 0 || (r[17] & 0x03)) && headClass == 0 && r[23] == 0 && tail != 0) {
    if (!(r[17] & 0x03)) return 0;
    headClass = 1;
  }
  items[0].pos = uint16_t(headEnd);
  items[0].cls = headClass;
  if (headEnd >= len) return 1;
  if (!pGrammar) SelectGrammarSet();
  WORDENTRY entry = {};
  entry.b[we::kClass] = r[22];
  std::memcpy(entry.b + we::kAttr, rec->attr.b, kAttrBytes);
  entry.b[we::kStemEnd] = uint8_t(len - tail);
  entry.b[we::kInflEnd] = uint8_t(headEnd);
  // The split borrows the engine's attach state; a conversion in progress keeps its own.
  const ATTACHCOND savedCond = attachCond;
  const ATTACHSLOT savedCursor = attachCursor;
  SetAttachCond(&entry);
  TailSplit split{*this, entry, y, len, items, {}};
  split.ids[0] = -1;
  bool ok = split.bFrom(0);
  if (!ok) {
    split.lenient = true;
    ok = split.bFrom(0);
  }
  attachCond = savedCond;
  attachCursor = savedCursor;
  if (!ok) {
    std::memset(items, 0, sizeof(KOUSEIITEM) * kKouseiItems);
    return 0;
  }
  int count = ItemCount(items);
  Refine(y, len, items, &count);
  return count;
}

// Notes of the clause checker ------------------------------------------------------------------

namespace {

// The tail reading of a clause against the first reading of a misuse entry. A bracketed list
// takes any one of its bytes; "!" at the end takes a negative ending, or, with the tail used
// up, a next clause that is ない written な or 無 (*reportAt then becomes that clause).
bool bTailPattern(CBunsetsuIter& it, int pos, const uint8_t* pattern, const uint8_t* t, int tn,
                  int* reportAt) {
  int i = 0, j = 0;
  const int pn = int(std::strlen(reinterpret_cast<const char*>(pattern)));
  while (i < pn) {
    const uint8_t p = pattern[i];
    if (p == '!') {
      if (i != pn - 1) return false;
      if (j < tn) {
        for (const char* neg : kNegativeEndings) {
          uint8_t b[16];
          const int m = RowBytes(neg, b);
          if (m <= tn - j && std::memcmp(t + j, b, size_t(m)) == 0) return true;
        }
        return false;
      }
      if (pos + 1 >= it.nTotal()) return false;
      CBunsetsuIter at(it);
      at.Go(pos + 1);
      const BUNSETSUREC* n = at.pGetRec();
      if (!n) return false;
      const int head = at.nGetYomiLen() - n->tailYomiLen;
      const char16_t* form = at.pGetHyoki();
      if (head == 1 && at.pGetYomi()[0] == 0xC5 && (RecBytes(n)[18] & 0x02) && form &&
          n->headHyokiLen >= 2 && (form[0] == u'な' || form[0] == u'無')) {
        *reportAt = pos + 1;
        return true;
      }
      return false;
    }
    if (j >= tn) return false;
    if (p == '[') {
      int close = i + 1;
      while (close < pn && pattern[close] != ']') ++close;
      if (close >= pn || close == i + 1) return false;
      bool any = false;
      for (int k = i + 1; k < close; ++k) any = any || pattern[k] == t[j];
      if (!any) return false;
      i = close + 1;
      ++j;
      continue;
    }
    if (p != t[j]) return false;
    ++i;
    ++j;
  }
  return true;
}

// Splits a field at "/" (digit 4 only): up to 8 segments, [start, end) each.
int Segments(int n, const char16_t* s16, const uint8_t* s8, bool split, int* starts, int* ends) {
  int count = 0, from = 0;
  for (int i = 0; i <= n && count < 8; ++i) {
    const bool slash = i < n && split && ((s16 && s16[i] == u'/') || (s8 && s8[i] == '/'));
    if (i == n || slash) {
      starts[count] = from;
      ends[count++] = i;
      from = i + 1;
    }
  }
  return count;
}

bool KatakanaStart(char16_t c) { return c >= 0x30A1 && c <= 0x30F3; }

// The clause before a misused word against the entry's second reading and its text, both
// compared from their ends backward, going on into earlier clauses while the pattern lasts.
bool bPrevMatches(CHenkanEngine& e, CBunsetsuIter& it, int pos, const MISUSEENTRY& m) {
  const bool split = m.nDigit == 4;
  const int rn = m.bHasYomi2 ? int(std::strlen(reinterpret_cast<const char*>(m.abYomi2))) : 0;
  int tnLen = 0;
  while (m.bHasText && tnLen < 64 && m.wText[tnLen]) ++tnLen;
  int rs[8], re[8], ts[8], te[8];
  const int rSegs = m.bHasYomi2 ? Segments(rn, nullptr, m.abYomi2, split, rs, re) : 0;
  const int tSegs = m.bHasText ? Segments(tnLen, m.wText, nullptr, split, ts, te) : 0;
  if (m.bHasYomi2 && m.bHasText && rSegs != tSegs) return false;
  const int segs = std::max(rSegs, tSegs);
  int p = pos;
  CBunsetsuIter at(it);
  at.Go(p);
  int yr = at.nGetYomiLen();     // reading of clause p not yet compared
  int hr = at.nGetHyokiBytes() / 2;
  auto excluded = [&](const BUNSETSUREC* rec) {
    const uint32_t f = rec->flags;
    if (f == 0x84000000u) return true;
    if (!m.bHasText) {
      const uint8_t* b = RecBytes(rec);
      if (f == 0x08000000u && ((b[13] & 0x07) == 4 || (b[13] & 0x07) == 5)) return true;
      if (f == 0x88000000u && !(b[16] & 0x20)) return true;
    }
    return false;
  };
  for (int s = segs - 1; s >= 0; --s) {
    int ri = m.bHasYomi2 ? re[s] : 0, rlo = m.bHasYomi2 ? rs[s] : 0;
    int ti = m.bHasText ? te[s] : 0, tlo = m.bHasText ? ts[s] : 0;
    for (int guard = 0; guard < 100 && (ri > rlo || ti > tlo); ++guard) {
      if (yr == 0 && hr == 0) {
        if (--p < 0) return false;
        at.Go(p);
        yr = at.nGetYomiLen();
        hr = at.nGetHyokiBytes() / 2;
        continue;
      }
      const BUNSETSUREC* rec = at.pGetRec();
      if (!rec || excluded(rec)) return false;
      const uint8_t* b = RecBytes(rec);
      const bool wholeOnly = (b[13] & 0x07) == 1;
      const uint8_t* y = at.pGetYomi();
      const char16_t* h = at.pGetHyoki();
      int matchedBytes = 0, yFrom = yr;
      if (ri > rlo && yr > 0) {
        const int n = std::min(ri - rlo, yr);
        if (ri - rlo < yr && !wholeOnly) return false;
        if (std::memcmp(y + yr - n, m.abYomi2 + ri - n, size_t(n)) != 0) return false;
        ri -= n;
        yFrom = yr - n;
        matchedBytes = n;
        yr -= n;
      }
      if (ti > tlo && hr > 0) {
        const int n = std::min(ti - tlo, hr);
        if (!split && ti - tlo < hr && !wholeOnly) return false;
        bool eq = std::memcmp(h + hr - n, m.wText + ti - n, size_t(n) * 2) == 0;
        int used = n;
        if (!eq && KatakanaStart(m.wText[tlo])) {
          char16_t half[kMaxWidthOutput + 2];
          int hn = 0;
          ConvertWidthString(m.wText + ti - n, n, half, &hn, kMaxWidthOutput, 0, kWidthKanaToHalf,
                             nullptr, nullptr);
          eq = hn > 0 && hn <= hr && std::memcmp(h + hr - hn, half, size_t(hn) * 2) == 0;
          if (eq) used = hn;
        }
        if (!eq && split && matchedBytes > 0) {
          char16_t kana[70];
          const int kn = e.nYomiToKana(y + yFrom, matchedBytes, kana, 64, 0, 0);
          eq = kn == n && std::memcmp(kana, m.wText + ti - n, size_t(n) * 2) == 0;
        }
        if (!eq) return false;
        ti -= n;
        hr -= used;
      } else if (ti > tlo && hr == 0 && yr > 0) {
        // The written form is used up, the reading is not: they no longer face each other.
        return false;
      }
      if ((ri > rlo) != (ti > tlo) && m.bHasYomi2 && m.bHasText && yr == 0 && hr == 0 && p == 0) {
        return false;
      }
    }
    if (ri > rlo || ti > tlo) return false;
  }
  return true;
}

bool bBareParticleClause(CBunsetsuIter& it, int pos) {
  CBunsetsuIter at(it);
  at.Go(pos);
  const BUNSETSUREC* rec = at.pGetRec();
  if (!rec) return false;
  const uint8_t* b = RecBytes(rec);
  const int len = at.nGetYomiLen();
  const int tail = std::min<int>(rec->tailYomiLen, len);
  const uint8_t* t = at.pGetYomi() + len - tail;
  if (b[17] & 0x80) return tail == 0 || (tail == 1 && (t[0] == 0xC4 || t[0] == 0xC6));
  return ((b[18] & 0x02) || (b[17] & 0x02)) && b[1] == b[23] && b[21] == 64;
}

}  // namespace

bool CHenkanEngine::bCheckNotes(CBunsetsuIter& it, int count, const KOUSEIITEM* items) {
  if (!pChecker) return false;
  const int pos = it.nGetIndex();
  const int clause = pos - it.nPrevCount();
  const BUNSETSUREC* rec = it.pGetRec();
  if (!rec || clause < 0) return false;
  const uint8_t* r = RecBytes(rec);
  const uint8_t* y = it.pGetYomi();
  const int len = it.nGetYomiLen();
  const int tail = std::min<int>(rec->tailYomiLen, len);
  bool reported = false;
  for (CBunsetsuNote* n = pChecker->pFindNote(clause); n; n = pChecker->pFindNextNote(clause)) {
    if (n->nKind >= 1 && n->nKind <= 3) {
      if (!pContext->optKouseiKanazukai || r[15] >= 2) continue;
      if (n->nKind == 1 && (r[12] & 0x08)) it.pGetRec()->flags |= 0x80000000u;
      char16_t msg[84];
      int mn = 0;
      if (n->nKind == 3) {
        mn = StrCopyW(msg, kMsgOldKana);
      } else {
        const auto* tn = static_cast<CBunsetsuTextNote*>(n);
        int l = 0;
        if (!(r[16] != 0 || (r[17] & 0x83) || r[18] == 0)) {
          l = r[23];
          for (int k = 1; k < count; ++k) {
            const uint8_t c = items[k - 1].cls;
            if (c == 0 || (c & 0x01) || !(c & 0x8A)) break;
            l += WordLen(items, k);
          }
        }
        l = std::clamp(l, 0, tail);
        msg[mn++] = u'「';
        for (int i = 0; i < 64 && tn->wText[i] && mn < 60; ++i) msg[mn++] = tn->wText[i];
        mn += nYomiToKana(y + len - tail, l, msg + mn, 70 - mn, 0, 0);
        const char16_t* end = n->nKind == 1 ? u"」の誤り" : u"」が本則";
        for (int i = 0; end[i] && mn < 80; ++i) msg[mn++] = end[i];
        msg[mn] = 0;
      }
      nReportKousei(it, pos, msg);
      reported = true;
    } else if (n->nKind == 5 && pContext->optKouseiGoyou) {
      const auto* mn = static_cast<CBunsetsuMisuseNote*>(n);
      int reportAt = pos;
      bool match = false;
      for (int k = 0; k < mn->nEntries && !match; ++k) {
        const MISUSEENTRY& m = mn->entries[k];
        if (!m.bHasYomi1 && !m.bHasYomi2 && !m.bHasText) continue;
        int at = pos;
        if (m.bHasYomi1 && !bTailPattern(it, pos, m.abYomi1, y + len - tail, tail, &at)) continue;
        if (!m.bHasYomi2 && !m.bHasText) {
          match = true;
        } else if (pos >= 1) {
          match = bPrevMatches(*this, it, pos - 1, m);
          if (!match && m.bFlag && pos >= 2 && bBareParticleClause(it, pos - 1)) {
            match = bPrevMatches(*this, it, pos - 2, m);
          }
        }
        if (match) reportAt = at;
      }
      if (!match) continue;
      char16_t msg[84];
      int k = 0;
      msg[k++] = u'「';
      for (int i = 0; i < 64 && mn->wText[i] && k < 72; ++i) msg[k++] = mn->wText[i];
      for (const char16_t* e = u"」の誤用"; *e; ++e) msg[k++] = *e;
      msg[k] = 0;
      CBunsetsuIter at(it);
      nReportKousei(at, reportAt, msg);
      reported = true;
    }
  }
  return reported;
}

bool CHenkanEngine::bCheckKishuIzon(CBunsetsuIter& it) {
  const BUNSETSUREC* rec = it.pGetRec();
  if (!rec) return false;
  if (!(rec->flags & 0x4410000u) && !(RecBytes(rec)[10] & 0x03)) return false;
  const char16_t* form = it.pGetHyoki();
  const int n = std::min(it.nGetHyokiBytes() / 2, kMaxClassifyChars);
  if (!form || n <= 0) return false;
  uint16_t words[kMaxClassifyChars];
  const uint16_t all = ClassifyChars(1, form, n, words, uint16_t(pContext->widthPairs));
  if (!(all & (kClassWordUserDefined | kClassWordMachineDep | kClassWordNoSjis))) return false;
  const int opt = pContext->optKouseiKishuizon;
  auto reported = [&](uint16_t w) {
    return ((w & (kClassWordMachineDep | kClassWordNoSjis)) && (opt & 0x02)) ||
           ((w & kClassWordNoSjis) && (opt & 0x04)) || ((w & kClassWordUserDefined) && (opt & 0x01));
  };
  char16_t msg[84];
  int k = StrCopyW(msg, kMsgKishuIzon);
  bool any = false;
  if (n > 1) {
    bool first = true;
    for (int i = 0; i < n && k <= 78; ++i) {
      if (!reported(words[i])) continue;
      any = true;
      if (first) {
        msg[k++] = u'：';
        msg[k++] = form[i];
        first = false;
        continue;
      }
      bool earlier = false;
      for (int j = 0; j < i && !earlier; ++j) earlier = form[j] == form[i];
      if (!earlier) msg[k++] = form[i];
    }
  } else {
    any = reported(words[0]);
  }
  if (!any) return false;
  msg[k] = 0;
  nReportKousei(it, it.nGetIndex(), msg);
  return true;
}

}  // namespace ovra::core
