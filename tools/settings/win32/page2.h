// The second input and conversion page of the settings dialog (template 157): key behaviour in
// ten lists, and the candidate window, comment, warning and special settings in four detail
// dialogs. The page edits one CONVOPTIONS2 record; it writes the settings file and the running
// input method only when the settings dialog applies it.
#pragma once

#include <windows.h>

#include <string>

#include "tools/settings/conv_options2.h"
#include "tools/settings/win32/prop_page.h"

namespace ovra::settings {

constexpr int kInputConvPage2Template = 157;

class CInputConvPage2 : public CPropPage {
 public:
  CInputConvPage2();

  bool CreatePage(HINSTANCE instance, HWND parent) override;
  void Refresh() override;
  bool bIsModified() override;
  void OnProfileSwitched(bool start) override;
  bool bIsReloadPending() const { return reloadPending_; }
  // Collects the controls, sends them live when the live link is on and writes the settings
  // file when the per-user flags agree. False when that write failed: the settings dialog
  // must not close as if the settings were kept.
  bool bApply() override;
  void PushLive() override;
  bool bWriteToFile(const std::u16string& path, bool fromControls, bool fromLive) override;
  void FocusEdge(bool last) override;
  const DWORD* HelpIds() const override;

  // The settings dialog's message loop offers the page each message meant for it or its
  // controls before the dialog manager; true when the page used it. Ctrl+Tab is left to the
  // settings dialog, the next in line.
  bool PreTranslateKey(const MSG& msg);
  bool PreTranslateMessage(MSG* msg) override { return PreTranslateKey(*msg); }

  // The record as the page holds it (the detail dialogs edit it in place).
  const CONVOPTIONS2& value() const { return value_; }
  // The module whose templates the detail dialogs run on (the library's when null); a test
  // hands in one without them to see a dialog that cannot start.
  void SetDetailTemplates(HINSTANCE module) { detailTemplates_ = module; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  void LoadRecord(bool fromLive);
  void ShowRecord();
  void CollectControls();
  void RunDetailDialog(int button);
  HWND LastControl() const;

  CONVOPTIONS2 value_{};
  CONVOPTIONS2 snapshot_{};
  CONVOPTIONS2 default_{};
  bool initialised_ = false;
  HINSTANCE detailTemplates_ = nullptr;
};

// Whether two records hold the same values (the whole record, custom mark bytes included).
bool SameConvOptions2(const CONVOPTIONS2& a, const CONVOPTIONS2& b);

}  // namespace ovra::settings
