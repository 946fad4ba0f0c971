// A view over the clauses the proofreading checks walk: first the clauses of the text committed
// before (read only: they give context, nothing is reported on them), then the clause table of
// the composition, the clauses before the focus included.
//
// Positions 0 .. P-1 are the committed clauses kept in the context, positions P .. total-1 the
// composition's clauses 0 .. end-1 (end: the focus plus the live clauses). A clause index of the
// comment store is a position minus P.
#pragma once

#include <cstdint>

#include "ime/core/henkan_records.h"

namespace ovra::core {

class CHenkanContext;
class CHenkanEngine;

class CBunsetsuIter {
 public:
  CBunsetsuIter(CHenkanContext* context, CHenkanEngine* engine);
  CBunsetsuIter(CHenkanContext* context, CHenkanEngine* engine, int position);
  ~CBunsetsuIter() = default;

  // The clause record of composition clause k (0 .. end-1), null outside.
  static BUNSETSUREC* pClauseRec(CHenkanContext* context, int clause);

  int nPrevCount() const { return nPrev_; }
  int nEnd() const { return nEnd_; }      // composition clauses
  int nTotal() const { return nPrev_ + nEnd_; }
  int nFirst() const;                     // the composition's first live clause

  // Loads position i (nothing is loaded outside 0 .. total-1).
  void Go(int i);
  int nGetIndex() const { return i_; }
  bool bIsPrevious(int i) const { return i < nPrev_; }
  // Not a committed clause and no reading byte taken as typed.
  bool bIsEditable(int i);

  // The current position.
  BUNSETSUREC* pGetRec() const { return rec_; }
  int nGetYomiLen() const { return yomiLen_; }
  const uint8_t* pGetYomi() const { return yomi_; }
  const uint8_t* pGetYomiAttr() const { return yomiAttr_; }
  int nGetHyokiBytes() const { return hyokiBytes_; }
  const char16_t* pGetHyoki() const { return hyoki_; }
  // Reading offset of the current clause from the composition's start (committed clauses:
  // from the start of their text).
  int nGetYomiStart() const { return yomiStart_; }

  // Other positions (the current one stays loaded).
  BUNSETSUREC* pGetRec(int i);
  int nGetYomiLen(int i);
  const uint8_t* pGetYomi(int i);
  const uint8_t* pGetYomiAttr(int i);
  int nGetHyokiBytes(int i);
  const char16_t* pGetHyoki(int i);

  // Replaces the written form of the current position (at most 80 characters; the written text
  // of the composition stays within 200 bytes); false, changing nothing, when it does not fit or
  // the clause is a committed one.
  bool bSetHyoki(const char16_t* text, int units);
  // Replaces the head word's written form of composition clause k (the kana of its tail stay),
  // the old form and the new one together within 80 characters, and marks the record as a
  // replaced word (the clause checker's automatic replacement).
  bool bReplaceClauseHyoki(int clause, const char16_t* text, int units);

 private:
  // Replaces count units from unit `from` of composition clause k's written form; false when
  // the text would pass 200 bytes.
  bool bWriteHyoki(int clause, int from, int count, const char16_t* text, int units);

  CHenkanContext* ctx_;
  CHenkanEngine* engine_;
  int nPrev_ = 0;
  int nEnd_ = 0;
  int i_ = -1;
  BUNSETSUREC* rec_ = nullptr;
  int yomiLen_ = 0;
  const uint8_t* yomi_ = nullptr;
  const uint8_t* yomiAttr_ = nullptr;
  int hyokiBytes_ = 0;
  const char16_t* hyoki_ = nullptr;
  int yomiStart_ = 0;
};

}  // namespace ovra::core
