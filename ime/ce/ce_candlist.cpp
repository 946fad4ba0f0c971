// The candidate list of the focus clause: building it from the dictionary or from the committed
// history, stepping through it with the thresholds that decide when the candidate window opens,
// the page layout of the window, applying a candidate to the clause, the three sort orders, the
// group moves, and the functions of the full list and the usage-example window.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ime/ce/ce_cand_item.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_text.h"
#include "ime/core/cand_records.h"
#include "ime/core/conv_driver.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/hist_completion.h"

namespace ovra::ce {

namespace {

using core::CANDITEM;
using core::kCandItemBytes;

// Writes record i in place without checking i, so the caller must already have grown the list to
// hold it. The item count is not touched.
void PutItem(CHenkanContext& c, int i, const CANDITEM& item) {
  std::memcpy(c.pCandList + size_t(i) * kCandItemBytes, &item, sizeof(item));
}

// The written text of item i (at most 100 units) as the list holds it.
std::u16string ItemText(const CHenkanContext& c, int i) {
  const CANDITEM item = ItemAt(c, i);
  int n = std::min(item.writtenBytes / 2, 100);
  // textOffset counts bytes while n counts UTF-16 units, hence the doubling. A text that would
  // reach past the pool and its spare bytes is read as empty instead of being cut.
  if (size_t(item.textOffset) + size_t(n) * 2 > size_t(c.candPoolCapacity) + core::kTextBufSpare) n = 0;
  std::u16string s(size_t(n), u'\0');
  std::memcpy(s.data(), c.pCandPool + item.textOffset, size_t(n) * 2);
  return s;
}

}  // namespace

// A zero nCandCount is what makes the next NextCandidate build a new list. The context's own count
// is cleared with it so the two stay in step, and the saved sort order goes too because it belongs
// to the old list. ceSubState and specialRequest are left as they are.
void CCeInstance::ClearCandidateState() {
  nCandIndex = nCandCount = nPageFirst = nPageEnd = 0;
  fCandListShown = 0;
  fListForced = 0;
  pContext->nCand = 0;
  sortSaved_.clear();
}

// Building the list ------------------------------------------------------------------------------

void CCeInstance::SeedCandidates() {
  core::SeedClauseCand(*pContext, 0);
  nExampleWinState = 0;
}

// Seeds the list first and extends it only if the seed gave something. With no seed the count is
// 0, which callers treat as no list.
void CCeInstance::BuildDictCandidates() {
  CHenkanContext& c = *pContext;
  SeedCandidates();
  if (c.nCand <= 0) {
    nCandCount = 0;
    return;
  }
  const int end = c.pYomiEnd[1];
  c.nStepYomiLen = int16_t(end);
  const int n = pEngine->nListClauseCands(0, end);
  // A failed listing cuts the list to its first entry, so the clause still has one candidate.
  if (n < 0) c.nCand = 1;
  // The two class bytes are taken over only while the clause still ends where nFirstYomiEnd says;
  // for a clause of another length the record keeps its values. If the mark value differs from its
  // default, all four bytes are zeroed again.
  if (end == nFirstYomiEnd) {
    core::BUNSETSUREC& rec = c.pBunsetsu[0];
    bFirstClassA = uint8_t(c.stepAuxPos1);
    bFirstClassB = uint8_t(c.stepAuxPos2);
    rec.auxPos1 = bFirstClassA;
    rec.auxPos2 = bFirstClassB;
    if (c.markValue != c.markDefault) bFirstClassA = bFirstClassB = rec.auxPos1 = rec.auxPos2 = 0;
  }
  nCandCount = c.nCand;
  pEngine->nResetHenkan(0);
}

// Appends the text as a new item at the end of the list, then moves it to the wanted position.
// Returns 0 for a length outside 1 to 100 or when a buffer cannot be had; nCand and nCandPoolUsed
// are advanced only after every buffer has been secured.
int CCeInstance::nAddTextCandidate(int length, const char16_t* text, uint32_t flags, int position) {
  CHenkanContext& c = *pContext;
  if (length <= 0 || length > 100) return 0;
  if (!c.pCandList && !c.AllocClauseBuf()) return 0;
  if (!c.pCandPool && !c.AllocReadBuf()) return 0;
  if (!c.GrowClauseBuf(uint32_t(c.nCand + 1))) return 0;
  const uint32_t at = c.nCandPoolUsed;
  if (!c.GrowReadBuf(at + uint32_t(length) * 2)) return 0;
  std::memcpy(c.pCandPool + at, text, size_t(length) * 2);
  // Pool positions are bytes: with 40 bytes used, a text of 3 units lands at offset 40, leaves 46
  // used and gets writtenBytes 6.
  c.nCandPoolUsed = at + uint32_t(length) * 2;
  CANDITEM item;
  std::memset(&item, 0, sizeof(item));
  item.writtenBytes = uint8_t(2 * length);
  item.flags = flags | 0x84000000u;
  item.textOffset = uint16_t(at);
  PutItem(c, c.nCand, item);
  ++c.nCand;
  // nCand already includes the new item here, so a position past the end leaves it last and a
  // negative one puts it first.
  MoveCandidate(c.nCand - 1, std::clamp(position, 0, c.nCand - 1));
  return 1;
}

// Takes one record out and closes the gap by shifting the records between the two places by one:
// from 1 to 3, items 2 and 3 become 1 and 2. Equal or out-of-range indexes do nothing. nCandIndex
// is not adjusted, so it may then name another candidate.
void CCeInstance::MoveCandidate(int from, int to) {
  CHenkanContext& c = *pContext;
  if (from < 0 || to < 0 || from >= c.nCand || to >= c.nCand || from == to) return;
  const CANDITEM moving = ItemAt(c, from);
  uint8_t* list = c.pCandList;
  if (from < to) {
    // Source and destination overlap, which is why this is memmove. The moving record was copied
    // out beforehand because the shift overwrites its slot.
    std::memmove(list + size_t(from) * kCandItemBytes, list + size_t(from + 1) * kCandItemBytes,
                 size_t(to - from) * kCandItemBytes);
  } else {
    std::memmove(list + size_t(to + 1) * kCandItemBytes, list + size_t(to) * kCandItemBytes,
                 size_t(from - to) * kCandItemBytes);
  }
  PutItem(c, to, moving);
}

void CCeInstance::RebuildCandidates() {
  const int kind = histRequestKind;
  if (fHistReady && (kind == 1 || kind == 2)) {
    ClearCandidateState();
    BuildHistoryCandidates();
    // With the count already above zero, NextCandidate skips its building step and only selects
    // the first candidate of this list.
    if (nCandCount > 0) {
      NextCandidate(1);
      return;
    }
  }
  ClearCandidateState();
  NextCandidate(1);
}

// Stepping ---------------------------------------------------------------------------------------

void CCeInstance::NextCandidate(int restart) {
  // Moves one candidate on, building the list first if there is none; a nonzero restart selects
  // the first candidate. The result is left in ceSubState: 2 shows a candidate in the clause, 7
  // also lays out a page of the list, and 3 is the stop past the last candidate, where the clause
  // shows its reading.
  CHenkanContext& c = *pContext;
  const bool completion = fHistReady && histRequestKind != 0;
  const int kind = histRequestKind;
  const bool finderList = completion && kind == 1;
  // Decides what lies beyond the last candidate: when true, stepping off the end stops at
  // sub-state 3; when false, it wraps to the first candidate.
  const bool windowAllowed =
      optCandEndNotice && specialRequest != 0x8001 && !(completion && kind == 2);
  const int before = optCandListAfter;
  // 1. A new list.
  if (nCandCount == 0) {
    fListForced = 0;
    nSortKind = 0;
    // History kinds 1 and 2 take their whole list from the history. Otherwise the list comes from
    // the dictionary, and kinds 3 to 6 may add finder candidates to it.
    if (!completion || (kind != 1 && kind != 2)) {
      fHistAdded = 0;
      BuildDictCandidates();
      if (c.optCompletionAdd && completion && kind >= 3 && kind <= 6 &&
          nAddFinderCandidates(c.pYomi, c.pYomiEnd[1], c.pKeys, c.nKeyLen)) {
        fHistAdded = 1;
      }
    } else {
      BuildHistoryCandidates();
    }
    nPageFirst = nPageEnd = nCandIndex = 0;
    if (nCandCount <= 0) return;
    if (finderList || restart) {
      if (finderList && !fHistAdded && nCandCount <= 1) {
        ceSubState = 2;
        return;
      }
      fCandListShown = 1;
    } else if (nCandCount <= 1) {
      fCandListShown = 0;
      ceSubState = windowAllowed ? 3 : 2;
      ApplyCandidate();
      return;
    } else {
      // The list is shown only if it is longer than the threshold and the threshold is at least 2:
      // with a threshold of 3, five candidates show it and three do not.
      fCandListShown = !(before >= nCandCount || before < 2);
      // Two candidates under a threshold of 2 would fail the test above. They still show the list
      // if their texts are equal, since stepping between them would change nothing visible in the
      // written text.
      if (!fCandListShown && nCandCount == 2 && before == 2) {
        char16_t a[104], b[104];
        nGetCandText(1, 0, a);
        nGetCandText(1, 1, b);
        fCandListShown = std::u16string(a) == std::u16string(b);
      }
    }
    if (fAllCandRequest && (fCandListShown || nCandCount > 2)) {
      specialRequest = 0x8001;
      ceSubState = 7;
      ApplyCandidate();
      return;
    }
    // Step 3 issues a window request only from kNoRequest or 0x8011, so a leftover request is
    // dropped here.
    if (fCandListShown) specialRequest = kNoRequest;
  }
  // 2. The next index.
  if (restart || ceSubState == 3) {
    nCandIndex = 0;
    if (ceSubState == 3 && fHistAdded) fCandListShown = 1;
    if (ceSubState == 3 && fAllCandRequest) {
      specialRequest = 0x8001;
      ceSubState = 7;
      ApplyCandidate();
      return;
    }
  } else {
    // A list just built has index 0, so a plain first step lands on candidate 1. The index may now
    // equal nCandCount; step 4 deals with that.
    ++nCandIndex;
  }
  // 3. The window request.
  if (fCandListShown && (specialRequest == kNoRequest || specialRequest == 0x8011) && (hostPrefC & 1)) {
    // With a threshold of 4, indexes 0 to 2 ask for nothing and index 3 requests the window.
    // fListForced then keeps the request from being repeated on later steps. ceSubState still
    // holds the value from before this step, so 3 means the stop past the end is being left.
    if ((nCandIndex < before - 1 && !restart) || fListForced) {
      if (ceSubState == 3 && fListForced) specialRequest = 0x8010;
    } else {
      specialRequest = 0x8000;
      fListForced = 1;
    }
  }
  // 4. The sub-state.
  if (nCandIndex >= nCandCount || (nCandCount == 1 && !restart)) {
    nPageFirst = nPageEnd = nCandIndex = 0;
    if (ceSubState == 3) {
      ceSubState = (nCandCount == 1 && fCandListShown && (finderList || fReconverting)) ? 7 : 2;
    } else {
      ceSubState = windowAllowed ? 3 : 2;
    }
  } else if (fCandListShown) {
    // Without bit 0 of hostPrefC step 3 never runs, so the list is forced here at the same index:
    // a threshold of 3 gives sub-state 7 from index 2 on. Once set, fListForced keeps it at 7 even
    // for lower indexes.
    if (!(hostPrefC & 1) && nCandIndex >= before - 1) fListForced = 1;
    ceSubState = (nCandIndex >= before || fListForced) ? 7 : 2;
    if (c.convMode == 2 && ceSubState == 7 && specialRequest == kNoRequest && (hostPrefC & 1)) specialRequest = 0x8000;
  } else {
    ceSubState = 2;
  }
  // 5.
  ApplyCandidate();
}

void CCeInstance::PrevCandidate() {
  if (nCandCount <= 0) return;
  const bool completion = fHistReady && histRequestKind != 0;
  const bool windowAllowed = optCandEndNotice && specialRequest != 0x8001 && !(completion && histRequestKind == 2);
  if (ceSubState == 3) {
    // One past the end, so that the decrement below lands on the last candidate.
    nCandIndex = nCandCount;
    if (fCandListShown && (specialRequest == kNoRequest || specialRequest == 0x8011) && (hostPrefC & 1)) {
      specialRequest = 0x8010;
    }
  }
  --nCandIndex;
  // Mirrors the step off the end in NextCandidate: stop at sub-state 3 if allowed, otherwise wrap
  // to the last candidate. Unlike there, the threshold plays no part going back; a shown list
  // gives sub-state 7 at once.
  if (nCandIndex < 0) {
    if (windowAllowed) {
      nCandIndex = 0;
      ceSubState = 3;
    } else {
      nCandIndex = int16_t(nCandCount - 1);
      ceSubState = fCandListShown ? 7 : 2;
    }
  } else {
    ceSubState = fCandListShown ? 7 : 2;
  }
  ApplyCandidate();
}

// Pages ------------------------------------------------------------------------------------------

void CCeInstance::LayoutPage() {
  // Moves the page, the half-open range from nPageFirst to nPageEnd, so that it follows
  // nCandIndex. Setting both ends to 0 beforehand forces a layout from the start of the list.
  const CHenkanContext& c = *pContext;
  const int count = std::min<int>(nCandCount, c.nCand);
  const int items = std::max<int>(nPageItems, 1);
  const int width = std::max<int>(nPageWidth, 1);
  auto pageFrom = [&](int first) {
    int end = first, sum = 0;
    while (end < count && end - first < items) {
      const int w = ItemAt(c, end).writtenBytes + 4;
      // The first item is accepted whatever its width, so a page is never empty and the loops
      // below always advance. With a width of 20, texts of 6 bytes cost 10 each: two fit and the
      // third starts the next page.
      if (end > first && sum + w > width) break;
      sum += w;
      ++end;
    }
    return end;
  };
  if (count <= 0) {
    nPageFirst = nPageEnd = 0;
    return;
  }
  if (nPageEnd <= nPageFirst || nPageFirst >= count) {
    nPageFirst = 0;
    nPageEnd = int16_t(pageFrom(0));
  }
  while (nCandIndex >= nPageEnd && nPageEnd < count) {
    nPageFirst = nPageEnd;
    nPageEnd = int16_t(pageFrom(nPageFirst));
  }
  // Page lengths vary with the texts, so the previous page cannot be computed backwards; pages are
  // counted again from item 0 up to the old start. This goes back only one page per call, so a
  // longer jump back must reset the page first.
  if (nCandIndex < nPageFirst) {
    const int stop = nPageFirst;
    int first = 0, end = pageFrom(0);
    while (end < stop) {
      first = end;
      end = pageFrom(first);
    }
    nPageFirst = int16_t(first);
    nPageEnd = int16_t(std::min(end, stop));
  }
}

void CCeInstance::NextPage() {
  if (nCandCount <= 0) return;
  nCandIndex = nPageEnd;
  // Past the last page the selection returns to the first candidate, and the zeroed range makes
  // LayoutPage start over.
  if (nCandIndex >= nCandCount) nPageFirst = nPageEnd = nCandIndex = 0;
  LayoutPage();
  ApplyCandidate();
}

void CCeInstance::PrevPage() {
  if (nCandCount <= 0) return;
  nCandIndex = nPageFirst;
  // From the first page this wraps to the last. The empty range makes LayoutPage walk forward from
  // 0: with 12 candidates in pages of 5, index 11 gives the page 10 to 11, and candidate 10 is
  // then selected.
  if (nPageFirst == 0) nPageFirst = nPageEnd = nCandIndex = nCandCount;
  --nCandIndex;
  LayoutPage();
  nCandIndex = nPageFirst;
  ApplyCandidate();
}

// Applying ---------------------------------------------------------------------------------------

int CCeInstance::nBuildCandidateText() {
  CHenkanContext& c = *pContext;
  if (c.nBunsetsu <= 0) return 1;
  constexpr int kUnits = core::kMaxHyokiBytes / 2;
  char16_t text[kUnits + 2];
  int units = 0;
  int covered = 0;
  const int y1 = c.pYomiEnd[1];
  // In sub-state 3, or with an index outside the list, units and covered stay 0, so the whole
  // clause is shown from its reading.
  if (nCandIndex != nCandCount && ceSubState != 3 && nCandIndex >= 0 && nCandIndex < c.nCand) {
    const CANDITEM item = ItemAt(c, nCandIndex);
    units = std::min<int>(item.writtenBytes / 2, 100);
    if (size_t(item.textOffset) + size_t(units) * 2 > size_t(c.candPoolCapacity) + core::kTextBufSpare) units = 0;
    std::memcpy(text, c.pCandPool + item.textOffset, size_t(units) * 2);
    // The inner minimum keeps covered from going negative. A reading of 5 bytes with 2 uncovered
    // gives 3, and the tail below starts at the fourth byte.
    covered = std::max(0, y1 - std::min<int>(item.uncovered, y1));
  }
  // The reading the word leaves shows as hiragana.
  if (covered < y1) {
    char16_t tail[201];
    int n = BuildDisplayText(true, y1 - covered, c.pYomi + covered, c.pYomiAttr + covered, c.pKeys,
                             c.pYomiToKey + covered, tail, nullptr, uint16_t(c.widthPairs));
    int keep = 0;
    if (c.optWidthConv && n > 0) {
      // A clause of a fixed kind keeps its own written form; only what follows it is converted.
      if (units == 0 && (c.pYomiAttr[0] & 0x10)) {
        keep = std::min<int>({c.pBunsetsu[0].headHyokiLen / 2, c.pHyokiEnd[1] / 2, n});
        std::memcpy(tail, c.pHyoki, size_t(keep) * 2);
      }
      char16_t out[201];
      // The converted tail is limited to 100 units and to what the head and the kept prefix leave
      // of the clause's maximum. If nothing is converted, the tail stays as it was.
      const int room = std::min(100, (core::kMaxHyokiBytes - 2 * units) / 2 - keep);
      const int m = room > 0 ? c.nConvertWidthByOptions(tail + keep, n - keep, out, room) : 0;
      if (m > 0) {
        std::memcpy(tail + keep, out, size_t(m) * 2);
        n = keep + m;
      }
    }
    for (int i = 0; i < n && units < kUnits; ++i) text[units++] = tail[i];
  }
  InstallClauseText(0, text, units);
  return 0;
}

void CCeInstance::ApplyCandidate() {
  CHenkanContext& c = *pContext;
  if (c.nBunsetsu <= 0) return;
  nBuildClauseText(0);
  core::BUNSETSUREC& rec = c.pBunsetsu[0];
  // A completion candidate stands for a longer or different reading than the one typed, so the
  // clause's reading is replaced before the candidate's record is applied to it.
  if (nCandIndex >= 0 && nCandIndex < c.nCand && ceSubState != 3 && histRequestKind == 2 && fHistReady) {
    const CANDITEM item = ItemAt(c, nCandIndex);
    if (item.flags & kHistCompletion) {
      uint8_t yomi[201];
      int len = 0;
      if (nReadCandidateChain(nCandIndex, yomi, &len) && len > 0) {
        InstallReadingForClause(yomi, len);
        rec.zero71 = 1;
      }
    }
  }
  // No candidate is selected here, so the whole written form counts as the head and no reading is
  // left over.
  if (ceSubState == 3) {
    rec.headHyokiLen = uint8_t(c.pHyokiEnd[1] - c.pHyokiEnd[0]);
    rec.tailYomiLen = 0;
  } else {
    ApplyCandidateRecord(nCandIndex);
  }
  pEngine->nProofread(1, 0, nullptr);
  pEngine->nProofread(8, c.nFocus, nullptr);
  if (c.convMode == 2) fReviewBoundary = 1;
  if (ceSubState == 7) LayoutPage();
  CeBuildComposition();
}

// Sorting and groups -----------------------------------------------------------------------------

void CCeInstance::SortCandidates(int kind) {
  CHenkanContext& c = *pContext;
  if (nCandCount <= 0 || kind < 0 || kind > 3) return;
  const int count = std::min<int>(nCandCount, c.nCand);
  if (kind == 0) {
    // The dictionary order the list had before it was first sorted.
    const bool fullView = specialRequest == 0x8001;
    // The snapshot is restored only if it still matches the list in size; otherwise the list is
    // built anew.
    if (sortSaved_.size() == size_t(count) * core::kCandItemBytes) {
      std::memcpy(c.pCandList, sortSaved_.data(), sortSaved_.size());
      nSortKind = 0;
      nPageFirst = nPageEnd = 0;
      nCandIndex = 0;
      ApplyCandidate();
    } else {
      RebuildCandidates();
      nSortKind = 0;
    }
    sortSaved_.clear();
    if (fullView) specialRequest = kNoRequest;
    return;
  }
  // Saved only when leaving the unsorted order, so that going from one sort to another still leads
  // back to the dictionary order.
  if (nSortKind == 0) sortSaved_.assign(c.pCandList, c.pCandList + size_t(count) * core::kCandItemBytes);
  struct Entry {
    int index;
    std::u16string text;
  };
  std::vector<Entry> all;
  for (int i = 0; i < count; ++i) all.push_back({i, ItemText(c, i)});
  auto firstChar = [](const std::u16string& s) { return s.empty() ? char16_t(0) : s.front(); };
  auto lastChar = [](const std::u16string& s) { return s.empty() ? char16_t(0) : s.back(); };
  // Only the first UTF-16 unit is compared; the stable sorts keep candidates that share it in
  // their previous order.
  auto byCode = [&](const Entry& a, const Entry& b) { return firstChar(a.text) < firstChar(b.text); };
  std::vector<Entry> order;
  if (kind == 1) {
    order = all;
    std::stable_sort(order.begin(), order.end(), byCode);
  } else {
    const int cur = std::clamp<int>(nCandIndex, 0, count - 1);
    const char16_t key = kind == 2 ? firstChar(all[size_t(cur)].text) : lastChar(all[size_t(cur)].text);
    std::vector<Entry> same, rest;
    for (const Entry& e : all) {
      if (e.index == cur) continue;
      const char16_t k = kind == 2 ? firstChar(e.text) : lastChar(e.text);
      (k == key ? same : rest).push_back(e);
    }
    std::stable_sort(same.begin(), same.end(), byCode);
    std::stable_sort(rest.begin(), rest.end(), byCode);
    // The selected candidate leads, followed by those sharing its first character (kind 2) or last
    // character (kind 3), then the rest. nNextGroup relies on item 0 being the model for kind 3.
    order.push_back(all[size_t(cur)]);
    order.insert(order.end(), same.begin(), same.end());
    order.insert(order.end(), rest.begin(), rest.end());
  }
  // All records are copied out before any is written back, since writing in place would overwrite
  // records still to be read.
  std::vector<CANDITEM> items;
  for (const Entry& e : order) items.push_back(ItemAt(c, e.index));
  for (int i = 0; i < count; ++i) PutItem(c, i, items[size_t(i)]);
  nSortKind = int16_t(kind);
  nPageFirst = nPageEnd = 0;
  // NextCandidate(1) is needed to leave sub-state 3, in which ApplyCandidate would show the
  // reading. The list is not rebuilt, as its count is above zero.
  if (ceSubState == 3) {
    nCandIndex = 0;
    NextCandidate(1);
  } else {
    nCandIndex = 0;
    ApplyCandidate();
  }
  if (specialRequest != kNoRequest && (specialRequest & 0x8000)) fCandWinRefresh = 1;
}

// Selects the start of the next or previous group, wrapping at both ends, and returns the new
// index, or 0 for an empty list. With groups 0-2, 3-4 and 5-6, index 4 goes forward to 5 and back
// to 0.
int CCeInstance::nNextGroup(int direction) {
  CHenkanContext& c = *pContext;
  const int count = std::min<int>(nCandCount, c.nCand);
  if (count <= 0) return 0;
  const int from = std::clamp<int>(nCandIndex, 0, count - 1);
  int to = from;
  if (fHistReady && histRequestKind == 1 && pHistFinder) {
    to = direction > 0 ? pHistFinder->nNextCand(from) : pHistFinder->nPrevCand(from);
    if (to < 0 || to >= count) to = from;
  } else {
    auto special = [&](const CANDITEM& it) {
      const int v = it.attr[7] & 7;
      return it.flags == 0x8000000u && v >= 4 && v <= 6;
    };
    auto sameGroup = [&](int a, int b) {
      const std::u16string ta = ItemText(c, a), tb = ItemText(c, b);
      if (nSortKind == 1 || nSortKind == 2) return !ta.empty() && !tb.empty() && ta.front() == tb.front();
      // Item 0 carries the last character the list was sorted by. Candidates ending in it form one
      // group; the others are grouped by first character.
      if (nSortKind == 3) {
        const std::u16string t0 = ItemText(c, 0);
        const char16_t last = t0.empty() ? 0 : t0.back();
        const bool ea = !ta.empty() && ta.back() == last, eb = !tb.empty() && tb.back() == last;
        if (ea || eb) return ea && eb;
        return !ta.empty() && !tb.empty() && ta.front() == tb.front();
      }
      const CANDITEM ia = ItemAt(c, a), ib = ItemAt(c, b);
      if (special(ia) && special(ib)) return true;
      if (special(ia) != special(ib)) return false;
      // In the unsorted list a group is a run of candidates that leave the same amount of reading
      // uncovered.
      return ia.uncovered == ib.uncovered;
    };
    // Start of the group that holds index i.
    auto groupStart = [&](int i) {
      while (i > 0 && sameGroup(i - 1, i)) --i;
      return i;
    };
    if (direction > 0) {
      int i = from;
      while (i < count && sameGroup(from, i)) ++i;
      to = i >= count ? 0 : i;
    } else {
      const int start = groupStart(from);
      to = start == 0 ? groupStart(count - 1) : groupStart(start - 1);
    }
  }
  // LayoutPage goes back only one page per call, so a jump backwards starts the layout from the
  // first page.
  if (to < nCandIndex) nPageFirst = nPageEnd = 0;
  const int old = nCandIndex;
  nCandIndex = int16_t(to);
  for (int guard = 0; guard < 100; ++guard) {
    const int f = nPageFirst, e = nPageEnd;
    LayoutPage();
    if (f == nPageFirst && e == nPageEnd) break;
  }
  if (nCandIndex != old) ApplyCandidate();
  return nCandIndex;
}

// Key functions of the list ----------------------------------------------------------------------

int CCeInstance::KfCandidateGroup(int func) {
  nNextGroup(func == 118 ? 1 : -1);
  KeepTempDicSet();
  return 0;
}

// Keeps the candidate already applied to the clause and drops only the list; the zero count makes
// the next step build a new one.
int CCeInstance::KfFullListSelect(int) {
  CHenkanContext& c = *pContext;
  if (c.nBunsetsu <= 0) return 0;
  MarkFocusClause(0);
  if (specialRequest == 0x8001) specialRequest = kNoRequest;
  fAllCandRequest = 0;
  nCandCount = nCandIndex = 0;
  c.nCand = 0;
  ceSubState = 2;
  CeBuildComposition();
  return 0;
}

int CCeInstance::KfFullListCancel(int) {
  // The first candidate must be applied while the list still exists; ClearCandidateState empties
  // it.
  nCandIndex = 0;
  ApplyCandidate();
  ClearCandidateState();
  if (specialRequest == 0x8001) specialRequest = kNoRequest;
  ceSubState = 2;
  CeBuildComposition();
  return 0;
}

int CCeInstance::KfExampleWindow(int func) {
  if (func == 94) {
    nExampleWinReq = 1;
    nExampleWinState = (nExampleWinState == 1 || nExampleWinState == 4) ? 2 : 1;
  } else {
    nExampleWinReq = 2;
    // States 3 and 4 remember whether 1 or 2 was left: function 94 leads from 3 back to 1 and from
    // 4 back to 2. Any other state stays unchanged here.
    if (nExampleWinState == 2) nExampleWinState = 4;
    else if (nExampleWinState == 1) nExampleWinState = 3;
  }
  fCandWinRefresh = 1;
  ApplyCandidate();
  fTempDicSet = 1;
  return 0;
}

}  // namespace ovra::ce
