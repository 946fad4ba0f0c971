/*
 * Carries out the register, modify and delete dialogs against the target dictionary and keeps the
 * pager's cache in step with it. A handler first checks what the view holds, then opens the target
 * with nBeginWrite, fills the shared request block under its lock, sends a command and closes with
 * nEndWrite. Modify and delete touch the cache only once the command and the close have both
 * succeeded. They walk items_ with pos_, and ended_ turns every button press after the end into a
 * no-op.
 */
#include "tools/dicutil/pages/listedit/ut_list_word_dlgs.h"

#include <cstring>

#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/ut_hinshi.h"
#include "tools/dicutil/ut_ime_state.h"
#include "tools/dicutil/ut_operations.h"
#include "tools/dicutil/ut_request.h"
#include "tools/dicutil/ut_strings.h"
#include "tools/dicutil/ut_word_key.h"

namespace ovra::dicutil {

namespace {

// Ids for UtMessageText. In the register dialog the two empty-field ids are only kept in errorId_,
// with a beep and no box.
constexpr int32_t kMsgYomiEmpty = 1;
constexpr int32_t kMsgHyokiEmpty = 2;
constexpr int32_t kMsgHyokiTooLong = 5;
constexpr int32_t kMsgBadHinshi = 10;
constexpr int32_t kMsgNoMoreForReading = 29;

// string::copy writes no terminator, so the buffer is zeroed first and the reading's copy stops
// one byte short of its array. Longer text is cut without notice.
void FillWord(UTWORDBUF* w, const std::string& yomi, const std::u16string& hyoki, int hinshi,
              int kind) {
  *w = UTWORDBUF{};
  yomi.copy(w->szYomi, sizeof(w->szYomi) - 1);
  hyoki.copy(w->szHyoki, kUtWrittenUnits - 1);
  w->nHinshi = hinshi;
  w->nKind = kind;
}

void FillWord(UTWORDBUF* w, const UtListWord& word) {
  FillWord(w, word.yomi, word.hyoki, word.hinshi, word.kind);
}

CDualString FullWidthYomi(const std::string& half) {
  return CDualString(UtYomiToFullWidth(half, false));
}

// A failure of a dialog: 46 as the sharing-violation box of the target, other ids as warnings.
void ShowError(CUtListDlgView* view, int32_t error, const CDualString& dicName) {
  view->Beep();
  if (error == kUtMsgSharingViolation) {
    view->nMessageBox(UtSharingText(dicName), kUtBoxError, 0);
  } else {
    view->nMessageBox(UtMessageText(error), kUtBoxWarning, 0);
  }
}

}  // namespace

// --- Register ---------------------------------------------------------------------------------

int CUtListRegistDlgLogic::nRegisterOne(const std::string& yomi, const std::u16string& hyoki,
                                        int hinshi, int kind, int32_t* error) {
  // The request block is shared, so the lock is held from the first field written until the result
  // has been taken.
  CUtRequestGuard guard(UtRequestLock());
  UTREQUEST& r = UtRequest();
  FillWord(&r.word1, yomi, hyoki, hinshi, kind);
  std::memset(r.attr, 0, sizeof r.attr);
  int32_t msg = 0;
  const int result = nUtDicCommand(UTREQ_ADDWORD, &msg, op_->Engine());
  // The caller's error is overwritten only on failure, and msg may still be 0 or -1 then; bExecute
  // turns those into a general message.
  if (result != 0) *error = msg;
  return result;
}

// The checks run in a fixed order and the first one that fails decides the message and the focus.
// Nothing is opened for writing until all have passed, and the fields keep their text on any
// failure.
int CUtListRegistDlgLogic::bExecute() {
  errorId_ = 0;
  auto fail = [&](int32_t id, int focus, bool message) {
    errorId_ = id;
    view_->Beep();
    if (message) view_->nMessageBox(UtMessageText(id), kUtBoxWarning, 0);
    view_->SetFocusTo(focus);
    return 0;
  };
  CDualString hyoki;
  const int length = view_->nGetHyoki(&hyoki);
  if (length < 0) return fail(kMsgHyokiTooLong, kUtListDlgHyoki, true);
  CDualString dicName = op_->TargetName();
  if (dicName.GetNarrow().empty()) return fail(kUtListMsgDicEmpty, kUtListDlgHyoki, false);
  if (length == 0) return fail(kMsgHyokiEmpty, kUtListDlgHyoki, false);
  CDualString yomi;
  view_->GetYomi(&yomi);
  if (yomi.GetNarrow().empty()) return fail(kMsgYomiEmpty, kUtListDlgYomi, false);
  int32_t error = 0;
  // This failure goes through ShowError instead of fail, because a sharing violation needs the box
  // that names the dictionary.
  if (op_->Target().nCheckVersion(2, &error, false) != 0) {
    errorId_ = error;
    ShowError(view_, error, op_->TargetName());
    view_->SetFocusTo(kUtListDlgHyoki);
    return 0;
  }
  // From here on the folded reading is used, not the typed one: "いい" typed in the field is
  // registered as "ｲｲ".
  char folded[80] = {};
  int code = nUtCheckYomi(yomi.GetNarrow().c_str(), folded);
  if (code != 0) return fail(code, kUtListDlgYomi, true);
  int pos = 0;
  code = nUtCheckWordChars(hyoki.GetWide().c_str(), &pos);
  if (code != 0) return fail(code, kUtListDlgHyoki, true);
  const int hinshi = view_->nGetHinshi();
  if (!bUtIsHinshiValid(hinshi, kUtGen13)) return fail(kMsgBadHinshi, kUtListDlgHyoki, true);
  // "英字の大文字小文字を区別する" unchecked registers the case-swapped reading too.
  bool caseRetry = !view_->bGetCaseSensitive();
  const int kind = UtImeOptions().bRegistAsSystem != 0 ? kUtKindSystem : kUtKindRegistered;

  bool ok = op_->nBeginWrite(&error) == 0;
  if (ok) {
    view_->SetStatusText(UtMessageText(kUtListMsgRegistering));
    std::string reading = folded;
    // Runs once, or twice when case is not distinguished: the second pass registers the swapped
    // reading, and clearing caseRetry prevents a third. Both passes share one open write, and
    // registered_ counts readings, so one press can add 2.
    for (;;) {
      if (nRegisterOne(reading, hyoki.GetWide(), hinshi, kind, &error) != 0) {
        ok = false;
        break;
      }
      view_->SetStatusText(UtMessageText(kUtListMsgRegistering2));
      UtListWord word;
      word.yomi = reading;
      word.hyoki = hyoki.GetWide();
      word.hinshi = hinshi;
      word.kind = kind;
      op_->ApplyRegistered(word);
      ++registered_;
      if (!caseRetry) break;
      caseRetry = false;
      // The reading came out of an 80-byte buffer of the same kind, so it fits here, and the
      // zeroed rest terminates it.
      char swapped[80] = {};
      std::memcpy(swapped, reading.data(), reading.size());
      if (!bUtSwapCaseA(swapped)) break;
      reading = swapped;
    }
    // The close also runs after a failed command, because the target is open by then. Its error is
    // kept apart so that it cannot hide the command's own.
    int32_t closeError = 0;
    if (op_->nEndWrite(&closeError, true) != 0 && ok) {
      ok = false;
      error = closeError;
    }
  }
  view_->SetStatusText(CDualString());
  if (!ok) {
    // 0 and -1 name no message, so they become 25; any other id is shown as it came.
    errorId_ = error == 0 || error == -1 ? kUtListMsgCannotRegister : error;
    ShowError(view_, errorId_, op_->TargetName());
    // The word stays in its fields for the user to mend, as on the registration page.
    view_->SetFocusTo(kUtListDlgHyoki);
    return 0;
  }
  view_->SetHyoki(CDualString());
  view_->SetYomi(CDualString());
  view_->SetFocusTo(kUtListDlgHyoki);
  return 1;
}

// --- Selection --------------------------------------------------------------------------------

std::vector<UtListDlgItem> UtListSelectedItems(CUtListPager& pager, const std::vector<int>& rows,
                                              bool skipSystem) {
  std::vector<UtListDlgItem> items;
  // The page is read once, and rows outside it are skipped. The limit counts accepted items, not
  // rows looked at: rows 0, 1 and 2 with a system word in row 1 give items for 0 and 2 when
  // skipSystem is set. The word is copied beside its record number so that bHolds can later tell
  // whether the record still carries it.
  const std::vector<UtListWord> shown = pager.Rows();
  for (int row : rows) {
    if (row < 0 || size_t(row) >= shown.size() || items.size() >= size_t(kUtListRows)) continue;
    if (skipSystem && shown[size_t(row)].kind == kUtKindSystem) continue;
    UtListDlgItem item;
    item.rec = pager.nRowRecord(row);
    item.word = shown[size_t(row)];
    items.push_back(item);
  }
  return items;
}

// --- Modify -----------------------------------------------------------------------------------

void CUtListModifyDlgLogic::OnInit() {
  view_->EnableNext(items_.size() > 1);
  // Show indexes items_[pos_], so an empty selection, such as one of system words only, has to end
  // here.
  if (items_.empty()) {
    Finish(kUtListDlgOk);
    return;
  }
  Show();
}

void CUtListModifyDlgLogic::Show() {
  const UtListWord& w = items_[pos_].word;
  view_->SetYomi(FullWidthYomi(w.yomi));
  view_->SetHyoki(CDualString(w.hyoki));
  view_->SetHinshi(w.hinshi);
  // Only an automatically registered word gets the box, already checked, so it becomes a
  // registered word unless the user clears it.
  const bool automatic = w.kind == kUtKindAuto;
  view_->SetAutoBox(automatic, automatic);
  view_->SetStatusText(CDualString());
  view_->SetFocusTo(kUtListDlgHyoki);
}

// ended_ is set before End because the dialog closes only after the handler returns.
void CUtListModifyDlgLogic::Finish(int result) {
  ended_ = true;
  view_->End(result);
}

void CUtListModifyDlgLogic::Advance() {
  ++pos_;
  if (pos_ >= items_.size()) {
    Finish(kUtListDlgOk);
    return;
  }
  Show();
}

void CUtListModifyDlgLogic::OnNext() {
  if (ended_) return;
  Advance();
}

// Changes made to earlier words stay; only the current and later ones are left alone.
void CUtListModifyDlgLogic::OnCancel() {
  if (ended_) return;
  Finish(kUtListDlgCancel);
}

void CUtListModifyDlgLogic::OnModify() {
  if (ended_ || pos_ >= items_.size()) return;
  UtListDlgItem& item = items_[pos_];
  // A reference into item.word, not a copy: whatever needs the old word must come before item.word
  // is assigned at the end.
  const UtListWord& old = item.word;
  auto fail = [&](int32_t id, int focus) {
    view_->Beep();
    if (id != 0) view_->nMessageBox(UtMessageText(id), kUtBoxWarning, 0);
    view_->SetFocusTo(focus);
  };
  CDualString hyoki;
  const int length = view_->nGetHyoki(&hyoki);
  if (length < 0) return fail(kMsgHyokiTooLong, kUtListDlgHyoki);
  // A disabled box counts as registered. For an automatic word (4), checked gives 2 and unchecked
  // keeps 4.
  const int kind = !view_->bAutoBoxEnabled() || view_->bAutoBoxChecked() ? kUtKindRegistered
                                                                          : kUtKindAuto;
  if (length == 0) {
    view_->SetHyoki(CDualString(old.hyoki));
    return fail(0, kUtListDlgHyoki);
  }
  CDualString yomi;
  view_->GetYomi(&yomi);
  if (yomi.GetNarrow().empty()) {
    view_->SetYomi(FullWidthYomi(old.yomi));
    view_->SetHyoki(CDualString(old.hyoki));
    return fail(0, kUtListDlgYomi);
  }
  char folded[80] = {};
  int code = nUtCheckYomi(yomi.GetNarrow().c_str(), folded);
  if (code != 0) return fail(code, kUtListDlgYomi);
  int pos = 0;
  code = nUtCheckWordChars(hyoki.GetWide().c_str(), &pos);
  if (code != 0) return fail(code, kUtListDlgHyoki);
  const int hinshi = view_->nGetHinshi();
  if (!bUtIsHinshiValid(hinshi, kUtGen13)) return fail(kMsgBadHinshi, kUtListDlgHyoki);

  UtListWord edited;
  edited.yomi = folded;
  edited.hyoki = hyoki.GetWide();
  edited.hinshi = hinshi;
  edited.kind = kind;
  // The comparison below ignores the comment flag but not the kind, so an automatic word with
  // untouched text and the box still checked counts as a change (4 to 2) and is sent.
  edited.comment = old.comment;
  // Nothing changed: the user is told by the beep and stays on the word.
  if (edited == old) return fail(0, kUtListDlgHyoki);

  int32_t error = 0;
  if (op_->nBeginWrite(&error) != 0) {
    ShowError(view_, error, op_->TargetName());
    Finish(kUtListDlgOk);
    return;
  }
  int result = 0;
  {
    // word1 carries the word as the list knew it and word2 its replacement.
    CUtRequestGuard guard(UtRequestLock());
    UTREQUEST& r = UtRequest();
    FillWord(&r.word1, old);
    FillWord(&r.word2, edited);
    int32_t msg = 0;
    result = nUtDicCommand(UTREQ_CHANGEWORD, &msg, op_->Engine());
    if (result != 0) error = msg;
  }
  int32_t closeError = 0;
  // A failed close after a successful command counts as a failed change, so the cache is not
  // touched.
  if (op_->nEndWrite(&closeError, result == 0) != 0 && result == 0) {
    result = -1;
    error = closeError;
  }
  if (result != 0) {
    if (error == 0 || error == -1) error = kUtListMsgCannotChange;
    ShowError(view_, error, op_->TargetName());
    // The request itself failed: the remaining words are left as they are.
    Finish(kUtListDlgOk);
    return;
  }
  CUtListPager& pager = op_->Pager();
  // If the record was evicted or reused, the cache is left alone although the dictionary has
  // changed.
  if (pager.bHolds(item.rec, old)) {
    if (edited.yomi == old.yomi) {
      pager.nRewriteRecord(item.rec, edited);
    } else {
      // The old word goes first, so the range is measured on the words that remain. With ｱ to ｵ
      // cached, ｲｲ is inserted, but ｶ is not: uncached words could lie between ｵ and it, and the
      // list would show a gap as if it were complete.
      pager.RemoveRecord(item.rec);
      const std::vector<UtListWord> cached = pager.CachedWords();
      if (!cached.empty() && edited.yomi >= cached.front().yomi &&
          edited.yomi <= cached.back().yomi) {
        pager.nInsertAtReading(edited);
      }
    }
  }
  item.handled = true;
  item.word = edited;
  ++changed_;
  Advance();
}

// --- Delete -----------------------------------------------------------------------------------

void CUtListDeleteDlgLogic::OnInit() {
  view_->EnableDeleteAll(items_.size() > 1);
  if (items_.empty()) {
    ended_ = true;
    view_->End(0);
    return;
  }
  Show();
}

void CUtListDeleteDlgLogic::Show() {
  const UtListWord& w = items_[pos_].word;
  // The name may be null, and a u16string cannot be built from a null pointer.
  const char16_t* name = UtGetHinshiName(w.hinshi, kUtGen13);
  view_->ShowWord(w.hyoki, FullWidthYomi(w.yomi).GetWide(), name != nullptr ? name : u"",
                  UtListKindName(w.kind));
  view_->SetFocusTo(kUtListDlgNo);
}

void CUtListDeleteDlgLogic::Advance() {
  ++pos_;
  if (pos_ >= items_.size()) {
    ended_ = true;
    // Unlike the modify dialog, the result is the count of deleted words, not a button code.
    view_->End(deleted_);
    return;
  }
  Show();
}

bool CUtListDeleteDlgLogic::bDeleteCurrent() {
  UtListDlgItem& item = items_[pos_];
  int32_t error = 0;
  bool ok = op_->nBeginWrite(&error) == 0;
  if (ok) {
    CUtRequestGuard guard(UtRequestLock());
    UTREQUEST& r = UtRequest();
    FillWord(&r.word1, item.word);
    // Replaces the cached kind that FillWord has just stored, so it must stay after that call.
    r.word1.nKind = kUtListAllKinds;
    int32_t msg = 0;
    if (nUtDicCommand(UTREQ_DELETEWORD, &msg, op_->Engine()) != 0) {
      ok = false;
      // A failure the engine names keeps its own message (a word deleted meanwhile is "該当する
      // 単語はありません"); only an unnamed one becomes "削除できませんでした".
      error = msg == -1 || msg == 0 || msg == kMsgNoMoreForReading ? kUtListMsgCannotDelete : msg;
    }
    int32_t closeError = 0;
    if (op_->nEndWrite(&closeError, ok) != 0 && ok) {
      ok = false;
      error = closeError;
    }
  }
  if (!ok) {
    ShowError(view_, error, op_->TargetName());
    // Ends the dialog here, so callers only have to return; words deleted earlier still count in
    // the result.
    ended_ = true;
    view_->End(deleted_);
    return false;
  }
  item.handled = true;
  ++deleted_;
  CUtListPager& pager = op_->Pager();
  if (pager.bHolds(item.rec, item.word)) pager.RemoveRecord(item.rec);
  return true;
}

void CUtListDeleteDlgLogic::OnYes() {
  if (ended_) return;
  // After a failure the dialog has already ended, and Advance would end it again or show another
  // word.
  if (bDeleteCurrent()) Advance();
}

void CUtListDeleteDlgLogic::OnNo() {
  if (ended_) return;
  Advance();
}

// Starts at the current word: with five selected and the first answered no, the other four are
// deleted. pos_ is moved directly so that no word is shown in between.
void CUtListDeleteDlgLogic::OnAll() {
  if (ended_) return;
  while (pos_ < items_.size()) {
    if (!bDeleteCurrent()) return;
    ++pos_;
  }
  ended_ = true;
  view_->End(deleted_);
}

void CUtListDeleteDlgLogic::OnCancel() {
  if (ended_) return;
  ended_ = true;
  view_->End(deleted_);
}

}  // namespace ovra::dicutil
