// The style page of the settings dialog ("ｷｰ･ﾛｰﾏ字･色") and its style dialogs: the list of the
// styles the settings file names with the current one marked, choosing, adding, converting,
// deleting and renaming styles, and the three table editors (keys, romaji, colours) that edit
// the current style. The editors reach the page's own dialogs (new style, load from another
// style, text output) through StyleEditorHost.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "lib/wui/wui.h"
#include "tools/settings/style_page_model.h"
#include "tools/settings/win32/convert_dialogs.h"
#include "tools/settings/win32/prop_controls.h"
#include "tools/settings/win32/prop_page.h"
#include "tools/settings/win32/style_editor.h"

namespace ovra::settings {

constexpr int kStylePageTemplate = 132;
constexpr int kStyleAddTemplate = 148;
constexpr int kStyleRenameTemplate = 670;
constexpr int kNewStyleTemplate = 131;
constexpr int kStyleLoadTemplate = 137;
constexpr int kStyleTextOutTemplate = 147;

// Messages and questions of the page and its dialogs: a beep, then a message box.
class MessageBoxPrompt : public ConvertPrompt {
 public:
  explicit MessageBoxPrompt(HWND owner) : owner_(owner) {}
  void Show(const std::u16string& caption, const std::u16string& text, bool warning) override;
  bool AskYesNo(const std::u16string& caption, const std::u16string& text) override;

 private:
  HWND owner_;
};

class CStylePage;

// What the style dialogs share: Cancel ends them; the help button and F1 open their topic.
class CStyleDialog : public wui::CWuiDialog {
 protected:
  // The topic of F1 on control `control` (0: the help button); 0 for no help.
  virtual DWORD HelpTopic(int control) const = 0;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;
};

// "ｽﾀｲﾙの追加" (148).
class CStyleAddDlg : public CStyleDialog {
 public:
  CStyleAddDlg(CStylePage& page, PathBrowser& browser) : page_(page), browser_(browser) {}
  bool added() const { return added_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  DWORD HelpTopic(int control) const override;

 private:
  void EnablePrototypes();
  void Execute();
  // The slot behind the item of a prototype list (-1: the factory settings).
  int Prototype(int list) const;

  CStylePage& page_;
  PathBrowser& browser_;
  std::vector<int> offered_;  // the slots the prototype lists offer, in order
  bool added_ = false;
};

// "ｽﾀｲﾙ名の変更" (670).
class CStyleRenameDlg : public CStyleDialog {
 public:
  CStyleRenameDlg(CStylePage& page, int index) : page_(page), index_(index) {}

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  DWORD HelpTopic(int control) const override;

 private:
  CStylePage& page_;
  int index_;
};

// "新規ｽﾀｲﾙ" (131), opened by an editor.
class CNewStyleDlg : public CStyleDialog {
 public:
  CNewStyleDlg(CStylePage& page, PathBrowser& browser,
               const std::function<bool(const std::u16string&)>& writeTable)
      : page_(page), browser_(browser), writeTable_(writeTable) {}

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  DWORD HelpTopic(int control) const override;

 private:
  void EnableNewFields();
  CStylePage& page_;
  PathBrowser& browser_;
  const std::function<bool(const std::u16string&)>& writeTable_;
};

// "…の読み込み" (137), opened by an editor.
class CStyleLoadDlg : public CStyleDialog {
 public:
  CStyleLoadDlg(CStylePage& page, const std::u16string& editedName,
                const std::function<int(const StyleRecord&)>& read)
      : page_(page), editedName_(editedName), read_(read) {}

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  DWORD HelpTopic(int control) const override;

 private:
  void Execute();
  CStylePage& page_;
  const std::u16string& editedName_;
  const std::function<int(const StyleRecord&)>& read_;
};

// "…のﾌｧｲﾙ出力" (147), opened by the key and romaji editors.
class CStyleTextOutDlg : public CStyleDialog {
 public:
  CStyleTextOutDlg(CStylePage& page, PathBrowser& browser,
                   const std::function<bool(const std::u16string&)>& exportRomaji,
                   const std::function<bool(const std::u16string&)>& exportKeys)
      : page_(page), browser_(browser), exportRomaji_(exportRomaji), exportKeys_(exportKeys) {}

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  DWORD HelpTopic(int control) const override;

 private:
  void Execute();
  CStylePage& page_;
  PathBrowser& browser_;
  const std::function<bool(const std::u16string&)>& exportRomaji_;
  const std::function<bool(const std::u16string&)>& exportKeys_;
};

class CStylePage : public CPropPage, public StyleEditorHost, public StyleConvertHost {
 public:
  CStylePage(std::unique_ptr<StyleTableEditor> keys, std::unique_ptr<StyleTableEditor> romaji,
             std::unique_ptr<StyleTableEditor> colours, PathBrowser& browser = DefaultPathBrowser());

  // The page protocol.
  bool CreatePage(HINSTANCE instance, HWND parent) override;
  void Refresh() override;
  bool bIsModified() override;
  void OnProfileSwitched(bool start) override;
  bool bApply() override;
  bool bWriteToFile(const std::u16string& path, bool created, bool start) override;
  void FocusEdge(bool last) override;
  const DWORD* HelpIds() const override;
  bool PreTranslateMessage(MSG* msg) override;

  // What the editors ask of the page.
  int nEditorKind() const override { return editorKind_; }
  bool bFactoryOnly() const override { return model_.factoryOnly(); }
  bool bIsShippedStyle(const std::u16string& path) const override;
  INT_PTR RunNewStyleDialog(HWND owner, const std::function<bool(const std::u16string& path)>& writeTable) override;
  INT_PTR RunLoadDialog(HWND owner, const std::u16string& editedName,
                        const std::function<int(const StyleRecord&)>& read) override;
  INT_PTR RunTextOutputDialog(HWND owner, const std::function<bool(const std::u16string& file)>& exportRomaji,
                              const std::function<bool(const std::u16string& file)>& exportKeys) override;
  int nSaveIntoStyle(const std::u16string& editedName, const std::function<int(const StyleRecord&)>& write) override;

  // What the style conversion asks of the page.
  void Show(const std::u16string& caption, const std::u16string& text, bool warning) override;
  bool AskYesNo(const std::u16string& caption, const std::u16string& text) override;
  bool bStyleNameExists(const std::u16string& name) override { return model_.bNameListed(name); }
  int nStyleCount() override { return model_.count(); }

  StylePageModel& model() { return model_; }
  const StylePageModel& model() const { return model_; }
  int selection() const { return selection_; }
  StyleTableEditor& editor(int kind) { return *editors_[kind - 1]; }
  // The page's own routines, open for the dialogs and the tests.
  void SelectStyle();
  void DeleteStyle();
  void RenameStyle();
  void AddStyle();
  void ConvertStyle();
  void OpenEditor(int kind);
  void OnListSelect();
  // The tables of the current style (the factory ones when none is current) into the editors;
  // a current style whose tables cannot be read is said so, and the factory tables stand in.
  void LoadTables();

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  // The current style's name and path into the editors.
  void GiveStyleToEditors();
  void FillList(int select);
  void EnableButtons();
  // Select, delete and rename: they need a style.
  void EnableStyleButtons(bool on);
  // The file of slot index opens; else the message and false (always true with an empty list).
  bool bCheckStyleFile(int index);
  void ShowMessage(int captionId, const std::u16string& text, UINT style = MB_OK | MB_ICONEXCLAMATION);
  // A dialog that cannot start is said so while the page is there.
  void ReportCannotStart(INT_PTR result);
  // Runs one of the page's dialogs on its template; its result.
  INT_PTR RunDialog(wui::CWuiDialog& dlg, int templateId, HWND owner);
  void InsertNewStyle(const std::u16string& name, const std::u16string& path);

  std::array<std::unique_ptr<StyleTableEditor>, 3> editors_;
  PathBrowser& browser_;
  StylePageModel model_;
  CPropListBox list_;
  std::vector<std::wstring> shown_;  // the texts the owner-drawn list points at
  int selection_ = 0;
  int editorKind_ = kNoEditor;
  bool initialised_ = false;
  bool newStyleMade_ = false;
  bool newStyleListed_ = false;  // and listed (a full list leaves it unlisted)

  friend class CStyleAddDlg;
  friend class CStyleRenameDlg;
  friend class CNewStyleDlg;
  friend class CStyleLoadDlg;
  friend class CStyleTextOutDlg;
};

}  // namespace ovra::settings
