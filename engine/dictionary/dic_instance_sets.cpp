// The bDicCommand codes that work on set slots and single dictionary files.
#include <cstring>
#include <new>

#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_instance.h"
#include "engine/dictionary/dic_resources.h"
#include "engine/dictionary/dic_set.h"
#include "engine/dictionary/dic_slot.h"
#include "engine/dictionary/sys_dic_file.h"
#include "engine/dictionary/user_dic_file.h"
#include "platform/cp932.h"
#include "platform/file.h"

namespace ovra::dic {

bool CDicInstance::bSetCommand(int32_t code, DICPARAM* p) {
  // Flushing and closing the current set read nothing from the block, so these two codes may come
  // without one.
  if (p == nullptr && code != DICCMD_FLUSHCURSET && code != DICCMD_CLOSECURSET) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  switch (code) {
    case DICCMD_GETSETPATHS:
      return bGetSetPaths(p);
    case DICCMD_OPENSET:
      return bOpenSet(p);
    case DICCMD_GETSETTITLES:
      return bGetSetTitles(p);
    case DICCMD_GETDICTITLE:
      return bGetDicTitle(p);
    case DICCMD_GETHINSHINAMES:
      return bGetHinshiNames(p);
    case DICCMD_INSPECTDIC:
      return bInspectDic(p);
    case DICCMD_CREATEDIC:
      if (p->pRec == nullptr) {
        SetDicError(DICERR_BADARG);
        return false;
      }
      // pRec is the path, nFlag chooses a user dictionary, and pBuf is the title, which may be
      // null.
      return bCreateDicFile(static_cast<const char*>(p->pRec), p->nFlag != 0, p->pBuf);
    case DICCMD_OPENCURSET: {
      CDicSet* set = pCurSet();
      if (set == nullptr) {
        SetDicError(DICERR_NOSET);
        return false;
      }
      // The access mode has to be accepted before the files are opened with it; if it is refused,
      // nothing is opened.
      return set->bSetAccess(static_cast<uint32_t>(p->nValue)) && set->bOpenAll();
    }
    case DICCMD_FLUSHCURSET: {
      CDicSet* set = pCurSet();
      if (set == nullptr) {
        SetDicError(DICERR_NOSET);
        return false;
      }
      if (set->bFlush()) return true;
      // A set that could not be written back has its slot flag turned off as well as the command
      // failing.
      env.SetSlotOn(env.nCurSlot, 0);
      return false;
    }
    case DICCMD_CLOSECURSET: {
      CDicSet* set = pCurSet();
      if (set == nullptr) {
        SetDicError(DICERR_NOSET);
        return false;
      }
      // The set object stays in its slot, so DICCMD_ISSETOPEN still answers 1 after this and
      // DICCMD_OPENCURSET can open it again.
      set->Close();
      return true;
    }
    case DICCMD_REGISTERWORD:
      return bRegisterWord(p);
    case DICCMD_DELETEWORD:
      return bDeleteWord(p);
    case DICCMD_ISSETOPEN: {
      const int slot = SlotFromRecord(p);
      // The answer says that the slot holds a set, not that its files are open. An invalid slot
      // answers 0.
      p->nFlag = pGetSet(slot) != nullptr ? 1 : 0;
      return true;
    }
    case DICCMD_CHECKCURSET: {
      CDicSet* set = pCurSet();
      p->nFlag = set != nullptr && set->bCheckFiles() ? 1 : 0;
      return true;
    }
    case DICCMD_CHECKSET: {
      // This code takes the slot from nValue, unlike DICCMD_ISSETOPEN, which takes it from the
      // record. No set gives 0 rather than an error.
      CDicSet* set = pGetSet(p->nValue);
      p->nFlag = set != nullptr && set->bCheckFiles() ? 1 : 0;
      return true;
    }
    default:
      SetDicError(DICERR_BADARG);
      return false;
  }
}

// Reads the paths stored in env, not the set, so it also works for a slot whose set could not be
// built. Null pointers in the record are skipped, and the other buffers must hold kMaxPathBytes +
// 1 bytes.
bool CDicInstance::bGetSetPaths(DICPARAM* p) {
  auto* rec = static_cast<DICSETPATHS*>(p->pRec2);
  if (rec == nullptr || !bValidSlot(rec->nSlot)) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  for (int i = 0; i < kDicsPerSet; ++i) {
    if (rec->pszPath[i] == nullptr) continue;
    CopyBytesBounded(rec->pszPath[i], kMaxPathBytes + 1, env.szPath[rec->nSlot][i].c_str());
  }
  return true;
}

void CDicInstance::DestroySlotSet(int slot, bool clear_cache) {
  if (pSet[slot] == nullptr) return;
  // Opening a slot anew empties its cache first (a shared cache for every process); a reload
  // only follows what another process set up and leaves the cache to the others.
  if (clear_cache) pSet[slot]->ClearRegCache();
  pSet[slot].reset();
}

// Path 0 is the user dictionary, path 1 the system dictionary, and the rest are auxiliary ones.
// The set is prepared in a local pointer and moved into the slot after all its paths are accepted,
// so a half-prepared set is not left there. Both callers empty the slot first, which is why a
// failure leaves it empty.
bool CDicInstance::bBuildSlotSet(int slot) {
  const std::string* paths = env.szPath[slot];
  if (paths[1].empty()) {
    // No system dictionary: the slot stays empty.
    SetDicError(DICERR_NOSYSDIC);
    return false;
  }
  std::unique_ptr<CDicSet> set(new (std::nothrow) CDicSet());
  if (set == nullptr) {
    SetDicError(DICERR_NOMEMORY);
    return false;
  }
  if (!set->bSetUserDic(paths[0])) return false;
  if (!set->bSetSysDic(paths[1]) || !set->bSetAuxDics(paths + 2)) return false;
  // The cache name is built from the slot and both folders, exactly as in bSetSharing. The two
  // calls must stay alike, or a change of sharing would attach a different cache.
  set->bAttachRegCache(env.bSharing != 0, slot,
                       BuildRegCacheName(slot, env.szFolder1, env.szFolder2));
  pSet[slot] = std::move(set);
  return true;
}

bool CDicInstance::bOpenSet(DICPARAM* p) {
  const auto* rec = static_cast<const DICSETPATHS*>(p->pRec2);
  if (rec == nullptr || !bValidSlot(rec->nSlot)) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  const int slot = rec->nSlot;
  // Paths longer than a path can be (or unterminated within it) are refused before anything
  // changes: they could be neither stored nor shared without cutting them.
  std::string paths[kDicsPerSet];
  for (int i = 0; i < kDicsPerSet; ++i) {
    // A length above the limit marks a path that is too long or has no terminator in range. The
    // user path has its own limit, and an empty path is kept as an empty string.
    const size_t n = BoundedLen(rec->pszPath[i], kMaxPathBytes);
    const size_t most = i == 0 ? CDicSet::kMaxUserPathBytes : static_cast<size_t>(kMaxPathBytes);
    if (n > most) {
      SetDicError(DICERR_BADARG);
      return false;
    }
    if (n > 0) paths[i].assign(rec->pszPath[i], n);
  }
  DestroySlotSet(slot, true);
  // The new paths are stored and published before the build, so when the build fails the slot is
  // empty but already carries them. The earlier set and its paths are not brought back.
  for (int i = 0; i < kDicsPerSet; ++i) env.szPath[slot][i] = paths[i];
  env.PublishSlotPaths(slot);
  // A set without a system dictionary cannot be opened: the slot stays empty and the command
  // fails with error 17 (not a success with an empty slot).
  return bBuildSlotSet(slot);
}

// The record comes in pBuf here, not in pRec2 as for the path codes. The titles are written
// through the pointers it holds.
bool CDicInstance::bGetSetTitles(DICPARAM* p) {
  const auto* rec = static_cast<const DICSETTITLES*>(p->pBuf);
  if (rec == nullptr || !bValidSlot(rec->nSlot)) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  CDicSet* set = pGetSet(rec->nSlot);
  if (set == nullptr) {
    SetDicError(DICERR_NOSET);
    return false;
  }
  return set->bGetTitles(rec->pszTitle);
}

bool CDicInstance::bGetDicTitle(DICPARAM* p) {
  const auto* path = static_cast<const char*>(p->pRec);
  auto* out = static_cast<char16_t*>(p->pBuf);
  const size_t n = BoundedLen(path, kMaxPathBytes);
  // An empty path is an error here, whereas bInspectPath treats it as a file that does not exist.
  if (path == nullptr || out == nullptr || n == 0 || n > static_cast<size_t>(kMaxPathBytes)) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  CSysDicFile file;
  file.bSetName(platform::cp932::ToUtf16(std::string_view(path, n)));
  file.bSetAccess(kDicAccessRead);
  // The title takes 64 bytes and may fill them all. The extra byte, set to 0 again after the read,
  // makes strlen stop at 64 at the latest.
  uint8_t raw[65] = {};
  if (!file.bGetTitle(raw)) return false;
  file.bCloseDic();
  raw[64] = 0;
  const std::u16string wide = platform::cp932::ToUtf16(
      std::string_view(reinterpret_cast<const char*>(raw), std::strlen(reinterpret_cast<const char*>(raw))));
  // The caller's buffer must hold kTitleChars characters.
  CopyWideBounded(out, kTitleChars, wide.c_str());
  return true;
}

bool CDicInstance::bGetHinshiNames(DICPARAM* p) {
  // Set up front so that a false result from either return below carries an error. It means
  // nothing when the result is true.
  SetDicError(DICERR_BADARG);
  auto* table = static_cast<DICHINSHINAME*>(p->pBuf);
  if (table == nullptr) return false;
  // The qualified name is needed: inside the class the plain name finds this method and not the
  // free function.
  return ovra::dic::bGetHinshiNames(table);
}

bool CDicInstance::bInspectPath(const char* path, DICINSPECT* out, int32_t* flag12,
                                CSysDicFile* file) {
  // Cleared before the path is checked, so the caller gets zeros even when the result is false.
  std::memset(out, 0, sizeof(*out));
  const size_t n = BoundedLen(path, kMaxPathBytes);
  if (path == nullptr || n > static_cast<size_t>(kMaxPathBytes)) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  const std::u16string wide = platform::cp932::ToUtf16(std::string_view(path, n));
  platform::FileInfo info;
  // An empty path or a missing file is a valid answer: the result is true with bExists at 0.
  if (n == 0 || !platform::Ok(platform::GetFileInfo(wide, &info))) return true;
  out->bExists = 1;
  out->nAttributes = static_cast<int32_t>(info.attributes);
  file->bSetName(wide);
  file->bSetAccess(kDicAccessRead);
  uint32_t kind = 0, user = 0;
  // A file of unknown format also gives true, with its existence and attributes filled in and
  // *flag12 left as the caller set it.
  if (!file->bGetDicKind(&kind, &user)) return true;
  out->bRecognised = 1;
  out->nKind = static_cast<int32_t>(kind);
  out->bUserDic = static_cast<int32_t>(user);
  *flag12 = 1;
  // Recognised files report 1, except system dictionaries of these two kinds, which report a word
  // from their extended header.
  if (user == 0 && (kind == kDicKindV7 || kind == kDicKindCurrent))
    *flag12 = static_cast<int32_t>(file->ExtHeader().nWord90());
  return true;
}

bool CDicInstance::bInspectDic(DICPARAM* p) {
  auto* out = static_cast<DICINSPECT*>(p->pBuf);
  if (out == nullptr) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  CSysDicFile file;
  // Starts from the caller's value, so nFlag comes back unchanged when the file is missing or not
  // recognised.
  int32_t flag12 = p->nFlag;
  if (!bInspectPath(static_cast<const char*>(p->pRec), out, &flag12, &file)) return false;
  p->nFlag = flag12;
  return true;
}

bool CDicInstance::bCreateDicFile(const char* path, bool user, const void* header) {
  const size_t n = BoundedLen(path, kMaxPathBytes);
  if (path == nullptr || n == 0 || n > static_cast<size_t>(kMaxPathBytes)) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  // The header record is the new dictionary's title (zero-terminated, system code page).
  uint8_t title[64] = {};
  if (header != nullptr) {
    const auto* t = static_cast<const uint8_t*>(header);
    // Stops at 63 bytes so that the last byte of the title stays 0; a 70-byte title keeps its
    // first 63. Without a header the title is all zeros.
    for (size_t i = 0; i < 63 && t[i] != 0; ++i) title[i] = t[i];
  }
  return CSysDicFile::bCreateNew(platform::cp932::ToUtf16(std::string_view(path, n)), title, user);
}

bool CDicInstance::bRegisterWord(DICPARAM* p) {
  // Keeps the error in nLastRegError as well, so it can still be asked for after later calls
  // change the general error.
  auto fail = [&](uint32_t err) {
    nLastRegError = err;
    SetDicError(err);
    return false;
  };
  CDicSet* set = pCurSet();
  if (set == nullptr) return fail(DICERR_NOSET);
  const auto* key = static_cast<const DICWORDKEY*>(p->pBuf);
  if (key == nullptr || key->pYomi == nullptr || key->pHyoki == nullptr) return fail(DICERR_BADARG);
  if (!set->bSetAccess(kDicAccessReadWrite) || !set->bOpenAll()) return fail(GetDicError());
  const DICSETENV senv{&env.opt, env.bPrefDic, env.nPrefDic};
  const bool added = set->bAddWord(*key, senv, nullptr, nullptr, false);
  // Saved at once because the calls below can replace the current error.
  const uint32_t add_error = added ? 0 : GetDicError();
  // A duplicate is remembered too, since the word is in the dictionary either way. The command
  // still flushes, then returns false with DICERR_DUPLICATE.
  if (added || add_error == DICERR_DUPLICATE) set->bRememberWord(*key);
  const bool flushed = set->bFlush();
  // Back to shared reading, so other processes can open the user dictionary again.
  set->bSetAccess(kDicAccessRead);
  // A failed flush is reported ahead of a failed add.
  if (!flushed) return fail(GetDicError());
  if (!added) return fail(add_error);
  return true;
}

// Follows the same steps as bRegisterWord, from read-write access through the flush and back to
// reading, but leaves nLastRegError alone.
bool CDicInstance::bDeleteWord(DICPARAM* p) {
  CDicSet* set = pCurSet();
  if (set == nullptr) {
    SetDicError(DICERR_NOSET);
    return false;
  }
  const auto* key = static_cast<const DICWORDKEY*>(p->pBuf);
  if (key == nullptr || key->pYomi == nullptr || key->pHyoki == nullptr) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  if (!set->bSetAccess(kDicAccessReadWrite) || !set->bOpenAll()) return false;
  const DICSETENV senv{&env.opt, env.bPrefDic, env.nPrefDic};
  const bool deleted = set->bDeleteWord(*key, senv);
  // Kept aside so that the reason for a failed delete survives the flush and the change of access,
  // and can be set again at the end.
  const uint32_t err = deleted ? 0 : GetDicError();
  const bool flushed = set->bFlush();
  set->bSetAccess(kDicAccessRead);
  if (!flushed) return false;
  if (!deleted) {
    SetDicError(err);
    return false;
  }
  return true;
}

}  // namespace ovra::dic
