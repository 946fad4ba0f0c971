// Clause word-entry construction: stretches of the reading are tried as content words one mora
// longer at a time; every hit becomes entries by the word's conjugation class, and every live
// entry is advanced to the new length through its inflection ending and attached words. Number
// prefixes and words that act as prefixes let a following number or name be analysed apart.
#include <algorithm>
#include <cstring>

#include "ime/core/henkan_engine.h"
#include "ime/core/number_notation.h"
#include "ime/core/word_cost.h"
#include "common/str_routines.h"

namespace ovra::core {

namespace {

// The length is stored beside the bytes because readings are compared bytewise in half-width
// katakana, where a voiced kana takes two bytes: ｺﾞ is BA DE, so the four-byte ｺﾞｺﾞ is only two
// morae.
struct NumPrefix {
  const char* yomi;
  int len;
};
// Readings of the number-prefix words 午後 午前 昭和 大正 第 平成 満 明治 約 (codes 1-9).
const NumPrefix kNumPrefixes[9] = {
    {"\xBA\xDE\xBA\xDE", 4},      {"\xBA\xDE\xBE\xDE\xDD", 5}, {"\xBC\xAE\xB3\xDC", 4},
    {"\xC0\xB2\xBC\xAE\xB3", 5},  {"\xC0\xDE\xB2", 3},         {"\xCD\xB2\xBE\xB2", 4},
    {"\xCF\xDD", 2},              {"\xD2\xB2\xBC\xDE", 4},     {"\xD4\xB8", 2},
};

// Only the low nibble picks the word, since bTakeWordAsPrefix sets the high nibble of a code
// without changing the word: 0x09 and 0xF9 both give 2. A nibble of 0, or one above 9, gives
// length 0, which callers use as "no number word in front".
int PrefixLenOfCode(int code) {
  const int n = code & 0x0F;
  return (n >= 1 && n <= 9) ? kNumPrefixes[n - 1].len : 0;
}

// Covers ASCII punctuation and the half-width Japanese marks A1-A5. Digits and letters are left
// out, so a small kana after a digit still joins it, while one after a mark starts a mora of its
// own.
bool IsSymbolByteForMora(uint8_t b) {
  return (b >= 0x21 && b <= 0x2F) || (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x5F) ||
         (b >= 0x7B && b <= 0x7E) || (b >= 0xA1 && b <= 0xA5);
}

}  // namespace

int NumPrefixLength(int code) { return PrefixLenOfCode(code); }

bool CHenkanEngine::bIsPunct(uint8_t b) { return b == ',' || b == '.' || b == 0xA1 || b == 0xA4; }

// A non-negative anaBase overrides the lane's own group. Otherwise three consecutive lanes share
// one group start (positions 3, 4 and 5 all read aGroupStart[1]), and a negative position falls
// back to group 0.
int CHenkanEngine::GroupStartOfClause() const {
  if (anaBase >= 0) return anaBase;
  const int pos = ClausePosition();
  return aGroupStart[(pos < 0 ? 0 : pos) / 3];
}

// Gives 0 outside the reading, so callers may probe one past the end or compare with a kana byte
// without a bounds check of their own.
uint8_t CHenkanEngine::ByteAt(int pos) const {
  if (pos < 0 || pos >= yomiLimit || !pYomi) return 0;
  return pYomi[pos];
}

// Mora boundaries ------------------------------------------------------------------------------

int CHenkanEngine::nBoundaryBefore(int p) const {
  if (p >= yomiLimit) return 0;
  const uint8_t c = pYomi[p];
  if (c >= 0xA7 && c <= 0xAE) {  // ｧ-ｮ
    if (p == 0 || IsSymbolByteForMora(pYomi[p - 1])) return 1;
    // Small ｭ after ｼ, ｷ, ﾁ or ｼﾞ counts as a start, so a word may end inside such a syllable. ｼｭｳ
    // (BC AD B3) therefore has three boundaries, while ｼｮｳ (BC AE B3) has two.
    if (c == 0xAD) {  // ｭ
      const uint8_t b = pYomi[p - 1];
      if (b == 0xBC || b == 0xB7 || b == 0xC1) return 1;  // ｼ ｷ ﾁ
      if (b == 0xDE && p >= 2 && pYomi[p - 2] == 0xBC) return 1;  // ｼﾞ
    }
    return -1;
  }
  if (c == 0xB0 || c == 0xDE || c == 0xDF) return p == 0 ? 1 : -1;  // ｰ ﾞ ﾟ
  return 1;
}

int CHenkanEngine::nCountBoundaries(int p, int k) const {
  int n = 0;
  const int mode = pContext->analysisModeWord;
  for (int i = p; i < p + k; ++i) {
    const int b = nBoundaryBefore(i);
    // The end of the reading counts as a boundary except in mode 0. There the last mora is never
    // closed, so nBuildEntries does not try a length that reaches the end.
    if (b == 1 || (b == 0 && mode != 0)) ++n;
  }
  return n;
}

// Entries ----------------------------------------------------------------------------------------

int CHenkanEngine::nFreeEntrySlot() {
  for (int i = entryFirst; i < entryEnd; ++i) {
    if (Entry(i).b[we::kState] == kEntryFree) return i;
  }
  int best = -1;
  for (int i = entryFirst; i < entryEnd; ++i) {
    if (i == curEntry) continue;
    if (best < 0 || Entry(i).b[we::kAccEnd] < Entry(best).b[we::kAccEnd]) best = i;
  }
  if (best >= 0) std::memset(&Entry(best), 0, sizeof(WORDENTRY));
  return best;
}

// An entry derived by creation 2 keeps the correction it copied. Otherwise a nonzero lookValue
// decides alone: length 5 with lookValue 2 stores 3, and a result outside 1 to L-1 leaves 0.
void CHenkanEngine::SetScoreCorrection(WORDENTRY* e, int creation) {
  if (creation == 2) return;
  const int L = trialLen;
  e->b[we::kScoreCorr] = 0;
  if (lookValue != 0) {
    const int v = L - lookValue;
    if (v > 0 && v < L) e->b[we::kScoreCorr] = uint8_t(v);
    return;
  }
  // Without a lookValue, a marked word of three bytes or more that ends in ﾆ and has no prefix
  // gets a correction one byte short of its length, leaving the ﾆ out.
  const bool marker = numMarker[0] == 1 || (e->A(10) & 0x20);
  if (marker && L >= 3 && e->b[we::kEndHist] == 0 && e->b[we::kPrefixLen] == 0 &&
      e->b[we::kPrefixExtra] == 0) {
    const int s = GroupStartOfClause() + anaStart;
    if (ByteAt(s + L - 1) == 0xC6) e->b[we::kScoreCorr] = uint8_t(L - 1);  // ends in ﾆ
  }
}

// The creation code selects where the conditions come from: 0 takes two bytes of foundCond, 1
// takes all of it masked by class, 2 derives from curEntry with attachCond, and 3 builds a word
// behind a prefix. On success curEntry becomes the new slot, so a following creation 2 call
// extends this very entry; on -1 it is unchanged.
int CHenkanEngine::nNewEntry(int creation, int state, int cls) {
  const int previous = curEntry;
  const int slot = nFreeEntrySlot();
  if (slot < 0) return -1;
  WORDENTRY& e = Entry(slot);
  const int L = trialLen;
  if (creation == 2) {
    if (previous >= entryFirst && previous < entryEnd && previous != slot) {
      e = Entry(previous);
    } else {
      std::memset(&e, 0, sizeof(e));
    }
    for (int i = 0; i < 5; ++i) e.A(11 + i) = attachCond.c[i];
    e.b[we::kClassHist] = attachCond.c[4];
    // kStemEnd is not touched here, so the derived entry still knows where its stem ended while
    // its other ends move to the present length. The attachment histories start again from zero.
    e.b[we::kCurEnd] = e.b[we::kAccEnd] = e.b[we::kInflEnd] = uint8_t(L);
    e.b[we::kWinFirst] = e.b[we::kWinLast] = 0;
    e.b[we::kNextStart] = 0;
    e.b[we::kAttCount] = 0;
    std::memset(e.b + we::kEndHist, 0, 4);
    std::memset(e.b + we::kFlagHist, 0, 4);
  } else {
    std::memset(&e, 0, sizeof(e));
  }
  e.b[we::kState] = uint8_t(state);
  e.b[we::kClass] = uint8_t(cls);
  switch (creation) {
    case 0:
      e.b[we::kStemEnd] = e.b[we::kInflEnd] = e.b[we::kCurEnd] = e.b[we::kAccEnd] = uint8_t(L);
      e.A(12) = foundCond[12] & 0x0C;
      e.A(8) = foundCond[8];
      break;
    case 1:
      std::memcpy(e.b + we::kAttr, foundCond, kCondBytes);
      // One dictionary hit can carry bits of several word kinds at once. Each class range keeps
      // only the bits that belong to it, so the entries made from one hit do not attach words
      // meant for another kind.
      if (cls >= 32 && cls < 64) {
        e.A(10) = 0;
        e.A(11) &= 0x03;
        e.A(12) &= 0xF3;
      } else if (cls >= 64 && cls < 96) {
        e.A(10) &= 0x03;
        e.A(11) &= 0x78;
        e.A(12) = 0;
      } else if (cls >= 128 && cls < 160) {
        e.A(10) &= 0xEC;
        e.A(11) &= 0x83;
        e.A(12) &= 0x33;
      }
      e.b[we::kStemEnd] = e.b[we::kInflEnd] = e.b[we::kCurEnd] = e.b[we::kAccEnd] = uint8_t(L);
      break;
    case 3: {
      e.b[we::kStemEnd] = e.b[we::kInflEnd] = e.b[we::kCurEnd] = e.b[we::kAccEnd] = uint8_t(L);
      e.b[we::kPrefixCode] = prefixCode;
      // A plain number prefix gets 32 in A(10), the very bit bTakeWordAsPrefix looks for, so this
      // entry can itself lead a further pass. An entry behind a word taken as prefix gets 4 and
      // does not have that bit.
      if (prefixCode < 16) {
        e.A(10) = 32;
        e.b[we::kPrefixLen] = uint8_t(PrefixLenOfCode(prefixCode));
      } else {
        const int plen = PrefixLenOfCode(prefixCode);
        e.b[we::kPrefixLen] = uint8_t(plen);
        e.b[we::kPrefixExtra] = prefixExtra;
        // lastSpecialLen is the longest length at which a pass without prefix found a word. If
        // that word already covers this stretch, or the prefix and its extra bytes, the split
        // reading is dropped, except for code 5 (第). The slot is cleared again and curEntry stays
        // as it was.
        if ((lastSpecialLen >= L || lastSpecialLen >= plen + prefixExtra) &&
            (prefixCode & 0x0F) != 5) {
          std::memset(&e, 0, sizeof(e));
          return -1;
        }
        e.A(10) = 4;
      }
      break;
    }
    default:
      break;
  }
  curEntry = int16_t(slot);
  SetScoreCorrection(&e, creation);
  return slot;
}

// Kind 2 extends curEntry by attached words and keeps class 48 if it had it. Any other kind reads
// foundCond and may make several entries for one stretch, one for each word kind whose bits are
// set. With a prefix in force nearly all branches are closed and the last one does the work.
void CHenkanEngine::CreateEntriesForWord(int kind) {
  const int s = GroupStartOfClause() + anaStart;
  if (kind == 2) {
    const uint8_t cls = Entry(curEntry).b[we::kClass] == 48 ? 48 : 32;
    nNewEntry(2, kEntryAwaitAttached, cls);
    return;
  }
  const uint8_t W10 = foundCond[10], W11 = foundCond[11], W12 = foundCond[12];
  const bool noPrefix = numPrefixFlag == 0;
  // A prefix needs a word after it: at the end of a reading that is complete it cannot make a
  // clause when the reading is also a word of another kind (きょう is 今日, not the prefix 共).
  const int mode = pContext->analysisModeWord;
  const bool danglingPrefix = (W10 & 0x03) && !(W11 & 0x70) && s + trialLen >= yomiLimit &&
                              (mode == 1 || mode == 3) && ((W10 & 0xFC) || (W11 & 0x8F) || W12);
  // A number prefix alone (約, 満, 第) makes a clause only before a number: before any other
  // word its kana are another word's (やく of 早く, 約 before 仕事 being no phrase).
  const bool numberPrefixOnly = (W10 & 0x03) == 0x01 && !(W11 & 0x70) &&
                                !NumberBeginsAt(pYomi, pYomiAttr, s + trialLen, yomiLimit);
  if (noPrefix && ((W11 & 0x70) || (W10 & 0x03)) && !danglingPrefix && !numberPrefixOnly) {
    const int slot = nNewEntry(1, kEntryAwaitAttached, 64);
    // Both this branch and the next make class 64 entries, and the mask in nNewEntry leaves the
    // bits of both. Narrowing them here keeps 0x70 and 0x08 in separate entries.
    if (slot >= 0) {
      Entry(slot).A(11) &= 0x70;
      Entry(slot).A(10) &= 0x03;
    }
  }
  if (noPrefix && (W11 & 0x08)) {
    const int slot = nNewEntry(1, kEntryAwaitAttached, 64);
    if (slot >= 0) {
      Entry(slot).A(11) &= 0x08;
      Entry(slot).A(10) = 0;
    }
  }
  if (noPrefix || (prefixCode & 0x0F) == 0x0B) {
    if (W12 & 0xC0) {
      const int slot = nNewEntry(1, kEntryAwaitEnding, 32);
      if (slot >= 0 && (W12 & 0x40)) {
        // A one-row verb stem also stands alone (食べ+ない, 食べ+ます).
        const uint8_t saved[6] = {attachCond.c[0], attachCond.c[1], attachCond.c[2],
                                  attachCond.c[3], attachCond.c[4], attachCond.c[5]};
        const uint8_t alone[5] = {0, 0x40, 0, 0, 0xC0};
        std::memcpy(attachCond.c, alone, 5);
        nNewEntry(2, kEntryAwaitAttached, 32);
        std::memcpy(attachCond.c, saved, 6);
      }
    }
  }
  if (noPrefix && (W12 & 0x0C)) {
    const int slot = nNewEntry(0, kEntryAwaitEnding, 48);
    // The new entry's kCurEnd already equals trialLen, so the advancing loop in nTryLength will
    // skip it at this length. Its first inflection step therefore has to be made here.
    if (slot >= 0) InflectEntry(&Entry(slot), pYomi + s);
  }
  if (noPrefix && ((W12 & 0x33) || (W11 & 0x03))) {
    const int slot = nNewEntry(1, kEntryAwaitAttached, 128);
    if (slot >= 0) {
      WORDENTRY& e = Entry(slot);
      e.A(9) = 0;
      e.A(10) = 0;
      e.A(11) &= 0x03;
    }
    // Such a word may also take a verb ending, so it gets a second entry that waits for one. When
    // a 0xC0 bit is set, the verb branch above has already made a class 32 entry for the stretch.
    if (!(W12 & 0xC0)) {
      const int s2 = nNewEntry(1, kEntryAwaitEnding, 32);
      if (s2 >= 0) {
        WORDENTRY& e = Entry(s2);
        e.A(9) = 0;
        e.A(10) = 0;
        e.A(11) &= 0x03;
      }
    }
  }
  if (noPrefix && ((W10 & 0xEC) || (W11 & 0x80))) {
    const int slot = nNewEntry(1, kEntryAwaitAttached, 128);
    if (slot >= 0) {
      Entry(slot).A(11) &= uint8_t(~0x03);
      Entry(slot).A(12) = 0;
    }
  }
  if (!noPrefix) {
    const bool lowCode = (prefixCode & 0xF0) == 0;
    // The bit required of the following word depends on the kind of prefix: 0x20 behind a number
    // prefix, 0x04 behind a word taken as prefix.
    if ((lowCode && (W10 & 0x20)) || (!lowCode && (W10 & 0x04))) {
      nNewEntry(3, kEntryAwaitAttached, 128);
    }
  }
}

// Looks up the stretch at the present trialLen, then advances the older entries to it. The result
// is the number of entries that can still grow, plus one when the lookup gave 0; a result of 0
// together with stopFlag ends the pass in nBuildEntries.
int CHenkanEngine::nTryLength() {
  const int s = GroupStartOfClause() + anaStart;
  const int H = pContext->heldPos;
  const int mode = pContext->analysisModeWord;
  int skip = PrefixLenOfCode(prefixCode);
  // The lookup starts behind the prefix, though trialLen still counts from the clause start. Code
  // 9 alone skips 2 bytes; code 0xF9 with prefixExtra 3 skips 5.
  if (prefixCode & 0xF0) skip += prefixExtra;
  const int a = s + skip;
  const int bEnd = s + trialLen;  // exclusive
  int result = 0;
  // The stretch must not mix bytes taken as typed with bytes to look up.
  rangeStart = int16_t(a);
  rangeEnd = int16_t(bEnd - 1);
  const int pattern = nAttrRunPattern(0x10);
  if (mode != 3) {
    if (pattern == -2) {
      stopFlag = 1;
      return 0;
    }
    if (pattern == 2) stopFlag = 1;
  }
  if (bEnd > a && bIsPunct(ByteAt(bEnd - 1))) stopFlag = 1;
  if (bEnd - a >= 32) stopFlag = 1;
  // stopFlag ends only the search for new words. Entries found earlier are still advanced below,
  // so a clause can grow past the longest stretch that was looked up.
  if (!stopFlag) {
    std::memset(foundCond, 0, sizeof(foundCond));
    wordKind = 1;
    int r = -1;
    bool looked = false;
    // A stretch that starts before the held position is looked up at the held length alone. At
    // another length r stays -1 and stopFlag is set, leaving only the growth of existing entries.
    if (s >= H || trialLen == pContext->heldLen) {
      looked = true;
      r = nLookupRange(skip, trialLen - 1, true);
    }
    if (mode == 2 || r <= 0) lookValue = 0;
    if (looked && r > 0) {
      CreateEntriesForWord(1);
      if (numPrefixFlag == 0) lastSpecialLen = trialLen;
    } else if (looked && r == 0) {
      result = 1;
    } else {
      stopFlag = 1;
    }
  }
  const uint8_t* word = pYomi + s;
  if (pattern == 1) {
    for (int i = entryFirst; i < entryEnd; ++i) {
      WORDENTRY& e = Entry(i);
      if (IsLiveState(e.b[we::kState]) && e.b[we::kCurEnd] < trialLen) e.b[we::kState] = kEntryRefused;
    }
  } else if (pattern == -1 || pattern == 2) {
    for (int i = entryFirst; i < entryEnd; ++i) {
      WORDENTRY& e = Entry(i);
      // Entries created during this call already have kCurEnd equal to trialLen and are skipped,
      // so none is advanced twice for one length. curEntry must be set before the step, since an
      // entry derived in it is copied from curEntry.
      if (!IsGrowingState(e.b[we::kState]) || e.b[we::kCurEnd] >= trialLen) continue;
      e.b[we::kCurEnd] = uint8_t(trialLen);
      curEntry = int16_t(i);
      if (e.b[we::kState] == kEntryAwaitEnding) InflectEntry(&e, word);
      else if (e.b[we::kState] == kEntryAwaitAttached) AttachStep(&e, word);
    }
  }
  for (int i = entryFirst; i < entryEnd; ++i) {
    if (IsGrowingState(Entry(i).b[we::kState])) ++result;
  }
  return result;
}

// Each outer pass grows trialLen until nothing can continue, then a prefix may start another pass
// behind it; the entries of earlier passes stay and compete with the new ones. Returns 0 only when
// the stretch cannot cover the held part, or starts inside it at a nonzero anaStart.
int CHenkanEngine::nBuildEntries() {
  const int s = GroupStartOfClause() + anaStart;
  const int H = pContext->heldPos;
  const int mode = pContext->analysisModeWord;
  if (s + remainLen < H || (anaStart > 0 && s < H)) return 0;
  prefixTakenMask = 0;
  for (int outer = 0; outer < 8; ++outer) {
    numMarker[0] = numMarker[1] = -2;
    int last = 1;
    bool toPrefix = false;
    for (int guard = 0; guard < 128 && !toPrefix; ++guard) {
      bool ranToEnd = false;
      if (s < H && trialLen == 0) {
        trialLen = pContext->heldLen;
        ++stepCount;
        last = nTryLength();
        if (last == 0) return 1;
      } else {
        const int P = s + trialLen;
        const int iMax = remainLen - trialLen + 1;
        bool grown = false;
        for (int i = 1; i <= iMax; ++i) {
          // The second boundary counted from P is the start of the mora after next, so i - 1 bytes
          // are exactly one mora. For ﾔｸ from length 0, i = 2 gives length 1; the next round
          // reaches the end of the reading, which iMax allows for with its extra 1.
          if (nCountBoundaries(P, i) == 2) {
            trialLen = int16_t(trialLen + i - 1);
            ++stepCount;
            last = nTryLength();
            grown = true;
            break;
          }
        }
        if (!grown) ranToEnd = true;
      }
      if (last < 0) continue;
      if (last == 0 && stopFlag) {
        toPrefix = mode != 2 && mode != 3;
        if (!toPrefix) return 1;
        break;
      }
      if (mode == 1 && (ranToEnd || trialLen >= 32)) {
        toPrefix = true;
        break;
      }
      if (!ranToEnd) continue;
      if (mode == 0) return 1;
      if (mode == 2 || mode == 3) return 1;
    }
    // Number prefixes and words taken as prefixes start another pass behind them.
    if (s < H) return 1;
    savedPrefixLen = 0;
    savedPrefixCode = 0;
    // The number prefix is found first but only set aside, because a word taken as prefix goes
    // before it if it is longer. trialLen and prefixCode are cleared for that test and put back
    // when no such word exists.
    if (toPrefix && bTryNumberPrefix()) {
      savedPrefixLen = trialLen;
      savedPrefixCode = prefixCode;
      trialLen = 0;
      prefixCode = 0;
    }
    if (bTakeWordAsPrefix()) continue;
    if (savedPrefixLen) {
      trialLen = savedPrefixLen;
      prefixCode = savedPrefixCode;
      numPrefixFlag = 1;
      stopFlag = 0;
      stepCount = 0;
      savedPrefixLen = 0;
      continue;
    }
    return 1;
  }
  return 1;
}

// Number prefixes and prefix words ----------------------------------------------------------------

int CHenkanEngine::nMatchNumberPrefix(const uint8_t* stretch, int len) const {
  // 1 + index of the word equal to the stretch; 0 when the stretch only begins some word; -1 when
  // it begins none.
  bool begins = false;
  for (int i = 0; i < 9; ++i) {
    const NumPrefix& w = kNumPrefixes[i];
    if (len > w.len) continue;
    if (std::memcmp(stretch, w.yomi, size_t(len)) != 0) continue;
    // No word of the table begins another, so the first full match is the only one possible. ｺﾞｾﾞﾝ
    // matches two words as far as BA DE, then only the second, and gives 2.
    if (len == w.len) return i + 1;
    begins = true;
  }
  return begins ? 0 : -1;
}

int CHenkanEngine::nFindNumberPrefix(int s) const {
  if (s + 1 >= yomiLimit) return 0;
  int len = 1;
  for (;;) {
    const int m = nMatchNumberPrefix(pYomi + s, len);
    if (m > 0) return m;
    if (m < 0) return 0;
    // At least one byte must remain behind the prefix. With the reading ﾔｸ alone, length 1 gives 0
    // and the search stops here, so 約 is not reported without something after it.
    if (s + len + 1 >= yomiLimit) return 0;
    ++len;
  }
}

bool CHenkanEngine::bTryNumberPrefix() {
  if (numPrefixFlag) return false;
  const int pos = ClausePosition();
  if (segLane[pos].b[sg::kClass] == 16) return false;
  const int s = GroupStartOfClause() + anaStart;
  const int code = nFindNumberPrefix(s);
  if (code <= 0) return false;
  const int plen = PrefixLenOfCode(code);
  if (plen >= remainLen) return false;
  const int F = aGroupPos[0];
  // Outside the group's first lane, the prefix must make this lane's stretch longer than that
  // first lane's: lengths 6 there and 4 here with a prefix of 2 are refused.
  if (pos != F && segLane[F].len() >= segLane[pos].len() + plen) return false;
  numPrefixFlag = 1;
  prefixCode = uint8_t(code);
  trialLen = int16_t(plen);
  stopFlag = 0;
  stepCount = 0;
  return true;
}

bool CHenkanEngine::bTakeWordAsPrefix() {
  const int mode = pContext->analysisModeWord;
  if (mode == 2 || mode == 3) return false;
  const int s = GroupStartOfClause() + anaStart;
  for (int i = entryFirst; i < entryEnd; ++i) {
    WORDENTRY& e = Entry(i);
    if (!IsLiveState(e.b[we::kState]) || !(e.A(10) & 0x20)) continue;
    if (prefixTakenMask & (1u << (i - entryFirst))) continue;  // each entry leads one pass
    const int plen = e.b[we::kPrefixLen];
    // d is the length of the word itself without the number prefix in front of it. It becomes
    // prefixExtra, so a prefix of 2 with kStemEnd 5 gives 3, and the next pass looks up from byte
    // 5.
    const int d = e.b[we::kStemEnd] - plen;
    const uint8_t atPrefix = ByteAt(s + plen);
    const uint8_t attrAtPrefix = (s + plen < yomiLimit) ? pYomiAttr[s + plen] : 0;
    const bool ok1 = pContext->analysisModeByte != 1 || pContext->secondOptWord != 1 ||
                     (attrAtPrefix & 0x90);
    // A word of one byte leads a pass only if it is ﾆ or ﾖ, or if its attribute has a bit of 0x90.
    const bool ok2 = d != 1 || (attrAtPrefix & 0x90) || atPrefix == 0xC6 || atPrefix == 0xD6;
    const bool ok3 = !((e.b[we::kPrefixCode] & 0xF0) && e.b[we::kPrefixExtra] >= d);
    const bool ok4 = !((e.b[we::kPrefixCode] & 0x0F) && plen == 0);
    const int stemAt = s + e.b[we::kStemEnd];
    const uint8_t attrAtStem = stemAt < yomiLimit ? pYomiAttr[stemAt] : 0;
    const bool ok5 = !(attrAtStem & 0x90);
    const bool ok6 = savedPrefixLen == 0 || savedPrefixLen < d;
    if (ok1 && ok2 && ok3 && ok4 && ok5 && ok6 && d > 0) {
      prefixTakenMask |= 1u << (i - entryFirst);
      // The high nibble marks a word taken as prefix, while the low one keeps the number prefix
      // before it, or 0 if there was none.
      prefixCode = uint8_t(e.b[we::kPrefixCode] | 0xF0);
      trialLen = e.b[we::kStemEnd];
      prefixExtra = uint8_t(d);
      stopFlag = 0;
      numPrefixFlag = 1;
      return true;
    }
  }
  return false;
}

int CHenkanEngine::nClauseLengthCheck(const WORDENTRY* e) const {
  // The stem is measured by its written form and only what follows it by its reading. With
  // kStemEnd 5 and kAccEnd 9, a written length of 76 just passes and 77 fails.
  const int tail = int(e->b[we::kAccEnd]) - int(e->b[we::kStemEnd]);
  return tail + writtenLen <= 80 ? 1 : -1;
}

// A rare noun of the list written in kana, with nothing attached and more reading after it
// (はったい of はったいけ, はったいた): its kana are far more often a verb's form that ends
// earlier and the start of the next word (張った|池, 張った|板), which the longest match never
// looks at; and the pair pass then sees the verb its object belongs with (氷が|張る).
bool CHenkanEngine::bRareKanaWordChosen(int slot) const {
  constexpr int kRareKanaWordClass = 150;
  const WORDENTRY& e = Entry(slot);
  if (!(e.A(10) & 0x80) || e.A(11) || e.A(12)) return false;
  const int from = e.b[we::kPrefixLen] + e.b[we::kPrefixExtra];
  const int acc = e.b[we::kAccEnd];
  const int w = GroupStartOfClause() + anaStart;
  if (from || e.b[we::kStemEnd] != acc || acc < 3 || w + acc >= yomiLimit) return false;
  const int n = std::clamp<int>(writtenLen, 0, 100);
  if (n < 3 || bHasKanji(writtenBuf, n) || bIsKatakanaWord(writtenBuf, n)) return false;
  return WordCost(pYomi + w, acc, writtenBuf, n) >= kRareKanaWordClass;
}

// The choice once more with the rare kana word's stretch cut short; the rare word stays when
// nothing shorter is found.
int CHenkanEngine::nChooseBeforeRareKanaWord(int slot, int startResult) {
  const int first = ClausePosition() * kEntriesPerLane;
  WORDENTRY saved[kEntriesPerLane];
  // Choosing may change the lane's entries, so they are kept for the second choice. That choice is
  // run again in full, not just answered with slot, because the caller goes on to read chosenCond,
  // chosenClass and rankList.
  std::memcpy(saved, &Entry(first), sizeof(saved));
  const int shorter = nChooseEntry(Entry(slot).b[we::kAccEnd], startResult);
  // only a verb's form, its inflection or attached words reaching into the rare word's kana
  if (shorter >= 0 && (Entry(shorter).A(12) & 0xFC) &&
      Entry(shorter).b[we::kStemEnd] < Entry(shorter).b[we::kAccEnd]) {
    return shorter;
  }
  std::memcpy(&Entry(first), saved, sizeof(saved));
  return nChooseEntry(100, startResult);
}

// The clause analysis of one position ------------------------------------------------------------

int CHenkanEngine::nAnalyzeClause() {
  const int pos = ClausePosition();
  if (pos < 0 || pos >= kLanes || !pCandTable) return 1;
  const int startResult = nStartCondition(pos);
  const int gs = GroupStartOfClause();
  // The cap of 60 keeps every length tried well within the single bytes that hold an entry's ends.
  remainLen = int16_t(std::min(yomiLimit - gs - anaStart, 60));
  if (remainLen <= 0) return 1;
  entryFirst = int16_t(pos * kEntriesPerLane);
  entryEnd = int16_t(entryFirst + kEntriesPerLane);
  if (!nBuildEntries()) return 0;
  // Mode 2 wants the list of candidates, not one winner, so it prunes the entries and leaves
  // before any choice is made.
  if (pContext->analysisModeWord == 2) {
    for (int i = entryFirst; i < entryEnd; ++i) PruneEntry(&Entry(i));
    return nBuildCandList();
  }
  for (int tries = 0; tries < kEntriesPerLane; ++tries) {
    std::memset(candIndex[pos], kCandEnd, sizeof(candIndex[pos]));
    int slot = nChooseEntry(100, startResult);
    if (slot >= 0 && bRareKanaWordChosen(slot)) slot = nChooseBeforeRareKanaWord(slot, startResult);
    nextCand[pos] = int16_t(slot);
    if (slot < 0) return 1;
    wordNext[pos] = ChosenWordRec();
    std::memcpy(resultWords3Pos[pos], resultWords6, sizeof(resultWords3Pos[pos]));
    std::memcpy(nextAttr[pos], chosenCond, kCondBytes);
    classByte3[pos] = chosenClass;
    nextCount[pos] = Entry(slot).b[we::kAttCount];
    for (int i = 0; i < rankCount && i < kEntriesPerLane; ++i) candIndex[pos][i] = rankList[i];
    const WORDENTRY& e = Entry(slot);
    // Only an entry behind a word taken as prefix needs the recheck. If it fails, the entry is
    // wiped and the choice repeated among the rest; each failure uses up one entry, so the loop
    // needs no more tries than the lane has slots.
    if (e.b[we::kPrefixCode] < 16 || bRecheckEntry(&e, true)) return 1;
    std::memset(&Entry(slot), 0, sizeof(WORDENTRY));
  }
  // A negative nextCand tells that the lane has no chosen entry, the same as when nChooseEntry
  // finds none. The return value stays 1, since 0 is kept for a failed nBuildEntries.
  nextCand[pos] = -1;
  return 1;
}

}  // namespace ovra::core
