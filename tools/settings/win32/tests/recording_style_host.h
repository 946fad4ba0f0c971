// The style page as its table editors see it, for tests of one editor: it answers the shipped
// and factory questions as told, records every dialog the editor asks for, and stands in for
// those dialogs with what a user would choose (a new style at a given path, another style to
// load, a text file to write).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/settings/win32/style_editor.h"

namespace ovra::settings::fixtures {

class RecordingStyleHost : public StyleEditorHost {
 public:
  explicit RecordingStyleHost(int kind) : kind_(kind) {}

  bool factory = false;
  bool shipped = false;
  // "新規ｽﾀｲﾙ": the answer, and where a new style's table is written on OK (empty: nowhere).
  INT_PTR newStyleAnswer = IDOK;
  std::u16string newStylePath;
  // "…の読み込み": the style read from (empty: the user cancels).
  std::u16string loadPath;
  // "…のﾌｧｲﾙ出力": the text file written (empty: the user cancels).
  std::u16string outputPath;
  // "new", "load", "output" with " romaji" and " keys" for the parts offered.
  std::vector<std::string> calls;

  int nEditorKind() const override { return kind_; }
  bool bFactoryOnly() const override { return factory; }
  bool bIsShippedStyle(const std::u16string&) const override { return shipped; }
  INT_PTR RunNewStyleDialog(HWND owner, const std::function<bool(const std::u16string&)>& writeTable) override;
  INT_PTR RunLoadDialog(HWND owner, const std::u16string& editedName,
                        const std::function<int(const StyleRecord&)>& read) override;
  INT_PTR RunTextOutputDialog(HWND owner, const std::function<bool(const std::u16string&)>& exportRomaji,
                              const std::function<bool(const std::u16string&)>& exportKeys) override;
  int nSaveIntoStyle(const std::u16string&, const std::function<int(const StyleRecord&)>&) override { return 0; }

 private:
  int kind_;
};

}  // namespace ovra::settings::fixtures
