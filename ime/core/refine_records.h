// Working records of the refinement passes that run after the clauses of a conversion are
// chosen: the re-analysis (clause marks, pass state), the clause review (clause views, their
// candidate items, the review window and the rule block with its rule tables) and the topic
// statistics kept in the conversion context. They live inside the engine or in blocks the
// passes obtain for one call; the clause record they read and write is BUNSETSUREC.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ime/core/henkan_records.h"

namespace ovra::core {

// ---------------------------------------------------------------------------------------------
// Re-analysis.

// One clause as the re-analysis marks it before any trial.
struct CLAUSEMARK {
  uint32_t particles;  // particle classes of the tail and of the alternative's tail (0xFF700000)
  uint8_t change;      // the clause's change flags, when it has a change-log entry
  uint8_t punct;       // 0x01 ) 0x02 ( 0x04 ! 0x08 ? 0x10 lone comma 0x20 comma 0x40 lone stop 0x80 stop
  uint8_t tail;        // 0x80 particle tail 0x40 exact case particle, 0x08/0x04 the same for the alternative
  uint8_t pred;        // 0x80/0x40 predicate, 0x20 sentence end, 0x08/0x04 the alternative's
  uint8_t dist;        // pair distance written by a rewrite (right clause minus left clause)
};
constexpr int kMarkRecords = 101;

// Particle classes of a clause tail (the pair pass's particle table, bits 31 to 20).
constexpr uint32_t kPtGa = 0x80000000u, kPtWo = 0x40000000u, kPtNi = 0x20000000u,
                   kPtHe = 0x10000000u, kPtTo = 0x08000000u, kPtDe = 0x04000000u,
                   kPtYori = 0x02000000u, kPtKara = 0x01000000u, kPtNo = 0x00800000u,
                   kPtWa = 0x00400000u, kPtMo = 0x00200000u, kPtOther = 0x00100000u;
constexpr uint32_t kPtMarkMask = 0xFF700000u;
constexpr uint32_t kPtOneByteCase = 0x78600000u;  // ｦ ﾆ ﾍ ﾄ ﾊ ﾓ
constexpr uint32_t kPtTwoByteCase = 0x87000000u;  // ｶﾞ ﾃﾞ ﾖﾘ ｶﾗ

// Change-log rows of the context (per clause; abPerBunsetsu) and the change kinds.
namespace cl {
constexpr int kKind = 0, kFlags = 1, kTextStart = 2, kPartnerStart = 3, kOwnLen = 4, kPartnerLen = 5;
constexpr uint8_t kRewritten = 1, kRefused = 3;
constexpr uint8_t kAnalyzerActive = 0x10, kHeadChanged = 0x20;
constexpr int kTextBytes = 200;
}  // namespace cl

// ---------------------------------------------------------------------------------------------
// Clause review.

// One dictionary hit kept for a view (216 bytes).
//   0 written length (units)  2 written form (80 units and a terminator)  164 candidate id
//   168 WORDATTR  184 relation codes (12)  196 their length  197 extra data (18)  215 its length
#pragma pack(push, 1)
struct REVIEWITEM {
  uint16_t writtenLen;
  char16_t written[81];
  uint32_t candId;
  WORDATTR attr;
  uint8_t codes[12];
  uint8_t codesLen;
  uint8_t extra[18];
  uint8_t extraLen;
};
#pragma pack(pop)
static_assert(sizeof(REVIEWITEM) == 216);
static_assert(offsetof(REVIEWITEM, candId) == 164);
static_assert(offsetof(REVIEWITEM, extraLen) == 215);
constexpr int kViewItems = 16;

// One clause as the review sees it.
struct REVIEWVIEW {
  BUNSETSUREC* rec;
  int16_t index;       // in its table; -1 empty
  int16_t kind;        // 0 empty, 1 conversion clause, 2 already changed, 3 carried clause
  int16_t group;       // -1 cleared, 1 placed in a number group (connector)
  int16_t splitMode;   // 1 at the record's tail, 2 moved by the shift, 3 a particle may move
  int16_t splitShift;
  int16_t usable;
  uint8_t head[61];
  uint8_t tail[61];
  int16_t searched;    // 0x01 split-1 candidates collected, 0x02 split-2
  int16_t state;       // 0 none, 1 record taken, 2 reading split, 3 complete
  REVIEWITEM* items;   // kViewItems, allocated on first use
  int16_t count;
  int16_t split1Count;
  int16_t chosen;      // 254: the present candidate stays (number check)
  // Numeric marks of the number check: class flags, role, word-class bits, unit code, numeral kind.
  uint8_t numClass, numRole, numBits, numUnit, numKind, numPad;
};

// The review window of one pass: five views (pointer 0 the current clause, 1 the one before ...),
// the check state words and a view of the clause after the current one.
struct REVIEWWINDOW {
  REVIEWVIEW views[5];
  REVIEWVIEW* pv[5];
  REVIEWVIEW next;
  int16_t groupSize;
  int16_t checkId;     // 1 topic, 2 parallel phrase, 4 number
  int16_t partnerPos;  // the partner view of the parallel check (window position 1 or 2)
  int16_t unitCode;
  int16_t unitFixed;
  int16_t numeralKind;
  int16_t numeralFixed;
};

// A rule of the written-form and auxiliary-verb tables (the exclusion table adds its list).
struct REVIEWRULE {
  const char* yomi;        // match reading (half-width katakana bytes)
  uint8_t match;           // 1 whole reading, 2 head, 3 the whole reading begins with it
  const char* search;      // search reading
  const char16_t* hyoki;   // written form
  uint8_t hinshi;          // part of speech
  uint8_t cond;            // condition type
};
struct EXCLUSIONRULE {
  const char* yomi;
  uint8_t match;
  const char* search;
  uint8_t hinshi;
  uint8_t cond;
  const char16_t* excluded[3];  // excluded written forms, null-terminated list
};
constexpr int kHyokiRules = 67, kExclusionRules = 3, kAuxRules = 8;
// Rules per table (written-form, exclusion, auxiliary-verb), the tables' order in a rule mark.
constexpr int kReviewRuleCount[3] = {kHyokiRules, kExclusionRules, kAuxRules};
static_assert(kHyokiRules >= kExclusionRules && kHyokiRules >= kAuxRules,
              "the per-rule state is one row of the largest table per table");

// The rule block of the rule check, rebuilt for each clause.
struct RULEBLOCK {
  uint8_t full[61], head[61], tail[61];
  int16_t fullLen, headLen, tailLen;
  char16_t written[65];
  int16_t writtenLen;
  int16_t table;  // 1 written-form, 2 exclusion, 3 auxiliary-verb rules, 4 the rules beside them
  uint32_t mark;
};

// ---------------------------------------------------------------------------------------------
// Topic statistics of the conversion context (zero at creation).
struct TOPICSTATS {
  int16_t present;          // a topic reached 10 in the last selection
  uint8_t dominant;         // 1-19, 0 none
  uint8_t topics[19];       // codes whose sentence sum reached 10, ascending, zero-filled
  int16_t sentenceSlot;     // 0-14
  int16_t clausesInSentence;
  uint8_t sentenceSum[19];
  uint8_t sentenceRows[15][19];
  uint8_t current[19];      // the sentence being written
  int16_t clauseSlot;       // 0-14
  uint8_t clauseRows[15][19];
  uint8_t clauseSum[19];
  int16_t unitCount;        // at most 20
  uint8_t units[20];        // most recently used first
};
constexpr int kTopics = 19;
constexpr int kTopicRows = 15;
constexpr int kMaxUnits = 20;

}  // namespace ovra::core
