/*
 * Shows the Windows open dialog for callers that keep Shift-JIS paths. bUtBrowseFile converts its
 * texts to UTF-16, lets UtBrowseStartFolder pick the folder, and hands the chosen path back in
 * code page 932; bUtBrowseDicFile calls it with fixed dictionary texts.
 */
#include "common/win32/util_browse.h"

#include <commdlg.h>

#include <string>

#include "common/user_profile.h"
#include "common/util_block.h"
#include "platform/cp932.h"

namespace ovra::ut {

namespace {

// wchar_t is 16 bits wide on Windows, so the units carry over one to one.
std::wstring Wide(const std::string& sjis) {
  const std::u16string u = platform::cp932::ToUtf16(sjis);
  return std::wstring(u.begin(), u.end());
}

std::string Narrow(const wchar_t* w) {
  const std::u16string u(reinterpret_cast<const char16_t*>(w));
  return platform::cp932::FromUtf16(u);
}

}  // namespace

const wchar_t* UtBrowseDicTitle() { return L"辞書ﾌｧｲﾙの参照"; }

bool bUtBrowseFile(HWND owner, char* out, const char* start, const char* title,
                   const char* defaultExt, const char* filter) {
  std::u16string install;
  std::string installFolder;
  if (ovra::GetInstallFolder(u"Ovra13", &install) > 0) installFolder = platform::cp932::FromUtf16(install);
  const std::wstring folder = Wide(UtBrowseStartFolder(start ? start : "", installFolder));
  // The dialog wants its texts separated by zero units and the list closed by two, so "A|*.a||"
  // becomes A, 0, *.a, 0, 0.
  std::wstring filterW = Wide(filter);
  for (wchar_t& c : filterW) {
    if (c == L'|') c = L'\0';
  }
  filterW.push_back(L'\0');
  const std::wstring titleW = Wide(title);
  // The default extension without its "*.".
  std::string ext = defaultExt ? defaultExt : "";
  // Takes what follows the last dot: "*.dic" gives "dic", and a text without a dot stays whole.
  const size_t dot = ext.rfind('.');
  if (dot != std::string::npos) ext = ext.substr(dot + 1);
  const std::wstring extW = Wide(ext);

  wchar_t file[MAX_PATH] = L"";
  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filterW.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrTitle = titleW.c_str();
  ofn.lpstrDefExt = extW.empty() ? nullptr : extW.c_str();
  ofn.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_PATHMUSTEXIST;

  // The error mode holds for the whole process, so the previous one is put back once the dialog is
  // closed.
  const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX |
                                     SEM_NOOPENFILEERRORBOX);
  const BOOL chosen = GetOpenFileNameW(&ofn);
  // A cancel also makes GetOpenFileNameW return false; CommDlgExtendedError is 0 then, which keeps
  // the message box to real failures.
  const DWORD error = chosen ? 0 : CommDlgExtendedError();
  SetErrorMode(previous);
  if (chosen) {
    UtMbsNCpy(out, Narrow(file).c_str(), 260);
    return true;
  }
  if (error != 0) {
    MessageBeep(MB_ICONEXCLAMATION);
    MessageBoxW(owner, L"ファイルの参照ができません", titleW.c_str(), MB_ICONWARNING | MB_OK);
  }
  return false;
}

bool bUtBrowseDicFile(HWND owner, char* out, const char* start) {
  const std::u16string title(reinterpret_cast<const char16_t*>(UtBrowseDicTitle()));
  return bUtBrowseFile(owner, out, start, platform::cp932::FromUtf16(title).c_str(), "*.dic",
                       platform::cp932::FromUtf16(
                           u"辞書ﾌｧｲﾙ (*.dic)|*.dic|すべてのﾌｧｲﾙ (*.*)|*.*||").c_str());
}

}  // namespace ovra::ut
