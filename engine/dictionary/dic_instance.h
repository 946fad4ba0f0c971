// CDicInstance: the engine instance behind a CDicEngine object. It owns the ten set slots, the
// environment, and the objects behind the utility handles; the three dispatchers of CDicEngine
// call its handlers.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/dictionary/dic_env.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_param.h"
#include "engine/dictionary/dic_shared_map.h"

namespace ovra::dic {

class CDicSet;
class CSysDicFile;
class CDicOldReader;

class CDicInstance {
 public:
  CDicInstance();
  ~CDicInstance();
  CDicInstance(const CDicInstance&) = delete;
  CDicInstance& operator=(const CDicInstance&) = delete;

  // bDicCommand codes 1-61 other than 1 and 54 (which the engine object handles); the result
  // is the handler's (the dispatcher makes the value-moving codes TRUE).
  bool bCommand(int32_t code, DICPARAM* p);
  // bDicImeCommand codes 257-294 (range and sub-type already checked).
  bool bImeCommand(int32_t code, DICPARAM* p);
  // bDicUtCommand codes 513-538.
  bool bUtCommand(int32_t code, DICUTPARAM* p);

  // DICCMD_INIT on this instance (the environment reset and the shared block).
  bool bInit(const char16_t* folder1, const char16_t* folder2);

  CDicSet* pGetSet(int slot) const;
  CDicEnv& Env() { return env; }

  // The first member, so the last one destroyed: the engine's named mutex stays open until
  // the sets, caches and the shared view below are gone.
  CDicEngineLockUse lockUse;
  // The last failure a command reported (DICCMD_GETLASTERROR).
  uint32_t nLastError = DICERR_BADARG;
  // Engine error of the last failed DICCMD_REGISTERWORD step.
  uint32_t nLastRegError = DICERR_BADARG;

 private:
  // Environment and shared block (codes 6-20, 27-31, 34-53, 57, 58, 60, 61).
  bool bEnvCommand(int32_t code, DICPARAM* p);
  bool bSetSharing(DICPARAM* p);
  void ReleaseShared();
  bool bReloadSets();
  // Slot number from the record at +8 (its first int), or -1.
  static int SlotFromRecord(const DICPARAM* p);
  // The slot flag as DICCMD_GETSLOTFLAG reads it (forced to 0 without a user dictionary file).
  int32_t nReadSlotFlag(int slot);

  // Sets and files (codes 2-5, 21-26, 32, 33, 55, 56, 59).
  bool bSetCommand(int32_t code, DICPARAM* p);
  bool bGetSetPaths(DICPARAM* p);
  bool bOpenSet(DICPARAM* p);
  bool bGetSetTitles(DICPARAM* p);
  bool bGetDicTitle(DICPARAM* p);
  bool bGetHinshiNames(DICPARAM* p);
  bool bInspectDic(DICPARAM* p);
  bool bRegisterWord(DICPARAM* p);
  bool bDeleteWord(DICPARAM* p);
  // Builds the set of a slot from the stored paths (empty slot when the system path is empty).
  bool bBuildSlotSet(int slot);
  void DestroySlotSet(int slot, bool clear_cache);
  CDicSet* pCurSet();

  // Conversion-time codes.
  int32_t nImeSetCommand(int32_t code, DICPARAM* p, CDicSet* set);
  bool bLearnEnd();

  // Utility codes.
  bool bUtOpen(DICUTPARAM* p);
  bool bUtClose(DICUTPARAM* p);
  bool bUtCheck(DICUTPARAM* p);
  bool bUtRoute(int32_t code, DICUTPARAM* p);
  bool bUtEnumWords(DICUTPARAM* p, DICUTHANDLE* h);
  bool bUtExamples(int32_t code, DICUTPARAM* p, DICUTHANDLE* h);
  bool bUtCreateFile(DICUTPARAM* p);
  bool bUtUpdateHeader(DICUTPARAM* p);
  bool bUtGetDicKind(DICUTPARAM* p);
  void CloseAllHandles();

 public:
  // Inspection of one file (code 22): false only when the path is unusable; *flag12 gets the
  // value code 22 reports at +12 when the format is recognised.
  static bool bInspectPath(const char* path, DICINSPECT* out, int32_t* flag12, CSysDicFile* file);
  // Creation of a dictionary file (codes 23 and 524).
  static bool bCreateDicFile(const char* path, bool user, const void* header);

  std::unique_ptr<CDicSet> pSet[kSlotCount];
  CDicEnv env;
  std::unique_ptr<CSysDicFile> pSrcFile;
  std::unique_ptr<CSysDicFile> pDstFile;
  std::unique_ptr<CDicSet> pSrcSet;
  std::unique_ptr<CDicSet> pDstSet;
  int32_t nReadSlot = -1;
  int32_t nWriteSlot = -1;
  std::unique_ptr<CDicOldReader> pOldReader;
  int32_t nYoreiListState = 0;
};

}  // namespace ovra::dic
