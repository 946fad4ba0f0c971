// The application of the dictionary utility: one running copy, the process-wide services
// built before the main dialog and torn down after it in a fixed order.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "tools/dicutil/ut_ime_state.h"

namespace ovra::dicutil {

class CWinUtApp {
 public:
  CWinUtApp(HINSTANCE instance, const char* commandLine);
  ~CWinUtApp();

  // The whole run: start-up, the main dialog, shutdown. Always false.
  bool InitInstance();
  // 0 for the first running copy (the marker stays held), -1 when another runs (it has been
  // brought to the front).
  int bUtCheckSingleInstance();

  HINSTANCE Instance() const { return instance_; }
  CUtImeState* ImeState() { return imeStatePointer_; }

  // Tests open the engines their own way (null: the connection's).
  static void SetOpenEnginesForTesting(bool (*open)(int32_t* message));

  // The single-instance marker's name; tests use one of their own.
  static const wchar_t* MarkerName();
  static void SetMarkerNameForTesting(const wchar_t* name);

 private:
  HINSTANCE instance_;
  std::string commandLine_;
  CUtImeState* imeStatePointer_ = nullptr;
  CUtImeState imeState_;
  HANDLE marker_ = nullptr;
};

// The application's command-line target (0 with the text in buf, 261 bytes; -1 for none).
int UtGetCommandLineTarget(char* buf);

// The text after the program's name in a process command line, blanks before it skipped.
std::string UtArgumentsOf(const char* commandLine);

}  // namespace ovra::dicutil
