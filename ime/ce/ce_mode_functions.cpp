// Mode, character-kind and menu key functions: the input character kind and the fixed input kind
// with their cycles, alphabet input, the kanji input and conversion modes, colloquial priority,
// okurigana and punctuation modes, the half-width modes, kana lock, and the functions that only
// ask the user-interface side for a menu or dialog.
#include <algorithm>

#include "engine/dictionary/dic_param.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_kana_lock.h"
#include "ime/core/henkan_context.h"

namespace ovra::ce {

namespace {

// Kind codes by index (あ ア ｱ Ａ A none) and the index of a kind code.
constexpr uint8_t kKindOfIndex[6] = {1, 2, 10, 4, 12, 0};
// Only the low four bits count. Codes 1, 2, 10, 4, 12 give 0 to 4 and anything else, 0 included,
// gives 5, so each table below needs its sixth entry for no kind.
int IndexOfKind(int kind) {
  switch (kind & 0x0F) {
    case 1: return 0;
    case 2: return 1;
    case 10: return 2;
    case 4: return 3;
    case 12: return 4;
    default: return 5;
  }
}

// Tables by index; 0xFF stands for the last full-width kana kind chosen.
constexpr uint8_t kLastKana = 0xFF;
// Each entry is the kind that follows the one at its index. From none this goes ア, ｱ, あ and back
// to none; a letter kind enters at ア.
constexpr uint8_t kKanaFixedCycle[6] = {0, 10, 1, 2, 2, 2};
// Kana and none go to Ａ, then A, then 0. For the fixed kind 0 releases it, while FnCharKind turns
// it into 4 for the input kind, which so swaps Ａ and A.
constexpr uint8_t kAlnumCycle[6] = {4, 4, 4, 12, 0, 4};
constexpr uint8_t kKanaCycle[6] = {2, 10, 1, 1, 1, 1};
constexpr uint8_t kWidthToggle[6] = {10, 10, kLastKana, 12, 4, 1};
constexpr uint8_t kRow130[6] = {2, 1, 10, 4, 12, kLastKana};
// あ, ア and Ａ form one loop and ｱ and A another, so this row does not change the width.
constexpr uint8_t kRow131[6] = {2, 4, 12, 1, 10, 1};
constexpr uint8_t kRow132[6] = {4, 4, 12, kLastKana, 10, kLastKana};
constexpr uint8_t kRow133[6] = {4, 1, 12, 1, 10, 1};
constexpr uint8_t kRow134[6] = {2, 4, 12, 2, 10, 2};

}  // namespace

// A saved kind of 0 means that none was kept, so the current one stays. With restore false the
// saved kind is dropped, for callers about to choose a new kind.
void CCeInstance::EndAlphaInput(bool restore) {
  if (!fAlphaInput) return;
  fAlphaInput = 0;
  if (restore && savedCharKind) pContext->optInputCharKind = savedCharKind;
  savedCharKind = 0;
}

void CCeInstance::SetCharKind(uint8_t kind) {
  CHenkanContext& c = *pContext;
  if (kind == c.optInputCharKind) return;
  // Flushed before the kind changes, so that letters typed under the old kind are not completed
  // under the new one.
  FlushPending();
  savedCharKind = 0;
  if (c.optKanjiInputMode == 1 && !fixedKind && (ceState == kStateInput || ceState == kStateCompose)) {
    // Bit 0x04 is set in 4 and 12 and clear in 1, 2 and 10, so it separates letters from kana. The
    // lock is asked to change only when this bit changes: 1 to 4 asks for off, 4 to 12 asks for
    // nothing.
    const bool wasAlnum = (c.optInputCharKind & 0x04) != 0, isAlnum = (kind & 0x04) != 0;
    if (!wasAlnum && isAlnum) CeRequestKanaLock(kLockOff);
    if (wasAlnum && !isAlnum) CeRequestKanaLock(kLockOn);
  }
  c.optInputCharKind = kind;
  if (kind == 1 || kind == 2) lastKanaKind = kind;
  CeRefreshInputLimit();
  CeBuildModeText();
  if (!fixedKind && nCursor > 0 && nCursor < c.nYomiLen && (kind & 0x04) && (c.pYomiAttr[nCursor] & 0x3F) == kind) {
    nReopenUnit();
  }
  CeBuildComposition();
}

void CCeInstance::SetFixedKind(uint8_t kind) {
  CHenkanContext& c = *pContext;
  if (kind == fixedKind) return;
  // Done first because it may put back optInputCharKind, which is used below as the effective kind
  // when no kind is fixed. With input kind 1, fixing 4 compares 1 with 4 and asks for lock off;
  // releasing it compares 4 with 1 and asks for on.
  EndAlphaInput(true);
  FlushPending();
  if (c.optKanjiInputMode == 1 && (ceState == kStateInput || ceState == kStateCompose)) {
    const int before = fixedKind ? fixedKind : c.optInputCharKind;
    const int after = kind ? kind : c.optInputCharKind;
    if (!(before & 0x04) && (after & 0x04)) CeRequestKanaLock(kLockOff);
    if ((before & 0x04) && !(after & 0x04)) CeRequestKanaLock(kLockOn);
  }
  fixedKind = kind;
  if (kind == 1 || kind == 2) lastFixedKanaKind = kind;
  CeBuildModeText();
  if (kind == 0 && nCursor > 0 && nCursor < c.nYomiLen && (c.optInputCharKind & 0x04) &&
      (c.pYomiAttr[nCursor] & 0x3F) == c.optInputCharKind) {
    nReopenUnit();
  }
  CeBuildComposition();
}

void CCeInstance::SetKanjiInputMode(uint8_t mode) {
  CHenkanContext& c = *pContext;
  if (mode == c.optKanjiInputMode || pShared->kanjiLock) return;
  EndAlphaInput(true);
  c.optKanjiInputMode = mode;
  if (mode == 1) {
    CeRequestWantedKanaLock();
  } else {
    CeRequestKanaLock(kLockOff);
  }
  CeBuildModeText();
}

void CCeInstance::SetHankakuMode(uint8_t mode) {
  if (mode == 0) accentState = 0;
  hankakuMode = mode;
  CeBuildModeText();
}

void CCeInstance::FnCharKind(int func) {
  CHenkanContext& c = *pContext;
  auto resolve = [&](uint8_t k) -> uint8_t {
    if (k != kLastKana) return k;
    const uint8_t last = fixedKind ? lastFixedKanaKind : lastKanaKind;
    return IndexOfKind(last) < 5 ? last : uint8_t(1);
  };
  switch (func) {
    case 73: case 74: case 75: case 76: case 77: {
      static constexpr uint8_t kSet[5] = {1, 2, 10, 4, 12};
      SetCharKind(kSet[func - 73]);
      break;
    }
    case 70:
      // The remainder skips the none entry: A has index 4, and 5 % 5 leads back to あ.
      if (!fixedKind) SetCharKind(kKindOfIndex[(IndexOfKind(c.optInputCharKind) + 1) % 5]);
      break;
    case 71:
      if (!fixedKind) {
        const uint8_t k = kAlnumCycle[IndexOfKind(c.optInputCharKind)];
        SetCharKind(k ? k : uint8_t(4));
      }
      break;
    case 72:
      if (!fixedKind) SetCharKind(kKanaCycle[IndexOfKind(c.optInputCharKind)]);
      break;
    case 41: case 42: case 43: case 44: case 45: {
      static constexpr uint8_t kSet[5] = {1, 2, 10, 4, 12};
      // Any of the five keys releases a fixed kind, even one fixed by another key; a second press
      // is needed to choose a new one.
      SetFixedKind(fixedKind ? uint8_t(0) : kSet[func - 41]);
      break;
    }
    case 37: {
      // none → あ → ア → ｱ → Ａ → A → none
      const int i = IndexOfKind(fixedKind);
      SetFixedKind(i == 5 ? uint8_t(1) : i == 4 ? uint8_t(0) : kKindOfIndex[i + 1]);
      break;
    }
    case 38:
      SetFixedKind(kAlnumCycle[IndexOfKind(fixedKind)]);
      break;
    case 39:
      SetFixedKind(kKanaFixedCycle[IndexOfKind(fixedKind)]);
      break;
    case 64:
      if (fixedKind) {
        SetFixedKind(resolve(kWidthToggle[IndexOfKind(fixedKind)]));
      } else {
        EndAlphaInput(false);
        SetCharKind(resolve(kWidthToggle[IndexOfKind(c.optInputCharKind)]));
      }
      break;
    case 130: case 131: case 132: case 133: case 134: {
      const uint8_t* row = func == 130 ? kRow130 : func == 131 ? kRow131 : func == 132 ? kRow132 : func == 133 ? kRow133 : kRow134;
      if (fixedKind) {
        SetFixedKind(resolve(row[IndexOfKind(fixedKind)]));
      } else {
        fAlphaInput = 0;
        savedCharKind = 0;
        SetCharKind(resolve(row[IndexOfKind(c.optInputCharKind)]));
      }
      break;
    }
    case 135:
      // By ending alphabet input first, the kind that gets fixed is the saved one, if there was
      // one, rather than the temporary one.
      EndAlphaInput(true);
      SetFixedKind(fixedKind ? uint8_t(0) : uint8_t(c.optInputCharKind & 0x0F));
      break;
    case 46:
      if (c.optKanjiInputMode == 1) break;
      FlushPending();
      fixedKind = 0;
      if (fAlphaInput && savedCharKind) c.optInputCharKind = savedCharKind;
      fAlphaInput = fAlphaInput ? 0 : 1;
      savedCharKind = 0;
      CeBuildModeText();
      CeBuildComposition();
      break;
    default:
      break;
  }
}

void CCeInstance::FnModeFunction(int func) {
  CHenkanContext& c = *pContext;
  switch (func) {
    case 68:
      SetKanjiInputMode(c.optKanjiInputMode == 0 ? 1 : 0);
      break;
    case 69:
      c.convMode = int16_t((c.convMode + 1) % 3);
      CeRefreshInputLimit();
      CeBuildModeText();
      break;
    case 79:
      c.optKougo = int16_t(c.optKougo ^ 1);
      break;
    case 67: {
      dic::DICPARAM get = {};
      pDicLink->bDicCommand(dic::DICCMD_GETOPT1, &get);
      int next = get.nValue + 1;
      if (next > 3) next = 0;
      dic::DICPARAM set = {};
      set.nValue = next;
      pDicLink->bDicCommand(dic::DICCMD_SETOPT1, &set);
      dic::DICPARAM back = {};
      // Read back so that okuriMode shows what the dictionary holds; if reading fails the
      // requested value stands. From 3 the next value is 0.
      okuriMode = pDicLink->bDicCommand(dic::DICCMD_GETOPT1, &back) ? int16_t(back.nValue) : int16_t(next);
      break;
    }
    case 40: {
      // The punctuation mode switches between the two styles each time.
      kutoutenMode = 0;
      // Flipping the low four bits twice gives the first style again, for example 0x05, 0x0A,
      // 0x05; the upper bits are kept.
      pShared->kutoutenStyle = uint8_t(pShared->kutoutenStyle ^ 0x0F);
      kutoutenMode = 1;
      pRomajiTable->SetPunctuation(pShared->kutoutenStyle & 0x0F);
      break;
    }
    case 108:
      if (fHankakuEnabled == 1) {
        // The steps are 0, 1, 3, 4, 0; 2 also leads to 3, and a larger value counts as 4 so that
        // the index stays in the table.
        static constexpr uint8_t kNext[5] = {1, 3, 3, 4, 0};
        SetHankakuMode(kNext[std::min<int>(hankakuMode, 4)]);
      }
      break;
    default:
      break;
  }
}

// Opens nothing itself: it leaves a code in specialRequest. Functions 82, 81, 80, 84, 65 and 78
// also clear the undo data.
void CCeInstance::FnMenuRequest(int func) {
  switch (func) {
    case 34: specialRequest = 0x2000; break;
    case 82: specialRequest = 0x2001; CeClearUndoAll(); break;
    case 81: specialRequest = 0x2002; CeClearUndoAll(); break;
    case 35: specialRequest = 0x2003; break;
    case 80: specialRequest = 0x2004; CeClearUndoAll(); break;
    case 36: specialRequest = 0x2006; break;
    case 84: specialRequest = 0x2008; CeClearUndoAll(); break;
    case 102:
      if (fHankakuEnabled) specialRequest = 0x200A;
      else resultKind = kResultPass;
      break;
    case 85: specialRequest = 0x200C; break;
    case 86: specialRequest = 0x200D; break;
    case 104: specialRequest = 0x200E; break;
    case 16: specialRequest = 0x2010; break;
    case 144: specialRequest = 0x2011; break;
    case 92: specialRequest = 0x2013; break;
    case 176: specialRequest = 0x2014; break;
    case 93: specialRequest = 0x2015; break;
    case 65: case 78: {
      specialRequest = func == 65 ? 0x4000 : 0x4001;
      fRebuildDisplay = 1;
      dic::DICPARAM d = {};
      pDicLink->bDicCommand(dic::DICCMD_FLUSHCURSET, &d);
      CeClearUndoAll();
      break;
    }
    default:
      break;
  }
}

void CCeInstance::CeKanaLockKey(int func) {
  // 165 on, 166 off, 167 follows the Kana key; the character kind follows the lock when the
  // automatic kana lock is linked to the Kana key.
  const uint16_t request = func == 165 ? kLockOn : func == 166 ? kLockOff : uint16_t(256);
  kanaLockRequest = request;
  // 167 names no direction, so the character kind cannot be chosen here and is left alone.
  if (!optAutoKanaLock || !optKanaLockKanaKey || func == 167) return;
  const bool alnum = fAlphaInput || (CurrentCharKind() & 0x04);
  // A letter kind gives way to the last kana kind, or to あ if none is stored.
  if (func == 165 && alnum) SetCharKind(lastKanaKind ? lastKanaKind : uint8_t(1));
  if (func == 166 && !alnum && pContext->optKanjiInputMode == 1) SetCharKind(4);
}

}  // namespace ovra::ce
