// What the conversion context hands the controller: the candidate set of the current clause
// (kept by the context for candidate navigation) and the descriptors of one composition, result
// or guide update, all built from an engine result and holding copies of its texts (the
// engine's buffers are valid only during the call).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ime/imm/dual_comp_str.h"
#include "ime/imm/dual_string.h"

namespace ovra::imm {

struct CCandidateItem {
  CDualString writtenForm;
  int32_t value1 = 0;  // length of the reading tail left unconverted (conversion lists)
  int32_t value2 = 0;
  uint8_t mark1 = 0;
  uint8_t mark2 = 0;
  CDualString secondText;  // the candidate's comment
  uint8_t mark3 = 0;
  int16_t value3 = 0;
  int16_t value4 = 0;
};

struct CCandidateSet {
  CDualString clauseWritten;
  CDualString clauseReading;  // narrow side: the reading bytes
  int32_t clauseValue1 = 0;
  int32_t clauseValue2 = 0;
  std::vector<CCandidateItem> items;
  uint8_t zeroPosition = 0;  // position 0 of a page takes up the committed-history offer
  uint8_t flag2 = 0;
  int32_t style1 = 0;        // 0 conversion, 1 predictive, 2 committed history
  int32_t style2 = 0;        // sort state 0-3
  CDualString title;
  // Alternative readings in the form of a CANDIDATELIST (owned), empty when none.
  std::vector<uint8_t> stringList;
  const void* findings = nullptr;  // the engine's clause-checker findings (not owned)
  int32_t style3 = 0;        // usage-example request 0-3
  int32_t listExtra = 0;
};

struct CCompStrUpdate {
  CDualCompStr* composition = nullptr;
  CDualCompStr* reading = nullptr;
  uint8_t hint = 0;
  uint8_t requestA = 0;
  uint8_t requestB = 0;
};

struct CResultStrUpdate {
  CDualCompStr* result = nullptr;
  CDualCompStr* reading = nullptr;
  std::vector<uint8_t> clauseAttrs;
  CDualString fontName;
  int32_t kind = 0;  // 1-4 the text library's mark faces, 5 the face given, 0 none
};

struct CGuideComment {
  int32_t value1 = 0;
  int32_t value2 = 0;
  int32_t value3 = 0;
  int32_t value4 = 0;
  int32_t value5 = 0;
  CDualString firstText;
  CDualString secondText;
  CDualString extraText;
  int32_t count = 0;           // 101 when the block below is present
  std::vector<uint8_t> block;  // the clause checker's 204-byte block
};

}  // namespace ovra::imm
