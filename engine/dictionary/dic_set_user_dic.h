// CSetUserDicFile: the user dictionary as a set holds it. It adds one operation to the user
// dictionary class: reading the 1,024-byte state block so that a failed read is reported as a
// failure (not as an empty block), also while the file is open.
#pragma once

#include <cstdint>

#include "engine/dictionary/user_dic_file.h"

namespace ovra::dic {

class CSetUserDicFile : public CUserDicFile {
 public:
  // *out receives the dictionary's state block buffer (the one its write-back writes). Changes
  // not yet written back are kept as they are. False with the engine error when the file
  // cannot be read or is not a user dictionary of the current format.
  bool bReadStateBlock(uint8_t** out);
};

}  // namespace ovra::dic
