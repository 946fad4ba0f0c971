// Word registration and deletion in the current set's user dictionary, the part-of-speech names,
// and the dictionary-file commands: each fills one dictionary-engine parameter block from the
// command block and reports the outcome at +256.
#include <algorithm>
#include <cstring>

#include "common/char_conv.h"
#include "engine/dictionary/dic_param.h"
#include "ime/ce/ce_instance.h"
#include "ime/core/henkan_context.h"

namespace ovra::ce {

namespace {

using dic::DICPARAM;

constexpr int kMaxRegYomi = 256;
// A reading byte the dictionary engine refuses (it takes 0x20-0x7E and the kana bytes): a
// character without a reading keeps the registration from storing a wrong reading.
constexpr uint8_t kNoReading = 0x7F;

// The failure answer of a registration: the engine's register result, which is never 0 for a
// real failure; a 0 the engine may leave (its "unspecified failure" code) must not read as
// "registered".
int16_t RegisterFailure(const DICPARAM& d) { return d.nResult != 0 ? int16_t(d.nResult) : int16_t(-1); }

}  // namespace

// Shift-JIS text to reading bytes: single-byte characters stay, each double-byte character
// becomes its single-byte reading (a voiced kana two bytes). Returns the length (at most
// capacity - 1, zero-terminated).
int CCeInstance::nSjisToYomi(const uint8_t* sjis, uint8_t* yomi, int capacity) const {
  int n = 0;
  const uint16_t pairs = uint16_t(pContext->widthPairs);
  for (int i = 0; sjis[i] && n < capacity - 1;) {
    const uint8_t b = sjis[i];
    if (!core::IsSjisLeadByte(b)) {
      yomi[n++] = b;
      ++i;
      continue;
    }
    if (!sjis[i + 1]) break;
    char16_t u = 0;
    core::AnsiToWide(reinterpret_cast<const char*>(sjis + i), 2, &u, 1);
    i += 2;
    const uint32_t cls = core::GetCharClass(u, pairs);
    const uint8_t single = uint8_t(cls & 0xFF);
    const uint8_t mark = uint8_t((cls >> 8) & 0xFF);
    if (cls == 0x20 && u != 0x3000) {
      yomi[n++] = kNoReading;
      continue;
    }
    yomi[n++] = single;
    if ((mark == 0xDE || mark == 0xDF) && n < capacity - 1) yomi[n++] = mark;
  }
  yomi[n] = 0;
  return n;
}

// Reading of a registration or deletion command at +288 (Shift-JIS, or UTF-16 for 388/389).
static int ReadingOf(const CCeInstance& ce, const CECMDPARAM* p, bool wide, uint8_t* yomi) {
  yomi[0] = 0;
  if (!p->pBuf[0]) return 0;
  uint8_t sjis[kMaxRegYomi + 2] = {};
  if (wide) {
    const auto* w = static_cast<const char16_t*>(p->pBuf[0]);
    int n = 0;
    while (n < kMaxRegYomi && w[n]) ++n;
    const int bytes = core::WideToAnsi(w, n, reinterpret_cast<char*>(sjis), kMaxRegYomi);
    sjis[std::clamp(bytes, 0, kMaxRegYomi)] = 0;
  } else {
    const auto* s = static_cast<const uint8_t*>(p->pBuf[0]);
    int n = 0;
    while (n < kMaxRegYomi && s[n]) ++n;
    std::memcpy(sjis, s, size_t(n));
    sjis[n] = 0;
  }
  return ce.nSjisToYomi(sjis, yomi, kMaxRegYomi + 1);
}

int CCeInstance::CmdRegisterWord(CECMDPARAM* p) {
  const bool wide = lastCode_ == CECMD_REGISTER_WORD_W;
  uint8_t yomi[kMaxRegYomi + 2];
  ReadingOf(*this, p, wide, yomi);
  dic::DICWORDKEY key = {};
  key.pYomi = yomi;
  key.pHyoki = static_cast<const char16_t*>(p->pBuf[1]);
  key.nHinshi = int32_t(uint16_t(p->nSub3));
  key.nKind = 2;
  nFlushDicSet();
  DICPARAM d = {};
  d.pBuf = &key;
  if (!bDicCmd(dic::DICCMD_REGISTERWORD, &d)) {
    p->nValue = RegisterFailure(d);
    nFlushDicSet();
    return 0;
  }
  p->nValue = 0;
  nFlushDicSet();
  DICPARAM base = {};
  const int slot = bDicCmd(dic::DICCMD_GETPREVSET, &base) ? base.nValue : 0;
  pContext->markValue = int16_t(slot);
  int32_t slotRec[7] = {slot};
  DICPARAM v9 = {};
  v9.pRec2 = slotRec;
  bDicCmd(dic::DICCMD_GETSLOTVALUE9, &v9);
  if (v9.nValue != 0) return 0;
  // A reading with letters goes in once more with their case swapped, so that "abc" is found
  // from "ABC" too.
  bool swapped = false;
  for (int i = 0; yomi[i]; ++i) {
    if (yomi[i] >= 'a' && yomi[i] <= 'z') yomi[i] = uint8_t(yomi[i] - 'a' + 'A'), swapped = true;
    else if (yomi[i] >= 'A' && yomi[i] <= 'Z') yomi[i] = uint8_t(yomi[i] - 'A' + 'a'), swapped = true;
  }
  if (!swapped) return 0;
  DICPARAM again = {};
  again.pBuf = &key;
  if (!bDicCmd(dic::DICCMD_REGISTERWORD, &again)) p->nValue = RegisterFailure(again);
  nFlushDicSet();
  return 0;
}

bool CCeInstance::bDeleteDicWord(const uint8_t* yomi, const char16_t* hyoki, int hinshi) {
  dic::DICWORDKEY key = {};
  key.pYomi = yomi;
  key.pHyoki = hyoki;
  key.nHinshi = hinshi;
  key.nKind = 7;
  nFlushDicSet();
  DICPARAM d = {};
  d.pBuf = &key;
  const bool ok = bDicCmd(dic::DICCMD_DELETEWORD, &d);
  nFlushDicSet();
  return ok;
}

int CCeInstance::CmdDeleteWord(CECMDPARAM* p) {
  const bool wide = lastCode_ == CECMD_DELETE_WORD_W;
  uint8_t yomi[kMaxRegYomi + 2];
  ReadingOf(*this, p, wide, yomi);
  const int hinshi = uint16_t(p->nSub3) == 0xFFFF ? -1 : int32_t(uint16_t(p->nSub3));
  p->nValue = bDeleteDicWord(yomi, static_cast<const char16_t*>(p->pBuf[1]), hinshi) ? 0 : -1;
  return 0;
}

int CCeInstance::CmdHinshiCount(CECMDPARAM* p) {
  p->nValue = 41;
  return 0;
}

int CCeInstance::CmdHinshiNames(CECMDPARAM* p) {
  DICPARAM d = {};
  d.pBuf = p->pBuf[0];
  p->nValue = d.pBuf && bDicCmd(dic::DICCMD_GETHINSHINAMES, &d) ? 0 : -1;
  return 0;
}

int CCeInstance::CmdCreateDic(CECMDPARAM* p) {
  if (bIsBusy() || !p->pBuf[0]) {
    p->nValue = -1;
    return 0;
  }
  DICPARAM d = {};
  d.pRec = p->pBuf[0];
  d.nFlag = int32_t(uint16_t(inValue_));
  d.pBuf = p->pBuf[1];
  p->nValue = bDicCmd(dic::DICCMD_CREATEDIC, &d) ? 0 : -1;
  return 0;
}

int CCeInstance::CmdInspectDic(CECMDPARAM* p) {
  DICPARAM d = {};
  d.pRec = p->pBuf[0];
  d.pBuf = p->pBuf[1];
  p->nValue = d.pRec && d.pBuf && bDicCmd(dic::DICCMD_INSPECTDIC, &d) ? 0 : -1;
  return 0;
}

int CCeInstance::CmdIsDicSetOpen(CECMDPARAM* p) {
  int32_t slot[7] = {p->nSub1};
  DICPARAM d = {};
  d.pRec2 = slot;
  if (!bDicCmd(dic::DICCMD_ISSETOPEN, &d)) {
    p->nValue = -1;
    return 0;
  }
  p->nValue = d.nFlag != 0 ? 1 : 0;
  return 0;
}

}  // namespace ovra::ce
