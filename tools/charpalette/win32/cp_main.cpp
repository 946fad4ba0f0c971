// OVRA13CP.EXE: the character palette.
#include <windows.h>

#include <string>

#include "tools/charpalette/win32/cp_app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int) {
  ovra::cp::CCharPaletteApp app;
  return app.Run(instance, cmdLine ? std::string(cmdLine) : std::string());
}
