#include "tools/charpalette/win32/cp_page_services.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "platform/cp932.h"
#include "tools/charpalette/controls/win32/cp_text_lib.h"
#include "tools/charpalette/win32/cp_program.h"

namespace ovra::cp {

using charpalette::CpFontRecord;

std::string CpFaceOfSetting(const std::u16string& value) { return platform::cp932::FromUtf16(value); }
std::u16string CpSettingOfFace(const std::string& face) { return platform::cp932::ToUtf16(face); }

std::wstring CpFaceW(const std::string& face) {
  const std::u16string u = platform::cp932::ToUtf16(face);
  return std::wstring(u.begin(), u.end());
}

std::string CpFaceA(const std::wstring& face) {
  return platform::cp932::FromUtf16(std::u16string(face.begin(), face.end()));
}


void CFontNameCombo::Fill(uint32_t flags, int paletteFontHeight) {
  charpalette::CpBuildFontList(flags, &list_);
  if (combo_ == nullptr) return;
  ShowWindow(combo_, SW_HIDE);
  SendMessageW(combo_, CB_RESETCONTENT, 0, 0);
  size_t widest = 0;
  for (int i = 0; i < list_.Count(); ++i) {
    const CpFontRecord* r = list_.At(i);
    const std::string face = r->Face();
    if (face.empty()) continue;
    const int at = int(SendMessageW(combo_, CB_ADDSTRING, 0, LPARAM(CpFaceW(face).c_str())));
    if (at < 0) continue;
    // The description's flags (bytes 92-95) mark an outline (TrueType) font with bit 2.
    const bool trueType = (r->bytes[92] & 0x4) != 0;
    SendMessageW(combo_, CB_SETITEMDATA, WPARAM(at), LPARAM((trueType ? 1 << 16 : 0) | i));
    widest = std::max(widest, face.size());
  }
  const int h = paletteFontHeight;
  const int width = GetSystemMetrics(SM_CXVSCROLL) + h * 5 / 4 + int(widest) * h / 2;
  SendMessageW(combo_, CB_SETDROPPEDWIDTH, WPARAM(width), 0);
  ShowWindow(combo_, SW_SHOW);
}

bool CFontNameCombo::GetSelectedFont(CpFontRecord* out) const {
  if (combo_ == nullptr) return false;
  const LRESULT sel = SendMessageW(combo_, CB_GETCURSEL, 0, 0);
  if (sel < 0) return false;
  const LRESULT data = SendMessageW(combo_, CB_GETITEMDATA, WPARAM(sel), 0);
  if (data == CB_ERR) return false;
  return list_.Get(int(data & 0xFFFF), out);
}

std::string CFontNameCombo::GetSelectedFace() const {
  CpFontRecord r;
  return GetSelectedFont(&r) ? r.Face() : std::string();
}


void CFontNameCombo::SelectFace(const std::string& face) {
  if (combo_ == nullptr) return;
  const std::wstring wface = CpFaceW(face);
  LRESULT at = SendMessageW(combo_, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(wface.c_str()));
  if (at < 0 && !wface.empty()) {
    // A name the system substitutes (the default faces on a machine without them) selects the
    // face the system draws for it when the list has that one.
    HDC dc = GetDC(nullptr);
    HFONT font = CreateFontW(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, wface.c_str());
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t drawn[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, drawn);
    if (drawn[0] != 0) at = SendMessageW(combo_, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(drawn));
    // The system may answer the name asked for: the family of the font file it took tells.
    const UINT size = at < 0 ? GetOutlineTextMetricsW(dc, 0, nullptr) : 0;
    if (size >= sizeof(OUTLINETEXTMETRICW)) {
      std::vector<uint8_t> buffer(size);
      auto* otm = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
      if (GetOutlineTextMetricsW(dc, size, otm) != 0) {
        // The name is an offset into the buffer: read it only within the buffer.
        const size_t offset = reinterpret_cast<size_t>(otm->otmpFamilyName);
        if (offset >= sizeof(OUTLINETEXTMETRICW) && offset < size) {
          const wchar_t* name = reinterpret_cast<const wchar_t*>(buffer.data() + offset);
          const size_t room = (size - offset) / sizeof(wchar_t);
          const std::wstring family(name, wcsnlen(name, room));
          if (!family.empty()) at = SendMessageW(combo_, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(family.c_str()));
        }
      }
    }
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
  }
  SendMessageW(combo_, CB_SETCURSEL, at >= 0 ? WPARAM(at) : 0, 0);
}

bool CFontNameCombo::OwnerDrawMessage(HWND dialog, UINT msg, LPARAM lp, int itemHeight) const {
  if (combo_ == nullptr) return false;
  const int id = GetDlgCtrlID(combo_);
  if (msg == WM_MEASUREITEM) {
    auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
    if (m->CtlType != ODT_COMBOBOX || int(m->CtlID) != id) return false;
    m->itemHeight = UINT(itemHeight);
  } else if (msg == WM_DRAWITEM) {
    const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
    if (d->CtlType != ODT_COMBOBOX || d->hwndItem != combo_) return false;
    charpalette::CpDrawFontComboItem(d, Cp().baseUnit, Cp().instance);
  } else {
    return false;
  }
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
  return true;
}

int CFontNameCombo::GetCount() const {
  return combo_ ? int(SendMessageW(combo_, CB_GETCOUNT, 0, 0)) : 0;
}

void CpPaintGridCells(HWND window, const charpalette::CCharGrid* grid, int background,
                      const CpCellDrawFn& draw) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT rc;
  GetClientRect(window, &rc);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bmp = CreateCompatibleBitmap(dc, std::max<LONG>(1, rc.right), std::max<LONG>(1, rc.bottom));
  HGDIOBJ oldBmp = SelectObject(mem, bmp);
  FillRect(mem, &rc, GetSysColorBrush(background));
  if (grid != nullptr) {
    const SIZE pitch = grid->GetCellSize();
    const int cellW = grid->GetMetric(2), cellH = grid->GetMetric(3);
    const int bx = (pitch.cx - cellW) / 2, by = (pitch.cy - cellH) / 2;
    charpalette::CpCellPainter painter(mem, cellW, cellH);
    painter.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    painter.SetBkMode(TRANSPARENT);
    const int first = grid->GetMetric(4), rows = grid->GetMetric(0), cols = grid->GetMetric(1);
    const int count = grid->GetMetric(5);
    // The row below the last whole one shows in part.
    for (int r = 0; r <= rows && painter.Ready(); ++r) {
      for (int c = 0; c < cols; ++c) {
        const int item = first + r * cols + c;
        if (item < 0 || item >= count) continue;
        const RECT cell = {c * pitch.cx + bx, r * pitch.cy + by, (c + 1) * pitch.cx - bx, (r + 1) * pitch.cy - by};
        draw(painter, item, cell);
      }
    }
  }
  BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
  SelectObject(mem, oldBmp);
  DeleteObject(bmp);
  DeleteDC(mem);
  EndPaint(window, &ps);
}

void CpPaintZoomCell(HWND popup, int item, const CpCellDrawFn& draw) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(popup, &ps);
  RECT rc;
  GetClientRect(popup, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
  if (item >= 0) {
    charpalette::CpCellPainter painter(dc, rc.right, rc.bottom);
    painter.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    painter.SetBkMode(TRANSPARENT);
    draw(painter, item, rc);
  }
  EndPaint(popup, &ps);
}

HFONT CpLabelFont(const wchar_t* face, int height) {
  return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEVICE_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

char16_t CpCharOfBytes(const CpFontRecord* record, uint32_t code) {
  char bytes[2];
  int n = 0;
  if (code > 0xFF) bytes[n++] = char(code >> 8);
  bytes[n++] = char(code & 0xFF);
  if (record == nullptr || record->CharSet() == SHIFTJIS_CHARSET) {
    const char16_t c = platform::cp932::DecodeChar(uint16_t(code));
    return c;
  }
  char16_t out[2] = {};
  const int got = charpalette::CpMbToWide(record, bytes, n, out, 2);
  return got == 1 ? out[0] : char16_t(0);
}

HWND CpMakeTooltips(HWND page, const std::pair<int, std::wstring>* tips, int count) {
  HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, page, nullptr, GetModuleHandleW(nullptr), nullptr);
  for (int i = 0; i < count; ++i) {
    TTTOOLINFOW ti = {};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = page;
    ti.uId = UINT_PTR(GetDlgItem(page, tips[i].first));
    ti.lpszText = const_cast<wchar_t*>(tips[i].second.c_str());
    SendMessageW(tip, TTM_ADDTOOLW, 0, LPARAM(&ti));
  }
  return tip;
}

}  // namespace ovra::cp
