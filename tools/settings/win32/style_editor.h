// How the style page ("ｷｰ･ﾛｰﾏ字･色") and its three editors (keys, romaji, display colours) meet.
// The page owns one editor of each kind; an editor keeps the working table of the style it
// edits (the current style, or the factory settings when no style is listed) and runs its
// dialog on it. The editors reach the page's own dialogs (new style, load from another style,
// text output) and the saving of a table into its style through StyleEditorHost.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace ovra::settings {

// A style as the chooser dialogs hand it over: an empty name and path stand for "no listed
// style".
struct StyleRecord {
  std::u16string name;  // at most 30 bytes
  std::u16string path;  // at most 260 bytes
  int flag = 0;
};

// Which editor is open (the page's dialogs choose their captions by it).
enum StyleEditorKind { kNoEditor = 0, kKeyEditor = 1, kRomajiEditor = 2, kColorEditor = 3 };

class StyleEditorHost {
 public:
  virtual ~StyleEditorHost() = default;
  virtual int nEditorKind() const = 0;
  // No style is listed: the factory settings are in force.
  virtual bool bFactoryOnly() const = 0;
  // Whether a path names one of the twelve shipped styles (in the install folder, case
  // ignored): those are never edited in place.
  virtual bool bIsShippedStyle(const std::u16string& path) const = 0;
  // "新規ｽﾀｲﾙ" (template 131) opened from an editor: IDOK when the editor may go on saving (a
  // new style was made, or overwriting the current one was chosen); writeTable writes the
  // editor's own table over the copy in a new style's file.
  virtual INT_PTR RunNewStyleDialog(HWND owner, const std::function<bool(const std::u16string& path)>& writeTable) = 0;
  // "…の読み込み" (template 137): the editor's table read from another style through read
  // (0: it could not be read, the dialog stays); IDOK when read.
  virtual INT_PTR RunLoadDialog(HWND owner, const std::u16string& editedName,
                                const std::function<int(const StyleRecord&)>& read) = 0;
  // "…のﾌｧｲﾙ出力" (template 147): the key and romaji tables as text; exportRomaji and
  // exportKeys write their part into a text file (null: not offered).
  virtual INT_PTR RunTextOutputDialog(HWND owner, const std::function<bool(const std::u16string& file)>& exportRomaji,
                                      const std::function<bool(const std::u16string& file)>& exportKeys) = 0;
  // Saves the editor's table into its style through write; 1 when written.
  virtual int nSaveIntoStyle(const std::u16string& editedName, const std::function<int(const StyleRecord&)>& write) = 0;
};

// One editor as the page drives it.
class StyleTableEditor {
 public:
  virtual ~StyleTableEditor() = default;
  // The style the editor edits (empty name and path: the factory settings).
  virtual void SetStyle(const std::u16string& name, const std::u16string& path) = 0;
  virtual const std::u16string& StyleName() const = 0;
  virtual const std::u16string& StylePath() const = 0;
  // Loads the working table from a style file (the factory table for an empty path); false
  // when the file's table cannot be read (the working table is then the factory one).
  virtual bool bLoad(const std::u16string& stylePath) = 0;
  virtual bool bIsModified() const = 0;
  // Writes the working table into a style file; false when it cannot be written.
  virtual bool bWrite(const std::u16string& stylePath) = 0;
  // Runs the editor's dialog modally over the page; IDOK or IDCANCEL, -1 when it cannot start.
  virtual INT_PTR Run(HINSTANCE instance, HWND owner, StyleEditorHost& host) = 0;
};

}  // namespace ovra::settings
