// The blocks that cross the engine interface: the 352-byte command block of every engine
// command, the 1,024-byte open block of OVRAopen, the 29,704-byte key and input tables that all
// engine instances of all processes share, and the romaji table image inside them.
//
// All of them are little-endian. The command and open blocks carry addresses of the caller's
// process: their byte offsets are pinned in the 32-bit builds, where pointers are four bytes; a
// 64-bit build keeps the command block's field order with eight-byte pointers, and the open
// block's addresses in a pointer area after its image. The shared tables hold no pointers and
// have one layout in both widths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/romaji_table_image.h"

namespace ovra::ce {

// ---------------------------------------------------------------------------------------------
// CECMDPARAM: the command block. The caller fills the key code or the value and sub-indices and
// reads the answer from the same block; pointers written by the engine stay valid until the next
// command on the same instance.
//
//   0 status / result code    2 key code        4 mouse code   6 mouse area   8 mouse column
//  10 mouse fourth word      12 key echo        14 request summary            16 request bits
//  18 requested character    20 candidate count 22 candidate index
//  46 history-completion word 48 join held      50 join held at start  52 completion fit
//  54 temporary alphanumeric 64 result filled   66 change flags  68 composition length
//  70 reading length         72 clause count    74 cursor        76 first changed position
//  78 result length          80 result reading length  82 result clauses  84 mode-text length
//  86 guide length           88 message kind    90 message flags  92 state / input mode
//  94 character kind         96 conversion mode / set on   98 accent / half-width mode
// 100 code system           102 message length 104 literal character  106 slot key request
// 108 okurigana mode        110 punctuation     112 per-clause arrays  116 fixed kind / kind
// 118 compound / colloquial 120 default mark    122 current mark  124 key-state index
// 126 state flags           128-252 result pointers (see the members)
// 256 value (-1 = query; answer: previous value or -1 = refused)  258-266 sub-indices
// 288-308 buffers and strings of the command
struct CECMDPARAM {
  uint16_t wStatus;
  uint16_t wKeyCode;
  uint8_t bMouseCode;
  uint8_t pad5;
  uint16_t wMouseArea;
  uint16_t wMouseColumn;
  uint16_t wMouseWord4;
  uint16_t wEchoKey;
  uint16_t wRequestSummary;
  uint16_t wRequestBits;
  uint16_t wRequestChar;
  uint16_t nCandCount;
  uint16_t nCandIndex;
  uint8_t pad24[22];
  uint16_t wHistCompletion;
  uint16_t fJoinHeld;
  uint16_t fJoinHeldAtStart;
  uint16_t nCompletionFit;
  uint16_t fTempAlnum;
  uint8_t pad56[8];
  uint16_t fFilled;
  uint16_t wChange;
  uint16_t nCompLen;
  uint16_t nYomiLen;
  uint16_t nClauses;
  uint16_t nCursor;
  uint16_t nChangePos;
  uint16_t nResultLen;
  uint16_t nResultYomiLen;
  uint16_t nResultClauses;
  uint16_t nModeTextLen;
  uint16_t nGuideLen;
  uint16_t wMsgKind;
  uint16_t wMsgFlags;
  uint16_t wStateMode;  // engine state in the high byte, input mode (3 code, 4 symbol) low
  uint16_t wCharKind;
  uint16_t wConvMode;   // conversion mode high, current set on/off low
  uint16_t wHankaku;    // accent kind high, half-width mode low
  uint16_t wCodeSystem;
  uint16_t nMsgLen;
  uint16_t fLiteralChar;
  uint16_t wSlotKey;
  uint16_t wOkuri;
  uint16_t wKutouten;
  uint8_t* pPerClause;
  uint16_t wFixedKind;
  uint16_t wCompound;
  uint16_t wDefaultMark;
  uint16_t wCurMark;
  uint16_t nKeyState;
  uint16_t wStateFlags;
  char16_t* pComp;
  uint16_t* pCompAttr;
  int32_t* pCompClause;
  uint8_t* pYomi;
  uint8_t* pYomiAttr;
  int32_t* pYomiClause;
  char16_t* pResult;
  int32_t* pResultClause;
  uint8_t* pResultYomi;
  int32_t* pResultYomiClause;
  uint16_t* pResultAttr;
  char16_t* pModeText;
  uint16_t* pModeAttr;
  char16_t* pGuide;
  uint16_t* pGuideAttr;
  char16_t* pMsgText;
  void* pGuideRec;
  void* pClauseTable;
  char16_t* pReplaceText;
  void* pReplaceStart;
  void* pCommentOpt;
  void* pCandList;
  char16_t* pCandPool;
  void* pResultClauses;
  char16_t* pHistText;
  void* pFindings;
  int32_t nPredictionLen;
  char16_t* pPrediction;
  void* pSettings;
  uint8_t pad244[4];
  void* pContext;
  void* pInstance;
  int16_t nValue;
  int16_t nSub1;
  int16_t nSub2;
  int16_t nSub3;
  int16_t nSub4;
  int16_t nSub5;
  uint8_t pad268[20];
  void* pBuf[6];
  uint8_t pad312[40];
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(CECMDPARAM) == 352);
static_assert(offsetof(CECMDPARAM, wEchoKey) == 12);
static_assert(offsetof(CECMDPARAM, wHistCompletion) == 46);
static_assert(offsetof(CECMDPARAM, fFilled) == 64);
static_assert(offsetof(CECMDPARAM, wStateMode) == 92);
static_assert(offsetof(CECMDPARAM, pPerClause) == 112);
static_assert(offsetof(CECMDPARAM, nKeyState) == 124);
static_assert(offsetof(CECMDPARAM, pComp) == 128);
static_assert(offsetof(CECMDPARAM, pResultAttr) == 168);
static_assert(offsetof(CECMDPARAM, pGuideRec) == 192);
static_assert(offsetof(CECMDPARAM, pFindings) == 228);
static_assert(offsetof(CECMDPARAM, pSettings) == 240);
static_assert(offsetof(CECMDPARAM, pInstance) == 252);
static_assert(offsetof(CECMDPARAM, nValue) == 256);
static_assert(offsetof(CECMDPARAM, nSub5) == 266);
static_assert(offsetof(CECMDPARAM, pad268) == 268);
static_assert(offsetof(CECMDPARAM, pBuf) == 288);
#endif

// The words the reconversion commands answer in, from +268 of the 32-bit layout on (0 first
// text unit, 1 text units, 2 first analysed unit, 3 unit count …). Reached through the member:
// in a 64-bit build the pointers before it move it away from byte 268.
inline int16_t ReconvAnswer(const CECMDPARAM& p, int i) {
  int16_t v;
  std::memcpy(&v, p.pad268 + 2 * i, 2);
  return v;
}
inline void SetReconvAnswer(CECMDPARAM& p, int i, int16_t v) { std::memcpy(p.pad268 + 2 * i, &v, 2); }

// Change flags of +66.
constexpr uint16_t kChgComp = 0x0001;
constexpr uint16_t kChgCompCursor = 0x0002;
constexpr uint16_t kChgCompDelta = 0x0004;
constexpr uint16_t kChgCompAtEnd = 0x0008;
constexpr uint16_t kChgResult = 0x0010;
constexpr uint16_t kChgPrediction = 0x0020;
constexpr uint16_t kChgComment = 0x0040;
constexpr uint16_t kChgMessage = 0x0080;
constexpr uint16_t kChgModeText = 0x0100;
constexpr uint16_t kChgGuide = 0x0200;
constexpr uint16_t kChgGuideEnded = 0x0400;
constexpr uint16_t kChgRequestBegun = 0x1000;
constexpr uint16_t kChgRequestEnded = 0x2000;
constexpr uint16_t kChgRequestRedraw = 0x4000;
constexpr uint16_t kChgKeyState = 0x8000;

// ---------------------------------------------------------------------------------------------
// CEOPENPARAM: the open block, a copy of the engine start-up region of the shared settings block
// whose offset fields the sender turned into pointers. A field that holds all ones (-1, 0xFFFF,
// 0xFF) keeps the default. The instance reads it through these offsets; the unnamed gaps are
// not read.
constexpr int kOpenParamSize = 1024;
// In a 64-bit build an address does not fit its four-byte field: the field then only says
// whether there is one (0 or all ones: none, 1: given), and the address stands in a pointer area
// after the image, eight bytes at kOpenParamSize + 2 x the field's offset. The 32-bit block is
// the image alone, exactly as the settings block gives it.
constexpr int kOpenBlockSize = sizeof(void*) == 4 ? kOpenParamSize : 3 * kOpenParamSize;

inline void SetOpenPointer(uint8_t* block, int off, const void* p) {
  if constexpr (sizeof(void*) == 4) {
    const uint32_t v = uint32_t(reinterpret_cast<uintptr_t>(p));
    std::memcpy(block + off, &v, 4);
  } else {
    const uint32_t given = p ? 1 : 0;
    std::memcpy(block + off, &given, 4);
    std::memcpy(block + kOpenParamSize + 2 * off, &p, sizeof p);
  }
}

// A pointer field of the block; null for none (all ones) as well as for 0.
inline void* OpenPointer(const uint8_t* block, int off) {
  uint32_t v;
  std::memcpy(&v, block + off, 4);
  if (v == 0xFFFFFFFFu || v == 0) return nullptr;
  if constexpr (sizeof(void*) == 4) {
    return reinterpret_cast<void*>(uintptr_t(v));
  } else {
    void* p;
    std::memcpy(&p, block + kOpenParamSize + 2 * off, sizeof p);
    return p;
  }
}

namespace openp {
constexpr int kKeyboardType = 0;      // 16
constexpr int kShareFlag = 8;         // 32
constexpr int kNameSuffix = 12;       // pointer: UTF-16 user name
constexpr int kSecondName = 16;       // pointer: UTF-16 logon domain
constexpr int kKanjiLock = 20;        // signed 32
constexpr int kKanjiInputMode = 32;   // bytes 32-37, 44-51, 56-59, 62, 63
constexpr int kCharKind = 33;
constexpr int kCodeSystem = 34;
constexpr int kKutoutenStyle = 35;
constexpr int kConvMode = 36;
constexpr int kRomajiRecover = 37;
constexpr int kErrorMessage = 44;
constexpr int kErrorBeep = 45;
constexpr int kInputAssist = 46;
constexpr int kRomajiRepair = 47;
constexpr int kKanaRepair = 48;
constexpr int kAutoKanaLock = 49;
constexpr int kSpaceKey = 50;
constexpr int kLookahead = 51;
constexpr int kInputChars = 52;       // 16
constexpr int kCandListAfter = 54;    // 16
constexpr int kCandEndNotice = 56;
constexpr int kAutoCommit = 57;
constexpr int kFixedInputCommit = 58;
constexpr int kSpaceZenkaku = 59;
constexpr int kKanaLockKanaKey = 62;
constexpr int kHankakuKanaLock = 63;
constexpr int kAutoReplace = 64;      // 16-bit fields from here to 226
constexpr int kAnaphora = 66;
constexpr int kCompoundDetail = 68;
constexpr int kKougo = 70;
constexpr int kKutoutenConv = 72;
constexpr int kKutoutenConvKind = 74;
constexpr int kKousei = 76;
constexpr int kKouseiJoshi = 78;
constexpr int kKouseiRanuki = 80;
constexpr int kKouseiBuntai = 82;
constexpr int kKouseiShuushoku = 84;
constexpr int kKouseiUkemi = 86;
constexpr int kCommentOpen = 88;      // pointer
constexpr int kCommentClose = 92;     // pointer
constexpr int kDeepAnalysis = 96;
constexpr int kCommentPos = 98;
constexpr int kTenkeyHankaku = 100;
constexpr int kUseThread = 104;
constexpr int kJoshiRecover = 106;
constexpr int kContextAnalysis = 108;
constexpr int kKakkoConv = 110;
constexpr int kToolEnable = 112;      // 10 bytes
constexpr int kCommentMark = 128;     // pointer
constexpr int kKouseiHitei = 132;
constexpr int kShiftAlpha = 140;
constexpr int kEisuuTarget = 142;
constexpr int kWordComment = 144;
constexpr int kCommentLearnClause = 146;
constexpr int kCommentLearnCompound = 148;
constexpr int kCommentLearnAlpha = 150;
constexpr int kPairTilde = 152;
constexpr int kPairGrave = 154;
constexpr int kPairAsterisk = 156;
constexpr int kVerticalKeys = 158;
constexpr int kWidthConv = 160;
constexpr int kWidthKind = 162;       // 162, 164, 166
constexpr int kFullSymbols = 168;     // pointer, list kind 1
constexpr int kHalfSymbols = 172;     // pointer, list kind 0
constexpr int kWidthApply = 176;      // 176, 178, 180
constexpr int kCompletionAdd = 182;
constexpr int kPostConvAdd = 184;
constexpr int kKanaAlphaAdd = 186;
constexpr int kKouseiGoyou = 192;
constexpr int kKouseiShouhyou = 194;
constexpr int kKouseiKanazukai = 196;
constexpr int kKouseiKishuizon = 198;
constexpr int kAddWidthCands = 204;   // 204, 206, 208, 210
constexpr int kShiftSpaceZenkaku = 212;
constexpr int kKouseiDouongo = 214;
constexpr int kPredictShow = 216;
constexpr int kPredictFreq = 218;
constexpr int kLearnSymbols = 220;    // pointer, list kind 2
constexpr int kUrlHttp = 224;
constexpr int kUrlMailto = 226;
constexpr int kSetName = 256;         // 10 pointers
constexpr int kSetPaths = 320;        // 6 x 10 pointers: user, system, auxiliary 1-4 (64 apart)
constexpr int kSetOn = 704;           // 10 bytes
constexpr int kSetValue9 = 720;
constexpr int kSetValue8 = 736;
constexpr int kOkuriMode = 784;       // signed 16
constexpr int kBaseSet = 786;
constexpr int kDicSharing = 788;      // signed 16
constexpr int kLearnOpt = 816;        // 816 + 16k + i
constexpr int kCtxSettings = 928;     // pointer to the 1,072-byte settings image
}  // namespace openp

// ---------------------------------------------------------------------------------------------
// ROMAJITBL: the romaji table image (9,192 bytes), in common/ because the settings block keeps
// the style's table in the same form.
//   0 entry count (0-550)   4 flag word   8 96 index words (unit 0x20 + n: first entry << 16 |
//   entry count)   392 550 entry records   2592 text area of 3,300 units
using ovra::kRomajiIndexWords;
using ovra::kRomajiMaxEntries;
using ovra::kRomajiTextUnits;
using ovra::ROMAJIENTRY;
using ovra::ROMAJITBL;
constexpr uint32_t kRomajiFillBuiltin = 0x1;
constexpr uint32_t kRomajiFoldCase = 0x2;
constexpr uint32_t kRomajiExtraKana = 0x1000000;

// ---------------------------------------------------------------------------------------------
// CESHAREDDATA: the key and input tables shared by every engine instance (29,704 bytes).
using ovra::kKeyRowSets;
using ovra::kMaxKeyRows;
constexpr int kKeyStates = 13;
constexpr int kGuideKeys = 60;
constexpr uint16_t kNoKey = 0xFFFF;

// A key-assignment row: four KEYCODE slots (0xFFFF = empty slot) and the KEYFUNC they run.
using KEYROW = ovra::KEYASSIGNROW;

struct KEYROWSET {
  uint16_t first;
  uint16_t end;  // 0xFFFF / 0xFFFF = empty set
};

struct KEYTOP {
  uint8_t plain, shifted, kana, shiftedKana;  // 0xFF in plain = end of the table
};

struct CESHAREDDATA {
  uint16_t attachMark;
  KEYROWSET sets[kKeyRowSets];
  KEYROW rows[kMaxKeyRows];
  KEYROW altRows[kMaxKeyRows];
  KEYROW extraRows[2];
  uint8_t unused16086[302];
  uint32_t stateMasks[256];
  uint16_t fkeyGuide[kKeyStates][kGuideKeys];
  uint16_t accents[48];
  uint8_t unused19068[2];
  KEYTOP commonKeytops[30];
  KEYTOP keyboardKeytops[26];
  uint8_t unused19294[2];
  ROMAJITBL romaji;
  uint8_t kutoutenStyle;
  uint8_t unused28489[139];
  uint32_t kanjiLock;
  uint8_t ctxSettings[1072];
};
static_assert(sizeof(CESHAREDDATA) == 29704);
static_assert(offsetof(CESHAREDDATA, sets) == 2);
static_assert(offsetof(CESHAREDDATA, rows) == 66);
static_assert(offsetof(CESHAREDDATA, altRows) == 8066);
static_assert(offsetof(CESHAREDDATA, extraRows) == 16066);
static_assert(offsetof(CESHAREDDATA, stateMasks) == 16388);
static_assert(offsetof(CESHAREDDATA, fkeyGuide) == 17412);
static_assert(offsetof(CESHAREDDATA, accents) == 18972);
static_assert(offsetof(CESHAREDDATA, commonKeytops) == 19070);
static_assert(offsetof(CESHAREDDATA, keyboardKeytops) == 19190);
static_assert(offsetof(CESHAREDDATA, romaji) == 19296);
static_assert(offsetof(CESHAREDDATA, kutoutenStyle) == 28488);
static_assert(offsetof(CESHAREDDATA, kanjiLock) == 28628);
static_assert(offsetof(CESHAREDDATA, ctxSettings) == 28632);

// ---------------------------------------------------------------------------------------------
// The guide record reported at +192 (its item values are written by the guide writers).
//   0 kinds that became current   4 kinds that stopped   8 current kinds   16/20 kind and class
//   of the guide last written   24/28 a comment-window kind kept under it   32 item count
//   36 highlighted item   40/44 layout values   64 11 item starts   108 item texts (81 units)
//   270 second text
struct GUIDEREC {
  uint32_t kindsSet;
  uint32_t kindsCleared;
  uint32_t kindsCurrent;
  uint32_t unused12;
  uint32_t lastKind;
  uint32_t lastClass;
  uint32_t keptKind;
  uint32_t keptClass;
  uint32_t itemCount;
  uint32_t itemHighlight;
  uint32_t layout[2];
  uint8_t unused48[16];
  uint32_t itemStart[11];
  char16_t items[81];
  char16_t second[24];
};
static_assert(offsetof(GUIDEREC, itemStart) == 64);
static_assert(offsetof(GUIDEREC, items) == 108);
static_assert(offsetof(GUIDEREC, second) == 270);

// Flag of a clause or candidate taken from the committed history (its record names the chain).
constexpr uint32_t kHistCompletion = 0x400000u;

// Guide kind bits and class flags.
constexpr uint32_t kGuideCode = 0x1;
constexpr uint32_t kGuideSymbol = 0x2;
constexpr uint32_t kGuideCand = 0x4;
constexpr uint32_t kGuideMessage = 0x8;
constexpr uint32_t kGuideComment = 0x100;
constexpr uint32_t kGuideClassList = 0x10000000;
constexpr uint32_t kGuideClassMessage = 0x40000000;
constexpr uint32_t kGuideClassComment = 0x80000000;

// Guide writes (the kind word of a guide text).
constexpr uint16_t kGuideWriteClear = 0x4002;
constexpr uint16_t kGuideWriteMessage = 0x8002;
constexpr uint16_t kGuideWriteCode = 0x1102;
constexpr uint16_t kGuideWriteSymbol = 0x1202;
constexpr uint16_t kGuideWriteCand = 0x1302;
constexpr uint16_t kGuideWriteComment = 0x2402;

}  // namespace ovra::ce
