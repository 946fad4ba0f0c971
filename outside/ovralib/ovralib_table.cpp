#include "outside/ovralib/ovralib_table.h"

#include <cstring>

#include "engine/dictionary/dic_param.h"
#include "ime/ce/ce_commands.h"

namespace ovra::ovl {

// The record crosses to the dictionary engine unchanged.
static_assert(sizeof(OVLDICFILEINFO) == sizeof(dic::DICINSPECT));

namespace {

constexpr int16_t kAsk = -1;

// One command on the context: the block's value word after the module answered, -1 when it did
// not.
intptr_t Send(EscapePort& port, int command, ce::CECMDPARAM* p) {
  if (port.Escape(kEscCommand + uint32_t(command), p) == 0) return -1;
  return p->nValue;
}

bool IsText(LiveShape s) {
  return s == kShapeNarrowText || s == kShapeWideText1 || s == kShapeWideText;
}

}  // namespace


const LIVEROW* FindLiveRow(int ordinal, bool* getter) {
  for (const LIVEROW& r : kLiveRows) {
    if (ordinal == r.setter || ordinal == r.setter + 1) {
      if (getter) *getter = ordinal == r.setter + 1;
      return &r;
    }
  }
  return nullptr;
}

intptr_t RunLive(EscapePort& port, int ordinal, const LIVEARGS& a) {
  bool get = false;
  const LIVEROW* row = FindLiveRow(ordinal, &get);
  if (row == nullptr || !port.IsOurModule()) return -1;
  ce::CECMDPARAM p = {};
  if (get) {
    p.nValue = kAsk;
  } else if (IsText(row->shape) || row->shape == kShapeFiles) {
    p.nValue = 0;  // take the text or paths of the block
  } else {
    // A value the value word cannot carry, or -1 (which only asks), changes nothing.
    if (a.value < -32768 || a.value > 32767 || a.value == kAsk) return -1;
    p.nValue = int16_t(a.value);
  }
  switch (row->shape) {
    case kShapeValue:
      break;
    case kShapeIndexed:
    case kShapeNarrowText:
    case kShapeWideText1:
      p.nSub1 = int16_t(a.index);
      break;
    case kShapeIndexed2:
      p.nSub1 = int16_t(a.index);
      p.nSub2 = int16_t(a.item);
      break;
    case kShapeWideText:
      break;
    case kShapeFiles:
      p.nSub1 = int16_t(a.index);
      if (a.files == nullptr) return -1;
      for (int i = 0; i < 6; ++i) p.pBuf[i] = a.files[i];
      break;
  }
  if (IsText(row->shape)) {
    if (a.text == nullptr) return -1;
    p.pBuf[0] = a.text;
  }
  if (row->shape == kShapeNarrowText && get) {
    // The module fills the list without a word of answer: having answered is success.
    static_cast<char*>(a.text)[0] = 0;
    return port.Escape(kEscCommand + row->command, &p) != 0 ? 0 : -1;
  }
  return Send(port, row->command, &p);
}

intptr_t QueryProperty(EscapePort& port, uint32_t what) {
  if (what != kQueryLiveVersion || !port.IsOurModule()) return 0;
  ce::CECMDPARAM p = {};
  if (Send(port, kSubVersion, &p) == -1) return 0;
  // The version word: (major * 16 + minor) in the high byte.
  return uint16_t(p.nValue) >> 12;
}

intptr_t NotifyPropertyChange(EscapePort& port, uint32_t groups, int environment) {
  // The module reloads the whole settings file: every group and the active environment.
  if (!port.IsOurModule()) return -1;
  ce::CECMDPARAM p = {};
  return Send(port, kSubReload, &p) == 0 ? 0 : -1;
}

intptr_t ClearCommitHistory(EscapePort& port) {
  if (!port.IsOurModule()) return -1;
  ce::CECMDPARAM p = {};
  return port.Escape(kEscCommand + kSubClearHistory, &p) != 0 ? 0 : -1;
}

intptr_t GetDicFileInfo(EscapePort& port, const char* path, OVLDICFILEINFO* info) {
  if (path == nullptr || info == nullptr || !port.IsOurModule()) return -1;
  ce::CECMDPARAM p = {};
  p.pBuf[0] = const_cast<char*>(path);
  p.pBuf[1] = info;
  return Send(port, kCmdInspectDic, &p) == 0 ? 0 : -1;
}

intptr_t GetDicFileTitle(EscapePort& port, const char* path, char16_t* title) {
  if (path == nullptr || title == nullptr || !port.IsOurModule()) return -1;
  title[0] = 0;
  ce::CECMDPARAM p = {};
  p.pBuf[0] = const_cast<char*>(path);
  p.pBuf[1] = title;
  return Send(port, kCmdGetDicTitle, &p) == 0 ? 0 : -1;
}

}  // namespace ovra::ovl
