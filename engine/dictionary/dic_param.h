// Parameter blocks and command codes of the dictionary engine's exported surface (the records
// that the file and record layers share with callers are in dic_types.h).
//
// Everything here crosses the library boundary (the IME module, the dictionary utility and the
// AI trainer fill these blocks and call the five exports), so the byte offsets are part of the
// interface: 32-bit little-endian integers, 32-bit pointers. The static_asserts pin the layout
// in the 32-bit builds; a 64-bit build keeps the field order but not the offsets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/dictionary/dic_types.h"

namespace ovra::dic {

// BOOL of the exported entry points: nonzero is success.
using DICBOOL = int32_t;

// ---------------------------------------------------------------------------------------------
// DICPARAM: the block of bDicCommand and bDicImeCommand. The engine reads and writes nothing
// beyond offset 83; the IME module passes 112 bytes, so the struct is 112 bytes with a tail the
// engine leaves alone. Callers do not always clear it, so a handler reads only its own fields.
//
//   +0  nResult   out: error code on FALSE, register result of code 32, value of code 34
//   +4  pRec      in: path (codes 5, 22, 23) or first record of a conversion-time command
//   +8  pRec2     in: slot record / DICSETPATHS / second record (DICCANDDATA)
//   +12 nFlag     in/out flag or value; pRec3 for codes 260-262
//   +16 nOldFlag  out: previous value; in: flag of code 280
//   +32 nValue    in/out: value of slot and option commands
//   +36 nOldValue out: previous value; in: byte / 16-bit / sub-type / text-code argument
//   +40 nType     in: learning option type (codes 13, 14), pair number (code 294)
//   +72 pBuf      in: record or buffer; first folder path (wide)
//   +76 pBuf2     in: second folder path (wide); record of conversion-time commands
//   +80 pBuf3     in: second buffer of codes 264, 287-290
struct DICPARAM {
  int32_t nResult;
  void* pRec;
  void* pRec2;
  union {
    int32_t nFlag;
    void* pRec3;
  };
  int32_t nOldFlag;
  int32_t reserved20[3];
  int32_t nValue;
  int32_t nOldValue;
  int32_t nType;
  int32_t reserved44[7];
  void* pBuf;
  void* pBuf2;
  void* pBuf3;
  int32_t reserved84[7];
};

// DICUTPARAM: the block of bDicUtCommand. The engine reads nothing beyond offset 91; the trainer
// passes 120 bytes.
//
//   +0  nStatus   out: step status / result code (never read)
//   +4  nError    out: error code on FALSE (0 when no instance exists)
//   +8  pHandle   in: DICUTHANDLE
//   +12 pKey      word key DICWORDKEY (in or filled)
//   +16 pKey2     second word key
//   +20 nFlag20   in/out flag (see the command table)
//   +24 nFlag24   in/out flag
//   +40 nArg40    in/out: format kind, block index, flag word, mode, part of speech ...
//   +44 nArg44    in/out: access mode, enumeration mode, next block, reading value ...
//   +48 nArg48    out: block count, progress of code 523; pArg48: int* word count of code 516
//   +52 nProgress out: progress 0-100 of the enumerations
//   +80 pRec80    position / pair / comment / header record ...
//   +84 pRec84    part-of-speech filter / example extra bytes ...
//   +88 pRec88    pair record area / example extra bytes out
struct DICUTPARAM {
  int32_t nStatus;
  int32_t nError;
  void* pHandle;
  void* pKey;
  void* pKey2;
  int32_t nFlag20;
  int32_t nFlag24;
  int32_t reserved28[3];
  int32_t nArg40;
  int32_t nArg44;
  union {
    int32_t nArg48;
    void* pArg48;
  };
  int32_t nProgress;
  int32_t reserved56[6];
  void* pRec80;
  void* pRec84;
  void* pRec88;
  int32_t reserved92[7];
};

// Handle kinds (DICUTHANDLE::nKind). A slot kind carries the slot in its low 4 bits.
constexpr uint32_t DICUTK_WRITESLOT = 0x10000000u;
constexpr uint32_t DICUTK_READSLOT = 0x20000000u;
constexpr uint32_t DICUTK_TARGETFILE = 0x40000000u;
constexpr uint32_t DICUTK_TARGETSET = 0x41000000u;
constexpr uint32_t DICUTK_SOURCEFILE = 0x80000000u;
constexpr uint32_t DICUTK_SOURCESET = 0x81000000u;
constexpr uint32_t DICUTK_OLDFILE = 0x08000000u;
constexpr uint32_t DICUTK_SETBIT = 0x01000000u;
constexpr uint32_t DICUTK_IGNOREDBIT = 0x02000000u;  // ignored by the close command

// Access modes of the utility commands (GENERIC_READ / GENERIC_READ | GENERIC_WRITE).
constexpr uint32_t DICACCESS_READ = 0x80000000u;
constexpr uint32_t DICACCESS_READWRITE = 0xC0000000u;

// DICUTHANDLE: +0 kind flags, +4 slot (-1 for a path handle), +8 file path (Shift-JIS) or
// null, +12 DICSETPATHS of a set given by paths.
struct DICSETPATHS;
struct DICUTHANDLE {
  int32_t nKind;
  int32_t nSlot;
  const char* pszPath;
  DICSETPATHS* pPaths;
};

// DICSETPATHS: slot (0-9; not read for a handle), then six Shift-JIS paths in the order user,
// system, auxiliary 1-4. For code 2 the pointers are output buffers of at least 261 bytes.
struct DICSETPATHS {
  int32_t nSlot;
  char* pszPath[6];
};

// Title record of DICCMD_GETSETTITLES: slot, then six wide buffers (65 characters each) in
// DICSETPATHS order.
struct DICSETTITLES {
  int32_t nSlot;
  char16_t* pszTitle[6];
};

// DICINSPECT (20 bytes) of DICCMD_INSPECTDIC.
struct DICINSPECT {
  int32_t bExists;
  int32_t nAttributes;
  int32_t bRecognised;
  int32_t nKind;
  int32_t bUserDic;
};

// Position record of the word and example enumerations (DICUTPARAM+80 of codes 516, 529 and
// 532): low key, high key and position key, three reading pointers.
struct DICPOSREC {
  const uint8_t* pLow;
  const uint8_t* pHigh;
  const uint8_t* pPos;
};

// Mask bits of the option record of codes 17 and 18.
constexpr uint32_t DICENV_OPT1 = 0x01;
constexpr uint32_t DICENV_OPT2 = 0x02;
constexpr uint32_t DICENV_OPT3 = 0x04;
constexpr uint32_t DICENV_PUNCT = 0x08;
constexpr uint32_t DICENV_STR2 = 0x10;
constexpr uint32_t DICENV_OPT4 = 0x20;
constexpr uint32_t DICENV_OPT5 = 0x40;

// ---------------------------------------------------------------------------------------------
// Command codes.

enum DicCommand : int32_t {
  DICCMD_INIT = 1,
  DICCMD_GETSETPATHS = 2,
  DICCMD_OPENSET = 3,
  DICCMD_GETSETTITLES = 4,
  DICCMD_GETDICTITLE = 5,
  DICCMD_GETSETNAME = 6,
  DICCMD_SETSETNAME = 7,
  DICCMD_GETSHARING = 8,
  DICCMD_SETSHARING = 9,
  DICCMD_RELEASESHARED = 10,
  DICCMD_GETSLOTFLAG = 11,
  DICCMD_SETSLOTFLAG = 12,
  DICCMD_GETLEARNOPT = 13,
  DICCMD_SETLEARNOPT = 14,
  DICCMD_GETSLOTVALUE8 = 15,
  DICCMD_SETSLOTVALUE8 = 16,
  DICCMD_GETENV = 17,
  DICCMD_SETENV = 18,
  DICCMD_GETSLOTVALUE9 = 19,
  DICCMD_SETSLOTVALUE9 = 20,
  DICCMD_GETHINSHINAMES = 21,
  DICCMD_INSPECTDIC = 22,
  DICCMD_CREATEDIC = 23,
  DICCMD_OPENCURSET = 24,
  DICCMD_FLUSHCURSET = 25,
  DICCMD_CLOSECURSET = 26,
  DICCMD_GETCURSET = 27,
  DICCMD_SETCURSET = 28,
  DICCMD_GETPREVSET = 29,
  DICCMD_SELECTSET = 30,
  DICCMD_RESTORESET = 31,
  DICCMD_REGISTERWORD = 32,
  DICCMD_DELETEWORD = 33,
  DICCMD_GETLASTERROR = 34,
  DICCMD_GETOPT1 = 35,
  DICCMD_SETOPT1 = 36,
  DICCMD_GETOPT5 = 37,
  DICCMD_SETOPT5 = 38,
  DICCMD_GETOPT2 = 39,
  DICCMD_SETOPT2 = 40,
  DICCMD_GETOPT3LO = 41,
  DICCMD_SETOPT3LO = 42,
  DICCMD_GETOPT3MID = 43,
  DICCMD_SETOPT3MID = 44,
  DICCMD_GETOPT3HI = 45,
  DICCMD_SETOPT3HI = 46,
  DICCMD_GETPUNCT = 47,
  DICCMD_SETPUNCT = 48,
  DICCMD_GETSTR2 = 49,
  DICCMD_SETSTR2 = 50,
  DICCMD_GETOPT4 = 51,
  DICCMD_SETOPT4 = 52,
  DICCMD_RELOADSETS = 53,
  DICCMD_TERM = 54,
  DICCMD_ISSETOPEN = 55,
  DICCMD_CHECKCURSET = 56,
  DICCMD_GETFOLDERS = 57,
  DICCMD_SETFOLDERS = 58,
  DICCMD_CHECKSET = 59,
  DICCMD_GETPREFDIC = 60,
  DICCMD_SETPREFDIC = 61,
};
constexpr int32_t DICCMD_FIRST = 1;
constexpr int32_t DICCMD_LAST = 61;

enum DicImeCommand : int32_t {
  DICIME_CHECKYOMI = 257,
  DICIME_SEARCH = 258,
  DICIME_SEARCHNEXT = 259,
  DICIME_SEARCHEX = 260,
  DICIME_SEARCHEXNEXT = 261,
  DICIME_GETCANDINFO = 262,
  DICIME_GETFORMATCODES = 263,
  DICIME_PAIRTEST = 264,
  DICIME_TYPOQUERY1 = 265,
  DICIME_TYPOQUERY2 = 266,
  DICIME_TYPOQUERY3 = 267,
  DICIME_GETSTATEBLOCK = 268,
  DICIME_STATEOP1 = 269,
  DICIME_STATEOP2 = 270,
  DICIME_STATEOP3 = 271,
  DICIME_PUTSTATEBLOCK = 272,
  DICIME_REGCACHE_CHECK = 273,
  DICIME_REGCACHE_LOOKUP = 274,
  DICIME_REGCACHE_FIRST = 275,
  DICIME_REGCACHE_NEXT = 276,
  DICIME_NOP277 = 277,
  DICIME_NOP278 = 278,
  DICIME_VERIFYSET = 279,
  DICIME_CANDQUERY = 280,
  DICIME_CANDQUERYNEXT = 281,
  DICIME_LEARNBEGIN = 282,
  DICIME_LEARNEND = 283,
  DICIME_LEARNWORD = 284,
  DICIME_LEARNCLAUSE = 285,
  DICIME_LEARNBYOPT = 286,
  DICIME_PAIRCLEAR = 287,
  DICIME_PAIRSET = 288,
  DICIME_PAIRMARK = 289,
  DICIME_LEARNPAIR = 290,
  DICIME_LEARNCONN = 291,
  DICIME_LEARNBYCLASS = 292,
  DICIME_GETCANDINFOW = 293,
  DICIME_GETTEXTPAIR = 294,
};
constexpr int32_t DICIME_FIRST = 257;
constexpr int32_t DICIME_LAST = 294;

enum DicUtCommand : int32_t {
  DICUT_CHECKDIC = 513,
  DICUT_OPENDIC = 514,
  DICUT_CLOSEDIC = 515,
  DICUT_GETWORDS = 516,
  DICUT_ADDWORD = 517,
  DICUT_DELETEWORD = 518,
  DICUT_FINDWORD = 519,
  DICUT_CHANGEWORD = 520,
  DICUT_CLEANUPSCAN = 521,
  DICUT_NOP522 = 522,
  DICUT_CLEANUPWRITE = 523,
  DICUT_CREATEDICFILE = 524,
  DICUT_SETCOMMENT = 525,
  DICUT_DELCOMMENT = 526,
  DICUT_GETCOMMENT = 527,
  DICUT_CHECKCOMMENT = 528,
  DICUT_GETYOREI = 529,
  DICUT_ADDYOREI = 530,
  DICUT_DELYOREI = 531,
  DICUT_LISTYOREI = 532,
  DICUT_ADDWORDEX = 533,
  DICUT_PACKATTR = 534,
  DICUT_LEARNPAIRADD = 535,
  DICUT_LEARNPAIRGET = 536,
  DICUT_UPDATEHEADER = 537,
  DICUT_GETDICKIND = 538,
  // Our own addition to the family, beyond its last code: attaches a word's relation data to a
  // word of a target file (the system dictionary builder's step for word relations).
  DICUT_SETWORDDATA = 539,
};
constexpr int32_t DICUT_FIRST = 513;
constexpr int32_t DICUT_LAST = 538;

// DICWORDDATA, the record of DICUT_SETWORDDATA (DICUTPARAM+80; the word is the key at +12):
// the word's relation codes (class and value pairs, even length, at most 254 bytes), its extra
// data (a 3-byte header and triples of code, weight and flags; a multiple of 3, at most 255
// bytes) and its grammar block (flag bytes F1 and F2 and their sections, at most 2,048 bytes).
// A length of 0 removes that part.
//   +0 pCodes  +4 nCodesLen  +8 pExtra  +12 nExtraLen  +16 pGrammar  +20 nGrammarLen
struct DICWORDDATA {
  const uint8_t* pCodes;
  uint32_t nCodesLen;
  const uint8_t* pExtra;
  uint32_t nExtraLen;
  const uint8_t* pGrammar;
  uint32_t nGrammarLen;
};

// Register results of DICCMD_REGISTERWORD (DICPARAM+0 on FALSE).
enum DicRegisterResult : int32_t {
  DICREG_READINGFULL = 1,
  DICREG_DICFULL = 2,
  DICREG_NOBLOCK = 3,
  DICREG_NOSET = 4,
  DICREG_BADHYOKI = 5,
  DICREG_OTHER = 6,
  DICREG_TOOLONG = 7,
  DICREG_BADCHAR = 8,
  DICREG_DUPLICATE = 9,
  DICREG_BADSTART = 10,
};

// Slots and fixed limits of the set layer.
constexpr int kSlotCount = 10;
constexpr int kDicsPerSet = 6;
constexpr int kMaxPathBytes = 260;      // a stored path, without its terminator
constexpr int kMaxUserPathBytes = 259;  // a user dictionary's path: one byte less
constexpr int kMaxFolderChars = 260;    // a folder path, without its terminator
constexpr int kSetNameChars = 65;       // set name buffer, terminator included
constexpr int kTitleChars = 65;         // dictionary title buffer, terminator included

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(DICPARAM) == 112, "DICPARAM layout");
static_assert(offsetof(DICPARAM, pRec) == 4 && offsetof(DICPARAM, pRec2) == 8, "DICPARAM layout");
static_assert(offsetof(DICPARAM, nFlag) == 12 && offsetof(DICPARAM, nOldFlag) == 16, "DICPARAM");
static_assert(offsetof(DICPARAM, nValue) == 32 && offsetof(DICPARAM, nOldValue) == 36, "DICPARAM");
static_assert(offsetof(DICPARAM, nType) == 40 && offsetof(DICPARAM, pBuf) == 72, "DICPARAM");
static_assert(offsetof(DICPARAM, pBuf2) == 76 && offsetof(DICPARAM, pBuf3) == 80, "DICPARAM");
static_assert(sizeof(DICUTPARAM) == 120, "DICUTPARAM layout");
static_assert(offsetof(DICUTPARAM, nError) == 4 && offsetof(DICUTPARAM, pHandle) == 8, "DICUTPARAM");
static_assert(offsetof(DICUTPARAM, pKey) == 12 && offsetof(DICUTPARAM, pKey2) == 16, "DICUTPARAM");
static_assert(offsetof(DICUTPARAM, nFlag20) == 20 && offsetof(DICUTPARAM, nFlag24) == 24, "DICUTPARAM");
static_assert(offsetof(DICUTPARAM, nArg40) == 40 && offsetof(DICUTPARAM, nArg44) == 44, "DICUTPARAM");
static_assert(offsetof(DICUTPARAM, nArg48) == 48 && offsetof(DICUTPARAM, nProgress) == 52, "DICUTPARAM");
static_assert(offsetof(DICUTPARAM, pRec80) == 80 && offsetof(DICUTPARAM, pRec84) == 84, "DICUTPARAM");
static_assert(offsetof(DICUTPARAM, pRec88) == 88, "DICUTPARAM layout");
static_assert(sizeof(DICUTHANDLE) == 16 && offsetof(DICUTHANDLE, pPaths) == 12, "DICUTHANDLE");
static_assert(offsetof(DICUTHANDLE, nSlot) == 4 && offsetof(DICUTHANDLE, pszPath) == 8, "DICUTHANDLE");
static_assert(sizeof(DICSETPATHS) == 28 && offsetof(DICSETPATHS, pszPath) == 4, "DICSETPATHS");
static_assert(sizeof(DICSETTITLES) == 28, "DICSETTITLES layout");
static_assert(sizeof(DICPOSREC) == 12, "DICPOSREC layout");
static_assert(sizeof(DICWORDDATA) == 24 && offsetof(DICWORDDATA, pGrammar) == 16, "DICWORDDATA");
#endif
static_assert(sizeof(DICINSPECT) == 20, "DICINSPECT layout");

}  // namespace ovra::dic
