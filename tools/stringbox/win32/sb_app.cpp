/*
 * Starts the string box as a single instance: a named file mapping marks the running copy, and a
 * second start brings that copy's window forward and leaves. Run then binds the text library,
 * registers the edit control, and gathers the settings path, the NT 3 option and the layout into
 * SbWindowArgs for the modal dialog. The mapping handle is held until the dialog has returned and
 * the library is unbound.
 */
#include "tools/stringbox/win32/sb_app.h"

// The profile functions of platform/ share their names with the system's macros.
#undef GetProfileString
#undef WriteProfileString

#include <commctrl.h>

#include "common/user_profile.h"
#include "common/win32/ucs_edit.h"
#include "common/win32/ut_text_lib.h"
#include "platform/profile.h"
#include "tools/stringbox/registered_strings.h"
#include "tools/stringbox/win32/sb_main_dlg.h"
#include "tools/stringbox/win32/sb_resource.h"


namespace ovra::sbox {
namespace {
const wchar_t kInstanceMapping[] = L"VxMmf_OVRA13STRBOX_EXEC_DATA";
const wchar_t kTitle[] = L"OVRA13文字列ﾎﾞｯｸｽ";
}  // namespace

std::wstring SbHelpPath() {
  std::u16string folder;
  if (GetInstallFolder(u"OVRA13", &folder) <= 0) return L"OVRA13SB.HLP";
  std::wstring path(folder.begin(), folder.end());
  path += L"\\OVRA13SB.HLP";
  return path.size() < 259 ? path : std::wstring();
}

bool SbNt3Option(const std::u16string& envPath) {
  if (!IsOvraEnvFile(envPath) || platform::GetProfileString(u"環境", u"Version", u"", envPath) != u"5.00") return true;
  // The default u"\x1" stands for a missing key, which counts as on; of the values a user can
  // write, する keeps it on.
  const std::u16string value = platform::GetProfileString(u"文字列ボックス", u"ＮＴ３特別処理", u"\x1", envPath);
  return value == u"\x1" || value == u"する";
}

int CStringBoxApp::Run(HINSTANCE instance, CSbImeLink* ime) {
  if (HANDLE running = OpenFileMappingW(FILE_MAP_READ, FALSE, kInstanceMapping)) {
    CloseHandle(running);
    // The window is found by its caption, which therefore has to match kTitle. Its last active
    // popup is raised, so an open message box or dialog gets the focus instead of the window it
    // blocks.
    if (HWND window = FindWindowW(nullptr, kTitle)) SetForegroundWindow(GetLastActivePopup(window));
    return 0;
  }
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1, kInstanceMapping);

  int result = 1;
  if (dicutil::nUtBindTextLibrary() != 1) {
    dicutil::UtUnbindTextLibrary();
  } else {
    dicutil::UcsEditRegisterClass(instance);
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    SbWindowArgs args;
    args.ime = ime;
    if (!GetActiveEnvFilePath(&args.envPath)) args.envPath.clear();
    const bool nt3 = GetOsClass() == 0x80010000u;
    args.nt3Option = nt3 && SbNt3Option(args.envPath);
    ime->SetNt3(nt3);
    bool run = true;
    // With the option on, a current layout that is not the suite's only leaves args.layout null
    // and the window still opens. Without it, a missing suite layout ends the start with result 1.
    if (args.nt3Option) {
      const HKL current = ime->CurrentLayout();
      args.layout = ime->IsSuiteLayout(current) ? current : nullptr;
    } else {
      args.layout = ime->FindSuiteIme();
      run = args.layout != nullptr;
    }
    if (run) {
      args.registeredPath = RegisteredStringsPath();
      args.helpPath = SbHelpPath();
      CStringBoxDlg dlg(args);
      dlg.DoModal(instance, MAKEINTRESOURCEW(IDD_SB_MAIN), nullptr);
      result = 0;
    }
    dicutil::UtUnbindTextLibrary();
  }
  if (mapping) CloseHandle(mapping);
  return result;
}

}  // namespace ovra::sbox
