/*
 * Holds the port in force for the process and the default behaviour behind it. UiPort hands out
 * the built-in object until SetUiPort names another, so callers never meet a null port. The
 * default methods pass input-context calls to IMM32, start programs and set the default input
 * language through Windows, or do nothing. Settings returns null here, so the methods that read it
 * take their fallback path until an installed port overrides it.
 */
#include "ime/ui/win32/ui_port.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/settings_block.h"

namespace ovra::ui {
namespace {

CUiImcPort g_defaultPort;
CUiImcPort* g_port = &g_defaultPort;
UiHostFlags g_hostFlags;

// Compares the file name after the last backslash, without regard to case, so the folder does not
// matter. A layout for which IMM32 gives no file name is not ours.
bool IsOwnImeFile(HKL layout) {
  char name[MAX_PATH] = {0};
  if (!ImmGetIMEFileNameA(layout, name, sizeof(name))) return false;
  const char* base = std::strrchr(name, '\\');
  base = base ? base + 1 : name;
  return lstrcmpiA(base, "OVRA13W.IME") == 0;
}

}  // namespace

CUiImcPort& UiPort() { return *g_port; }
void SetUiPort(CUiImcPort* port) { g_port = port ? port : &g_defaultPort; }
UiHostFlags& HostFlags() { return g_hostFlags; }

SETTINGSBLOCK* CUiImcPort::Settings() { return nullptr; }

LRESULT CUiImcPort::Escape(HIMC himc, UINT code, LPARAM value) {
  return ImmEscapeA(GetKeyboardLayout(0), himc, code, reinterpret_cast<void*>(value));
}

LRESULT CUiImcPort::EscapeWithWord(HIMC himc, UINT code, int32_t* word) {
  return ImmEscapeA(GetKeyboardLayout(0), himc, code, word);
}

BOOL CUiImcPort::Notify(HIMC himc, DWORD action, DWORD index, DWORD value) {
  return ImmNotifyIME(himc, action, index, value);
}

BOOL CUiImcPort::SetCandidateWindow(HIMC himc, CANDIDATEFORM* form) {
  return ImmSetCandidateWindow(himc, form);
}

BOOL CUiImcPort::GetOpenStatus(HIMC himc) { return ImmGetOpenStatus(himc); }
BOOL CUiImcPort::SetOpenStatus(HIMC himc, BOOL open) { return ImmSetOpenStatus(himc, open); }

void CUiImcPort::ApplyHandover(HIMC, HandoverKind) {}
void CUiImcPort::PostOlixRequest(HIMC) {}
void CUiImcPort::SaveToolBarSettings() {}
std::string CUiImcPort::CandidateTitle() { return {}; }

// Tries the install folder first, then the bare name, which leaves the search to Windows. WinExec
// reports success with a value above 31. The folder is read with a bound, so a field without a
// terminator is not overrun.
void CUiImcPort::RunProgram(const char* fileName) {
  SETTINGSBLOCK* sb = Settings();
  if (sb) {
    std::string folder(sb->installFolder, strnlen(sb->installFolder, sizeof(sb->installFolder)));
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    std::string path = folder + fileName;
    if (!folder.empty() && WinExec(path.c_str(), SW_SHOWDEFAULT) > 31) return;
  }
  WinExec(fileName, SW_SHOWDEFAULT);
}

void CUiImcPort::ShowVersionDialog(HINSTANCE, HWND owner) {
  if (!MessageBoxW(owner, L"OVRA13 日本語入力システム", L"バージョン情報", MB_OK | MB_ICONINFORMATION))
    MessageBeep(MB_OK);
}

bool CUiImcPort::IsDefaultInputLang() {
  HKL layout = nullptr;
  if (!SystemParametersInfoW(SPI_GETDEFAULTINPUTLANG, 0, &layout, 0)) return false;
  return IsOwnImeFile(layout);
}

// Changes the running system's default first, then the user's preload list, which is read at
// logon. If the key cannot be opened the result is 0, although the first change has already been
// made.
int CUiImcPort::SetDefaultInputLang(HKL layout) {
  if (!SystemParametersInfoW(SPI_SETDEFAULTINPUTLANG, 0, &layout, SPIF_SENDCHANGE)) return 0;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "keyboard layout\\preload", 0,
                    KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return 0;
  char wanted[16];
  // The list stores a layout as eight hexadecimal digits, for example E0010411. The mask drops the
  // upper half that a 64-bit handle carries.
  std::snprintf(wanted, sizeof(wanted), "%08lX",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(layout) & 0xFFFFFFFFu));
  // The values "1", "2", ... in order; the layout moves to the first place.
  std::vector<std::string> order;
  // Reading stops at the first missing number, or after 99 entries.
  for (int i = 1; i < 100; ++i) {
    char name[8], value[32] = {0};
    std::snprintf(name, sizeof(name), "%d", i);
    // One byte is held back so the zeroed buffer stays terminated even if the stored string is
    // not.
    DWORD size = sizeof(value) - 1, type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
        ERROR_SUCCESS)
      break;
    // The layout's old place is skipped so that it is not listed twice. With "1" = 00000411 and
    // "2" = E0010411, choosing E0010411 writes them back in the opposite order.
    if (lstrcmpiA(value, wanted) != 0) order.push_back(value);
  }
  order.insert(order.begin(), wanted);
  for (size_t i = 0; i < order.size(); ++i) {
    char name[8];
    std::snprintf(name, sizeof(name), "%u", unsigned(i + 1));
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(order[i].c_str()),
                   DWORD(order[i].size() + 1));
  }
  RegCloseKey(key);
  return 1;
}

void CUiImcPort::CopyDisplayColorOption() {
  if (SETTINGSBLOCK* sb = Settings()) sb->opt.color32Fg = sb->colors[32].fg;
}

// The index counts from 0 over the module's own layouts, not over the whole list: index 1 gives
// the second own layout. Null means there are not that many.
HKL FindOwnKeyboardLayout(int index) {
  int n = GetKeyboardLayoutList(0, nullptr);
  if (n <= 0) return nullptr;
  std::vector<HKL> layouts(n);
  n = GetKeyboardLayoutList(n, layouts.data());
  int found = 0;
  for (int i = 0; i < n; ++i) {
    if (!IsOwnImeFile(layouts[i])) continue;
    if (found++ == index) return layouts[i];
  }
  return nullptr;
}

}  // namespace ovra::ui
