/*
 * Holds the one CpProgram object the palette's windows share and the small helpers built on it.
 * Strings, message boxes and help paths are read through Cp(), so its instance, main window and
 * install folder have to be set before those helpers are of use. CpShowHelp reports a missing help
 * file through CpMessageBox, and the clipboard copy works out a character in two forms before it
 * touches the clipboard.
 */
#include "tools/charpalette/win32/cp_program.h"

#include <cstring>

#include "lib/wui/wui_help.h"
#include "tools/charpalette/controls/win32/cp_text_lib.h"
#include "tools/charpalette/cp_handover.h"

namespace ovra::cp {

CpProgram& Cp() {
  static CpProgram program;
  return program;
}

std::wstring W(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }
std::u16string U(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }

std::wstring LoadStr(UINT id) {
  wchar_t buf[256] = {};
  const int n = LoadStringW(Cp().instance, id, buf, 256);
  return std::wstring(buf, n > 0 ? size_t(n) : 0);
}

int CpMessageBox(HWND owner, UINT id, UINT type) {
  return MessageBoxW(owner, LoadStr(id).c_str(), LoadStr(IDS_CP_TITLE).c_str(), type);
}

void CpOutOfMemory() {
  MessageBoxW(Cp().mainWnd, L"メモリが不足しています。", LoadStr(IDS_CP_TITLE).c_str(), MB_OK);
}

void CpSetStateBits(uint32_t bits, bool on) {
  if (on) Cp().state |= bits;
  else Cp().state &= ~bits;
}

bool CpIsChecked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void CpSetCheck(HWND button, bool on) {
  SendMessageW(button, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

std::wstring CpGetComboText(HWND combo) {
  const LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (sel < 0) return {};
  const LRESULT len = SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(sel), 0);
  // A length of 0 or CB_ERR (-1) ends here, so size_t(len) + 1 below is a real size with room for
  // the terminator.
  if (len <= 0) return {};
  std::wstring text(size_t(len) + 1, L'\0');
  SendMessageW(combo, CB_GETLBTEXT, WPARAM(sel), LPARAM(&text[0]));
  text.resize(wcslen(text.c_str()));
  return text;
}

void CpSetDefaultButton(HWND button, int id, bool focused) {
  if (button) PostMessageW(button, BM_SETSTYLE, focused ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  if (focused && Cp().mainWnd) {
    HWND page = button ? GetParent(button) : Cp().mainWnd;
    SendMessageW(page, DM_SETDEFID, WPARAM(id), 0);
  }
}

std::wstring CpHelpPath() { return Cp().installFolder + L"OVRA13cp.hlp"; }

void CpShowHelp(HWND control, int topic) {
  const std::wstring path = CpHelpPath();
  // The help system is asked only for a file that exists; anything else is the message.
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    CpMessageBox(Cp().mainWnd, IDS_CP_NO_HELP, MB_TASKMODAL | MB_ICONERROR);
    return;
  }
  // Static, so the array stays valid after this call returns. It is one control-id and topic pair
  // closed by a zero pair: control 1000 with topic 5 gives {1000, 5, 0, 0}.
  static DWORD pairs[4];
  pairs[0] = DWORD(GetDlgCtrlID(control));
  pairs[1] = DWORD(topic);
  pairs[2] = pairs[3] = 0;
  wui::HelpRequest r;
  r.kind = wui::HelpKind::kPopup;
  r.path = path;
  r.context = DWORD(topic);
  r.window = control;
  r.pairs = pairs;
  wui::ShowHelp(r);
}

int CpCopyCharToClipboard(HWND owner, bool isWide, uint8_t b0, uint8_t b1, const std::string& face) {
  using namespace ovra::charpalette;
  const CFontList& fonts = CpProgramFonts();
  const CpFontRecord* record = fonts.At(fonts.Find(face.c_str()));
  char16_t wide = 0;
  char mb[3] = {0, 0, 0};
  if (isWide) {
    // The wide form comes low byte first, b0 = 0x42 and b1 = 0x30 giving U+3042; the narrow form
    // in the other branch is lead byte first, 0x82 and 0xA0 giving 0x82A0.
    wide = char16_t(b0 | (b1 << 8));
    int n = 0;
    if (record) {
      n = CpWideCharToFontBytes(record, wide, mb);
    } else {
      CpCp932Converter conv;
      const std::string s = conv.ToNarrow(wide, face);
      n = int(s.size());
      std::memcpy(mb, s.data(), std::min<size_t>(s.size(), 2));
    }
    // A '?' that was not the character asked for is the converter's substitute; clearing it keeps
    // that form off the clipboard.
    if (n <= 0 || (mb[0] == '?' && mb[1] == 0 && wide != u'?')) mb[0] = mb[1] = 0;
  } else {
    mb[0] = char(b0);
    mb[1] = char(b1);
    char16_t out[2] = {};
    const int n = record ? CpMbToWide(record, mb, b1 ? 2 : 1, out, 2) : 0;
    wide = n > 0 ? out[0] : CpCp932Converter().ToWide(b1 ? uint16_t((b0 << 8) | b1) : b0, face);
    if (wide == u'?' && b0 != '?') wide = 0;
  }
  if (!OpenClipboard(owner)) return 0;
  EmptyClipboard();
  if (mb[0]) {
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, 3);
    if (g) {
      std::memcpy(GlobalLock(g), mb, 3);
      GlobalUnlock(g);
      // On success the system owns the block, so it must not be freed here. Its 3 bytes are at
      // most two character bytes and the terminator.
      SetClipboardData(CF_TEXT, g);
    }
  }
  if (wide) {
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, 2 * sizeof(char16_t));
    if (g) {
      auto* p = static_cast<char16_t*>(GlobalLock(g));
      p[0] = wide;
      p[1] = 0;
      GlobalUnlock(g);
      SetClipboardData(CF_UNICODETEXT, g);
    }
  }
  CloseClipboard();
  return 1;
}

}  // namespace ovra::cp
