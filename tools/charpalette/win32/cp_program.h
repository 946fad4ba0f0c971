// What the whole palette shares: the program-wide values (base unit, zoom sizes, settings,
// options, the IME-available flag, the state word) and the small utilities every page calls.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "tools/charpalette/cp_data_file.h"
#include "tools/charpalette/cp_layout.h"
#include "tools/charpalette/cp_settings.h"

namespace ovra::cp {

// String ids.
enum : UINT {
  IDS_CP_TAB_FIRST = 1,
  IDS_CP_REGISTERED_ALREADY = 16005,
  IDS_CP_REGISTERED_FULL = 16006,
  IDS_CP_DELETE_HISTORY = 16007,
  IDS_CP_DELETE_REGISTERED = 16008,
  IDS_CP_NO_IME = 16009,
  IDS_CP_NO_HELP = 16010,
  IDS_CP_NO_VXTEX = 16011,
  IDS_CP_BAD_DATA_FILE = 16015,
  IDS_CP_HISTORY = 16020,
  IDS_CP_REGISTERED = 16021,
  IDS_CP_TIP_FONT = 16022,
  IDS_CP_TIP_ZOOM = 16023,
  IDS_CP_NO_MEMORY = 16024,
  IDS_CP_TITLE = 57344,
};

// Resource ids.
enum : int {
  IDD_CP_VERSION = 100,
  IDD_CP_MAIN = 102,
  IDR_CP_MENU = 129,
  IDI_CP_ICON = 133,
  IDR_CP_ACCEL = 135,
  IDD_CP_PAGE_FIRST = 200,
  IDC_CP_TAB = 1000,
};

// State word bits.
constexpr uint32_t kCpStateMenuOpen = 0x10000;
constexpr uint32_t kCpStateMovingOrSizing = 0x20000;

struct CpProgram {
  HINSTANCE instance = nullptr;
  HWND mainWnd = nullptr;
  int baseUnit = 12;
  std::array<int, kZoomCount> zoom{};
  CpSettings settings;
  std::wstring installFolder;  // ends in "\" when known
  bool nt3 = false;
  bool nt3Special = true;
  bool stayOnTop = false;
  int autoZoom = 0;             // read by the grids through a pointer
  uint8_t fontInfoMask = 3;
  // Every option as read at the main dialog's start (the toggles above follow the menu since).
  CpOptions options;
  bool imeAvailable = false;
  uint32_t state = 0;
  CpDataFile data;
};
CpProgram& Cp();

std::wstring W(const std::u16string& s);
std::u16string U(const std::wstring& s);
std::wstring LoadStr(UINT id);

int CpMessageBox(HWND owner, UINT id, UINT type);
void CpOutOfMemory();
void CpSetStateBits(uint32_t bits, bool on);
inline bool IsMenuOpen() { return (Cp().state & kCpStateMenuOpen) != 0; }
inline bool IsMovingOrSizing() { return (Cp().state & kCpStateMovingOrSizing) != 0; }
inline bool CpIsKeyboardMenu(int x, int y) { return x == -1 && y == -1; }
bool CpIsChecked(HWND button);
void CpSetCheck(HWND button, bool on);
std::wstring CpGetComboText(HWND combo);
void CpSetDefaultButton(HWND button, int id, bool focused);
// Help of a control from "OVRA13cp.hlp" in the install folder; 16010 when it cannot be shown.
void CpShowHelp(HWND control, int topic);
// The character as UTF-16 (isWide) or one or two bytes, both forms on the clipboard.
int CpCopyCharToClipboard(HWND owner, bool isWide, uint8_t b0, uint8_t b1, const std::string& face);
// The help file's path.
std::wstring CpHelpPath();

}  // namespace ovra::cp
