// CDicOldReader: a dictionary of an older generation, read through the outside converter
// library "OVRA13DR" (entry CallDicOld, operations 0-5). The library is loaded when the reader
// is initialised and freed when the reader goes.
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_item_buf.h"
#include "engine/dictionary/dic_old_block.h"
#include "engine/dictionary/dic_param.h"
#include "engine/dictionary/dic_word_list.h"
#include "platform/library.h"

namespace ovra::dic {

class CDicOldReader {
 public:
  CDicOldReader() = default;
  ~CDicOldReader();
  CDicOldReader(const CDicOldReader&) = delete;
  CDicOldReader& operator=(const CDicOldReader&) = delete;

  // Loads the converter and runs operation 0; error 18 when the library or its entry is missing,
  // else the converter's error.
  bool bInit();
  // Operation 1: the converter writes its own handle into the handle's kind word, which becomes
  // DICUTK_OLDFILE; *count receives the block count.
  bool bOpen(DICUTHANDLE* handle, int32_t kind, int32_t* count);
  // Operation 2.
  bool bClose();
  // DICUT_GETWORDS through operation 3 (with +40 & 0x20 the reading is collected whole).
  bool bEnumWords(DICUTPARAM* p);
  // DICUT_GETYOREI / DICUT_LISTYOREI through operation 4: the converter fills the reader's area
  // with packed examples, handed out by the caller; mode 2 continues in the area.
  bool bExamples(DICUTPARAM* p, DICWORDKEY* key, int32_t mode, DICITEMVIEW* area);
  // DICUT_GETCOMMENT through operation 5.
  bool bComment(DICUTPARAM* p);

  bool bIsOpen() const { return handle_ != -1; }

 private:
  bool bCall(int32_t op, DICOLDPARAM* block);

  platform::Library lib_;
  PFN_CALLDICOLD entry_ = nullptr;
  int32_t handle_ = -1;
  int32_t position_ = 0;
  uint8_t area_[kItemAreaLimit] = {};
  uint32_t area_used_ = 0;
  int32_t carried_ = 0;
  CDicWordList words_;
  uint32_t word_pos_ = 0;
};

}  // namespace ovra::dic
