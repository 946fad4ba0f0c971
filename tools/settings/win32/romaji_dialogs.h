// The romaji editor of the style page ("OVRA13ﾛｰﾏ字ｶｽﾀﾏｲｽﾞ", template 138) with its add and
// change dialog (template 142) and its special-rules dialog ("ﾛｰﾏ字特殊設定", template 652).
// The editor works on the process-wide working copy of the romaji table: it starts from the
// committed copy, OK makes the working copy the committed one and Cancel throws it away. The
// style page loads and writes the committed copy through the StyleTableEditor side.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "lib/wui/wui.h"
#include "tools/settings/romaji_model.h"
#include "tools/settings/win32/field_ime.h"
#include "tools/settings/win32/prop_controls.h"
#include "tools/settings/win32/style_editor.h"

namespace ovra::settings {

constexpr int kRomajiEditorTemplate = 138;
constexpr int kRomajiEntryTemplate = 142;
constexpr int kRomajiSpecialTemplate = 652;

// The romaji editor's list and buttons.
constexpr int kRomajiStyleName = 201;
constexpr int kRomajiList = 1283;
constexpr int kRomajiSpecialButton = 1210;
constexpr int kRomajiSearchText = 1285;
constexpr int kRomajiSearchButton = 1286;
constexpr int kRomajiAddButton = 1080;
constexpr int kRomajiChangeButton = 1006;
constexpr int kRomajiDeleteButton = 1081;
constexpr int kRomajiMenuButton = 1007;
constexpr int kRomajiLoadCommand = 32785;
constexpr int kRomajiExportCommand = 32786;
constexpr int kRomajiField = 1074;
constexpr int kKanaField = 1075;

// One listed entry as bytes (half-width katakana, ASCII, the extra kana 0xE0-0xE4).
struct RomajiRow {
  std::string romaji;
  std::string result;
};

// The entries a user sees: every entry but the rule entries (second character 0x1E or 0x1F,
// or 0x1D second to last), in table order.
std::vector<RomajiRow> ListedRomajiRows(CRomajiTableEditor& editor);
// The order of the kana column: the kana table's order, then other bytes by value; a result
// that begins another comes first. Negative, 0 or positive.
int CompareKanaOrder(const std::string& a, const std::string& b);
// The special-rule flags the rule entries of a table stand for (Shift rules 0-3, nasal rules
// 1-3): they are only ever set from the table, never cleared by it.
struct RomajiRuleFlags {
  unsigned shift = 0;
  unsigned nasal = 0;
};
void CollectRuleFlags(CRomajiTableEditor& editor, RomajiRuleFlags* flags);
// Whether a row matches the search text: the text as typed or in full width begins the row's
// full-width romaji or result.
bool RomajiRowMatches(const RomajiRow& row, const std::string& typedSjis);

// The add dialog and, with a previous entry, the change dialog. While it is open its two fields
// set the running module's input mode, each to the mode the user last typed in it.
class CRomajiEntryDlg : public wui::CWuiDialog {
 public:
  CRomajiEntryDlg(CRomajiTableEditor* editor, const RomajiRow* previous);
  // The texts as entered (raw), for selecting the new row.
  const std::u16string& enteredRomaji() const { return romajiText_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  bool bStore();
  void Warn(int stringId, int focus);

  CRomajiTableEditor* editor_;
  bool change_;
  RomajiRow previous_;
  std::u16string romajiText_;
  CFieldImeState ime_;
};

// The Shift rules and the Hepburn nasal rules as check boxes over the flags.
class CRomajiSpecialDlg : public wui::CWuiDialog {
 public:
  explicit CRomajiSpecialDlg(RomajiRuleFlags* flags) : flags_(flags) {}

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  RomajiRuleFlags* flags_;
};

// "ローマ字シフトキー自動英字入力" as the settings dialog knows it, or from the settings file when
// no settings dialog is open.
int nShiftAlphaSetting();

class CRomajiCustomizeDlg : public wui::CWuiDialog, public StyleTableEditor {
 public:
  CRomajiCustomizeDlg();

  // StyleTableEditor
  void SetStyle(const std::u16string& name, const std::u16string& path) override;
  const std::u16string& StyleName() const override { return styleName_; }
  const std::u16string& StylePath() const override { return stylePath_; }
  bool bLoad(const std::u16string& stylePath) override;
  bool bIsModified() const override;
  bool bWrite(const std::u16string& stylePath) override;
  INT_PTR Run(HINSTANCE instance, HWND owner, StyleEditorHost& host) override;

  // What the list shows, for the tests.
  const std::vector<RomajiRow>& rows() const { return rows_; }
  const RomajiRuleFlags& ruleFlags() const { return flags_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  // Rebuilds the list from the table; the row to select: -1 the one of the last entered
  // romaji (else the first).
  void Rebuild(int select);
  void UpdateButtons();
  int Selected() const;
  void Select(int row);
  void AddEntry();
  void ChangeEntry();
  void DeleteEntry();
  void Search(bool next);
  void Special();
  void LoadFromOtherStyle();
  void ExportText();
  bool bConfirmShippedStyle();
  bool bFactory() const;

  StyleEditorHost* host_ = nullptr;
  CPropListCtrl list_;
  CMenuButton menu_;
  CRomajiTableEditor editor_;
  std::vector<RomajiRow> rows_;
  RomajiRuleFlags flags_;
  bool sortByKana_ = false;
  std::u16string lastRomaji_;
  std::u16string styleName_, stylePath_;
  std::u16string savedName_, savedPath_;
};

}  // namespace ovra::settings
