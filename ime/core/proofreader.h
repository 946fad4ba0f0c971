// Shared pieces of the proofreading support: the tail items of a clause, the run state the
// driver carries from clause to clause, the messages, and the clause tests the checks share.
//
// The checks read clause records by byte position (BUNSETSUREC, henkan_records.h): byte 0 the
// head's written length, byte 1 the tail's reading length, bytes 2-5 the flags word, bytes
// 6-21 the word attributes (byte 6 + k is attribute byte k), 22 the word's group class, 23 the
// inflection length after the head, 24 the clause-end class.
#pragma once

#include <cstdint>

#include "ime/core/henkan_records.h"

namespace ovra::core {

class CBunsetsuIter;
class CHenkanEngine;

// A word of a clause's reading: where it ends and its class (the attached word's class byte of
// the grammar, refined for the checks). Item 0 is the head word.
struct KOUSEIITEM {
  uint16_t pos;
  uint8_t cls;
  uint8_t spare;
};
static_assert(sizeof(KOUSEIITEM) == 4);
constexpr int kKouseiItems = 21;  // the 84-byte item buffer

// Open runs the backward walk carries from clause to clause (positions of the iterator).
struct KOUSEIRUN {
  int16_t styleKind = 0;     // 2 after a である clause (option 1)
  int16_t styleClause = -1;  // where that clause was
  int16_t styleFound = 0;    // the finding position remembered with it
  int16_t particleCount = 0;
  int16_t particle = 0;
  int16_t particleFirst = -1;
  int16_t modCount = 0;
  bool modNoSeen = false;
  bool modNiPending = false;
  int16_t modFirst = -1;
  bool negSeen = false;
  int16_t negFirst = -1;
};

// Messages ------------------------------------------------------------------------------------
extern const char16_t* const kMsgParticle[4];  // 「の」の連続 … 「を」の連続
extern const char16_t kMsgRanuki[];            // ら抜き表現
extern const char16_t kMsgRanukiFix[];         // ら抜き訂正
extern const char16_t kMsgPassive[];           // 受身表現
extern const char16_t kMsgModifiers[];         // 修飾語の連続
extern const char16_t kMsgDesuMasu[];          // ですます調
extern const char16_t kMsgDearu[];             // である調
extern const char16_t kMsgStyleChange[];       // 文体が変化
extern const char16_t kMsgNegations[];         // 否定の連続
extern const char16_t kMsgKishuIzon[];         // 機種依存文字
extern const char16_t kMsgOldKana[];           // 歴史的仮名遣い

// Reading bytes -------------------------------------------------------------------------------
// A symbol byte of the checks: ASCII punctuation, the half-width marks and everything below
// the kana (the five extra kana codes 0xE0-0xE4 are kana).
inline bool IsKouseiSymbol(uint8_t b) {
  return b <= 0x2F || (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x60) ||
         (b >= 0x7B && b <= 0xA5);
}

// A row of a reading vocabulary: half-width katakana (UTF-8) with its byte length.
struct KOUSEIROW {
  const char* yomi;  // reading bytes
  int len;
};

// Clause tests shared by the checks (position = iterator position). ------------------------
inline const uint8_t* RecBytes(const BUNSETSUREC* r) { return reinterpret_cast<const uint8_t*>(r); }
inline bool HasWordBits(uint32_t flags) { return (flags & 0x201FFFFu) != 0; }
// The flags word as the checks read it. The checks know a dictionary word by the candidate id
// in the low bits; the conversion step leaves the id out of the clauses it emits, so a clause
// without id and without any of the high marks that carries word classes stands for one.
constexpr uint32_t kWordIdStandIn = 0x400u;  // entry 0 of the system dictionary
inline uint32_t KouseiFlags(const BUNSETSUREC* r) {
  const uint32_t f = r->flags;
  if ((f & 0xFE01FFFFu) == 0 && (r->attr.b[10] | r->attr.b[11] | r->attr.b[12])) return f | kWordIdStandIn;
  return f;
}

bool bIsWordClause(CBunsetsuIter& it, int pos);
bool bEndsSentence(CBunsetsuIter& it, int pos);
int nParticleClass(CBunsetsuIter& it, int pos);
// 0, 1, or 2 for a strong が followed by more tail.
int nEndsWithParticle(CBunsetsuIter& it, int pos, int p);
bool bFormalNounHead(CBunsetsuIter& it, int pos, bool strict);
bool bFollowedByWord(CBunsetsuIter& it, int pos);
// The style check's polite test on the current clause (*pos: where it found the polite word).
bool bPoliteTest(CBunsetsuIter& it, int count, const KOUSEIITEM* items, int* pos);
// The modifier-run check's modifier form of the current clause.
bool bModifierForm(CBunsetsuIter& it, int count, const KOUSEIITEM* items);

// Word e of a clause's items: start, end, length and class.
inline int WordStart(const KOUSEIITEM* items, int e) { return e == 0 ? 0 : items[e - 1].pos; }
inline int WordEnd(const KOUSEIITEM* items, int e) { return items[e].pos; }
inline int WordLen(const KOUSEIITEM* items, int e) { return WordEnd(items, e) - WordStart(items, e); }
// The word's bytes equal the row (its length included).
bool WordIs(const uint8_t* yomi, const KOUSEIITEM* items, int e, const char* row);
// The reading stretch equals the bytes of a row given as half-width katakana text (UTF-8).
bool BytesAre(const uint8_t* p, int n, const char* row);
// Byte length and bytes of a row (UTF-8 half-width katakana) into out (at most 32).
int RowBytes(const char* row, uint8_t* out);

// The negative endings of the misuse patterns and the negation check (the 19 rows, sorted by
// length).
extern const char* const kNegativeEndings[19];

}  // namespace ovra::core
