/*
 * Answers for a user dictionary that has no file behind it: opening with write access fails,
 * look-ups succeed with status 0, and enumerations end at once.
 */
#include "engine/dictionary/user_dic_mem.h"

#include "engine/dictionary/dic_errors.h"

namespace ovra::dic {

bool CUserDicMem::bOpenDic() {
  if (GetAccess() & kDicAccessWrite) {
    // Without a file there is nothing to write to.
    SetDicError(DICERR_IO);
    return false;
  }
  return true;
}

bool CUserDicMem::bGetDicKind(uint32_t* kind, uint32_t* userFlag) {
  if (kind != nullptr) *kind = kDicKindCurrent;
  if (userFlag != nullptr) *userFlag = 1;
  return true;
}

bool CUserDicMem::bLookupYomi(const uint8_t*, uint8_t*, int32_t*, int32_t* status) {
  *status = 0;
  return true;
}

bool CUserDicMem::bPrepareYomi(const uint8_t*, int32_t* status, bool) {
  *status = 0;
  return true;
}

// 0 is neither a failure nor a found reading, since bAddUser() and its like test for a negative
// value and for 1.
int32_t CUserDicMem::nLoadYomiForUpdate(const uint8_t*, bool) { return 0; }

bool CUserDicMem::bEnumWords(DICENUMRANGE*, DICWORDKEY*, DICPAIRREC*, DICITEMVIEW*, uint32_t*,
                             int32_t* progress, const DICSEARCHOPT*, int32_t* state) {
  *progress = 100;
  *state = -1;
  return true;
}

bool CUserDicMem::bEnumStep(DICENUMRANGE*, uint32_t, int32_t* progress, int32_t* state) {
  *progress = 100;
  *state = -1;
  return true;
}

}  // namespace ovra::dic
