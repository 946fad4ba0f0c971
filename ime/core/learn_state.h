// The conversion context's state of the commit side: what the learning pass after a commit reads
// besides the clauses (the carried sentence it may continue, the switches that say what is
// learnt, the pending symbol pairs and the width learning) and the typo correction's own
// context fields. The engine instance sets the switches from its settings and the carry state
// from its commit code; the learning pass and the typo pass update them.
#pragma once

#include <cstdint>

#include "ime/core/henkan_records.h"

namespace ovra::core {

// Carry mode bits.
constexpr uint8_t kCarryPairStart = 0x01;   // pair learning may start at a carried sentence
constexpr uint8_t kCarryPrevSnapshot = 0x02;  // its last clause is the previous pair snapshot

// A symbol pair waiting to be learnt (an opening symbol and the closing one it goes with).
struct SYMPAIR {
  uint8_t kind = 0;  // 0 none; relation kind 1-3, bits 0x0C for a set pair
  uint8_t flag = 0;
  uint8_t len1 = 0, len2 = 0;  // units (the second pair only)
  char16_t form1[9] = {};
  char16_t form2[9] = {};
};

struct CTXLEARN {
  // Carried sentence: the committed clauses (the accumulated text) the commit continues.
  uint8_t carryMode = 0;
  uint32_t fCarryContinued = 0;  // the conversion continued the carried sentence
  uint32_t fCarryBroken = 0;     // ... and the user broke that continuation
  uint8_t carryYomi[61] = {};    // the carried reading's last part and its length
  int16_t carryYomiLen = 0;
  uint8_t joinText[61] = {};     // reading of a Latin word the new input continues
  int16_t joinTextLen = 0;
  // A committed-history entry that the conversion continues (its first clause stands for it).
  uint32_t fHistCont = 0;
  int16_t histContClauses = 0;
  BUNSETSUREC histContRec = {};
  uint8_t histContYomi[61] = {};
  int16_t histContYomiLen = 0;
  char16_t histContHyoki[65] = {};
  int16_t histContHyokiLen = 0;  // units

  // What is learnt.
  uint8_t pairLearn = 1;       // adjacent clauses as word pairs
  int16_t pairStart = 1;       // pair learning may start at the first clause of a conversion
  uint8_t stateLearnMode = 0;
  uint8_t stateLearn[2] = {1, 1};  // the clause-check learner keeps its ring across commits
  uint8_t relearnOrdinary = 1;     // learn a word again that carries learning data
  uint8_t relearn = 1;
  uint8_t relearnCont = 1;
  uint8_t alnumJoin = 1;           // join a Latin word typed across two clauses
  uint8_t alnumBlocked = 0;
  uint8_t alnumBlockedByHist = 0;
  uint8_t widthLearn = 1;          // learn character widths from the committed text

  // Pending symbol pairs: the first from the clause being learnt, the second the context's.
  SYMPAIR pair1;
  SYMPAIR pair2;

  // The source byte of the clause being learnt, and per clause (first 30) the source byte
  // (1 converted by the engine), the review length and the clause length kept for learning.
  uint8_t learnSrcByte = 0;
  uint8_t abSrc[30] = {};
  uint8_t abReviewLen[30] = {};
};

// The typo correction's context fields beyond the mode, the switch, the option bytes and the
// result pointer (CHenkanContext section 12).
struct CTXTYPO {
  uint8_t blockFlags = 0;      // bit 2: re-keying blocked for this composition
  uint8_t fKeepFirst = 0;      // the first clause is kept as it is (a joined clause)
  int16_t keepFirstLen = 0;
};

}  // namespace ovra::core
