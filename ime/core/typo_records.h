// Records of the reading typo correction: the correction record (whose tail the dictionary
// engine keeps in the user dictionary's recent-record ring), the result block the engine
// instance takes the corrected conversion from, and the engine's working state of a run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ime/core/henkan_records.h"

namespace ovra::core {

// TYPOREC (25 bytes, packed). The 20 bytes from the kind on go to the dictionary engine (codes
// 265-267), which compares kind, index, the two bytes before and after and, for kind 5, the four
// output bytes.
//   0 input position   2 output position   4 output byte before, when it differs from the
//   work reading's byte before the typo   5 kind (u32)   9 table index (u32)
//   13 two work bytes before (farther first)   15 0   16 two work bytes after   18 0
//   19 kind 5: two output bytes before   21 0   22 kind 5: output byte at and after   24 0
#pragma pack(push, 1)
struct TYPOREC {
  int16_t inPos;
  int16_t outPos;
  uint8_t diffByte;
  uint32_t kind;
  uint32_t index;
  uint8_t before[2];
  uint8_t zero15;
  uint8_t after[2];
  uint8_t zero18;
  uint8_t outBefore[2];
  uint8_t zero21;
  uint8_t outAt[2];
  uint8_t zero24;
};
#pragma pack(pop)
static_assert(sizeof(TYPOREC) == 25);
static_assert(offsetof(TYPOREC, kind) == 5);
static_assert(offsetof(TYPOREC, index) == 9);
static_assert(offsetof(TYPOREC, before) == 13);
static_assert(offsetof(TYPOREC, after) == 16);
static_assert(offsetof(TYPOREC, outBefore) == 19);
static_assert(offsetof(TYPOREC, outAt) == 22);
constexpr int kTypoRecDicOffset = 5;

// Correction kinds.
constexpr uint32_t kTypoN = 1;        // ん table
constexpr uint32_t kTypoDoubled = 2;  // doubling list
constexpr uint32_t kTypoLong = 3;     // long-vowel list
constexpr uint32_t kTypoMark = 4;     // marks in kana typing
constexpr uint32_t kTypoRekey = 5;    // typed keys read again

// A clause the typo passes take as left unconverted: flag bit 31, and no number.
inline bool IsUnconverted(const BUNSETSUREC& r) {
  return (r.flags & 0x80000000u) && !(r.attr.b[10] & 0x20);
}

// TYPORESULT (16,162 bytes, packed, zero-filled when allocated): the corrected conversion.
//   0 clause count (0 none, -1 a correction was refused)   2 written length (bytes)
//   4 written text (201 bytes: UTF-16 and two zero bytes)   205 reading start per clause (101)
//   407 written byte offset per clause (101)   609 clause records (101 x 73)
//   7982 change log: change kind, change flags, text start, partner start, own length,
//        partner length (6 x 101)   8588 change-log texts (200)
//   8788 runner-up records of the clauses (101 x 73; 1 spare byte)
#pragma pack(push, 1)
struct TYPORESULT {
  int16_t count;
  int16_t hyokiLen;
  uint8_t hyoki[201];
  int16_t yomiStart[101];
  int16_t hyokiStart[101];
  BUNSETSUREC rec[101];
  uint8_t log[6][101];
  uint8_t logText[200];
  BUNSETSUREC alt[101];
  uint8_t spare;
};
#pragma pack(pop)
static_assert(sizeof(TYPORESULT) == 16162);
static_assert(offsetof(TYPORESULT, yomiStart) == 205);
static_assert(offsetof(TYPORESULT, hyokiStart) == 407);
static_assert(offsetof(TYPORESULT, rec) == 609);
static_assert(offsetof(TYPORESULT, log) == 7982);
static_assert(offsetof(TYPORESULT, logText) == 8588);
static_assert(offsetof(TYPORESULT, alt) == 8788);

constexpr int kTypoMaxRecords = 5;
constexpr int kTypoMaxYomi = 200;

// The engine's working state of the typo correction.
struct TYPOSTATE {
  // Work copy of the reading being corrected (the input of a run).
  uint8_t yomi[kTypoMaxYomi + 1] = {};
  uint8_t attr1[kTypoMaxYomi + 1] = {};
  uint8_t attr2[kTypoMaxYomi + 1] = {};
  int16_t map[kTypoMaxYomi + 2] = {};  // per byte its first key, -1 when it shares; one more
  uint8_t keys[301] = {};
  int16_t yomiLen = 0;
  int16_t keyLen = 0;
  // Backup of the context's reading state.
  uint8_t bYomi[kTypoMaxYomi + 1] = {};
  uint8_t bAttr1[kTypoMaxYomi + 1] = {};
  uint8_t bAttr2[kTypoMaxYomi + 1] = {};
  int16_t bMap[kTypoMaxYomi + 2] = {};
  uint8_t bKeys[301] = {};
  int16_t bYomiEnd[101] = {};
  int16_t bYomiLen = 0;
  int16_t bKeyLen = 0;
  int16_t bClauses = 0;
  // Positions blocked for the table rules (produced by a re-keying).
  uint8_t blocked[kTypoMaxYomi + 1] = {};
  // Cursors of a run.
  int16_t inPos = 0, outPos = 0, outKeyPos = 0, skip = 0, startPos = 0;
  int16_t windowStart = 0, windowClause = 0;
  bool kanaMode = false;
  bool refusedNow = false;
  // Corrections applied in the last run, and the correction the dictionary refused.
  TYPOREC recs[kTypoMaxRecords] = {};
  int16_t applied = 0;
  int16_t refusedCount = 0;
  TYPOREC refused = {};
  bool refusedSaved = false;
  // Doubtful-spot search: state 0-2 and the saved spot (-1 none).
  int16_t spotState = 0;
  int16_t savedSpot = -1;
};

}  // namespace ovra::core
