/*
 * Reads the user dictionary's state block from its file into state_, checking magic and version
 * before following the extended header's directory to the block. A closed file is opened for
 * reading just for this call, then closed again with its former access restored. state_ is
 * overwritten only once everything has succeeded, so a failed read leaves it as it was.
 */
#include "engine/dictionary/dic_set_user_dic.h"

#include <cstring>

#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_ext_header_seg.h"
#include "engine/dictionary/dic_header_seg.h"

namespace ovra::dic {

bool CSetUserDicFile::bReadStateBlock(uint8_t** out) {
  *out = state_;
  if (state_dirty_) return true;
  const bool was_open = IsOpen();
  const uint32_t access = GetAccess();
  if (!was_open) {
    if (!bCheckUnchanged()) return false;
    bSetAccess(kDicAccessRead);
    if (!bOpen()) {
      bSetAccess(access);
      return false;
    }
  }
  bool ok = false;
  uint8_t block[kStateBlockBytes] = {};
  CDicHeaderSeg head;
  CDicExtHeaderSeg ext;
  const int64_t size = nGetSize();
  if (size < 0 || !head.bLoad(this, 0, kHeaderBytes)) {
    // The file layer left its error.
  } else if (!head.bIsDicMagic() || head.version18 != 0) {
    SetDicError(DICERR_BADFORMAT);
  } else if (head.version19 != 7 && head.version19 != 8) {
    SetDicError(DICERR_BADVERSION);
  } else if (ext.bLoad(this, kExtHeaderOffset, kExtHeaderBytes)) {
    const DicDirPair d = ext.Dir(kSegStateBlock);
    // A stored block shorter than kStateBlockBytes leaves zeros behind it, so no old bytes remain
    // in state_.
    const uint32_t n = d.length < kStateBlockBytes ? d.length : kStateBlockBytes;
    if (n == 0) {
      ok = true;  // a new user dictionary has no state block yet: an empty one
    } else if (static_cast<uint64_t>(d.offset) + n > static_cast<uint64_t>(size)) {
      SetDicError(DICERR_BADFORMAT);
    } else {
      ok = bReadAt(d.offset, block, n);
    }
  }
  if (!was_open) {
    bClose();
    bSetAccess(access);
  }
  if (ok) std::memcpy(state_, block, sizeof(block));
  return ok;
}

}  // namespace ovra::dic
