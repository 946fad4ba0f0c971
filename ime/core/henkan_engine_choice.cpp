// Word-entry choice: the entries reaching furthest are ranked, the clause length is tested
// against the segmentation, a prefix followed by a number or name is tried as a split first, and
// then the condition codes allowed after the preceding clause are tried in a fixed order. The
// chosen entry's stretch is looked up once more under the chosen condition, which fills the
// engine's result; when nothing fits, the position's first entry is taken unchanged.
#include <algorithm>
#include <cstring>

#include "ime/core/henkan_engine.h"
#include "ime/core/number_notation.h"
#include "common/str_routines.h"
#include "ime/core/word_cost.h"

namespace ovra::core {

namespace {

const int8_t kRowCodes[6][10] = {
    {2, 3, 4, 5, 6, 13, 14, 15, 12, 15}, {7, 5, 6, 2, 3, 4, 13, 14, 15, 12},
    {4, 0, 3, 5, 8, 9, 14, 13, 15, 12},  {11, 4, 0, 10, 5, 6, 14, 13, 15, 12},
    {1, 3, 5, 6, 13, 14, 15, 12, 15, 15}, {3, 2, 4, 5, 6, 13, 14, 15, 12, 15},
};

bool Is(const uint8_t* p, const char* s) { return std::memcmp(p, s, std::strlen(s)) == 0; }

}  // namespace

int NumPrefixLength(int code);

int CHenkanEngine::nStartCondition(int position) {
  int k = segLane[position].b[sg::kClass];
  // Right after a held particle the reading starts again, as after text typed before it.
  if (pContext->heldPos > 0 && GroupStartOfClause() + anaStart == pContext->heldPos) k = 0;
  int row = 0;
  if (k == 2 || k == 3) row = 1;
  else if (k == 4 || k == 6 || k == 22) row = 2;
  else if (k == 16) row = 3;
  else if (k == 8) row = 4;
  if (pContext->analysisModeByte == 1) row = 5;
  contextRow = int16_t(row);
  if (pContext->analysisModeWord == 2) {
    startCond[0] = 0xFF;
    startCond[1] = 12;
    passFlag = 1;
  } else if (k == 4 || k == 22) {
    startCond[0] = 0xFC;
    startCond[1] = 8;
    passFlag = 1;
  } else if (k == 16) {
    startCond[0] = 0xFC;
    startCond[1] = 4;
    passFlag = 0;
  } else {
    startCond[0] = 0xF3;
    startCond[1] = 12;
    passFlag = 0;
  }
  return k * 256 + row;
}

bool CHenkanEngine::bCodeMeets(const uint8_t* cond, int code) {
  const uint8_t* m = CodeMask(code);
  return (cond[10] & m[10]) || (cond[11] & m[11]) || (cond[12] & m[12]);
}

void CHenkanEngine::RankEntry(bool insert, int slot) {
  const WORDENTRY& e = Entry(slot);
  auto priority = [&](const WORDENTRY& x) {
    int p = x.b[we::kStemEnd];
    if (p == 1 && (x.A(12) & 0x40)) p = 2;
    if (p == 0) p = 100;
    if (x.A(12) & 0x04) p += 5;
    p -= x.b[we::kPrefixLen] + x.b[we::kPrefixExtra];
    return std::max(p, 0);
  };
  if (!insert) {
    rankList[0] = uint8_t(slot);
    rankCount = 1;
    return;
  }
  if (rankCount >= kEntriesPerLane) return;
  const int p = priority(e);
  int at = rankCount;
  for (int i = 0; i < rankCount; ++i) {
    if (priority(Entry(rankList[i])) < p) {
      at = i;
      break;
    }
  }
  for (int i = rankCount; i > at; --i) rankList[i] = rankList[i - 1];
  rankList[at] = uint8_t(slot);
  ++rankCount;
}

void CHenkanEngine::CommitCondition() {
  std::memcpy(chosenCond, hitAttr, kCondBytes);
  for (int i = 10; i <= 12; ++i) chosenCond[i] &= condMask[i];
  chosenClass = (hitAttr[10] & 0x80) && hitAttr[9] > 1 ? hitAttr[13] : 0;
  chosenData1Len = uint8_t(std::min<uint32_t>(lookData1Len, sizeof(chosenData1)));
  std::memcpy(chosenData1, lookData1, chosenData1Len);
  chosenData2Len = uint8_t(std::min<uint32_t>(lookData2Len, sizeof(chosenData2)));
  std::memcpy(chosenData2, lookData2, chosenData2Len);
}

// The chosen word as a clause's word record: its written form with the word data that came with
// it, so that the review's topic and parallel checks see the word the clause holds.
WORDREC CHenkanEngine::ChosenWordRec() const {
  WORDREC r{};
  r.flags = flagsWord;
  const int n = std::clamp<int>(writtenLen, 0, kWordRecUnits);
  std::memcpy(r.hyoki, writtenBuf, size_t(n) * 2);
  r.hyoki[n] = 0;
  r.extra1Len = chosenData1Len;
  std::memcpy(r.extra1, chosenData1, chosenData1Len);
  r.extra2Len = chosenData2Len;
  std::memcpy(r.extra2, chosenData2, chosenData2Len);
  return r;
}

bool CHenkanEngine::bLengthAcceptable(int a, int len) {
  if (len == 0) return false;
  if (noLengthCheck) return true;
  const int F = aGroupPos[0], S = aGroupPos[1], T = aGroupPos[2];
  if (pContext->analysisModeByte != 1 && a >= 3 && nGetSegOffset(3, 0) >= nGetSegOffset(3, a) + len) {
    return false;
  }
  if (a == F) return true;
  const int k2a = nGetSegLen(2, a);
  if (nGetSegLen(2, F) >= k2a + len) return false;
  const int chainF = nGetSegLen(2, F) + nGetSegLen(3, F);
  const int chainS = nGetSegLen(2, S) + nGetSegLen(3, S);
  if (aGroupStart[F / 3] < pContext->heldPos || len + k2a >= std::max(chainF, chainS)) return true;
  // A two-character word after a qualifying first word.
  const SEGREC& fs = segLane[F];
  const int fw = nGetSegHyokiLen(2, F);
  const bool fAttached = fs.b[sg::kCount] != 0;
  bool fq = false;
  if (fw == 2) {
    if (fAttached && fs.A(10) >= 64) fq = true;
    if (!fAttached && (fs.A(12) & 0x20) && fs.head() < fs.b[sg::kPart] &&
        !((nextAttr[a][10] & 0x80) && nextAttr[a][9] >= 32)) {
      fq = true;
    }
  } else if (fw == 3 && fs.A(10) >= 64) {
    fq = true;
  }
  if (pContext->analysisModeByte == 1 && (fw == 3 || (fw == 2 && fs.tail() > 0))) fq = true;
  if (nGetSegHyokiLen(2, a) == 2 && segLane[a].b[sg::kCount] == 0 && fq) return true;
  preferred[a] = 0;
  if (a != T || len + k2a >= chainF || len + k2a >= chainS) return true;
  if (a >= 3) return false;
  for (int p = 3; p < 6; ++p) {
    if (nGetSegOffset(3, a) == nGetSegOffset(3, p)) return true;
  }
  return false;
}

int CHenkanEngine::nChooseEntry(int limit, int startResult) {
  const int pos = ClausePosition();
  const int first = pos * kEntriesPerLane;
  const int w = GroupStartOfClause() + anaStart;
  for (int round = 0; round < 64; ++round) {
    rankCount = 0;
    std::memset(unionCond, 0, sizeof(unionCond));
    int best = 0;
    for (int i = first + kEntriesPerLane - 1; i >= first; --i) {
      WORDENTRY& e = Entry(i);
      if (!IsLiveState(e.b[we::kState])) continue;
      for (int g = 0; g < 6 && IsLiveState(e.b[we::kState]) && e.b[we::kAccEnd] >= limit; ++g) {
        nShortenEntry(&e);
      }
      if (!IsLiveState(e.b[we::kState])) continue;
      const int x = w + e.b[we::kAccEnd];
      if (x > 0 && x < yomiLimit && aBoundary[x - 1] == -1) nShortenEntry(&e);
      PruneEntry(&e);
      if (!IsLiveState(e.b[we::kState])) continue;
      if (!(e.A(10) || e.A(11) || e.A(12))) continue;
      const int acc = e.b[we::kAccEnd];
      if (acc > best) {
        best = acc;
        RankEntry(false, i);
        std::memcpy(unionCond, e.b + we::kAttr, kCondBytes);
      } else if (acc == best) {
        RankEntry(true, i);
        for (int k = 0; k < kCondBytes; ++k) unionCond[k] |= e.b[we::kAttr + k];
      }
    }
    if (const int len = nDemonstrativeBeforeNoun(first, best); len > 0 && limit > len + 1) {
      limit = len + 1;
      continue;
    }
    const int F = aGroupPos[0], T = aGroupPos[2];
    if (!noLengthCheck && (pos == F || pos == T)) {
      const WORDENTRY& e0 = Entry(first);
      if (IsLiveState(e0.b[we::kState]) && e0.b[we::kStemEnd] == 0 && e0.b[we::kAccEnd] &&
          e0.b[we::kAccEnd] < limit) {
        break;  // the fallback below
      }
    }
    if (best == 0 || !bLengthAcceptable(pos, best)) return -1;
    condPresent = 0;
    int slot = nChoosePrefixSplit();
    if (slot >= 0 && nClauseLengthCheck(&Entry(slot)) > 0) return slot;
    slot = nChooseByCodes(contextRow);
    if (slot >= 0 && (nClauseLengthCheck(&Entry(slot)) > 0 || pContext->analysisModeWord == 3)) {
      return slot;
    }
    limit = best;
    if (limit <= 1) return -1;
  }
  // Fallback: the position's first entry as it stands.
  writtenBuf[0] = 0;
  writtenLen = 0;
  flagsWord = 0x80000000u;
  std::memset(chosenCond, 0, sizeof(chosenCond));
  chosenCond[10] = 0x80;
  chosenData1Len = chosenData2Len = 0;
  resultWords3[0] = resultWords3[1] = 0;
  rememberedCode = 3;
  rememberedSlot = int16_t(first);
  std::memcpy(rememberedCond, chosenCond, kCondBytes);
  rememberedWord = ChosenWordRec();
  (void)startResult;
  return first;
}

// A demonstrative adnominal (この, その, どの) read as a one-kana noun with の, with the nominal
// words that follow の run into the same clause (子+の+こと, 素+の+とき), or as a longer noun that
// takes the next kana as a particle (海鼠子+と): the adnominal is the word people mean, and the
// noun after it stands in a clause of its own (この|こと, その|時). Only where no word of the list
// spells the whole stretch (この前 stays one word). The adnominal's length, 0 where none is meant.
int CHenkanEngine::nDemonstrativeBeforeNoun(int first, int best) {
  const int w = GroupStartOfClause() + anaStart;
  // the demonstratives of the ko-, so-, a- and do- series only
  const uint8_t k = ByteAt(w);
  const int kana = k == 0xC4 && ByteAt(w + 1) == 0xDE ? 2 : 1;
  if (!(k == 0xBA || k == 0xBF || k == 0xB1 || kana == 2)) return 0;  // ｺ ｿ ｱ ﾄﾞ
  if (best <= kana + 1 || ByteAt(w + kana) != 0xC9) return 0;        // ﾉ
  // where a phrase begins: at the reading's start, after punctuation or after a particle; after
  // a noun the kana are a compound's last kanji with の (演算+子のみ)
  if (w > 0) {
    const uint8_t b = ByteAt(w - 1), a = ByteAt(w - 2);
    const bool voicedCase = b == 0xDE && (a == 0xB6 || a == 0xC3);  // ｶﾞ ﾃﾞ
    if (!(bIsPunct(b) || voicedCase || b == 0xCA || b == 0xA6 || b == 0xC6 || b == 0xC4 ||
          b == 0xD3 || b == 0xCD)) {  // ﾊ ｦ ﾆ ﾄ ﾓ ﾍ
      return 0;
    }
  }
  bool oneKanaNoun = false, adnominal = false;
  for (int i = first; i < first + kEntriesPerLane; ++i) {
    const WORDENTRY& e = Entry(i);
    if (!IsLiveState(e.b[we::kState])) continue;
    const int from = e.b[we::kPrefixLen] + e.b[we::kPrefixExtra];
    if (from != 0) continue;
    const int stem = e.b[we::kStemEnd], acc = e.b[we::kAccEnd];
    if (acc == best && stem == acc) return 0;
    if (acc == best && stem == kana && (e.A(10) & 0x80) && !e.A(12)) oneKanaNoun = true;
    if (stem == kana + 1 && acc == stem && (e.A(11) & 0x40) && !(e.A(10) & 0x80)) adnominal = true;
  }
  return oneKanaNoun && adnominal ? kana + 1 : 0;
}

int CHenkanEngine::nChoosePrefixSplit() {
  int answer = -1;
  const uint8_t s1 = startCond[0], s2 = startCond[1], pf = passFlag;
  startCond[0] = 0xFF;
  startCond[1] = 12;
  checkValue = 0;
  auto restore = [&]() {
    startCond[0] = s1;
    startCond[1] = s2;
    passFlag = pf;
  };
  auto content = [&](const WORDENTRY& e) {
    return int(e.b[we::kStemEnd]) - int(e.b[we::kPrefixLen]) - int(e.b[we::kPrefixExtra]);
  };
  int bestContent = 0, bestIdx = -1, link = 0;
  for (int i = 0; i < rankCount; ++i) {
    WORDENTRY& e = Entry(rankList[i]);
    if (e.b[we::kScoreCorr] > e.b[we::kStemEnd]) e.b[we::kScoreCorr] = 0;
    const int c = content(e);
    if (c > bestContent) {
      bestContent = c;
      bestIdx = i;
      link = e.b[we::kScoreCorr];
    } else if (e.b[we::kStemEnd] == link && e.b[we::kScoreCorr]) {
      link = e.b[we::kScoreCorr];
    }
  }
  for (int guard = 0; guard < 64 && link && bestContent; ++guard) {
    bestContent = 0;
    const int before = link;
    for (int i = 0; i < rankCount; ++i) {
      WORDENTRY& e = Entry(rankList[i]);
      if (e.b[we::kScoreCorr] > e.b[we::kStemEnd]) e.b[we::kScoreCorr] = 0;
      if (e.b[we::kStemEnd] == link) {
        bestContent = content(e);
        bestIdx = i;
        link = e.b[we::kScoreCorr];
      }
    }
    if (link >= before) break;
  }
  if (bestContent <= 0 || bestIdx < 0) {
    restore();
    return -1;
  }
  const WORDENTRY& be = Entry(rankList[bestIdx]);
  if (be.A(8) & 0x01) {
    restore();
    return -1;
  }
  wordKind = 9;
  flagsWord = 0;
  numTrialCount = 0;
  const int from = be.b[we::kPrefixLen] + be.b[we::kPrefixExtra];
  const int r = nLookupRange(from, be.b[we::kStemEnd] - 1, true);
  if (r != 1 || !((hitAttr[10] & unionCond[10]) || (hitAttr[11] & unionCond[11]) ||
                  (hitAttr[12] & unionCond[12]))) {
    restore();
    return -1;
  }
  uint8_t L[15];
  std::memcpy(L, hitAttr, 15);
  std::memset(condMask, 0, sizeof(condMask));
  condPresent = (L[3] & 0x80) ? 0 : 1;
  condMask[3] = L[3];
  passFlag = (L[3] & 0x20) ? 1 : pf;
  const int bc = content(be), bp = be.b[we::kPrefixLen], bx = be.b[we::kPrefixExtra];
  int heldDist = yomiLimit - pContext->heldPos;
  if (extraKind == 3) heldDist -= extraLen;
  const bool unionRich = (unionCond[10] & ~0x04) || unionCond[11] || unionCond[12];
  for (int i = bestIdx; i < rankCount; ++i) {
    const int slot = rankList[i];
    const WORDENTRY& e = Entry(slot);
    if (content(e) != bc || e.b[we::kPrefixLen] != bp || e.b[we::kPrefixExtra] != bx) continue;
    if ((e.b[we::kPrefixCode] & 0xF0) && e.b[we::kPrefixExtra] && rankCount >= 2 && unionRich) continue;
    if (!((e.A(10) & L[10]) || (e.A(11) & L[11]) || (e.A(12) & L[12]))) continue;
    for (int k = 10; k <= 12; ++k) condMask[k] = uint8_t(e.A(k) & L[k]);
    std::memcpy(hitAttr, L, 15);
    if (e.b[we::kPrefixExtra] == 0 && content(e) != heldDist) condMask[6] |= 0x80;
    if (pContext->analysisModeByte != 1 && (e.b[we::kClass] & 0x80) && (e.A(10) & 0x80) &&
        e.A(9) >= 2 && heldDist != e.b[we::kAccEnd]) {
      condMask[6] |= 0xC0;
    }
    if (nSetCondition(2, e.b, 0) == 0) {
      restore();
      return -1;
    }
    if (bHitFitsCondition() >= 0) {
      const int gs = GroupStartOfClause() + anaStart;
      wordKind = gs < pContext->heldPos ? 10 : 2;
      flagsWord = 0;
      numTrialCount = 0;
      if (nLookupRange(from, be.b[we::kStemEnd] - 1, true) == 1) {
        flagsWord |= 0x40000000u;
        CommitCondition();
        answer = slot;
        break;
      }
    }
  }
  restore();
  return answer;
}

bool CHenkanEngine::bEntryFitsCode(int code, int row) const {
  const WORDENTRY& e = Entry(curEntry);
  const int w = GroupStartOfClause() + anaStart;
  const int s = e.b[we::kStemEnd], f = e.b[we::kInflEnd], acc = e.b[we::kAccEnd];
  const int t = acc - s;
  const int n = e.b[we::kAttCount];
  const int p = w + f;
  const uint8_t A10 = e.A(10), A11 = e.A(11), A12 = e.A(12), A14 = e.A(14);
  auto at = [&](int i) { return ByteAt(i); };
  if ((A10 & 0x0C) && t > 0 && at(p) == 0xB6 && at(p + 1) != 0xD7 && at(p + 1) != 0xDE) return false;
  if ((row == 1 && code == 5 && t == 0) || e.b[we::kPrefixCode]) return false;
  const int pos = ClausePosition();
  if (s < 2) {
    if ((code == 10 || code == 3) && n > 1) return false;
    if (code == 8 && (segLane[pos].A(10) & 0x20)) return false;
  }
  if (A12 & 0x03) {
    if (A14 > 31 || at(w + s) == 0xBC) return false;
  }
  if ((code == 1 || code == 2) && (row == 0 || row == 2 || row == 4) && (A12 & 0x03)) {
    const uint8_t c = at(w + s);
    if (c != 0xB2) return false;
    if (acc - f >= 2 && at(w + f) == 0xD6 && at(w + f + 1) == 0xB3) return false;
  }
  if (row == 4 && s == 2 && acc > 2 && at(w) == 0xB5 && at(w + 1) == 0xD3 && at(w + 2) == 0xB2 &&
      (A12 & 0x02)) {
    const SEGREC& q = segLane[pos];
    if (q.A(12) || (q.A(11) & 0x42)) return false;
  }
  if (row == 1 && s == 2 && acc > 2 && at(w) == 0xBC && at(w + 1) == 0xC0 && at(w + 2) == 0xB2 &&
      (A12 & 0x80)) {
    return false;
  }
  if (s == 3 && acc <= 5 && at(w) == 0xB7 && at(w + 1) == 0xAE && at(w + 2) == 0xB3 &&
      at(w + 3) == 0xBC && (A12 & 0x20)) {
    const uint8_t c = at(w + f);
    if (!(acc == 5 && c > 0xA4 && c != 0xC6)) return false;
  }
  if (n == 0) return true;
  const uint8_t* P = pYomi + std::min<int>(p, yomiLimit);
  const int rest = yomiLimit - p;
  auto Pis = [&](const char* str) {
    const int l = int(std::strlen(str));
    return rest >= l && std::memcmp(P, str, size_t(l)) == 0;
  };
  const uint8_t U10 = unionCond[10], U12 = unionCond[12];
  const uint8_t ch = e.b[we::kClassHist];
  if (Pis("\xAF\xC3") && A10 > 31) return false;                                     // ｯﾃ
  if (Pis("\xC5\xB6\xDE\xD7") && !(A12 & 0xCC)) return false;                        // ﾅｶﾞﾗ
  if (Pis("\xC6") && (A12 & 0x42) && !(t >= 3 && s >= 3 && at(p + 1) == 0xB8)) return false;  // ﾆ
  if (row == 1 && code == 6 && A12 > 3 && (ch == 0x41 || ch == 0x21)) return false;
  if (s == 1 && ((at(w) == 0xBA && at(w + 1) == 0xB3 && at(w + 2) == 0xB6) ||
                 (at(w) == 0xB4 && at(w + 1) == 0xDD && at(w + 2) == 0xDE))) {
    return false;
  }
  if (s == 2 && at(w) == 0xB6 && at(w + 1) == 0xB8 && at(w + 2) == 0xBB && A12 == 0x20) return false;
  if (Pis("\xC4\xBD") && (U12 & 0x20)) return false;                                 // ﾄｽ
  if (Pis("\xB6\xC5") && A10 >= 64) return false;                                    // ｶﾅ
  if ((A11 & 0x02) && t == 1 && bIsPunct(at(p))) return false;
  if (s == 2 && A10 >= 64 && ((at(w) == 0xC3 && at(w + 1) == 0xC2) ||
                             (at(w) == 0xC0 && at(w + 1) == 0xDE && at(w + 2) == 0xAF)) &&
      (at(w + s) == 0xC3 || at(w + s) == 0xC0)) {
    return false;
  }
  if (s == 2 && A10 >= 64 && at(w) == 0xD0 && at(w + 1) == 0xB5 && at(w + 2) == 0xC4 &&
      (at(w + 3) == 0xBC || (at(w + 3) == 0xBB && at(w + 4) == 0xDA))) {
    return false;
  }
  if (s == 3 && (A10 & 0x80) && (U12 & 0x20) && at(w) == 0xBC && at(w + 1) == 0xBA &&
      at(w + 2) == 0xDE && at(w + 3) == 0xC4 &&
      (at(w + 4) == 0xBC || (at(w + 4) == 0xBB && at(w + 5) == 0xDA))) {
    return false;
  }
  if (s > 2 && (A10 & 0x80) && (U12 & 0x20) && (at(w + s - 1) == 0xDD || at(w + s - 1) == 0xB0) &&
      at(w + s) == 0xC4 && at(w + s - 1) != 0xDE &&
      (at(w + s + 1) == 0xBC || (at(w + s + 1) == 0xBB && at(w + s + 2) == 0xDA))) {
    return false;
  }
  if (s == 1 && at(w) == 0xBF && at(w + 1) == 0xB3 && at(w + 2) == 0xBC && at(w + 3) == 0xDE &&
      at(w + 4) == 0xAC && (A12 & 0x80)) {
    return false;
  }
  if (s == 2 && at(w) == 0xB2 && at(w + 1) == 0xCF && at(w + 2) == 0xBC && at(w + 3) == 0xC0 &&
      ((A10 & 0x80) || (A11 & 0x80))) {
    return false;
  }
  if (row == 4 && t > 3 && s == 1 && at(w) == 0xB2 && at(w + 1) == 0xB2 && at(w + 2) == 0xDD &&
      (at(w + 3) == 0xC3 || at(w + 3) == 0xC0) && (A12 & 0x02) && (U10 & 0x80)) {
    return false;
  }
  if (s > 1 && t > 4 && Pis("\xC0\xDE\xBF\xB3") && (A10 & 0x80) && (U12 & 0x80)) return false;
  if (row == 1 && s > 1 && t > 3 && at(w + s - 2) == 0xB6 && at(w + s - 1) == 0xAF &&
      Pis("\xC0\xD8") && (A12 & 0x02) && (U12 & 0x80)) {
    return false;
  }
  if (row == 1 && t > 0 && at(w + s) == 0xD3 && A12 >= 64 && (U10 & 0x80)) {
    const uint8_t nx = at(w + s + 1);
    if (!(f == s && t > 1 && (nx == 0xBC || nx == 0xBD || nx == 0xBE))) return false;
  }
  if (t >= 3 && s >= 3 && Pis("\xBD\xB7\xDE") && (A11 & 0x02) && (U12 & 0x80)) return false;
  if (s == 1 && acc > 3 && (at(w + 1) == 0xD6 || at(w + 1) == 0xC9) && at(w + 2) == 0xD0 &&
      at(w + 3) == 0xC0 && at(w + 4) == 0xB2 && (U12 & 0x80) && A10) {
    return false;
  }
  if (t >= 3 && ((Pis("\xAF\xC0\xD7") && A10 >= 32) || (Pis("\xC3\xDE\xD3") && (A12 & 0x40) &&
                                                        (U10 & 0x80)))) {
    return false;
  }
  if (row == 1 && s && t >= 3 && at(w + s - 1) == 0xB2 && at(w + s) == 0xD3 &&
      at(w + s + 1) == 0xB3 && at(w + s + 2) == 0xC4 && (A12 & 0x80) && (U10 & 0x80)) {
    return false;
  }
  const SEGREC& q = segLane[pos];
  if ((q.b[sg::kClass] & 0x16) && (q.A(10) & 0x0C) && (q.A(4) & 0x40) && q.b[sg::kCount] == 0 &&
      (A10 & 0x0C)) {
    if (s == 2 && (Is(pYomi + w, "\xBF\xB3") || (n > 2 && Is(pYomi + w, "\xBC\xC0")))) return false;
    if (s == 1 && ((at(w) == 0xBA && at(p) == 0xC9) || at(w) == 0xCB)) return false;
    if ((t >= 2 && Pis("\xD3\xC4")) || Pis("\xC0\xDE")) return false;
  }
  if (pContext->optKougo) {
    if (Pis("\xC0\xD7") && A10 > 31) return false;
    if (t == 1 && at(p) == 0xBB && (A10 & 0x0C) && ch == 3) return false;
    if (at(w + s - 1) == 0xDD && Pis("\xC5\xB2") && (A12 & 0x80) && (U10 & 0x80)) return false;
    if (t && s && at(p) == 0xD4 && (A12 & 0x40) && (U10 & 0x80)) return false;
  }
  return true;
}

bool CHenkanEngine::bTryEntryWithCode(int code) {
  const WORDENTRY& e = Entry(curEntry);
  if (nSetCondition(1, e.b, code) == 0) return false;
  const int pos = ClausePosition();
  if (rememberedSlot == curEntry && rememberedCode == code) {
    std::memcpy(hitAttr, rememberedCond, kCondBytes);
    if (bHitFitsCondition() >= 0) {
      hitRank = rememberedRank;
      // No look-up was made: the word and its data are those the remembered look-up found.
      const WORDREC& w = rememberedWord;
      flagsWord = w.flags;
      const int n = std::min(StrLenW(w.hyoki), kWordRecUnits);
      std::memcpy(writtenBuf, w.hyoki, size_t(n) * 2);
      writtenBuf[n] = 0;
      writtenLen = int16_t(n);
      std::memcpy(chosenCond, nextAttr[pos], kCondBytes);
      chosenClass = classByte3[pos];
      chosenData1Len = uint8_t(std::min<uint32_t>(w.extra1Len, sizeof(chosenData1)));
      std::memcpy(chosenData1, w.extra1, chosenData1Len);
      chosenData2Len = uint8_t(std::min<uint32_t>(w.extra2Len, sizeof(chosenData2)));
      std::memcpy(chosenData2, w.extra2, chosenData2Len);
      return true;
    }
  }
  const int gs = GroupStartOfClause() + anaStart;
  wordKind = gs < pContext->heldPos ? 10 : 2;
  flagsWord = 0;
  numTrialCount = 0;
  const int from = e.b[we::kPrefixLen] + e.b[we::kPrefixExtra];
  if (nLookupRange(from, e.b[we::kStemEnd] - 1, true) != 1) return false;
  CommitCondition();
  if (!noLengthCheck) {
    rememberedCode = int16_t(code);
    rememberedSlot = curEntry;
    rememberedRank = hitRank;
    std::memcpy(rememberedCond, hitAttr, kCondBytes);
    rememberedWord = ChosenWordRec();
  }
  return true;
}

namespace {

// A word that one pass of the choice found for an entry under one code.
struct CodeTrial {
  int slot = -1;
  int code = 0;
  int rank = 0;   // its place in its reading's list
  int s2 = 0;     // the second start condition it was found under
  int from = 0;   // its stretch: content start and stem end
  int stem = 0;
  bool affix = false;    // prefix, suffix or number: its class is the context's to decide
  bool nominal = false;  // conjugates no further: no conjugating word, or one made a noun (高さ)
  int cost = -1;         // the found stem's general cost (word_cost.h), -1 unknown
  bool oneRow = false;   // a one-row verb's stem (生き)
  bool continuative = false;  // a five-row verb's continuative that ends where its entry's
                              // inflection ends (行+き)
  bool verb = false;          // its word is a verb (not an adjective)
  int acc = 0;                // where its entry ends, attached words included
  bool endsInTopic = false;   // the entry ends in は or も
  bool loanWord = false;      // its written form is katakana alone
  bool bare = false;          // nothing but a punctuation mark follows its inflection
  bool last = false;          // the reading ends with its entry
  bool suruBeforeKudasai = false;  // a suru verb's bare continuative し straight before ください
  int infl = 0;               // where its inflection ends
  bool nominalized = false;   // an adjective's stem made a noun by さ, み or げ (安み)
  bool caseAfterInfl = false;  // が or を follows its inflection (吹く+が)
  bool adjNounStem = false;    // an adjectival noun's stem with attached words (不利+そう)
  bool classicalKi = false;    // an adjective's classical attributive き with attached words
  bool finalSaAfter = false;   // its attached words begin with the final particle さ (部長+さ)
  bool classicalKiEnd = false;  // the same き with nothing but a final particle after it, ending
                                // the sentence
  bool numberBeforeCounter = false;  // a kana number with nothing attached, a counter after it
  bool adnominal = false;      // an adnominal (こんな, この) with nothing attached
  bool negativeAfter = false;  // its attached words begin with the negative ない (居+ない)
  bool endsSentence = false;   // nothing or only a final particle (よ, ね, けど) follows its
                               // inflection, and the reading ends or a punctuation mark follows
  bool teForm = false;         // a verb whose attached words are the te-form's て alone (起き+て)
  bool teAfterInfl = false;    // a verb whose attached words begin with the te-form's て or で
                               // (買っ+て+から, 読ん+で+も)
  bool copulaAfter = false;    // a word that does not conjugate whose attached words begin with
                               // the copula だ (うち+だと)
  uint8_t afterInfl = 0;       // the first kana of its attached words, 0 when none follows
  bool adjectiveStemAlone = false;  // an adjective's stem with no ending (痛 of 痛い)
};

// How much more common a loan word must be than the noun a rival find reads with a particle
// over the same kana (サイト against 債+と) before it is taken instead: about a factor of 10.
constexpr int kLoanOverParticleMargin = 25;

// How much more common a five-row stem must be than the one-row stem that spans its
// continuative kana before it is taken instead (in the steps of the cost table, about 4,000 of
// the word list's cost).
constexpr int kShorterStemMargin = 32;
// How much more common a verb must be than a noun of the same kana before its bare
// continuative takes a clause the noun would fill alone (about 10,000 of the word list's cost).
constexpr int kBareContinuativeMargin = 64;
// How much more common a verb must be than a noun spelling its continuative's kana before the
// continuative takes a clause whose attached words follow either (about 5,000 of the word
// list's cost).
constexpr int kAttachedContinuativeMargin = 32;
constexpr int kNounOverContinuativeMargin = 16;
// A noun alone of this cost class or more (掟: the class the lanes call rare; the everyday nouns
// stay below it) gives its stretch to a more common verb's te-form.
constexpr int kNounBeforeTeFormClass = 118;
// A noun of this cost class or more is a rare word (小丸, 毛内: names and rare nouns; everyday
// nouns such as 家 and 車 stay below it), and a verb or adjective more common by
// kRareNounMargin classes (about a factor of 10) takes its stretch.
constexpr int kRareNounClass = 150;
constexpr int kRareNounMargin = 25;
// A word the cost table does not hold counts as rare on a path.
constexpr int kUnknownPathWordCost = 150;

bool SameStretch(const CodeTrial& x, const CodeTrial& y) {
  if (x.code != y.code && !(x.nominal && y.nominal)) return false;
  return x.from == y.from && x.stem == y.stem && !x.affix && !y.affix;
}

// Every kana a noun leaves to attached words is one word more on the path through the stretch
// (大佐+か+に against 大阪+に): the path of the longer noun is the cheaper one unless its word is
// rarer than the shorter noun by more than the cost of that word, in the cost table's steps.
constexpr int kAttachedWordCost = 16;

// The find a chosen noun gives way to: a noun of the list over the same reading, starting where
// it starts and reaching as far with its attached words, whose own word is longer and whose
// path costs less by the general-domain costs. The chosen find when there is none.
int LongerWordOfThePath(const CodeTrial* t, int n, int chosen, bool afterCase) {
  const CodeTrial& c = t[chosen];
  if (c.affix || c.stem >= c.acc) return chosen;
  // A verb takes が or を after it far more rarely than a noun does: its path through the
  // stretch is weighed against the noun that spells its whole form (吹く+が against 服+が).
  // Not after a clause that ends in が or を itself, which a predicate follows far more often
  // than a second noun with its case (風が|吹くが).
  const bool verbBeforeCase = c.verb && c.caseAfterInfl && !afterCase;
  if (!c.nominal && !verbBeforeCase) return chosen;
  const int cCost = c.cost < 0 ? kUnknownPathWordCost : c.cost;
  int best = chosen, bestCost = cCost + kAttachedWordCost;
  for (int i = 0; i < n; ++i) {
    const CodeTrial& o = t[i];
    if (!o.nominal || o.affix || o.nominalized || o.loanWord || o.from != c.from || o.acc != c.acc ||
        o.stem <= c.stem || o.cost < 0 || (!c.nominal && o.stem != c.infl)) {
      continue;
    }
    if (o.cost < bestCost) {
      best = i;
      bestCost = o.cost;
    }
  }
  return best;
}

// Which of a pass's finds becomes the clause word. The codes are tried in an order that suits
// the preceding clause, but the first find says nothing about which word of one stretch people
// mean: 切る and 着る are found for two entries of one stretch under the same code, 十分 and
// 充分, 大変 and たいへん under two codes, and the first one tried would decide for the rarer
// word. So the stretch of the first find is kept, and its word is the one earliest in the
// reading's list among the finds of that stretch under the same code, or under any code when
// neither word conjugates. Between conjugation classes the code order stays: the list ranks a
// stem by all its forms, and いい is the adjective though 言う is the more frequent stem. A
// prefix, suffix or number keeps the code order too, since only the context tells whether 再
// or 際, 用 or よう is meant. A one-kana word without conjugation found first (素 of 素の) gives
// way to the first longer word found for another stretch (その).
int PickTrial(const CodeTrial* t, int n, bool afterCase, bool afterParticle, bool afterWo,
              bool afterTopic, bool afterNo) {
  auto bestOf = [&](int i) {
    int r = i;
    for (int j = 0; j < n; ++j) {
      if (SameStretch(t[j], t[r]) && t[j].rank < t[r].rank) r = j;
    }
    return r;
  };
  const CodeTrial& first = t[0];
  if (!first.affix && first.nominal && first.stem - first.from == 1) {
    for (int i = 1; i < n; ++i) {
      if (!t[i].affix && t[i].stem - t[i].from >= 2) return bestOf(i);
    }
  }
  const int r = bestOf(0);
  const CodeTrial& c = t[r];
  // The best of the finds that meets a rule against the first choice, -1 when none does.
  auto firstOf = [&](auto&& meets) {
    for (int i = 0; i < n; ++i) {
      if (meets(t[i])) return bestOf(i);
    }
    return -1;
  };
  int k = -1;
  // A kana number straight before a counter (せん|にん, さんぜん|えん) is the number, whatever
  // else the first find reads its kana as (the verb form せん of する, a rare noun): any other
  // reading leaves the counter without its number.
  if (!c.numberBeforeCounter) {
    k = firstOf([&](const CodeTrial& o) {
      return o.numberBeforeCounter && o.from == c.from && o.acc == c.acc;
    });
  }
  // A noun that ends the sentence, a final particle at most after it, or stands bare before
  // the next clause, straight after は, も or が (人は+以内, 誰も+以内+教室, 何も+市内) against a
  // verb with the negative ない over the same kana (居+ない, し+ない): a predicate follows those
  // particles, and a noun there would want its copula or a particle.
  if (k < 0 && afterTopic && c.nominal && !c.affix && (c.endsSentence || c.bare) && c.cost >= 0) {
    k = firstOf([&](const CodeTrial& o) {
      return o.verb && o.negativeAfter && !o.nominal && !o.affix && o.from == c.from &&
             o.acc == c.acc && o.cost >= 0 && o.cost <= c.cost;
    });
  }
  // A noun of the list spelling the whole stretch goes before an adjective's stem made a noun
  // (休み before 安み, found first after が, where the adjectives are tried first): the form is
  // one anybody can make, the noun one people use.
  if (c.nominalized && !c.affix) {
    k = firstOf([&](const CodeTrial& o) {
      return o.nominal && !o.nominalized && !o.affix && o.from == c.from && o.stem == c.infl &&
             o.acc == c.acc;
    });
  }
  // An adjective's bare stem ending the sentence (痛。, the cry of talk) against a verb's form
  // over the same kana (いた。 of いる): the sentence ends in a predicate far more often.
  if (k < 0 && c.adjectiveStemAlone && c.endsSentence && !c.affix) {
    k = firstOf([&](const CodeTrial& o) {
      return o.verb && !o.affix && o.from == c.from && o.acc == c.acc;
    });
  }
  // A verb form with は or も (来れは, 荒れは) is the rare 〜はしない of its continuative, while
  // a noun of the same kana with the particle (これは, あれは) is everyday: after an adverb the
  // code order tries the verbs first, and 多分これは came out as 多分来れは.
  if (k < 0 && c.verb && !c.nominal && !c.affix && c.endsInTopic) {
    k = firstOf([&](const CodeTrial& o) {
      return o.nominal && !o.affix && o.from == c.from && o.acc == c.acc && o.stem + 1 == o.acc;
    });
  }
  // An object wants a predicate: after を, a noun with attached words gives way to a verb's
  // te-form and the words after it spelling the same stretch (職権を|勝手+から against
  // 食券を|買っ+て+から), unless the verb is far rarer than the noun.
  if (k < 0 && afterWo && c.nominal && !c.affix && !c.loanWord && c.stem < c.acc && c.cost >= 0) {
    k = firstOf([&](const CodeTrial& o) {
      return o.teAfterInfl && !o.affix && o.from == c.from && o.acc == c.acc && o.cost >= 0 &&
             o.cost <= c.cost + kAttachedContinuativeMargin;
    });
  }
  // The same for a noun alone, found first where a verb's form with nothing after it spells the
  // same stretch (手紙を|角|必要 for 手紙を|書く|必要, 話を|菊 for 話を|聞く): a bare noun
  // between an object and the next clause leaves the object without its verb. Not where the
  // verb is far rarer than the noun.
  if (k < 0 && afterWo && c.nominal && !c.affix && c.bare && c.cost >= 0) {
    k = firstOf([&](const CodeTrial& o) {
      return o.verb && !o.nominal && !o.affix && o.bare && !o.continuative && o.infl > o.stem &&
             o.from == c.from && o.acc == c.acc && o.cost >= 0 &&
             o.cost <= c.cost + kAttachedContinuativeMargin;
    });
  }
  // An adjective takes no object: after を, an adjective with attached words gives way to a
  // noun of the list that spells the whole stretch (構造体を|内容, not 無い+よう).
  if (k < 0 && afterWo && !c.verb && !c.nominal && !c.affix && c.stem < c.acc) {
    k = firstOf([&](const CodeTrial& o) {
      return o.nominal && !o.affix && o.from == c.from && o.stem == c.acc && o.acc == c.acc;
    });
  }
  // A listed loan word spanning the whole stretch, or reaching past the noun to the same end
  // with its own particle, against a noun with a particle over the same kana (呼び出し債と|コード
  // for サイト|コード, 通販|債との for サイトの): the loan word when it is far more common.
  if (k < 0 && c.nominal && c.stem < c.acc) {
    k = firstOf([&](const CodeTrial& o) {
      return o.loanWord && o.nominal && !o.affix && o.from == c.from && o.stem > c.stem &&
             (o.stem == c.acc || o.acc == c.acc) && o.cost >= 0 &&
             (c.cost < 0 || o.cost + kLoanOverParticleMargin <= c.cost);
    });
  }
  // The converse: a loan word with nothing attached found first where a noun of the list and a
  // particle spell the same kana (メガ against 目+が, before かゆい or 回る): the loan word only
  // where it is the more common word. A short loan word standing alone is mostly a prefix whose
  // word would have come with it (メガバイト), and the everyday noun with its case is meant.
  if (k < 0 && c.loanWord && c.nominal && !c.affix && c.stem == c.acc && c.cost >= 0) {
    k = firstOf([&](const CodeTrial& o) {
      return o.nominal && !o.loanWord && !o.affix && o.from == c.from && o.acc == c.acc &&
             o.stem < o.acc && o.cost >= 0 && o.cost <= c.cost;
    });
  }
  // A verb of a one-kana stem with attached words found first where an adnominal of the list
  // spells the whole stretch (来+ん+な against こんな, after もう where the verbs are tried
  // first): the adnominal, unless it is rarer than the verb by more than the cost of the words
  // the verb's path adds.
  if (k < 0 && c.verb && !c.affix && c.stem - c.from == 1 && c.infl < c.acc) {
    k = firstOf([&](const CodeTrial& o) {
      return o.adnominal && !o.affix && o.from == c.from && o.acc == c.acc && o.cost >= 0 &&
             (c.cost < 0 || o.cost < c.cost + kAttachedWordCost);
    });
  }
  // A noun alone against the bare continuative of a verb spelt with the same kana, where the
  // verb is one of the most common and the noun a rare word (蟻 against あり of ある: 必要あり,
  // 変更あり, 問題あり、): the clause ends the way written Japanese joins two predicates.
  if (k < 0 && c.nominal && !c.affix && c.bare && c.cost >= 0) {
    k = firstOf([&](const CodeTrial& o) {
      return o.verb && o.continuative && !o.affix && o.from == c.from && o.acc == c.acc &&
             o.cost >= 0 && o.cost + kBareContinuativeMargin <= c.cost;
    });
  }
  // A noun alone found first where a verb's te-form spells the same kana (掟 against 起き+て,
  // 早く|起きて|ください): the te-form joins two predicates or takes an auxiliary after it, which
  // is everyday, while a rare noun with no particle before the next clause is seldom meant. Not
  // after の, which asks for a noun (村の掟), and only where the verb is the more common word.
  if (k < 0 && c.nominal && !c.affix && !c.loanWord && c.bare && !afterNo &&
      c.cost >= kNounBeforeTeFormClass) {
    k = firstOf([&](const CodeTrial& o) {
      return o.teForm && !o.affix && o.from == c.from && o.acc == c.acc && o.cost >= 0 &&
             o.cost <= c.cost;
    });
  }
  // The converse: a verb's bare continuative found first where a noun alone spells the whole
  // stretch (鳴く+超え against 鳴く+声, 走る+尾と against 走る+音). A continuative that ends a
  // clause joins two predicates, which an object or another case before it or a clause after it
  // shows (壁を超え, 他人に劣り, 待ち合わせ|しよう); where the reading ends with it and no case
  // comes before, the noun is meant unless the verb is the far more common word, and before
  // another clause where the noun is clearly the more common word (行+番号, not 下り+番号).
  if (k < 0 && c.verb && !c.nominal && !c.affix && c.bare && !afterCase &&
      (c.oneRow || c.continuative) && c.cost >= 0) {
    const int margin = c.last && !afterParticle ? kBareContinuativeMargin
                                                : -kNounOverContinuativeMargin;
    k = firstOf([&](const CodeTrial& o) {
      return o.nominal && !o.affix && !o.loanWord && o.from == c.from && o.stem == c.acc &&
             o.acc == c.acc && o.cost >= 0 && o.cost < c.cost + margin;
    });
  }
  // ください never follows the bare continuative し of a suru verb (ご確認ください, 確認して
  // ください; nobody writes 確認しください): where a noun spells the whole stretch, the polite
  // compound of お and a continuative (お試し against お溜め+し), the noun is meant.
  if (k < 0 && c.suruBeforeKudasai && !c.affix) {
    k = firstOf([&](const CodeTrial& o) {
      return o.nominal && !o.affix && o.from == c.from && o.stem == c.acc && o.acc == c.acc;
    });
  }
  // A rare noun found first for a stretch that a far more common verb or adjective spells
  // with its endings and the same attached words (小丸+よ against 困る+よ, 行+スマホ against
  // 歩き+スマホ): the kana of the everyday predicate spell the noun's reading by chance far more
  // often than the noun is meant. The predicate's own stem and endings must cover the noun: a
  // noun that reaches into its attached words is a compound the predicate's stem begins
  // (開幕戦 against 開幕+せん), and a stem of one kana (居, 来) is too many words' to weigh.
  if (k < 0 && c.nominal && !c.affix && !c.loanWord && c.cost >= kRareNounClass) {
    k = firstOf([&](const CodeTrial& o) {
      return !o.nominal && !o.affix && o.from == c.from && o.acc == c.acc && o.stem - o.from >= 2 &&
             c.stem <= o.infl && o.cost >= 0 && o.cost + kRareNounMargin <= c.cost;
    });
  }
  // So does a rare noun or name whose last kana are the copula だ after a far more common noun,
  // with the same attached words (内田+と against うち+だと, 家田+と against 家+だと): the
  // copula follows nouns as often as the particles do. A surname many people bear is common
  // enough to stay (山田と).
  if (k < 0 && c.nominal && !c.affix && !c.loanWord && c.cost >= kRareNounClass &&
      c.stem < c.acc) {
    k = firstOf([&](const CodeTrial& o) {
      return o.nominal && o.copulaAfter && !o.affix && !o.loanWord && o.from == c.from &&
             o.acc == c.acc && o.stem + 2 == c.stem && o.stem - o.from >= 2 && o.cost >= 0 &&
             o.cost + kRareNounMargin <= c.cost;
    });
  }
  // An adjectival noun's stem with attached words that follow a verb's continuative as well
  // (降り+そう against 不利+そう, 行き+そう against 粋+そう, 降り+すぎ against 不利+すぎ): the
  // entries are ranked by stem length, so the stem spelling the continuative's kana came first
  // however rare it is. The verb takes the stretch when it is clearly the more common word.
  if (k < 0 && c.adjNounStem && !c.affix && c.cost >= 0) {
    k = firstOf([&](const CodeTrial& o) {
      return o.verb && o.continuative && !o.affix && o.from == c.from && o.acc == c.acc &&
             o.infl == c.stem && o.cost >= 0 && o.cost + kAttachedContinuativeMargin <= c.cost;
    });
  }
  // An adjective's classical attributive き takes no auxiliary or particle after it today (無き
  // +そう): a verb's continuative that spells the same stretch goes first (泣き+そう).
  if (k < 0 && c.classicalKi) {
    k = firstOf([&](const CodeTrial& o) {
      return o.verb && o.continuative && !o.affix && o.from == c.from && o.acc == c.acc;
    });
  }
  // Nor the final な of a sentence (多き+な): an adnominal of the list that spells the whole
  // stretch is meant (大きな, 小さな), found after the adjective where an adverb comes before
  // (最も大きな, より大きな) and the adjectives are tried first.
  if (k < 0 && c.classicalKi) {
    k = firstOf([&](const CodeTrial& o) {
      return o.adnominal && !o.affix && o.from == c.from && o.acc == c.acc;
    });
  }
  // Nor does it end a sentence today (猫が酸き): after が, where the adjectives are tried first,
  // a noun or adjectival noun of the list spelling the whole stretch is meant (猫が好き).
  if (k < 0 && c.classicalKiEnd && !c.affix) {
    k = firstOf([&](const CodeTrial& o) {
      return o.nominal && !o.affix && !o.nominalized && o.from == c.from && o.acc == c.acc;
    });
  }
  // The entries are ranked by stem length, so a one-row stem (生き, 尽き) is found before the
  // five-row stem whose continuative spells the same kana (行+き, 付+き) under the same code:
  // いきます came out as 生きます. A far more common five-row verb takes the stretch (起きます
  // and 置きます, both everyday, stay with the order).
  if (k < 0 && c.oneRow && !c.affix && !c.nominal && c.cost >= 0) {
    k = firstOf([&](const CodeTrial& o) {
      return o.continuative && o.code == c.code && o.from == c.from && o.stem + 1 == c.stem &&
             !o.affix && o.cost >= 0 && o.cost + kShorterStemMargin <= c.cost;
    });
  }
  // A suffix with the final particle さ after it found first where a noun of the list spells
  // the whole stretch (学力+長+さの against 学力+調査の): さ after a suffix ends a sentence in
  // talk, and nothing but another final particle follows it, while the noun is a word of its
  // own that the clause before it often makes a compound with.
  if (k < 0 && c.affix && c.finalSaAfter) {
    k = firstOf([&](const CodeTrial& o) {
      return o.nominal && !o.affix && o.from == c.from && o.stem >= c.infl + 1 && o.acc == c.acc;
    });
  }
  // A suffix of one kana found first at a clause's start where a verb begins with its kana and
  // spells the whole stretch with a longer stem (個+と+なる against 異なる after a particle): the
  // verb is one word where the suffix leaves its case and its predicate to attached words, and
  // a suffix of one kana seldom begins a clause that a verb ends.
  if (k < 0 && c.affix && c.stem - c.from == 1 && c.stem < c.acc) {
    k = firstOf([&](const CodeTrial& o) {
      return o.verb && !o.nominal && !o.affix && o.from == c.from && o.acc == c.acc &&
             o.stem > c.stem && o.stem - o.from >= 2;
    });
  }
  // A verb whose attached words begin with kana that a longer verb stem of the stretch spells
  // (来+え+そう against 消え+そう): the longer stem leaves one word fewer on the path, and is
  // taken unless it is rarer by more than the cost of that word. A stem of one kana (す and し
  // of する, 来) shares its reading with too many uses for its cost to say anything, and weighs
  // as a word the cost table does not hold where a particle follows it (す+わ+って against
  // 座っ+て). An auxiliary or an ending after it is the everyday form it looks like (さ+せ+て,
  // 来+た+り, し+ます), and there its cost stands.
  if (k < 0 && c.verb && !c.nominal && !c.affix && c.infl < c.acc) {
    // the kana an auxiliary or an ending after a stem begins with (せ れ る ろ ら た て ま な ぬ ん
    // ず and す, よ う ち と そ や に べ さ ば)
    static const uint8_t kAuxKana[] = {0xBE, 0xDA, 0xD9, 0xDB, 0xD7, 0xC0, 0xC3, 0xCF, 0xC5, 0xC7,
                                       0xDD, 0xBD, 0xD6, 0xB3, 0xC1, 0xC4, 0xBF, 0xD4, 0xC6, 0xCD,
                                       0xBB, 0xCA};
    const bool oneKana = c.stem - c.from == 1 && c.afterInfl &&
                         !std::memchr(kAuxKana, c.afterInfl, sizeof(kAuxKana));
    int bestCost = (c.cost < 0 || oneKana ? kUnknownPathWordCost : c.cost) + kAttachedWordCost;
    for (int i = 0; i < n; ++i) {
      const CodeTrial& o = t[i];
      if (o.verb && !o.nominal && !o.affix && o.from == c.from && o.acc == c.acc &&
          o.stem > c.infl && o.cost >= 0 && o.cost < bestCost) {
        k = i;
        bestCost = o.cost;
      }
    }
  }
  return LongerWordOfThePath(t, n, k >= 0 ? k : r, afterCase);
}

}  // namespace

int CHenkanEngine::nChooseByCodes(int row) {
  const uint8_t s1 = startCond[0], s2 = startCond[1], pf = passFlag;
  auto restore = [&]() {
    startCond[0] = s1;
    startCond[1] = s2;
    passFlag = pf;
  };
  // The remembered choice as it stood on entry: the winning find is looked up again at the
  // end, and must meet the remembered choice the way it first did.
  const int16_t remSlot = rememberedSlot, remCode = rememberedCode, remRank = rememberedRank;
  uint8_t remCond[kCondBytes];
  std::memcpy(remCond, rememberedCond, kCondBytes);
  const WORDREC remWord = rememberedWord;
  constexpr int kMaxTrials = 64;
  CodeTrial trials[kMaxTrials];
  int b = -1;
  bool pairing = true, relaxed = false;
  for (int pass = 0; pass < 4; ++pass) {
    int d = 0;
    int nTrials = 0;
    for (int ci = 0; ci < 10; ++ci) {
      const int code = kRowCodes[row][ci];
      if (!relaxed && code >= 12) continue;
      if (!bCodeMeets(unionCond, code)) continue;
      d = 0;
      for (int ri = 0; ri < rankCount; ++ri) {
        int slot = rankList[ri];
        if (!pairing && b >= 0) {
          slot = b;
          b = -1;
        }
        WORDENTRY& e = Entry(slot);
        const int c = e.b[we::kScoreCorr];
        if (pairing && c) {
          if (d == e.b[we::kStemEnd]) b = slot;
          int found = 0;
          for (int k = 0; k < rankCount; ++k) {
            const WORDENTRY& o = Entry(rankList[k]);
            if (o.b[we::kStemEnd] - o.b[we::kPrefixLen] == c) {
              found = c;
              break;
            }
          }
          d = found;
        }
        curEntry = int16_t(slot);
        if (!(relaxed || (d != 0 && d == e.b[we::kStemEnd]))) {
          if (!bEntryFitsCode(code, row)) continue;
        }
        if (!bCodeMeets(e.b + we::kAttr, code)) continue;
        if (d == 1 && (e.A(12) & 0xC0) && e.b[we::kAccEnd] >= 3) {
          const int w = GroupStartOfClause() + anaStart;
          const int st = w + e.b[we::kStemEnd];
          if (ByteAt(st - 1) == 0xB2 &&
              ((ByteAt(st) == 0xB7 && ByteAt(st + 1) == 0xD9) ||
               (e.b[we::kAccEnd] >= 4 &&
                ((ByteAt(st) == 0xB7 && ByteAt(st + 1) == 0xD7 && ByteAt(st + 2) == 0xDA) ||
                 (ByteAt(st) == 0xB7 && ByteAt(st + 1) == 0xD6 && ByteAt(st + 2) == 0xB3))))) {
            break;
          }
        }
        if (d != 0 && (e.b[we::kStemEnd] != d || e.A(10) == 0x20)) continue;
        if (e.b[we::kPrefixCode] & 0xF0) startCond[1] = 4;
        if (bTryEntryWithCode(code) && nTrials < kMaxTrials) {
          CodeTrial& t = trials[nTrials++];
          t.slot = slot;
          t.code = code;
          t.rank = hitRank;
          t.s2 = startCond[1];
          t.from = e.b[we::kPrefixLen] + e.b[we::kPrefixExtra];
          t.stem = e.b[we::kStemEnd];
          t.affix = (hitAttr[10] & 0x2F) != 0;
          // Form 0x01 after an ending is the stem form that さ, み and げ make a noun of.
          t.nominal = chosenCond[12] == 0 ||
                      (e.A(15) == 0x01 && e.b[we::kInflEnd] > e.b[we::kStemEnd]);
          const int start = GroupStartOfClause() + anaStart + t.from;
          if (t.stem > t.from && writtenLen > 0) {
            t.cost = WordCost(pYomi + start, t.stem - t.from, writtenBuf, writtenLen);
          }
          t.oneRow = (e.A(12) & 0x40) != 0;
          t.continuative = (e.A(12) & 0x80) && e.A(15) == 0x40 &&
                           e.b[we::kInflEnd] == e.b[we::kStemEnd] + 1;
          t.verb = (e.A(12) & 0xFC) && !(e.A(12) & 0x03);
          t.acc = e.b[we::kAccEnd];
          const uint8_t last = ByteAt(start - t.from + t.acc - 1);
          t.endsInTopic = t.acc > t.stem && (last == 0xCA || last == 0xD3);
          t.loanWord = bIsKatakanaWord(writtenBuf, writtenLen);
          t.infl = e.b[we::kInflEnd];
          t.bare = t.acc == t.infl || (t.acc == t.infl + 1 && bIsPunct(last));
          t.last = start - t.from + t.acc >= yomiLimit;
          {
            const int end = start - t.from + t.acc;
            static const uint8_t kKudasai[] = {0xB8, 0xC0, 0xDE, 0xBB, 0xB2};  // ｸﾀﾞｻｲ
            t.suruBeforeKudasai = t.bare && (e.A(12) & 0x2C) && !(e.A(12) & 0xC3) &&
                                  t.acc == t.infl && ByteAt(end - 1) == 0xBC &&
                                  end + 5 <= yomiLimit &&
                                  std::memcmp(pYomi + end, kKudasai, 5) == 0;
          }
          t.nominalized = e.A(15) == 0x01 && t.infl > t.stem;
          t.adjectiveStemAlone = (e.A(12) & 0x03) && !(e.A(12) & 0xFC) && t.infl == t.stem;
          t.copulaAfter = t.infl == t.stem && t.acc >= t.stem + 2 &&
                          ByteAt(start - t.from + t.stem) == 0xC0 &&
                          ByteAt(start - t.from + t.stem + 1) == 0xDE;  // ﾀﾞ
          t.adjNounStem = t.nominal && (e.A(11) & 0x02) && !(e.A(10) & 0x80) && t.stem < t.acc;
          t.classicalKi = (e.A(12) & 0x03) && e.A(15) == 0x30 && t.infl == t.stem + 1 &&
                          t.infl < t.acc && ByteAt(start - t.from + t.stem) == 0xB7;  // ｷ
          t.adnominal = (e.A(11) & 0x40) && !(e.A(10) & 0x80) && !e.A(12) && t.stem == t.acc;
          {
            // A final particle or a concessive けど after the inflection still ends the sentence.
            int end = start - t.from + t.acc;
            if (t.acc > t.infl && bIsPunct(ByteAt(end - 1))) --end;
            const int tail = end - (start - t.from + t.infl);
            const uint8_t* p = pYomi + start - t.from + t.infl;
            const bool finalTail =
                tail == 0 || (tail == 1 && (p[0] == 0xD6 || p[0] == 0xC8)) ||     // ﾖ ﾈ
                (tail == 2 && p[0] == 0xD6 && p[1] == 0xC8) ||                     // ﾖﾈ
                (tail == 3 && p[0] == 0xB9 && p[1] == 0xC4 && p[2] == 0xDE);       // ｹﾄﾞ
            t.endsSentence = finalTail && (end >= yomiLimit || bIsPunct(ByteAt(end)));
          }
          t.classicalKiEnd = (e.A(12) & 0x03) && e.A(15) == 0x30 && t.infl == t.stem + 1 &&
                             t.endsSentence && ByteAt(start - t.from + t.stem) == 0xB7;  // ｷ
          t.numberBeforeCounter = (flagsWord & kBunNumber) && t.acc == t.stem &&
                                  PlainCounterAt(pYomi, start - t.from + t.stem, yomiLimit);
          {
            const int end = start - t.from + t.acc;
            t.teForm = t.verb && !t.nominal && t.infl < t.acc &&
                       ((t.acc == t.infl + 1 && ByteAt(end - 1) == 0xC3) ||
                        (t.acc == t.infl + 2 && ByteAt(end - 2) == 0xC3 && ByteAt(end - 1) == 0xDE));
          }
          if (t.infl < t.acc) {
            const uint8_t a = ByteAt(start - t.from + t.infl);
            const uint8_t b = t.infl + 1 < t.acc ? ByteAt(start - t.from + t.infl + 1) : 0;
            t.afterInfl = a;
            t.caseAfterInfl = a == 0xA6 || (a == 0xB6 && b == 0xDE);
            t.teAfterInfl = t.verb && !t.nominal && a == 0xC3;  // ﾃ, ﾃﾞ
            t.negativeAfter = a == 0xC5 && (b == 0xB2 || b == 0xB6);  // ﾅｲ ﾅｶ
            t.finalSaAfter = a == 0xBB && b != 0xDD;  // ｻ, not ｻﾝ
          }
        }
      }
    }
    if (nTrials) {
      // whether the clause before this one ends in が or を
      const int at = GroupStartOfClause() + anaStart;
      const bool afterCase = at >= 1 && (ByteAt(at - 1) == 0xA6 ||
                                         (at >= 2 && ByteAt(at - 2) == 0xB6 && ByteAt(at - 1) == 0xDE));
      // or in another case particle (に, で, と, へ)
      const uint8_t before = at >= 1 ? ByteAt(at - 1) : 0;
      const bool afterParticle =
          afterCase || before == 0xC6 || before == 0xC4 || before == 0xCD ||
          (at >= 2 && ByteAt(at - 2) == 0xC3 && before == 0xDE);
      const bool afterWo = at >= 1 && ByteAt(at - 1) == 0xA6;
      const bool afterTopic =
          at >= 1 && (before == 0xCA || before == 0xD3 ||
                      (at >= 2 && ByteAt(at - 2) == 0xB6 && before == 0xDE));  // ﾊ ﾓ ｶﾞ
      const bool afterNo = at >= 1 && ByteAt(at - 1) == 0xC9;  // ﾉ
      const CodeTrial& t = trials[PickTrial(trials, nTrials, afterCase, afterParticle, afterWo,
                                            afterTopic, afterNo)];
      curEntry = int16_t(t.slot);
      startCond[1] = uint8_t(t.s2);
      rememberedSlot = remSlot;
      rememberedCode = remCode;
      rememberedRank = remRank;
      std::memcpy(rememberedCond, remCond, kCondBytes);
      rememberedWord = remWord;
      const bool ok = bTryEntryWithCode(t.code);
      restore();
      return ok ? t.slot : -1;
    }
    if (pairing && d == 0) {
      pairing = false;
      continue;
    }
    if (!relaxed) {
      relaxed = true;
      startCond[0] = 0xFF;
      if (prefixExtra == 0) startCond[1] = 12;
      passFlag = 1;
      continue;
    }
    break;
  }
  restore();
  return -1;
}

}  // namespace ovra::core
