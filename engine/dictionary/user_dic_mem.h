// CUserDicMem: the user dictionary of a set that has no usable user dictionary file. It has no
// file and no words: it refuses write access, and every look-up sees an empty dictionary.
#pragma once

#include <cstdint>

#include "engine/dictionary/user_dic_file.h"

namespace ovra::dic {

class CUserDicMem : public CUserDicFile {
 public:
  bool bOpenDic() override;
  bool bWriteBack() override { return true; }
  bool bCloseDic() override { return true; }
  bool bCheckUnchanged() override { return true; }
  bool bGetDicKind(uint32_t* kind, uint32_t* userFlag) override;
  bool bLookupYomi(const uint8_t* reading, uint8_t summary[4], int32_t* value,
                   int32_t* status) override;
  bool bPrepareYomi(const uint8_t* reading, int32_t* status, bool force) override;
  int32_t nLoadYomiForUpdate(const uint8_t* reading, bool force) override;
  bool bDeleteWord(const DICWORDKEY& key, const DICSEARCHOPT* opt) override { return true; }
  bool bEnumWords(DICENUMRANGE* range, DICWORDKEY* out, DICPAIRREC* pair, DICITEMVIEW* area,
                  uint32_t* flags, int32_t* progress, const DICSEARCHOPT* opt,
                  int32_t* state) override;
  bool bEnumStep(DICENUMRANGE* range, uint32_t flags, int32_t* progress,
                 int32_t* state) override;
  // Never loaded, so the learning segments are not there: queries find nothing.
  bool bQueryPair(const char16_t* p, const char16_t* q, int relation) override { return false; }
  bool bClearPair(const char16_t* p, const char16_t* q, int relation) override { return false; }
  bool bRingContains(const uint8_t* r) override { return false; }
  bool bRingInvalidate(const uint8_t* r) override { return false; }
  bool bSetTrailerFromHinshi(const uint8_t* reading, int hinshi) override { return true; }
  bool bSetTrailer(const uint8_t* reading, const uint8_t six[6], uint8_t tag) override {
    return true;
  }
  uint8_t* pGetStateBlock() override { return nullptr; }
  int32_t nReserved() const { return 0; }
};

}  // namespace ovra::dic
