// What the main settings dialog asks of each of its five pages: the pages are child dialogs
// created when their tab is first shown, reloaded on a profile switch, validated before the tab
// changes and applied on OK.
#pragma once

#include <windows.h>

#include <string>

#include "lib/wui/wui.h"
#include "tools/settings/prop_globals.h"

namespace ovra::settings {

class CPropPage : public wui::CWuiDialog {
 public:
  // Creates the page as a child of the main dialog; false when it cannot be created.
  virtual bool CreatePage(HINSTANCE instance, HWND parent) = 0;
  // When a reload is pending, moves the data into the controls and clears the mark.
  virtual void Refresh() = 0;
  // Collects the controls; whether they differ from the data last loaded.
  virtual bool bIsModified() = 0;
  // Reloads from the new current settings file, or from the running module when start is true
  // and the live link is on; marks a reload pending.
  virtual void OnProfileSwitched(bool start) = 0;
  virtual bool bValidate() { return true; }
  // Collects the controls, sends the values live, writes the settings file when the per-user
  // flags agree; false when a write failed (the dialog then stays open).
  virtual bool bApply() = 0;
  // For a page never shown with a reload pending: sends the loaded values live.
  virtual void PushLive() {}
  // Writes the page's values into a newly registered settings file.
  virtual bool bWriteToFile(const std::u16string& path, bool created, bool start) = 0;
  // Focus on the first (last = false) or last control.
  virtual void FocusEdge(bool last) = 0;
  // Control-ID / help-ID pairs, zero-terminated.
  virtual const DWORD* HelpIds() const { return nullptr; }

  bool created() const { return Hwnd() != nullptr; }
  bool reloadPending() const { return reloadPending_; }
  // Set by bApply after the settings file was written.
  bool fileWritten() const { return fileWritten_; }

 protected:
  bool reloadPending_ = false;
  bool fileWritten_ = false;
};

}  // namespace ovra::settings
