/*
 * Edits the comments of the selected words one word at a time. ShowCurrent loads a word's comments
 * into read_, the state on disk, and copies them to entries_, the list being edited; the fields of
 * the view hold the selected row until bStoreSelected writes them back. OnRegister saves through
 * nWrite, which removes what is in read_ and adds entries_, and then goes to the next word, while
 * OnNext goes there without saving. Once the last word is passed or the user cancels, ended_ is
 * set and the handlers ignore further events.
 */
#include "tools/dicutil/pages/comment/ut_word_comment_edit.h"

#include <algorithm>
#include <cstring>

#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/ut_hinshi.h"
#include "tools/dicutil/ut_operations.h"
#include "tools/dicutil/ut_request.h"
#include "tools/dicutil/ut_word_key.h"

namespace ovra::dicutil {

namespace {

constexpr int32_t kMsgNoSuchWord = 35;
constexpr int32_t kMsgSysCommentViaSet = 124;
constexpr int32_t kMsgAlreadyThere = 32;
constexpr int32_t kMsgCannotRegister = 25;
constexpr int kResultOk = 1;
constexpr int kResultCancel = 2;

// Rejects units 0 to 31, such as tab and line breaks; spaces and everything above pass.
bool HasControlChar(const std::u16string& s) {
  return std::any_of(s.begin(), s.end(), [](char16_t c) { return c < 32; });
}

}  // namespace

// copy() writes no terminator, so clearing the record first is what ends a text shorter than 64
// units. Candidates beyond kUtMaxCandidates are dropped.
void UtWordComment::ToRecord(UTCOMMENTREC* rec) const {
  std::memset(rec, 0, sizeof *rec);
  rec->type = type;
  text.copy(rec->text, kUtCmtUnits);
  rec->autoReplace = autoReplace;
  const size_t n = std::min(candidates.size(), size_t(kUtMaxCandidates));
  rec->count = uint16_t(n);
  for (size_t i = 0; i < n; ++i) candidates[i].copy(rec->candidates[i], kUtCmtUnits);
}

UtWordComment UtWordComment::FromRecord(const UTCOMMENTREC& rec) {
  UtWordComment c;
  c.type = rec.type;
  // The search stops after 64 units, so a text that fills the field without a terminator is still
  // read correctly.
  c.text.assign(rec.text, std::find(rec.text, rec.text + kUtCmtUnits, u'\0'));
  c.autoReplace = rec.autoReplace;
  // The count comes from the record, so it is capped before it is used to index the candidate
  // array.
  const int n = std::min<int>(rec.count, kUtMaxCandidates);
  for (int i = 0; i < n; ++i) {
    const char16_t* s = rec.candidates[i];
    c.candidates.emplace_back(s, std::find(s, s + kUtCmtUnits, u'\0'));
  }
  return c;
}

CUtWordCommentEditor::CUtWordCommentEditor(CUtTargetDic* target, CDicEngine* engine,
                                           std::vector<UtListWord> words,
                                           CUtWordCommentEditView* view)
    : target_(target), engine_(engine), words_(std::move(words)), view_(view) {
  // Sized from the member words_, since the parameter of nearly the same name has already been
  // moved from. Every word starts as -1, unchanged.
  flags_.assign(words_.size(), -1);
}

int CUtWordCommentEditor::nCommentRequest(int type, int mode, UTCOMMENTREC* rec, int32_t* msg) {
  // The request block is shared, so the lock is held from filling it in until the command has
  // returned.
  CUtRequestGuard guard(UtRequestLock());
  UTREQUEST& r = UtRequest();
  const UtListWord& w = words_[pos_];
  r.word1 = UTWORDBUF{};
  // The buffer was just zeroed and one unit is left out of each copy, so both strings stay
  // terminated even when cut.
  w.yomi.copy(r.word1.szYomi, sizeof(r.word1.szYomi) - 1);
  w.hyoki.copy(r.word1.szHyoki, kUtWrittenUnits - 1);
  r.word1.nHinshi = w.hinshi;
  r.word1.nKind = w.kind;
  // For reading, mode 0 asks for the word's first comment and 1 for the following one; adding and
  // removing pass 0.
  r.nValue2 = mode;
  return nUtDicCommand(type, msg, engine_, nullptr, rec);
}

void CUtWordCommentEditor::OnInit() {
  view_->EnableButton(kUtCmtNext, words_.size() > 1);
  if (words_.empty()) {
    ended_ = true;
    view_->End(kResultOk);
    return;
  }
  ShowCurrent();
}

void CUtWordCommentEditor::ShowCurrent() {
  const UtListWord& w = words_[pos_];
  const char16_t* name = UtGetHinshiName(w.hinshi, kUtGen13);
  CDualString yomi{UtYomiToFullWidth(w.yomi, false)};
  view_->ShowWord(w.hyoki, yomi.GetWide(), name != nullptr ? name : u"");
  read_.clear();
  // A word whose list record shows no comment is not looked up, which saves opening the
  // dictionary.
  if (w.comment != 0) ReadComments();
  entries_ = read_;
  // With two comments the empty row, index 2, is selected, ready for typing. With five there is no
  // empty row, so nothing is selected.
  selected_ = bHasEmptyRow() ? int(entries_.size()) : -1;
  view_->SetFields(UtWordComment{});
  Refresh();
  view_->SetFocusTo(kUtCmtText);
}

void CUtWordCommentEditor::ReadComments() {
  int32_t error = 0;
  // When the dictionary cannot be opened, read_ stays empty and the word is still shown for
  // editing.
  if (target_->nBeginAccess(2, &error, engine_) != 0) {
    view_->Beep();
    view_->nMessageBox(error == kUtMsgSharingViolation ? UtSharingText(target_->GetDicName())
                                                       : UtMessageText(error),
                       error == kUtMsgSharingViolation ? kUtBoxError : kUtBoxWarning, 0);
    return;
  }
  // The first pass asks with mode 0, later ones with 1. The loop ends at five comments, at the end
  // of the word's comments or at a failure.
  for (int mode = 0; read_.size() < size_t(kUtCmtMax); mode = 1) {
    UTCOMMENTREC rec{};
    int32_t msg = 0;
    const int result = nCommentRequest(UTREQ_GETCOMMENT, mode, &rec, &msg);
    if (result == 0) {
      read_.push_back(UtWordComment::FromRecord(rec));
      continue;
    }
    // Message 35 means that the word has no entry to read from, which counts as having no comments
    // and is not reported.
    if (result < 0 && msg != kMsgNoSuchWord) {
      // What was read stays editable; a save then removes only those, so the rest is kept.
      view_->Beep();
      view_->nMessageBox(UtMessageText(msg > 0 ? msg : kUtMsgReadWriteFailed), kUtBoxWarning, 0);
    }
    break;
  }
  int32_t closeError = 0;
  // false here and true in nWrite: nothing was changed during this access.
  target_->nEndAccess(&closeError, engine_, false);
}

void CUtWordCommentEditor::UpdateButtons() {
  // True only for a real comment; the empty row has the index entries_.size() and fails the test.
  const bool entry = selected_ >= 0 && size_t(selected_) < entries_.size();
  view_->EnableButton(kUtCmtAdd, bHasEmptyRow());
  view_->EnableButton(kUtCmtDelete, entry);
  view_->EnableButton(kUtCmtUp, entry && selected_ > 0);
  // A comment cannot move below the empty row: with three comments, index 2 gives 3 < 3 and the
  // button goes grey.
  view_->EnableButton(kUtCmtDown, entry && size_t(selected_) + 1 < entries_.size());
}

void CUtWordCommentEditor::Refresh() {
  std::vector<std::u16string> rows;
  for (const UtWordComment& c : entries_) rows.push_back(c.text);
  view_->ShowList(rows, bHasEmptyRow(), selected_);
  UpdateButtons();
}

// Stops at the first bad field, tells the user and focuses it. *out is written only when all
// fields pass, so callers keep their old comment after a failure.
bool CUtWordCommentEditor::bReadFields(UtWordComment* out) {
  auto fail = [&](int32_t id, int focus) {
    view_->Beep();
    view_->nMessageBox(UtMessageText(id), kUtBoxWarning, 0);
    view_->SetFocusTo(focus);
    return false;
  };
  std::u16string text;
  const int n = view_->nGetComment(&text);
  if (n < 0) return fail(kUtMsgCommentTooLong, kUtCmtText);
  if (n == 0 || text.empty()) return fail(kUtMsgCommentEmpty, kUtCmtText);
  if (HasControlChar(text)) return fail(kUtMsgCommentBadChar, kUtCmtText);
  UtWordComment c;
  c.text = text;
  for (int i = 0; i < kUtMaxCandidates; ++i) {
    std::u16string candidate;
    const int m = view_->nGetCandidate(i, &candidate);
    if (m < 0) return fail(kUtMsgCandidateTooLong, kUtCmtFirstCandidate + i);
    // Blank fields are skipped and later candidates close up: "a", blank, "b" is stored as two
    // candidates and comes back in the first two fields.
    if (candidate.empty()) continue;
    if (HasControlChar(candidate)) return fail(kUtMsgCommentBadChar, kUtCmtFirstCandidate + i);
    c.candidates.push_back(candidate);
  }
  c.autoReplace = view_->bGetAutoReplace() ? 1 : 0;
  *out = c;
  return true;
}

bool CUtWordCommentEditor::bStoreSelected() {
  // With the empty row or no row selected there is nothing to store, and that counts as success.
  if (selected_ < 0 || size_t(selected_) >= entries_.size()) return true;
  UtWordComment c;
  if (!bReadFields(&c)) return false;
  // The fields do not show the type, so it is carried over; otherwise an edited comment would fall
  // back to the default 255.
  c.type = entries_[size_t(selected_)].type;
  entries_[size_t(selected_)] = c;
  return true;
}

void CUtWordCommentEditor::OnSelect(int row) {
  // Selecting the current row again must not reload the fields, as that would overwrite what is
  // being typed.
  if (ended_ || row == selected_) return;
  if (!bStoreSelected()) {
    Refresh();  // the row being edited is selected again
    return;
  }
  const int rows = int(entries_.size()) + (bHasEmptyRow() ? 1 : 0);
  if (row < 0 || row >= rows) return;
  selected_ = row;
  view_->SetFields(size_t(row) < entries_.size() ? entries_[size_t(row)] : UtWordComment{});
  Refresh();
}

// Appends the fields as a new comment even when an existing one is selected; that one keeps its
// stored content.
void CUtWordCommentEditor::OnAdd() {
  if (ended_ || !bHasEmptyRow()) return;
  UtWordComment c;
  if (!bReadFields(&c)) return;
  entries_.push_back(c);
  if (bHasEmptyRow()) {
    selected_ = int(entries_.size());
    view_->SetFields(UtWordComment{});
  } else {
    // The fifth comment takes the last row. It is selected itself, and the fields keep showing it.
    selected_ = int(entries_.size()) - 1;
  }
  Refresh();
  view_->SetFocusTo(kUtCmtText);
}

void CUtWordCommentEditor::OnDelete() {
  if (ended_ || selected_ < 0 || size_t(selected_) >= entries_.size()) return;
  entries_.erase(entries_.begin() + selected_);
  // One fewer than at most five always leaves room for the empty row, so this index is valid.
  selected_ = int(entries_.size());
  view_->SetFields(UtWordComment{});
  Refresh();
  view_->SetFocusTo(kUtCmtText);
}

void CUtWordCommentEditor::OnMoveUp() {
  if (ended_ || selected_ <= 0 || size_t(selected_) >= entries_.size()) return;
  // Stored before the swap, so that typed changes travel with the comment. The selection follows
  // it, and the fields need no reload.
  if (!bStoreSelected()) return;
  std::swap(entries_[size_t(selected_)], entries_[size_t(selected_) - 1]);
  --selected_;
  Refresh();
  // At the top the Up button has just been disabled, so the focus goes to the list.
  if (selected_ == 0) view_->SetFocusTo(kUtCmtList);
}

void CUtWordCommentEditor::OnMoveDown() {
  if (ended_ || selected_ < 0 || size_t(selected_) + 1 >= entries_.size()) return;
  if (!bStoreSelected()) return;
  std::swap(entries_[size_t(selected_)], entries_[size_t(selected_) + 1]);
  ++selected_;
  Refresh();
  if (size_t(selected_) + 1 == entries_.size()) view_->SetFocusTo(kUtCmtList);
}

// Removes the comments read, adds the edited ones in list order and, on a failure, undoes both
// within the same access. gone and added record which steps really succeeded, so the undo touches
// only those.
int32_t CUtWordCommentEditor::nWrite() {
  int32_t error = 0;
  if (target_->nBeginAccess(2, &error, engine_) != 0) {
    return error != 0 ? error : kUtMsgReadWriteFailed;
  }
  auto request = [&](int type, const UtWordComment& c, int32_t* msg) {
    UTCOMMENTREC rec;
    c.ToRecord(&rec);
    *msg = 0;
    return nCommentRequest(type, 0, &rec, msg);
  };
  std::vector<bool> gone(read_.size(), false);
  std::vector<const UtWordComment*> added;
  int32_t failure = 0;
  for (size_t i = 0; i < read_.size(); ++i) {
    int32_t msg = 0;
    if (request(UTREQ_DELCOMMENT, read_[i], &msg) == 0) {
      // Message 124 is let through without setting gone: that comment is still there and the save
      // goes on.
      gone[i] = true;
    } else if (msg != kMsgSysCommentViaSet) {
      // -1 marks a failure that came without a message; it becomes message 25 at the end.
      failure = msg != 0 ? msg : -1;
      break;
    }
  }
  for (size_t i = 0; failure == 0 && i < entries_.size(); ++i) {
    int32_t msg = 0;
    if (request(UTREQ_SETCOMMENT, entries_[i], &msg) == 0) {
      // A comment answered with message 32 was there already, so it is not noted as added and the
      // undo will not remove it.
      added.push_back(&entries_[i]);
    } else if (msg != kMsgAlreadyThere) {
      failure = msg != 0 ? msg : -1;
    }
  }
  if (failure != 0) {
    // Back to the comments the word had: what was added goes, and the comments read come back
    // in the order they had (those still there after the first one removed are taken out and
    // put back with it).
    int32_t msg = 0;
    for (auto it = added.rbegin(); it != added.rend(); ++it) request(UTREQ_DELCOMMENT, **it, &msg);
    // Example: of three comments the first is removed and the second fails. gone is then true,
    // false, false; this pass tries to take out the second and third as well, and the next loop
    // adds back those removed, first to last.
    bool after = false;
    for (size_t i = 0; i < read_.size(); ++i) {
      if (gone[i]) {
        after = true;
      } else if (after && request(UTREQ_DELCOMMENT, read_[i], &msg) == 0) {
        gone[i] = true;
      }
    }
    for (size_t i = 0; i < read_.size(); ++i) {
      if (gone[i]) request(UTREQ_SETCOMMENT, read_[i], &msg);
    }
  }
  {
    // nCommentRequest releases the lock after each call, so it is taken again here, and the block
    // ends before nEndAccess.
    CUtRequestGuard guard(UtRequestLock());
    int32_t msg = 0;
    nUtDicCommand(UTREQ_NONE, &msg, engine_);
  }
  int32_t closeError = 0;
  const int closed = target_->nEndAccess(&closeError, engine_, true);
  // The failure of a request takes precedence over an error on closing.
  if (failure != 0) return failure == -1 ? kMsgCannotRegister : failure;
  if (closed != 0) return closeError != 0 ? closeError : kUtMsgReadWriteFailed;
  return 0;
}

void CUtWordCommentEditor::OnRegister() {
  if (ended_) return;
  if (selected_ < 0 || size_t(selected_) >= entries_.size()) {
    std::u16string typed;
    // A text that is too long gives -1 and so also leads to the question.
    if (view_->nGetComment(&typed) != 0) {
      // Text typed into the empty row has not been added: asked before it is dropped.
      std::u16string question = UtMessageText(kUtMsgCommentDiscarded).GetWide();
      const size_t at = question.find(u"%s");
      // The text is inserted by replacement, not by formatting, so a % typed by the user is
      // harmless.
      if (at != std::u16string::npos) question.replace(at, 2, typed);
      if (view_->nMessageBox(CDualString(question), kUtBoxYesNo, 0) != kUtBoxYes) {
        view_->SetFocusTo(kUtCmtAdd);
        return;
      }
    }
  } else if (!bStoreSelected()) {
    return;
  }
  const auto autos = std::count_if(entries_.begin(), entries_.end(),
                                   [](const UtWordComment& c) { return c.autoReplace != 0; });
  if (autos > 1 &&
      view_->nMessageBox(UtMessageText(kUtMsgSeveralAutoReplace), kUtBoxYesNo, 0) != kUtBoxYes) {
    view_->SetFocusTo(kUtCmtList);
    return;
  }
  const int32_t error = nWrite();
  if (error != 0) {
    view_->Beep();
    view_->nMessageBox(error == kUtMsgSharingViolation ? UtSharingText(target_->GetDicName())
                                                       : UtMessageText(error),
                       error == kUtMsgSharingViolation ? kUtBoxError : kUtBoxWarning, 0);
  } else {
    // Set before NextWord changes pos_. After a failed save the flag stays -1, and the editor
    // still moves on.
    flags_[pos_] = entries_.empty() ? 0 : 1;
  }
  NextWord();
}

void CUtWordCommentEditor::NextWord() {
  ++pos_;
  if (pos_ >= words_.size()) {
    // pos_ is now past the last word, so no handler may use words_[pos_] any more; ended_ prevents
    // that.
    ended_ = true;
    view_->End(kResultOk);
    return;
  }
  ShowCurrent();
}

void CUtWordCommentEditor::OnNext() {
  if (ended_) return;
  // The comparison covers text, flag and candidates, not the type, and looks at the list rather
  // than at the fields.
  if (entries_ != read_ &&
      view_->nMessageBox(UtMessageText(kUtMsgCommentChanged), kUtBoxYesNo, 0) != kUtBoxYes) {
    return;
  }
  NextWord();
}

void CUtWordCommentEditor::OnCancel() {
  if (ended_) return;
  // Words saved earlier stay saved, and their flags remain set for the caller.
  ended_ = true;
  view_->End(kResultCancel);
}

}  // namespace ovra::dicutil
