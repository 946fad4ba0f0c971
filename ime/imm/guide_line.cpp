/*
 * Writes and clears the guide text of an input context, and keeps the one timer that takes a timed
 * text away. SetGuide stores a UTF-16 copy with attributes and a public text in the client's
 * character set, then the accompanying values. ShowTimedGuide starts the timer after that; when it
 * fires, a new controller is built from the remembered port and context, clears the guide and
 * sends the messages. Setting and clearing by themselves only raise the guide change.
 */
#include "ime/imm/guide_line.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/imc_blocks.h"
#include "ime/imm/candidate_set.h"
#include "ime/imm/context.h"
#include "ime/imm/dual_comp_str.h"
#include "ime/imm/env_settings.h"
#include "ime/imm/imc_layout.h"
#include "ime/imm/win_ui_ctrlr.h"
#include "platform/cp932.h"

namespace ovra::imm {

namespace {

// The guide timer of the process: thread timers fire on the thread that set them, so the
// state needs no lock.
struct GuideTimer {
  // Zero means that no timer is running; the handle and port have meaning only beside a non-zero
  // id.
  uintptr_t id = 0;
  ImcHandle himc = nullptr;
  IImcPort* port = nullptr;
};
GuideTimer g_timer;

IMCGUIDELINE* Header(CWinUICtrlr& c) { return reinterpret_cast<IMCGUIDELINE*>(c.GuideBlock()); }

// A zero-terminated UTF-16 text of at most units - 1 characters at a block offset (an even
// one), never half a surrogate pair.
void PutText(uint8_t* block, uint32_t at, uint32_t units, const std::u16string& s) {
  SetBlockTextW(reinterpret_cast<char16_t*>(block + at), units, s);
}

void KillGuideTimer() {
  // The timer must be killed through the port that set it, which need not be the port of the
  // controller now in use.
  if (g_timer.id != 0 && g_timer.port != nullptr) g_timer.port->KillTimer(g_timer.id);
  g_timer = GuideTimer();
}

}  // namespace

// Drops the state without killing the timer, so that no pointer to this port is used later. A
// timer belonging to another port is left alone.
void ForgetGuideTimer(const IImcPort* port) {
  if (g_timer.port == port) g_timer = GuideTimer();
}

void InitGuideLine(uint8_t* block) {
  std::memset(block, 0, kGuideLineSize);
  auto* h = reinterpret_cast<IMCGUIDELINE*>(block);
  h->dwSize = kGuideLineSize;
  h->dwStrOffset = guide::kTextAt;
  h->dwPrivateSize = guide::kPrivateSize;
  h->dwPrivateOffset = kGuidePrivateAt;
}

// An empty or missing text hides the guide instead of showing one. The values and secondary texts
// from src are stored in either case.
void SetGuide(CWinUICtrlr& c, int level, int index, CDualCompStr& text, CGuideComment& src) {
  // A pending timer belongs to the previous text. Left running, it would fire later and clear the
  // new one.
  if (g_timer.id != 0) {
    KillGuideTimer();
    ClearGuide(c);
  }
  uint8_t* b = c.GuideBlock();
  IMCGUIDELINE* h = Header(c);
  IMCPRIVATE* p = c.Private();
  const CWideSide* wide = text.GetWide();
  const size_t len = wide ? wide->text.size() : 0;
  if (len != 0) {
    h->dwLevel = uint32_t(level);
    h->dwIndex = uint32_t(index);
    const uint32_t n = uint32_t(std::min<size_t>(len, guide::kMaxUnits));
    std::memcpy(b + kGuideWideTextAt, wide->text.data(), 2 * n);
    Put<char16_t>(b, kGuideWideTextAt + 2 * n, 0);
    Put<uint32_t>(b, kGuideWideLenAt, n);
    for (uint32_t i = 0; i < n; ++i) {
      // Characters without an attribute of their own get 0x16, so the attribute array is filled
      // for all n characters even when the source's is short or absent.
      b[kGuideAttrAt + i] = wide->hasAttrs && i < wide->attrs.size() ? wide->attrs[i] : 0x16;
    }
    if (c.Wide()) {
      std::memcpy(b + guide::kTextAt, wide->text.data(), 2 * n);
      Put<char16_t>(b, guide::kTextAt + 2 * n, 0);
      // The public length counts characters for a wide client and bytes for a narrow one, while
      // the private length is always in UTF-16 units.
      h->dwStrLen = n;
    } else {
      const CNarrowSide* narrow = text.GetNarrow();
      const std::string& s = narrow ? narrow->text : std::string();
      const size_t m = SjisPrefix(s, guide::kMaxBytes);
      std::memcpy(b + guide::kTextAt, s.data(), m);
      b[guide::kTextAt + m] = 0;
      h->dwStrLen = uint32_t(m);
    }
    p->guideShown = 1;
    // These bits are what ClearGuide later tests to see whether the text was timed and whether
    // other kinds remain.
    Put<uint32_t>(b, guide::kFlagAt, uint32_t(src.value1));
  } else {
    // The lengths are reset only if a guide was showing; the old characters stay in the block but
    // no longer count.
    if (p->guideShown) {
      h->dwLevel = h->dwIndex = h->dwStrLen = 0;
      Put<uint32_t>(b, kGuideWideLenAt, 0);
      p->guideShown = 0;
    }
    Put<uint32_t>(b, guide::kFlagAt, 0);
  }
  Put<int32_t>(b, guide::kValue3At, src.value3);
  Put<int32_t>(b, guide::kValue2At, src.value2);
  Put<int32_t>(b, guide::kValue4At, src.value4);
  Put<int32_t>(b, guide::kValue5At, src.value5);
  PutText(b, guide::kFirstTextAt, guide::kFirstTextUnits, src.firstText.GetWide());
  PutText(b, guide::kSecondTextAt, guide::kSecondTextUnits, src.secondText.GetWide());
  const std::u16string& extra = src.extraText.GetWide();
  PutText(b, guide::kExtraTextAt, guide::kExtraTextUnits, extra);
  std::memset(b + guide::kDataAt, 0, guide::kDataBytes);
  if (src.count != 0 && !src.block.empty()) {
    // Each entry takes two bytes, and the smallest bound wins: a count of 3 asks for 6 bytes, but
    // a source of 4 bytes gives 4. The rest stays zero from the memset.
    const size_t bytes = std::min<size_t>({size_t(src.count) * 2, guide::kDataBytes, src.block.size()});
    std::memcpy(b + guide::kDataAt, src.block.data(), bytes);
  } else {
    // Without data the area gets the pair 0 and the extra text's length, so a text of 5 units
    // gives 0, 5. The length is capped at the units the field can hold beside its terminator.
    Put<uint16_t>(b, guide::kDataAt, 0);
    Put<uint16_t>(b, guide::kDataAt + 2,
                  uint16_t(std::min<size_t>(extra.size(), guide::kExtraTextUnits - 1)));
  }
  c.Raise(chg::kGuide);
}

void ClearGuide(CWinUICtrlr& c) {
  uint8_t* b = c.GuideBlock();
  IMCGUIDELINE* h = Header(c);
  c.Private()->guideShown = 0;
  h->dwLevel = h->dwIndex = h->dwStrLen = 0;
  Put<uint32_t>(b, kGuideWideLenAt, 0);
  const uint32_t flags = Get<uint32_t>(b, guide::kFlagAt);
  // Only the timed bit is removed. Flags of an untimed guide stay as they are and ask for no
  // redraw.
  if (flags & guide::kFlagTimed) {
    Put<uint32_t>(b, guide::kFlagAt, flags & ~guide::kFlagTimed);
    // Other kinds of guide text were shown under the timed one: the engine redraws them.
    if ((flags & ~guide::kFlagTimed) != 0) {
      if (CContext* context = c.ConvContext()) context->bRedraw(&c, true);
    }
  }
  c.Raise(chg::kGuide);
}

// Overwrites the timer state without killing an earlier timer, so SetGuide must have run first. On
// failure the state is empty again and the caller has to remove the text itself.
bool StartGuideTimer(CWinUICtrlr& c) {
  g_timer.himc = c.Handle();
  g_timer.port = &c.Port();
  g_timer.id = c.Port().SetTimer(kGuideTimerMs, GuideTimerProc);
  if (g_timer.id == 0) {
    g_timer = GuideTimer();
    return false;
  }
  return true;
}

void GuideTimerProc(uintptr_t id) {
  // A copy is needed because the shared state is reset before the clearing, which still needs the
  // port and handle.
  const GuideTimer t = g_timer;
  // The timer runs once: it is killed and forgotten whatever the clearing meets.
  if (t.port != nullptr) t.port->KillTimer(id);
  if (t.id == id) g_timer = GuideTimer();
  // A late call from a timer that has since been replaced ends here, so it cannot clear the newer
  // text.
  if (t.port == nullptr || t.himc == nullptr || t.id != id) return;
  try {
    CWinUICtrlr c(*t.port, t.himc, false, false);
    ClearGuide(c);
    c.GenerateMessages(nullptr);
  } catch (CWinUICError* e) {
    // The error is thrown as a pointer, so the handler owns it and must delete it.
    delete e;
  } catch (...) {
    // A timer procedure returns into the system's message loop: nothing may escape it.
  }
}

bool GuideTimerRunning(void** himc) {
  if (himc) *himc = g_timer.himc;
  return g_timer.id != 0;
}

// Removes one flag and leaves the text, the other flags and the change state alone.
void ClearDeselectFlag(CWinUICtrlr& c) {
  uint8_t* b = c.GuideBlock();
  Put<uint32_t>(b, guide::kFlagAt, Get<uint32_t>(b, guide::kFlagAt) & ~guide::kFlagDeselect);
}

// --- The controller's guide slots ----------------------------------------------------------------

void CWinUICtrlr::ShowTimedGuide(int level, int index, CDualString& text, CGuideComment& src) {
  const std::u16string& w = text.GetWide();
  CWinDualCompStr s(w.data(), int(w.size()), 0, nullptr, nullptr, 0, 0);
  SetGuide(*this, level, index, s, src);
  // Without a timer nothing would take the text away, so it is cleared at once rather than left
  // standing.
  if (!StartGuideTimer(*this)) ClearGuide(*this);
}

// Starts no timer: the text stays until another guide replaces it or it is cleared.
void CWinUICtrlr::ShowInfoGuide(CDualCompStr& text, CGuideComment& src) {
  SetGuide(*this, kGlLevelInformation, 0, text, src);
}

}  // namespace ovra::imm
