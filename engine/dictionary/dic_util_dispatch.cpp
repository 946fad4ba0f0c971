// bDicUtCommand: utility handles (a set slot, one dictionary file or one set given by paths, as
// source or target, or an older-format file through the outside converter) and the routing of
// the word, comment and example commands to the object a handle names.
#include <cstring>
#include <new>

#include "engine/dictionary/dic_attr.h"
#include "engine/dictionary/dic_enum_state.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_instance.h"
#include "engine/dictionary/dic_old_reader.h"
#include "engine/dictionary/dic_set.h"
#include "engine/dictionary/sys_dic_file.h"
#include "engine/dictionary/user_dic_file.h"
#include "platform/cp932.h"
#include "platform/file.h"

namespace ovra::dic {

namespace {

// What a handle's nKind stands for. Write-slot and target handles take the commands that change
// words, read-slot and source handles the listings; kNone covers a value that matches no kind.
enum class HKind { kNone, kWriteSlot, kReadSlot, kTargetFile, kTargetSet, kSourceFile, kSourceSet, kOld };

// Splits nKind into its sort and slot. A slot handle is told by its top four bits and carries the
// slot in its low four, so DICUTK_READSLOT + 3 gives kReadSlot and slot 3. The other kinds must
// match as a whole value; *slot is set for them too but means nothing.
HKind Classify(uint32_t kind, int* slot) {
  kind &= ~DICUTK_IGNOREDBIT;
  *slot = static_cast<int>(kind & 0xF);
  switch (kind & 0xF0000000u) {
    case DICUTK_WRITESLOT:
      return HKind::kWriteSlot;
    case DICUTK_READSLOT:
      return HKind::kReadSlot;
    default:
      break;
  }
  switch (kind) {
    case DICUTK_TARGETFILE: return HKind::kTargetFile;
    case DICUTK_TARGETSET: return HKind::kTargetSet;
    case DICUTK_SOURCEFILE: return HKind::kSourceFile;
    case DICUTK_SOURCESET: return HKind::kSourceSet;
    case DICUTK_OLDFILE: return HKind::kOld;
    default: return HKind::kNone;
  }
}

// Reading bounds and start position for the example commands. bUtExamples leaves pointers to them
// in the caller's position record after it returns, so they need static storage.
const uint8_t kYoreiLow[] = "#";
const uint8_t kYoreiHigh[] = {0xE5, 0};
const uint8_t kYoreiStart[] = "!";
std::u16string WidePath(const char* path, size_t n) {
  return platform::cp932::ToUtf16(std::string_view(path, n));
}

// The paths of a set handle, checked for their length (DICERR_BADARG).
bool CopySetPaths(const DICSETPATHS* paths, std::string out[kDicsPerSet]) {
  // Entry i of the handle's list goes to out[i]. A length of 0 leaves out[i] untouched, which is
  // an empty string with both callers; one path over kMaxPathBytes refuses the whole list.
  if (paths == nullptr) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  for (int i = 0; i < kDicsPerSet; ++i) {
    const size_t m = BoundedLen(paths->pszPath[i], kMaxPathBytes);
    if (m > static_cast<size_t>(kMaxPathBytes)) {
      SetDicError(DICERR_BADARG);
      return false;
    }
    if (m > 0) out[i].assign(paths->pszPath[i], m);
  }
  return true;
}

}  // namespace

// Handles the commands that work without an open object and sends all other codes to bUtRoute,
// which demands one. p is read without a test, so it must point to a parameter record.
bool CDicInstance::bUtCommand(int32_t code, DICUTPARAM* p) {
  switch (code) {
    case DICUT_CHECKDIC:
      return bUtCheck(p);
    case DICUT_OPENDIC:
      return bUtOpen(p);
    case DICUT_CLOSEDIC:
      return bUtClose(p);
    case DICUT_NOP522:
      return true;
    case DICUT_CREATEDICFILE:
      return bUtCreateFile(p);
    // The answer is TRUE even when nothing was packed: a null pRec80 or a part of speech that
    // bFromHinshi refuses leaves the record as it was.
    case DICUT_PACKATTR: {
      CDicAttr attr;
      if (p->pRec80 != nullptr && attr.bFromHinshi(p->nArg40))
        attr.bPack(static_cast<uint8_t*>(p->pRec80), CDicAttr::kMaxSize);
      return true;
    }
    case DICUT_UPDATEHEADER:
      return bUtUpdateHeader(p);
    case DICUT_GETDICKIND:
      return bUtGetDicKind(p);
    default:
      return bUtRoute(code, p);
  }
}

// Drops the objects without the bWriteBack and bFlush calls that bUtClose makes. The sets in the
// slots stay, only their open marks go back to -1. A caller's handle keeps its nKind, so a later
// command on a dropped file or set finds no object and fails in bUtRoute.
void CDicInstance::CloseAllHandles() {
  pOldReader.reset();
  pSrcFile.reset();
  pDstFile.reset();
  pSrcSet.reset();
  pDstSet.reset();
  nReadSlot = nWriteSlot = -1;
}

// Writes back what the handle names, then lets go of it. The result is that of the write-back; a
// handle whose object is already gone closes with TRUE.
bool CDicInstance::bUtClose(DICUTPARAM* p) {
  auto* h = static_cast<DICUTHANDLE*>(p->pHandle);
  if (h == nullptr) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  int slot = 0;
  bool ok = true;
  switch (Classify(static_cast<uint32_t>(h->nKind), &slot)) {
    case HKind::kOld:
      if (pOldReader != nullptr) ok = pOldReader->bClose();
      pOldReader.reset();
      break;
    case HKind::kWriteSlot:
    case HKind::kReadSlot: {
      const bool write = (static_cast<uint32_t>(h->nKind) & 0xF0000000u) == DICUTK_WRITESLOT;
      // The set itself belongs to the slot and outlives the handle, so it is flushed and returned
      // to read access, not deleted. The open mark is cleared even when the slot holds no set any
      // more, or the slot could not be opened again.
      if (CDicSet* set = pGetSet(slot)) {
        ok = set->bFlush();
        set->bSetAccess(kDicAccessRead);
      }
      (write ? nWriteSlot : nReadSlot) = -1;
      break;
    }
    case HKind::kTargetFile:
      if (pDstFile != nullptr) ok = pDstFile->bWriteBack();
      pDstFile.reset();
      break;
    case HKind::kSourceFile:
      if (pSrcFile != nullptr) ok = pSrcFile->bWriteBack();
      pSrcFile.reset();
      break;
    case HKind::kTargetSet:
      if (pDstSet != nullptr) ok = pDstSet->bFlush();
      pDstSet.reset();
      break;
    case HKind::kSourceSet:
      if (pSrcSet != nullptr) ok = pSrcSet->bFlush();
      pSrcSet.reset();
      break;
    case HKind::kNone:
      SetDicError(DICERR_BADARG);
      return false;
  }
  // The handle is spent even when the write-back failed, because its object or slot mark has been
  // given up by now; ok merely carries the failure to the caller.
  h->nKind = 0;
  return ok;
}

// Works in two stages. The first chooses the object and records it in h->nKind; the second opens
// it and returns a count in nArg48. nSlot other than -1 names a slot and is finished in the first
// stage; otherwise a non-null pszPath names one file, and a null one means the set listed in
// pPaths.
bool CDicInstance::bUtOpen(DICUTPARAM* p) {
  auto* h = static_cast<DICUTHANDLE*>(p->pHandle);
  if (h == nullptr) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  const uint32_t access = static_cast<uint32_t>(p->nArg44);
  const int32_t format = p->nArg40;
  // Any access value other than DICACCESS_READ is handled as a write open and uses the target
  // objects.
  const bool read = access == DICACCESS_READ;
  // Undoes a half-finished open through bUtClose, which finds the object by h->nKind. The error
  // code is saved around it because closing can set another one and would hide the real cause.
  auto fail = [&]() {
    const uint32_t err = GetDicError();
    if (h->nKind != 0) {
      DICUTPARAM close{};
      close.pHandle = h;
      bUtClose(&close);
    }
    SetDicError(err);
    return false;
  };
  // Cleared before the checks, so that a refused open leaves the handle marked as not open instead
  // of carrying a kind from earlier use.
  h->nKind = 0;
  if (h->nSlot != -1) {
    const int slot = h->nSlot;
    if (slot < 0 || slot >= kSlotCount) {
      SetDicError(DICERR_BADARG);
      return false;
    }
    int32_t& recorded = read ? nReadSlot : nWriteSlot;
    // The low four bits of a mark hold the slot. With nReadSlot at DICUTK_READSLOT + 2, a second
    // read open of slot 2 is refused, while a write open of slot 2 is tested against nWriteSlot
    // and can go on.
    if (recorded != -1 && (recorded & 0xF) == slot) {
      SetDicError(DICERR_INUSE);
      return false;
    }
    recorded = static_cast<int32_t>((read ? DICUTK_READSLOT : DICUTK_WRITESLOT) + slot);
    // Recorded before the set is looked up, so that fail() can hand the handle to bUtClose, which
    // puts the slot mark back to -1.
    h->nKind = recorded;
    CDicSet* set = pGetSet(slot);
    if (set == nullptr) {
      SetDicError(DICERR_NOSET);
      return fail();
    }
    set->ForgetLoaded();
    if (!set->bSetAccess(access) || !set->bOpenAll()) return fail();
    p->nArg48 = set->nUserBlockCount();
    return true;
  }
  const size_t n = BoundedLen(h->pszPath, kMaxPathBytes);
  if (h->pszPath != nullptr && n > static_cast<size_t>(kMaxPathBytes)) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  const bool by_file = h->pszPath != nullptr;
  // A read open with a format of 11 or less goes to the older-format reader; all else uses the
  // engine's own file and set classes. A write open with format 5 also enters here, but the second
  // stage refuses it with DICERR_NOSET and fail() drops the new object.
  if (!read || format > 11) {
    // There is one file and one set for each direction. A source and a target can therefore be
    // open together, but a second handle of the same sort gets DICERR_INUSE until the first is
    // closed.
    std::unique_ptr<CSysDicFile>& file = read ? pSrcFile : pDstFile;
    std::unique_ptr<CDicSet>& set = read ? pSrcSet : pDstSet;
    if (by_file) {
      if (file != nullptr) {
        SetDicError(DICERR_INUSE);
        return false;
      }
      DICINSPECT info;
      int32_t flag12 = 0;
      CSysDicFile probe;
      // The inspection comes first because its bUserDic result decides which class is created;
      // flag12 and probe are not used further here.
      if (!CDicInstance::bInspectPath(h->pszPath, &info, &flag12, &probe)) return false;
      file.reset(info.bUserDic != 0 ? new (std::nothrow) CUserDicFile()
                                    : new (std::nothrow) CSysDicFile());
      if (file == nullptr) {
        SetDicError(DICERR_NOMEMORY);
        return false;
      }
      h->nKind = static_cast<int32_t>(read ? DICUTK_SOURCEFILE : DICUTK_TARGETFILE);
    } else {
      if (set != nullptr) {
        SetDicError(DICERR_INUSE);
        return false;
      }
      std::string sp[kDicsPerSet];
      // Copied before the set is created, so that a bad path list returns without leaving an
      // object behind that no handle names.
      if (!CopySetPaths(h->pPaths, sp)) return false;
      set.reset(new (std::nothrow) CDicSet());
      if (set == nullptr) {
        SetDicError(DICERR_NOMEMORY);
        return false;
      }
      h->nKind = static_cast<int32_t>(read ? DICUTK_SOURCESET : DICUTK_TARGETSET);
      // Path 0 is the user dictionary, path 1 the system dictionary, the rest the auxiliary ones.
      // All three calls run before a result is looked at, so a refused system dictionary decides
      // the error code even when another path failed too.
      const bool user_ok = set->bSetUserDic(sp[0]);
      const bool sys_ok = set->bSetSysDic(sp[1]);
      const bool aux_ok = set->bSetAuxDics(sp + 2);
      // A set without a system dictionary cannot be searched: refused with error 17.
      if (!sys_ok) {
        SetDicError(DICERR_NOSYSDIC);
        return fail();
      }
      if (!user_ok || !aux_ok) return fail();
    }
  } else {
    if (pOldReader != nullptr) {
      SetDicError(DICERR_INUSE);
      return false;
    }
    pOldReader.reset(new (std::nothrow) CDicOldReader());
    if (pOldReader == nullptr) {
      SetDicError(DICERR_NOMEMORY);
      return false;
    }
    // Set before bInit, so that a failure there drops the reader through bUtClose; otherwise the
    // next older-format open would find it and answer DICERR_INUSE.
    h->nKind = static_cast<int32_t>(DICUTK_OLDFILE);
    if (!pOldReader->bInit()) return fail();
  }
  // Second stage.
  if (format > 11) {
    if (by_file) {
      // The first stage has filled the member chosen here, since a format above 11 never takes the
      // older-format branch.
      CSysDicFile* file = read ? pSrcFile.get() : pDstFile.get();
      file->bSetName(WidePath(h->pszPath, n));
      file->bSetAccess(access);
      file->bUnload();
      if (!file->bOpenDic()) return fail();
      p->nArg48 = static_cast<int32_t>(file->nGetBlockCount());
    } else {
      CDicSet* set = read ? pSrcSet.get() : pDstSet.get();
      set->ForgetLoaded();
      if (!set->bSetAccess(access) || !set->bOpenAll()) return fail();
      p->nArg48 = set->nUserBlockCount();
    }
    return true;
  }
  // Reached with a format of 11 or less. A write open ends here, as this path can only read;
  // fail() then closes the target object made in the first stage.
  if (pOldReader == nullptr || !read) {
    SetDicError(DICERR_NOSET);
    return fail();
  }
  int32_t count = 0;
  // bOpen receives the handle itself and may alter nKind. The kind is put back before fail(),
  // because bUtClose must see the older-format kind to release the reader; after a success the
  // value bOpen left stays.
  const int32_t converter_kind = h->nKind;
  if (!pOldReader->bOpen(h, format, &count)) {
    h->nKind = converter_kind;
    return fail();
  }
  p->nArg48 = count;
  return true;
}

// Tests a slot, a set given by paths or a single file without opening a handle; h->nKind is
// neither read nor changed. nFlag20 returns 1 when the requested access is possible and 0 when it
// is not, nArg40 the dictionary kind.
bool CDicInstance::bUtCheck(DICUTPARAM* p) {
  auto* h = static_cast<DICUTHANDLE*>(p->pHandle);
  if (h == nullptr) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  const bool rw = static_cast<uint32_t>(p->nArg44) == DICACCESS_READWRITE;
  auto check_set = [&](CDicSet* set) {
    // The user dictionary comes last on purpose of the results: each turn overwrites nFlag20 and
    // nArg40, so the caller sees the values of the last dictionary tested. A dictionary that fails
    // ends the check at once.
    static const int kOrder[kDicsPerSet] = {kSetSys, 1, 2, 3, 4, kSetUser};
    for (int d : kOrder) {
      CSysDicFile* f = set->pDic(d);
      if (f == nullptr) continue;
      // A missing user file is no error. It merely rules out write access, and nArg40 keeps the
      // kind found for an earlier dictionary.
      if (d == kSetUser && set->bNoUserFile()) {
        p->nFlag20 = rw ? 0 : 1;
        continue;
      }
      if (f->GetName().empty()) {
        SetDicError(DICERR_NOSYSDIC);
        return false;
      }
      platform::FileInfo info;
      if (!platform::Ok(platform::GetFileInfo(f->GetName(), &info))) {
        SetDicError(DICERR_NOTFOUND);
        return false;
      }
      if ((info.attributes & platform::kAttrDirectory) != 0) {
        SetDicError(DICERR_BADFORMAT);
        return false;
      }
      // The read-only attribute counts for the user dictionary alone, and only when write access
      // is asked for. A read-only system dictionary checked for read-write still gives 1.
      p->nFlag20 = d == kSetUser && rw && (info.attributes & platform::kAttrReadOnly) != 0 ? 0 : 1;
      f->bSetAccess(kDicAccessRead);
      uint32_t kind = 0, user = 0;
      if (!f->bGetDicKind(&kind, &user)) return false;
      p->nArg40 = static_cast<int32_t>(kind);
    }
    return true;
  };
  if (h->nSlot != -1) {
    CDicSet* set = pGetSet(h->nSlot);
    if (set == nullptr) {
      SetDicError(DICERR_NOSET);
      return false;
    }
    return check_set(set);
  }
  if (h->pszPath == nullptr) {
    std::string sp[kDicsPerSet];
    if (!CopySetPaths(h->pPaths, sp)) return false;
    // This set lives just for the check and is destroyed on return, so it occupies neither the
    // source nor the target member.
    CDicSet temp;
    if (!temp.bSetUserDic(sp[0]) || !temp.bSetSysDic(sp[1])) return false;
    temp.bSetAuxDics(sp + 2);
    return check_set(&temp);
  }
  DICINSPECT info;
  int32_t flag12 = 0;
  CSysDicFile probe;
  if (!CDicInstance::bInspectPath(h->pszPath, &info, &flag12, &probe)) return false;
  // Existence is tested before the format, so that an absent file is reported as DICERR_NOTFOUND
  // and not as DICERR_BADFORMAT.
  if (info.bExists == 0) {
    SetDicError(DICERR_NOTFOUND);
    return false;
  }
  if (info.bRecognised == 0) {
    SetDicError(DICERR_BADFORMAT);
    return false;
  }
  // For a single file the read-only attribute counts whatever sort of dictionary it is, unlike in
  // check_set.
  p->nFlag20 = rw && (info.nAttributes & platform::kAttrReadOnly) != 0 ? 0 : 1;
  p->nFlag24 = flag12;
  p->nArg40 = info.nKind;
  return true;
}

bool CDicInstance::bUtCreateFile(DICUTPARAM* p) {
  auto* h = static_cast<DICUTHANDLE*>(p->pHandle);
  if (h == nullptr) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  return bCreateDicFile(h->pszPath, p->nFlag20 != 0, p->pRec80);
}

bool CDicInstance::bUtUpdateHeader(DICUTPARAM* p) {
  auto* h = static_cast<DICUTHANDLE*>(p->pHandle);
  // A null handle is given length 0, so the one test below refuses it together with an empty and
  // an overlong path, without reading through it.
  const size_t n = h != nullptr ? BoundedLen(h->pszPath, kMaxPathBytes) : 0;
  if (h == nullptr || n == 0 || n > static_cast<size_t>(kMaxPathBytes)) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  CUserDicFile file;
  file.bSetName(WidePath(h->pszPath, n));
  return file.bStampCurrent();
}

// Fills its results step by step, so FALSE does not mean that p is unchanged: nFlag20 is set once
// the file is found, nArg40 once its kind is read.
bool CDicInstance::bUtGetDicKind(DICUTPARAM* p) {
  auto* h = static_cast<DICUTHANDLE*>(p->pHandle);
  const size_t n = h != nullptr ? BoundedLen(h->pszPath, kMaxPathBytes) : 0;
  if (h == nullptr || n == 0 || n > static_cast<size_t>(kMaxPathBytes)) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  const std::u16string wide = WidePath(h->pszPath, n);
  platform::FileInfo info;
  if (!platform::Ok(platform::GetFileInfo(wide, &info))) {
    SetDicError(DICERR_NOTFOUND);
    return false;
  }
  const bool rw = static_cast<uint32_t>(p->nArg44) == DICACCESS_READWRITE;
  // 0 only for a read-write request on a read-only file; a read request gets 1 in either case.
  p->nFlag20 = rw && (info.attributes & platform::kAttrReadOnly) != 0 ? 0 : 1;
  CSysDicFile file;
  file.bSetName(wide);
  file.bSetAccess(kDicAccessRead);
  uint32_t kind = 0, user = 0;
  if (!file.bGetDicKind(&kind, &user)) return false;
  p->nArg40 = static_cast<int32_t>(kind);
  if (user == 0) {
    // Not a user dictionary: the command answers FALSE (the kind is still reported).
    SetDicError(DICERR_NOSET);
    return false;
  }
  // For a user dictionary of another kind nFlag24 keeps the caller's value, and the command still
  // succeeds.
  if (kind == kDicKindCurrent) p->nFlag24 = static_cast<int32_t>(file.ExtHeader().nWord90());
  return true;
}

// Turns the handle into the object behind it, checks object and key once for all commands, then
// passes the command on. Past those checks exactly one of set and file is non-null, or both are
// null and the older-format reader exists; the cases below rely on that.
bool CDicInstance::bUtRoute(int32_t code, DICUTPARAM* p) {
  auto* h = static_cast<DICUTHANDLE*>(p->pHandle);
  if (h == nullptr) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  int slot = 0;
  const HKind kind = Classify(static_cast<uint32_t>(h->nKind), &slot);
  CDicSet* set = nullptr;
  CSysDicFile* file = nullptr;
  switch (kind) {
    case HKind::kWriteSlot:
    case HKind::kReadSlot: set = pGetSet(slot); break;
    case HKind::kTargetSet: set = pDstSet.get(); break;
    case HKind::kSourceSet: set = pSrcSet.get(); break;
    case HKind::kTargetFile: file = pDstFile.get(); break;
    case HKind::kSourceFile: file = pSrcFile.get(); break;
    default: break;
  }
  // True for the two set kinds that accept changes. A target file is not included: the changing
  // commands that support one test for it before they look at this flag.
  const bool writable_set = kind == HKind::kWriteSlot || kind == HKind::kTargetSet;
  // Holds a pointer to the instance's own options, so an operation sees the current settings
  // without a copy.
  const DICSETENV senv{&env.opt, env.bPrefDic, env.nPrefDic};
  auto* key = static_cast<DICWORDKEY*>(p->pKey);
  auto* key2 = static_cast<DICWORDKEY*>(p->pKey2);
  auto bad = [](uint32_t err) {
    SetDicError(err);
    return false;
  };
  const bool has_object = set != nullptr || file != nullptr ||
                          (kind == HKind::kOld && pOldReader != nullptr);
  // The error depends on the command: the example codes answer DICERR_NOSET, the others
  // DICERR_BADARG. The test is a range of code numbers, which is why DICUT_ADDWORDEX is taken out
  // by name.
  if (!has_object) {
    // A handle that was never opened (or whose object has gone) answers no command.
    return bad(code >= DICUT_GETYOREI && code <= DICUT_LISTYOREI && code != DICUT_ADDWORDEX
                   ? DICERR_NOSET
                   : DICERR_BADARG);
  }
  // The commands listed here work without a word key or test it themselves. For the rest the check
  // below lets the cases use *key freely; DICUT_LEARNPAIRGET needs just the reading, so its
  // written form may be null.
  const bool needs_key = code != DICUT_GETWORDS && code != DICUT_CLEANUPSCAN &&
                         code != DICUT_CLEANUPWRITE && code != DICUT_GETYOREI &&
                         code != DICUT_LISTYOREI;
  if (needs_key && (key == nullptr || key->pYomi == nullptr ||
                    (code != DICUT_LEARNPAIRGET && key->pHyoki == nullptr)))
    return bad(DICERR_BADARG);
  switch (code) {
    case DICUT_GETWORDS: {
      if (kind == HKind::kOld) return pOldReader->bEnumWords(p);
      bool ok;
      // A set takes the whole parameter record and fills in the results itself. For a single file
      // the fields are unpacked into a range here and the results copied back afterwards.
      if (kind == HKind::kReadSlot || kind == HKind::kSourceSet) {
        ok = set->bEnumWords(p, senv);
      } else if (kind == HKind::kSourceFile) {
        const auto* pos = static_cast<const DICPOSREC*>(p->pRec80);
        if (pos == nullptr || key == nullptr) return bad(DICERR_BADARG);
        DICENUMRANGE range{pos->pLow, pos->pHigh, pos->pPos,
                           static_cast<const uint8_t*>(p->pRec84), p->nArg44};
        // nArg40 carries flags in both directions: the caller's go in, and the file's version
        // replaces them after the call, also when it failed.
        uint32_t flags = static_cast<uint32_t>(p->nArg40);
        int32_t state = -1;
        ok = file->bEnumWords(&range, key, static_cast<DICPAIRREC*>(p->pRec88), nullptr, &flags,
                              &p->nProgress, &env.opt, &state);
        p->nArg40 = static_cast<int32_t>(flags);
        p->nStatus = state;
        if (ok && p->pArg48 != nullptr && file->ResultList() != nullptr)
          *static_cast<int32_t*>(p->pArg48) = static_cast<int32_t>(file->ResultList()->nCount());
      } else {
        return bad(DICERR_BADARG);
      }
      // With status 0, two bits of the returned flags are also handed out as separate fields. An
      // nArg40 of 0x20000 has bit 17 set and bit 16 clear, which gives nFlag20 = 1 and nFlag24 =
      // 0.
      if (ok && p->nStatus == 0) {
        p->nFlag20 = (p->nArg40 >> 17) & 1;
        p->nFlag24 = (p->nArg40 >> 16) & 1;
      }
      return ok;
    }
    case DICUT_ADDWORD:
    case DICUT_ADDWORDEX: {
      const auto* pair = static_cast<const DICPAIRREC*>(p->pRec80);
      // The flag comes from different fields: the plain add to a target file reads nFlag20, while
      // the extended add and both adds to a set read nFlag24.
      if (kind == HKind::kTargetFile) {
        return code == DICUT_ADDWORD ? file->bAddWord(*key, &env.opt, pair, p->nFlag20 != 0)
                                     : file->bAddWordEx(*key, &env.opt, pair, p->nFlag24 != 0);
      }
      if (!writable_set) return bad(DICERR_BADARG);
      return code == DICUT_ADDWORD ? set->bAddWord(*key, senv, nullptr, pair, p->nFlag24 != 0)
                                   : set->bAddWordEx(*key, senv, nullptr, pair, p->nFlag24 != 0);
    }
    case DICUT_DELETEWORD:
      if (kind == HKind::kTargetFile) return file->bDeleteWord(*key, &env.opt);
      if (!writable_set) return bad(DICERR_BADARG);
      return set->bDeleteWord(*key, senv);
    case DICUT_FINDWORD: {
      if (kind == HKind::kOld) return bad(DICERR_BADARG);
      auto* presence = static_cast<uint8_t*>(p->pRec80);
      // Cleared up front so that parts of speech not found read as 0. A non-null pRec80 must have
      // room for kHinshiCount, that is 41, bytes.
      if (presence != nullptr) std::memset(presence, 0, kHinshiCount);
      if (file != nullptr) {
        int32_t found = 0, status = 0;
        // Any result other than 1 makes the command fail, and nStatus and nArg40 then keep the
        // caller's values.
        const int32_t r = file->bFindWord(*key, presence, &found, &status);
        if (r != 1) return false;
        p->nStatus = status;
        p->nArg40 = found;
        return true;
      }
      int32_t count = 0, result = 0;
      if (!set->bFindWord(*key, presence, &count, &result, senv)) return false;
      p->nStatus = result;
      p->nArg40 = count;
      return true;
    }
    case DICUT_CHANGEWORD:
      if (key2 == nullptr || key2->pYomi == nullptr || key2->pHyoki == nullptr)
        return bad(DICERR_BADARG);
      if (kind == HKind::kTargetFile) return file->bChangeWord(*key, *key2, &env.opt);
      if (!writable_set) return bad(DICERR_BADARG);
      return set->bChangeWord(*key, *key2, senv);
    case DICUT_CLEANUPSCAN:
    case DICUT_CLEANUPWRITE: {
      // A file is worked through in steps, one for each call. nArg40 says where the step begins,
      // nArg44 returns where the next one begins, and nStatus is 1 while work remains and 0 at the
      // end.
      if (kind == HKind::kTargetFile) {
        int32_t next = 0, progress = 0;
        bool more = false;
        const bool ok = code == DICUT_CLEANUPSCAN
                            ? file->bCompactStep(p->nArg40, &next, &more)
                            : file->bSplitLargeStep(p->nArg40, &next, &progress, &more);
        if (!ok) return false;
        p->nArg44 = next;
        if (code == DICUT_CLEANUPWRITE) p->nArg48 = progress;
        p->nStatus = more ? 1 : 0;
        return true;
      }
      if (!writable_set) return bad(DICERR_BADARG);
      return code == DICUT_CLEANUPSCAN ? set->bCleanupScan(p) : set->bCleanupWrite(p);
    }
    case DICUT_SETCOMMENT:
    case DICUT_DELCOMMENT:
    case DICUT_CHECKCOMMENT: {
      const auto* c = static_cast<const DICCOMMENTREC*>(p->pRec80);
      if (c == nullptr) return bad(DICERR_BADARG);
      if (kind == HKind::kTargetFile) {
        // For a file, DICUT_CHECKCOMMENT ends in bAddComment. The options are a parameter so that
        // the same operation can be run twice with different search modes.
        auto op = [&](const DICSEARCHOPT* o) {
          switch (code) {
            case DICUT_SETCOMMENT: return file->bSetComment(*key, *c, o);
            case DICUT_DELCOMMENT: return file->bDeleteComment(*key, *c, o);
            default: return file->bAddComment(*key, *c, o);
          }
        };
        if (op(&env.opt)) return true;
        // Only an unknown word earns a second try; any other error is final. The retry uses a copy
        // of the options, so the instance's own search mode is not changed.
        if (GetDicError() != DICERR_NOWORD) return false;
        // The word may be known only by a written-form variant.
        DICSEARCHOPT o = env.opt;
        o.nSearchMode = 3;
        return op(&o);
      }
      if (!writable_set) return bad(DICERR_BADARG);
      if (code == DICUT_SETCOMMENT) return set->bSetComment(*key, *c, senv);
      if (code == DICUT_DELCOMMENT) return set->bDelComment(*key, *c, senv);
      // For a set, the second try with search mode 3 is made for the check alone; setting and
      // deleting a comment are passed on once.
      if (set->bCheckComment(*key, *c, senv)) return true;
      if (GetDicError() != DICERR_NOWORD) return false;
      DICSEARCHOPT o = env.opt;
      o.nSearchMode = 3;
      return set->bCheckComment(*key, *c, DICSETENV{&o, env.bPrefDic, env.nPrefDic});
    }
    case DICUT_GETCOMMENT: {
      auto* c = static_cast<DICCOMMENTREC*>(p->pRec80);
      if (c == nullptr) return bad(DICERR_BADARG);
      if (kind == HKind::kOld) return pOldReader->bComment(p);
      // nArg40 is a plain yes or no for a file but goes to a set as a number. nStatus is written
      // only on success.
      int32_t status = 1;
      bool ok;
      if (file != nullptr) {
        ok = file->bGetComment(*key, c, &env.opt, p->nArg40 != 0, &status);
      } else {
        ok = set->bGetComment(*key, c, p->nArg40, &status, senv);
      }
      if (ok) p->nStatus = status;
      return ok;
    }
    case DICUT_GETYOREI:
    case DICUT_LISTYOREI:
      return bUtExamples(code, p, h);
    case DICUT_ADDYOREI:
    case DICUT_DELYOREI: {
      if (key2 == nullptr || key2->pYomi == nullptr || key2->pHyoki == nullptr)
        return bad(DICERR_BADARG);
      const auto* data = static_cast<const uint8_t*>(p->pRec80);
      const auto* extra = static_cast<const uint8_t*>(p->pRec84);
      // Stands in for a null pRec80 or pRec84, so the calls below always receive two readable
      // blocks of three bytes.
      const uint8_t zero[3] = {0, 0, 0};
      if (data == nullptr) data = zero;
      if (extra == nullptr) extra = zero;
      if (kind == HKind::kTargetFile) {
        // A file looks at bit 0 of nFlag20 alone, whereas a set gets the whole value: with nFlag20
        // = 2 a file is given false and a set is given 2.
        return code == DICUT_ADDYOREI
                   ? file->bAddExample(*key, *key2, data, extra, &env.opt, (p->nFlag20 & 1) != 0)
                   : file->bDeleteExample(*key, *key2, data, extra, &env.opt);
      }
      if (!writable_set) return bad(DICERR_NOSET);
      return code == DICUT_ADDYOREI ? set->bAddExample(*key, *key2, data, extra, p->nFlag20, senv)
                                    : set->bDelExample(*key, *key2, data, extra, senv);
    }
    case DICUT_SETWORDDATA: {
      // Only a dictionary being built takes word data; a set's words are the user's.
      const auto* d = static_cast<const DICWORDDATA*>(p->pRec80);
      if (kind != HKind::kTargetFile || d == nullptr) return bad(DICERR_BADARG);
      return file->bSetWordData(*key, *d, &env.opt);
    }
    case DICUT_LEARNPAIRADD:
      if (!writable_set || key2 == nullptr || key2->pYomi == nullptr || key2->pHyoki == nullptr)
        return bad(DICERR_BADARG);
      return set->bAddPairRecord(*key, *key2, static_cast<const uint8_t*>(p->pRec80));
    case DICUT_LEARNPAIRGET: {
      if (!writable_set) return bad(DICERR_BADARG);
      // Collected in locals and copied on success, so that a failed look-up leaves p unchanged.
      int32_t status = 1, value = 0, hinshi = 0, marks = 0;
      if (!set->bGetPairInfo(key->pYomi, &status, &value, &hinshi, &marks)) return false;
      p->nStatus = status;
      p->nArg44 = value;
      p->nArg40 = hinshi;
      p->nFlag20 = marks;
      return true;
    }
    default:
      return bad(DICERR_BADARG);
  }
}

// Reads examples for one word (DICUT_GETYOREI) or copies a word's examples from source to target
// (DICUT_LISTYOREI). The handle must be a source. bUtRoute has already made sure that its object
// exists, which the listing relies on when it uses file without a test.
bool CDicInstance::bUtExamples(int32_t code, DICUTPARAM* p, DICUTHANDLE* h) {
  int slot = 0;
  const HKind kind = Classify(static_cast<uint32_t>(h->nKind), &slot);
  const bool source = kind == HKind::kReadSlot || kind == HKind::kSourceFile ||
                      kind == HKind::kSourceSet || kind == HKind::kOld;
  if (!source) {
    SetDicError(DICERR_NOSET);
    return false;
  }
  auto* pos = static_cast<DICPOSREC*>(p->pRec80);
  if (pos == nullptr || p->pKey == nullptr) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  // The bounds are fixed and replace whatever the caller put there. The position is reset only on
  // a first call (nArg40 of 0); later calls go on from the one in the caller's record.
  pos->pLow = kYoreiLow;
  pos->pHigh = kYoreiHigh;
  if (p->nArg40 == 0) pos->pPos = kYoreiStart;
  const DICSETENV senv{&env.opt, env.bPrefDic, env.nPrefDic};
  CDicSet* set = kind == HKind::kReadSlot ? pGetSet(slot)
                 : kind == HKind::kSourceSet ? pSrcSet.get()
                                             : nullptr;
  CSysDicFile* file = kind == HKind::kSourceFile ? pSrcFile.get() : nullptr;
  auto* key = static_cast<DICWORDKEY*>(p->pKey);
  if (code == DICUT_GETYOREI) {
    if (kind == HKind::kOld) {
      DICITEMVIEW area{};
      return pOldReader != nullptr && pOldReader->bExamples(p, key, p->nArg40, &area);
    }
    if (set != nullptr) return set->bGetExamples(p, senv);
    // A file's result is written through pKey2, so the record is required here, while a set
    // receives p and deals with it itself.
    if (file == nullptr || p->pKey2 == nullptr) {
      SetDicError(DICERR_NOSET);
      return false;
    }
    // The last field maps nArg40: 0 stays 0, 2 stays 2, and anything else, such as 1, becomes 3.
    DICENUMRANGE range{pos->pLow, pos->pHigh, pos->pPos, kAllHinshiFilter,
                       p->nArg40 == 0 ? 0 : p->nArg40 == 2 ? 2 : 3};
    DICEXAMPLEWORD w2{};
    uint8_t data[3] = {}, extra[3] = {};
    int32_t state = -1;
    if (!file->bGetExamples(&range, key, &w2, data, extra, &env.opt, &p->nProgress, &state))
      return false;
    auto* k2 = static_cast<DICWORDKEY*>(p->pKey2);
    if (state == 0) {
      // The caller's buffers are written although the key declares its pointers const. Whole
      // arrays are copied, not just the text, so both buffers must be as large as the fields of
      // DICEXAMPLEWORD.
      std::memcpy(const_cast<uint8_t*>(k2->pYomi), w2.szYomi, sizeof(w2.szYomi));
      std::memcpy(const_cast<char16_t*>(k2->pHyoki), w2.szHyoki, sizeof(w2.szHyoki));
      k2->nHinshi = w2.nValue;
      if (p->pRec84 != nullptr) std::memcpy(p->pRec84, data, 3);
      if (p->pRec88 != nullptr) std::memcpy(p->pRec88, extra, 3);
    }
    p->nStatus = state;
    return true;
  }
  // Listing: one word with its examples from the source, written to the target.
  if (p->nArg40 == 0) nYoreiListState = 0;
  // Picks up the status 3 that an earlier call hid from the caller: that call stored it in
  // nYoreiListState and reported 1, and now a request of 3 is turned into 1 before the source sees
  // it.
  if (p->nArg40 == 3 && nYoreiListState == 3) p->nArg40 = 1;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kItemAreaLimit]);
  if (buffer == nullptr) {
    SetDicError(DICERR_NOMEMORY);
    return false;
  }
  // The area points into the local buffer, which is freed on return, so its content has to reach
  // the target within this call.
  DICITEMVIEW area{buffer.get(), kItemAreaLimit, 0, 0};
  bool ok;
  if (kind == HKind::kOld) {
    ok = pOldReader != nullptr && pOldReader->bExamples(p, key, p->nArg40, &area);
  } else if (set != nullptr) {
    ok = set->bListExamples(p, key, &area, senv);
  } else {
    DICENUMRANGE range{pos->pLow, pos->pHigh, pos->pPos, kAllHinshiFilter,
                       p->nArg40 == 0 ? 0 : p->nArg40 == 2 ? 2 : 3};
    int32_t state = -1;
    ok = file->bListExamples(&range, key, &area, &env.opt, &p->nProgress, &state);
    p->nStatus = state;
  }
  if (!ok) return false;
  // Reset after each successful step, so the remembered 3 serves one following call unless this
  // step ends with 3 again.
  nYoreiListState = 0;
  // Something to copy was found. The target is given by its kind value in nArg44, not by a second
  // handle, and must be a target file, a target set or a write slot that is present.
  if (p->nStatus == 0 && area.nPart2 != 0) {
    int tslot = 0;
    const HKind target = Classify(static_cast<uint32_t>(p->nArg44), &tslot);
    bool written;
    if (target == HKind::kTargetFile && pDstFile != nullptr) {
      written = pDstFile->bSetExampleMarks(*key, area, p->nFlag20 != 0, &env.opt);
    } else if ((target == HKind::kTargetSet && pDstSet != nullptr) ||
               (target == HKind::kWriteSlot && pGetSet(tslot) != nullptr)) {
      CDicSet* tset = target == HKind::kTargetSet ? pDstSet.get() : pGetSet(tslot);
      written = tset->bApplyExample(*key, area, p->nFlag20 != 0, senv);
    } else {
      SetDicError(DICERR_NOSET);
      return false;
    }
    // A target that does not know the word is passed over, so the caller can continue the listing;
    // other write errors stop it. nStatus remains 0.
    if (!written && GetDicError() != DICERR_NOWORD) return false;
    return true;
  }
  // Without anything to copy, every status but -1 is reported as 1. Status 0 with an empty second
  // part becomes 1, and so does 3, which is first remembered for the next call.
  if (p->nStatus != -1) {
    if (p->nStatus == 3) nYoreiListState = 3;
    p->nStatus = 1;
  }
  return true;
}

}  // namespace ovra::dic
