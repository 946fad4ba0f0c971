/*
 * Takes numbered commands with a DICPARAM block, sends the set and file codes to bSetCommand and
 * the rest to bEnvCommand, and answers by writing into the same block. Slot descriptors, search
 * options and the current and previous slot numbers all live in env. A change to a descriptor or
 * to the selected slot is made in env first and then published through it, while bReloadSets works
 * the other way and rebuilds the sets when the shared paths differ. Many setters ignore a bad slot
 * or value and still return true, so a caller learns what was stored by reading it back.
 */
#include "engine/dictionary/dic_instance.h"

#include <cstring>

#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_old_reader.h"
#include "engine/dictionary/dic_set.h"
#include "engine/dictionary/dic_slot.h"
#include "engine/dictionary/sys_dic_file.h"

namespace ovra::dic {

CDicInstance::CDicInstance() = default;

CDicInstance::~CDicInstance() {
  // Handle objects, then the sets (without write-back: callers flush first when learning data
  // is to survive), then the environment with its shared view.
  pSrcFile.reset();
  pDstFile.reset();
  pSrcSet.reset();
  pDstSet.reset();
  pOldReader.reset();
  // Members are destroyed in reverse order of declaration and env is declared after pSet, so
  // without this loop env would be gone before the sets are.
  for (auto& s : pSet) s.reset();
}

// Null stands for two cases, a slot number out of range and a valid slot that holds no set.
// Callers that report them differently check bValidSlot first.
CDicSet* CDicInstance::pGetSet(int slot) const {
  return bValidSlot(slot) ? pSet[slot].get() : nullptr;
}

CDicSet* CDicInstance::pCurSet() { return pGetSet(env.nCurSlot); }

// Copies just the leading int, so the record can be of any type that begins with its slot number.
// A missing block or record gives -1, which the callers' bValidSlot checks turn away.
int CDicInstance::SlotFromRecord(const DICPARAM* p) {
  if (p == nullptr || p->pRec2 == nullptr) return -1;
  int32_t slot;
  std::memcpy(&slot, p->pRec2, sizeof(slot));
  return slot;
}

bool CDicInstance::bInit(const char16_t* folder1, const char16_t* folder2) {
  env.Reset(folder1, folder2);
  return true;
}

// This read can also write: when the set reports bNoUserFile while its flag is on, the flag is
// switched off through env before it is returned. An invalid slot reads as 0.
int32_t CDicInstance::nReadSlotFlag(int slot) {
  if (!bValidSlot(slot)) return 0;
  CDicSet* set = pSet[slot].get();
  if (set != nullptr && set->bNoUserFile() && env.desc[slot].bOn != 0) env.SetSlotOn(slot, 0);
  return env.desc[slot].bOn;
}

bool CDicInstance::bCommand(int32_t code, DICPARAM* p) {
  switch (code) {
    case DICCMD_GETSETPATHS:
    case DICCMD_OPENSET:
    case DICCMD_GETSETTITLES:
    case DICCMD_GETDICTITLE:
    case DICCMD_GETHINSHINAMES:
    case DICCMD_INSPECTDIC:
    case DICCMD_CREATEDIC:
    case DICCMD_OPENCURSET:
    case DICCMD_FLUSHCURSET:
    case DICCMD_CLOSECURSET:
    case DICCMD_REGISTERWORD:
    case DICCMD_DELETEWORD:
    case DICCMD_ISSETOPEN:
    case DICCMD_CHECKCURSET:
    case DICCMD_CHECKSET:
      return bSetCommand(code, p);
    // Unknown codes also land here and end in the default case of bEnvCommand, which sets
    // DICERR_BADARG.
    default:
      return bEnvCommand(code, p);
  }
}

bool CDicInstance::bEnvCommand(int32_t code, DICPARAM* p) {
  // The three codes accepted here appear again in the switch below for callers that do pass a
  // block, so a change to one of them has to be made in both places.
  if (p == nullptr) {
    // Only the commands without fields can run without a block.
    if (code == DICCMD_RELEASESHARED) {
      ReleaseShared();
      return true;
    }
    if (code == DICCMD_RELOADSETS) return bReloadSets();
    if (code == DICCMD_RESTORESET) {
      env.nCurSlot = env.nPrevSlot;
      return true;
    }
    SetDicError(DICERR_BADARG);
    return false;
  }
  DICSEARCHOPT& o = env.opt;
  // Worked out for every code, giving -1 where the block has no record. The codes that choose the
  // current or selected set take their slot from p->nValue instead.
  const int slot = SlotFromRecord(p);
  switch (code) {
    case DICCMD_GETSETNAME:
      // The caller's buffer must have room for kSetNameChars characters. With a bad slot or no
      // buffer nothing is copied and the result is still true.
      if (bValidSlot(slot) && p->pBuf != nullptr)
        CopyWideBounded(static_cast<char16_t*>(p->pBuf), kSetNameChars, env.desc[slot].szName);
      return true;
    case DICCMD_SETSETNAME:
      if (bValidSlot(slot) && p->pBuf != nullptr) {
        // Longer names are cut to the 64 characters the descriptor holds.
        CopyWideBounded(env.desc[slot].szName, kSetNameChars,
                        static_cast<const char16_t*>(p->pBuf));
        env.PublishSlotDesc(slot);
      }
      return true;
    case DICCMD_GETSHARING:
      p->nFlag = env.bSharing;
      return true;
    case DICCMD_SETSHARING:
      return bSetSharing(p);
    case DICCMD_RELEASESHARED:
      ReleaseShared();
      return true;
    case DICCMD_GETSLOTFLAG:
      p->nValue = nReadSlotFlag(slot);
      return true;
    case DICCMD_SETSLOTFLAG: {
      // Values other than 0 and 1 are ignored before nOldValue is written, so the block comes back
      // unchanged.
      if (!bValidSlot(slot) || (p->nValue != 0 && p->nValue != 1)) return true;
      int32_t v = p->nValue;
      CDicSet* set = pSet[slot].get();
      // Same rule as in nReadSlotFlag: asking for 1 on a set without a user file stores 0 and
      // still returns true.
      if (set != nullptr && set->bNoUserFile()) v = 0;
      p->nOldValue = env.desc[slot].bOn;
      env.SetSlotOn(slot, v);
      return true;
    }
    case DICCMD_GETLEARNOPT:
      // nType picks one entry of nLearnOpt. A bad slot or index reads as 0, which looks the same
      // as a stored 0.
      p->nValue = bValidSlot(slot) && p->nType >= 0 && p->nType < kLearnOptCount
                      ? env.desc[slot].nLearnOpt[p->nType]
                      : 0;
      return true;
    case DICCMD_SETLEARNOPT:
      // Everything is checked before the first write, because nType indexes the array directly.
      // Accepted values are 0 to 3.
      if (!bValidSlot(slot) || p->nType < 0 || p->nType >= kLearnOptCount || p->nValue < 0 ||
          p->nValue > 3)
        return true;
      p->nOldValue = env.desc[slot].nLearnOpt[p->nType];
      env.desc[slot].nLearnOpt[p->nType] = p->nValue;
      env.PublishSlotDesc(slot);
      return true;
    case DICCMD_GETSLOTVALUE8:
      p->nValue = bValidSlot(slot) ? env.desc[slot].nValue8 : 0;
      return true;
    case DICCMD_SETSLOTVALUE8:
      if (!bValidSlot(slot) || p->nValue < 0 || p->nValue > 2) return true;
      p->nOldValue = env.desc[slot].nValue8;
      env.desc[slot].nValue8 = p->nValue;
      env.PublishSlotDesc(slot);
      return true;
    case DICCMD_GETSLOTVALUE9:
      p->nValue = bValidSlot(slot) ? env.desc[slot].nValue9 : 0;
      return true;
    case DICCMD_SETSLOTVALUE9:
      if (!bValidSlot(slot)) return true;
      p->nOldValue = env.desc[slot].nValue9;
      env.desc[slot].nValue9 = p->nValue;
      env.PublishSlotDesc(slot);
      return true;
    case DICCMD_GETENV:
    case DICCMD_SETENV: {
      auto* rec = static_cast<DICSEARCHOPT*>(p->pBuf);
      if (rec == nullptr) return true;
      // The record's own mask chooses the fields in both directions, so the caller fills in nMask
      // even for a get. Fields whose bit is clear keep their contents on the receiving side.
      const uint32_t mask = static_cast<uint32_t>(rec->nMask) & 0xFF;
      const bool get = code == DICCMD_GETENV;
      // One list of copies serves both codes: a get goes from the engine's options to the record,
      // a set from the record to the options.
      DICSEARCHOPT& from = get ? o : *rec;
      DICSEARCHOPT& to = get ? *rec : o;
      if (mask & DICENV_OPT1) to.nSearchMode = from.nSearchMode;
      if (mask & DICENV_OPT2) to.nWidthConv = from.nWidthConv;
      if (mask & DICENV_OPT3) to.nWidthSel = from.nWidthSel;
      if (mask & DICENV_PUNCT)
        CopyBytesBounded(to.szHalfSymbols, sizeof(to.szHalfSymbols), from.szHalfSymbols);
      if (mask & DICENV_STR2)
        CopyBytesBounded(to.szSecondSet, sizeof(to.szSecondSet), from.szSecondSet);
      if (mask & DICENV_OPT4) to.nKindMask = from.nKindMask;
      if (mask & DICENV_OPT5) to.nPairFlags = from.nPairFlags;
      return true;
    }
    case DICCMD_GETCURSET:
      p->nValue = env.nCurSlot;
      return true;
    // Moves the current slot alone, so the choice can be undone. After DICCMD_SELECTSET with 2,
    // this code with 5 gives current 5 and previous 2, and DICCMD_RESTORESET brings current back
    // to 2. The slot number is checked, but the slot may be empty.
    case DICCMD_SETCURSET:
      if (!bValidSlot(p->nValue)) {
        SetDicError(DICERR_BADARG);
        return false;
      }
      p->nOldValue = env.nCurSlot;
      env.nCurSlot = p->nValue;
      return true;
    case DICCMD_GETPREVSET:
      p->nValue = env.nPrevSlot;
      return true;
    case DICCMD_SELECTSET:
      if (!bValidSlot(p->nValue)) {
        SetDicError(DICERR_BADARG);
        return false;
      }
      // The old value reported is the previously selected slot, not a current slot set for a while
      // by DICCMD_SETCURSET.
      p->nOldValue = env.nPrevSlot;
      env.nCurSlot = env.nPrevSlot = p->nValue;
      env.PublishSelectedSlot(p->nValue);
      return true;
    case DICCMD_RESTORESET:
      env.nCurSlot = env.nPrevSlot;
      return true;
    case DICCMD_GETOPT1:
      p->nValue = o.nSearchMode;
      return true;
    case DICCMD_SETOPT1:
      p->nOldValue = o.nSearchMode;
      o.nSearchMode = p->nValue;
      return true;
    case DICCMD_GETOPT5:
      p->nValue = o.nPairFlags;
      return true;
    case DICCMD_SETOPT5:
      p->nOldValue = o.nPairFlags;
      o.nPairFlags = p->nValue;
      return true;
    case DICCMD_GETOPT2:
      p->nFlag = o.nWidthConv;
      return true;
    case DICCMD_SETOPT2:
      p->nOldFlag = o.nWidthConv;
      o.nWidthConv = p->nFlag;
      return true;
    // The comparisons that pick the shift depend on the code numbers running in order: the LO
    // pair, then the MID pair, then the HI pair.
    case DICCMD_GETOPT3LO:
    case DICCMD_GETOPT3MID:
    case DICCMD_GETOPT3HI:
    case DICCMD_SETOPT3LO:
    case DICCMD_SETOPT3MID:
    case DICCMD_SETOPT3HI: {
      // Each byte is passed in place (not shifted); a setter keeps the other two bytes and
      // clears bits 24-31.
      const uint32_t shift = code <= DICCMD_SETOPT3LO ? 0 : code <= DICCMD_SETOPT3MID ? 8 : 16;
      const uint32_t mask = 0xFFu << shift;
      if (code == DICCMD_GETOPT3LO || code == DICCMD_GETOPT3MID || code == DICCMD_GETOPT3HI) {
        p->nValue = static_cast<int32_t>(o.nWidthSel & mask);
      } else {
        p->nOldValue = static_cast<int32_t>(o.nWidthSel & mask);
        // With nWidthSel 0x00112233 and the MID setter given 0x4400, the mask is 0xFF00, the old
        // value is 0x2200 and the result is 0x00114433. An unshifted 0x44 would be masked away and
        // leave that byte 0.
        o.nWidthSel = (o.nWidthSel & 0x00FFFFFFu & ~mask) | (static_cast<uint32_t>(p->nValue) & mask);
      }
      return true;
    }
    case DICCMD_GETPUNCT:
      if (p->pBuf != nullptr)
        CopyBytesBounded(static_cast<char*>(p->pBuf), sizeof(o.szHalfSymbols), o.szHalfSymbols);
      return true;
    case DICCMD_SETPUNCT:
      if (p->pBuf != nullptr)
        CopyBytesBounded(o.szHalfSymbols, sizeof(o.szHalfSymbols), static_cast<const char*>(p->pBuf));
      return true;
    case DICCMD_GETSTR2:
      if (p->pBuf != nullptr)
        CopyBytesBounded(static_cast<char*>(p->pBuf), sizeof(o.szSecondSet), o.szSecondSet);
      return true;
    case DICCMD_SETSTR2:
      if (p->pBuf != nullptr)
        CopyBytesBounded(o.szSecondSet, sizeof(o.szSecondSet), static_cast<const char*>(p->pBuf));
      return true;
    case DICCMD_GETOPT4:
      p->nFlag = o.nKindMask & 6;
      return true;
    case DICCMD_SETOPT4:
      p->nOldFlag = o.nKindMask & 6;
      // Any nonzero flag stores 7 and zero stores 1, so bit 0 stays set and the getter then reads
      // 6 or 0. DICCMD_SETENV can store other masks.
      o.nKindMask = p->nFlag != 0 ? 7 : 1;
      return true;
    case DICCMD_RELOADSETS:
      return bReloadSets();
    case DICCMD_GETFOLDERS:
      // Either buffer may be null and is then skipped. One that is given must hold kMaxFolderChars
      // + 1 characters.
      if (p->pBuf != nullptr)
        CopyWideBounded(static_cast<char16_t*>(p->pBuf), kMaxFolderChars + 1, env.szFolder1.c_str());
      if (p->pBuf2 != nullptr)
        CopyWideBounded(static_cast<char16_t*>(p->pBuf2), kMaxFolderChars + 1, env.szFolder2.c_str());
      return true;
    case DICCMD_SETFOLDERS:
      // The mapped shared block keeps its name until the next DICCMD_INIT.
      return env.bSetFolders(static_cast<const char16_t*>(p->pBuf),
                             static_cast<const char16_t*>(p->pBuf2));
    case DICCMD_GETPREFDIC:
      p->nFlag = env.bPrefDic;
      p->nValue = env.nPrefDic;
      return true;
    case DICCMD_SETPREFDIC:
      env.bPrefDic = p->nFlag;
      env.nPrefDic = p->nValue;
      return true;
    default:
      SetDicError(DICERR_BADARG);
      return false;
  }
}

bool CDicInstance::bSetSharing(DICPARAM* p) {
  p->nOldFlag = env.bSharing;
  // Without a shared block the requested flag is not stored, and the loop below attaches the
  // caches again with the old setting.
  if (env.bHasSharedBlock()) {
    env.bSharing = p->nFlag;
    env.PublishSharing();
  }
  for (int s = 0; s < kSlotCount; ++s) {
    CDicSet* set = pSet[s].get();
    if (set == nullptr) continue;
    set->bAttachRegCache(env.bSharing != 0, s, BuildRegCacheName(s, env.szFolder1, env.szFolder2));
  }
  return true;
}

// The sets stay in their slots; the shared block is unmapped and their caches are detached.
void CDicInstance::ReleaseShared() {
  env.UnmapSharedBlock();
  for (auto& set : pSet) {
    if (set != nullptr) set->DetachRegCache();
  }
}

bool CDicInstance::bReloadSets() {
  bool paths_differ = false;
  // False here means there was nothing to take over, which counts as success. If settings were
  // taken but the paths are the same, the sets are kept as they are.
  if (!env.bTakeSharedSettings(&paths_differ)) return true;
  if (!paths_differ) return true;
  env.TakeSharedPaths();
  bool ok = true;
  for (int s = 0; s < kSlotCount; ++s) {
    DestroySlotSet(s, false);
    // A slot without a system dictionary fails to build too, but that is an ordinary empty slot,
    // so running out of memory is the one failure reported. The loop carries on so the remaining
    // slots are still built.
    if (!bBuildSlotSet(s) && GetDicError() == DICERR_NOMEMORY) ok = false;
  }
  return ok;
}

}  // namespace ovra::dic
