// The clause-check scanner state and the learnt-segmentation director of the conversion step.
//
// The scanner proposes segmentations the user taught the dictionary (its state block comes from
// the dictionary set, code 268); the director turns its state into what the step does at a
// position: run the analysis, stop, or skip, and afterwards whether the analysed segment agrees
// with the proposal.
#pragma once

#include <cstdint>

#include "ime/core/dic_link.h"

namespace ovra::core {

class CHenkanContext;
class CHenkanEngine;

class CBunsetsuCheckState {
 public:
  // Binds the state to a reading position and loads the dictionary set's state block.
  void Bind(int position, CHenkanContext* context, IDicLink* dicEngine);
  // Moves the positions back by n (the reading lost n bytes at its front).
  void Shift(int n);

  bool bGetStateBlock(void* buffer);
  bool bStateOp1(void* record);
  bool bStateOp2(void* record);
  bool bStateOp3(void* record);
  bool bPutStateBlock(void* record);

  // The scanner over the reading: scans from a position (direction -1 backwards), moves to its
  // next entry or one step within it.
  void Scan(const uint8_t* yomi, int from, int end, int direction);
  void DropMatch();
  void NextValue();
  int nState() const { return state; }
  int nPosition() const { return position; }
  int nLength() const { return length; }
  int nLastPosition() const { return lastPosition; }

  DICPARAM param = {};
  CHenkanContext* pContext = nullptr;
  IDicLink* pDicEngine = nullptr;
  int16_t positions[3] = {};
  uint32_t loaded = 0;
  uint8_t stateBlock[256] = {};
  // Scanner result: 0 nothing proposed, 1-4 the kinds of a learnt segmentation.
  int16_t state = 0;
  int16_t position = 0;
  int16_t length = 0;
  int16_t lastPosition = -1;

 private:
  bool bStateCall(int code, void* record);
};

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
