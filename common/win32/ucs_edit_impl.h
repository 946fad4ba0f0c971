// Inside "UCSEDIT3": the state of one control and the routines its two halves share (editing
// and drawing in ucs_edit.cpp, the input method in ucs_edit_ime.cpp).
#pragma once

#include <windows.h>
#include <imm.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/win32/ovralib_client.h"
#include "common/win32/ucs_edit.h"
#include "lib/text/txi_records.h"
#include "lib/text/win32/vxtex_api.h"

namespace ovra::dicutil {

// RECONVERTSTRING as the platform lays it out: a 32-byte header, then the text.
static_assert(sizeof(RECONVERTSTRING) == 32, "RECONVERTSTRING header");
// The record the control fills and answers with: header, UTF-16 text at 32 (up to 511 units and
// a terminator), Shift-JIS text at 544 (up to 511 bytes and a terminator).
constexpr uint32_t kReconvBytes = 1056;
constexpr uint32_t kReconvWideAt = 32;
constexpr uint32_t kReconvSjisAt = 544;
constexpr int kReconvMaxUnits = 511;
constexpr int kReconvMaxBytes = 511;

// The input method's requests (IMR_* values of WM_IME_REQUEST and the registered messages).
constexpr WPARAM kImrReconvert = 4;
constexpr WPARAM kImrConfirmReconvert = 5;
constexpr WPARAM kImrDocumentFeed = 7;

// OVRALIB, loaded on first use by any control of the process.
const ovl::COvraLib& UcsOvralib();

struct CUcsEdit::State {
  explicit State(CUcsEdit* owner) : self(owner) {}

  CUcsEdit* self;
  HWND hwnd = nullptr;

  int leftMargin = 1;
  int lineTop = 1;
  int lineBottom = 1;
  std::u16string text;
  std::vector<int16_t> widths;
  int caret = 0;
  int capacity = 0;
  int selStart = -1;
  int selEnd = -1;
  int origin = 1;
  HFONT font = nullptr;
  int limit = 256;
  int enabled = 1;
  int undoKind = 0;
  std::u16string undoText;
  int undoPos = -1;
  RECT area = {0, 0, 0, 0};
  int lineHeight = 16;

  // Text library, valid while a drawing scope is open.
  text::TXIDC* tctx = nullptr;
  text::TXITEXTFONT* tfont = nullptr;
  text::TXITEXTFONT* tprevFont = nullptr;
  HDC drawDc = nullptr;
  bool ownDc = false;
  int drawDepth = 0;

  // Input method.
  HIMC himc = nullptr;
  alignas(4) uint8_t reconv[kReconvBytes] = {};
  COMPOSITIONFORM savedForm = {};
  int formSaved = 0;
  UINT msgReconvert = 0;
  UINT msgDocFeed = 0;
  UINT msgOvraReconvert = 0;
  UINT msgOvraDocFeed = 0;
  UINT msgReconvertRequest = 0;

  int focusByMouse = 0;
  int dragging = 0;

  int Length() const { return static_cast<int>(text.size()); }
  bool HasSelection() const { return selStart >= 0 && selEnd > selStart; }

  // Drawing scopes (nested scopes share the outer one's context).
  bool BeginDraw(HDC dc);
  void EndDraw();
  int MeasureUnit(char16_t u);
  void UpdateLineHeight();

  void Notify(int code);
  int SumWidths(int count) const;
  int CaretX() const { return SumWidths(caret) + 1 + origin; }
  void Redraw();
  void PaintLine(HDC dc);
  void ShowCaretAt();
  void ScrollToCaret();
  void AfterCaretMove();

  int HitTest(int x) const;
  int WordLeft(int pos) const;
  int WordRight(int pos) const;

  // Editing. redraw: repaint and move the caret after the change (strings do it once).
  bool InsertChar(char16_t u, bool redraw);
  bool InsertString(const std::u16string& s);
  static std::u16string SjisToUnits(const char* bytes, size_t n);
  bool DeleteSelection();
  bool DeleteBackward();
  bool DeleteForward();
  void ReplaceText(const std::u16string& s);
  void ClearSelection();
  void SelectRange(int from, int to);
  void ShiftSelect(int oldCaret, int newCaret);
  void BeforeEdit();
  void RecordEdit(int kind, const std::u16string& s);
  void Undo();
  void Copy();
  bool Paste();
  bool Cut();
  void SelectAll();
  int GetSjis(char* buffer, size_t size) const;
  std::string Sjis() const;

  // Keys and mouse.
  void OnKeyDown(UINT vk);
  void OnChar(char16_t u);
  HMENU BuildMenu();
  void OpenMenu(POINT client);
  void OnMenuCommand(int id);

  // Input method (ucs_edit_ime.cpp).
  void RegisterImeMessages();
  void TakeContext();
  void ReleaseContextOnLoss();
  void FollowCaret(int x, int y);
  void GiveFontToContext();
  void CompleteComposition();
  void OnResultString();
  void ImeChar(WPARAM code);
  bool ImeIsOpenItem(bool* open);
  void ToggleIme();
  void ReconvertSelection();
  bool FillWide(RECONVERTSTRING* r);
  bool FillSjis(RECONVERTSTRING* r);
  bool ApplyRecord(const RECONVERTSTRING* r, bool wide);
  bool IsRequestMessage(UINT msg) const;
  LRESULT OnRequest(UINT msg, WPARAM wp, LPARAM lp);
};

}  // namespace ovra::dicutil
