// Deleting the word shown in the focus clause, after the user confirms it: a dictionary word
// is deleted in every written variant that shows the same text; a word that only the committed
// history offers goes on the deleted-candidate list so that completion no longer offers it.
#include <algorithm>
#include <cstring>
#include <memory>

#include "common/char_conv.h"
#include "engine/dictionary/dic_param.h"
#include "ime/ce/ce_history.h"
#include "ime/ce/ce_instance.h"
#include "ime/core/cand_records.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"

namespace ovra::ce {

namespace {

using core::CANDITEM;

constexpr int kWordUnits = 64;
// One less than the 100 slots of the forms array, so the last slot stays null.
constexpr int kMaxForms = 99;

int Len16(const char16_t* s, int max) {
  int n = 0;
  while (n < max && s[n]) ++n;
  return n;
}

}  // namespace

// Opens the question and deletes nothing yet. It stores the word, its reading and the kind of
// deletion in the instance, then enters kStateWordDelete; AnswerWordDeletion later works from
// these stored values and not from the clause.
int CCeInstance::KfDeleteWord(int) {
  CHenkanContext& c = *pContext;
  if ((ceSubState != 2 && ceSubState != 7) || c.nBunsetsu <= 0) {
    CeBeepRequest();
    return 0;
  }
  // 1. The word: the current candidate's, else the focus clause's.
  const core::BUNSETSUREC& rec = c.pBunsetsu[0];
  int written = rec.headHyokiLen, tail = rec.tailYomiLen;
  uint32_t flags = rec.flags;
  const uint8_t* attr = rec.attr.b;
  CANDITEM item;
  // Index 0 stands for the clause record itself, so the candidate list is read from index 1 on.
  if (nCandIndex != 0 && nCandIndex < c.nCand) {
    std::memcpy(&item, c.pCandList + size_t(nCandIndex) * core::kCandItemBytes, sizeof(item));
    written = item.writtenBytes, tail = item.uncovered, flags = item.flags;
    attr = item.attr;
  }
  // Lengths are in bytes up to the division: 6 written bytes give 3 UTF-16 units. The count is
  // held to the end of the first clause and to 64 units.
  const int units = std::min(std::min(written, int(c.pHyokiEnd[1])) / 2, kWordUnits);
  std::memcpy(wDelWord, c.pHyoki, size_t(units) * 2);
  wDelWord[units] = 0;
  // The part of the reading that the word does not cover is cut off: an end of 7 with a tail of 2
  // leaves 5 bytes. A tail longer than the reading gives an empty reading.
  const int yomi = std::clamp<int>(c.pYomiEnd[1] - tail, 0, 200);
  std::memcpy(abDelReading, c.pYomi, size_t(yomi));
  abDelReading[yomi] = 0;
  // 2.
  fDelFromHistory = (flags & kHistCompletion) && !(rec.zero71 & 1) ? 1 : 0;
  // 3. The flags that tell a dictionary word, by its attributes.
  uint32_t masked = flags;
  if (attr[6] & 0x10) masked &= (attr[6] & 0x08) ? 0x7F7FFFFFu : 0x8000000u;
  else masked &= ~0x800000u;
  // 4.
  if (masked < 0x20000u && units > 0) {
    // The request in force is kept before it is overwritten, because EndWordDeletion may put it
    // back.
    savedRequest = specialRequest;
    specialRequest = 0x4003;
    ceState = kStateWordDelete;
    KeepTempDicSet();
  } else if (fDelFromHistory && units > 0) {
    savedRequest = specialRequest;
    specialRequest = 0x4004;
    ceState = kStateWordDelete;
  } else {
    CeBeepRequest();
  }
  return 0;
}

// Returns 1 for yes, 0 for no and -1 for neither. The function code is tested first, so with 224
// or 225 the key does not matter.
int CCeInstance::nConfirmAnswer(int func, uint16_t key) const {
  if (func == 225) return 1;
  if (func == 224) return 0;
  uint8_t ch = uint8_t(key & 0xFF);
  if (ch >= 'a' && ch <= 'z') ch = uint8_t(ch - 'a' + 'A');
  if (ch == 'Y' || ch == 0xDD) return 1;  // ﾝ is on the Y key of the kana keyboard
  if (ch == 'N' || ch == 0xD0) return 0;  // ﾐ is on the N key
  return -1;
}

// An answer of -1 takes neither branch, so the question stays open and the next key is tested
// again.
void CCeInstance::AnswerWordDeletion(int func, uint16_t key) {
  fUndoComplete = 0;
  const int answer = nConfirmAnswer(func, key);
  if (answer == 1) {
    if (fDelFromHistory) DeleteHistoryWord();
    else DeleteDictWord();
  } else if (answer == 0) {
    EndWordDeletion();
  }
}

void CCeInstance::DeleteHistoryWord() {
  CHenkanContext& c = *pContext;
  // Nothing is copied or saved unless the insertion worked; on failure the user gets the message
  // and the question closes.
  if (!bEnsureDeletedList() || !pDeletedCands->Insert(wDelWord, Len16(wDelWord, kWordUnits))) {
    ShowMessage(18);
    EndWordDeletion();
    return;
  }
  c.CopyCtxTable(pDeletedCands->pGetData());
  c.SaveCtxTable(pShared->ctxSettings);
  CeClearUndo();
  nCutConversion(0);
  ReturnToInput(0);
  ceState = kStateCompose;
  fHistReady = 0;
  CeBuildModeText();
}

// Fills forms from slot 0 and returns how many it stored. Each stored form is allocated here and
// belongs to the caller, which must free it with delete[]. A count of 0 means that nothing was
// allocated.
int CCeInstance::nCollectWordForms(char16_t* forms[100]) {
  CHenkanContext& c = *pContext;
  const int n = Len16(wDelWord, kWordUnits);
  auto add = [&](const char16_t* text, int len, int count) {
    forms[count] = new (std::nothrow) char16_t[65];
    // When memory runs out the count comes back unchanged and the slot is null, so the form is
    // just left out.
    if (!forms[count]) return count;
    std::memcpy(forms[count], text, size_t(len) * 2);
    forms[count][len] = 0;
    return count + 1;
  };
  // Without width conversion (or nothing it would touch) the written form is the only form.
  uint16_t classes[kWordUnits + 1] = {};
  const bool widthRules =
      c.optWidthConv && ((c.widthSettingBits & 0x30303u) || c.abHalfSymbols[0] || c.abFullSymbols[0]);
  const bool touched = (core::ClassifyCharsEx(0, wDelWord, n, classes) & 0x2F) != 0;
  if (!widthRules || !touched) return add(wDelWord, n, 0);
  // Otherwise every dictionary form of the reading that displays as the word.
  int count = 0;
  const int yl = int(std::strlen(reinterpret_cast<const char*>(abDelReading)));
  if (yl <= 0 || yl > 32) return 0;
  uint8_t yomi[33] = {};
  std::memcpy(yomi, abDelReading, size_t(yl));
  auto consider = [&](const char16_t* form, int len, bool userWord) {
    if (count >= kMaxForms || len <= 0 || len > kWordUnits) return;
    char16_t shown[82];
    int m = len;
    // A user word is compared as stored when the options leave user words alone; other forms are
    // compared after width conversion.
    if (userWord && !c.optWidthApplyUserWords) std::memcpy(shown, form, size_t(len) * 2);
    else m = c.nConvertWidthByOptions(form, len, shown, 81);
    // The displayed text is compared, but the stored form is collected. If the options show
    // half-width ABC as full-width, both spellings display alike and both are collected, each in
    // the form the dictionary holds. A negative conversion result counts as empty text.
    if (std::u16string(shown, size_t(std::max(m, 0))) != std::u16string(wDelWord, size_t(n))) return;
    const std::u16string own(form, size_t(len));
    // The same form can turn up more than once across the two passes; it is kept once so that it
    // is deleted once.
    for (int i = 0; i < count; ++i) {
      if (std::u16string(forms[i]) == own) return;
    }
    count = add(form, len, count);
  };
  uint8_t cond[16];
  std::memset(cond, 0xFF, sizeof(cond));
  // The dictionaries of the set, then the words registered since the set was opened.
  for (int pass = 0; pass < 2; ++pass) {
    char16_t hyoki[core::kMaxHyokiBytes / 2 + 2] = {};
    uint8_t attr[16] = {};
    dic::DICCANDREC rec = {};
    dic::DICCANDDATA data = {};
    rec.pYomi = yomi;
    rec.pHyoki = hyoki;
    rec.pCond = cond;
    rec.pAttr = attr;
    bool ok = pass == 0 ? pEngine->bSearch(&rec, &data) : pEngine->bRegCacheFirst(&rec, &data);
    // A failed dictionary search ends with no forms, while a failed look-up of the registered
    // words keeps those found in the first pass.
    if (!ok) {
      if (pass == 0) return 0;
      break;
    }
    while (ok && rec.nStatus == 1) {
      const int len = std::clamp<int>(rec.nHyokiLen, 0, kWordUnits);
      consider(hyoki, len, pass == 1 || (attr[7] & 0x08) != 0);
      data = {};
      ok = pass == 0 ? pEngine->bSearchNext(&rec, &data) : pEngine->bRegCacheNext(&rec, &data);
    }
  }
  return count;
}

// Collects the forms, then deletes them one by one under the stored reading, stopping at the first
// failure.
void CCeInstance::DeleteDictWord() {
  CHenkanContext& c = *pContext;
  char16_t* forms[100] = {};
  const int count = nCollectWordForms(forms);
  if (count <= 0) return;  // the question stays open
  bool failed = false;
  for (int i = 0; i < count && !failed; ++i) {
    if (!forms[i]) continue;
    if (!bDeleteDicWord(abDelReading, forms[i], -1)) failed = true;
  }
  // Comes before the failure test so that both ways out free the forms. Unused slots are null,
  // which delete[] accepts.
  for (char16_t* f : forms) delete[] f;
  if (failed) {
    ShowMessage(18);
    EndWordDeletion();
    return;
  }
  if (c.markValue != c.markDefault) c.markValue = int16_t(CeSetCurDicSet(c.markDefault));
  CeClearUndo();
  nCutConversion(0);
  ReturnToInput(0);
  ceState = kStateCompose;
  CeBuildModeText();
}

// Closes the question without a deletion, after a no or a failure. A kept request of 0x8010
// returns as 0x8000, others as they were.
void CCeInstance::EndWordDeletion() {
  if ((hostPrefB & 0x08) && savedRequest != kNoRequest && ceSubState == 7) {
    specialRequest = savedRequest == 0x8010 ? 0x8000 : savedRequest;
  }
  ceState = kStateCompose;
  CeBuildComposition();
  CeBuildModeText();
}

// Undoes what DeleteHistoryWord put on the list. The text is cut to the same 64 units as at
// insertion, and the settings are written again just when an entry was really removed.
void CCeInstance::RemoveFromDeletedList(const char16_t* text, int length) {
  CHenkanContext& c = *pContext;
  if (!bEnsureDeletedList() || length <= 0) return;
  if (!pDeletedCands->Remove(text, std::min(length, kWordUnits))) return;
  c.CopyCtxTable(pDeletedCands->pGetData());
  c.SaveCtxTable(pShared->ctxSettings);
}

}  // namespace ovra::ce
