#include "tools/charpalette/win32/cp_app.h"

#include <commctrl.h>

#include "common/user_profile.h"
#include "tools/charpalette/controls/win32/char_grid.h"
#include "tools/charpalette/controls/win32/cp_text_lib.h"
#include "tools/charpalette/controls/win32/ucs_edit2.h"
#include "tools/charpalette/cp_cmdline.h"
#include "tools/charpalette/win32/cp_char_box.h"
#include "tools/charpalette/win32/cp_kanji_page.h"
#include "tools/charpalette/win32/cp_radical_view.h"
#include "tools/charpalette/win32/cp_code_table.h"
#include "tools/charpalette/win32/cp_symbol_page.h"
#include "tools/charpalette/win32/cp_main_dlg.h"
#include "tools/charpalette/win32/cp_program.h"

namespace ovra::cp {

std::unique_ptr<CPalettePage> CpCreatePage(int n) {
  if (n == 5) return std::make_unique<CCharBoxPage>();
  if (n == 3) return std::make_unique<CKanjiSearchPage>();
  // The symbol table and the three code tables.
  if (n == 0) return std::make_unique<CSymbolPage>();
  if (n == 1) return std::make_unique<CWesternCodePage>();
  if (n == 2) return std::make_unique<CJapaneseCodePage>();
  return std::make_unique<CUnicodePage>();
}

int CCharPaletteApp::Run(HINSTANCE instance, const std::string& cmdLine) {
  Cp().instance = instance;
  CpCmdLineBuffer line;
  line.Set(cmdLine);

  // The first start owns the mapping; a later one hands its line over through it.
  mapping_ = OpenFileMappingW(FILE_MAP_WRITE, FALSE, L"VxMmfOvra13cpSharedMemory");
  if (!mapping_) {
    mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kMappingBytes,
                                  L"VxMmfOvra13cpSharedMemory");
  }
  if (mapping_) view_ = MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, kMappingBytes);

  int result = 0;
  const std::wstring title = LoadStr(IDS_CP_TITLE);
  if (HWND running = FindWindowW(nullptr, title.c_str())) {
    if (IsIconic(running)) ShowWindow(running, SW_RESTORE);
    SetForegroundWindow(running);
    if (!line.Text().empty() && view_) {
      CpWriteMapping(static_cast<uint8_t*>(view_), kMappingBytes, line.Text());
      SendMessageW(running, WM_COMMAND, CPCMD_CMDLINE, 0);
    }
  } else {
    result = RunPalette(line.Text());
  }
  if (view_) UnmapViewOfFile(view_);
  if (mapping_) CloseHandle(mapping_);
  return result;
}

int CCharPaletteApp::RunPalette(const std::string& cmdLineText) {
  CpProgram& cp = Cp();
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TAB_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);

  HDC screen = GetDC(nullptr);
  cp.baseUnit = CpBaseUnit(GetDeviceCaps(screen, LOGPIXELSY));
  TEXTMETRICW tm = {};
  HGDIOBJ old = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
  const int h = GetTextMetricsW(screen, &tm) ? int(tm.tmHeight) : 16;
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  cp.zoom = CpZoomSizes(h);

  std::u16string envPath;
  if (!GetActiveEnvFilePath(&envPath)) envPath.clear();
  cp.settings.Init(envPath);
  CpCmdLineBuffer line;
  line.Set(cmdLineText);
  const std::u16string state = cp.settings.Read(u"表示状態", u"2 0");
  line.AppendState(std::string(state.begin(), state.end()));
  cp.nt3Special = cp.settings.ReadOption(u"ＮＴ３特別処理", true);
  cp.nt3 = GetOsClass() == 0x80010000u;

  if (!charpalette::CpBindTextLib()) {
    MessageBoxW(nullptr, LoadStr(IDS_CP_NO_VXTEX).c_str(), LoadStr(IDS_CP_TITLE).c_str(),
                MB_TASKMODAL | MB_ICONERROR);
    return 1;
  }
  // The edit control binds the text library on its own; without it the palette ends silently.
  if (!charpalette::UcsEdit2RegisterClass(cp.instance)) {
    charpalette::CpUnbindTextLib();
    return 1;
  }
  if (!charpalette::CpRegisterControlClasses(cp.instance)) return 1;
  if (!CpRegisterRadicalClasses(cp.instance)) return 1;
  charpalette::CpBuildProgramFonts();
  cp.data = CpDataFile([](const std::string& face) { return charpalette::CpProgramFonts().Find(face.c_str()); });

  // The data file: the configured folder, the per-user folder, the install folder; the file of
  // the Windows folder when there is none of them.
  std::u16string privateFolder, installFolder;
  IsPrivateFolderUsed(&privateFolder);
  GetInstallFolder(u"OVRA13", &installFolder);
  const std::u16string path = CpDataFilePath(cp.settings.Read(u"文字データ辞書フォルダ", u""),
                                             privateFolder, installFolder);
  wchar_t windows[MAX_PATH] = {};
  GetWindowsDirectoryW(windows, MAX_PATH);
  std::u16string fallback = U(windows);
  if (!fallback.empty() && fallback.back() != u'\\') fallback += u'\\';
  fallback += u"OVRACP.BIN";
  if (cp.data.Open(path.empty() ? fallback : path, fallback) != kDataOk) {
    CpMessageBox(nullptr, IDS_CP_BAD_DATA_FILE, MB_OK);
  }

  HACCEL accel = LoadAcceleratorsW(cp.instance, MAKEINTRESOURCEW(IDR_CP_ACCEL));
  {
    CCharPaletteDlg dlg(line.Text());
    dlg.SetAccelerators(accel);
    dlg.DoModal(cp.instance, MAKEINTRESOURCEW(IDD_CP_MAIN), nullptr);
  }
  cp.data.Close();
  if (accel) DestroyAcceleratorTable(accel);
  charpalette::CpFreeProgramFonts();
  CpFreeRadicalSheets();
  charpalette::CpUnregisterControlClasses(cp.instance);
  charpalette::UcsEdit2UnregisterClass(cp.instance);
  charpalette::CpUnbindTextLib();
  return 0;
}

}  // namespace ovra::cp
