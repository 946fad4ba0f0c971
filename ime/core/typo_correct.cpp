// Reading typo correction: the driver of a run, the correction records and what the dictionary
// says about them, learning from what the user typed after a correction, the re-conversion
// window and the check that the corrected conversion is at least as good as the uncorrected one.
// The rules themselves are in typo_rules.cpp, the re-keying in typo_rekey.cpp and the
// doubtful-spot search in typo_spot.cpp.
//
// A run reads the work copy (the reading as typed) and writes the corrected reading straight
// into the context's live reading; a run that does not end in a better conversion puts the
// backup back.
#include <algorithm>
#include <cstring>
#include <string>

#include "ime/core/core_alloc.h"
#include "ime/core/half_kana_bytes.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/yomi_text.h"

namespace ovra::core {

namespace {

// Finds pattern in text; -1 when absent. With noU, a match followed by ｳ does not count.
int FindBytes(const uint8_t* text, int n, const uint8_t* pat, int m, bool noU) {
  if (m <= 0) return -1;
  for (int i = 0; i + m <= n; ++i) {
    if (std::memcmp(text + i, pat, size_t(m)) != 0) continue;
    if (noU && i + m < n && text[i + m] == kU) continue;
    return i;
  }
  return -1;
}

}  // namespace

TYPORESULT* CHenkanEngine::TypoBlock() const {
  return static_cast<TYPORESULT*>(pContext->pTypoResult);
}

// The entry ------------------------------------------------------------------------------------

int CHenkanEngine::nTypoCorrect() {
  CHenkanContext& c = *pContext;
  switch (c.typoMode) {
    case 1: {
      auto* block = static_cast<TYPORESULT*>(CoreAllocZero(sizeof(TYPORESULT)));
      c.pTypoResult = block;
      if (!block) return 0;
      typo.refusedNow = false;
      if (!bTypoCheckRun()) block->count = typo.refusedNow ? -1 : 0;
      return block->count > 0 ? 1 : 0;
    }
    case 2:
      typo.applied = 0;
      typo.refusedCount = 0;
      typo.refusedSaved = false;
      c.pTypoResult = nullptr;
      return 0;
    case 3: {
      auto* block = static_cast<TYPORESULT*>(CoreAllocZero(sizeof(TYPORESULT)));
      if (!block) return 0;
      c.pTypoResult = block;
      FindDoubtfulSpot();
      CoreFree(block);
      c.pTypoResult = nullptr;
      return c.nTypoFound;
    }
    default:
      return 0;
  }
}

bool CHenkanEngine::bTypoAllowed(TYPOREC& rec) {
  if (!bTypoQuery1(reinterpret_cast<uint8_t*>(&rec) + kTypoRecDicOffset)) return true;
  typo.refused = rec;
  typo.refusedSaved = true;
  typo.refusedNow = true;
  ++typo.refusedCount;
  return false;
}

void CHenkanEngine::MakeTypoRec(TYPOREC& r, uint32_t kind, uint32_t index, int patLen) {
  const CHenkanContext& c = *pContext;
  std::memset(&r, 0, sizeof(r));
  const int in = typo.inPos, out = typo.outPos;
  r.inPos = int16_t(in);
  r.outPos = int16_t(out);
  r.kind = kind;
  r.index = index;
  const auto W = [&](int i) -> uint8_t { return i >= 0 && i < typo.yomiLen ? typo.yomi[i] : 0; };
  const auto O = [&](int i) -> uint8_t { return i >= 0 && i < kMaxYomi ? c.pYomi[i] : 0; };
  const auto Lengthened = [](uint8_t b) { return b == 0xB0 || b == 0xDE || b == 0xDF; };
  const uint8_t nearer = W(in - 1);
  r.before[1] = nearer;
  if (Lengthened(nearer) || kind == kTypoRekey) r.before[0] = W(in - 2);
  r.after[0] = W(in + patLen);
  const uint8_t second = W(in + patLen + 1);
  if (Lengthened(second) || kind == kTypoRekey) r.after[1] = second;
  if (out > 0 && O(out - 1) != nearer) r.diffByte = O(out - 1);
  if (kind == kTypoRekey) {
    r.outBefore[0] = O(out - 2);
    r.outBefore[1] = O(out - 1);
    r.outAt[0] = O(out);
    r.outAt[1] = O(out + 1);
  }
}

// A run -------------------------------------------------------------------------------------------

void CHenkanEngine::TypoBackup() {
  const CHenkanContext& c = *pContext;
  const int n = std::clamp<int>(c.nYomiLen, 0, kTypoMaxYomi);
  std::memcpy(typo.bYomi, c.pYomi, size_t(n));
  std::memcpy(typo.bAttr1, c.pYomiAttr, size_t(n));
  std::memcpy(typo.bAttr2, c.pYomiAttr2, size_t(n));
  std::memcpy(typo.bMap, c.pYomiToKey, size_t(n + 1) * 2);
  const int k = std::clamp<int>(c.nKeyLen, 0, kMaxKeys);
  std::memcpy(typo.bKeys, c.pKeys, size_t(k));
  const int clauses = std::clamp<int>(c.nBunsetsu, 0, kMaxBunsetsu);
  std::memcpy(typo.bYomiEnd, c.pYomiEnd, size_t(clauses + 1) * 2);
  typo.bYomiLen = int16_t(n);
  typo.bKeyLen = int16_t(k);
  typo.bClauses = int16_t(clauses);
}

void CHenkanEngine::TypoRestore() {
  CHenkanContext& c = *pContext;
  const int n = typo.bYomiLen;
  std::memcpy(c.pYomi, typo.bYomi, size_t(n));
  c.pYomi[n] = 0;
  std::memcpy(c.pYomiAttr, typo.bAttr1, size_t(n));
  std::memcpy(c.pYomiAttr2, typo.bAttr2, size_t(n));
  std::memcpy(c.pYomiToKey, typo.bMap, size_t(n + 1) * 2);
  std::memcpy(c.pKeys, typo.bKeys, size_t(typo.bKeyLen));
  std::memcpy(c.pYomiEnd, typo.bYomiEnd, size_t(typo.bClauses + 1) * 2);
  c.nYomiLen = int16_t(n);
  c.nKeyLen = typo.bKeyLen;
}

void CHenkanEngine::TypoLoadWork() {
  const CHenkanContext& c = *pContext;
  const int n = std::clamp<int>(c.nYomiLen, 0, kTypoMaxYomi);
  std::memcpy(typo.yomi, c.pYomi, size_t(n));
  typo.yomi[n] = 0;
  std::memcpy(typo.attr1, c.pYomiAttr, size_t(n));
  std::memcpy(typo.attr2, c.pYomiAttr2, size_t(n));
  std::memcpy(typo.map, c.pYomiToKey, size_t(n + 1) * 2);
  const int k = std::clamp<int>(c.nKeyLen, 0, kMaxKeys);
  std::memcpy(typo.keys, c.pKeys, size_t(k));
  typo.yomiLen = int16_t(n);
  typo.keyLen = int16_t(k);
  // A map that points outside the keys is taken as bytes without keys of their own.
  for (int i = 0; i < n; ++i) {
    if (typo.map[i] >= k) typo.map[i] = -1;
  }
  typo.map[n] = int16_t(k);
}

void CHenkanEngine::SetTypoStart() {
  const CHenkanContext& c = *pContext;
  int start = 0;
  if (c.convMode == 2) {
    for (int i = c.nYomiLen - 2; i >= 0; --i) {
      if (IsSentencePunct(c.pYomi[i])) {
        start = i + 1;
        break;
      }
    }
  }
  if (c.typo.fKeepFirst && c.nBunsetsu > 1 && c.typo.keepFirstLen == c.pYomiEnd[1] &&
      (c.pBunsetsu[0].attr.b[4] & 0x80) && start < c.pYomiEnd[1])
    start = c.pYomiEnd[1];
  // The particle a reading begins with is no typo either: read any other way (からの as カランお,
  // とみ as 都民) it only becomes the reading of an unlikely slip.
  if (c.nBunsetsu > 1 && start < c.pYomiEnd[1] &&
      bTypoLeadParticle(c.pBunsetsu[0], c.pYomi, 0, c.pYomiEnd[1]))
    start = c.pYomiEnd[1];
  typo.startPos = int16_t(start);
}

// A reading that begins with a particle keeps it as a kana clause of its own (the particle after
// text typed before the reading): it has the marks of a clause left unconverted, but it is what
// the conversion meant.
bool CHenkanEngine::bTypoLeadParticle(const BUNSETSUREC& r, const uint8_t* yomi, int s, int e) {
  return s == 0 && e > s && (r.flags & 0x80000000u) && !(r.attr.b[10] & 0x20) &&
         bIsLeadParticle(yomi, e - s);
}

void CHenkanEngine::TypoResetRun() {
  CHenkanContext& c = *pContext;
  const uint8_t* y = c.pYomi;
  const int n = c.nYomiLen;
  // The user typed the form a refused correction would have given: the refusal goes.
  if (typo.refusedSaved) {
    const TYPOREC& r = typo.refused;
    uint8_t mid[8] = {};
    const int m = nTypoCorrected(r, mid);
    if (bFindTypoContext(r, mid, m, r.kind == kTypoDoubled)) {
      bTypoQuery2(reinterpret_cast<uint8_t*>(&typo.refused) + kTypoRecDicOffset);
    }
    typo.refusedSaved = false;
  }
  // The user put back what a correction changed: the correction is not made again.
  for (int i = 0; i < typo.applied && i < kTypoMaxRecords; ++i) {
    TYPOREC& r = typo.recs[i];
    uint8_t mid[8] = {};
    const int m = nTypoTyped(r, mid);
    if (bFindTypoContext(r, mid, m, r.kind == kTypoLong)) {
      bTypoQuery3(reinterpret_cast<uint8_t*>(&r) + kTypoRecDicOffset);
    }
  }
  (void)y;
  (void)n;
  typo.applied = 0;
  typo.refusedCount = 0;
  TypoBackup();
  SetTypoStart();
  typo.inPos = typo.outPos = typo.outKeyPos = typo.skip = 0;
  typo.kanaMode = false;
  std::memset(typo.blocked, 0, sizeof(typo.blocked));
  TypoLoadWork();
}

// The corrected string of a record (what a correction writes) and the typed one (what it
// replaces); their lengths.
int CHenkanEngine::nTypoCorrected(const TYPOREC& r, uint8_t* out) const {
  std::string s;
  switch (r.kind) {
    case kTypoN: s = TypoTableN(int(r.index), 1); break;
    case kTypoDoubled: s = TypoTableDoubled(int(r.index)); if (!s.empty()) s.pop_back(); break;
    case kTypoLong: s = TypoTableLong(int(r.index)); if (!s.empty()) s.push_back(char(kU)); break;
    case kTypoMark: {
      static const uint8_t kMarks[5] = {0, 0xDE, 0xDF, 0xA6, 0xAF};
      if (r.index >= 1 && r.index <= 4) s.push_back(char(kMarks[r.index]));
      break;
    }
    default: break;
  }
  const int m = std::min<int>(int(s.size()), 7);
  std::memcpy(out, s.data(), size_t(m));
  return m;
}

int CHenkanEngine::nTypoTyped(const TYPOREC& r, uint8_t* out) const {
  std::string s;
  switch (r.kind) {
    case kTypoN: s = TypoTableN(int(r.index), 0); break;
    case kTypoDoubled: s = TypoTableDoubled(int(r.index)); break;
    case kTypoLong: s = TypoTableLong(int(r.index)); break;
    case kTypoMark: {
      static const uint8_t kTyped[5] = {0, 0xDF, 0xDE, 0xDC, 0xC2};
      if (r.index >= 1 && r.index <= 4) s.push_back(char(kTyped[r.index]));
      break;
    }
    default: break;
  }
  const int m = std::min<int>(int(s.size()), 7);
  std::memcpy(out, s.data(), size_t(m));
  return m;
}

// Searches prefix + mid + suffix of a record in the context's reading; when absent and the
// record's differing output byte is set, once more with that byte as the only prefix byte
// (which then becomes the record's prefix).
bool CHenkanEngine::bFindTypoContext(const TYPOREC& rec, const uint8_t* mid, int m, bool noU) {
  const CHenkanContext& c = *pContext;
  const bool rekey = rec.kind == kTypoRekey;
  const uint8_t* pre = rekey ? rec.outBefore : rec.before;
  const uint8_t* suf = rekey ? rec.outAt : rec.after;
  for (int round = 0; round < 2; ++round) {
    uint8_t pat[16];
    int k = 0;
    if (round == 0) {
      for (int i = 0; i < 2; ++i) {
        if (pre[i]) pat[k++] = pre[i];
      }
    } else {
      if (!rec.diffByte) return false;
      pat[k++] = rec.diffByte;
    }
    std::memcpy(pat + k, mid, size_t(m));
    k += m;
    const bool hasSuffix = suf[0] || suf[1];
    for (int i = 0; i < 2; ++i) {
      if (suf[i]) pat[k++] = suf[i];
    }
    if (FindBytes(c.pYomi, c.nYomiLen, pat, k, noU && !hasSuffix) >= 0) {
      if (round == 1) {
        TYPOREC& w = const_cast<TYPOREC&>(rec);
        w.before[0] = 0;
        w.before[1] = rec.diffByte;
      }
      return true;
    }
  }
  return false;
}

bool CHenkanEngine::bTypoCheckRun() {
  CHenkanContext& c = *pContext;
  TypoResetRun();
  bool rekeyed = false;
  bool changed = false;
  const bool kanaInput = c.optKanjiInputMode == 1;
  if (!kanaInput) {
    bool kanaKeys = false, letters = false;
    for (int i = 0; i < typo.keyLen; ++i) {
      kanaKeys = kanaKeys || typo.keys[i] > 0xA5;
      letters = letters || IsAsciiLetter(typo.keys[i]);
    }
    if (!kanaKeys) {
      rekeyed = nRekey() != 0;
      if (rekeyed) TypoLoadWork();
      const bool romaji = bTypoLoopRomaji();
      changed = rekeyed || romaji;
    } else if (!letters) {
      typo.kanaMode = true;
      changed = bTypoLoopKana();
    }
  } else {
    typo.kanaMode = true;
    changed = bTypoLoopKana();
  }
  if (changed) {
    SetTypoWindow();
    if (nReconvertFromWindow() && bTypoVerify(rekeyed)) {
      c.nStepPos = c.nYomiLen;
      c.nStepRestart = c.nYomiLen;
      c.nStepYomiLen = c.nYomiLen;
      return true;
    }
  }
  typo.applied = 0;
  typo.refusedCount = 0;
  TypoRestore();
  return false;
}

// Re-conversion window ------------------------------------------------------------------------

int CHenkanEngine::nClauseAt(int pos) const {
  const CHenkanContext& c = *pContext;
  for (int k = 0; k < c.nBunsetsu; ++k) {
    if (c.pYomiEnd[k] <= pos && pos < c.pYomiEnd[k + 1]) return k;
  }
  return c.nBunsetsu > 0 && pos >= c.pYomiEnd[c.nBunsetsu] ? c.nBunsetsu - 1 : -1;
}

void CHenkanEngine::FillTypoHead(int w) {
  const CHenkanContext& c = *pContext;
  TYPORESULT& b = *TypoBlock();
  w = std::clamp<int>(w, 0, std::min<int>(c.nBunsetsu, 100));
  b.count = int16_t(w);
  const int hl = std::clamp<int>(c.pHyokiEnd[w], 0, kMaxHyokiBytes);
  b.hyokiLen = int16_t(hl);
  std::memcpy(b.hyoki, c.pHyoki, size_t(hl));
  b.hyoki[hl] = 0;
  b.hyoki[std::min(hl + 1, 200)] = 0;
  b.yomiStart[0] = 0;
  b.hyokiStart[0] = 0;
  for (int k = 1; k <= w; ++k) {
    b.yomiStart[k] = c.pYomiEnd[k];
    b.hyokiStart[k] = c.pHyokiEnd[k];
  }
  for (int k = 0; k < w; ++k) {
    b.rec[k] = c.pBunsetsu[k];
    b.alt[k] = c.aAltBunsetsu[c.nFocus + k];
    for (int a = 0; a < 6; ++a) b.log[a][k] = c.abPerBunsetsu[a][c.nFocus + k];
  }
  std::memcpy(b.logText, c.abAnnotation, sizeof(b.logText));
}

void CHenkanEngine::SetTypoWindow() {
  const CHenkanContext& c = *pContext;
  int lowest = c.nYomiLen;
  for (int i = 0; i < typo.applied && i < kTypoMaxRecords; ++i) {
    lowest = std::min<int>(lowest, typo.recs[i].outPos);
  }
  const int holder = nClauseAt(lowest);
  const int count = holder < 0 ? 0 : holder + 1;
  int w = 0;
  if (count <= 3) {
    if (c.typo.fKeepFirst && c.nBunsetsu > 1 && c.typo.keepFirstLen == c.pYomiEnd[1]) w = 1;
  } else {
    w = count - 3;
    for (int k : {count - 1, count - 2}) {
      if (k >= 0 && c.pYomiEnd[k] == typo.startPos) w = k;
    }
  }
  w = std::clamp<int>(w, 0, std::max<int>(0, c.nBunsetsu));
  typo.windowClause = int16_t(w);
  typo.windowStart = int16_t(w <= c.nBunsetsu ? c.pYomiEnd[w] : 0);
  FillTypoHead(w);
}

int CHenkanEngine::nReconvertFromWindow() {
  return bConvertAltReading(typo.windowStart, typo.windowClause) ? 1 : 0;
}

// Verification ---------------------------------------------------------------------------------

namespace {

// An unprotected letter of a clause next to a kana byte or another letter.
bool LetterNextToKana(const uint8_t* y, const uint8_t* attr, int a, int b) {
  for (int i = a; i < b; ++i) {
    if (!IsAsciiLetter(y[i]) || (attr && (attr[i] & 0x10))) continue;
    if ((i > a && (IsKanaByte(y[i - 1]) || IsAsciiLetter(y[i - 1]))) ||
        (i + 1 < b && (IsKanaByte(y[i + 1]) || IsAsciiLetter(y[i + 1]))))
      return true;
  }
  return false;
}

}  // namespace

bool CHenkanEngine::bTypoVerify(bool rekeyed) {
  const CHenkanContext& c = *pContext;
  const TYPORESULT& b = *TypoBlock();
  // A correction that only makes the particle a reading begins with go away gains nothing.
  const auto Counted = [](const BUNSETSUREC& r, const uint8_t* y, int s, int e) {
    return IsUnconverted(r) && !bTypoLeadParticle(r, y, s, e);
  };
  int oldCount = 0, L = 0;
  for (int k = 0; k < typo.bClauses; ++k) {
    const BUNSETSUREC& r = c.pBunsetsu[k];
    const int s = typo.bYomiEnd[k], e = typo.bYomiEnd[k + 1];
    if (s < 0 || e > typo.bYomiLen || s >= e) continue;
    if (!Counted(r, typo.bYomi, s, e)) continue;
    const uint8_t first = typo.bYomi[s];
    if (IsKanaByte(first) || (rekeyed && IsAsciiLetter(first))) ++oldCount;
    if (rekeyed && LetterNextToKana(typo.bYomi, typo.bAttr1, s, e)) ++L;
  }
  int newCount = 0, M = 0;
  const int blockClauses = std::clamp<int>(b.count, 0, 100);
  for (int k = 0; k < blockClauses; ++k) {
    const BUNSETSUREC& r = b.rec[k];
    const int s = b.yomiStart[k];
    const int e = k + 1 < blockClauses ? b.yomiStart[k + 1] : c.nYomiLen;
    if (s < 0 || e > c.nYomiLen || s >= e) continue;
    if (!Counted(r, c.pYomi, s, e)) continue;
    const uint8_t first = c.pYomi[s];
    if (IsKanaByte(first) || (rekeyed && IsAsciiLetter(first))) ++newCount;
    if (rekeyed) {
      if (LetterNextToKana(c.pYomi, c.pYomiAttr, s, e)) {
        ++M;
      } else {
        // A re-keyed range that ends at this clause next to sentence punctuation.
        for (int i = 0; i < typo.applied; ++i) {
          const TYPOREC& t = typo.recs[i];
          if (t.kind != kTypoRekey) continue;
          if ((t.outPos <= s && (s > 0 && IsSentencePunct(c.pYomi[s - 1]))) ||
              (e < c.nYomiLen && IsSentencePunct(c.pYomi[e]) && t.outPos < e && t.outPos >= s))
            return false;
        }
      }
    }
  }
  if (blockClauses < typo.bClauses) {
    if (newCount > oldCount) return false;
    if (newCount > 0) {
      for (int i = 0; i < typo.applied; ++i) {
        if (typo.recs[i].kind == kTypoMark) return false;
      }
    }
    return bLastTypoOk();
  }
  if (rekeyed && L >= 1 && M == 0 && newCount <= oldCount) return true;
  const auto Doubled2627 = [](const TYPOREC& t) {
    return t.kind == kTypoDoubled && (t.index == 26 || t.index == 27);
  };
  if (oldCount > 0 && newCount == 0) {
    if (blockClauses == typo.bClauses) return true;
    int explained = 0;
    bool allDoubled = typo.applied > 0;
    for (int i = 0; i < typo.applied; ++i) {
      const TYPOREC& t = typo.recs[i];
      allDoubled = allDoubled && Doubled2627(t);
      if (t.kind == kTypoRekey || Doubled2627(t)) {
        ++explained;
      } else if (t.kind == kTypoLong || (t.kind == kTypoN && (t.index == 4 || t.index == 5))) {
        const int k = -1 + int(std::upper_bound(typo.bYomiEnd, typo.bYomiEnd + typo.bClauses + 1,
                                                t.inPos) - typo.bYomiEnd);
        if (k >= 0 && k < typo.bClauses &&
            Counted(c.pBunsetsu[k], typo.bYomi, typo.bYomiEnd[k], typo.bYomiEnd[k + 1]) &&
            IsKanaByte(typo.bYomi[typo.bYomiEnd[k]]))
          ++explained;
      }
    }
    if (allDoubled) return true;
    return explained >= blockClauses - typo.bClauses;
  }
  if (blockClauses == typo.bClauses && newCount < oldCount) {
    for (int i = 0; i < typo.applied; ++i) {
      const TYPOREC& t = typo.recs[i];
      if (t.kind != kTypoRekey && !Doubled2627(t)) return false;
    }
    return true;
  }
  return false;
}

bool CHenkanEngine::bLastTypoOk() {
  const CHenkanContext& c = *pContext;
  const TYPORESULT& b = *TypoBlock();
  int firstTable = -1;
  for (int i = 0; i < typo.applied; ++i) {
    if (typo.recs[i].kind != kTypoRekey) {
      firstTable = i;
      break;
    }
  }
  if (firstTable < 0 || firstTable != typo.applied - 1) return true;
  const TYPOREC& t = typo.recs[firstTable];
  if (t.kind != kTypoN || (t.index != 3 && t.index != 6)) return true;
  const int count = std::clamp<int>(b.count, 0, 100);
  for (int k = 0; k < count; ++k) {
    const int s = b.yomiStart[k];
    const int e = k + 1 < count ? b.yomiStart[k + 1] : c.nYomiLen;
    if (t.outPos < s || t.outPos >= e) continue;
    return e > s && c.pYomi[e - 1] == 0xC5 && (b.rec[k].attr.b[11] & 0x02);  // ends with ﾅ
  }
  return true;
}

}  // namespace ovra::core
