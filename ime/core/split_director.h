// The clause-check scanner state and the learnt-segmentation director of the conversion step.
//
// The scanner proposes segmentations the user taught the dictionary (its state block comes from
// the dictionary set, code 268); the director turns its state into what the step does at a
// position: run the analysis, stop, or skip, and afterwards whether the analysed segment agrees
// with the proposal.
#pragma once

#include <cstdint>

#include "ime/core/bunsetsu_check_state.h"
#include "ime/core/dic_link.h"

namespace ovra::core {

class CHenkanContext;
class CHenkanEngine;

class CSplitDirector {
 public:
  CSplitDirector(CBunsetsuCheckState* scanner, CHenkanContext* context, CHenkanEngine* engine);
  // 0 run the analysis, 1 stop, 2 nothing to run here.
  int nNextAction();
  // Runs one clause analysis at the director's mode and position.
  int nRunStep();
  bool bNotAtEnd() const;
  // 3 done, 4 redo, 5 exact end, against the segment the engine chose (start, length, entry
  // length; entry length -1 when the segment has no entry).
  int nFinish(int segStart, int segLen, int entryLen);

  int mode = 0;
  int position = 0;
  int length = 0;

 private:
  CBunsetsuCheckState* scanner_;
  CHenkanContext* context_;
  CHenkanEngine* engine_;
  bool firstCall_ = true;
  int firstPosition_ = 0;
  int firstScan_ = 0;
};

}  // namespace ovra::core
