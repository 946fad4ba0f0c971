/*
 * Runs the word list page without owning its window: it picks and checks the dictionary, starts
 * searches, decides between cache and engine and works out which paging buttons are on. After
 * nBeginSearch succeeds, each read goes through OnBeforeRead, nReadPage and OnListRead, with
 * lastEnd_ and readError_ carrying the outcome to the last step. The paging calls and nAfterEdit
 * only return a code that tells the caller to show, read or search again. last_ keeps the button
 * state of the last display and also steers later decisions, so it is reset together with the
 * cache. Edits run between nBeginWrite and nEndWrite.
 */
#include "tools/dicutil/pages/listedit/ut_list_edit_op.h"

#include <cstring>

#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/ut_hinshi.h"
#include "tools/dicutil/ut_operations.h"
#include "tools/dicutil/ut_settings.h"
#include "tools/dicutil/ut_strings.h"
#include "tools/dicutil/ut_word_key.h"

namespace ovra::dicutil {

namespace {

// Counted in narrow bytes. A longer start reading is treated as none, so the search begins at the
// head of the dictionary.
constexpr int kMaxStartYomiBytes = 64;

// Case-blind comparison of the ASCII letters of two names (dictionary paths).
bool SameName(const std::u16string& a, const std::u16string& b) {
  // Only a to z are folded: User.dic equals USER.DIC, while full-width or accented letters must
  // match exactly. Folding keeps the length, so different sizes settle it at once.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
    if (y >= u'a' && y <= u'z') y = char16_t(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::u16string FullWidth(const std::string& halfYomi) {
  CDualString full{UtYomiToFullWidth(halfYomi, false)};
  return full.GetWide();
}

}  // namespace

// The parts are reading, written form, word class, kind mark and comment mark. A class without a
// name and a kind other than registered or automatic leave their part empty.
UtListRowText UtListRowParts(const UtListWord& word) {
  UtListRowText row;
  row.part[0] = FullWidth(word.yomi);
  row.part[1] = word.hyoki;
  if (const char16_t* name = UtGetHinshiName(word.hinshi, kUtGen13)) row.part[2] = name;
  if (word.kind == kUtKindRegistered) row.part[3] = u"*";
  if (word.kind == kUtKindAuto) row.part[3] = u"$";
  if (word.comment != 0) row.part[4] = u"#";
  return row;
}

std::u16string UtListKindName(int kind) {
  if (kind == kUtKindSystem) return u"ｼｽﾃﾑ単語";
  if (kind == kUtKindRegistered) return u"登録単語";
  // Every kind that is neither system nor registered ends up here.
  return u"自動登録単語";
}

CUtListEditOp::CUtListEditOp() {
  // All 41 flags start switched on; the entry behind them is kept at 0, here and in
  // SetSearchConditions.
  std::memset(flags_, 1, sizeof flags_);
  flags_[41] = 0;
}

// Can return null when there is no session, so callers test it before use. The engine belongs to
// the session.
CDicEngine* CUtListEditOp::Engine() const {
  CUtDicSession* s = UtCreateDicSession();
  return s != nullptr ? &s->Engine(kUtGen13) : nullptr;
}

int32_t CUtListEditOp::nTargetGeneration() const {
  return target_.nCustom != 0 ? target_.nCustomFormat : target_.nGeneration;
}

// Target and name are replaced together, because later searches compare the text in the view with
// targetName_.
void CUtListEditOp::SetTarget(const CUtTargetDic& target) {
  target_ = target;
  targetName_ = target_.GetDicName();
}

void CUtListEditOp::ShowFailure(CUtListEditView* view, int32_t error, const CDualString& name,
                                bool beep) {
  // A sharing violation beeps whatever the beep argument says, and its text names the dictionary.
  if (error == kUtMsgSharingViolation) {
    view->Beep();
    view->nMessageBox(UtSharingText(name), kUtBoxError, 0);
    return;
  }
  if (beep) view->Beep();
  view->nMessageBox(UtMessageText(error), kUtBoxWarning, 0);
}

bool CUtListEditOp::bOnCreate(CUtListEditView* view) {
  CUtDicSession* s = UtCreateDicSession();
  CUtTargetDic target;
  if (s != nullptr) {
    target.nGeneration = kUtGen13;
    target.nSetNo = s->Table(kUtGen13).nCurrentSet;
    target.nSetDicPath(s->GetStartTarget(), kUtGen13);
  }
  SetTarget(target);
  pager_.Clear();

  std::u16string saved;
  int kinds = 0, commentOnly = 0;
  UtReadListEditSetting(&saved, &kinds, &commentOnly);
  CDualString savedText{saved};
  const std::string& narrow = savedText.GetNarrow();
  char half[80] = {};
  startYomi_.clear();
  // A saved reading that is too long or fails the check is dropped without a message, and the page
  // opens with an empty start.
  if (!narrow.empty() && narrow.size() <= size_t(kMaxStartYomiBytes) &&
      nUtCheckYomiA(narrow.c_str(), half) == 0) {
    startYomi_ = half;
  }
  // Unknown bits are masked off. If no kind is left, as with a saved 0, all kinds are used, since
  // an empty filter would list nothing.
  kinds_ = (kinds & kUtListAllKinds) != 0 ? (kinds & kUtListAllKinds) : kUtListAllKinds;
  commentOnly_ = commentOnly != 0 ? 1 : 0;
  pager_.SetFilter(kinds_, flags_, commentOnly_ != 0);

  int32_t error = 0;
  const bool ok = target_.nCheckVersion(2, &error, false) == 0;
  targetName_ = target_.GetDicName();
  view->SetDicText(targetName_);
  // The first search tests the target again.
  targetChecked_ = false;
  startupFailed_ = !ok;
  if (ok) view->SetStartYomi(CDualString(FullWidth(startYomi_)));
  return ok;
}

// Returns 0 or the message number. On failure the name and the view stay as they were and no box
// is shown.
int CUtListEditOp::OnRefreshView(CUtListEditView* view) {
  int32_t error = 0;
  if (target_.nCheckVersion(2, &error, false) != 0) {
    errorId_ = error;
    return error;
  }
  targetName_ = target_.GetDicName();
  view->SetDicText(targetName_);
  return 0;
}

bool CUtListEditOp::bOnDicSetting(CUtListEditView* view) {
  // The dialog works on a copy, so target_ stays valid when the user cancels or the check fails.
  // After a failed check the dialog opens again with the same copy.
  CUtTargetDic copy = target_;
  CDualString typed;
  view->GetDicText(&typed);
  const std::u16string typedName = typed.GetWide();
  CDualString old = targetName_;
  const std::u16string oldName = old.GetWide();
  if (!typedName.empty()) copy.nSetDicPath(typed, -1);
  for (;;) {
    const int answer = view->nRunDicSetting(&copy);
    if (answer == 1) return false;
    if (answer < 0) {
      view->nMessageBox(UtMessageText(kUtListMsgOutOfMemory), kUtBoxError, 0);
      return false;
    }
    int32_t error = 0;
    if (copy.nCheckVersion(2, &error, true) == 0) {
      CDualString newName = copy.GetDicName();
      // Compared with both the old name and the typed text. If the list shows A, the user types B
      // and then picks A, the name equals the old one but not the text, and the list still starts
      // afresh.
      const bool changed = !SameName(newName.GetWide(), oldName) ||
                           !SameName(newName.GetWide(), typedName);
      SetTarget(copy);
      targetChecked_ = true;
      view->SetDicText(targetName_);
      if (changed) {
        ResetCache();
        view->ResetList();
      }
      return changed;
    }
    errorId_ = error;
    ShowFailure(view, error, copy.GetDicName(), true);
  }
}

// Drops the cache as soon as the text names another dictionary; target_ itself changes later, in
// nBeginSearch.
bool CUtListEditOp::bDicTextChanged(CUtListEditView* view) {
  CDualString typed;
  view->GetDicText(&typed);
  CDualString name = targetName_;
  if (SameName(typed.GetWide(), name.GetWide())) return false;
  ResetCache();
  return true;
}

void CUtListEditOp::ResetCache() {
  pager_.Clear();
  last_ = UtListDisplay{};
  readState_ = 0;
}

void CUtListEditOp::SetSearchConditions(int kinds, const uint8_t* flags41, int commentOnly) {
  kinds_ = kinds;
  // flags41 must point to at least 41 bytes.
  std::memcpy(flags_, flags41, 41);
  flags_[41] = 0;
  commentOnly_ = commentOnly != 0 ? 1 : 0;
  startupFailed_ = false;
  pager_.SetFilter(kinds_, flags_, commentOnly_ != 0);
  // The cached words were picked under the old conditions and cannot be mixed with new ones.
  ResetCache();
}

// Returns 0 when the pager is ready for the first read, otherwise the message number, which is
// also left in errorId_. No word is read here.
int CUtListEditOp::nBeginSearch(CUtListEditView* view) {
  errorId_ = 0;
  pager_.StopFlag() = 0;
  CDualString text;
  view->GetDicText(&text);
  if (text.GetWide().empty()) {
    errorId_ = kUtListMsgDicEmpty;
    view->Beep();
    return errorId_;
  }
  CDualString name = targetName_;
  // This comparison is exact, while the one that drops the cache ignores ASCII case. Typing
  // USER.DIC for user.dic therefore tests the dictionary again but keeps the cache.
  if (!targetChecked_ || text.GetNarrow() != name.GetNarrow()) {
    CUtTargetDic copy = target_;
    copy.nSetDicPath(text, -1);
    int32_t error = 0;
    if (copy.nCheckVersion(2, &error, false) != 0) {
      errorId_ = error;
      ShowFailure(view, error, text, true);
      // The new name was only tried on the copy, so the view goes back to the target still in
      // force.
      view->SetDicText(targetName_);
      return errorId_;
    }
    if (!SameName(copy.GetDicName().GetWide(), name.GetWide())) ResetCache();
    SetTarget(copy);
    targetChecked_ = true;
  }

  CDualString start;
  view->GetStartYomi(&start);
  std::string half;
  const std::string& typed = start.GetNarrow();
  if (!typed.empty() && typed.size() <= size_t(kMaxStartYomiBytes)) {
    char folded[80] = {};
    const int code = nUtCheckYomi(typed.c_str(), folded);
    if (code != 0) {
      errorId_ = code;
      view->Beep();
      view->nMessageBox(UtMessageText(code), kUtBoxWarning, 0);
      return errorId_;
    }
    half = folded;
  }
  startYomi_ = half;
  // Saved before the last check, so the start reading and conditions are kept even if the
  // dictionary is refused below.
  UtWriteListEditSetting(FullWidth(startYomi_), kinds_, commentOnly_);

  // The check request again: the dictionary may have changed since it was chosen, and one of
  // an older generation is not listed.
  int32_t error = 0;
  if (target_.nCheckVersion(2, &error, false) != 0) {
    errorId_ = error;
    // Clearing this makes the next search test the target again even if its name has not changed.
    targetChecked_ = false;
    ShowFailure(view, error, targetName_, true);
    ResetCache();
    return errorId_;
  }
  if (nTargetGeneration() < kUtGen12) {
    errorId_ = kUtMsgNotCurrentDic;
    targetChecked_ = false;
    ShowFailure(view, errorId_, targetName_, true);
    ResetCache();
    return errorId_;
  }
  pager_.SetFilter(kinds_, flags_, commentOnly_ != 0);
  pager_.BeginSearch(startYomi_);
  last_ = UtListDisplay{};
  return 0;
}

// Must run before each nReadPage: it clears the stop flag and the error left by the previous read.
void CUtListEditOp::OnBeforeRead() {
  readState_ = 1;
  readError_ = 0;
  pager_.StopFlag() = 0;
  // While the dictionary is in use the input method must not take it for its last target.
  if (nTargetGeneration() >= kUtGen12) UtClearTargetDic();
}

// Opens the target, reads one page and closes it, without touching the view. Messages are left to
// OnListRead, which finds the outcome in lastEnd_ and readError_.
int CUtListEditOp::nReadPage() {
  CDicEngine* engine = Engine();
  int32_t error = 0;
  if (engine == nullptr || target_.nBeginAccess(0, &error, engine) != 0) {
    // An access that fails without giving a number is reported as a general read failure, so
    // readError_ is not left at 0.
    readError_ = engine == nullptr ? kUtListMsgOutOfMemory : error != 0 ? error : kUtMsgReadWriteFailed;
    lastEnd_ = kUtListFailed;
    return lastEnd_;
  }
  lastEnd_ = pager_.nRead(engine);
  if (lastEnd_ == kUtListFailed) readError_ = pager_.nErrorId();
  // Kept apart from readError_: the page has been read, and a failure while closing does not
  // change its result.
  int32_t closeError = 0;
  target_.nEndAccess(&closeError, engine, false);
  return lastEnd_;
}

UtListDisplay CUtListEditOp::OnListRead(int atEnd, int stopped, CUtListEditView* view) {
  readState_ = 2;
  // Counterpart of the UtClearTargetDic in OnBeforeRead. It comes before the result is looked at,
  // so the input method gets its target back after a failed read too.
  if (nTargetGeneration() >= kUtGen12) UtWriteTargetDic(CDualString(targetName_).GetWide());
  UtListDisplay d;
  d.rows = pager_.Rows();
  if (lastEnd_ == kUtListFailed) {
    errorId_ = readError_ != 0 ? readError_ : kUtMsgReadWriteFailed;
    ShowFailure(view, errorId_, targetName_, true);
    // With rows on screen both directions stay open, so the user can try again; without rows there
    // is nothing to page from.
    d.prevEnabled = d.nextEnabled = !d.rows.empty();
    last_ = d;
    return d;
  }
  const bool forward = pager_.nDirection() != kUtListBackward;
  const size_t cached = pager_.CachedWords().size();
  // A forward search from the head that reached the end with less than a page cached has the whole
  // list on screen, so both buttons stay off. With a start reading this does not hold, as words
  // may come before it.
  if (forward && cached < size_t(kUtListRows) && stopped == 0 && startYomi_.empty() &&
      lastEnd_ == kUtListAtEnd) {
    d.searchDone = true;
  } else if (atEnd != 0) {
    d.searchDone = true;
    // At an end only the way back is open: previous after reading forward, next after reading
    // backward.
    d.prevEnabled = forward;
    d.nextEnabled = !forward;
  } else {
    d.prevEnabled = d.nextEnabled = true;
  }
  last_ = d;
  return d;
}

// For showing the cache again after an edit: current rows with the buttons of the last display,
// but without the notice that the search has ended.
UtListDisplay CUtListEditOp::CacheDisplay() const {
  UtListDisplay d = last_;
  d.rows = pager_.Rows();
  d.searchDone = false;
  return d;
}

// An empty cache gives no place to continue from, so the search has to start again; otherwise the
// page comes from the cache or from a read.
int CUtListEditOp::nNextPage() {
  if (pager_.nRecordCount() == 0) return kUtListSearchAgain;
  if (pager_.bNextPage()) {
    // More words after the cache's end may exist: 前を検索 leads back into the cache.
    last_.prevEnabled = true;
    last_.nextEnabled = true;
    return kUtListShow;
  }
  return kUtListRead;
}

int CUtListEditOp::nPrevPage() {
  if (pager_.nRecordCount() == 0) return kUtListSearchAgain;
  if (pager_.bPrevPage()) {
    // The page just left lies after this one, and earlier words may still be in the dictionary, so
    // both directions are open.
    last_.prevEnabled = true;
    last_.nextEnabled = true;
    return kUtListShow;
  }
  return kUtListRead;
}

// Decides how to fill the page once words have been changed or deleted. A page that is still full
// is just shown; a short one is refilled by a read if more words may follow.
int CUtListEditOp::nAfterEdit() {
  if (pager_.nRecordCount() == 0) {
    // Nothing cached: more words may still follow the page that was emptied.
    if (last_.nextEnabled) return kUtListSearchAgain;
    ResetCache();
    return kUtListEmpty;
  }
  if (pager_.nWordsFromShown() >= kUtListRows) return kUtListShow;
  if (last_.nextEnabled && pager_.bPrepareRefill()) return kUtListRead;
  // Everything from the shown position on is gone and nothing can be read after it, so the page
  // moves back to the last cached words.
  if (pager_.nFirstShown() == kUtListEnd || pager_.nWordsFromShown() == 0) pager_.ShowLastPage();
  return kUtListShow;
}

// Adds a new word to the cache only where its place in the cached run is certain. Elsewhere it is
// left out, since a gap could lie between it and the cached words; a later read finds it in the
// dictionary.
void CUtListEditOp::ApplyRegistered(const UtListWord& word) {
  const std::vector<UtListWord> cached = pager_.CachedWords();
  if (cached.empty()) return;
  const std::string& first = cached.front().yomi;
  const std::string& lastYomi = cached.back().yomi;
  // Measured before the insertion, which can itself fill the page.
  const bool shortPage = pager_.nWordsFromShown() < kUtListRows;
  const bool inside = word.yomi >= first && word.yomi <= lastYomi;
  // A word after the last cached one belongs to the list only when the list ends there.
  const bool afterShortEnd = shortPage && !last_.nextEnabled && word.yomi > lastYomi;
  // Before the first cached word there is room only if the cache begins where the search began.
  // With start ｶ and a first cached ｻ, a new ｷ goes in, while ｱ lies outside the search.
  const bool beforeHead = pager_.bHeadIsSearchStart() && word.yomi < first &&
                          word.yomi >= startYomi_;
  if (!inside && !afterShortEnd && !beforeHead) return;
  // Copied before the insertion, because the new word is compared with the row that was on top
  // until now.
  const std::vector<UtListWord> rows = pager_.Rows();
  pager_.nInsertAtReading(word);
  // On a short page a word that sorts before it still shows: the page starts at the cache's
  // first word.
  if (shortPage && !rows.empty() && word.yomi < rows.front().yomi && pager_.bHeadIsSearchStart()) {
    pager_.ShowFromFirst();
  }
  // The new word pushed the last row off the page, so there is now something to page forward to.
  if (pager_.nWordsFromShown() > kUtListRows) last_.nextEnabled = true;
}

// Opens the target for changes; each successful call needs a matching nEndWrite. Without an engine
// it returns -1 with the number in *error.
int CUtListEditOp::nBeginWrite(int32_t* error) {
  CDicEngine* engine = Engine();
  if (engine == nullptr) {
    *error = kUtListMsgOutOfMemory;
    return -1;
  }
  return target_.nBeginAccess(2, error, engine);
}

int CUtListEditOp::nEndWrite(int32_t* error, bool changed) {
  CDicEngine* engine = Engine();
  // Without an engine nBeginWrite could not have opened anything, so there is nothing to close.
  if (engine == nullptr) return 0;
  {
    CUtRequestGuard guard(UtRequestLock());
    int32_t msg = 0;
    // Sent under the request lock while the target is still open. Its result is not used; the
    // return value comes from nEndAccess, which is also told whether anything changed.
    nUtDicCommand(UTREQ_NONE, &msg, engine);
  }
  return target_.nEndAccess(error, engine, changed);
}

}  // namespace ovra::dicutil
