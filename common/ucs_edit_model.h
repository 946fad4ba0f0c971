// The text model of the palette's edit control "UCSEDIT2": UTF-16 text with one pixel width per
// character, caret, selection, a limit, a one-level undo that is itself undone, word moves and
// horizontal scrolling. Widths come from the caller (the window measures with the text library),
// so the model runs in native tests; the window (win32/ucs_edit2.h) only draws what it holds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ovra::charpalette {

class CUcsEditModel {
 public:
  enum UndoKind { kUndoNone = 0, kUndoTyping = 1, kUndoDeleteForward = 2, kUndoDeleteBackward = 3 };
  // Pixel width of one character (the window measures it in its font).
  using MeasureFn = std::function<int(char16_t)>;

  explicit CUcsEditModel(MeasureFn measure = nullptr);
  void SetMeasure(MeasureFn measure) { measure_ = std::move(measure); }

  const std::u16string& Text() const { return text_; }
  int Length() const { return static_cast<int>(text_.size()); }
  int Caret() const { return caret_; }
  int SelStart() const { return selStart_; }
  int SelEnd() const { return selEnd_; }
  bool HasSelection() const { return selStart_ >= 0 && selEnd_ > selStart_; }
  int Limit() const { return limit_; }
  int Scroll() const { return scroll_; }
  bool Modified() const { return modified_; }
  int UndoKindNow() const { return undoKind_; }
  const std::u16string& UndoText() const { return undoText_; }
  int UndoPos() const { return undoPos_; }
  int Width(int i) const { return widths_[static_cast<size_t>(i)]; }

  // x of index i before scrolling: 1 + the widths of characters 0 .. i-1.
  int XOf(int i) const;
  // The index under a client x (the scroll taken off): in a character's right half, the index
  // after it.
  int IndexAt(int x) const;

  // EM_LIMITTEXT: 0 or a value below the length leaves the limit.
  void SetLimit(int limit);
  // Replaces the whole text (control characters dropped, cut at the limit); resets undo and the
  // modified flag; the scroll goes back to 1 and the caret ends behind the text.
  void SetText(const std::u16string& text);
  // Widths of every character measured again (a new font).
  void Remeasure();

  // Editing. Each returns whether the text changed.
  bool InsertChar(char16_t c);
  // Inserts units one by one up to the first 0 or until the limit stops them.
  bool InsertString(const char16_t* s, size_t n);
  bool DeleteForward();
  bool DeleteBackward();
  bool Undo();

  // Caret moves (keys). shift extends the selection; ctrl moves by words. Return whether the
  // caret or the selection changed.
  enum class Key { kLeft, kRight, kHome, kEnd };
  bool MoveKey(Key key, bool shift, bool ctrl);
  // Mouse: a press at index (shift extends), a drag to index, a double click selects the word.
  void PressAt(int index, bool shift);
  void DragTo(int index);
  void SelectWordAtCaret();
  void SelectAll();
  void ClearSelection();
  std::u16string SelectedText() const;

  int WordLeft(int from) const;
  int WordRight(int from) const;
  static bool WordClass(char16_t c);

  // Keeps the caret in a view of client left .. right; returns whether the scroll changed.
  bool ScrollToCaret(int clientLeft, int clientRight);

 private:
  void SetSelection(int from, int to);
  void ShiftSelect(int oldCaret, int newCaret);
  bool EraseRange(int from, int to, int kind);
  void InsertAt(int at, char16_t c);

  MeasureFn measure_;
  std::u16string text_;
  std::vector<int16_t> widths_;
  int caret_ = 0;
  int selStart_ = -1;
  int selEnd_ = -1;
  int anchor_ = -1;
  int limit_ = 256;
  int scroll_ = 1;
  bool modified_ = false;
  int undoKind_ = kUndoNone;
  std::u16string undoText_;
  int undoPos_ = -1;
};

}  // namespace ovra::charpalette
