// The core's dictionary access: one thin wrapper per command code, the look-up step by word kind,
// the error mapping, and the context's bracket and symbol tables.
//
// Every wrapper clears the reused parameter block before it fills the fields of its code: a
// field left by an earlier call would hand the engine a pointer into a record that is gone.
// Information queries return a defined value when the command fails instead of whatever the
// block held.
#include <algorithm>
#include <cstring>

#include "ime/core/henkan_engine.h"
#include "common/str_routines.h"

namespace ovra::core {

using namespace ovra::dic;

namespace {

// Fixed bracket partners: the first list is searched for opening, the second for closing.
constexpr char16_t kBracketOpen[17] = {0x300C, 0x300E, 0x3010, 0x2018, 0x201C, 0xFF3B,
                                       0xFF5B, 0x3008, 0x300A, 0xFF08, 0x3014, 0xFF62,
                                       u'[',   u'{',   u'(',   u'"',   u'\''};
// Both arrays run in step: entry i here closes entry i of kBracketOpen, and nBracketPartner relies
// on that. A pair must be added at the same index in both. The straight quotes stand in both
// lists, as each is its own partner.
constexpr char16_t kBracketClose[17] = {0x300D, 0x300F, 0x3011, 0x2019, 0x201D, 0xFF3D,
                                        0xFF5D, 0x3009, 0x300B, 0xFF09, 0x3015, 0xFF63,
                                        u']',   u'}',   u')',   u'"',   u'\''};

// The bracket candidate sets a Japanese user expects for the four bracket keys: the usual
// full-width pair first, then the other bracket shapes, then the typed half-width form.
struct BracketSet {
  uint8_t open, close;
  // The two lists are parallel by index as well, because bLearnBracketCand moves the same position
  // in both. Neither may exceed 17 units, the most LoadSymbolSets copies.
  const char16_t* opens;
  const char16_t* closes;
};
// Start values only. Learning reorders the copy in the context, and LoadSymbolSets restores this
// order.
const BracketSet kBracketSets[4] = {
    {0xA2, 0xA3, u"「『【〔〈《｢", u"」』】〕〉》｣"},
    {u'[', u']', u"［【〔［[", u"］】〕］]"},
    {u'(', u')', u"（〔｛(", u"）〕｝)"},
    {u'{', u'}', u"｛〔【{", u"｝〕】}"},
};

// Symbol candidate sets by typed key, the form a Japanese text uses first.
struct SymbolSet {
  uint8_t key;
  // At most 11 units are copied into a context entry.
  const char16_t* cands;
};
const SymbolSet kSymbolSets[18] = {
    {0xA4, u"、，,､"},         {0xA1, u"。．.｡"},        {u',', u"，、,"},
    {u'.', u"．。…‥・."},     {0xB0, u"ー－―‐～ｰ"},   {u'-', u"－ー―‐-"},
    {u'\'', u"’‘′'"},         {u'`', u"‘｀`"},           {u'*', u"＊※×*"},
    {u'+', u"＋±+"},           {u'/', u"／・÷/"},         {u'<', u"＜≦≪〈←<"},
    {u'=', u"＝≠≒≡="},       {u'>', u"＞≧≫〉→>"},     {u'\\', u"￥＼\\"},
    {u'~', u"～〜~"},           {0xA5, u"・･"},            {u'"', u"”“″\""},
};

// Stores a unit low byte first, so 0x300C becomes 0C 30. Going byte by byte matters because symbol
// lists start at byte 1 of their entry, an odd offset where a direct char16_t access could be
// misaligned.
void PutUnit(uint8_t* p, char16_t c) {
  p[0] = uint8_t(c & 0xFF);
  p[1] = uint8_t(c >> 8);
}
char16_t GetUnit(const uint8_t* p) { return char16_t(p[0] | (p[1] << 8)); }

// Candidate list of a bracket entry: opening list at byte 2, closing list at byte 38.
uint8_t* BracketList(uint8_t* entry, bool closing) { return entry + (closing ? 38 : 2); }
const uint8_t* BracketList(const uint8_t* entry, bool closing) { return entry + (closing ? 38 : 2); }

// Stops at the first zero unit or after maxUnits. The terminator comes on top of that, so out
// needs maxUnits + 1 units: 19 for a bracket list, 12 for a symbol list.
void UnpackList(const uint8_t* list, int maxUnits, char16_t* out) {
  int n = 0;
  for (; n < maxUnits; ++n) {
    const char16_t c = GetUnit(list + 2 * n);
    if (!c) break;
    out[n] = c;
  }
  out[n] = 0;
}

// Moves the candidate c of a list to the front; false when it is not in the list.
bool MoveToFront(uint8_t* list, int maxUnits, char16_t c, int* from) {
  for (int i = 0; i < maxUnits; ++i) {
    const char16_t x = GetUnit(list + 2 * i);
    if (!x) break;
    if (x == c) {
      // The units before the match shift back by one, so the others keep their order: A B C D with
      // C chosen becomes C A B D. The old index goes to from, 0 when the candidate already led.
      for (int j = i; j > 0; --j) PutUnit(list + 2 * j, GetUnit(list + 2 * (j - 1)));
      PutUnit(list, c);
      if (from) *from = i;
      return true;
    }
  }
  return false;
}

// Same rotation as MoveToFront, but by position. There is no range check: the caller must know
// that index i holds a candidate.
void MoveIndexToFront(uint8_t* list, int i) {
  const char16_t c = GetUnit(list + 2 * i);
  for (int j = i; j > 0; --j) PutUnit(list + 2 * j, GetUnit(list + 2 * (j - 1)));
  PutUnit(list, c);
}

}  // namespace

// Command wrappers -----------------------------------------------------------------------------

bool CHenkanEngine::bImeCommand(int code, bool fixByte8, int reportFlag, DICCANDREC* rec) {
  // A missing engine counts as a failed command. The result code then keeps its cleared value,
  // which ReportDicError still maps to a code.
  const DICBOOL ok = pDicEngine ? pDicEngine->bDicImeCommand(code, &dicParam) : 0;
  // Attribute byte 8 is inverted even when the command failed, for instance 0x01 becomes 0xFE.
  // Callers such as nDicLookup read the inverted form, so the inversion must happen exactly once
  // per command.
  if (fixByte8 && rec && rec->pAttr) rec->pAttr[8] = uint8_t(~rec->pAttr[8]);
  // A negative reportFlag keeps the failure silent. 0 and 1 are passed on and differ only for the
  // results 1, 5 and 8.
  if (!ok && reportFlag >= 0) ReportDicError(reportFlag);
  return ok != 0;
}

// Reports with flag 1, so results 1, 5 and 8 become code 3 here, while the candidate commands
// report them as 0.
bool CHenkanEngine::bCheckYomi(DICCANDREC* rec) {
  dicParam = DICPARAM{};
  dicParam.pRec = rec;
  return bImeCommand(DICIME_CHECKYOMI, true, 1, rec);
}

// Shared body of the search, extended search and candidate info wrappers. The lengths in data are
// capacities on entry and may come back as actual lengths, so a caller that loops has to set them
// again before each step.
bool CHenkanEngine::bCandCommand(int code, DICCANDREC* rec, DICCANDDATA* data, void* extra) {
  dicParam = DICPARAM{};
  dicParam.pRec = rec;
  dicParam.pRec2 = data;
  dicParam.pRec3 = extra;
  return bImeCommand(code, true, 0, rec);
}

bool CHenkanEngine::bSearch(DICCANDREC* rec, DICCANDDATA* data) {
  return bCandCommand(DICIME_SEARCH, rec, data, nullptr);
}

bool CHenkanEngine::bSearchNext(DICCANDREC* rec, DICCANDDATA* data) {
  return bCandCommand(DICIME_SEARCHNEXT, rec, data, nullptr);
}

bool CHenkanEngine::bSearchEx(DICCANDREC* rec, DICCANDDATA* data, void* extra) {
  return bCandCommand(DICIME_SEARCHEX, rec, data, extra);
}

bool CHenkanEngine::bSearchExNext(DICCANDREC* rec, DICCANDDATA* data, void* extra) {
  return bCandCommand(DICIME_SEARCHEXNEXT, rec, data, extra);
}

bool CHenkanEngine::bGetCandInfo(DICCANDREC* rec, DICCANDDATA* data, void* extra) {
  return bCandCommand(DICIME_GETCANDINFO, rec, data, extra);
}

// The const_casts are needed only because the parameter block holds non-const pointers. Only the
// low byte of kind is passed on, and a failure is not reported.
bool CHenkanEngine::bPairTest(const char16_t* form1, const char16_t* form2, int kind) {
  dicParam = DICPARAM{};
  dicParam.pBuf2 = const_cast<char16_t*>(form1);
  dicParam.pBuf3 = const_cast<char16_t*>(form2);
  dicParam.nOldValue = kind & 0xFF;
  return bImeCommand(DICIME_PAIRTEST, false, -1, nullptr);
}

// Unlike the candidate commands, these queries take their record in pBuf2, not in pRec.
bool CHenkanEngine::bTypoQuery(int code, void* rec) {
  dicParam = DICPARAM{};
  dicParam.pBuf2 = rec;
  return bImeCommand(code, false, -1, nullptr);
}

bool CHenkanEngine::bTypoQuery1(void* rec) { return bTypoQuery(DICIME_TYPOQUERY1, rec); }
bool CHenkanEngine::bTypoQuery2(void* rec) { return bTypoQuery(DICIME_TYPOQUERY2, rec); }
bool CHenkanEngine::bTypoQuery3(void* rec) { return bTypoQuery(DICIME_TYPOQUERY3, rec); }

// Only the low 16 bits of value count: 0x12345 is passed as 0x2345. Byte 8 is not inverted,
// because the caller reads the first six attribute bytes in a different layout.
bool CHenkanEngine::bRegCacheCheck(DICCANDREC* rec, int value) {
  dicParam = DICPARAM{};
  dicParam.pRec = rec;
  dicParam.nOldValue = value & 0xFFFF;
  return bImeCommand(DICIME_REGCACHE_CHECK, false, 0, rec);
}

bool CHenkanEngine::bRegCacheLookup(DICCANDREC* rec) {
  dicParam = DICPARAM{};
  dicParam.pRec = rec;
  const bool ok = bImeCommand(DICIME_REGCACHE_LOOKUP, false, 0, rec);
  // Byte 8 is set to 0xFE whatever the outcome. When nDicLookup ANDs it into lookFlagByte, bit 0
  // is cleared and the other bits stay as the dictionary gave them.
  if (rec && rec->pAttr) rec->pAttr[8] = uint8_t(~1u);
  return ok;
}

bool CHenkanEngine::bRegCacheStep(int code, DICCANDREC* rec, DICCANDDATA* data) {
  dicParam = DICPARAM{};
  dicParam.pRec = rec;
  dicParam.pRec2 = data;
  const bool ok = bImeCommand(code, false, 0, rec);
  // A hit found by walking the cache carries 0 in byte 8, unlike the 0xFE that bRegCacheLookup
  // leaves.
  if (rec && rec->pAttr) rec->pAttr[8] = 0;
  return ok;
}

bool CHenkanEngine::bRegCacheFirst(DICCANDREC* rec, DICCANDDATA* data) {
  return bRegCacheStep(DICIME_REGCACHE_FIRST, rec, data);
}

bool CHenkanEngine::bRegCacheNext(DICCANDREC* rec, DICCANDDATA* data) {
  return bRegCacheStep(DICIME_REGCACHE_NEXT, rec, data);
}

bool CHenkanEngine::bVerifySet() {
  dicParam = DICPARAM{};
  return bImeCommand(DICIME_VERIFYSET, false, -1, nullptr);
}

// Calls the engine directly instead of through bImeCommand, since byte 8 may be inverted and the
// note normalised only when the record reports a nonzero status. That test looks at the status,
// not at the command's return value.
bool CHenkanEngine::bCandQueryStep(int code, DICCANDREC* rec, DICNOTEREC* note, int flag) {
  dicParam = DICPARAM{};
  dicParam.pRec = rec;
  dicParam.pBuf2 = note;
  dicParam.nOldFlag = flag;
  const DICBOOL ok = pDicEngine ? pDicEngine->bDicImeCommand(code, &dicParam) : 0;
  if (rec && rec->nStatus) {
    if (rec->pAttr) rec->pAttr[8] = uint8_t(~rec->pAttr[8]);
    NormaliseNote(note);
  }
  if (!ok) ReportDicError(0);
  return ok != 0;
}

bool CHenkanEngine::bCandQuery(DICCANDREC* rec, DICNOTEREC* note, int flag) {
  return bCandQueryStep(DICIME_CANDQUERY, rec, note, flag);
}

bool CHenkanEngine::bCandQueryNext(DICCANDREC* rec, DICNOTEREC* note) {
  return bCandQueryStep(DICIME_CANDQUERYNEXT, rec, note, 0);
}

// The learning wrappers fail silently. A caller that wants to tell the user must call
// ReportLearnError before any other wrapper clears dicParam and its result code.
#define OVRA_SIMPLE_REC_WRAPPER(name, code)        \
  bool CHenkanEngine::name(void* rec) {            \
    dicParam = DICPARAM{};                         \
    dicParam.pRec = rec;                           \
    return bImeCommand(code, false, -1, nullptr);  \
  }
OVRA_SIMPLE_REC_WRAPPER(bLearnBegin, DICIME_LEARNBEGIN)
OVRA_SIMPLE_REC_WRAPPER(bLearnEnd, DICIME_LEARNEND)
OVRA_SIMPLE_REC_WRAPPER(bLearnWord, DICIME_LEARNWORD)
OVRA_SIMPLE_REC_WRAPPER(bLearnClause, DICIME_LEARNCLAUSE)
OVRA_SIMPLE_REC_WRAPPER(bLearnByClass, DICIME_LEARNBYCLASS)
#undef OVRA_SIMPLE_REC_WRAPPER

bool CHenkanEngine::bLearnByOpt(void* rec, int subType, void* buffer) {
  dicParam = DICPARAM{};
  dicParam.pRec = rec;
  dicParam.nOldValue = subType;
  dicParam.pBuf2 = buffer;
  return bImeCommand(DICIME_LEARNBYOPT, false, -1, nullptr);
}

// bPairClear, bPairSet and bPairTest fill the same fields, the two forms in pBuf2 and pBuf3 and
// the kind in nOldValue, and differ only in the command code.
bool CHenkanEngine::bPairClear(const char16_t* form1, const char16_t* form2, int kind) {
  dicParam = DICPARAM{};
  dicParam.pBuf2 = const_cast<char16_t*>(form1);
  dicParam.pBuf3 = const_cast<char16_t*>(form2);
  dicParam.nOldValue = kind & 0xFF;
  return bImeCommand(DICIME_PAIRCLEAR, false, -1, nullptr);
}

bool CHenkanEngine::bPairSet(const char16_t* form1, const char16_t* form2, int kind) {
  dicParam = DICPARAM{};
  dicParam.pBuf2 = const_cast<char16_t*>(form1);
  dicParam.pBuf3 = const_cast<char16_t*>(form2);
  dicParam.nOldValue = kind & 0xFF;
  return bImeCommand(DICIME_PAIRSET, false, -1, nullptr);
}

// Takes no kind, so nOldValue stays at its cleared value.
bool CHenkanEngine::bPairMark(const char16_t* form1, const char16_t* form2) {
  dicParam = DICPARAM{};
  dicParam.pBuf2 = const_cast<char16_t*>(form1);
  dicParam.pBuf3 = const_cast<char16_t*>(form2);
  return bImeCommand(DICIME_PAIRMARK, false, -1, nullptr);
}

bool CHenkanEngine::bLearnPair(void* rec660, void* rec24) {
  dicParam = DICPARAM{};
  dicParam.pBuf2 = rec660;
  dicParam.pBuf3 = rec24;
  return bImeCommand(DICIME_LEARNPAIR, false, -1, nullptr);
}

bool CHenkanEngine::bLearnConn(void* rec, int value) {
  dicParam = DICPARAM{};
  dicParam.pRec = rec;
  dicParam.nOldValue = value & 0xFFFF;
  return bImeCommand(DICIME_LEARNCONN, false, -1, nullptr);
}

// Passes no candidate data block, but inverts byte 8 and reports errors just as bCandCommand does.
bool CHenkanEngine::bGetCandInfoW(DICCANDREC* rec) {
  dicParam = DICPARAM{};
  dicParam.pRec = rec;
  return bImeCommand(DICIME_GETCANDINFOW, true, 0, rec);
}

bool CHenkanEngine::bGetTextPair(void* outRecord, int textCode, int pairNumber) {
  // As dicParam is not involved, a failure here leaves its result code untouched and the two
  // report methods cannot describe it.
  DICPARAM p = {};  // a fresh block: the text-pair query does not disturb the reused one
  p.pBuf2 = outRecord;
  p.nOldValue = textCode;
  p.nType = pairNumber;
  return pDicEngine && pDicEngine->bDicImeCommand(DICIME_GETTEXTPAIR, &p) != 0;
}

// Information queries on a fresh block each. On failure the value field is not the engine's
// answer, so a defined value is returned instead: -1 for a slot, 0 for a flag or setting.
int CHenkanEngine::nInfoQuery(int code, int slot, int type, bool* ok) {
  DICPARAM p = {};
  // The slot travels in the first element of a seven-integer record. The record lives on the
  // stack, so the pointer is valid only during the call.
  int32_t slotRecord[7] = {slot, 0, 0, 0, 0, 0, 0};
  p.pRec2 = slotRecord;
  p.nType = type;
  const DICBOOL r = pDicEngine ? pDicEngine->bDicCommand(code, &p) : 0;
  if (ok) *ok = r != 0;
  // INT32_MIN merely marks the failure. Callers test ok instead of the value and substitute their
  // own default.
  return r ? p.nValue : INT32_MIN;
}

int CHenkanEngine::nGetCurSet() {
  bool ok = false;
  const int v = nInfoQuery(DICCMD_GETCURSET, 0, 0, &ok);
  return ok ? v : -1;
}

bool CHenkanEngine::bSetCurSet(int slot, int* oldSlot) {
  DICPARAM p = {};
  p.nValue = slot;
  const DICBOOL r = pDicEngine ? pDicEngine->bDicCommand(DICCMD_SETCURSET, &p) : 0;
  // The former slot is read only after success; otherwise the caller gets -1. oldSlot may be null.
  if (oldSlot) *oldSlot = r ? p.nOldValue : -1;
  return r != 0;
}

int CHenkanEngine::nGetPrevSet() {
  bool ok = false;
  const int v = nInfoQuery(DICCMD_GETPREVSET, 0, 0, &ok);
  return ok ? v : -1;
}

bool CHenkanEngine::bRestoreSet() {
  DICPARAM p = {};
  return pDicEngine && pDicEngine->bDicCommand(DICCMD_RESTORESET, &p) != 0;
}

int CHenkanEngine::nGetSlotFlag(int slot) {
  bool ok = false;
  const int v = nInfoQuery(DICCMD_GETSLOTFLAG, slot, 0, &ok);
  return ok ? v : 0;
}

int CHenkanEngine::nGetSlotValue8(int slot) {
  bool ok = false;
  const int v = nInfoQuery(DICCMD_GETSLOTVALUE8, slot, 0, &ok);
  return ok ? v : 0;
}

int CHenkanEngine::nGetLearnOpt(int slot, int type) {
  bool ok = false;
  const int v = nInfoQuery(DICCMD_GETLEARNOPT, slot, type, &ok);
  return ok ? v : 0;
}

int CHenkanEngine::nGetSlotValue9(int slot) {
  bool ok = false;
  const int v = nInfoQuery(DICCMD_GETSLOTVALUE9, slot, 0, &ok);
  return ok ? v : 0;
}

// Errors -----------------------------------------------------------------------------------------

void CHenkanEngine::ReportDicError(int flag) {
  // Reads the result of the last command sent through dicParam, so it has to run before another
  // wrapper clears the block.
  const int e = dicParam.nResult;
  int code = 0;
  switch (e) {
    case 0: case 6: case 7: code = 2; break;
    // The only results for which flag matters: 3 for the reading check, 0 for the calls that pass
    // flag 0.
    case 1: case 5: case 8: code = flag ? 3 : 0; break;
    case 2: code = 10; break;
    case 3: code = 1; break;
    case 16: case 17: code = 4; break;
    case 19: case 20: case 21: code = 17; break;
    case 24: code = 19; break;
    case 25: code = 11; break;
    default: code = 0; break;
  }
  // Code 0 is handed over too, so a result without a mapping still reaches the owner.
  if (pOwner) pOwner->SetPendingError(code);
}

void CHenkanEngine::ReportLearnError() {
  // Only results 2 and 25 have a message of their own, with the same numbers 10 and 11 as in
  // ReportDicError. The message goes straight to the owner instead of being left pending.
  const int e = dicParam.nResult;
  const int msg = e == 2 ? 10 : e == 25 ? 11 : 0;
  if (pOwner) pOwner->ShowEngineMessage(msg);
}

void CHenkanEngine::NormaliseNote(DICNOTEREC* note) {
  if (!note || (note->nKind != 254 && note->nKind != 255)) return;
  char16_t* t = note->szText;
  // A note is rewritten only if its text starts with 0x7F and a digit from 1 to 8. Others keep
  // their kind and text.
  if (t[0] != 0x7F || t[1] < u'1' || t[1] > u'8') return;
  note->pHasItems = nullptr;
  note->nKind = uint16_t(t[1] - u'0');
  int n = 0;
  // Drops the two marker units by shifting the text left: 0x7F, '3', 'A', 'B' becomes kind 3 with
  // text "AB". The bound keeps the read index at 64 or below.
  while (n + 2 < 65 && t[n + 2]) {
    t[n] = t[n + 2];
    ++n;
  }
  t[n] = 0;
  if (note->nKind != 6) return;
  // The text of a homophone usage note is two decimal numbers: "<first>,<second>".
  int i = 0;
  // The numbers are accumulated in 32 bits but stored as single 16-bit units, so only their low 16
  // bits survive.
  uint32_t first = 0, second = 0;
  while (t[i] >= u'0' && t[i] <= u'9') first = first * 10 + uint32_t(t[i++] - u'0');
  const char16_t sep = t[i];
  if (t[i]) {
    ++i;
    while (t[i] >= u'0' && t[i] <= u'9') second = second * 10 + uint32_t(t[i++] - u'0');
  }
  // The numbers replace the text as raw unit values: "12,34" gives t[0] = 12 and t[1] = 34.
  // Without a comma after the first number t[0] is 0, and a lone "12" yields 0 and 0. Because a
  // zero may stand in front, kind 6 text must not be read as an ordinary string.
  t[0] = sep == u',' ? char16_t(first) : 0;
  t[1] = char16_t(second);
  t[2] = 0;
}

// The look-up step -------------------------------------------------------------------------------

void CHenkanEngine::FillDicRecord(DICCANDREC* rec, DICCANDDATA* data, int cap1, int cap2) {
  // Every look-up writes into the same member buffers, so a new one overwrites the spelling,
  // attributes and data of the previous hit. Only the record structures are zeroed here, not the
  // buffers they point to.
  std::memset(rec, 0, sizeof(*rec));
  rec->pYomi = rangeText;
  rec->pHyoki = lookHyoki;
  rec->pCond = condMask;
  rec->pAttr = lookAttr;
  if (data) {
    std::memset(data, 0, sizeof(*data));
    data->pData1 = lookData1;
    // Capacities on entry; Deliver later reads the same fields as the lengths returned.
    data->nLen1 = uint32_t(cap1);
    data->pData2 = lookData2;
    data->nLen2 = uint32_t(cap2);
  }
}

void CHenkanEngine::Deliver(const DICCANDREC& rec, const DICCANDDATA* data) {
  // Publishes a hit in the members. The spelling and attributes must already be in lookHyoki and
  // lookAttr, so a hit read into local buffers has to be copied there first.
  lookCandId = rec.nCandId;
  // Candidate id: bits 0-9 the entry index in the reading's list, bits 10-13 the dictionary
  // (6 the user's), bit 16 a registered-word cache entry.
  const uint32_t dic = (rec.nCandId >> 10) & 0x0F;
  // With serial 0, id 0x0805 is entry 5 of dictionary 2 and gets rank 5. Id 0x1805 is entry 5 of
  // dictionary 6 and gets rank 0, as does a cache entry or a candidate with a nonzero serial.
  hitRank = (rec.nCandId & 0x10000u) || dic == 6 || rec.nSerial != 0
                ? int16_t(0)
                : int16_t(rec.nCandId & 0x3FF);
  // The length is limited to 64 so that the terminator stays inside the buffer. The limits 12 and
  // 18 below match the largest capacities the look-ups offer.
  lookHyokiLen = int16_t(std::clamp<int32_t>(rec.nHyokiLen, 0, 64));
  lookHyoki[lookHyokiLen] = 0;
  lookData1Len = data ? std::min<uint32_t>(data->nLen1, 12) : 0;
  lookData2Len = data ? std::min<uint32_t>(data->nLen2, 18) : 0;
  lookSerial = rec.nSerial;
  std::memcpy(hitAttr, lookAttr, kDicAttrBytes);
}

// Returns 1 for a hit and -1 for no hit or a failed command, which the caller cannot tell apart. 0
// occurs only for word kind 1. The kind, reading and condition come from members, so they must be
// set beforehand.
int CHenkanEngine::nDicLookup() {
  DICCANDREC rec;
  DICCANDDATA data;
  switch (wordKind) {
    // Checks the reading in the dictionary set and in the registered-word cache and merges both
    // answers. If either command fails, the whole look-up fails.
    case 1: {
      lookFlagByte = 0;
      std::memset(lookClass, 0, sizeof(lookClass));
      lookValue = 0;
      FillDicRecord(&rec, nullptr, 0, 0);
      int result = -1;
      if (!bCheckYomi(&rec)) return -1;
      if (rec.nStatus == 1) {
        for (int i = 0; i < 4; ++i) lookClass[i] |= lookAttr[9 + i];
        lookFlagByte = lookAttr[8];
        lookValue = int16_t(rec.nValue);
        result = 1;
      } else {
        // Status 2 gives 0, which a cache hit can still raise to 1 below.
        result = rec.nStatus == 2 ? 0 : -1;
      }
      DICCANDREC cache;
      // The cache gets its own attribute buffer, so the dictionary's attributes in lookAttr
      // survive.
      uint8_t cacheAttr[16] = {};
      std::memset(&cache, 0, sizeof(cache));
      cache.pYomi = rangeText;
      cache.pHyoki = lookHyoki;
      cache.pAttr = cacheAttr;
      if (!bRegCacheLookup(&cache)) return -1;
      if (cache.nStatus == 1) {
        // Classes from both sources are united, while the flag byte is intersected and the value
        // is replaced by the cache's. If the dictionary had no hit, lookFlagByte is 0 and stays 0.
        for (int i = 0; i < 4; ++i) lookClass[i] |= cacheAttr[9 + i];
        lookFlagByte &= cacheAttr[8];
        lookValue = int16_t(cache.nValue);
        result = 1;
      } else if (result == -1 && cache.nStatus == 2) {
        result = 0;
      }
      if (pContext->inputMode == 1 && (lookClass[1] & 0xC0)) lookValue = 0;
      return result;
    }
    case 2:
    case 10:
    case 11: {
      if (pContext->inputMode == 1) {
        uint8_t cls = condClassByte;
        // The sub-mode decides which class bits may be searched. A condClassByte of 0x35 becomes
        // 0x20 in sub-mode 1, 0x10 in sub-mode 2 and 0x34 otherwise. All three masks drop bit 0,
        // so the test below amounts to "any bit left"; with none left the general case takes over.
        cls &= pContext->inputSubMode == 1 ? 0xE0 : pContext->inputSubMode == 2 ? 0x10 : 0xFE;
        if (cls > 1) {
          uint8_t cond[16] = {};
          cond[9] = cls;
          FillDicRecord(&rec, &data, 12, 0);
          rec.pCond = cond;
          if (!bSearch(&rec, &data)) return -1;
          const bool searchHit = rec.nStatus == 1;
          // Delivered at once and overwritten below if the cache has a newer entry. This path
          // takes the first hit of each source without asking bAcceptTarget.
          if (searchHit) Deliver(rec, &data);
          const uint32_t searchSerial = rec.nSerial;
          DICCANDREC cache;
          DICCANDDATA cacheData;
          char16_t cacheHyoki[66] = {};
          uint8_t cacheAttr[16] = {};
          std::memset(&cache, 0, sizeof(cache));
          std::memset(&cacheData, 0, sizeof(cacheData));
          cache.pYomi = rangeText;
          cache.pHyoki = cacheHyoki;
          cache.pCond = cond;
          cache.pAttr = cacheAttr;
          cacheData.pData1 = lookData1;
          // After a dictionary hit lookData1 already holds that hit's data, so the cache step is
          // offered no room there.
          cacheData.nLen1 = searchHit ? 0 : 12;
          if (!bRegCacheFirst(&cache, &cacheData)) return -1;
          // The higher serial wins, and a tie goes to the dictionary: 7 against 7 keeps the search
          // hit.
          if (cache.nStatus == 1 && (!searchHit || cache.nSerial > searchSerial)) {
            // These copies must precede Deliver, which terminates lookHyoki in place and copies
            // lookAttr to hitAttr.
            std::memcpy(lookHyoki, cacheHyoki, sizeof(lookHyoki));
            std::memcpy(lookAttr, cacheAttr, sizeof(lookAttr));
            cacheData.nLen2 = 0;
            Deliver(cache, &cacheData);
            return 1;
          }
          if (searchHit) return 1;
        }
      }
      // General case: the registered-word cache first, then the dictionary set.
      DICCANDREC cache;
      DICCANDDATA cacheData;
      char16_t cacheHyoki[66] = {};
      uint8_t cacheAttr[16] = {};
      uint8_t cacheBlob[12] = {};
      std::memset(&cache, 0, sizeof(cache));
      std::memset(&cacheData, 0, sizeof(cacheData));
      cache.pYomi = rangeText;
      cache.pHyoki = cacheHyoki;
      cache.pCond = condMask;
      cache.pAttr = cacheAttr;
      // The cache candidate stays in local buffers because the dictionary search that follows
      // writes to the look members.
      cacheData.pData1 = cacheBlob;
      cacheData.nLen1 = 12;
      bool cacheAccepted = false;
      uint32_t cacheSerial = 0;
      if (!bRegCacheFirst(&cache, &cacheData)) return -1;
      while (cache.nStatus == 1) {
        // bHitFitsCondition takes no record, so the candidate's attributes are put in hitAttr
        // before it is asked. Despite its prefix it is tested for a negative result, not for
        // false.
        std::memcpy(hitAttr, cacheAttr, kDicAttrBytes);
        if (bAcceptTarget(&cache) && bHitFitsCondition() >= 0) {
          cacheAccepted = true;
          cacheSerial = cache.nSerial;
          break;
        }
        // The previous step may have replaced the capacity by a length, so it is restored before
        // each further step.
        cacheData.nLen1 = 12;
        if (!bRegCacheNext(&cache, &cacheData)) return -1;
      }
      FillDicRecord(&rec, &data, 12, 18);
      bool searchAccepted = false;
      if (!bSearch(&rec, &data)) return -1;
      while (rec.nStatus == 1) {
        std::memcpy(hitAttr, lookAttr, kDicAttrBytes);
        if (bAcceptTarget(&rec) && bHitFitsCondition() >= 0) {
          searchAccepted = true;
          break;
        }
        data.nLen1 = 12;
        data.nLen2 = 18;
        if (!bSearchNext(&rec, &data)) return -1;
      }
      if (searchAccepted) Deliver(rec, &data);
      // The dictionary also wins ties here: with cache serial 5, a search hit of serial 5 is kept
      // and one of serial 4 gives way. Without an accepted cache entry the search result alone
      // decides.
      if (!cacheAccepted || (searchAccepted && rec.nSerial >= cacheSerial)) {
        return searchAccepted ? 1 : -1;
      }
      // Replaces the dictionary hit that may have been delivered just above. The second data
      // length is zeroed because the cache supplied no second block.
      std::memcpy(lookHyoki, cacheHyoki, sizeof(lookHyoki));
      std::memcpy(lookAttr, cacheAttr, sizeof(lookAttr));
      std::memcpy(lookData1, cacheBlob, sizeof(lookData1));
      cacheData.nLen2 = 0;
      Deliver(cache, &cacheData);
      return 1;
    }
    case 6: {
      uint8_t cond[16];
      // A condition of all ones replaces condMask. Only the spelling and its length are set on a
      // hit; the candidate id, rank and other hit members keep their earlier values.
      std::memset(cond, 0xFF, sizeof(cond));
      FillDicRecord(&rec, nullptr, 0, 0);
      rec.pCond = cond;
      if (!bSearch(&rec, nullptr) || rec.nStatus != 1) return -1;
      lookHyokiLen = int16_t(std::clamp<int32_t>(rec.nHyokiLen, 0, 64));
      lookHyoki[lookHyokiLen] = 0;
      return 1;
    }
    case 7:
    case 8: {
      uint8_t cond[16];
      std::memset(cond, 0xFF, sizeof(cond));
      // Kind 7 starts an enumeration and kind 8 fetches the next candidate. cachePhase tells which
      // source is being walked, and contPossible refuses a continuation that was never started or
      // whose command failed.
      if (wordKind == 7) {
        contPossible = 1;
        cachePhase = 1;
      } else if (!contPossible) {
        return -1;
      }
      FillDicRecord(&rec, &data, 12, 18);
      rec.pCond = cond;
      if (cachePhase) {
        const bool ok = wordKind == 7 ? bRegCacheFirst(&rec, &data) : bRegCacheNext(&rec, &data);
        if (!ok) {
          contPossible = 0;
          return -1;
        }
        if (rec.nStatus == 1) {
          Deliver(rec, &data);
          return 1;
        }
        // The cache is exhausted, so the same call goes on with the dictionary and the caller sees
        // one unbroken sequence. The record is filled afresh because the cache step has used it.
        cachePhase = 0;
        FillDicRecord(&rec, &data, 12, 18);
        rec.pCond = cond;
        if (!bSearch(&rec, &data)) {
          contPossible = 0;
          return -1;
        }
      } else if (!bSearchNext(&rec, &data)) {
        contPossible = 0;
        return -1;
      }
      if (rec.nStatus == 1) {
        Deliver(rec, &data);
        return 1;
      }
      // Running out of candidates leaves contPossible set; only a failed command clears it.
      return -1;
    }
    case 9: {
      if (pContext->inputMode == 1) return -1;
      FillDicRecord(&rec, nullptr, 0, 0);
      // Cleared first so that no attributes of an earlier hit remain around the bytes the command
      // writes.
      std::memset(lookAttr, 0, sizeof(lookAttr));
      if (!bRegCacheCheck(&rec, checkValue) || rec.nStatus == 0) return -1;
      // The six bytes are those of a history record: the kind byte and the class area.
      uint8_t six[6];
      // The bytes are saved before the buffer is cleared, then put back from offset 9.
      std::memcpy(six, lookAttr, 6);
      std::memset(lookAttr, 0, sizeof(lookAttr));
      std::memcpy(lookAttr + 9, six, 6);
      lookFlagByte = six[0];
      std::memcpy(lookClass, six + 1, 3);
      lookClass[3] = six[4];
      std::memcpy(hitAttr, lookAttr, kDicAttrBytes);
      return 1;
    }
    default:
      return -1;
  }
}

bool CHenkanEngine::bPrepareCandSearch(const uint8_t* yomi, int len) {
  // Accepts 1 to 32 bytes; anything else leaves rangeText and the enumeration state unchanged.
  // After success contPossible is 0, so the next nSearchCand has to use mode 7 before mode 8 can
  // work.
  if (!yomi || len <= 0 || len > 32) return false;
  std::memcpy(rangeText, yomi, size_t(len));
  rangeText[len] = 0;
  contPossible = 0;
  return true;
}

int CHenkanEngine::nSearchCand(int mode) {
  if (mode != 7 && mode != 8) return -1;
  // wordKind keeps this value after the call, so a later nDicLookup for another kind must set it
  // again.
  wordKind = int16_t(mode);
  return nDicLookup();
}

bool CHenkanEngine::bAcceptTarget(const DICCANDREC* rec) {
  // Only kinds 10 and 11 look for a particular spelling, the context's target and the engine's
  // own.
  if (wordKind != 10 && wordKind != 11) return true;
  const char16_t* target = wordKind == 10 ? pContext->targetText : ownTarget;
  // With this context flag set, kind 10 accepts no candidate.
  if (wordKind == 10 && (pContext->ctxFlags & 0x1000000)) return false;
  if (wordKind == 10 && pContext->targetMode == 2 && (pContext->targetFlag & 1)) {
    // In this mode the first unit is enough, provided bit 0 of attribute byte 3 is set; the rest
    // of the spelling is not compared.
    return (rec->pAttr[3] & 0x01) && rec->pHyoki[0] == target[0];
  }
  return bHyokiEquals(rec, target, StrLenW(target));
}

bool CHenkanEngine::bHyokiEquals(const DICCANDREC* rec, const char16_t* text, int len) {
  const char16_t* form = rec->pHyoki;
  int formLen = std::clamp<int32_t>(rec->nHyokiLen, 0, 64);
  char16_t converted[65];
  const uint8_t* a = rec->pAttr;
  // The spelling is converted before the comparison only if convFlag is set and bit 0x20 of byte 6
  // is clear. A nonzero low half of byte 7 also prevents it while widthKeepWord is 0.
  if (pContext->convFlag && !(a[6] & 0x20) && !((a[7] & 0x0F) && pContext->widthKeepWord == 0)) {
    char16_t src[65];
    std::memcpy(src, form, size_t(formLen) * 2);
    // The record gives a length, so a terminated copy is made for the converter. If that returns a
    // negative value, the unconverted spelling is compared.
    src[formLen] = 0;
    const int n = pContext->nConvertHyoki(src, converted, 0);
    if (n >= 0) {
      form = converted;
      formLen = n;
    }
  }
  // The length test comes first, so memcmp never reads past the shorter form.
  return formLen == len && std::memcmp(form, text, size_t(len) * 2) == 0;
}

// Bracket and symbol tables ------------------------------------------------------------------------

void CHenkanEngine::LoadSymbolSets() {
  CHenkanContext& c = *pContext;
  // Clearing the tables discards any learnt order and provides the zero units that end each list.
  std::memset(c.awBracketSets, 0, sizeof(c.awBracketSets));
  for (int i = 0; i < 4; ++i) {
    uint8_t* e = c.awBracketSets[i];
    e[0] = kBracketSets[i].open;
    e[1] = kBracketSets[i].close;
    // A list has room for 18 units but at most 17 are written, so the last one stays zero.
    for (int k = 0; k < 17 && kBracketSets[i].opens[k]; ++k) PutUnit(e + 2 + 2 * k, kBracketSets[i].opens[k]);
    for (int k = 0; k < 17 && kBracketSets[i].closes[k]; ++k) PutUnit(e + 38 + 2 * k, kBracketSets[i].closes[k]);
  }
  std::memset(c.abSymbolSets, 0, sizeof(c.abSymbolSets));
  for (int i = 0; i < 18; ++i) {
    uint8_t* e = c.abSymbolSets[i];
    e[0] = kSymbolSets[i].key;
    // The list starts right after the key byte, and 11 units fill bytes 1 to 22.
    for (int k = 0; k < 11 && kSymbolSets[i].cands[k]; ++k) PutUnit(e + 1 + 2 * k, kSymbolSets[i].cands[k]);
  }
}

bool CHenkanEngine::bIsOpenBracketKey(uint8_t b) const {
  if (!pContext->optSymbolTables) return false;
  for (const auto& e : pContext->awBracketSets) {
    // The zero test keeps key 0 from matching an unused entry.
    if (e[0] && e[0] == b) return true;
  }
  return false;
}

bool CHenkanEngine::bIsCloseBracketKey(uint8_t b) const {
  if (!pContext->optSymbolTables) return false;
  for (const auto& e : pContext->awBracketSets) {
    if (e[1] && e[1] == b) return true;
  }
  return false;
}

bool CHenkanEngine::bIsBracketPair(uint8_t open, uint8_t close) const {
  if (!pContext->optSymbolTables) return false;
  for (const auto& e : pContext->awBracketSets) {
    // Both keys must belong to the same entry, so '[' with ')' is no pair.
    if (e[0] == open && e[1] == close && open) return true;
  }
  return false;
}

// True for a reading that starts with a bracket key and has no other bracket key after it: "[a"
// passes, "[]" does not.
bool CHenkanEngine::bIsBracketYomi(const uint8_t* yomi, int len) const {
  if (!pContext->optSymbolTables || len <= 0) return false;
  if (!bIsOpenBracketKey(yomi[0]) && !bIsCloseBracketKey(yomi[0])) return false;
  for (int i = 1; i < len; ++i) {
    if (bIsOpenBracketKey(yomi[i]) || bIsCloseBracketKey(yomi[i])) return false;
  }
  return true;
}

bool CHenkanEngine::GetBracketCands(uint8_t key, char16_t* out) const {
  out[0] = 0;
  if (!pContext->optSymbolTables) return false;
  for (const auto& e : pContext->awBracketSets) {
    if (e[0] && (e[0] == key || e[1] == key)) {
      // The side of the entry that matched selects the list. out needs room for 19 units and is an
      // empty string whenever the result is false.
      UnpackList(BracketList(e, e[1] == key), 18, out);
      return out[0] != 0;
    }
  }
  return false;
}

// Works in both directions on the fixed lists, independent of optSymbolTables and of anything
// learnt. Returns 0 for a character that is no bracket.
char16_t CHenkanEngine::nBracketPartner(char16_t c) {
  for (int i = 0; i < 17; ++i) {
    if (kBracketOpen[i] == c) return kBracketClose[i];
    if (kBracketClose[i] == c) return kBracketOpen[i];
  }
  return 0;
}

bool CHenkanEngine::bLearnBracketCand(uint8_t key, char16_t c) {
  if (!pContext->optSymbolTables) return false;
  for (auto& e : pContext->awBracketSets) {
    if (!e[0] || (e[0] != key && e[1] != key)) continue;
    const bool closing = e[1] == key;
    int from = -1;
    // A character outside the list changes nothing.
    if (!MoveToFront(BracketList(e, closing), 18, c, &from)) return false;
    // The partner list follows, so that a learnt pair stays a pair.
    uint8_t* other = BracketList(e, !closing);
    // Key 0xA2 with 『 finds index 1, so 『 and 』 both move to the front of their lists. Index 0
    // needs no move, and a partner list without a unit at that index is left alone, since a zero
    // in front would make it read as empty.
    if (from > 0 && GetUnit(other + 2 * from)) MoveIndexToFront(other, from);
    return true;
  }
  return false;
}

// Returns the entry's index in abSymbolSets, or -1 when the key has none or the tables are
// switched off.
int CHenkanEngine::nSymbolKey(uint8_t b) const {
  if (!pContext->optSymbolTables) return -1;
  for (int i = 0; i < 18; ++i) {
    if (pContext->abSymbolSets[i][0] && pContext->abSymbolSets[i][0] == b) return i;
  }
  return -1;
}

// As with brackets, the symbol key must come first and be the only one in the reading.
bool CHenkanEngine::bIsSymbolYomi(const uint8_t* yomi, int len) const {
  if (!pContext->optSymbolTables || len <= 0 || nSymbolKey(yomi[0]) < 0) return false;
  for (int i = 1; i < len; ++i) {
    if (nSymbolKey(yomi[i]) >= 0) return false;
  }
  return true;
}

bool CHenkanEngine::GetSymbolCands(uint8_t key, char16_t* out) const {
  out[0] = 0;
  const int i = nSymbolKey(key);
  if (i < 0) return false;
  // out needs 12 units, the 11 of the list and the terminator.
  UnpackList(pContext->abSymbolSets[i] + 1, 11, out);
  return out[0] != 0;
}

bool CHenkanEngine::bLearnSymbolCand(uint8_t key, char16_t c) {
  const int i = nSymbolKey(key);
  if (i < 0) return false;
  // A symbol has no partner list to keep in step, so the old index is not asked for.
  return MoveToFront(pContext->abSymbolSets[i] + 1, 11, c, nullptr);
}

}  // namespace ovra::core
