// The callers' side of OVRALIB: loads the library, resolves its exports by ordinal and calls
// them with the argument list of each ordinal. The settings library, the dictionary utility and
// the palettes share it. A missing library or ordinal makes each call answer as a layout without
// our module would (-1 for live getters, 0 or null for the rest), so the dialogs fall back to the
// settings file.
#pragma once

#include <windows.h>
#include <imm.h>

#include <string>

#include "common/ovralib_defs.h"
#include "outside/ovralib/ovralib_table.h"

namespace ovra::ovl {

class COvraLib {
 public:
  COvraLib() = default;
  ~COvraLib() { Free(); }
  COvraLib(const COvraLib&) = delete;
  COvraLib& operator=(const COvraLib&) = delete;

  // Loads "OVRALIB.DLL" from the folder (the folder of the code that calls, when empty) and from
  // nowhere else; true when loaded.
  bool Load(const std::wstring& folder = std::wstring());
  void Free();
  bool Loaded() const { return module_ != nullptr; }
  // An export by ordinal; null when the library or the ordinal is missing.
  FARPROC Entry(int ordinal) const;

  // Contexts and open status.
  HIMC GetContext(HWND window) const;
  BOOL ReleaseContext(HWND window, HIMC context) const;
  HIMC AssociateContext(HWND window, HIMC context) const;
  int GetOpenStatus(HIMC context) const;
  int OpenIme(HIMC context) const;   // the previous status
  int CloseIme(HIMC context) const;  // the previous status
  int GetImeOpen(HIMC context) const;  // ordinal 71: the open status
  int SetEditOptions(HIMC context, HWND window, int flag, int options) const;
  int ResetEditOptions(HIMC context, HWND window, int flag) const;
  // Mode words; setters answer the previous value, -1 without the library.
  int GetConvMode(HIMC context) const;
  int SetConvMode(HIMC context, int value) const;
  int GetSubMode(HIMC context) const;
  int SetSubMode(HIMC context, int value) const;
  int GetFieldOption(HIMC context) const;
  int SetFieldOption(HIMC context, int value) const;
  // The okurigana mode 0-3 of the running module; negative when it cannot answer.
  int GetOkuriganaMode(HIMC context) const;

  // Queries and requests.
  int IsOvraActive() const;      // 1 when the thread's layout runs our module, 0 otherwise
  int GetImeLink() const;        // the module's major version, 0 for none
  int CanQuerySettings() const;  // 1 when the live getters answer
  int QueryProperty(HIMC context, DWORD what) const;  // 0 without the library
  int NotifyPropertyChange(HIMC context, DWORD groups, int environment) const;
  int ClearCommitHistory(HIMC context) const;
  int GetDicFileInfo(HIMC context, const char* path, OVLDICFILEINFO* info) const;
  int GetDicFileTitle(HIMC context, const char* path, wchar_t* title) const;

  // A live getter or setter by ordinal, with the arguments its row takes (LIVEARGS); -1 for an
  // ordinal that is not a live one.
  int Live(HIMC context, int ordinal, const LIVEARGS& args) const;

 private:
  HMODULE module_ = nullptr;
};

// The context bracket of a live access to the caller's context H from a window W: while it
// lives, W is associated with H (and W's own context is put back afterwards).
class CLiveBracket {
 public:
  CLiveBracket(const COvraLib& lib, HWND window, HIMC caller);
  ~CLiveBracket();
  CLiveBracket(const CLiveBracket&) = delete;
  CLiveBracket& operator=(const CLiveBracket&) = delete;

 private:
  const COvraLib& lib_;
  HWND window_;
  HIMC caller_;
  bool swapped_ = false;
  HIMC previous_ = nullptr;
};

}  // namespace ovra::ovl
