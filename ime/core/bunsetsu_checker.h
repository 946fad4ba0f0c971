// The per-clause check object that the engine creates and owns: replacement texts of the
// clauses, per-clause finding flags and the findings themselves. Its checks belong to the clause
// note checker; this object fixes the layout and the reset the conversion road needs.
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_types.h"

namespace ovra::core {

class CHenkanContext;
class CHenkanEngine;
class IDicLink;

// A finding of the clause checks (deleted through its virtual destructor).
class CCheckFinding {
 public:
  virtual ~CCheckFinding() = default;
  CCheckFinding* pNext = nullptr;
};

// Singly linked list of findings: head, previous, current.
struct CBunsetsuFindList {
  CCheckFinding* pHead = nullptr;
  CCheckFinding* pPrev = nullptr;
  CCheckFinding* pCur = nullptr;
  void Reset();  // deletes every node
  void First() {
    pCur = pHead;
    pPrev = nullptr;
  }
  // Unlinks and deletes the current node; returns the next (null at the end).
  CCheckFinding* pDeleteCurrent();
};

class CBunsetsuCheckerBase {
 public:
  CBunsetsuCheckerBase(CHenkanContext* context, CHenkanEngine* engine, IDicLink* dicEngine)
      : pContext(context), pEngine(engine), pDicEngine(dicEngine) {}
  virtual ~CBunsetsuCheckerBase() = default;
  virtual int nCheck(int clause) { return 0; }

  CHenkanContext* pContext;
  CHenkanEngine* pEngine;
  IDicLink* pDicEngine;
};

class CBunsetsuChecker : public CBunsetsuCheckerBase {
 public:
  CBunsetsuChecker(CHenkanContext* context, CHenkanEngine* engine, IDicLink* dicEngine);
  ~CBunsetsuChecker() override;
  int nCheck(int clause) override { return 0; }

  // Forgets what the checks found from a clause on (0: everything) after an edit.
  void ResetFrom(int clause);
  // Deletes every finding of the results array and forgets the span list.
  void ClearResults();
  // Takes a finding (owned from then on); false when the array cannot grow.
  bool bAddResult(CCheckFinding* finding);
  int nResults() const { return nResultCount; }

  char16_t wReplace[201] = {};
  int16_t awReplaceStart[101] = {};
  int16_t awReplacePending[100] = {};
  uint32_t counters[2] = {};
  CCheckFinding** pResults = nullptr;
  int nResultCount = 0;
  int nResultCap = 0;
  uint8_t abFound[100] = {};
  CBunsetsuFindList findList;
};

}  // namespace ovra::core
