// The request layer of the dictionary utility: every dictionary request of the utility is
// written into the one process-wide request block UTREQUEST, sent by nUtDicCommand as one
// utility command (DICUTPARAM) to a dictionary engine, and read back from the same block.
//
// The request block, the target descriptor, the listing continuation flags and the previous
// example word are process-wide records. The list-reading job of the list-edit page runs on a
// worker thread beside the main thread, so the block is guarded by one recursive lock:
// nUtDicCommand holds it for the whole request, and a caller that fills the block, sends and
// reads the results holds it across all three (UtRequestLock / CUtRequestGuard).
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "tools/dicutil/ut_engine.h"

namespace ovra::dicutil {

// Text fields of the utility's dictionary records (bytes, terminator included).
constexpr int kUtSetNameBytes = 81;     // a set's name: at most 80 bytes
constexpr int kUtDicPathBytes = 261;    // a dictionary path: at most 260 bytes
constexpr int kUtDescNameBytes = 264;   // the descriptor's name-or-path field
constexpr int kUtReadingBytes = 66;     // a word's reading (Shift-JIS)
constexpr int kUtWrittenUnits = 65;     // a word's written form (UTF-16 units)
constexpr int kUtRangeBytes = 65;       // range start and end readings of a listing
constexpr int kUtListPosBytes = 72;     // listing position
constexpr int kUtHinshiFlagBytes = 42;  // byte i = part-of-speech code i + 1, last one spare
constexpr int kUtAttrBytes = 101;       // word attribute record
constexpr int kUtDicsPerSet = 6;        // user, system, auxiliary 1-4

// UTTARGETDESC: the target dictionary descriptor that CUtTargetDic::GetDescriptor fills before
// every request and the callers copy whole into the request block.
//   +0 set number (0-9, -1 = a single file)   +4 name or path (264 bytes, Shift-JIS)
//   +268 format kind   +272 handle   +276 word count   +280 two reserved words
//   +288 generation    +292 user, system and auxiliary 1-4 paths (261 bytes each)
struct UTTARGETDESC {
  int32_t nSetNo;
  char szNameOrPath[kUtDescNameBytes];
  int32_t nFormatKind;
  int32_t nHandle;
  int32_t nWordCount;
  int32_t reserved[2];
  int32_t nGeneration;
  char szPath[kUtDicsPerSet][kUtDicPathBytes];
};
static_assert(offsetof(UTTARGETDESC, nFormatKind) == 268, "UTTARGETDESC layout");
static_assert(offsetof(UTTARGETDESC, nGeneration) == 288, "UTTARGETDESC layout");
static_assert(offsetof(UTTARGETDESC, szPath) == 292, "UTTARGETDESC layout");

// UTWORDBUF: one word as the engine exchanges it. Kind bits: 1 system word, 2 registered,
// 4 automatically registered; 7 = any. Part of speech -1 = any.
struct UTWORDBUF {
  char szYomi[kUtReadingBytes];
  char16_t szHyoki[kUtWrittenUnits];
  int32_t nHinshi;
  int32_t nKind;
  int32_t nExtra;
};

// UTREQUEST: the process-wide request block (fields in the order the callers know them; only
// DICUTPARAM and the records built from this block cross into the engine).
struct UTREQUEST {
  int32_t nLastStatus;  // status of the last request; the engine error for check/open/close
  UTTARGETDESC target;
  int32_t nHandleKind;  // kind word of the open utility handle, 0 when none is open
  UTWORDBUF word1;
  UTWORDBUF word2;
  uint8_t relation1[3];
  uint8_t relation2[3];
  char szRangeStart[kUtRangeBytes];
  char szRangeEnd[kUtRangeBytes];
  char szListPos[kUtListPosBytes];
  uint8_t hinshiFlags[kUtHinshiFlagBytes];
  int32_t nValue1;  // the format-kind value of check/open/close
  int32_t nValue2;  // the handle-kind selector of check/open/close
  int32_t nValue3;
  int32_t nValue4;
  int32_t nListOption1;
  int32_t nListOutput;
  int32_t nListOption2;
  int32_t nListOption3;
  UTWORDBUF prevYoreiWord;
  uint8_t attr[kUtAttrBytes];
  int32_t nLastError;  // engine error code of the last request
  int32_t nMergeValue;
  // The heading text of a new dictionary file (type 15): a pointer of its own rather than one
  // squeezed into a 32-bit value, so that 64-bit builds carry it whole.
  const void* pHeading;
};

// Request types of nUtDicCommand.
enum UtRequestType : int32_t {
  UTREQ_NONE = 0,
  UTREQ_CHECKDIC = 1,
  UTREQ_OPENDIC = 4,
  UTREQ_CLOSEDIC = 5,
  UTREQ_GETWORDS = 6,
  UTREQ_FINDWORD = 7,
  UTREQ_ADDWORD = 8,
  UTREQ_DELETEWORD = 9,
  UTREQ_CHANGEWORD = 10,
  UTREQ_CLEANUPSCAN = 11,
  UTREQ_CLEANUPWRITE = 13,
  UTREQ_ENDADD = 14,  // closes a registration; sends nothing
  UTREQ_CREATEDICFILE = 15,
  UTREQ_GETYOREI = 16,
  UTREQ_ADDYOREI = 17,
  UTREQ_DELYOREI = 18,
  UTREQ_LISTYOREI = 19,
  UTREQ_SETCOMMENT = 20,
  UTREQ_DELCOMMENT = 21,
  UTREQ_GETCOMMENT = 23,
  UTREQ_GETWORDS2 = 24,  // the same as UTREQ_GETWORDS
  UTREQ_CHECKCOMMENT = 25,
  UTREQ_ADDWORDEX = 27,
};

// The block and its lock. Fill, send and read back while holding the lock.
UTREQUEST& UtRequest();
std::recursive_mutex& UtRequestLock();
using CUtRequestGuard = std::lock_guard<std::recursive_mutex>;

// The two listing continuation flags (word listing, example listing).
int32_t& UtWordListContinue();
int32_t& UtYoreiListContinue();

// Clears the request block and the continuation flags (start of the utility; tests).
void UtResetRequestState();

// Engine error code -> message number of the utility's string table; 0 gives -1.
int nUtCmdErrorToMsgId(int32_t error);

// Sends one request. msgId (in and out): when the result is negative and *msgId is 0 it
// receives the message of the engine error; a value the caller left there stays. engine2 is
// used by type 19 only, record by types 20, 21, 23 and 25.
int nUtDicCommand(int type, int32_t* msgId, CDicEngine* engine, CDicEngine* engine2 = nullptr,
                  void* record = nullptr);

// Registers word 1 (type 8); while *caseRetry is 1 registers it again with the case of its
// ASCII letters swapped. 0, or the negative result of the failed registration (*failed = 1).
int nUtAppendWordRetryCase(CDicEngine* engine, int32_t* caseRetry, int32_t* failed,
                           int32_t* msgId);

// Whether a proper-name word of an older generation is kept: kind 7 looks at entries of code 8,
// kind 8 at entries of code 4 (any other returns 1 without a request). 0 with *mask the codes
// under which the word already exists, or -1.
int nUtCheckWordKeep(CDicEngine* engine, const UTWORDBUF& entry, int kind, int32_t* mask);
// The same for entries of code 21 (suffix words), mask bits for codes 21 and 22.
int nUtCheckWordKeep2(CDicEngine* engine, const UTWORDBUF& entry, int32_t* mask);

}  // namespace ovra::dicutil
