// The string box's main window (dialog 102): the committed-string history and the registered
// strings side by side, sending a chosen text to the application through the module, the
// three views, the 設定 menu and the saved settings of section "文字列ボックス".
#pragma once

#include <windows.h>

#include <string>

#include "common/settings_block.h"
#include "lib/wui/wui.h"
#include "lib/wui/wui_help.h"
#include "tools/stringbox/win32/sb_controls.h"
#include "tools/stringbox/win32/sb_ime.h"

namespace ovra::sbox {

// What the application hands the window.
struct SbWindowArgs {
  CSbImeLink* ime = nullptr;
  HKL layout = nullptr;      // the suite's layout; null runs with the no-layout flag
  bool nt3Option = false;    // the NT 3 option applies (Windows NT 3.x and the option on)
  std::u16string envPath;    // the active settings file (read and written only when valid)
  std::u16string registeredPath;  // "OVRARS.BIN"; empty: neither read nor written
  std::wstring helpPath;
};

enum SbViewMode { kViewStandard = 1, kViewHistoryOnly = 2, kViewRegisteredOnly = 3 };

// Commands of the system menu and the 設定 menu (multiples of 16).
enum SbCommand : UINT {
  kCmdVersion = 16,
  kCmdViewStandard = 32,
  kCmdViewHistory = 48,
  kCmdViewRegistered = 64,
  kCmdTopmost = 80,
  kCmdNewString = 112,
  kCmdHistoryOff = 128,
};

class CStringBoxDlg : public wui::CWuiDialog, public IStringListOwner {
 public:
  explicit CStringBoxDlg(const SbWindowArgs& args);
  ~CStringBoxDlg() override;

  CStringListBox& History() { return history_; }
  CStringListBox& Registered() { return registered_; }
  CMenuButton& SettingsButton() { return settings_; }
  int ViewMode() const { return view_; }
  SIZE MinimumSize() const { return minimum_[view_]; }
  bool HistoryOff() const { return historyOff_; }
  bool Topmost() const { return topmost_; }

  // The operations behind the buttons and commands, as a user starts them.
  void SendText();
  void AddFromHistory();
  void DeleteRegistered();
  void EditRegistered();
  void NewRegistered();
  bool SetHistoryMode(bool on);
  void SetViewMode(int mode);
  // Application activation (WM_ACTIVATEAPP): the first notice after start is ignored.
  void Activated(bool active);

  bool PreTranslateMessage(MSG* msg) override;

  // IStringListOwner
  void ListPressed(CStringListBox* list) override;
  void ListReleased(CStringListBox* list, bool controlApplied) override;
  void ListDoubleClicked(CStringListBox* list, int row) override;
  void DragBegun(CStringListBox* list, int row, bool controlPending) override;
  void Dropped(CStringListBox* from, int row) override;
  void DragEnded() override {}
  CStringListBox* RegisteredList() override { return &registered_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  bool Command(UINT id);
  bool GetDescriptor(HKL layout);
  // The layout to talk on now; null (nothing to do) when the no-layout flag is set and the
  // current layout is not the suite's.
  HKL TalkLayout();
  void ReadHistory();
  void HistoryFocused();
  void RegisteredFocused();
  void HistoryLostFocus(HWND to);
  void RegisteredLostFocus(HWND to);
  void InsertRegistered(int row, const std::u16string& text);
  void UpdateEmptyStates();
  void Layout();
  void MeasureMinimum();
  void BuildMenus();
  void TickView();
  void ToggleTopmost();
  void ContextMenu(HWND target, POINT at);
  void ShowHelpFor(int controlId, wui::HelpKind kind);
  bool RegisteredKey(WPARAM vk);
  void LoadSettings();
  void SaveSettings();
  void SaveAndClose();
  void Enable(int id, bool on) const { EnableWindow(Item(id), on); }
  bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
  bool RegisteredEmpty() const { return registered_.Count() < 2; }

  SbWindowArgs args_;
  HKL layout_ = nullptr;
  bool noLayout_ = false;
  STRINGBOXDESC* desc_ = nullptr;
  CStringListBox history_;
  CStringListBox registered_;
  CMenuButton settings_;
  HMENU popup_ = nullptr;
  HMENU sysWindowMenu_ = nullptr;
  int view_ = kViewStandard;
  int rememberedHistory_ = 0;
  int rememberedRegistered_ = 0;
  SIZE minimum_[4] = {};
  int buttonW_ = 0;
  int buttonH_ = 0;
  bool deleteKey_ = false;
  bool topmost_ = false;
  bool historyOff_ = false;
  bool envValid_ = false;
  bool firstActivation_ = true;
  std::u16string handOver_;  // the text the item dialog edits
};

}  // namespace ovra::sbox
