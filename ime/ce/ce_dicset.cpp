// The dictionary-set commands (thin get/set wrappers of the dictionary engine's set commands,
// with what the instance does besides: clause marks, the join with the last commit, the mode
// text) and the width-conversion commands of the context.
#include <algorithm>
#include <cstring>

#include "engine/dictionary/dic_param.h"
#include "ime/ce/ce_instance.h"
#include "ime/core/henkan_context.h"

namespace ovra::ce {

namespace {

using dic::DICPARAM;

// A set command sent with the slot (and option) of a command block.
struct SlotCall {
  int32_t slot[7] = {};  // the engine reads the slot through a pointer to a slot record
  DICPARAM d = {};
  // pRec2 points into this same object, so a copied SlotCall would still refer to the slot array
  // of its source. Build it where it is used and pass only d.
  SlotCall(int slot0, int option = 0) {
    slot[0] = slot0;
    d.pRec2 = slot;
    d.nType = option;
  }
};

// The 4-bit width field of a kind (0 katakana, 1 letters, 2 digits) in the width bits word.
int WidthShift(int kind) { return kind * 8; }

}  // namespace

// Without a dictionary link every command counts as failed, so the callers need no null check and
// give their own failure value.
bool CCeInstance::bDicCmd(int code, DICPARAM* d) { return pDicLink && pDicLink->bDicCommand(code, d) != 0; }

// Operations the editing side uses -----------------------------------------------------------

int CCeInstance::nFlushDicSet() {
  DICPARAM d = {};
  return bDicCmd(dic::DICCMD_FLUSHCURSET, &d) ? 1 : -1;
}

int CCeInstance::CeCloseDicSet() {
  DICPARAM d = {};
  return bDicCmd(dic::DICCMD_CLOSECURSET, &d) ? 1 : -1;
}

// A failed command gives 0 here, not -1 as in the operations above, so the result alone does not
// tell failure from slot 0.
int CCeInstance::CeGetBaseDicSet() {
  DICPARAM d = {};
  return bDicCmd(dic::DICCMD_GETPREVSET, &d) ? d.nValue : 0;
}

int CCeInstance::CeGetCurDicSet() {
  DICPARAM d = {};
  return bDicCmd(dic::DICCMD_GETCURSET, &d) ? d.nValue : 0;
}

// The answer is the set read back from the engine, not the one asked for, so comparing it with
// slot shows whether the change took effect.
int CCeInstance::CeSetCurDicSet(int slot) {
  DICPARAM d = {};
  d.nValue = slot;
  bDicCmd(dic::DICCMD_SETCURSET, &d);
  return CeGetCurDicSet();
}

int CCeInstance::CeIsDicSetOn(int slot) {
  SlotCall c(slot);
  return bDicCmd(dic::DICCMD_GETSLOTFLAG, &c.d) && c.d.nValue ? 1 : 0;
}

// As with the current set, the state returned is read back after the attempt; a refused change
// shows as the old flag.
int CCeInstance::CeSetDicSetOn(int slot, int value) {
  SlotCall c(slot);
  c.d.nValue = value;
  bDicCmd(dic::DICCMD_SETSLOTFLAG, &c.d);
  return CeIsDicSetOn(slot);
}

int CCeInstance::CeGetOkuriWord() {
  DICPARAM d = {};
  return bDicCmd(dic::DICCMD_GETOPT1, &d) ? d.nValue : -1;
}

// Returns the value that was replaced, or -1 on failure. It leaves okuriMode alone, unlike
// CmdOkuriMode.
int CCeInstance::CeSetOkuriWord(int value) {
  DICPARAM d = {};
  d.nValue = value;
  return bDicCmd(dic::DICCMD_SETOPT1, &d) ? d.nOldValue : -1;
}

int CCeInstance::CeCheckCurDicSet() {
  DICPARAM d = {};
  bDicCmd(dic::DICCMD_CHECKCURSET, &d);
  return d.nFlag;
}

void CCeInstance::CeReloadDicSetInfo() {
  // After a write-back from outside (command 33) the base and current sets are read again
  // before the next key; a changed base set makes the clauses' set marks stale.
  if (!fDicSetReload) return;
  fDicSetReload = 0;
  CHenkanContext& c = *pContext;
  const int base = CeGetBaseDicSet();
  const int cur = CeGetCurDicSet();
  // The current set is taken over at each reload, but the marks are cleared only when the base set
  // differs from the one remembered.
  c.markValue = int16_t(cur);
  if (base != c.markDefault) {
    c.markDefault = int16_t(base);
    CeClearMarksFrom(0);
  }
  // CmdFlushDicSet requests this check only when it runs during composition, and it is made once.
  if (fDicSetRecheck) {
    fDicSetRecheck = 0;
    CeCheckCurDicSet();
  }
}

// Collects the marks that none of the three width lists names, so it has to run again whenever one
// of those lists changes.
void CCeInstance::RebuildHalfMarkList() {
  CHenkanContext& c = *pContext;
  const uint8_t* lists[3] = {c.abHalfSymbols, c.abFullSymbols, c.abLearnSymbols};
  auto listed = [&](uint8_t b) {
    for (const uint8_t* l : lists) {
      // A list ends at its first 0 or after 40 bytes, whichever comes first.
      for (int i = 0; i < 40 && l[i]; ++i) {
        if (l[i] == b) return true;
      }
    }
    return false;
  };
  static const uint8_t kRanges[][2] = {{32, 47}, {58, 64}, {91, 96}, {123, 126}, {161, 165}};
  int n = 0;
  for (const auto& r : kRanges) {
    for (int b = r[0]; b <= r[1]; ++b) {
      // One byte is held back for the closing 0, so marks that no longer fit are left out.
      if (!listed(uint8_t(b)) && n < int(sizeof(c.abOtherSymbols)) - 1) c.abOtherSymbols[n++] = uint8_t(b);
    }
  }
  c.abOtherSymbols[n] = 0;
}

// Dictionary-set commands ------------------------------------------------------------------------

// 44, 56, 60 and 70 (and 6 for the base set): a query answers the engine's value; a set, refused
// while busy, answers the old value the engine returns.
int CCeInstance::CmdDicSetSlotValue(CECMDPARAM* p) {
  const int16_t v = inValue_;
  int getCode, setCode, slot = p->nSub1, option = 0;
  switch (lastCode_) {
    case CECMD_DICSET_LEARNOPT:
      getCode = dic::DICCMD_GETLEARNOPT, setCode = dic::DICCMD_SETLEARNOPT, option = p->nSub2;
      break;
    case CECMD_DICSET_VALUE9: getCode = dic::DICCMD_GETSLOTVALUE9, setCode = dic::DICCMD_SETSLOTVALUE9; break;
    case CECMD_DICSET_VALUE8: getCode = dic::DICCMD_GETSLOTVALUE8, setCode = dic::DICCMD_SETSLOTVALUE8; break;
    case CECMD_BASE_DICSET_ENABLE:
      // The slot the caller sent is replaced by the base set's own, which is how command 6 shares
      // this path.
      slot = CeGetBaseDicSet();
      getCode = dic::DICCMD_GETSLOTFLAG, setCode = dic::DICCMD_SETSLOTFLAG;
      break;
    default: getCode = dic::DICCMD_GETSLOTFLAG, setCode = dic::DICCMD_SETSLOTFLAG; break;
  }
  SlotCall c(slot, option);
  // -1 asks for the current value and so can never be stored. Queries are answered before the busy
  // test and therefore work while the instance is busy.
  if (v == -1) {
    p->nValue = bDicCmd(getCode, &c.d) ? int16_t(c.d.nValue) : int16_t(-1);
    return 0;
  }
  if (bIsBusy()) {
    p->nValue = -1;
    return 0;
  }
  c.d.nValue = v;
  p->nValue = bDicCmd(setCode, &c.d) ? int16_t(c.d.nOldValue) : int16_t(-1);
  // The slot flag is the one value here that the mode text is rebuilt for; the learning option and
  // the two slot values leave it as it is.
  if (setCode == dic::DICCMD_SETSLOTFLAG) CeBuildModeText();
  return 0;
}

int CCeInstance::CmdBaseDicSetEnable(CECMDPARAM* p) { return CmdDicSetSlotValue(p); }

int CCeInstance::CmdOkuriMode(CECMDPARAM* p) {
  const int16_t v = inValue_;
  if (v == -1) {
    p->nValue = int16_t(CeGetOkuriWord());
    return 0;
  }
  if (bIsBusy()) {
    p->nValue = -1;
    return 0;
  }
  DICPARAM d = {};
  d.nValue = v;
  if (!bDicCmd(dic::DICCMD_SETOPT1, &d)) {
    p->nValue = -1;
    return 0;
  }
  p->nValue = int16_t(d.nOldValue);
  // The instance's copy changes only after the engine has accepted the value, so the two stay in
  // step when the command fails.
  okuriMode = v;
  return 0;
}

int CCeInstance::CmdFlushDicSet(CECMDPARAM* p) {
  DICPARAM d = {};
  p->nValue = bDicCmd(dic::DICCMD_FLUSHCURSET, &d) ? 0 : -1;
  if (ceState == kStateCompose) {
    fDicSetFlushed = 1;
    fDicSetRecheck = 1;
  }
  // Nothing is re-read here. The flag makes the next CeReloadDicSetInfo do it, and it is set even
  // if the flush failed.
  fDicSetReload = 1;
  return 0;
}

int CCeInstance::CmdDicSharing(CECMDPARAM* p) {
  const int16_t v = inValue_;
  DICPARAM d = {};
  if (v == -1) {
    p->nValue = bDicCmd(dic::DICCMD_GETSHARING, &d) ? int16_t(d.nFlag) : int16_t(-1);
    return 0;
  }
  if (bIsBusy()) {
    p->nValue = -1;
    return 0;
  }
  d.nFlag = v;
  if (!bDicCmd(dic::DICCMD_SETSHARING, &d)) {
    p->nValue = -1;
    return 0;
  }
  p->nValue = int16_t(d.nOldFlag);
  // The join with the last commit is dropped only on a real change; setting the same sharing value
  // again keeps it.
  if (d.nOldFlag != v) CeClearJoin(0);
  return 0;
}

int CCeInstance::CmdDicSetPaths(CECMDPARAM* p) {
  dic::DICSETPATHS paths = {};
  paths.nSlot = p->nSub1;
  for (int i = 0; i < 6; ++i) paths.pszPath[i] = static_cast<char*>(p->pBuf[i]);
  DICPARAM d = {};
  d.pRec2 = &paths;
  // A query hands the caller's pointers on as they are, nulls included. Only the opening path
  // below replaces nulls with empty strings.
  if (inValue_ == -1) {
    p->nValue = bDicCmd(dic::DICCMD_GETSETPATHS, &d) ? 0 : -1;
    return 0;
  }
  if (bIsBusy()) {
    p->nValue = -1;
    return 0;
  }
  // Paths the caller did not give are empty for the engine (no dictionary in that place).
  static char kNone[] = "";
  for (int i = 0; i < 6; ++i) {
    if (!paths.pszPath[i]) paths.pszPath[i] = kNone;
  }
  p->nValue = bDicCmd(dic::DICCMD_OPENSET, &d) ? 0 : -1;
  // The join is cleared even when opening failed, unlike in CmdBaseDicSet, which returns early on
  // failure.
  CeClearJoin(0);
  return 0;
}

int CCeInstance::CmdBaseDicSet(CECMDPARAM* p) {
  const int16_t v = inValue_;
  if (v == -1) {
    DICPARAM d = {};
    p->nValue = bDicCmd(dic::DICCMD_GETPREVSET, &d) ? int16_t(d.nValue) : int16_t(-1);
    return 0;
  }
  if (bIsBusy()) {
    p->nValue = -1;
    return 0;
  }
  // The flush comes before the selection because it acts on the current set, which the selection
  // may replace. Its result does not stop the change.
  nFlushDicSet();
  DICPARAM d = {};
  d.nValue = v;
  if (!bDicCmd(dic::DICCMD_SELECTSET, &d)) {
    p->nValue = -1;
    return 0;
  }
  p->nValue = int16_t(d.nOldValue);
  if (d.nOldValue != v) CeClearJoin(0);
  CHenkanContext& c = *pContext;
  // Both mark values take the new set and all marks are cleared, even if the same set was selected
  // again; only the join depends on a difference.
  c.markDefault = c.markValue = v;
  CeClearMarksFrom(0);
  return 0;
}

int CCeInstance::CmdGetDicTitle(CECMDPARAM* p) {
  DICPARAM d = {};
  d.pRec = p->pBuf[0];
  d.pBuf = p->pBuf[1];
  // Both buffers must be given; if either is null the engine is not called and the answer is -1.
  p->nValue = d.pRec && d.pBuf && bDicCmd(dic::DICCMD_GETDICTITLE, &d) ? 0 : -1;
  return 0;
}

int CCeInstance::CmdGetDicSetTitles(CECMDPARAM* p) {
  dic::DICSETTITLES titles = {};
  titles.nSlot = p->nSub1;
  for (int i = 0; i < 6; ++i) titles.pszTitle[i] = static_cast<char16_t*>(p->pBuf[i]);
  DICPARAM d = {};
  // The slot travels inside the titles record, so no SlotCall is needed. Places without a caller
  // buffer are passed on as null.
  d.pBuf = &titles;
  p->nValue = bDicCmd(dic::DICCMD_GETSETTITLES, &d) ? 0 : -1;
  return 0;
}

int CCeInstance::CmdDicSetName(CECMDPARAM* p) {
  SlotCall c(p->nSub1);
  c.d.pBuf = p->pBuf[0];
  if (!c.d.pBuf) {
    p->nValue = -1;
    return 0;
  }
  const int code = inValue_ == -1 ? dic::DICCMD_GETSETNAME : dic::DICCMD_SETSETNAME;
  p->nValue = bDicCmd(code, &c.d) ? 0 : -1;
  return 0;
}

int CCeInstance::CmdGetCurDicSet(CECMDPARAM* p) {
  DICPARAM d = {};
  if (!bDicCmd(dic::DICCMD_GETCURSET, &d)) {
    p->nValue = -1;
    return 0;
  }
  p->nValue = int16_t(d.nValue);
  // The query also refreshes the context's mark value, so asking for the current set has a side
  // effect.
  pContext->markValue = int16_t(d.nValue);
  return 0;
}

int CCeInstance::CmdReleaseDicShared(CECMDPARAM* p) {
  DICPARAM d = {};
  bDicCmd(dic::DICCMD_RELEASESHARED, &d);
  p->nValue = 0;
  return 0;
}

// Width-conversion commands ----------------------------------------------------------------------

int CCeInstance::CmdWidthPairs(CECMDPARAM* p) {
  const int16_t v = inValue_;
  DICPARAM d = {};
  if (v == -1) {
    p->nValue = bDicCmd(dic::DICCMD_GETOPT5, &d) ? int16_t(d.nValue & 7) : int16_t(-1);
    return 0;
  }
  // Only three bits are kept, so 9 is stored as 1. There is no busy test in this command.
  d.nValue = v & 7;
  if (!bDicCmd(dic::DICCMD_SETOPT5, &d)) {
    p->nValue = -1;
    return 0;
  }
  p->nValue = int16_t(d.nOldValue & 7);
  pContext->widthPairs = int16_t(v & 7);
  return 0;
}

int CCeInstance::CmdWidthConv(CECMDPARAM* p) {
  const int16_t v = inValue_;
  CHenkanContext& c = *pContext;
  // The old value is stored first, so a successful set answers what was there before; a refused
  // one overwrites it with -1.
  p->nValue = int16_t(c.optWidthConv);
  if (v == -1) return 0;
  if (bIsBusy() || (v != 0 && v != 1)) {
    p->nValue = -1;
    return 0;
  }
  c.optWidthConv = uint32_t(v);
  return 0;
}

int CCeInstance::CmdWidthKind(CECMDPARAM* p) {
  const int16_t v = inValue_;
  const int kind = p->nSub1;
  if (kind < 0 || kind > 2) {
    p->nValue = -1;
    return 0;
  }
  CHenkanContext& c = *pContext;
  // Each kind has a byte of its own in the word, of which the low four bits are used; kind 2 is
  // read after a shift of 16.
  const int shift = WidthShift(kind);
  p->nValue = int16_t((c.widthSettingBits >> shift) & 0x0F);
  if (v == -1) return 0;
  if (bIsBusy()) {
    p->nValue = -1;
    return 0;
  }
  // Bits 0 and 1 are half and full width; "follow learning" (bit 2) only as the value 4 itself.
  const uint32_t field = uint32_t(v & 3) | (v == 4 ? 4u : 0u);
  // Only this kind's four bits are replaced: with 0x00010101, kind 1 and value 4 the word becomes
  // 0x00010401. A value of 6 gives 2, since only an exact 4 sets bit 2.
  c.widthSettingBits = (c.widthSettingBits & ~(0x0Fu << shift)) | (field << shift);
  return 0;
}

int CCeInstance::CmdWidthChars(CECMDPARAM* p) {
  CHenkanContext& c = *pContext;
  const int kind = p->nSub1;
  // Kinds other than 1 and 2 select the half-width list, so no kind is refused.
  uint8_t* list = kind == 1 ? c.abFullSymbols : kind == 2 ? c.abLearnSymbols : c.abHalfSymbols;
  auto* buf = static_cast<uint8_t*>(p->pBuf[0]);
  if (inValue_ == -1) {
    if (buf) {
      int n = 0;
      while (n < 40 && list[n]) ++n;
      std::memcpy(buf, list, size_t(n));
      // A full list gives 40 bytes and this 0, so the caller's buffer needs room for 41.
      buf[n] = 0;
    }
  } else {
    if (bIsBusy()) {
      p->nValue = -1;
      return 0;
    }
    if (buf) {
      int n = 0;
      while (n < 40 && buf[n]) ++n;
      // memmove allows the caller's buffer to overlap the list itself.
      std::memmove(list, buf, size_t(n));
      list[n] = 0;
    }
  }
  RebuildHalfMarkList();
  return 0;
}

int CCeInstance::CmdWidthApply(CECMDPARAM* p) {
  CHenkanContext& c = *pContext;
  int16_t* words[3] = {&c.optWidthApplyTyping, &c.optWidthApplyUserWords, &c.optWidthApplyPostConv};
  const int kind = p->nSub1;
  if (kind < 0 || kind > 2) {
    p->nValue = -1;
    return 0;
  }
  // The pointer table lets one path read and write all three settings. The new value is stored as
  // given, without a range check.
  p->nValue = *words[kind];
  if (inValue_ == -1) return 0;
  if (bIsBusy()) {
    p->nValue = -1;
    return 0;
  }
  *words[kind] = inValue_;
  return 0;
}

int CCeInstance::CmdAddWidthCands(CECMDPARAM* p) {
  CHenkanContext& c = *pContext;
  const int kind = p->nSub1;
  if (kind < 0 || kind > 3) {
    p->nValue = -1;
    return 0;
  }
  const int shift = 8 * kind;
  p->nValue = int16_t((c.optAddWidthCands >> shift) & 3);
  if (inValue_ == -1) return 0;
  if (bIsBusy()) {
    p->nValue = -1;
    return 0;
  }
  // Each kind owns two bits at the bottom of its byte: with 0x02000001, kind 0 and value 3 the
  // word becomes 0x02000003 and the answer is the old 1. Higher bits of the value are dropped, so
  // 5 counts as 1.
  c.optAddWidthCands = (c.optAddWidthCands & ~(3u << shift)) | (uint32_t(inValue_ & 3) << shift);
  return 0;
}

}  // namespace ovra::ce
