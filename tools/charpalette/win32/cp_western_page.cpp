// Page 201 "欧文ｺｰﾄﾞ表": the 224 single-byte codes 0x20-0xFF of one Western or symbol font.
#include <cstdio>

#include "tools/charpalette/controls/win32/char_grid.h"
#include "tools/charpalette/cp_tables.h"
#include "tools/charpalette/win32/cp_charinfo.h"
#include "tools/charpalette/win32/cp_code_table.h"
#include "tools/charpalette/win32/cp_ime_link.h"
#include "tools/charpalette/win32/cp_program.h"

namespace ovra::cp {
namespace {

enum : int {
  IDC_HEADER = 1200, IDC_ROWS = 1201, IDC_GRID = 1202, IDC_COMMIT = 1203, IDC_FONT = 1205,
  IDC_SYMBOL = 1206, IDC_INFO = 1207, IDC_ENLARGE = 1208,
};
const int kTabOrder[] = {IDC_GRID, IDC_COMMIT, IDC_FONT, IDC_SYMBOL, IDC_INFO, IDC_ENLARGE, 0};

int64_t Number(const std::u16string& text) {
  if (text.empty() || text.size() > 9) return -1;
  int64_t v = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return -1;
    v = v * 10 + (c - u'0');
  }
  return v;
}

std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

CWesternCodePage::CWesternCodePage()
    : CCodeTablePage(201, {IDC_HEADER, IDC_ROWS, IDC_GRID, IDC_COMMIT, IDC_FONT, IDC_INFO, IDC_ENLARGE, 0}) {
  tabOrder_ = kTabOrder;
}

int CWesternCodePage::ItemCount() const { return kWesternItemCount; }

void CWesternCodePage::DrawItem(charpalette::CpCellPainter& painter, int item, const RECT& cell) {
  const char b = char(0x20 + item);
  painter.DrawBytes(paintRecord_, cell, &b, 1);
}

std::wstring CWesternCodePage::RowLabel(int firstItem) const {
  const int code = 0x20 + firstItem;
  if ((code & 0xF) != 0) return L"";
  wchar_t t[8];
  swprintf(t, 8, L"%4.2X", code);
  return t;
}

std::vector<int> CWesternCodePage::RightColumn() const {
  return {IDC_COMMIT, IDC_FONT, IDC_SYMBOL, IDC_INFO, IDC_ENLARGE};
}

void CWesternCodePage::InitPage() {
  CpSettings& s = Cp().settings;
  const std::pair<int, std::wstring> tips[] = {{IDC_FONT, L"フォント"}};
  tooltip_ = CpMakeTooltips(hwnd_, tips, 1);
  currentCode_ = CpWesternStoredCode(Number(s.Read(u"欧文コード表文字コード", u"")));
  symbolMode_ = s.Read(u"欧文コード表シンボル表示", u"OFF") == u"ON";
  enlarged_ = s.Read(u"欧文コード表文字拡大リスト", u"OFF") == u"ON";
  westernFace_ = CpFaceOfSetting(s.Read(u"欧文コード表欧文フォント名", u"Arial"));
  symbolFace_ = CpFaceOfSetting(s.Read(u"欧文コード表シンボルフォント名", u"Arial"));
  SetChecked(IDC_SYMBOL, symbolMode_);
  SetChecked(IDC_ENLARGE, enlarged_);
  FillFonts();
  CreateGrid(kWesternItemCount, currentCode_ - 0x20);
  LayoutTable();
}

void CWesternCodePage::FillFonts() {
  fonts_.Fill(symbolMode_ ? kCpFontsSymbol : kCpFontsAnsi, Cp().baseUnit);
  if (fonts_.GetCount() > 0) fonts_.SelectFace(symbolMode_ ? symbolFace_ : westernFace_);
}

void CWesternCodePage::OnSelected(int item, bool) {
  currentCode_ = uint8_t(0x20 + item);
}

void CWesternCodePage::OnFontChanged() {
  (symbolMode_ ? symbolFace_ : westernFace_) = SelectedFace();
}

bool CWesternCodePage::OnCommand(int id, int code, HWND control) {
  if (id == IDC_SYMBOL) {
    if (code == BN_CLICKED) {
      symbolMode_ = IsChecked(IDC_SYMBOL);
      FillFonts();
      if (grid_) InvalidateRect(grid_->GetWindow(), nullptr, FALSE);
    }
    return true;
  }
  return CCodeTablePage::OnCommand(id, code, control);
}

char16_t CWesternCodePage::CurrentChar() const {
  charpalette::CpFontRecord r;
  return CpCharOfBytes(SelectedFont(&r) ? &r : nullptr, currentCode_);
}

void CWesternCodePage::CommitChar() {
  if (GetSelection() < 0) return;
  CpCommitChar(false, currentCode_, 0, SelectedFace(), nullptr);
}

void CWesternCodePage::CopyChar() {
  if (GetSelection() < 0) return;
  CpCopyCharToClipboard(hwnd_, false, currentCode_, 0, SelectedFace());
}

void CWesternCodePage::RegisterChar() {
  if (const char16_t c = CurrentChar()) CpAddRegisteredChar(c, SelectedFace());
}

void CWesternCodePage::RegisterWord() {
  if (const char16_t c = CurrentChar()) CpRegisterWord(hwnd_, c);
}

void CWesternCodePage::ShowCharInfo() {
  if (GetSelection() < 0) return;
  CpShowCharInfo(hwnd_, CurrentChar(), CpFaceW(SelectedFace()).c_str());
}

void CWesternCodePage::SaveSettings() {
  CpSettings& s = Cp().settings;
  s.Write(u"欧文コード表文字コード", Ascii(std::to_string(currentCode_)));
  s.Write(u"欧文コード表シンボル表示", symbolMode_ ? u"ON" : u"OFF");
  s.Write(u"欧文コード表欧文フォント名", CpSettingOfFace(westernFace_));
  s.Write(u"欧文コード表シンボルフォント名", CpSettingOfFace(symbolFace_));
  s.Write(u"欧文コード表文字拡大リスト", enlarged_ ? u"ON" : u"OFF");
}

}  // namespace ovra::cp
