// CCharPaletteApp: the palette's start-up: the single running instance and the hand-over of a
// second start's command line, the settings file, the text library, the classes of the
// controls, the data file and the main dialog run modally under accelerator table 135.
#pragma once

#include <windows.h>

#include <string>

namespace ovra::cp {

class CCharPaletteApp {
 public:
  // The whole program; the process's exit code.
  int Run(HINSTANCE instance, const std::string& cmdLine);

 private:
  int RunPalette(const std::string& cmdLine);
  HANDLE mapping_ = nullptr;
  void* view_ = nullptr;
};

}  // namespace ovra::cp
