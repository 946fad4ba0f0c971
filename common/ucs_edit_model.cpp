/*
 * Edits, measures and scrolls one line of UTF-16 text, with a width for each character kept beside
 * it. The free functions do the layout and word arithmetic and hold no state; the class passes
 * them its text, widths and scroll. Single edits insert through InsertAt and remove through
 * EraseRange, which keep text_ and widths_ the same length and place the caret. Undo replays its
 * record through those same paths, so it leaves a record that reverses it. Edits and caret moves
 * do not bring the caret into view; call ScrollToCaret after them.
 */
#include "common/ucs_edit_model.h"

#include <algorithm>

namespace ovra {

namespace ucsedit {

bool WordClass(char16_t c) { return c == u' ' || (c > 0x80 && !(c >= 0xFF60 && c <= 0xFF9F)); }

// Stopping at k = 1 keeps text[k - 1] inside the text. In "ab cd" from 5, k = 4 and 3 fail and k =
// 2, the blank after b, is returned.
int WordLeft(const char16_t* text, int length, int from) {
  for (int k = std::min(from, length) - 1; k > 0; --k)
    if (WordClass(text[k]) && !WordClass(text[k - 1])) return k;
  return 0;
}

int WordRight(const char16_t* text, int length, int from) {
  for (int k = std::max(from, 0) + 1; k < length; ++k)
    if (WordClass(text[k - 1]) && !WordClass(text[k])) return k;
  return length;
}

int XOf(const int16_t* widths, int count, int i) {
  int x = 1;
  for (int k = 0; k < i && k < count; ++k) x += widths[k];
  return x;
}

int HitTest(const int16_t* widths, int count, int x) {
  int left = 1;
  for (int k = 0; k < count; ++k) {
    const int w = widths[k];
    // With a first width of 8 the cell covers x = 1 to 8 and its right half starts at 1 + 4 = 5,
    // so x = 4 gives 0 and x = 5 gives 1.
    if (x < left + w) return x >= left + w / 2 ? k + 1 : k;
    left += w;
  }
  return count;
}

int ScrollForCaret(int caretX, int scroll, int clientLeft, int clientRight) {
  const int w = clientRight - clientLeft + 1;
  const int e = caretX + scroll;
  if (e > clientLeft && e <= clientRight - 2) return scroll;
  // The caret lands at w - w / 4. In a view of 0 to 99, w is 100; caretX 150 at scroll 1 gives e =
  // 151 and a new scroll of -75, which shows the caret at 75.
  if (e > clientRight - 2) return scroll + w - e - w / 4;
  if (caretX > w / 4) return scroll + w / 4 - e;
  return 0;
}

}  // namespace ucsedit

CUcsEditModel::CUcsEditModel(MeasureFn measure) : measure_(std::move(measure)) {}

bool CUcsEditModel::WordClass(char16_t c) { return ucsedit::WordClass(c); }

int CUcsEditModel::XOf(int i) const { return ucsedit::XOf(widths_.data(), Length(), i); }

int CUcsEditModel::IndexAt(int clientX) const {
  return ucsedit::HitTest(widths_.data(), Length(), clientX - scroll_);
}

void CUcsEditModel::SetLimit(int limit) {
  // Refusing less than the current length keeps Length() at or below limit_, which the insertions
  // rely on.
  if (limit <= 0 || limit < Length()) return;
  limit_ = limit;
}

void CUcsEditModel::SetText(const std::u16string& text) {
  text_.clear();
  widths_.clear();
  caret_ = 0;
  selStart_ = selEnd_ = anchor_ = -1;
  scroll_ = 1;
  for (char16_t c : text) {
    if (c < 0x20) continue;
    if (Length() + 1 > limit_) break;
    InsertAt(caret_, c);
  }
  undoKind_ = kUndoNone;
  undoText_.clear();
  undoPos_ = -1;
  modified_ = false;
}

void CUcsEditModel::Remeasure() {
  for (size_t i = 0; i < text_.size(); ++i)
    widths_[i] = static_cast<int16_t>(measure_ ? std::clamp(measure_(text_[i]), 0, 0x7FFF) : 0);
}

void CUcsEditModel::InsertAt(int at, char16_t c) {
  // The clamp makes the width fit int16_t. Without a measure function the width is 0.
  const int w = measure_ ? std::clamp(measure_(c), 0, 0x7FFF) : 0;
  text_.insert(text_.begin() + at, c);
  widths_.insert(widths_.begin() + at, static_cast<int16_t>(w));
  caret_ = at + 1;
}

bool CUcsEditModel::InsertChar(char16_t c) {
  if (c < 0x20) return false;
  bool changed = false;
  // The selection goes first, so typing over it works in a full line. EraseRange leaves a deletion
  // record, so the test below starts a fresh typing record.
  if (HasSelection()) changed = EraseRange(selStart_, selEnd_, kUndoDeleteForward);
  if (Length() + 1 > limit_) return changed;
  // For typing, undoPos_ is the index behind the last typed character: "ab" typed at 3 leaves 5,
  // and a character typed at 5 joins the record.
  if (undoPos_ != caret_ || undoKind_ != kUndoTyping) undoText_.clear();
  undoKind_ = kUndoTyping;
  InsertAt(caret_, c);
  undoPos_ = caret_;
  undoText_.push_back(c);
  modified_ = true;
  return true;
}

bool CUcsEditModel::InsertString(const char16_t* s, size_t n) {
  bool changed = false;
  for (size_t i = 0; i < n && s[i] != 0; ++i) {
    if (s[i] >= 0x20 && Length() + 1 > limit_ && !HasSelection()) break;
    changed |= InsertChar(s[i]);
  }
  return changed;
}

// Removes [from, to) and records it for undo: a forward deletion appends the removed text at
// the undo position, a backward one puts it in front; either continues the other's record when
// it happens at the same place, and anything else starts a new one.
bool CUcsEditModel::EraseRange(int from, int to, int kind) {
  from = std::clamp(from, 0, Length());
  to = std::clamp(to, from, Length());
  if (from == to) return false;
  const std::u16string removed = text_.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
  // In "abcd" with the caret at 2, Delete records "c" at 2; Backspace then removes [1, 2), whose
  // end matches undoPos_, and the record becomes "bc" at 1.
  const bool continues = undoKind_ != kUndoNone && undoKind_ != kUndoTyping &&
                         (kind == kUndoDeleteForward ? undoPos_ == from : undoPos_ == to);
  if (!continues) undoText_.clear();
  if (kind == kUndoDeleteForward)
    undoText_ += removed;
  else
    undoText_.insert(0, removed);
  undoKind_ = kind;
  undoPos_ = from;
  text_.erase(static_cast<size_t>(from), removed.size());
  widths_.erase(widths_.begin() + from, widths_.begin() + to);
  caret_ = from;
  selStart_ = selEnd_ = anchor_ = -1;
  modified_ = true;
  return true;
}

bool CUcsEditModel::DeleteForward() {
  if (HasSelection()) return EraseRange(selStart_, selEnd_, kUndoDeleteForward);
  return EraseRange(caret_, caret_ + 1, kUndoDeleteForward);
}

bool CUcsEditModel::DeleteBackward() {
  if (HasSelection()) return EraseRange(selStart_, selEnd_, kUndoDeleteForward);
  if (caret_ == 0) return false;
  return EraseRange(caret_ - 1, caret_, kUndoDeleteBackward);
}

bool CUcsEditModel::Undo() {
  if (undoKind_ == kUndoNone) return false;
  const int kind = undoKind_;
  // Copies are needed because EraseRange and InsertChar rewrite the record while it is replayed.
  const std::u16string text = undoText_;
  const int pos = std::clamp(undoPos_, 0, Length());
  ClearSelection();
  caret_ = pos;
  if (kind == kUndoTyping) {
    // Typed "ab" ending at 5 gives the range [3, 5). EraseRange records it as a deletion, which
    // the next undo puts back.
    const int from = std::max(0, pos - static_cast<int>(text.size()));
    return EraseRange(from, pos, kUndoDeleteForward);
  }
  // The re-insertion is typing of its own, so a second undo takes it out again.
  undoKind_ = kUndoNone;
  bool changed = false;
  for (char16_t c : text) changed |= InsertChar(c);
  if (caret_ > pos) SetSelection(pos, caret_);
  return changed;
}

void CUcsEditModel::SetSelection(int from, int to) {
  if (from > to) std::swap(from, to);
  if (from == to) {
    selStart_ = selEnd_ = -1;
    return;
  }
  selStart_ = from;
  selEnd_ = to;
}

void CUcsEditModel::ClearSelection() { selStart_ = selEnd_ = anchor_ = -1; }

void CUcsEditModel::ShiftSelect(int oldCaret, int newCaret) {
  // A selection under way keeps its anchor; otherwise the caret before the move becomes it. From
  // 3, Shift+Right selects [3, 4) and Shift+Left then collapses it, which drops the anchor.
  if (!HasSelection() || anchor_ < 0) anchor_ = oldCaret;
  SetSelection(anchor_, newCaret);
  if (!HasSelection()) anchor_ = -1;
}

int CUcsEditModel::WordLeft(int from) const {
  return ucsedit::WordLeft(text_.data(), Length(), from);
}

int CUcsEditModel::WordRight(int from) const {
  return ucsedit::WordRight(text_.data(), Length(), from);
}

bool CUcsEditModel::MoveKey(Key key, bool shift, bool ctrl) {
  if (Length() == 0) return false;
  const bool hadSel = HasSelection();
  if ((key == Key::kHome && caret_ == 0 && !hadSel) ||
      (key == Key::kEnd && caret_ == Length() && !hadSel))
    return false;
  int to = caret_;
  switch (key) {
    case Key::kLeft: to = ctrl ? WordLeft(caret_) : std::max(0, caret_ - 1); break;
    case Key::kRight: to = ctrl ? WordRight(caret_) : std::min(Length(), caret_ + 1); break;
    case Key::kHome: to = 0; break;
    case Key::kEnd: to = Length(); break;
  }
  const int old = caret_;
  if (shift) {
    caret_ = to;
    ShiftSelect(old, to);
  } else {
    ClearSelection();
    caret_ = to;
  }
  return hadSel || HasSelection() || old != caret_;
}

void CUcsEditModel::PressAt(int index, bool shift) {
  if (Length() == 0) return;
  index = std::clamp(index, 0, Length());
  const int old = caret_;
  if (shift) {
    caret_ = index;
    ShiftSelect(old, index);
  } else {
    ClearSelection();
    caret_ = index;
    // Set after ClearSelection, which resets anchor_; DragTo extends from here.
    anchor_ = index;
  }
}

void CUcsEditModel::DragTo(int index) {
  if (Length() == 0) return;
  index = std::clamp(index, 0, Length());
  if (anchor_ < 0) anchor_ = caret_;
  caret_ = index;
  // Unlike ShiftSelect, a drag back to its start keeps the anchor, so the drag can go on to the
  // other side.
  SetSelection(anchor_, index);
}

void CUcsEditModel::SelectWordAtCaret() {
  if (Length() == 0) return;
  // WordLeft looks below its argument, so caret_ + 1 lets a boundary exactly at the caret count.
  const int from = WordLeft(caret_ + 1 <= Length() ? caret_ + 1 : caret_);
  const int to = WordRight(from);
  caret_ = to;
  anchor_ = from;
  SetSelection(from, to);
}

void CUcsEditModel::SelectAll() {
  if (Length() == 0) return;
  anchor_ = 0;
  caret_ = Length();
  SetSelection(0, Length());
}

std::u16string CUcsEditModel::SelectedText() const {
  if (!HasSelection()) return {};
  return text_.substr(static_cast<size_t>(selStart_), static_cast<size_t>(selEnd_ - selStart_));
}

bool CUcsEditModel::ScrollToCaret(int clientLeft, int clientRight) {
  const int before = scroll_;
  scroll_ = ucsedit::ScrollForCaret(XOf(caret_), scroll_, clientLeft, clientRight);
  return scroll_ != before;
}

}  // namespace ovra
