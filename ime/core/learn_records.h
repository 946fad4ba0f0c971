// Work records of the learning pass after a commit. They live on the stack or in blocks of one
// pass and never cross a boundary, except the pair snapshots and relations, which go to the
// dictionary engine in its own layout (DICPAIRSNAPSHOT, DICPAIRRELATION).
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_example_items.h"
#include "engine/dictionary/dic_types.h"
#include "ime/core/henkan_records.h"

namespace ovra::core {

using ovra::dic::DICPAIRREC;
using ovra::dic::DICPAIRRELATION;
using ovra::dic::DICPAIRSNAPSHOT;

// Learning flags of a clause.
constexpr uint16_t kLfAlnumCont = 0x8000;    // a Latin word continued across clauses
constexpr uint16_t kLfExcluded = 0x4000;     // the clause record excludes it (flag 0x10000)
constexpr uint16_t kLfExtraWord = 0x2000;
constexpr uint16_t kLfPair = 0x1000;         // adjacent clauses as word pairs
constexpr uint16_t kLfRelearnB = 0x0800;     // the two halves of a re-learnt clause
constexpr uint16_t kLfRelearnA = 0x0400;
constexpr uint16_t kLfScript = 0x0200;       // a kana or Latin word by its script
constexpr uint16_t kLfClause = 0x0100;       // the chosen candidate of the clause
constexpr uint16_t kLfAnnotated = 0x0080;
constexpr uint16_t kLfJoinedMask = 0x0003;   // preceding clauses joined to the word

// One clause as a learning step sees it (view 0 the clause being learnt, view 1 the one before
// it, view 2 the one before that). Source text: the typed keys of the clause; yomiAbs and
// srcAbs place its reading and keys in the whole composition (-1 for a carried clause, which has
// no keys).
struct LEARNVIEW {
  const char16_t* hyoki = nullptr;
  int hyokiBytes = 0;
  const uint8_t* yomi = nullptr;
  const uint8_t* yomiAttr = nullptr;
  const uint8_t* yomiAttr2 = nullptr;
  int yomiLen = 0;
  int yomiAbs = -1;
  const uint8_t* src = nullptr;
  int srcAbs = -1;
  int srcLen = 0;
  BUNSETSUREC* rec = nullptr;
  uint8_t reviewLen = 0;
  uint8_t clauseLen = 0;
};

// The header of one learning pass.
struct LEARNHEADER {
  int16_t count = 0;
  int32_t clauseSet = 0;   // the set slot the clause being learnt was converted with
  int32_t savedSlot = 0;   // the current slot when the pass began, made current again at its end
  int32_t learnSlot = 0;   // the previous slot when the clause loop began
  LEARNVIEW* views = nullptr;          // 3
  DICPAIRSNAPSHOT* snaps = nullptr;    // 3: before, the clause, after
  DICPAIRRELATION* rels = nullptr;     // 2: before with the clause, the clause with after
  uint16_t flags = 0;
  int16_t snapValid[3] = {};  // the clause (1); before (1 carried, 2 table); after (1)
  int32_t settingA = 0;
  int32_t option1 = 0;
  int32_t nextLearnt = 0;
  bool kept[2] = {};  // a noun pair kept whatever the source of the clause
};

}  // namespace ovra::core
