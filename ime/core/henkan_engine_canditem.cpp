// Candidate items: every candidate of a clause's list enters through nAddCand or nAppendItem.
// The written form is unified in width, width variants are added where the user's width choice
// asks for them, a candidate that reads the same as one already listed is merged into it (a
// candidate that only differs in how much of the reading its word covers is listed, and the
// difference is kept as a reading surplus), and the new item is placed by the reading it covers,
// its class group and its score, never between an item and its alternatives.
#include <algorithm>
#include <cstring>

#include "common/char_conv.h"
#include "ime/core/henkan_engine.h"

namespace ovra::core {

namespace {

// Builds a symbol list of one direction: the context's own list, then its further symbols while
// the list stays below 40 characters.
void SymbolList(const uint8_t* own, const uint8_t* other, char* out) {
  // The output needs 41 bytes: up to 40 of the context's own symbols and the zero. Symbols of the
  // second list are added only if not yet present and only while fewer than 39 are held.
  int n = 0;
  for (int i = 0; i < 40 && own[i]; ++i) out[n++] = char(own[i]);
  for (int i = 0; i < 40 && other[i] && n < 39; ++i) {
    if (!std::memchr(out, other[i], size_t(n))) out[n++] = char(other[i]);
  }
  out[n] = 0;
}

// nCheckDuplicate and nAppendItem both ask this, so a candidate is compared in the same width in
// which it is then stored.
bool NeedsNoWidthRule(int stage, uint32_t flags) {
  return stage == 4 || ((flags & 0x20000000u) && (flags & 0x1FFFFu) <= 6);
}

}  // namespace

CANDITEM* CHenkanEngine::Item(int i) const {
  if (!pContext->pCandList || i < 0 || i > int(pContext->candCapacity)) return nullptr;
  return reinterpret_cast<CANDITEM*>(pContext->pCandList) + i;
}

// An item's pool text is its written form, its extra bytes and then secondLen units of two bytes
// each. An odd written length or an end beyond the used pool rejects the item.
bool CHenkanEngine::bItemTextOk(const CANDITEM& it) const {
  const CHenkanContext& c = *pContext;
  const uint32_t end = uint32_t(it.textOffset) + it.writtenBytes + it.extraLen + 2u * it.secondLen;
  return c.pCandPool && !(it.writtenBytes & 1) && it.writtenBytes <= 2 * kItemMaxChars &&
         end <= c.nCandPoolUsed && it.uncovered <= nReadingEnd();
}

bool CHenkanEngine::bApplyWidthRule(char16_t* text, int* len) const {
  char16_t out[kMaxWidthOutput + 1];
  char16_t src[kMaxWidthOutput + 1];
  const int n = std::min(*len, 64);
  std::memcpy(src, text, size_t(n) * 2);
  src[n] = 0;
  const int r = pContext->nConvertHyoki(src, out, 0);
  if (r < 0 || r > kItemMaxChars) return false;
  std::memcpy(text, out, size_t(r) * 2);
  text[r] = 0;
  *len = r;
  return true;
}

// Appends the kana of the reading's uncovered tail to the written form, so candidates that cover
// different amounts of the reading can be compared. With yomiLimit 8 and 3 uncovered, the bytes 5
// to 7 are converted. The result is cut at kItemMaxChars.
int CHenkanEngine::nFullForm(const char16_t* written, int units, int uncovered, char16_t* out) const {
  int n = std::clamp(units, 0, kItemMaxChars);
  std::memcpy(out, written, size_t(n) * 2);
  const int end = nReadingEnd();
  if (uncovered > 0 && uncovered <= end && n < kItemMaxChars) {
    n += nYomiToKana(pYomi + yomiLimit - uncovered, uncovered, out + n, kItemMaxChars - n, 0, 0);
  }
  out[n] = 0;
  return n;
}

bool CHenkanEngine::bMayHaveVariants(bool alternative) const {
  if ((flagsWord & 0x20000000u) || (hitAttr[6] & 0x20)) return false;
  const uint32_t f = flagsWord | (alternative ? kItemAlternative : 0u);
  return !pContext->bIsUrlYomi(writtenBuf, writtenLen, f, 0, nullptr);
}

// Kind 1 converts to full width and kind 0 to half width, each passing on its own bits of the
// user's choice. writtenBuf is replaced only when the whole conversion succeeds; on false it still
// holds the old text.
bool CHenkanEngine::bVariantConversion(int kind) {
  const CHenkanContext& c = *pContext;
  const uint32_t sel = c.widthSel;
  if (!sel) return false;
  char toHalf[41] = {}, toFull[41] = {};
  uint32_t conv;
  if (kind == 1) {
    conv = 0x2000000u | (sel & 0x200u) | (sel & 0x20000u);
    if (!(c.optSecondConv && (c.secondConvOpt & 0x01))) conv |= sel & 0x2u;
    if (sel & 0x2000000u) SymbolList(c.abFullSymbols, c.abOtherSymbols, toFull);
  } else {
    conv = 0x1000000u | (sel & 0x100u) | (sel & 0x10000u);
    uint16_t words[kMaxClassifyChars] = {};
    const uint16_t classes = ClassifyChars(0, writtenBuf, std::min<int>(writtenLen, kMaxClassifyChars), words,
                                           uint16_t(c.widthPairs));
    if (!(classes & 0x200) && !(c.optSecondConv && (c.secondConvOpt & 0x02))) conv |= sel & 0x1u;
    if (sel & 0x1000000u) SymbolList(c.abHalfSymbols, c.abOtherSymbols, toHalf);
  }
  char16_t out[kMaxWidthOutput + 1];
  int n = 0;
  const int r =
      ConvertWidthString(writtenBuf, std::min<int>(writtenLen, 64), out, &n, 64, uint16_t(c.widthPairs), conv,
                         toHalf[0] ? toHalf : nullptr, toFull[0] ? toFull : nullptr);
  if (r <= 0) return false;
  if (!bSecondConversion(out, &n, 64)) return false;
  std::memcpy(writtenBuf, out, size_t(n) * 2);
  writtenBuf[n] = 0;
  writtenLen = int16_t(n);
  return true;
}

// Returns 1 when the candidate itself was listed, 0 when it was a duplicate or too long, and -1
// when the list could not grow. Variants are tried after a 0 as well, and only their failure to
// grow changes the result.
int CHenkanEngine::nAddCand(int len, bool bRecord, bool bAlternative, int* itemOut) {
  const int r = nAppendItem(len, bRecord, bAlternative, itemOut);
  if (r < 0) return -1;
  if (flagsWord & 0x20000000u) return r;
  const uint8_t* y = pYomi + aGroupStart[0];
  bool typed = false;
  for (int i = 0; i < len; ++i) typed = typed || (pYomiAttr[aGroupStart[0] + i] & 0x10);
  const int end = nReadingEnd();
  const CANDITEM* first = Item(0);
  // True for a reading that is one symbol, or for a symbol followed by one punctuation mark when
  // the first item already leaves that mark uncovered.
  const bool symbolKey =
      bIsSymbolYomi(y, len) && (end == 1 || (end == 2 && bIsPunct(y[1]) && first && first->uncovered == 1));
  if (bIsBracketYomi(y, len) || symbolKey || typed) {
    int n = writtenLen;
    if (bApplyWidthRule(writtenBuf, &n)) writtenLen = int16_t(n);
  }
  if (!bMayHaveVariants(bAlternative)) return r;
  // Width variants of the written form: each found variant is a candidate of its own.
  const int16_t savedStage = pContext->candStage;
  const uint32_t savedFlags = flagsWord;
  const uint8_t savedSeven = hitAttr[7];
  char16_t original[101];
  const int16_t originalLen = writtenLen;
  std::memcpy(original, writtenBuf, sizeof(original));
  for (int kind = 1; kind >= 0; --kind) {
    if (kind == 0 && !bMayHaveVariants(bAlternative)) break;
    std::memcpy(writtenBuf, original, sizeof(original));
    writtenLen = originalLen;
    // The stage is 4 only during the conversion and 3 during the append. NeedsNoWidthRule tests
    // for 4, so the variant is not exempted from the width rule by its stage.
    pContext->candStage = 4;
    if (!bVariantConversion(kind)) continue;
    // With exactly these flags nCheckDuplicate drops the variant when its full form is already
    // listed and does not touch that item's flags or attributes.
    if (!(flagsWord & 0x80000000u)) flagsWord = kItemPlain;
    hitAttr[7] = 3;
    pContext->candStage = 3;
    const int v = nAppendItem(len, false, false, nullptr);
    flagsWord = savedFlags;
    hitAttr[7] = savedSeven;
    if (v < 0) {
      pContext->candStage = savedStage;
      std::memcpy(writtenBuf, original, sizeof(original));
      writtenLen = originalLen;
      return -1;
    }
  }
  pContext->candStage = savedStage;
  flagsWord = savedFlags;
  std::memcpy(writtenBuf, original, sizeof(original));
  writtenLen = originalLen;
  return r;
}

int CHenkanEngine::nDuplicateWithBuffers(int len, bool bRecord, bool bAlternative, int* itemOut) {
  char16_t mine[kItemMaxChars + 2];
  char16_t theirs[kItemMaxChars + 2];
  return nCheckDuplicate(len, bRecord, bAlternative, itemOut, mine, theirs);
}

// Returns 1 for a candidate to be listed, 0 for a duplicate and -1 for one whose full form is too
// long. On the way it notes reading surpluses, in listed items directly and for the new candidate
// in readSurplus, which nAppendItem stores.
int CHenkanEngine::nCheckDuplicate(int len, bool bRecord, bool bAlternative, int* itemOut, char16_t* mine,
                                   char16_t* theirs) {
  CHenkanContext& c = *pContext;
  readSurplus = 0;
  const int end = nReadingEnd();
  const int n = end - len;
  const int base = (bAlternative && itemOut) ? *itemOut : 0;
  char16_t written[kItemMaxChars + 2];
  int wl = std::clamp<int>(writtenLen, 0, kItemMaxChars);
  std::memcpy(written, writtenBuf, size_t(wl) * 2);
  written[wl] = 0;
  // The loop below starts at the base item, so an alternative of item 1 would not meet item 0.
  // When item 0 is itself an alternative, it is compared here.
  if (bAlternative && base == 1 && c.nCand > 0) {
    const CANDITEM* i0 = Item(0);
    if (bItemTextOk(*i0) && (i0->flags & kItemAlternative) && i0->textOffset == 0 &&
        i0->writtenBytes == 2 * wl && std::memcmp(c.pCandPool, written, size_t(wl) * 2) == 0) {
      return 0;
    }
  }
  if (!NeedsNoWidthRule(c.candStage, flagsWord)) bApplyWidthRule(written, &wl);
  int full = nFullForm(written, wl, n, mine);
  if (wl + n > kItemMaxChars && full >= kItemMaxChars) return -1;
  for (int i = bAlternative ? base : 0; i < c.nCand; ++i) {
    CANDITEM* it = Item(i);
    if (bRecord && !bAlternative && itemOut) *itemOut = i;
    if (!bItemTextOk(*it)) continue;
    const bool itAlt = (it->flags & kItemAlternative) != 0;
    if (bAlternative) {
      if (c.bIsUrlYomi(written, wl, flagsWord, 0, nullptr)) return 1;
      if (i > base && !itAlt) return 1;
    }
    const uint8_t* itText = c.pCandPool + it->textOffset;
    const int itUnits = it->writtenBytes / 2;
    char16_t itFirst = 0;
    // The first character serves as a quick test before the full form is built. An item without
    // written text takes it from the kana of its uncovered reading.
    if (itUnits > 0)
      std::memcpy(&itFirst, itText, 2);
    else {
      char16_t k[4];
      if (nFullForm(nullptr, 0, it->uncovered, k) > 0) itFirst = k[0];
    }
    if (itFirst != mine[0]) continue;
    char16_t itWritten[kItemMaxChars + 2];
    std::memcpy(itWritten, itText, size_t(std::min(itUnits, kItemMaxChars)) * 2);
    const int t = it->uncovered;
    const bool sameWritten = itUnits == wl && std::memcmp(itWritten, written, size_t(wl) * 2) == 0;
    // Same written form but different cover: the one that covers less gets the difference as its
    // surplus. If the listed item leaves 3 bytes uncovered and the new candidate 1, the item's
    // surplus becomes at least 2.
    if (!bAlternative && !itAlt && t != n && sameWritten) {
      if (t > n)
        it->surplus = uint8_t(std::max<int>(it->surplus, t - n));
      else
        readSurplus = uint8_t(std::max<int>(readSurplus, n - t));
    }
    const int theirLen = nFullForm(itWritten, std::min(itUnits, kItemMaxChars), t, theirs);
    if (theirLen != full || std::memcmp(theirs, mine, size_t(full) * 2) != 0) continue;
    if (flagsWord == kItemPlain) return 0;
    // The full forms agree but the words end at different places, so both stay listed. The one
    // with the shorter written form gets the surplus, and the search for a true duplicate goes on.
    if (!bAlternative && !itAlt && itUnits != wl) {
      if (itUnits < wl)
        it->surplus = uint8_t(std::max<int>(it->surplus, t - n));
      else
        readSurplus = uint8_t(std::max<int>(readSurplus, n - t));
      continue;
    }
    if (bAlternative) return (i == base || itAlt) ? 0 : 1;
    if (bRecord) return itAlt ? 1 : 0;
    if (itAlt) return 1;
    // The same candidate again: a dictionary word replaces what was listed without one.
    for (uint32_t bit : {0x40000000u, 0x80000000u}) {
      if ((it->flags & bit) && !(flagsWord & bit)) it->flags = flagsWord;
    }
    // Only a plain item met by a candidate that is not plain takes over its attributes and class
    // data. In other cases the item stays as the flag loop left it.
    if (!(it->flags & kItemPlain) || (flagsWord & kItemPlain)) return 0;
    it->flags = flagsWord;
    std::memcpy(it->attr, hitAttr, kDicAttrBytes);
    it->attr[15] = 0;
    for (int k = 10; k <= 12; ++k) it->attr[k] &= condMask[k];
    if (!(flagsWord & 0xA8000000u) && listCurEntry >= 0 && listCurEntry < kEntriesPerLane) {
      const WORDENTRY& e = rememberedEntry;
      it->classByte = e.b[we::kClass];
      it->inflLen = uint8_t(std::max(0, int(e.b[we::kInflEnd]) - int(e.b[we::kStemEnd])));
      if (e.A(12) || (e.A(11) & 0x03)) it->attr[15] = e.A(15);
    }
    return 0;
  }
  return 1;
}

int CHenkanEngine::nInsertPosition(int len, bool bAlternative, int base) const {
  const CHenkanContext& c = *pContext;
  const int count = c.nCand;
  // A position found by score may fall on an alternative, which belongs to the item before it.
  // Moving on to the next item that is not one keeps such groups together.
  auto pastAlternatives = [&](int i) {
    while (i < count && (Item(i)->flags & kItemAlternative)) ++i;
    return i;
  };
  if (bAlternative) return pastAlternatives(base + 1);
  if (count == 0) return 0;
  // The first item is never displaced. If item 0 is an alternative, item 1 keeps its place too and
  // the search starts at 2.
  const int s = (count > 1 && (Item(0)->flags & kItemAlternative)) ? 2 : 1;
  const uint32_t T = candScore;
  const int R0 = Item(0)->uncovered;
  const int n = uint8_t(nReadingEnd() - len);
  const CANDITEM* last = Item(count - 1);
  if (c.analysisModeByte != 1) {
    if (T == 0 || last->score >= T) return count;
    // The list is searched for the first lower score, so equal scores keep their order of arrival:
    // among 90, 70 and 50 a new 70 goes to position 2. A score of 0 was already sent to the end.
    for (int i = s; i < count; ++i) {
      if (Item(i)->score < T) return pastAlternatives(i);
    }
    return count;
  }
  auto sameCover = [&](int i) { return Item(i)->uncovered == R0; };
  if (n != R0) {
    if (T == 0 || last->score >= T) return count;
    int i = s;
    while (i < count && sameCover(i)) ++i;
    while (i < count && Item(i)->score >= T) ++i;
    return pastAlternatives(i);
  }
  // Same covered reading as the first item: the class groups of byte 9 decide first.
  const uint8_t G = Item(0)->attr[9], N = hitAttr[9];
  // Items with a bit of e are passed whatever their score; within f the score decides. For option
  // 1, with the first item in 0x80 and the new one in 0x40, e is 0x80 and f is 0x60. If walkW
  // stays false, the new candidate goes behind the whole group f.
  uint8_t e = 0, f = 0;
  bool walkW = false;
  switch (c.secondOptWord) {
    case 1:
      if (G & 0x80) {
        if (N & 0x80)
          f = 0x80, walkW = true;
        else if (N & 0x60)
          e = 0x80, f = 0x60, walkW = true;
        else
          f = 0xE0;
      } else if (G & 0x40) {
        if (N & 0x40)
          f = 0x40, walkW = true;
        else if (N & 0xA0)
          e = 0x40, f = 0xA0, walkW = true;
        else
          f = 0xE0;
      } else if (G & 0x20) {
        f = 0xE0;
        walkW = (N & 0xE0) != 0;
      }
      break;
    case 2:
      if (G & 0x10) f = 0x10, walkW = (N & 0x10) != 0;
      break;
    case 0:
      if (G & 0xFE) f = 0xFE, walkW = (N & 0xFE) != 0;
      break;
    default:
      break;
  }
  int i = s;
  if (walkW) {
    if (e) {
      while (i < count && sameCover(i) && (Item(i)->attr[9] & e)) ++i;
    }
    while (i < count && sameCover(i) && (Item(i)->attr[9] & f) && Item(i)->score >= T) ++i;
    return pastAlternatives(i);
  }
  if (last->uncovered == R0 && (T == 0 || last->score >= T)) return count;
  if (f) {
    while (i < count && sameCover(i) && (Item(i)->attr[9] & f)) ++i;
  }
  while (i < count && sameCover(i) && Item(i)->score >= T) ++i;
  return pastAlternatives(i);
}

int CHenkanEngine::nAppendItem(int len, bool bRecord, bool bAlternative, int* itemOut) {
  CHenkanContext& c = *pContext;
  const int base = (bAlternative && itemOut) ? *itemOut : 0;
  int dupOut = base;
  const int d = nDuplicateWithBuffers(len, bRecord, bAlternative, &dupOut);
  // A duplicate names the item its notes go to; a candidate too long to list names none.
  if (bRecord && !bAlternative && itemOut) *itemOut = d == 0 ? dupOut : -1;
  if (d != 1) return 0;
  int wl = std::clamp<int>(writtenLen, 0, kItemMaxChars);
  char16_t written[kItemMaxChars + 2];
  std::memcpy(written, writtenBuf, size_t(wl) * 2);
  if (!NeedsNoWidthRule(c.candStage, flagsWord)) bApplyWidthRule(written, &wl);
  if ((!c.pCandList && !c.AllocClauseBuf()) || (!c.pCandPool && !c.AllocReadBuf())) return -1;
  const uint32_t count = uint32_t(c.nCand);
  const uint32_t extra = uint32_t(std::clamp<int>(candExtraLen, 0, 12));
  const uint32_t bytes = 2u * uint32_t(wl) + extra;
  // Both buffers are grown before anything is written, so a failure here leaves the item count and
  // the used pool size unchanged.
  if (count + 1 > kItemMaxCount || !c.GrowClauseBuf(count + 1) ||
      !c.GrowReadBuf(c.nCandPoolUsed + bytes + 3)) {
    return -1;
  }
  const uint32_t at = c.nCandPoolUsed;
  std::memcpy(c.pCandPool + at, written, size_t(wl) * 2);
  std::memcpy(c.pCandPool + at + 2u * uint32_t(wl), candExtra, extra);
  c.nCandPoolUsed = at + bytes;
  CANDITEM item;
  std::memset(&item, 0, sizeof(item));
  item.writtenBytes = uint8_t(2 * wl);
  item.uncovered = uint8_t(std::max(0, nReadingEnd() - len));
  item.flags = flagsWord | (bAlternative ? kItemAlternative : 0u);
  std::memcpy(item.attr, hitAttr, kDicAttrBytes);
  if (flagsWord != kItemPlain) {
    for (int k = 10; k <= 12; ++k) item.attr[k] &= condMask[k];
  }
  // 128 remains when no remembered dictionary entry applies, because of the flags or because
  // listCurEntry is out of range.
  item.classByte = 128;
  if (!(flagsWord & 0xA8000000u) && listCurEntry >= 0 && listCurEntry < kEntriesPerLane) {
    const WORDENTRY& e = rememberedEntry;
    item.classByte = e.b[we::kClass];
    item.inflLen = uint8_t(std::max(0, int(e.b[we::kInflEnd]) - int(e.b[we::kStemEnd])));
    if (e.A(12) || (e.A(11) & 0x03)) item.attr[15] = e.A(15);
  }
  item.surplus = readSurplus;
  item.special = candSpecial;
  item.extraLen = uint8_t(extra);
  const int rel = std::clamp<int>(candRelLen, 0, 18);
  item.resultByte = rel ? candRel[0] : 0;
  std::memcpy(item.relation, candRel, size_t(rel));
  item.textOffset = uint16_t(at);
  item.score = candScore;
  // The position is worked out while nCand still counts only the old items. The move then shifts
  // item records alone; their texts stay put because items refer to the pool by offset.
  const int pos = nInsertPosition(len, bAlternative, base);
  CANDITEM* list = Item(0);
  if (pos < int(count)) std::memmove(list + pos + 1, list + pos, (count - uint32_t(pos)) * sizeof(CANDITEM));
  list[pos] = item;
  c.nCand = int16_t(count + 1);
  if (bRecord && !bAlternative && itemOut) *itemOut = pos;
  return 1;
}

}  // namespace ovra::core
