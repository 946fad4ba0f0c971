/*
 * Turns the IME context and the shared settings into what the small UI windows draw with, and
 * carries their messages back. The font, colour and mark readers only copy data out, so callers
 * keep nothing that points into a locked context. The escape and notify helpers look the context
 * up anew on each call and do nothing when there is none.
 */
#include "ime/ui/win32/ui_wnd_util.h"

#include <algorithm>
#include <cstring>

#include "ime/ui/win32/ime_popup_menu.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_port.h"
#include "ime/ui/win32/ui_state.h"
#include "platform/cp932.h"

namespace ovra::ui {

LOGFONTA ContextFontA(LPINPUTCONTEXT imc) {
  LOGFONTA lf{};
  if (!imc) return lf;
  // The font field is a union of both forms, so the platform flag must pick the member that was
  // really filled in.
  if (Sb().widePlatform)
    LogFontWToA(&lf, &imc->lfFont.W);
  else
    lf = imc->lfFont.A;
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return lf;
}

LONG ContextEscapement(LPINPUTCONTEXT imc) {
  if (!imc) return 0;
  return Sb().widePlatform ? imc->lfFont.W.lfEscapement : imc->lfFont.A.lfEscapement;
}

void StripVerticalPrefix(LOGFONTA* lf) {
  if (lf->lfFaceName[0] == '@') std::memmove(lf->lfFaceName, lf->lfFaceName + 1, LF_FACESIZE - 1);
  lf->lfFaceName[LF_FACESIZE - 1] = 0;
}

AttrColors ColorsOfAttr(unsigned attr) {
  // An attribute of 40 or more takes entry 0, which keeps the index inside the table.
  const DISPCOLOR& e = Sb().colors[attr < 40 ? attr : 0];
  return {COLORREF(e.fg), COLORREF(e.bg), e.underline != 0};
}

TEXTFONT CreateUiTextFont(const LOGFONTA* lf) {
  HDC screen = GetDC(nullptr);
  TEXTDC dc = TextCreateDC(screen);
  TEXTFONT font = TextCreateFont(dc, lf);
  TextDeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return font;
}

void DeleteUiTextFont(TEXTFONT font) {
  if (!font) return;
  HDC screen = GetDC(nullptr);
  TEXTDC dc = TextCreateDC(screen);
  TextDeleteFont(dc, font);
  TextDeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

void UiEscape(HWND ui, UINT code, LPARAM value) {
  HIMC himc = ContextOfUi(ui);
  if (himc) UiPort().Escape(himc, code, value);
}

void UiNotify(HWND ui, DWORD action, DWORD index, DWORD value) {
  HIMC himc = ContextOfUi(ui);
  if (himc) UiPort().Notify(himc, action, index, value);
}

std::u16string CandidateTitleText() {
  std::string title = UiPort().CandidateTitle();
  if (title.size() > 16) title.resize(16);
  return platform::cp932::ToUtf16(title);
}

namespace {

std::u16string MarkText(const char16_t* p, size_t units) {
  std::u16string s;
  for (size_t i = 0; i < units && p[i]; ++i) s.push_back(p[i]);
  return s;
}

}  // namespace

CommentMarks CommentMarksOf(LPINPUTCONTEXT imc) {
  CommentMarks m;
  CImcPrivateLock priv(imc);
  // Marks left for the context win outright, even when they are empty; the defaults further down
  // apply only to the settings' copies.
  if (priv && priv->commentOptions) {
    const auto* base = priv->commentOptions;
    m.lead = MarkText(reinterpret_cast<const char16_t*>(base + 16), 8);
    m.end = MarkText(reinterpret_cast<const char16_t*>(base + 32), 8);
    m.mark = MarkText(reinterpret_cast<const char16_t*>(base + 48), 8);
    return m;
  }
  SETTINGSBLOCK& sb = Sb();
  m.lead = MarkText(sb.commentMark1, 2);
  m.end = MarkText(sb.commentMark2, 2);
  m.mark = MarkText(sb.commentMark, 8);
  // The brackets are replaced as a pair, so a setting with only one of them keeps its empty side.
  if (m.lead.empty() && m.end.empty()) m.lead = u"（", m.end = u"）";
  if (m.mark.empty()) m.mark = u"※";
  return m;
}

bool MouseHeldByMenu() {
  UiModuleState& state = UiState();
  if (!state.menuOpen) return false;
  // The call that finds tracking over still returns true; the next one returns false.
  if (!CImePopupMenu::IsMenuTracking()) state.menuOpen = false;
  return true;
}

int SmallCaptionHeight() { return std::max(14, GetSystemMetrics(SM_CYCAPTION) * 3 / 4) + 1; }

}  // namespace ovra::ui
