/*
 * Chooses how the next clause is analysed from the match a shared scanner currently holds, then
 * judges the clause found against that match. nNextAction leaves its choice in mode, position and
 * length; nRunStep passes on mode, and nFinish compares position and length with the finished
 * clause. They must therefore run in that order, since each call may also move the scanner on.
 */
#include "ime/core/split_director.h"

#include <cstring>

#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"

namespace ovra::core {

using namespace ovra::dic;

CSplitDirector::CSplitDirector(CBunsetsuCheckState* scanner, CHenkanContext* context,
                               CHenkanEngine* engine)
    : scanner_(scanner), context_(context), engine_(engine) {}

int CSplitDirector::nNextAction() {
  const int enginePos = engine_->GroupStartForDirector();
  const int endPos = engine_->yomiLimit;
  const int limit = context_->heldPos;
  mode = context_->analysisModeWord;
  position = enginePos;
  if (mode == 3) {
    scanner_->Scan(engine_->pYomi, enginePos, endPos, 1);
    return 0;
  }
  if (mode != 0 && mode != 1) return 0;
  // The scan happens once outside mode 3; its first position and state are kept so that the
  // default case can recognise a return to them.
  if (firstCall_) {
    scanner_->Scan(engine_->pYomi, enginePos, endPos, mode == 1 ? -1 : 1);
    firstCall_ = false;
    firstPosition_ = scanner_->nPosition();
    firstScan_ = scanner_->nState();
  }
  const int sp = scanner_->nPosition();
  switch (scanner_->nState()) {
    case 1:
      // With limit 2 and endPos 6, a match at 1 or 4 is dropped, one at 6 takes the next value,
      // and one at 8 forces mode 1.
      if (sp < limit) {
        scanner_->DropMatch();
        return 2;
      }
      if (sp == endPos) {
        scanner_->NextValue();
        return 2;
      }
      if (sp > endPos) {
        mode = 1;
        position = sp;
        length = scanner_->nLength();
        return 0;
      }
      scanner_->DropMatch();
      return 2;
    case 2:
      if (sp < limit) {
        scanner_->DropMatch();
        return 2;
      }
      mode = 1;
      position = sp;
      length = scanner_->nLength();
      return 0;
    case 3:
      return 0;
    case 4:
      if (sp < limit) {
        scanner_->DropMatch();
        return 2;
      }
      position = sp;
      if (sp >= endPos) {
        mode = 0;
        return 0;
      }
      scanner_->DropMatch();
      return 2;
    default:
      position = sp;
      // In mode 1 only reaching endPos returns 1; the first-position test is skipped.
      if (sp == endPos || (sp == firstPosition_ && firstScan_ != 0 && mode != 1)) return 1;
      length = 0;
      return 0;
  }
}

int CSplitDirector::nRunStep() {
  const int16_t savedMode = context_->analysisModeWord;
  context_->analysisModeWord = int16_t(mode);
  int r = engine_->nAnalyzeClause();
  // State 4 may have set mode to 0, so an empty result is retried under the caller's mode 1.
  if (r == 0 && scanner_->nState() == 4 && savedMode == 1) {
    context_->analysisModeWord = savedMode;
    r = engine_->nAnalyzeClause();
  }
  // The context's mode word is borrowed only for this step and must be put back.
  context_->analysisModeWord = savedMode;
  return r;
}

bool CSplitDirector::bNotAtEnd() const {
  return scanner_->nLastPosition() != engine_->yomiLimit && scanner_->nState() != 2;
}

int CSplitDirector::nFinish(int segStart, int segLen, int entryLen) {
  switch (scanner_->nState()) {
    case 2:
      if (entryLen < 0 || entryLen != length) {
        scanner_->DropMatch();
        return 4;
      }
      scanner_->NextValue();
      return 3;
    case 4:
      if (position == segStart + segLen) {
        scanner_->NextValue();
        return 5;
      }
      if (position < segStart + segLen) scanner_->DropMatch();
      return 3;
    case 1:
      // For a clause ending at position, length 2 against entryLen 2 drops the match, while
      // entryLen 3 takes the next value.
      if (entryLen >= 0 && segStart + segLen == position) {
        if (length >= entryLen) {
          scanner_->DropMatch();
          return 4;
        }
        scanner_->NextValue();
      }
      return 3;
    default:
      return 3;
  }
}

}  // namespace ovra::core
