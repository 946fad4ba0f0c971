// OVRA13UT.EXE: the dictionary utility. Everything happens in the application's InitInstance;
// the program ends when it returns.
#include <windows.h>

#include "tools/dicutil/win32/ut_app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // The command line as the system hands it to the program, in its own code page.
  const std::string arguments = ovra::dicutil::UtArgumentsOf(GetCommandLineA());
  ovra::dicutil::CWinUtApp app(instance, arguments.c_str());
  app.InitInstance();
  return 0;
}
