// Records that cross the dictionary engine's boundary (callers fill or read them through the
// command entry points) and that the file and record layers pass around. Their byte offsets are
// part of the interface: every layout has its map and static_asserts (pointer-holding ones are
// checked for the 32-bit builds).
#pragma once

#include <cstddef>
#include <cstdint>

namespace ovra::dic {

constexpr uint32_t kMaxYomiBytes = 32;     // longest reading in a dictionary
constexpr uint32_t kMaxHyokiChars = 64;    // longest written form (UTF-16 units)
constexpr uint32_t kAttrRecordBytes = 15;  // the unpacked attribute record R0-R14
constexpr int kHinshiCount = 41;           // part-of-speech codes 1-41
constexpr uint8_t kYomiEndByte = 0xFD;     // end byte of readings in the reading index

// A word as the register, delete, change and find commands name it.
//   +0 reading (half-width katakana bytes, NUL-terminated, at most 32)
//   +4 written form (UTF-16, NUL-terminated, at most 64 units)
//   +8 part of speech 1-41, -1 any
//   +12 word kind: 1, 2, or 4 with the sub-kind in the high 16 bits; a kind mask (1|2|4) for
//       the find commands; 7 in a key means "kind 1 or 2" for the width-normalised match
struct DICWORDKEY {
  const uint8_t* pYomi;
  const char16_t* pHyoki;
  int32_t nHinshi;
  int32_t nKind;
};

// The 108-byte option block handed whole to the set and file operations (also the option record
// of the environment get/set commands, whose byte 0 is then a field mask).
//   +0 mask (option record only)   +4 search (variant) mode   +8 width conversion on/off
//   +12 width selection (three parameter bytes)   +16 half-width symbol set (42 bytes)
//   +58 second character set (42 bytes)   +100 kind mask of width-converted words
//   +104 16-bit parameter of the width conversion (symbol pairing flags)
struct DICSEARCHOPT {
  int32_t nMask;
  int32_t nSearchMode;
  int32_t nWidthConv;
  uint32_t nWidthSel;
  char szHalfSymbols[42];
  char szSecondSet[42];
  int32_t nKindMask;
  int32_t nPairFlags;
};
static_assert(sizeof(DICSEARCHOPT) == 108);
static_assert(offsetof(DICSEARCHOPT, szHalfSymbols) == 16);
static_assert(offsetof(DICSEARCHOPT, szSecondSet) == 58);
static_assert(offsetof(DICSEARCHOPT, nKindMask) == 100);
static_assert(offsetof(DICSEARCHOPT, nPairFlags) == 104);

// The candidate record of the look-up and learning commands (DICPARAM+4).
//   +0 status   +4 reading   +8 written-form buffer (65 units)   +12 candidate id (bits 0-13,
//   bits 14-15 the variant code set by the fill)   +16 written-form length in characters
//   +20 condition record (15 bytes)   +24 attribute record (15 bytes, the caller gives 16)
//   +28 value   +32 serial   +36 OR of the reading flag bytes
struct DICCANDREC {
  int32_t nStatus;
  const uint8_t* pYomi;
  char16_t* pHyoki;
  uint32_t nCandId;
  int32_t nHyokiLen;
  const uint8_t* pCond;
  uint8_t* pAttr;
  int32_t nValue;
  uint32_t nSerial;
  uint32_t nFlagByte;
};
static_assert(sizeof(void*) != 4 || sizeof(DICCANDREC) == 40);
static_assert(sizeof(void*) != 4 || offsetof(DICCANDREC, nCandId) == 12);
static_assert(sizeof(void*) != 4 || offsetof(DICCANDREC, pAttr) == 24);
static_assert(sizeof(void*) != 4 || offsetof(DICCANDREC, nFlagByte) == 36);
constexpr uint32_t kCandHyokiUnits = 65;

// Second record of the look-up commands (DICPARAM+8): the word's blob 1 and blob 2.
//   +0 buffer 1  +4 capacity in / length out  +8 buffer 2  +12 capacity in / length out
struct DICCANDDATA {
  uint8_t* pData1;
  uint32_t nLen1;
  uint8_t* pData2;
  uint32_t nLen2;
};
static_assert(sizeof(void*) != 4 || sizeof(DICCANDDATA) == 16);

// Flat comment record exchanged with the utility (DICUTPARAM+80 of the comment commands).
//   +0 kind (0xFF free text)  +2 text (65 units)  +132 flag  +136 string count (at most 5)
//   +138 five strings of 65 units
struct DICCOMMENTREC {
  uint8_t nKind;
  uint8_t reserved;
  char16_t szText[65];
  int32_t nFlag;
  uint16_t nCount;
  char16_t szStrings[5][65];
};
static_assert(sizeof(DICCOMMENTREC) == 788);
static_assert(offsetof(DICCOMMENTREC, szText) == 2);
static_assert(offsetof(DICCOMMENTREC, nFlag) == 132);
static_assert(offsetof(DICCOMMENTREC, nCount) == 136);
static_assert(offsetof(DICCOMMENTREC, szStrings) == 138);

// Note record filled by the candidate comment query (DICPARAM+76 of codes 280/281).
//   +0 kind  +2 text (65 units)  +132 non-null when the entry carries replacement strings
//   +136 string count  +140 five string pointers (into the word record; valid until it changes)
struct DICNOTEREC {
  uint16_t nKind;
  char16_t szText[65];
  const void* pHasItems;
  uint16_t nCount;
  const char16_t* pItems[5];
};
static_assert(sizeof(void*) != 4 || sizeof(DICNOTEREC) == 160);
static_assert(sizeof(void*) != 4 || offsetof(DICNOTEREC, pHasItems) == 132);
static_assert(sizeof(void*) != 4 || offsetof(DICNOTEREC, nCount) == 136);
static_assert(sizeof(void*) != 4 || offsetof(DICNOTEREC, pItems) == 140);

#pragma pack(push, 1)
// One unpacked item of a 0x40 (learned pair) group, for the utility commands (185 bytes).
//   +0 kind  +1 reading (33, NUL-terminated)  +34 written form (65 host UTF-16 units)
//   +164 attribute bytes (15; 4 or 6 used)  +179 extra bytes (6)
struct DICITEMREC {
  uint8_t nKind;
  uint8_t szYomi[33];
  char16_t szHyoki[65];
  uint8_t attr[15];
  uint8_t extra[6];

  void Clear();
  // Unpacks one item from at most n bytes; FALSE for a reading of 33 bytes or more, a written
  // form of 129 bytes or more, an odd written-form length, or an item that runs past n.
  bool bUnpack(const uint8_t* bytes, uint32_t n, uint32_t* consumed);
};
static_assert(sizeof(DICITEMREC) == 185);
static_assert(offsetof(DICITEMREC, szHyoki) == 34);
static_assert(offsetof(DICITEMREC, attr) == 164);
static_assert(offsetof(DICITEMREC, extra) == 179);

// Flat form of a word's pair record, as the add-word operations receive it (101 bytes; it is
// attached only when byte 51, the length of text 2, is nonzero).
//   +0 kind  +1 L1 (<= 32)  +2 text 1 (33)  +35 byte 1  +36 attribute record 1 (15)
//   +51 L2  +52 text 2 (33)  +85 byte 2  +86 attribute record 2 (15)
struct DICPAIRREC {
  uint8_t nKind;
  uint8_t nLen1;
  uint8_t text1[33];
  uint8_t nByte1;
  uint8_t attr1[15];
  uint8_t nLen2;
  uint8_t text2[33];
  uint8_t nByte2;
  uint8_t attr2[15];
};
static_assert(sizeof(DICPAIRREC) == 101);
static_assert(offsetof(DICPAIRREC, nLen2) == 51);
static_assert(offsetof(DICPAIRREC, attr2) == 86);
#pragma pack(pop)

// Check record exchanged for the automaton and learned-ring commands (DICPARAM+76, 269-272).
//   +0 state  +2 input byte  +4 depth  +6 output index  +8 pattern length / text length
//   +10 category bits  +11 output flag  +12 value count  +14 two values  +16 ring flag
//   +20 text pointer
struct DICCHECKREC {
  int16_t nState;
  uint8_t nInput;
  uint8_t reserved1;
  int16_t nDepth;
  int16_t nOutput;
  int16_t nLength;
  uint8_t nCategory;
  uint8_t nFlag;
  int16_t nValueCount;
  uint8_t values[2];
  int32_t nRing;
  const uint8_t* pText;
};
static_assert(offsetof(DICCHECKREC, nDepth) == 4);
static_assert(offsetof(DICCHECKREC, nOutput) == 6);
static_assert(offsetof(DICCHECKREC, nCategory) == 10);
static_assert(offsetof(DICCHECKREC, nValueCount) == 12);
static_assert(offsetof(DICCHECKREC, values) == 14);
static_assert(offsetof(DICCHECKREC, nRing) == 16);
static_assert(sizeof(void*) != 4 || sizeof(DICCHECKREC) == 24);

// Out record of the text-pair look-up (code 294): two big-endian UTF-16 texts inside the
// dictionary's loaded text table, each zero-terminated there.
struct DICTEXTPAIR {
  const uint8_t* pFirst;
  const uint8_t* pSecond;
};

// One entry of the part-of-speech name table (DICCMD_GETHINSHINAMES fills 41 of them).
struct DICHINSHINAME {
  int32_t nCode;
  char szName[12];  // Shift-JIS, zero-filled
};
static_assert(sizeof(DICHINSHINAME) == 16);

}  // namespace ovra::dic
