/*
 * Merges the examples of one dictionary into another. bExecute checks the page and runs the
 * progress dialog; the job behind it goes through RunStep, where each step does a small piece of
 * work and sets the next state, while OnProgress shows the outcome. Read dictionaries of version
 * 10 and up are merged by batch requests, older ones example by example, with a batch pass added
 * when learned information is wanted. Requests share one block, so a step takes the lock and sets
 * target and handle again before using it.
 */
#include "tools/dicutil/pages/yoreimerge/ut_yorei_merge_op.h"

#include <cstring>

#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/ut_settings.h"

namespace ovra::dicutil {

namespace {

// States of the job: the steps put them in m_nNextState, and RunStep and OnProgress branch on
// them.
constexpr int kStateOpen = 0;
constexpr int kStateMerge = 1;
constexpr int kStateFinish = 4;
constexpr int kMsgCannotAdd = 25;
constexpr int kMsgDiskFull = 28;
constexpr int kMsgReadingFull = 31;
constexpr int kMsgSameDic = 24;
constexpr int kMsgReadEmpty = 57390;
constexpr int kMsgWriteEmpty = 57391;
// Items for SetFocusTo; -1 stands for no particular item.
constexpr int kFocusRead = 0;
constexpr int kFocusWrite = 1;
// Parts of speech whose older meaning spans several codes of the write dictionary.
constexpr int kPersonOther = 4;  // 固有人他: 固有人姓, 固有人名, 固有人他 (2-4)
constexpr int kSuffix = 21;      // 接尾語: 接尾語, 助数詞 (21-22)

std::string Narrow(const CDualString& text) {
  CDualString copy = text;
  return copy.GetNarrow();
}

}  // namespace

CUtYoreiMergeOp::CUtYoreiMergeOp() {
  write_.nGeneration = kUtGen13;
  read_.nGeneration = kUtGen13;
  ResetRun(0);
}

CUtYoreiMergeOp::~CUtYoreiMergeOp() = default;

// Only the two empty-name errors belong to one item for certain; any other id gives -1.
int CUtYoreiMergeOp::nFocusOfError(int id) {
  if (id == kMsgReadEmpty) return kFocusRead;
  if (id == kMsgWriteEmpty) return kFocusWrite;
  return -1;
}

// For a custom dictionary the format found by the check counts, and a negative, unknown one is
// taken as generation 13. Format 9 thus leads to single examples, an unknown format to the batch.
int CUtYoreiMergeOp::nReadVersion() {
  if (read_.nCustom != 0) return read_.nCustomFormat >= 0 ? read_.nCustomFormat : kUtGen13;
  return read_.nGeneration;
}

// Decides whether the write dictionary goes into the target dictionary setting. Unlike in
// nReadVersion, an unknown format of a custom dictionary does not count as current here: -1 is
// below 12.
bool CUtYoreiMergeOp::bRemembersWrite() {
  return write_.nCustom != 0 ? write_.nCustomFormat >= 12 : write_.nGeneration == kUtGen13;
}

// This and the next three methods are the operation's way to the engine. They are virtual, so a
// derived class can replace single answers and leave the rest of the run as it is.
int CUtYoreiMergeOp::nInitOwnEngine() { return nUtInitOwnEngine(&own_); }

int CUtYoreiMergeOp::nCheckTarget(CUtTargetDic* target, int handleKind, int32_t* error,
                                  bool ownGen) {
  return target->nCheckVersion(handleKind, error, ownGen);
}

// handleKind matters only when access begins: 0 for the read dictionary, 2 for the write
// dictionary. Ending access ignores it.
int CUtYoreiMergeOp::nAccess(CUtTargetDic* target, bool begin, int handleKind, int32_t* error) {
  return begin ? target->nBeginAccess(handleKind, error, &own_)
               : target->nEndAccess(error, &own_, true);
}

int CUtYoreiMergeOp::nRequest(int type, int32_t* msg) {
  // Source and target of a batch are both in the own engine.
  return nUtDicCommand(type, msg, &own_, &own_);
}

// --- The page ---------------------------------------------------------------------------------

bool CUtYoreiMergeOp::bFail(CUtYoreiMergeView* view, int error, int focus, bool message) {
  // Stores the error before anything is shown and returns false, so a check can end with one
  // return statement.
  m_nErrorId = error;
  view->Beep();
  if (message) view->nMessageBox(UtMessageText(error), kUtBoxWarning, 0);
  view->SetFocusTo(focus);
  return false;
}

// Checks run in a fixed order and the first failure ends them: both names, the read dictionary,
// the write dictionary, then whether they are the same. The learned flag is taken over here too,
// and the job later relies on it.
bool CUtYoreiMergeOp::bCheckSettings(CUtYoreiMergeView* view) {
  m_nErrorId = 0;
  CDualString readText, writeText;
  view->GetReadDicText(&readText);
  view->GetWriteDicText(&writeText);
  learned_ = view->bGetMergeLearned() ? 1 : 0;
  if (Narrow(readText).empty()) return bFail(view, kMsgReadEmpty, kFocusRead, false);
  if (Narrow(writeText).empty()) return bFail(view, kMsgWriteEmpty, kFocusWrite, false);
  read_.nSetDicPath(readText, -1);
  write_.nSetDicPath(writeText, -1);

  int32_t error = 0;
  if (nCheckTarget(&read_, 0, &error, true) != 0) {
    // A dictionary in use elsewhere gets a text with its name and an error box without a beep, so
    // it does not go through bFail.
    if (error == kUtMsgSharingViolation) {
      m_nErrorId = error;
      view->nMessageBox(UtSharingText(readText), kUtBoxError, 0);
      view->SetFocusTo(kFocusRead);
      return false;
    }
    // An older dictionary is read as it is, down to generation 8.
    const bool older = error == kUtMsgNotCurrentDic;
    // Not being current is accepted from format 8 on, and the code then falls through to the write
    // check. Format 7 is reported as a wrong version, any other error under its own id.
    if (!older || read_.nCustomFormat < 8) {
      return bFail(view, older ? kUtMsgWrongVersion : error, kFocusRead, true);
    }
  }
  // An accepted older read dictionary leaves its error in the variable, so it is reset before the
  // write check.
  error = 0;
  if (nCheckTarget(&write_, 2, &error, false) != 0) {
    if (error == kUtMsgSharingViolation) {
      m_nErrorId = error;
      view->nMessageBox(UtSharingText(writeText), kUtBoxError, 0);
      view->SetFocusTo(kFocusWrite);
      return false;
    }
    return bFail(view, error, kFocusWrite, true);
  }
  if (read_.bIsSameDic(write_)) return bFail(view, kMsgSameDic, kFocusWrite, true);
  return true;
}

// True means that the checks passed and the dialog was called, not that the merge succeeded. The
// outcome is in bCompleted and nGetErrorId.
bool CUtYoreiMergeOp::bExecute(CUtYoreiMergeView* view) {
  if (!bCheckSettings(view)) return false;
  // Without an instance of its own the engine would answer nothing: no run.
  if (const int init = nInitOwnEngine(); init != 0) {
    m_nErrorId = init;
    view->Beep();
    view->nMessageBox(UtMessageText(init), kUtBoxError, 0);
    return false;
  }
  CUtDicSession* session = UtCreateDicSession();
  if (session == nullptr) return bFail(view, kUtMsgNoMemory, -1, true);
  session->bSetupEngineDicSets(&own_, &session->Table(kUtGen13), UtImeOptions());
  ResetRun(0);
  contMode_ = 0;
  // -1 means no merge request has been answered yet; until then OnProgress shows no percentage in
  // the merge state.
  readResult_ = -1;
  pass_ = 1;
  placed_ = 0;
  failedAccess_ = 0;
  readOpen_ = writeOpen_ = 0;
  // The setting is cleared for the duration of the run. StepFinish writes it back after completion
  // or cancellation, so a run ended by an error leaves it cleared.
  if (bRemembersWrite()) UtClearTargetDic();
  if (view->nRunProgressDlg() == -1) {
    view->nMessageBox(UtMessageText(kUtMsgNoMemory), kUtBoxError, 0);
  }
  return true;
}

// Works on a copy of the target, so a cancelled dialog or a refused choice leaves read_ or write_
// unchanged. After a refused choice the dialog opens again with that copy, until a choice passes
// or the user gives up.
void CUtYoreiMergeOp::RunDicSetting(CUtYoreiMergeView* view, bool read) {
  CUtTargetDic copy = read ? read_ : write_;
  CDualString text;
  if (read) {
    view->GetReadDicText(&text);
  } else {
    view->GetWriteDicText(&text);
  }
  // A name typed on the page replaces the stored one in the copy, so the dialog starts from what
  // the page shows.
  if (!Narrow(text).empty()) copy.nSetDicPath(text, -1);
  for (;;) {
    const int result = view->nRunDicSetting(&copy, read ? 1 : 0);
    // 1 leaves without a change, 0 hands over a choice to be checked, and anything else is
    // reported as lack of memory.
    if (result == 1) return;
    if (result != 0) {
      view->nMessageBox(UtMessageText(kUtMsgNoMemory), kUtBoxError, 0);
      return;
    }
    int32_t error = 0;
    // Kind 0 is used for both dictionaries at this point; the write dictionary is checked with
    // kind 2 only when the merge is started. The older formats from 8 on are accepted for reading
    // alone.
    const bool ok = nCheckTarget(&copy, 0, &error, true) == 0 ||
                    (read && error == kUtMsgNotCurrentDic && copy.nCustomFormat >= 8);
    if (ok) {
      m_nErrorId = 0;
      if (read) {
        read_ = copy;
        view->SetReadDicText(copy.GetDicName());
      } else {
        write_ = copy;
        view->SetWriteDicText(copy.GetDicName());
      }
      return;
    }
    if (read && error == kUtMsgNotCurrentDic) error = kUtMsgWrongVersion;
    m_nErrorId = error;
    view->Beep();
    if (error == kUtMsgSharingViolation) {
      view->nMessageBox(UtSharingText(copy.GetDicName()), kUtBoxError, 0);
    } else {
      view->nMessageBox(UtMessageText(error), kUtBoxWarning, 0);
    }
  }
}

// --- The job ----------------------------------------------------------------------------------

void CUtYoreiMergeOp::RunStep(int, int state) {
  switch (state) {
    case kStateOpen: StepOpen(); return;
    case kStateMerge: StepMerge(); return;
    // The finish is the default, so an unexpected state also closes the dictionaries and ends the
    // job.
    default: StepFinish(); return;
  }
}

// Opens the read dictionary first and then the write dictionary. The flags tell CloseBoth what is
// open, and failedAccess_ (1 read, 2 write) tells OnProgress which name to show.
bool CUtYoreiMergeOp::bOpenBoth() {
  int32_t error = 0;
  readKind_ = writeKind_ = 0;
  CUtRequestGuard guard(UtRequestLock());
  if (nAccess(&read_, true, 0, &error) != 0) {
    failedAccess_ = 1;
  } else {
    readOpen_ = 1;
    // The handle must be saved at once, because opening the write dictionary puts its own into the
    // same field.
    readKind_ = UtRequest().nHandleKind;
    if (nAccess(&write_, true, 2, &error) == 0) {
      writeOpen_ = 1;
      writeKind_ = UtRequest().nHandleKind;
      return true;
    }
    failedAccess_ = 2;
    // The read dictionary stays open until the finish closes both.
  }
  // A failure that brings no code still gets one; with 0 OnProgress would show nothing.
  m_nErrorId = error != 0 ? error : kUtMsgReadWriteFailed;
  return false;
}

void CUtYoreiMergeOp::CloseBoth() {
  // Their errors change nothing: what was merged is in the write dictionary already.
  int32_t error = 0;
  CUtRequestGuard guard(UtRequestLock());
  if (readOpen_ != 0) {
    // The block holds whichever handle was used last, so each dictionary's own is put back before
    // its access ends.
    UtRequest().nHandleKind = readKind_;
    nAccess(&read_, false, 0, &error);
  }
  if (writeOpen_ != 0) {
    UtRequest().nHandleKind = writeKind_;
    nAccess(&write_, false, 2, &error);
  }
  // With the flags cleared a second call does nothing. The finish needs this when the second pass
  // has closed both and could not open the read dictionary again.
  readOpen_ = writeOpen_ = 0;
  readKind_ = writeKind_ = 0;
}

void CUtYoreiMergeOp::StepOpen() {
  if (!bOpenBoth()) {
    m_nNextState = kStateFinish;
    return;
  }
  // Version 10 and up lets the engine merge in batches; 8 and 9 go example by example.
  listMode_ = nReadVersion() >= 10 ? 1 : 0;
  contMode_ = 0;
  m_nNextState = kStateMerge;
}

// Limits the engine's value to 0-100 and, if an older dictionary has a learned pass to come, gives
// each pass half the bar. 40 in the first pass shows as 20, 60 in the second as 80.
void CUtYoreiMergeOp::ShowPercent(int engineValue) {
  if (engineValue < 0) engineValue = 0;
  if (engineValue > 100) engineValue = 100;
  const bool twoPasses = nReadVersion() < 10 && learned_ != 0;
  SetPercentValue(!twoPasses ? engineValue
                  : pass_ == 1 ? engineValue / 2
                               : 50 + engineValue / 2);
}

void CUtYoreiMergeOp::StepMerge() {
  if (listMode_ != 0) {
    StepList();
  } else {
    StepOneExample();
  }
}

// Sends one batch request per step, so the job can show progress and be stopped between them.
// contMode_ tells the engine how to go on: 0 from the start, 2 after result 0, 3 after result 1.
void CUtYoreiMergeOp::StepList() {
  int result;
  int32_t engineError = 0;
  {
    CUtRequestGuard guard(UtRequestLock());
    UTREQUEST& r = UtRequest();
    r.target = read_.GetDescriptor();
    r.nHandleKind = readKind_;
    r.nValue1 = contMode_;
    r.nValue2 = writeKind_;
    // The second pass of an older dictionary exists to carry the learned information, so it
    // passes the flag as a newer dictionary's pass does.
    r.nValue3 = nReadVersion() >= 10 || pass_ == 2 ? learned_ : 0;
    int32_t msg = 0;
    result = nRequest(UTREQ_LISTYOREI, &msg);
    // Copied while the lock is held, since a later request may overwrite the block.
    engineError = r.nLastError;
    ShowPercent(r.nValue4);
  }
  readResult_ = result;
  switch (result) {
    case 0: contMode_ = 2; return;
    case 1: contMode_ = 3; return;
    case 2: EndPass(); return;
    default: break;
  }
  switch (engineError) {
    case 9:   // the example is there already
    case 12:  // no more room under that reading
    case 14:
      // These refusals concern single examples, so the batch goes on behind them as after a
      // success.
      readResult_ = 3;
      contMode_ = 2;
      return;
    // The request failed but the engine names no error; the general message is used so that the
    // run does not end silently.
    case 0: m_nErrorId = kMsgCannotAdd; break;
    case 11: m_nErrorId = kMsgDiskFull; break;
    case 15: m_nErrorId = kMsgReadingFull; break;
    default: m_nErrorId = kUtMsgReadWriteFailed; break;
  }
  m_nNextState = kStateFinish;
}

// Picks the code under which the write dictionary holds the word, or 0 if there is none. found has
// one flag per code from 1 to 41, at index code - 1. For code 4 the codes 2, 3 and 4 are tried in
// turn: with only the flag of 3 set the result is 3, with 2 and 4 set it is 2.
int CUtYoreiMergeOp::nMapHinshi(int code, const uint8_t* found) const {
  auto held = [found](int c) { return c >= 1 && c <= 41 && found[c - 1] != 0; };
  if (code == kPersonOther) {
    for (int c = 2; c <= 4; ++c) if (held(c)) return c;
    return 0;
  }
  if (code == kSuffix) {
    for (int c = 21; c <= 22; ++c) if (held(c)) return c;
    return 0;
  }
  return held(code) ? code : 0;
}

// Looks a word up in the write dictionary and returns its part-of-speech flags. The caller must
// hold the request lock, and must have saved what it needs, because target, handle and word1 of
// the block are overwritten.
bool CUtYoreiMergeOp::bFindWord(const UTWORDBUF& word, uint8_t* found) {
  UTREQUEST& r = UtRequest();
  r.target = write_.GetDescriptor();
  r.nHandleKind = writeKind_;
  r.word1 = word;
  // No single code is asked for, because nMapHinshi needs the flags of related codes too.
  r.word1.nHinshi = -1;
  r.word1.nKind = 7;
  std::memset(r.hinshiFlags, 0, sizeof r.hinshiFlags);
  int32_t msg = 0;
  if (nRequest(UTREQ_FINDWORD, &msg) != 0) return false;
  std::memcpy(found, r.hinshiFlags, kUtHinshiFlagBytes);
  return true;
}

// Moves one example per step: read it, find both words in the write dictionary, add it under the
// codes found there. The lock is held throughout, as several requests on the same block build on
// each other.
void CUtYoreiMergeOp::StepOneExample() {
  CUtRequestGuard guard(UtRequestLock());
  UTREQUEST& r = UtRequest();
  r.target = read_.GetDescriptor();
  r.nHandleKind = readKind_;
  r.nValue1 = contMode_;
  int32_t msg = 0;
  const int result = nRequest(UTREQ_GETYOREI, &msg);
  readResult_ = result;
  // Taken before the result is looked at, so the last value of a pass reaches the bar as well.
  ShowPercent(r.nValue3);
  if (result == 1) {
    contMode_ = 3;
    return;
  }
  if (result == 2) {
    // The lock is still held here and EndPass takes it again through CloseBoth and bOpenBoth, so
    // it has to be one that the same thread can enter repeatedly.
    EndPass();
    return;
  }
  if (result != 0) {
    m_nErrorId = msg > 0 ? msg : kUtMsgReadWriteFailed;
    m_nNextState = kStateFinish;
    return;
  }
  contMode_ = 2;
  // The words and relations are saved because both lookups write over the request block.
  word1_ = r.word1;
  word2_ = r.word2;
  std::memcpy(rel1_, r.relation1, sizeof rel1_);
  std::memcpy(rel2_, r.relation2, sizeof rel2_);

  // Both words must be in the write dictionary under a part of speech that stands for theirs;
  // an example that cannot be placed is passed over without a word.
  uint8_t found1[kUtHinshiFlagBytes] = {}, found2[kUtHinshiFlagBytes] = {};
  if (!bFindWord(word1_, found1) || !bFindWord(word2_, found2)) return;
  const int code1 = nMapHinshi(word1_.nHinshi, found1);
  const int code2 = nMapHinshi(word2_.nHinshi, found2);
  if (code1 == 0 || code2 == 0) return;

  r.target = write_.GetDescriptor();
  r.nHandleKind = writeKind_;
  r.word1 = word1_;
  // The code of the write dictionary replaces the one that was read: 太郎 read as 4 but held there
  // as 3 is added as 3.
  r.word1.nHinshi = code1;
  r.word1.nKind = 2;
  r.word2 = word2_;
  r.word2.nHinshi = code2;
  r.word2.nKind = 2;
  std::memcpy(r.relation1, rel1_, sizeof rel1_);
  std::memcpy(r.relation2, rel2_, sizeof rel2_);
  r.nValue2 = 0;
  msg = 0;
  if (nRequest(UTREQ_ADDYOREI, &msg) == 0) {
    placed_ = placed_ + 1;
    return;
  }
  const int error = msg > 0 ? msg : kMsgCannotAdd;
  // These errors end the run, including a failure without a message, which became kMsgCannotAdd
  // above. Any other error drops just this example, and the next step reads on.
  if (error == kUtMsgReadWriteFailed || error == kMsgDiskFull || error == kMsgReadingFull ||
      error == kMsgCannotAdd) {
    m_nErrorId = error;
    m_nNextState = kStateFinish;
  }
}

// Completes the run, or starts the learned pass after an older dictionary's examples. That pass
// sets listMode_, so its own end takes the first branch and no third pass follows.
void CUtYoreiMergeOp::EndPass() {
  if (listMode_ != 0 || learned_ == 0) {
    m_bCompleted = 1;
    m_nNextState = kStateFinish;
    return;
  }
  // The learned information of an older dictionary comes in a second, batch pass.
  CloseBoth();
  pass_ = 2;
  // Opening again yields new handles. If it fails, m_bCompleted stays 0 and the run counts as not
  // completed, although the examples of the first pass are already in the write dictionary.
  if (!bOpenBoth()) {
    m_nNextState = kStateFinish;
    return;
  }
  listMode_ = 1;
  // 0 makes the batch start at the beginning rather than continue the walk of the first pass.
  contMode_ = 0;
  SetPercentValue(50);
}

// Reached after success, error and stop alike. m_bFinished is set last, when the dictionaries are
// closed and the setting is written.
void CUtYoreiMergeOp::StepFinish() {
  CloseBoth();
  if ((m_bCancel != 0 || m_bCompleted != 0) && bRemembersWrite()) {
    CDualString name = write_.GetDicName();
    UtWriteTargetDic(name.GetWide());
  }
  m_bFinished = 1;
}

// --- The progress dialog ----------------------------------------------------------------------

void CUtYoreiMergeOp::OnInitView(CUtProgressView* view) {
  CUtYoreiMergeProgressView v(view);
  v.SetStatusText(UtMessageText(kUtMsgYoreiMerging));
  v.SetReadDicName(read_.GetDicName());
  v.SetWriteDicName(write_.GetDicName());
}

void CUtYoreiMergeOp::OnProgress(CUtProgressView* view) {
  CUtYoreiMergeProgressView v(view);
  // One copy serves both the test and the text, so they agree even if the job changes the member
  // meanwhile.
  const int error = m_nErrorId;
  switch (m_nCurState.load()) {
    case kStateOpen:
      if (error == kUtMsgSharingViolation) {
        // The dictionary whose access failed is the one named.
        CUtTargetDic& failed = failedAccess_ == 2 ? write_ : read_;
        view->nShowMessage(UtSharingText(failed.GetDicName()), kUtBoxError, 0);
      } else if (error != 0) {
        view->Beep();
        view->nShowMessage(UtMessageText(error), kUtBoxWarning, 0);
      }
      return;
    case kStateMerge:
      // An error takes precedence over the percentage: the bar then stays where it was and the
      // message is shown.
      if (readResult_ != -1 && error == 0) {
        v.SetPercent(m_nPercent);
      } else if (error != 0) {
        view->Beep();
        view->nShowMessage(UtMessageText(error), kUtBoxWarning, 0);
      }
      return;
    case kStateFinish:
      // 67 reports completion; 61 appears after a stop and also after an error, as both leave
      // m_bCompleted at 0.
      v.SetStatusText(UtMessageText(m_bCompleted != 0 ? 67 : 61));
      v.SetPercent(m_nPercent);
      return;
    default:
      return;
  }
}

}  // namespace ovra::dicutil
