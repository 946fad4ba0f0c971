// The text model of the suite's two single-line UTF-16 edit controls. Both lay a line out the
// same way: every character has a pixel width of its own (measured by the window through the
// text library), index i starts at x = 1 + the widths before it, and the view scrolls so that the
// caret stays inside; words are runs between changes of one character class. Those rules are the
// functions of `ucsedit`, called by both controls.
//
// CUcsEditModel is the whole model of the palette's "UCSEDIT2" (tools/charpalette/controls):
// text, caret, anchored selection, limit and its one-level undo that is itself undone. The
// utility's "UCSEDIT3" (common/win32/ucs_edit.h) keeps its own text, selection and undo, whose
// rules differ on purpose (Shift toggles the units it passes over; an undo of typing needs the
// typed text to lie right before the caret), and calls only the shared functions.
// Widths come from the caller, so everything here runs in native tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ovra {

namespace ucsedit {

// Character class of the word moves: 1 (true) for the blank and every character above U+0080
// except the half-width katakana range U+FF60-U+FF9F; 0 for the rest (ASCII, half-width kana).
bool WordClass(char16_t c);
// Ctrl+Left: the nearest index k < from where character k is of class 1 and k-1 of class 0; 0
// when there is none.
int WordLeft(const char16_t* text, int length, int from);
// Ctrl+Right: the nearest index k > from where character k-1 is of class 1 and k of class 0; the
// length when there is none.
int WordRight(const char16_t* text, int length, int from);
// x of index i on the unscrolled line: 1 + the widths of characters 0 .. i-1.
int XOf(const int16_t* widths, int count, int i);
// The index under x on the unscrolled line: the character whose cell holds x, or the index after
// it in the cell's right half; 0 left of the line, count right of it.
int HitTest(const int16_t* widths, int count, int x);
// The scroll offset after a caret move: unchanged while the caret's screen x (caretX + scroll)
// lies in (clientLeft, clientRight - 2]; past the right edge the caret comes to three quarters of
// the view width, past the left edge to a quarter (or the line start when it lies that close).
int ScrollForCaret(int caretX, int scroll, int clientLeft, int clientRight);

}  // namespace ucsedit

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

namespace charpalette {
using ovra::CUcsEditModel;
}  // namespace charpalette

}  // namespace ovra
