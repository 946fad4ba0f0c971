// Records of the conversion engine core. The clause record is handed to callers outside the
// core (the clause command of the engine instance), the word attribute record is exchanged with
// the dictionary engine, and the working records are read by several passes by byte position,
// so every layout is fixed here with a byte map and static_asserts.
//
// The analysis works on raw bytes by position (the grammar and the dictionary define bits, not
// fields), so most records are plain byte arrays with named offsets; only the records whose
// fields have a clear type are structs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ovra::core {

// ---------------------------------------------------------------------------------------------
// WORDATTR (16 bytes): the word attributes. Bytes 0-14 are the dictionary's 15-byte attribute
// record (byte 8 is kept inverted by the core), byte 15 the ending form code.
//   0  bit 0x08 selects clause class 20 over 4; bits 0-2 a count tested by the lane rules
//   3  low 5 bits, 0x40, 0x80          4  0x80 joined clause / bare particle, 0x40, 0x02, 0x0E
//   6  0x20 (word kept as written), 0x40 (lane stop), 0x08, 0x80
//   7  learning source / word kind (low nibble: user dictionary word)
//   8  inverted reading flag byte      9  proper-noun sub-code / count
//   10 grammar flags A (nouns 0x80, verbal nouns 0x40, numbers 0x20, suffixes 0x0C, prefixes 0x03)
//   11 grammar flags B (adverbs 0x80, adnominals 0x40, conjunctions 0x20, interjections 0x10,
//      single kanji 0x08, adjectival nouns 0x02/0x01)
//   12 conjugation class (0x80 five-row, 0x40 one-row, 0x20/0x08 su-irregular, 0x10 zu-irregular,
//      0x04 ku-irregular, 0x02/0x01 adjectives)
//   13, 14 row bits of five-row verbs (or the class bytes of attached words)
//   15 ending form code
struct WORDATTR {
  uint8_t b[16];
};
static_assert(sizeof(WORDATTR) == 16);
constexpr int kAttrBytes = 16;
constexpr int kCondBytes = 13;  // the condition part of an attribute record (bytes 0-12)
constexpr int kDicAttrBytes = 15;

// ---------------------------------------------------------------------------------------------
// BUNSETSUREC (73 bytes, packed): one converted clause.
//   0  head written length (bytes)   1 tail reading length (255 in an empty runner-up)
//   2  flags (u32)                   6 WORDATTR
//   22 source byte                   23 reading between head end and particle part
//   24 clause class                  25, 26 look-up offsets
//   27 extra text 1 length (<= 12)   28 extra text 1
//   40 extra text 2 length (<= 18)   41 extra text 2
//   59 review flags (u32)            63 review rule (u32)   67 note word (4 bytes)
//   71 zero                          72 segment kind byte
#pragma pack(push, 1)
struct BUNSETSUREC {
  uint8_t headHyokiLen;
  uint8_t tailYomiLen;
  uint32_t flags;
  WORDATTR attr;
  uint8_t srcByte;
  uint8_t midLen;
  uint8_t bunClass;
  uint8_t auxPos1;
  uint8_t auxPos2;
  uint8_t extra1Len;
  uint8_t extra1[12];
  uint8_t extra2Len;
  uint8_t extra2[18];
  uint32_t reviewFlags;
  uint32_t reviewRule;
  uint8_t noteWord[4];
  uint8_t zero71;
  uint8_t segKind;
};

// JOINCLAUSE (273 bytes): a clause snapshot used as left context.
//   0 flags (u32)  4 head written length  5 tail reading length  6 reading length (<= 60)
//   7 reading (60)  67 reading attributes (60)  127 written form (130 bytes, UTF-16)
//   257 WORDATTR
struct JOINCLAUSE {
  uint32_t flags;
  uint8_t headHyokiLen;
  uint8_t tailYomiLen;
  uint8_t yomiLen;
  uint8_t yomi[60];
  uint8_t yomiAttr[60];
  uint8_t hyoki[130];
  WORDATTR attr;
};
#pragma pack(pop)
static_assert(sizeof(BUNSETSUREC) == 73);
static_assert(offsetof(BUNSETSUREC, flags) == 2);
static_assert(offsetof(BUNSETSUREC, attr) == 6);
static_assert(offsetof(BUNSETSUREC, srcByte) == 22);
static_assert(offsetof(BUNSETSUREC, bunClass) == 24);
static_assert(offsetof(BUNSETSUREC, extra1Len) == 27);
static_assert(offsetof(BUNSETSUREC, extra2Len) == 40);
static_assert(offsetof(BUNSETSUREC, reviewFlags) == 59);
static_assert(offsetof(BUNSETSUREC, reviewRule) == 63);
static_assert(offsetof(BUNSETSUREC, noteWord) == 67);
static_assert(offsetof(BUNSETSUREC, segKind) == 72);
static_assert(sizeof(JOINCLAUSE) == 273);
static_assert(offsetof(JOINCLAUSE, yomi) == 7);
static_assert(offsetof(JOINCLAUSE, yomiAttr) == 67);
static_assert(offsetof(JOINCLAUSE, hyoki) == 127);
static_assert(offsetof(JOINCLAUSE, attr) == 257);

// Clause flag bits the core sets or tests.
constexpr uint32_t kBunJoinedPrev = 0x80000000u;   // joined with the previous committed clause
constexpr uint32_t kBunFromParse = 0x40000000u;    // (never stored)
constexpr uint32_t kBunNumber = 0x20000000u;       // a number candidate
constexpr uint32_t kBunPlainText = 0x08000000u;    // text not looked up (kana, symbols)
constexpr uint32_t kBunHistoryMask = 0x06000000u;  // taken from the history / a learned kind
constexpr uint32_t kBunAddress = 0x01000000u;
constexpr uint32_t kBunForced = 0x00400000u;
constexpr uint32_t kBunCandIdMask = 0x0001FFFFu;

// ---------------------------------------------------------------------------------------------
// WORDENTRY (52 bytes): a word entry of the clause analysis (also the dictionary candidate entry
// of a lane: the candidate table is the table of word entries, 32 per position).
namespace we {
constexpr int kState = 0;        // 0 free, 3 awaiting an ending, 4 awaiting attached words, 32 refused
constexpr int kClass = 1;        // 32, 48, 64, 128 groups
constexpr int kAccEnd = 2;       // accepted end
constexpr int kPrefixCode = 3;   // number-prefix / special-word code
constexpr int kPrefixExtra = 4;  // prefix extra length
constexpr int kPrefixLen = 5;
constexpr int kStemEnd = 6;
constexpr int kInflEnd = 7;
constexpr int kAttCount = 8;
constexpr int kEndHist = 9;      // 4 bytes, newest first; bit 0x40 = may not end a clause
constexpr int kClassHist = 13;   // 4 bytes, newest first (c4 of the attached words)
constexpr int kAttr = 17;        // WORDATTR (16 bytes)
constexpr int kCurEnd = 33;
constexpr int kFlagHist = 34;    // 4 bytes (c5 of the attached words)
// The c5 flag of an attached word that ends a clause only at the reading's end or a punctuation
// mark (the grammar generator's C5_READING_END).
constexpr uint8_t kC5ReadingEnd = 0x04;
constexpr int kSaved = 38;       // 9 bytes
constexpr int kTrailing = 47;
constexpr int kNextStart = 48;
constexpr int kWinFirst = 49;
constexpr int kWinLast = 50;
constexpr int kScoreCorr = 51;
constexpr int kSize = 52;
}  // namespace we

struct WORDENTRY {
  uint8_t b[we::kSize];
  uint8_t& A(int k) { return b[we::kAttr + k]; }  // attribute byte k
  uint8_t A(int k) const { return b[we::kAttr + k]; }
};
static_assert(sizeof(WORDENTRY) == 52);

// Entry states.
constexpr uint8_t kEntryFree = 0;
constexpr uint8_t kEntryAwaitEnding = 3;
constexpr uint8_t kEntryAwaitAttached = 4;
constexpr uint8_t kEntryRefused = 32;
// An entry whose attached words cannot grow further: it stays a candidate with what it accepted
// (live for pruning and choice) but is no longer advanced.
constexpr uint8_t kEntryFinished = 0x0C;
inline bool IsLiveState(uint8_t s) { return (s & 0x07) != 0; }
inline bool IsGrowingState(uint8_t s) { return s == kEntryAwaitEnding || s == kEntryAwaitAttached; }

// ---------------------------------------------------------------------------------------------
// SEGREC / SEGMENTREC (36 bytes): a segment hypothesis. Bytes 0-32 are those of the word entry
// it came from (the condition bytes 17-29 may be replaced by the condition kept for its
// position), then:
//   33 clause class (the kind code the analysis of the next word reads)
//   34 index of the word entry (int16, -1 none)
// As the step reads the same bytes: 1 source byte, 2 reading length, 3 segment kind, 4/5 prefix
// lengths, 6 head end, 7 particle start, 8 count byte, 9-12 rule bytes, 13 segment flags.
namespace sg {
constexpr int kUsed = 0;
constexpr int kSrc = 1;
constexpr int kLen = 2;
constexpr int kKind = 3;
constexpr int kPre1 = 4;
constexpr int kPre2 = 5;
constexpr int kHead = 6;
constexpr int kPart = 7;
constexpr int kCount = 8;
constexpr int kRule = 9;    // 4 bytes
constexpr int kFlags = 13;  // newest class-history byte
constexpr int kAttr = 17;   // WORDATTR (16 bytes)
constexpr int kClass = 33;
constexpr int kCand = 34;   // int16
constexpr int kSize = 36;
}  // namespace sg

struct SEGREC {
  uint8_t b[sg::kSize];
  uint8_t& A(int k) { return b[sg::kAttr + k]; }
  uint8_t A(int k) const { return b[sg::kAttr + k]; }
  int len() const { return b[sg::kLen]; }
  int head() const { return b[sg::kHead]; }
  int tail() const { return int(b[sg::kLen]) - int(b[sg::kHead]); }
  int16_t cand() const { return int16_t(uint16_t(b[sg::kCand] | (b[sg::kCand + 1] << 8))); }
  void setCand(int16_t i) {
    b[sg::kCand] = uint8_t(uint16_t(i) & 0xFF);
    b[sg::kCand + 1] = uint8_t(uint16_t(i) >> 8);
  }
  const WORDATTR& attr() const { return *reinterpret_cast<const WORDATTR*>(b + sg::kAttr); }
};
static_assert(sizeof(SEGREC) == 36);
using SEGMENTREC = SEGREC;

// ---------------------------------------------------------------------------------------------
// WORDREC (208 bytes): the word chosen for a segment.
//   0 flags (u32)  4 written form (81 units and a terminator)  168 extra 1 length (u32)
//   172 extra 1 (12)  184 extra 2 length (u32)  188 extra 2 (18)  206 padding
struct WORDREC {
  uint32_t flags;
  char16_t hyoki[82];
  uint32_t extra1Len;
  uint8_t extra1[12];
  uint32_t extra2Len;
  uint8_t extra2[18];
  uint8_t pad[2];
};
static_assert(sizeof(WORDREC) == 208);
static_assert(offsetof(WORDREC, hyoki) == 4);
static_assert(offsetof(WORDREC, extra1Len) == 168);
static_assert(offsetof(WORDREC, extra2Len) == 184);
constexpr int kWordRecUnits = 81;

// ---------------------------------------------------------------------------------------------
// The attach condition (6 bytes) and the attach cursor / ring slot (19 bytes) of the attached-
// word matching.
struct ATTACHCOND {
  uint8_t c[6];
};
#pragma pack(push, 1)
struct ATTACHSLOT {
  uint8_t start;      // start offset of the current attached word
  uint8_t matched;    // matched / re-entry flag
  int16_t prevId;     // previous record id, -1 none (use the condition)
  int16_t curId;      // current record id, -1 none (a pending longer word)
  uint8_t endHist[4];
  uint8_t c4Hist[4];
  uint8_t c5Hist[4];
  uint8_t count;
};
#pragma pack(pop)
static_assert(sizeof(ATTACHCOND) == 6);
static_assert(sizeof(ATTACHSLOT) == 19);
static_assert(offsetof(ATTACHSLOT, curId) == 4);
static_assert(offsetof(ATTACHSLOT, count) == 18);
constexpr int kAttachRingSlots = 90;

// ---------------------------------------------------------------------------------------------
// The context's 1,072-byte settings block (width learning):
//   0 width selection word (katakana bits 0-3, letters 8-11, digits 16-19; 1 half, 2 full, 4 learn)
//   4 half-width symbol list (at most 40 bytes and a NUL, in a 44-byte area)
//   48 1,024-byte table exchanged whole with the engine's shared data (the deleted-candidate list)
struct CTXSETTINGS {
  uint32_t widthSel;
  uint8_t halfSymbols[44];
  uint8_t table[1024];
};
static_assert(sizeof(CTXSETTINGS) == 1072);
static_assert(offsetof(CTXSETTINGS, halfSymbols) == 4);
static_assert(offsetof(CTXSETTINGS, table) == 48);
constexpr int kCtxHeaderBytes = 48;
constexpr int kCtxTableBytes = 1024;

// Size of one entry of the context's candidate list (its layout belongs to the candidate code).
constexpr int kCandItemBytes = 57;

}  // namespace ovra::core
