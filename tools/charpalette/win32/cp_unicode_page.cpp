// Page 204 "Unicode表": the code points U+0020-U+FFFD of one font, the Unicode blocks to jump
// to and a typed code. Surrogate halves are no characters: they can be neither selected nor
// handed over.
#include <algorithm>
#include <cstdio>

#include "platform/cp932.h"
#include "tools/charpalette/controls/win32/char_grid.h"
#include "tools/charpalette/cp_jcode.h"
#include "tools/charpalette/cp_tables.h"
#include "tools/charpalette/win32/cp_charinfo.h"
#include "tools/charpalette/win32/cp_code_table.h"
#include "tools/charpalette/win32/cp_ime_link.h"
#include "tools/charpalette/win32/cp_page_util.h"
#include "tools/charpalette/win32/cp_program.h"

namespace ovra::cp {
namespace {

enum : int {
  IDC_UC_HEADER = 1500, IDC_UC_ROWS = 1501, IDC_UC_GRID = 1502, IDC_UC_COMMIT = 1503,
  IDC_UC_FONT = 1505, IDC_UC_CODE_LABEL = 1506, IDC_UC_CODE = 1507, IDC_UC_BLOCK = 1509,
  IDC_UC_INFO = 1510, IDC_UC_ENLARGE = 1512, IDC_UC_SPARE = 1513,
};
const int kUnicodeTabOrder[] = {IDC_UC_GRID, IDC_UC_COMMIT, IDC_UC_FONT, IDC_UC_CODE, IDC_UC_BLOCK,
                                IDC_UC_INFO, IDC_UC_ENLARGE, IDC_UC_SPARE, 0};

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

CUnicodePage::CUnicodePage()
    : CCodeTablePage(204, {IDC_UC_HEADER, IDC_UC_ROWS, IDC_UC_GRID, IDC_UC_COMMIT, IDC_UC_FONT,
                           IDC_UC_INFO, IDC_UC_ENLARGE, IDC_UC_CODE}) {
  tabOrder_ = kUnicodeTabOrder;
}

int CUnicodePage::ItemCount() const { return kUnicodeItemCount; }

bool CUnicodePage::IsSelectable(int item) const { return CpUnicodeSelectable(item); }

void CUnicodePage::DrawItem(charpalette::CpCellPainter& painter, int item, const RECT& cell) {
  const char32_t c = 0x20 + item;
  if (IsSurrogate(c) || c > 0xFFFD) return;
  const char16_t text[1] = {char16_t(c)};
  painter.DrawText(paintRecord_, cell, text, 1);
}

std::wstring CUnicodePage::RowLabel(int firstItem) const {
  const int code = 0x20 + firstItem;
  if ((code & 0xF) != 0 || code == 0) return L"";
  wchar_t t[8];
  swprintf(t, 8, L"%4.4X", code);
  return t;
}

std::vector<int> CUnicodePage::RightColumn() const {
  return {IDC_UC_COMMIT, IDC_UC_FONT, IDC_UC_CODE_LABEL, IDC_UC_CODE, IDC_UC_BLOCK, IDC_UC_INFO,
          IDC_UC_ENLARGE};
}

void CUnicodePage::InitPage() {
  CpProgram& cp = Cp();
  CpSettings& s = cp.settings;
  const std::pair<int, std::wstring> tips[] = {{IDC_UC_FONT, L"フォント"}, {IDC_UC_BLOCK, L"見出し"}};
  tooltip_ = CpMakeTooltips(hwnd_, tips, 2);

  HWND blocks = Item(IDC_UC_BLOCK);
  const int u = cp.baseUnit;
  SendMessageW(blocks, CB_SETITEMHEIGHT, 0, LPARAM(u + (cp.nt3 ? 6 : 2) * GetSystemMetrics(SM_CYBORDER)));
  size_t widest = 0;
  for (int i = 0; i < kUnicodeBlockCount; ++i) {
    const std::u16string name = CpUnicodeBlocks()[i].name;
    SendMessageW(blocks, CB_ADDSTRING, 0, LPARAM(W(name).c_str()));
    widest = std::max(widest, platform::cp932::FromUtf16(name).size());
  }
  int dropped = int(widest) * u / 2 + u / 2;
  if (kUnicodeBlockCount > 11) dropped += GetSystemMetrics(SM_CXVSCROLL);
  SendMessageW(blocks, CB_SETDROPPEDWIDTH, WPARAM(dropped), 0);
  SendMessageW(blocks, CB_SETCURSEL, 0, 0);
  SendMessageW(Item(IDC_UC_CODE), EM_LIMITTEXT, 4, 0);

  currentCode_ = CpUnicodeStoredCode(Number(s.Read(u"Unicode表文字コード", u"")));
  const std::string face = CpFaceOfSetting(s.Read(u"Unicode表フォント名", u"ＭＳ Ｐゴシック"));
  enlarged_ = s.Read(u"Unicode表文字拡大リスト", u"OFF") == u"ON";
  fonts_.Fill(Cp().options.unicodeAllFonts ? 0u : uint32_t(kCpFontsAnsiAndShiftJis), u);
  fonts_.SelectFace(face);
  SetChecked(IDC_UC_ENLARGE, enlarged_);
  CreateGrid(kUnicodeItemCount, currentCode_ - 0x20);
  LayoutTable();
  OnSelected(currentCode_ - 0x20, false);
}

void CUnicodePage::OnSelected(int item, bool fromTyping) {
  if (!CpUnicodeSelectable(item)) return;
  currentCode_ = char16_t(0x20 + item);
  if (!fromTyping) {
    wchar_t t[8];
    swprintf(t, 8, L"%4.4X", unsigned(currentCode_));
    SetCodeFieldText(t);
  }
  const int block = CpUnicodeBlockOf(currentCode_);
  if (block >= 0) SendMessageW(Item(IDC_UC_BLOCK), CB_SETCURSEL, WPARAM(block), 0);
}

void CUnicodePage::OnCodeTyped(const std::wstring& text) {
  const uint32_t code = CpParseCodeText(kCodeUnicode, U(text));
  if (code == 0) return;
  const int item = CpUnicodeItemOfCode(code);
  if (item >= 0) SelectTyped(item);
}

void CUnicodePage::OnCodeEnter() {
  uint32_t code = 0;
  const int item = CpCodeOfEnteredText(kCodeUnicode, U(CodeFieldText()), &code) ? CpUnicodeItemOfCode(code) : -1;
  if (item < 0) {
    CpMessageBox(Cp().mainWnd, IDS_CP_BAD_CODE, MB_ICONWARNING);
    SetFocus(Item(IDC_UC_CODE));
    return;
  }
  grid_->Select(item);
  OnSelected(item, false);
}

bool CUnicodePage::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case IDC_UC_BLOCK:
      if (code == CBN_SELCHANGE) {
        const int sel = int(SendMessageW(control, CB_GETCURSEL, 0, 0));
        if (sel >= 0 && sel < kUnicodeBlockCount) {
          const int item = CpUnicodeItemOfCode(CpUnicodeBlocks()[sel].start);
          if (item >= 0) {
            grid_->Select(item);
            OnSelected(item, false);
          }
        }
      }
      return true;
    case IDC_UC_SPARE:
      return true;
    case 32803:
      CopyChar();
      return true;
    case 32805:
      RegisterWord();
      return true;
    case 32806:
      RegisterChar();
      return true;
  }
  return CCodeTablePage::OnCommand(id, code, control);
}

void CUnicodePage::CommitChar() {
  if (!Cp().imeAvailable || GetSelection() < 0) return;
  if (currentCode_ >= 0xFFFE || IsSurrogate(currentCode_)) return;
  CpCommitChar(true, uint8_t(currentCode_ & 0xFF), uint8_t(currentCode_ >> 8), SelectedFace(), nullptr);
}

void CUnicodePage::CopyChar() {
  if (GetSelection() < 0 || IsSurrogate(currentCode_)) return;
  CpCopyCharToClipboard(hwnd_, true, uint8_t(currentCode_ & 0xFF), uint8_t(currentCode_ >> 8), SelectedFace());
}

void CUnicodePage::RegisterChar() {
  if (GetSelection() >= 0 && !IsSurrogate(currentCode_)) CpAddRegisteredChar(currentCode_, SelectedFace());
}

void CUnicodePage::RegisterWord() {
  if (GetSelection() >= 0 && !IsSurrogate(currentCode_)) CpRegisterWord(hwnd_, currentCode_);
}

void CUnicodePage::ShowCharInfo() {
  if (GetSelection() < 0) return;
  CpShowCharInfo(hwnd_, currentCode_, CpFaceW(SelectedFace()).c_str());
}

void CUnicodePage::SaveSettings() {
  CpSettings& s = Cp().settings;
  const std::string code = std::to_string(unsigned(currentCode_));
  s.Write(u"Unicode表文字コード", std::u16string(code.begin(), code.end()));
  s.Write(u"Unicode表フォント名", CpSettingOfFace(SelectedFace()));
  s.Write(u"Unicode表文字拡大リスト", enlarged_ ? u"ON" : u"OFF");
}

}  // namespace ovra::cp
