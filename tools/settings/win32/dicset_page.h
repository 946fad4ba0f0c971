// The dictionary-set page of the settings dialog " 辞書･学習 " (template 139): the ten sets in a
// tree whose labels are their names, the six dictionary files and the learning choice of the
// set selected, the basic set marked with a book; and the learning-detail dialog (template
// 154) with the automatic-registration choices of one set. A set is checked when the user
// leaves it and all sets when the page is left.
#pragma once

#include <windows.h>

#include <string>

#include "lib/wui/wui.h"
#include "lib/wui/wui_controls.h"
#include "tools/settings/dicset_check.h"
#include "tools/settings/dicset_model.h"
#include "tools/settings/win32/prop_page.h"

namespace ovra::settings {

constexpr int kDicSetPageId = 139;
constexpr int kLearnDetailTemplate = 154;
constexpr int kDicSetTreeMenu = 159;
constexpr int kDicSetBookBitmap = 679;

// Controls of the page.
constexpr int kIdDicTree = 1063;
constexpr int kIdBasicSet = 1273;
constexpr int kIdSystemDic = 1002;
constexpr int kIdUserDic = 1020;
constexpr int kIdAuxDic1 = 1003;
constexpr int kIdAuxDic2 = 1006;
constexpr int kIdAuxDic3 = 1007;
constexpr int kIdAuxDic4 = 1014;
constexpr int kIdBrowseSystem = 1012;
constexpr int kIdBrowseUser = 1011;
constexpr int kIdBrowseAux1 = 1015;
constexpr int kIdBrowseAux2 = 1018;
constexpr int kIdBrowseAux3 = 1019;
constexpr int kIdBrowseAux4 = 1021;
constexpr int kIdDicHeading = 1017;
constexpr int kIdLearning = 1065;
constexpr int kIdLearnDetail = 1016;
// Items of the tree's menu.
constexpr int kCmdRenameSet = 32774;
constexpr int kCmdTreeHelp = 32775;

// Controls of the learning-detail dialog.
constexpr int kIdAutoRegFirst = 1070;  // 1070-1076 in model order
constexpr int kIdCaseSense = 111;
constexpr int kIdAiLearning = 110;
constexpr int kIdLearnReset = 1087;

// The page's messages: a beep and a box with the page's caption and the exclamation icon;
// questions are Yes/No with No the default. Tests answer.
class DicSetPrompt {
 public:
  virtual ~DicSetPrompt() = default;
  virtual void Warn(HWND owner, const std::u16string& caption, const std::u16string& text) = 0;
  virtual bool Ask(HWND owner, const std::u16string& caption, const std::u16string& text) = 0;
};
DicSetPrompt& DefaultDicSetPrompt();

// The chooser behind the page's "参照..." buttons: the utility block's "辞書ﾌｧｲﾙの参照" dialog by
// default; tests answer. Paths are Shift-JIS texts.
class DicFileBrowser {
 public:
  virtual ~DicFileBrowser() = default;
  // True and the chosen path when a file was chosen; the dialog opens at `start`.
  virtual bool Browse(HWND owner, const std::string& start, std::string* chosen) = 0;
};
DicFileBrowser& DefaultDicFileBrowser();

// Whether two records hold the same sets (texts up to their ends; the live status left out).
bool SameDicSetConfig(const DICSETCONFIG& a, const DICSETCONFIG& b);

// The learning-detail dialog: the nine values of one set, in model order (seven automatic
// registrations, case sense, AI learning).
class CLearnDetailDlg : public wui::CWuiDialog {
 public:
  int16_t values[9] = {};
  static const int16_t kDefaults[9];
  void From(const DICSETITEM& set);
  void To(DICSETITEM* set) const;
  const DWORD* HelpIds() const;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  void Show(const int16_t* v);
};

class CDicSetPage;

// The tree of the sets: keeps the label being edited, ends an edit on Enter and puts the old
// label back on Esc, selects on a right click and makes the basic set on a double click.
class CDicSetTreeCtrl : public wui::CWuiTree {
 public:
  explicit CDicSetTreeCtrl(CDicSetPage& page) : page_(page) {}
  int editing = 0;
  HTREEITEM editedItem = nullptr;
  std::wstring oldLabel;

  bool PreTranslateMessage(MSG* msg) override;

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  CDicSetPage& page_;
};

class CDicSetPage : public CPropPage, private DicSetCheckHost {
 public:
  explicit CDicSetPage(DicSetPrompt& prompt = DefaultDicSetPrompt(),
                       DicFileBrowser& browser = DefaultDicFileBrowser());

  bool CreatePage(HINSTANCE instance, HWND parent) override;
  void Refresh() override;
  bool bIsModified() override;
  void OnProfileSwitched(bool start) override;
  bool bIsReloadPending() const { return reloadPending_; }
  bool bValidate() override;
  bool bApply() override;
  void PushLive() override;
  bool bWriteToFile(const std::u16string& path, bool created, bool start) override;
  void FocusEdge(bool last) override;
  const DWORD* HelpIds() const override;
  bool PreTranslateMessage(MSG* msg) override;

  const DICSETCONFIG& working() const { return working_; }
  int current() const { return current_; }
  HTREEITEM ItemOfSet(int n) const { return items_[n]; }
  // The image an item shows: 0 the book, 1 none.
  int ItemImage(int n) const;
  // The module whose template 154 the detail dialog runs on (the library's when null).
  void SetDetailTemplates(HINSTANCE module) { detailTemplates_ = module; }

  // For the tree.
  void OnBasicSet();
  void StartRename(int n);

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  // DicSetCheckHost.
  bool Ask(const std::u16string& text) override;
  void Warn(const std::u16string& text) override;
  int nSlotReason(int slot, const std::string& path) override;
  void FocusSlot(int slot) override;
  void EditName(int set) override;
  void SetLearningOff() override;
  void SelectSet(int set) override;

  void Load(bool fromLive);
  void ShowModel();
  void ShowSet(int n);
  void ReadFields(int n);
  void Gather();
  std::string ItemName(int n) const;
  void ShowHeading(const std::string& path);
  void ClearHeading();
  void Browse(int slot);
  void RunLearnDetail();
  LRESULT OnTreeNotify(NMHDR* header);
  void OnTreeMenu(POINT screen);
  // Where the tree's menu opens from the keyboard (screen coordinates).
  POINT TreeMenuPoint() const;

  DicSetPrompt& prompt_;
  DicFileBrowser& browser_;
  CDicSetTreeCtrl tree_{*this};
  wui::CWuiImageList images_;
  DICSETCONFIG working_{};
  DICSETCONFIG initial_{};
  bool initialised_ = false;
  int current_ = 0;
  HTREEITEM items_[kDicSets] = {};
  // A selection the page makes itself skips the leave check.
  bool quietSelect_ = false;
  std::string lastBrowse_;
  std::string lastUserBrowse_;
  HINSTANCE detailTemplates_ = nullptr;
};

}  // namespace ovra::settings
