// The style page's list of styles and the operations on it that need no window: choosing,
// deleting and renaming entries, listing a new style at the top, and making a new style file
// from prototypes or from an editor's table. The page (win32) shows the list and asks the
// questions; the texts come back here as string ids.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/util_block.h"
#include "tools/settings/style_convert.h"
#include "tools/settings/style_list.h"

namespace ovra::settings {

constexpr size_t kStyleNameBytes = 30;
constexpr size_t kStylePathBytes = 260;

// The twelve style files installed with the product, in their order.
extern const char16_t* const kShippedStyleFiles[12];
// Whether path is a shipped style in the install folder (case ignored).
bool bIsShippedStylePath(const std::u16string& path, const std::u16string& installFolder);

// Shift-JIS byte comparisons of style names: exact, and with ASCII letters folded (a trail byte
// of a double-byte character is never folded).
bool SameNameBytes(const std::string& a, const std::string& b);
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

class StylePageModel {
 public:
  // Reads the list of a settings file and takes it as the opening state. isStyle tells whether a
  // path names a style file of this version (bIsStyleFile when not given).
  void Load(const std::u16string& settingsFile, ut::UtFileSystem& fs = ut::UtDefaultFileSystem(),
            const std::function<bool(const std::string&)>& isStyle = nullptr);

  int count() const { return static_cast<int>(list_.entries.size()); }
  int current() const { return list_.current; }
  bool hasCurrent() const { return list_.current >= 0; }
  // No style is current: the editors work on the factory tables.
  bool factoryOnly() const { return list_.current < 0; }
  int openCount() const { return openCount_; }
  const StyleList& list() const { return list_; }
  const StyleEntry& entry(int index) const { return list_.entries[index]; }
  std::u16string Name(int index) const;
  std::u16string Path(int index) const;
  // What the list box shows for an entry (the value as read when it cannot be split).
  std::u16string DisplayName(int index) const;
  std::u16string CurrentName() const { return hasCurrent() ? Name(current()) : std::u16string(); }
  std::u16string CurrentPath() const { return hasCurrent() ? Path(current()) : std::u16string(); }

  // Whether the current style or any entry differs from the opening state.
  bool bListChanged() const;
  // Whether an entry's file is a style file of this version.
  bool bIsStyleAt(int index) const;
  bool bNameListed(const std::u16string& name) const;

  void SetCurrent(int index) { list_.current = index; }
  // 0 when the entry may be deleted, else the message id (the current style stays).
  int nCheckDelete(int index) const;
  // Removes the entry; the current index follows its style.
  void Delete(int index);
  // 0 when the entry may take the name (refused: empty, or another entry's name in any case).
  int nCheckRename(int index, const std::u16string& name) const;
  void Rename(int index, const std::u16string& name);
  // The new style in the first place; the others move down, the current index with them. False
  // when the list is full.
  bool InsertAtTop(const std::u16string& name, const std::u16string& path);

  // Writes the list and the current style into a settings file.
  bool bWrite(const std::u16string& settingsFile, ut::UtFileSystem& fs = ut::UtDefaultFileSystem()) const;

 private:
  StyleList list_;
  std::vector<StyleEntry> snapshot_;
  int initialCurrent_ = -1;
  int openCount_ = 0;
};

// The message for a style whose file does not open: "”name”のｽﾀｲﾙﾌｧｲﾙ\npath\nが見つかりません".
std::u16string StyleFileMissingText(const std::u16string& name, const std::u16string& path);

// The delete question: the name quoted, the line broken after "”を" when the first line would run
// over 44 bytes.
std::u16string DeleteQuestion(const std::u16string& name);

// "新規作成し追加" of dialog 148: the prototype of each table is an entry of the list or, at -1,
// the factory settings.
struct NewStyleRequest {
  std::u16string name;
  std::u16string file;
  int keyProto = -1;
  int romajiProto = -1;
  int colourProto = -1;
};

// The checks and the making of a new style from prototypes. 1 when the file was made (the
// caller lists it), 0 after a message; *focus names the field to return to (2221 name, 2222
// file, 0 none). The file name is trimmed and upper-cased in place.
int bAddNewStyle(NewStyleRequest* request, const StylePageModel& model, ConvertPrompt& prompt,
                 int* focus, ut::UtFileSystem& fs = ut::UtDefaultFileSystem());
// "既存ｽﾀｲﾙﾌｧｲﾙの追加": the same checks of name and file, then the file must be a style file.
int bAddExistingStyle(std::u16string name, std::u16string* file, const StylePageModel& model,
                      ConvertPrompt& prompt, int* focus, ut::UtFileSystem& fs = ut::UtDefaultFileSystem());

// Copies one table of section "カスタマイズ" (with the two key flags when the key is "キー"):
// 1 copied, 0 the source lacks it, -1 the destination cannot be written.
int nCopyStyleTable(const std::u16string& source, const std::u16string& key,
                    const std::u16string& destination);

// "新規ｽﾀｲﾙ" in new-style mode: the file is made from the current style (or the identity alone
// under the factory settings) and writeTable puts the editor's table over it. 1 when made;
// *listed says whether it was listed (and made current), else a message said the list is full.
int bCreateStyleFromEditor(std::u16string name, std::u16string* file, StylePageModel* model,
                           const std::function<bool(const std::u16string&)>& writeTable,
                           ConvertPrompt& prompt, int* focus, bool* listed,
                           ut::UtFileSystem& fs = ut::UtDefaultFileSystem());

// The proposals of dialogs 131 and 148: the user's name (per-user mode) or "ﾕｰｻﾞｰ", and the
// install folder (the Windows folder when none) with the user's name or "USER" and ".STY".
struct StyleProposal {
  std::u16string name;
  std::u16string file;
};
StyleProposal ProposeNewStyle(bool perUser, const std::u16string& userName,
                              const std::u16string& installFolder, const std::u16string& windowsFolder);

}  // namespace ovra::settings
