// The candidate list of one clause: when the user asks for the candidates of a clause, its
// reading is analysed once more without choosing a word, and every dictionary word that fits one
// of the surviving word entries becomes a candidate (with the replacement candidates its notes
// carry), then the text the caller supplies, the bracket or symbol choices of a symbol key, the
// reading in kana (also without a trailing particle when nothing else reads it) and the reading
// in the text conversions the user has switched on.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "ime/core/bunsetsu_checker.h"
#include "common/char_conv.h"
#include "ime/core/grammar_set.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/number_notation.h"
#include "ime/core/yomi_text.h"

namespace ovra::core {

using namespace ovra::dic;

namespace {

}  // namespace

// The driver ---------------------------------------------------------------------------------

int CHenkanEngine::nListClauseCands(int start, int len) {
  CHenkanContext& c = *pContext;
  RefreshPointers();
  // A range that is empty, negative or past the reading's end is refused with -1 before any
  // analysis state is touched.
  if (start < 0 || len <= 0 || start + len > c.nYomiLen || start + len > kMaxYomi) return -1;
  if (!pCandTable || !pWork) {
    if (!bAllocWorkBuffers()) return -1;
    // The cache is cleared only when the buffers have just been allocated; on later calls it keeps
    // what earlier look-ups left in it.
    ResetSearchCache();
  }
  // The reading is cut at start + len, and the steps below that work up to yomiLimit depend on it,
  // so it is set before the boundary table and the analysis. With start 4 and len 3, the limit is
  // 7.
  yomiLimit = int16_t(start + len);
  ComputeBoundaryTable();
  aGroupStart[0] = int16_t(start);
  ResetPosition(0);
  segLane[0] = SEGREC{};
  clausePos = 1;
  anaBase = -1;
  anaStart = 0;
  aGroupPos[0] = 0;
  aGroupPos[1] = 1;
  aGroupPos[2] = 2;
  noLengthCheck = 0;
  rememberedSlot = rememberedCode = -1;
  nResetAnalysis(1);
  // Mode 2 holds for this one analysis only. The old mode is put back before r is tested, so a
  // failed analysis does not leave the context in mode 2.
  const int16_t savedMode = c.analysisModeWord;
  c.analysisModeWord = 2;
  const int r = nAnalyzeClause();
  c.analysisModeWord = savedMode;
  if (r < 0) return -1;
  return c.nCand;
}

// Building -------------------------------------------------------------------------------------

int CHenkanEngine::nBuildCandList() {
  CHenkanContext& c = *pContext;
  // The list is built in a fixed order: the caller's item first, then dictionary words, supplied
  // text, symbols, kana and conversions. Both longest values start at 0 and are raised as matching
  // lengths are found. Without an item list or a text pool the build ends here.
  c.candLongest[0] = c.candLongest[1] = 0;
  const int end = nReadingEnd();
  const uint8_t* y = pYomi + aGroupStart[0];
  if ((!c.pCandList && !c.AllocClauseBuf()) || (!c.pCandPool && !c.AllocReadBuf())) return 0;
  if (c.nCand > 0) {
    // The list is rebuilt after the caller's first item (the clause as it stands); a first item
    // whose texts do not lie in the buffer is not taken.
    c.nCand = 1;
    CANDITEM* f = Item(0);
    f->secondLen = 0;
    const uint32_t used = c.nCandPoolUsed;
    // The fill level is clamped to the pool's capacity before the first item's text range is
    // checked, so a stale level cannot exceed the buffer.
    c.nCandPoolUsed = std::min<uint32_t>(used, c.GetReadCap());
    if (!bItemTextOk(*f)) {
      c.nCand = 0;
      c.nCandPoolUsed = 0;
    }
  }
  if (c.nCand > 0) {
    CANDITEM* f = Item(0);
    // Everything behind the first item's written and extra text is given up and will be
    // overwritten. With textOffset 0, writtenBytes 8 and extraLen 4, the pool is filled to 12.
    c.nCandPoolUsed = uint32_t(f->textOffset) + f->writtenBytes + f->extraLen;
    if (end > 1 && bIsPunct(y[end - 1]) && f->uncovered == 0 && f->writtenBytes >= 2) {
      // The punctuation becomes the first item's uncovered reading, as it is for every other
      // candidate, so that the same word reads the same.
      uint8_t* text = c.pCandPool + f->textOffset;
      // One UTF-16 unit is cut out between the written text and the extra bytes. With writtenBytes
      // 8 and extraLen 4, the four extra bytes move from offset 8 to 6, and the pool's fill level
      // drops from 12 to 10.
      std::memmove(text + f->writtenBytes - 2, text + f->writtenBytes, f->extraLen);
      f->writtenBytes = uint8_t(f->writtenBytes - 2);
      c.nCandPoolUsed -= 2;
      f->uncovered = 1;
    }
    f->secondLen = 0;
    f->surplus = 0;
    if ((f->flags & 0x1000000u) && pChecker) {
      // A word the checker replaced keeps the note that says so with it in the list.
      const int clause = nClauseAtReading(aGroupStart[0]);
      const int n = clause >= 0 ? std::min(pChecker->nGetNoteLength(clause), kItemMaxChars) : 0;
      const char16_t* note = n > 0 ? pChecker->pGetNoteText(clause) : nullptr;
      if (note) bInsertNoteText(0, note, n);
    }
    f->note1 = f->note2 = 0;
  } else {
    c.nCandPoolUsed = 0;
  }
  // The tables indexed by stem length hold 60 bytes of reading at most. A longer or empty clause
  // keeps just the first item, but still passes through the closing steps below.
  if (end <= 60 && end > 0) {
    const int longest = nCollectFinalEntries();
    int r = 0;
    // Dictionary words are added only when candStage is 3. The stage is reset right after, so a
    // later build needs it set again.
    if (c.candStage == 3) r = nAddDictionaryCands(longest);
    c.candStage = 0;
    if (r >= 0) {
      c.candLongest[1] = std::max(c.candLongest[1], c.candLongest[0]);
      bool typed = false;
      // A single reading byte with attribute bit 0x10 is enough to suppress the supplied text,
      // symbols, kana and conversions. The dictionary words already added stay.
      for (int i = 0; i < end; ++i) typed = typed || (pYomiAttr[aGroupStart[0] + i] & 0x10);
      if (!typed) {
        r = nAddSuppliedText(c.pSuppliedText);
        if (r >= 0) r = nAddSymbolTableCands();
        if (r >= 0) r = nAddKanaOfFirst();
        if (r >= 0) nAddConversionCands(c.candConvOpt[0], c.candConvOpt[1]);
      }
    }
  }
  // Two zero bytes end the pool like a UTF-16 string. They are not counted in nCandPoolUsed, so
  // the next text written overwrites them.
  if (c.pCandPool && c.GrowReadBuf(c.nCandPoolUsed + 2)) {
    c.pCandPool[c.nCandPoolUsed] = 0;
    c.pCandPool[c.nCandPoolUsed + 1] = 0;
  }
  // Notes are merged before repeats are dropped; in the other order the note indexes of a dropped
  // item would be lost to the item that keeps the same text.
  MergeNoteIndexes();
  DropRepeatedTexts();
  return 0;
}

// Scans the slots from the highest down, so rankList holds the highest live slot first. Live
// entries that stop short of the clause's end are zeroed for good, not just skipped. Returns the
// longest stem end among the survivors, or 0 when there are none; nAddDictionaryCands uses it as
// its upper bound.
int CHenkanEngine::nCollectFinalEntries() {
  const int end = nReadingEnd();
  std::memset(rankList, kCandEnd, sizeof(rankList));
  rankCount = 0;
  int longest = 0;
  for (int slot = kEntriesPerLane - 1; slot >= 0; --slot) {
    WORDENTRY& e = Entry(slot);
    if (!IsLiveState(e.b[we::kState])) continue;
    if (e.b[we::kAccEnd] < end) {
      std::memset(&e, 0, sizeof(e));
      continue;
    }
    rankList[rankCount++] = uint8_t(slot);
    longest = std::max<int>(longest, e.b[we::kStemEnd]);
  }
  return longest;
}

// Looks up one stem length at a time, taking just the lengths some surviving entry ends its stem
// at. The length the first item covers comes first, then the rest from long to short: with stems
// 2, 3 and 5 and a first item covering 3, the order is 3, 5, 2. Returns -1 as soon as an item
// cannot be added.
int CHenkanEngine::nAddDictionaryCands(int longest) {
  CHenkanContext& c = *pContext;
  const int end = nReadingEnd();
  bool marked[61] = {};
  for (int i = 0; i < rankCount; ++i) {
    const int stem = Entry(rankList[i]).b[we::kStemEnd];
    if (stem > 0 && stem <= 60) marked[stem] = true;
  }
  const int covered = c.nCand > 0 ? end - Item(0)->uncovered : end;
  int order[62];
  int count = 0;
  if (covered >= 1 && covered <= 60 && marked[covered]) order[count++] = covered;
  for (int f = std::min(longest, 60); f >= 1; --f) {
    if (marked[f] && f != covered) order[count++] = f;
  }
  for (int k = 0; k < count; ++k) {
    const int f = order[k];
    if (f > 32) continue;  // no dictionary reading is longer
    flagsWord = 0;
    // A reading has at most 512 words in a dictionary and 340 in the registered-word cache.
    for (int look = 0; look < 1024; ++look) {
      // The condition mask is reopened for each look-up, because testing the entries below narrows
      // it to one entry's condition.
      std::memset(condMask, 0, sizeof(condMask));
      std::memset(condMask + 9, 0xFF, 4);
      wordKind = int16_t(look == 0 ? 7 : 8);
      // The low bits of flagsWord count the words fetched so far for this length. They are saved
      // here because flagsWord is reused for the hit's own flags before the next round.
      const uint32_t counter = flagsWord;
      lookCandId = 0;
      const int r = nLookupRange(0, f - 1, false);
      if (r <= 0) break;
      const bool number = (flagsWord & kBunNumber) != 0;
      const uint32_t hitFlags = flagsWord;
      uint8_t hit[15];
      std::memcpy(hit, hitAttr, sizeof(hit));
      bool remembered = false;
      // The first entry in rankList order that has this stem length and accepts the hit wins, so a
      // word is added once however many entries would take it.
      for (int i = 0; i < rankCount && !remembered; ++i) {
        const int slot = rankList[i];
        const WORDENTRY& e = Entry(slot);
        if (e.b[we::kStemEnd] != f || nSetCondition(0, e.b, 0) != 1) continue;
        if (bHitFitsCondition() >= 0) {
          rememberedEntry = e;
          std::memcpy(rememberedEntry.b + we::kAttr, hit, sizeof(hit));
          listCurEntry = int16_t(slot);
          candSpecial = e.b[we::kPrefixCode];
          remembered = true;
        } else if ((condMask[12] & 0x80) && (hit[12] & 0x80)) {
          c.candLongest[0] = int16_t(std::max<int>(c.candLongest[0], f));
        }
      }
      if (remembered) {
        c.candLongest[0] = int16_t(std::max<int>(c.candLongest[0], f));
        // The item keeps the hit's classes as the fitting entry uses them (the mask is that
        // entry's condition).
        std::memcpy(hitAttr, hit, sizeof(hit));
        // The low bits carry the hit's candidate id, which its notes and its learning ask for.
        flagsWord = (hitFlags & ~kBunCandIdMask) |
                    (number ? (hitFlags & kBunCandIdMask) : (lookCandId & kBunCandIdMask));
        // For a number the score, extra and related data are set to zero, since they are not taken
        // from a dictionary record. For other words the lengths are capped at 12 and 18 bytes.
        candScore = number ? 0 : lookSerial;
        candExtraLen = int16_t(number ? 0 : std::min<uint32_t>(lookData1Len, 12));
        std::memcpy(candExtra, lookData1, sizeof(candExtra));
        candRelLen = int16_t(number ? 0 : std::min<uint32_t>(lookData2Len, 18));
        std::memcpy(candRel, lookData2, sizeof(candRel));
        const int a = nAddCandWithNotes(f);
        listCurEntry = -1;
        candSpecial = 0;
        if (a < 0) return -1;
        if (number) {
          // A number reads in every notation; the look-up gives only the one in use.
          const uint8_t kana = uint8_t((hitFlags & kItemPlain) ? 1 : 0);
          // Each notation is converted from the digit string into wNumber and added without notes.
          // The result is counted in bytes, so 6 bytes give 3 units; a notation with no result is
          // skipped. One that repeats a text already listed is removed by DropRepeatedTexts.
          for (int t = 0; t < kNumNotationCount; ++t) {
            const int count = int(std::strlen(numDigits));
            if (count <= 0 || count > 32) break;
            const int bytes = nConvertNumber(t, count, numDigits);
            const int units = std::min(bytes / 2, kItemMaxChars);
            if (units <= 0) continue;
            std::memcpy(writtenBuf, pContext->wNumber, size_t(units) * 2);
            writtenBuf[units] = 0;
            writtenLen = int16_t(units);
            flagsWord = kBunNumber | uint32_t(t) | (kana ? kItemPlain : 0u);
            if (nAddCand(f, false, false, nullptr) < 0) return -1;
          }
        }
      }
      if (number) break;  // a number is one word: the next look-up would give it again
      // The counter advances inside its own bits, so it cannot carry into the flag bits above
      // them.
      flagsWord = (counter & ~kBunCandIdMask) | ((counter + 1) & kBunCandIdMask);
    }
  }
  // These members are shared with the other candidate builders, so nothing of the last word may
  // stay in them.
  flagsWord = 0;
  candScore = 0;
  candExtraLen = candRelLen = 0;
  return 0;
}

// Notes ----------------------------------------------------------------------------------------

bool CHenkanEngine::bFindCandNotes(DICNOTEREC* note, bool first) {
  // Words with one of these flags get no notes. For the others the query uses copies of the hit's
  // classes, and the search runs on until it meets a kind the caller can use. Call it first with
  // first = true, then with false to continue.
  if (flagsWord & 0x8F400000u) return false;
  DICCANDREC rec;
  std::memset(&rec, 0, sizeof(rec));
  uint8_t attrKey[16] = {};
  uint8_t scratch[16] = {};
  std::memcpy(attrKey, hitAttr, kDicAttrBytes);
  rec.pYomi = rangeText;
  rec.pCond = attrKey;
  rec.pAttr = scratch;
  rec.nCandId = flagsWord & kBunCandIdMask;
  for (bool ok = first ? bCandQuery(&rec, note, 1) : bCandQueryNext(&rec, note); ok && rec.nStatus;
       ok = bCandQueryNext(&rec, note)) {
    // Notes that are switched off or have more than five items are passed over without ending the
    // search.
    if (!bNoteEnabled(*note, *pContext, -1) || note->nCount > 5) continue;
    switch (note->nKind) {
      case 4:
      case 254:
      case 255:
        return true;
      case 6:
        if (pChecker) pChecker->AddExampleTable(*note);
        return true;
      default:
        // Kana usage and misuse are the proofreading's: they mark the sentence's first clause.
        if (pChecker) pChecker->SetNoteFlag(pContext->nFocus);
        break;
    }
  }
  return false;
}

// Adds a note as a further line of the item's second text, which lies behind its written and extra
// text in the pool. Returns false only when the pool cannot grow; an invalid item, an empty text
// or a line already present counts as success.
bool CHenkanEngine::bInsertNoteText(int item, const char16_t* text, int len) {
  CHenkanContext& c = *pContext;
  CANDITEM* it = Item(item);
  if (!it || item >= c.nCand || len <= 0 || !bItemTextOk(*it)) return true;
  const uint32_t second = uint32_t(it->textOffset) + it->writtenBytes + it->extraLen;
  const int cur = it->secondLen;
  // Already there as a line of its own: nothing to add.
  for (int i = 0; i + len <= cur;) {
    int lineEnd = i;
    char16_t ch = 0;
    while (lineEnd < cur) {
      std::memcpy(&ch, c.pCandPool + second + 2u * uint32_t(lineEnd), 2);
      if (ch == 10) break;
      ++lineEnd;
    }
    if (lineEnd - i == len &&
        std::memcmp(c.pCandPool + second + 2u * uint32_t(i), text, size_t(len) * 2) == 0) {
      return true;
    }
    i = lineEnd + 1;
  }
  const int lf = cur ? 1 : 0;
  if (cur + lf + len > kItemMaxChars) {
    // A note that does not fit is shortened to the room left: with 60 units stored and one for the
    // line feed, 79 - 60 - 1 = 18 units are taken. Less than two units is not worth a line, and
    // the note is left out.
    len = 79 - cur - lf;
    if (len < 2) return true;
  }
  const uint32_t bytes = 2u * uint32_t(lf + len);
  if (!c.GrowReadBuf(c.nCandPoolUsed + bytes + 3)) return false;
  const uint32_t at = second + 2u * uint32_t(cur);
  // The bytes behind the insertion point move up, and each other item whose text starts there has
  // its offset raised by the same amount; missing one would make it show another item's text. For
  // a 5-unit note after a line feed the shift is 12 bytes.
  std::memmove(c.pCandPool + at + bytes, c.pCandPool + at, c.nCandPoolUsed - at);
  for (int i = 0; i < c.nCand; ++i) {
    CANDITEM* o = Item(i);
    if (i != item && o->textOffset >= at) o->textOffset = uint16_t(o->textOffset + bytes);
  }
  if (lf) {
    const char16_t nl = 10;
    std::memcpy(c.pCandPool + at, &nl, 2);
  }
  std::memcpy(c.pCandPool + at + 2u * uint32_t(lf), text, size_t(len) * 2);
  c.nCandPoolUsed += bytes;
  it->secondLen = uint8_t(cur + lf + len);
  return true;
}

// Adds the current hit as an item, then hangs its notes on it and adds their replacement words
// behind it. Expects the hit in flagsWord, hitAttr and the written text. Returns -1 on failure,
// otherwise 1, even if no item came of it.
int CHenkanEngine::nAddCandWithNotes(int len) {
  CHenkanContext& c = *pContext;
  DICNOTEREC note;
  std::memset(&note, 0, sizeof(note));
  // The first note is fetched before nAddCand runs, while flagsWord and hitAttr still describe the
  // hit.
  bool more = bFindCandNotes(&note, true);
  int item = -1;
  if (nAddCand(len, true, false, &item) < 0) return -1;
  if (!more || item < 0 || item >= c.nCand) return 1;
  bool noted = false;
  const uint32_t hitFlags = flagsWord;
  const bool windowMode = pChecker && pChecker->bWindowMode();
  // The guard stops after 64 notes even if the dictionary keeps delivering them.
  for (int guard = 0; more && guard < 64; ++guard, more = bFindCandNotes(&note, false)) {
    if (!bNoteEnabled(note, c, -1)) continue;
    CANDITEM* it = Item(item);
    if (note.nKind == 6) {
      // Only the first note of kind 6 with a nonzero index sets the pair; later ones do not
      // overwrite it.
      if (!it->note1 && !it->note2) {
        it->note1 = note.szText[0];
        it->note2 = note.szText[1];
      }
      continue;
    }
    char16_t text[kItemMaxChars + 1];
    const int n = nMakeNoteText(note, text, false, windowMode, this);
    if (n > 0) {
      if (!bInsertNoteText(item, text, n)) return -1;
      noted = true;
    }
    if (note.nCount > 5) break;
    if (note.nCount == 0 || (note.nKind != 254 && note.nKind != 255) || !note.pHasItems) continue;
    // The replacement candidates of the note follow the word as its alternatives.
    hitAttr[4] |= 0x03;
    hitAttr[5] &= 0x0F;
    hitAttr[6] &= uint8_t(~0x20);
    for (int k = 0; k < note.nCount; ++k) {
      const char16_t* p = note.pItems[k];
      if (!p) break;
      // Counting up to 65 tells a text of exactly 64 units from a longer one. An empty or overlong
      // text ends this note's replacements, not just that entry.
      const int units = Units(p, 65);
      if (units < 1 || units > 64) break;
      std::memcpy(writtenBuf, p, size_t(units) * 2);
      writtenBuf[units] = 0;
      int wl = units;
      // Address-like text is kept as written; the second conversion is applied to the other
      // replacements.
      if (c.optSecondConv && !c.bIsUrlYomi(writtenBuf, wl, kBunAddress, 0, nullptr)) {
        bSecondConversion(writtenBuf, &wl, 64);
      }
      writtenLen = int16_t(wl);
      // Each replacement starts from the hit's flags again, so that changes made while adding the
      // previous one do not pile up.
      flagsWord = hitFlags;
      int base = item;
      if (nAddCand(len, false, true, &base) < 0) return -1;
    }
  }
  if (noted && item < c.nCand) Item(item)->flags |= kItemNoted;
  return 1;
}

// Finds the clause boundary equal to start and returns its index counted from nFocus: with nFocus
// 2 and a match at i = 1 the result is 3. Returns -1 when no boundary lies there, and the caller
// then inserts no note.
int CHenkanEngine::nClauseAtReading(int start) const {
  const CHenkanContext& c = *pContext;
  for (int i = 0; i < c.nBunsetsu; ++i) {
    if (c.pYomiEnd[i] == start) return c.nFocus + i;
  }
  return -1;
}

// Other candidates -----------------------------------------------------------------------------

namespace {

// Clears all 15 class bytes before setting three of them. A caller that wants another value in
// byte 7 must therefore set it after this call.
void PlainCandidate(uint8_t* hitAttr) {
  std::memset(hitAttr, 0, 15);
  hitAttr[7] = 3;
  hitAttr[10] = 64;
  hitAttr[12] = 32;
}

}  // namespace

// True means the text can be used, either converted or left as it was because the conversion is
// off or failed. False means the result exceeds capacity; text and len are then unchanged. The
// buffer needs room for capacity units plus the ending zero.
bool CHenkanEngine::bSecondConversion(char16_t* text, int* len, int capacity) const {
  if (!pContext->optSecondConv) return true;
  char16_t src[65];
  char16_t out[kMaxWidthOutput + 1];
  const int n = std::clamp(*len, 0, 64);
  std::memcpy(src, text, size_t(n) * 2);
  src[n] = 0;
  const int r = pContext->nConvertHyoki(src, out, 0);
  if (r < 0) return true;
  if (r > capacity) return false;
  std::memcpy(text, out, size_t(r) * 2);
  text[r] = 0;
  *len = r;
  return true;
}

int CHenkanEngine::nAddSuppliedText(const char16_t* text) {
  if (!text || !text[0]) return 0;
  const int end = nReadingEnd();
  const bool punct = bIsPunct(pYomi[yomiLimit - 1]);
  int n = Units(text, 64);
  // With punctuation at the end of the reading, the last unit of the text is dropped and one byte
  // less is covered: 5 units for a 6-byte reading become 4 units covering 5. A one-unit text is
  // kept whole.
  if (punct && n > 1) --n;
  std::memcpy(writtenBuf, text, size_t(n) * 2);
  writtenBuf[n] = 0;
  if (!bSecondConversion(writtenBuf, &n, 64)) return 0;
  writtenLen = int16_t(n);
  return nAppendPlainItem(punct ? end - 1 : end) < 0 ? -1 : 0;
}

// The caller must have filled writtenBuf and writtenLen. All other item data is reset here, so
// nothing of an earlier dictionary word leaks into a plain item.
int CHenkanEngine::nAppendPlainItem(int covered) {
  flagsWord = kItemPlain;
  candScore = 0;
  candExtraLen = candRelLen = 0;
  candSpecial = 0;
  PlainCandidate(hitAttr);
  return nAppendItem(covered, false, false, nullptr);
}

int CHenkanEngine::nAddKanaCand(int len) {
  writtenLen = int16_t(nYomiToKana(pYomi + aGroupStart[0], len, writtenBuf, kItemMaxChars, 0, 0));
  return nAppendPlainItem(len) < 0 ? -1 : 0;
}

// Tries tails of 1, 2, 3 bytes and so on, and returns the length in front of the shortest one with
// a record carrying bit 0x20. For len 6 and a match on the last two bytes the result is 4;
// returning len itself means no split was found.
int CHenkanEngine::nFindTailSplit(int len) const {
  const uint8_t* y = pYomi + aGroupStart[0];
  uint8_t recs[kMaxAttachedRecords * sizeof(ATTACHHIT)];
  for (int i = 1; i < len; ++i) {
    int longer = 0;
    const int n = nLookupAttached(recs, &longer, y + len - i, i);
    for (int k = 0; k < n; ++k) {
      if (recs[k * sizeof(ATTACHHIT)] & 0x20) return len - i;
    }
  }
  return len;
}

// Adds the whole reading in kana, then the reading with one tail after another taken off. If tails
// are found at 5 and then at 4, a 7-byte reading gives 7, 5 and 4. The loop ends when nothing more
// can be split off, after eight rounds at most.
int CHenkanEngine::nAddKanaSplits(int len) {
  if (nAddKanaCand(len) < 0) return -1;
  int at = len;
  int second = -1;
  for (int k = 0; k < 8; ++k) {
    const int shorter = nFindTailSplit(at);
    if (shorter >= at || shorter <= 0) break;
    if (k == 1) second = shorter;
    at = shorter;
    if (nAddKanaCand(at) < 0) return -1;
  }
  if (second > 0 && nAddKanaCand(second) < 0) return -1;
  return 0;
}

int CHenkanEngine::nAddKanaOfFirst() {
  const CHenkanContext& c = *pContext;
  if (c.nCand != 1) return 0;
  const CANDITEM* f = Item(0);
  // The low 17 flag bits are ignored; of the others exactly the top bit must be set. Any further
  // flag means that the first item is no case for a kana reading.
  if ((f->flags & ~0x1FFFFu) != 0x80000000u) return 0;
  const int end = nReadingEnd();
  const int len = end - (bIsPunct(pYomi[yomiLimit - 1]) ? 1 : 0);
  bool marked = false;
  for (int i = 0; i < end; ++i) marked = marked || (pYomiAttr[aGroupStart[0] + i] & 0x80);
  if (!marked) return nAddKanaSplits(len);
  if (f->uncovered != end - len) return 0;
  // The first item covers the same bytes: it stands as it is, as a candidate of its own.
  const int units = std::min(f->writtenBytes / 2, kItemMaxChars);
  std::memcpy(writtenBuf, c.pCandPool + f->textOffset, size_t(units) * 2);
  writtenBuf[units] = 0;
  writtenLen = int16_t(units);
  flagsWord = f->flags;
  std::memcpy(hitAttr, f->attr, 15);
  candScore = 0;
  candExtraLen = candRelLen = 0;
  return nAppendItem(len, false, false, nullptr) < 0 ? -1 : 0;
}

int CHenkanEngine::nAddSymbolTableCands() {
  const CHenkanContext& c = *pContext;
  const int end = nReadingEnd();
  const uint8_t* y = pYomi + aGroupStart[0];
  if (c.nCand < 1 || (pYomiAttr[aGroupStart[0]] & 0x10)) return 0;
  const CANDITEM* f = Item(0);
  char16_t list[20] = {};
  bool have = false;
  // A bracket key needs a first item with some flag set. A symbol key must be the whole reading,
  // or be followed only by punctuation that the first item leaves uncovered.
  if (f->flags != 0 && bIsBracketYomi(y, end)) {
    have = GetBracketCands(y[0], list);
  } else if ((end == 1 || (end == 2 && bIsPunct(y[1]) && f->uncovered == 1)) && bIsSymbolYomi(y, end)) {
    have = GetSymbolCands(y[0], list);
  }
  if (!have) return 0;
  int n = 0;
  for (int i = 0; list[i] && i < 19; ++i) {
    const char16_t ch = list[i];
    // ASCII and the half-width katakana range are left out unless the width setting allows them.
    // The kept characters are moved forward in the same array.
    if (!(c.widthSel & 0x1000000u) && (ch <= 0x7F || (ch >= 0xFF61 && ch <= 0xFF9F))) continue;
    list[n++] = ch;
  }
  list[n] = 0;
  if (!bSecondConversion(list, &n, 63)) return 0;
  const int covered = end - f->uncovered;
  // Each choice replaces the first character of the first item's text and keeps the rest: text
  // "XY" with choices A and B gives "AY" and "BY". When one byte is covered only a single
  // character is used.
  char16_t form[kItemMaxChars + 1];
  int formLen =
      covered == 1 ? std::min(f->writtenBytes / 2, 1) : std::min(f->writtenBytes / 2, kItemMaxChars);
  std::memcpy(form, c.pCandPool + f->textOffset, size_t(formLen) * 2);
  if (formLen == 0) formLen = 1;
  for (int i = 0; i < n; ++i) {
    form[0] = list[i];
    std::memcpy(writtenBuf, form, size_t(formLen) * 2);
    writtenBuf[formLen] = 0;
    writtenLen = int16_t(formLen);
    if (nAppendPlainItem(covered) < 0) return -1;
  }
  return 0;
}

// Converts at most 80 bytes in the given mode and adds the result. Flags and classes must be set
// beforehand. An empty or oversized result is skipped and still returns true; false is left for a
// failed append.
bool CHenkanEngine::bAddConvertedCand(int mode, const uint8_t* bytes, int count, int len) {
  char16_t out[2 * 80 + 2];
  count = std::clamp(count, 0, 80);
  if (count == 0) return true;
  int n = pContext->nConvertText(mode, bytes, count, out);
  n = std::clamp(n, 0, kItemMaxChars);
  if (n == 0) return true;
  out[n] = 0;
  if (!bSecondConversion(out, &n, kItemMaxChars)) return true;
  std::memcpy(writtenBuf, out, size_t(n) * 2);
  writtenBuf[n] = 0;
  writtenLen = int16_t(n);
  return nAppendItem(len, false, false, nullptr) >= 0;
}

int CHenkanEngine::nAddConversionCands(int option1, int option2) {
  CHenkanContext& c = *pContext;
  const int end = nReadingEnd();
  const int s = aGroupStart[0];
  const uint8_t* y = pYomi + s;
  for (int i = 0; i < end; ++i) {
    if (pYomiAttr[s + i] & 0x10) return 0;
  }
  // 0xA1 or 0xA4 counts as kana only as the whole reading. In a longer one some other kana byte
  // must be present: A1 A4 does not qualify, A4 B1 does.
  bool kana = end == 1 && (y[0] == 0xA1 || y[0] == 0xA4);
  for (int i = 0; i < end && !kana; ++i) {
    kana = (y[i] >= 0xA6 && y[i] <= 0xE4) || y[i] == 0xA2 || y[i] == 0xA3 || y[i] == 0xA5;
  }
  const bool punct = end > 1 && bIsPunct(y[end - 1]);
  const int len = punct ? end - 1 : end;
  flagsWord = kItemPlain;
  candScore = 0;
  candExtraLen = candRelLen = 0;
  candSpecial = 0;
  // Classes and flags are set anew for each conversion, because appending an item works on the
  // same shared members.
  auto add = [&](int mode, const uint8_t* bytes, int count, uint8_t seven) {
    PlainCandidate(hitAttr);
    hitAttr[7] = seven;
    flagsWord = kItemPlain;
    return bAddConvertedCand(mode, bytes, count, len);
  };
  if (kana) {
    if ((option1 & 0x01) && !add(1, y, len, 6)) return -1;
    // This mode is withheld when the second conversion is on with option bit 0x01; the next one
    // depends on bit 0x02 in the same way.
    if ((option1 & 0x02) && !(c.optSecondConv && (c.secondConvOpt & 0x01)) && !add(2, y, len, 5)) return -1;
    if ((option1 & 0x08) && !(c.optSecondConv && (c.secondConvOpt & 0x02)) && !add(4, y, len, 5)) return -1;
  }
  if (option1 & 0x14) {
    // The typed keys of the reading, when the input side kept them.
    const int k0 = pYomiToKey ? pYomiToKey[s] : -1;
    // The key map is read one place past the covered reading to get the end of its keys: from 2 to
    // 7 means five keys. Since len leaves out trailing punctuation, its keys are not included.
    const int k1 = pYomiToKey ? pYomiToKey[s + len] : -1;
    if (k0 >= 0 && k1 > k0 && c.pKeys && k1 <= c.nKeyLen) {
      const uint8_t* keys = c.pKeys + k0;
      const int count = k1 - k0;
      if (option1 & 0x04) {
        // The four modes share the low byte and differ by steps of 256, so the same keys are
        // offered in four variants.
        for (int mode : {2, 258, 514, 770}) {
          if (!add(mode, keys, count, 4)) return -1;
        }
      }
      if (option1 & 0x10) {
        for (int mode : {4, 260, 516, 772}) {
          if (!add(mode, keys, count, 4)) return -1;
        }
      }
    }
  }
  // The reading typed on the wrong keyboard (kana keys read as letters and the other way): the
  // instance swaps each character for the other character of its key.
  if (option2 && len > 0 && len <= 64 && c.bCanReplaceYomi()) {
    static const uint8_t kNoKeyAttr[64] = {};
    const ptrdiff_t live = y - c.pYomi;  // negative inside a carried clause (no key attributes)
    const uint8_t* a2 = live >= 0 && c.pYomiAttr2 ? c.pYomiAttr2 + live : kNoKeyAttr;
    uint8_t swapped[65], swappedAttr[65], swappedAttr2[65];
    if (c.ReplaceYomiChars(2, len, y, pYomiAttr + s, a2, swapped, swappedAttr, swappedAttr2) > 0) {
      auto addSwapped = [&](int mode) {
        PlainCandidate(hitAttr);
        hitAttr[7] = 4;
        flagsWord = kItemPlain | 0x80000000u;
        return bAddConvertedCand(mode, swapped, len, len);
      };
      if ((option2 & 0x02) && !addSwapped(1)) return -1;
      if ((option2 & 0x01) && !addSwapped(4)) return -1;
    }
  }
  return 0;
}

// Note indexes ---------------------------------------------------------------------------------

int CHenkanEngine::nItemFullText(int item, char16_t* out) const {
  const CANDITEM* it = Item(item);
  if (!it || item >= pContext->nCand || !bItemTextOk(*it)) {
    out[0] = 0;
    return 0;
  }
  char16_t written[kItemMaxChars + 1];
  const int units = std::min(it->writtenBytes / 2, kItemMaxChars);
  std::memcpy(written, pContext->pCandPool + it->textOffset, size_t(units) * 2);
  return nFullForm(written, units, it->uncovered, out);
}

void CHenkanEngine::DropRepeatedTexts() {
  CHenkanContext& c = *pContext;
  if (c.nCand <= 1) return;
  // The texts of the items kept so far; an item and its alternatives are kept or dropped as one.
  std::vector<std::u16string> kept;
  kept.reserve(size_t(c.nCand));
  char16_t text[kItemMaxChars + 2];
  int out = 0;
  bool dropping = false;
  for (int i = 0; i < c.nCand; ++i) {
    CANDITEM* it = Item(i);
    // Only an item that is not an alternative, or the very first one, is compared; its
    // alternatives follow its fate. A, a1, B, A, a2 with a1 and a2 as alternatives becomes A, a1,
    // B. An item with no text is not treated as a repeat.
    if (!(it->flags & kItemAlternative) || i == 0) {
      const int n = nItemFullText(i, text);
      const std::u16string t(text, text + n);
      dropping = n > 0 && std::find(kept.begin(), kept.end(), t) != kept.end();
      if (!dropping) kept.push_back(t);
    }
    if (dropping) continue;
    // Kept items slide forward over the dropped ones. Their texts stay where they are in the pool,
    // so no offset changes.
    if (out != i) *Item(out) = *it;
    ++out;
  }
  c.nCand = out;
}

// Shares note indexes between items that show the same full text, provided at least one of them
// has a surplus. Alternatives take no part, and without checker results nothing is done.
void CHenkanEngine::MergeNoteIndexes() {
  CHenkanContext& c = *pContext;
  if (!pChecker || pChecker->nResults() <= 0) return;
  char16_t a[kItemMaxChars + 2], b[kItemMaxChars + 2];
  for (int j = 0; j < c.nCand; ++j) {
    CANDITEM* J = Item(j);
    if ((J->flags & kItemAlternative) || !J->note1 || !J->note2) continue;
    for (int l = 0; l < c.nCand; ++l) {
      CANDITEM* L = Item(l);
      if (l == j || (L->flags & kItemAlternative)) continue;
      if (L->note1 == J->note1 && L->note2 == J->note2) continue;
      if (!J->surplus && !L->surplus) continue;
      const int na = nItemFullText(j, a), nb = nItemFullText(l, b);
      if (na == 0 || nb == 0 || a[0] != b[0] || na != nb || std::memcmp(a, b, size_t(na) * 2) != 0) continue;
      if (L->note1) {
        // When both have indexes, the item with the shorter written text takes over those of the
        // longer one; with equal lengths each keeps its own.
        if (J->writtenBytes < L->writtenBytes) {
          J->note1 = L->note1;
          J->note2 = L->note2;
        } else if (L->writtenBytes < J->writtenBytes) {
          L->note1 = J->note1;
          L->note2 = J->note2;
        }
      } else {
        L->note1 = J->note1;
        L->note2 = J->note2;
      }
    }
  }
}

}  // namespace ovra::core
