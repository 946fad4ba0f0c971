/*
 * Runs the utility from start-up to shutdown. InitInstance first claims a named marker so that
 * only one copy goes on, then builds the operation factory, the dictionary session and the
 * libraries, runs the main dialog modally and takes everything down again. The command line is
 * also kept in a file-level string, from which UtGetCommandLineTarget reads it without needing the
 * application object.
 */
#include "tools/dicutil/win32/ut_app.h"

#include <commctrl.h>

#include <cstring>
#include <memory>

#include "common/win32/ovralib_client.h"
#include "common/win32/ucs_edit.h"
#include "common/win32/ut_text_lib.h"
#include "platform/cp932.h"
#include "tools/dicutil/pages/reconv/win32/ut_reconv_morph_load.h"
#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_ime_state.h"
#include "tools/dicutil/ut_file_path.h"
#include "tools/dicutil/ut_operations.h"
#include "tools/dicutil/ut_settings.h"
#include "tools/dicutil/win32/ut_ime_lib_win32.h"
#include "tools/dicutil/win32/ut_main_dlg.h"
#include "tools/dicutil/win32/ut_msg.h"
#include "tools/dicutil/win32/ut_shell.h"

namespace ovra::dicutil {

namespace {

const wchar_t* g_markerName = L"VxMmf_OVRA13UT_EXEC_DATA";
bool (*g_openEngines)(int32_t* message) = nullptr;
std::string g_commandLine;

void ShowCannotStart(HINSTANCE instance) {
  UtMessageBoxById(instance, nullptr, CDualString(u"OVRA13辞書ﾕｰﾃｨﾘﾃｨ"), 57386, MB_ICONWARNING);
}

}  // namespace

const wchar_t* CWinUtApp::MarkerName() { return g_markerName; }
void CWinUtApp::SetOpenEnginesForTesting(bool (*open)(int32_t* message)) { g_openEngines = open; }
// Only the pointer is kept, so the name must outlive its use; null brings back the default.
void CWinUtApp::SetMarkerNameForTesting(const wchar_t* name) {
  g_markerName = name ? name : L"VxMmf_OVRA13UT_EXEC_DATA";
}

// Turns "C:\My Tools\a.exe" /x b, with the quotes around the path, into /x b. A null line, or a
// quote that is never closed, gives an empty result.
std::string UtArgumentsOf(const char* commandLine) {
  const char* p = commandLine ? commandLine : "";
  // The program's name, quoted or up to the first blank.
  if (*p == '"') {
    ++p;
    while (*p && *p != '"') ++p;
    if (*p == '"') ++p;
  } else {
    while (*p && *p != ' ' && *p != '\t') ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

int UtGetCommandLineTarget(char* buf) { return UtParseCommandLineTarget(g_commandLine.c_str(), buf); }

CWinUtApp::CWinUtApp(HINSTANCE instance, const char* commandLine)
    : instance_(instance), commandLine_(commandLine ? commandLine : "") {
  g_commandLine = commandLine_;
}

CWinUtApp::~CWinUtApp() {
  // Closes the marker only on paths where InitInstance has not already done so and set it to null.
  if (marker_) CloseHandle(marker_);
}

int CWinUtApp::bUtCheckSingleInstance() {
  HANDLE existing = OpenFileMappingW(FILE_MAP_READ, FALSE, g_markerName);
  if (existing == nullptr) {
    // One byte is enough: only the name's existence matters. A failed creation still returns 0,
    // and InitInstance notices the null marker_ later.
    marker_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1, g_markerName);
    return 0;
  }
  // Another copy runs: its window (or the dialog it shows) comes to the front; nothing else.
  if (HWND running = FindWindowW(nullptr, kUtMainTitle)) {
    SetForegroundWindow(GetLastActivePopup(running));
  }
  // Holding this handle would keep the name alive after the first copy has ended.
  CloseHandle(existing);
  return -1;
}

bool CWinUtApp::InitInstance() {
  if (bUtCheckSingleInstance() == -1) return false;
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  HWND before = GetActiveWindow();

  CUtOpFactory* factory = UtGetOpFactory();
  if (factory == nullptr) {
    ShowCannotStart(instance_);
    return false;
  }
  CUtDicSession* session = UtCreateDicSession();
  if (session == nullptr) {
    ShowCannotStart(instance_);
    return false;
  }
  {
    char target[261] = {};
    if (UtGetCommandLineTarget(target) == 0) session->commandLineTarget = platform::cp932::ToUtf16(target);
  }
  UtResolveSettingsFiles();
  session->bLoadSetTables();
  const std::u16string& help = UtGetHelpFilePath();
  if (!help.empty()) UtSetHelpPath(std::wstring(help.begin(), help.end()));

  const bool bound = nUtBindTextLibrary() == 1;
  if (bound) UcsEditRegisterClass(instance_);
  // The edit fields' input modes go through the outside library; without it they are left as
  // the user has them.
  ovl::COvraLib ovraLib;
  // Declared after ovraLib, from which it is made, so it is destroyed first.
  std::unique_ptr<CUtOvraImeLib> imeLib;
  if (ovraLib.Load()) {
    imeLib.reset(new CUtOvraImeLib(ovraLib));
    UtSetImeLib(imeLib.get());
  }
  // The analyser is bound now but loaded only when the re-conversion feedback first opens it.
  UtRegisterMorphLibrary();
  imeStatePointer_ = &imeState_;
  std::unique_ptr<CWinUtMainDlg> dialog(new (std::nothrow) CWinUtMainDlg());
  // A missing marker, text library or dialog object all end in the same message, and the shutdown
  // below still runs.
  if (marker_ && bound && dialog) {
    dialog->imeState = imeStatePointer_;
    if (g_openEngines) dialog->openEngines = g_openEngines;
    if (dialog->Run(instance_) == -1) ShowCannotStart(instance_);
  } else {
    ShowCannotStart(instance_);
  }

  UtUnbindTextLibrary();
  dialog.reset();
  // The registered pointer is a raw one to imeLib, which is destroyed on return, so it is
  // withdrawn here.
  UtSetImeLib(nullptr);
  UtDeleteOperations();
  UtDeleteOpFactory();
  UtDestroyDicSession();
  if (before) SetActiveWindow(before);
  // Released last: a copy started during shutdown still finds the marker and gives way.
  if (marker_) {
    CloseHandle(marker_);
    marker_ = nullptr;
  }
  return false;
}

}  // namespace ovra::dicutil
