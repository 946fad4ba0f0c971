#include "ime/imm/text_handover.h"

#include <cstring>

#include "ime/imm/candidate_set.h"
#include "ime/imm/context.h"
#include "ime/imm/dual_comp_str.h"
#include "ime/imm/dual_string.h"
#include "ime/imm/imc_types.h"
#include "ime/imm/module_state.h"
#include "ime/imm/win_ui_ctrlr.h"

namespace ovra::imm {

bool PutResultText(CWinUICtrlr& c, const char16_t* wide, const char* narrow,
                   const char16_t* face) {
  if (wide == nullptr && narrow == nullptr) return false;
  CDualString text = wide ? CDualString(std::u16string(wide)) : CDualString(std::string(narrow));
  CDualString faceName = face ? CDualString(std::u16string(face)) : CDualString();

  CWinDualCompStr empty;
  CCompStrUpdate clear;
  clear.composition = &empty;
  clear.reading = &empty;
  c.SetCompStr(clear);

  CDualCompStrWithFont result(faceName, text);
  CResultStrUpdate update;
  update.result = &result;
  update.reading = &empty;
  update.clauseAttrs = {16};
  update.fontName = faceName;
  update.kind = 5;
  c.SetResultStr(update);
  const std::u16string& w = text.GetWide();
  c.AddHistoryText(w.data(), int(w.size()));
  return true;
}

void SyncSentenceWord(CWinUICtrlr& c) {
  IMCPRIVATE* p = c.Private();
  uint32_t word = 0;
  if (p->fixedCharKind == 0) {
    switch (p->convMode) {
      case 0: word = smode::kPhrasePredict; break;
      case 1: word = smode::kPluralClause; break;
      case 2: word = smode::kAutomatic; break;
    }
  }
  IMCCONTEXT* imc = c.Context();
  if (imc->fdwSentence != word) {
    imc->fdwSentence = word;
    c.Raise(chg::kConversionMode);
  }
}

void KeepCandidateForm(CWinUICtrlr& c) {
  const HostTraits& host = ProcessHostTraits();
  IMCCONTEXT* imc = c.Context();
  IMCCANDFORM& form = imc->cfCandForm[0];
  if (!host.oldMaker || form.dwStyle != kCfsExclude) return;
  if (!host.oldMakerA) c.Raise(chg::kCaret);
  IMCPRIVATE* p = c.Private();
  int32_t* saved = p->reserved40;  // +40: ptCurrentPos and rcArea of the form
  auto save = [&] {
    saved[0] = form.ptCurrentPos.x;
    saved[1] = form.ptCurrentPos.y;
    saved[2] = form.rcArea.left;
    saved[3] = form.rcArea.top;
    saved[4] = form.rcArea.right;
    saved[5] = form.rcArea.bottom;
  };
  auto restore = [&] {
    form.ptCurrentPos = {saved[0], saved[1]};
    form.rcArea = {saved[2], saved[3], saved[4], saved[5]};
  };
  if (!p->candShown) {
    save();
  } else if (p->candWndState) {
    restore();
  } else {
    const bool zero = form.ptCurrentPos.x == 0 && form.ptCurrentPos.y == 0 &&
                      form.rcArea.left == 0 && form.rcArea.top == 0 && form.rcArea.right == 0 &&
                      form.rcArea.bottom == 0;
    if (zero) {
      restore();
    } else {
      save();
    }
    p->candWndState = 1;
  }
}

void StoreStatusPos(CWinUICtrlr& c) {
  IMCCONTEXT* imc = c.Context();
  SETTINGSBLOCK* b = c.Settings();
  b->toolbar.palettePos[0] = imc->ptStatusWndPos.x;
  b->toolbar.palettePos[1] = imc->ptStatusWndPos.y;
  if (ProcessHooks().moveToolBar) ProcessHooks().moveToolBar(imc->ptStatusWndPos.x, imc->ptStatusWndPos.y);
  c.Raise(chg::kStatusPos);
}

void SyncKanaLockOnActivate(CWinUICtrlr& c) {
  if (ProcessModuleFlags().propertyRunning) return;
  uint8_t keys[256];
  if (!c.Port().GetKeyboardState(keys)) return;
  IMCPRIVATE* p = c.Private();
  const SETTINGSBLOCK* b = c.Settings();
  if (b->opt.vkTableSelection != 0 && p->romaji != 0 && c.Context()->fOpen) {
    keys[vk::kKana] &= uint8_t(~1);
    p->kanaLock = 0;
    c.Port().SetKeyboardState(keys);
    c.Raise(chg::kPrivate);
    return;
  }
  if (BlockBytes(b)[3885] == 0) return;  // 自動カナロック
  CContext* context = c.ConvContext();
  if (context == nullptr) return;
  const int state = context->nGetKanaLockState();
  const bool toggled = (keys[vk::kKana] & 1) != 0;
  p->kanaLock = toggled ? 1 : 0;
  if (state == 1 && !toggled) {
    keys[vk::kKana] |= 1;
    p->kanaLock = 1;
  } else if (state == 2 && toggled) {
    keys[vk::kKana] &= uint8_t(~1);
    p->kanaLock = 0;
  } else {
    return;
  }
  c.Port().SetKeyboardState(keys);
  c.Raise(chg::kPrivate);
}

}  // namespace ovra::imm
