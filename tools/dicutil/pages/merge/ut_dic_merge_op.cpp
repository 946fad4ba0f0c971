/*
 * Merges the words of one dictionary, and optionally their comments, into another, and can log the
 * words that could not go in to a text file. bExecute validates the page's input, prepares the
 * engines, clears the counters and starts a progress dialog. The job itself is a state machine:
 * RunStep opens both dictionaries, then alternates StepRead and StepAdd until the list ends or an
 * error stops it, and StepFinish closes everything. Both dictionaries go through one shared
 * request block, so each step reloads the target, handle kind and word it needs. OnProgress shows
 * the members the steps leave behind.
 */
#include "tools/dicutil/pages/merge/ut_dic_merge_op.h"

#include "tools/dicutil/pages/frame/ut_output_file.h"

#include <cstring>

#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/ut_file_path.h"
#include "tools/dicutil/ut_settings.h"
#include "tools/dicutil/ut_strings.h"
#include "tools/dicutil/ut_text_file.h"

namespace ovra::dicutil {

namespace {

// Answers of the file-exists dialog.
constexpr int kMsgFileCancelled = 396;
constexpr int kMsgSameFileName = 19;
// States of the job, dispatched by RunStep. Each step picks its successor through m_nNextState,
// and StepFinish ends the job by setting m_bFinished.
constexpr int kStateOpen = 0;
constexpr int kStateRead = 2;
constexpr int kStateAdd = 3;
constexpr int kStateFinish = 4;
// What StepRead fetches next in a run with comments: kPhaseWord asks for a new word, kPhaseComment
// for a further comment of the word in current_.
constexpr int kPhaseWord = 4;
constexpr int kPhaseComment = 5;
// The code under which the words of older dictionaries' 固有人名 arrive (固有人他).
constexpr int kPersonCode = 4;

std::string Narrow(const CDualString& text) {
  CDualString copy = text;
  return copy.GetNarrow();
}

std::u16string Wide(const CDualString& text) {
  CDualString copy = text;
  return copy.GetWide();
}

// Cuts the text to fit and terminates it: with size 8, a 10-byte text leaves 7 bytes and the
// terminator. The size must be at least 1, because size - 1 is unsigned and would wrap at 0.
void CopyBounded(char* dst, size_t size, const std::string& src) {
  const size_t n = src.size() < size - 1 ? src.size() : size - 1;
  std::memcpy(dst, src.data(), n);
  dst[n] = '\0';
}

// Gives the engine's reading form, or an empty string when nUtCheckYomiA refuses the text.
// StepOpen treats an empty result as an open end of the range.
std::string Folded(const CDualString& text) {
  char out[kUtReadingBytes] = {};
  if (nUtCheckYomiA(Narrow(text).c_str(), out) != 0) return std::string();
  return out;
}

}  // namespace

// Starts with no output file and every part of speech selected. SetDetails and the detail dialog
// narrow the job from there.
CUtDicMergeOp::CUtDicMergeOp() : file_("", 0, UTWFMT_DICUT13), filter_(13) {
  read_.nGeneration = kUtGen13;
  write_.nGeneration = kUtGen13;
  filter_.SelectAll();
  ResetRun(0);
}

CUtDicMergeOp::~CUtDicMergeOp() = default;

// A custom dictionary is judged by its own format number: 9 gives 9, while a negative one counts
// as kUtGen13. Other dictionaries report their generation.
int CUtDicMergeOp::nVersionOf(const CUtTargetDic& dic) const {
  if (dic.nCustom != 0) return dic.nCustomFormat >= 0 ? dic.nCustomFormat : kUtGen13;
  return dic.nGeneration;
}

// --- The hooks in front of the request layer -------------------------------------------------

int CUtDicMergeOp::nCheckDic(CUtTargetDic* dic, int access, int32_t* error, bool byGeneration) {
  return dic->nCheckVersion(access, error, byGeneration);
}

int CUtDicMergeOp::nBeginDic(CUtTargetDic* dic, int access, int32_t* error, CDicEngine* engine) {
  return dic->nBeginAccess(access, error, engine);
}

void CUtDicMergeOp::EndDic(CUtTargetDic* dic, CDicEngine* engine, bool writeBack) {
  int32_t error = 0;
  dic->nEndAccess(&error, engine, writeBack);
}

int CUtDicMergeOp::nRequest(int type, int32_t* msg, CDicEngine* engine, void* record) {
  return nUtDicCommand(type, msg, engine, nullptr, record);
}

// Kind 21 has a check function of its own that takes no kind argument; the other kinds share
// nUtCheckWordKeep. Both run on own_, the engine that has the write dictionary open.
int CUtDicMergeOp::nCheckKeep(const UTWORDBUF& word, int kind, int32_t* mask) {
  return kind == 21 ? nUtCheckWordKeep2(&own_, word, mask)
                    : nUtCheckWordKeep(&own_, word, kind, mask);
}

// Returns true with *error cleared when the dictionary can be read, also in the older-generation
// case, so callers may look at the error only after false. An older dictionary of version 8
// passes; one of version 6 comes back as kUtMsgWrongVersion.
bool CUtDicMergeOp::bReadDicUsable(CUtTargetDic* dic, int32_t* error) {
  *error = 0;
  if (nCheckDic(dic, 0, error, true) == 0) return true;
  // A dictionary of an older generation is read from version 7 on; below that it is refused as
  // of the wrong version.
  if (*error == kUtMsgNotCurrentDic) {
    if (nVersionOf(*dic) >= 7) {
      *error = 0;
      return true;
    }
    *error = kUtMsgWrongVersion;
  }
  return false;
}

// Returns 0 for a usable range, otherwise a message number, with *index telling the caller which
// field to focus: 0 for the start, 1 for the end. An empty bound is open and is not tested, so two
// empty bounds pass. Result 6 of nSetYomi becomes 97 or 98 so that the message can name the field.
int CUtDicMergeOp::nCheckRange(const CDualString& start, const CDualString& end, int* index) {
  *index = 0;
  CUtWordKey key;
  if (!Narrow(start).empty()) {
    const int r = key.nSetYomi(start, 0);
    if (r != 0) return r == 6 ? 97 : r;
  }
  if (!Narrow(end).empty()) {
    const int r = key.nSetYomi(end, 0);
    if (r != 0) {
      *index = 1;
      return r == 6 ? 98 : r;
    }
  }
  // Compared in the engine's reading form, so that "あ" and "ｱ" are one reading.
  if (!Narrow(start).empty() && !Narrow(end).empty() && Folded(start).compare(Folded(end)) > 0) {
    return 11;
  }
  return 0;
}

// Tells whether the write dictionary is of a kind whose name is stored as the target dictionary.
// bExecute and StepFinish must agree on this, since one clears the stored name and the other
// writes it.
bool CUtDicMergeOp::bRemembersWrite() {
  return write_.nCustom != 0 ? write_.nCustomFormat >= 12 : write_.nGeneration == kUtGen13;
}

// Takes the values unchecked; bExecute tests the range and the kinds before a run. In kinds, bit 2
// stands for registered words and bit 4 for automatic ones, so 6 selects both.
void CUtDicMergeOp::SetDetails(const CDualString& start, const CDualString& end, int kinds,
                               int autoAsReg) {
  start_ = start;
  end_ = end;
  kinds_ = kinds;
  autoAsReg_ = autoAsReg;
}

void CUtDicMergeOp::OnRefreshView(CUtDicMergeView* view) {
  view->SetReadDicText(CDualString(u""));
  view->SetWriteDicText(CDualString(u""));
  view->bSetUnregFile(CDualString(u""), 0);
  view->SetCommentFlag(false);
}

// Returns false in every case, so a check can report and leave in one statement. Focus 0 is the
// read dictionary, 1 the write dictionary and 2 the output file. Without message there is only the
// beep and the focus change.
bool CUtDicMergeOp::bFail(CUtDicMergeView* view, int error, int focus, bool message) {
  m_nErrorId = error;
  view->Beep();
  if (message) view->nMessageBox(UtMessageText(error), kUtBoxWarning, 0);
  view->SetFocusTo(focus);
  return false;
}

// Decides whether and how the list of unmerged words is written. An empty path is valid and leaves
// fileUsed_ at 0, which makes the steps skip the file. read_ and comment_ must be final before the
// call, because the format and the mode are derived from them.
bool CUtDicMergeOp::bCheckFile(CUtDicMergeView* view, const CDualString& path, int unicode) {
  fileUsed_ = 0;
  const std::string name = Narrow(path);
  if (name.empty()) return true;
  // The file is looked at as the run will write it: in comment mode when comments are merged.
  CUtWordFile probe(name.c_str(), comment_ != 0 ? UTWF_COMMENT : 0, UTWFMT_DICUT13);
  int code = 0;
  int mode = UTWF_BATCH | UTWF_MERGE | (comment_ != 0 ? UTWF_COMMENT : 0) |
             (unicode != 0 ? UTWF_UNICODE : UTWF_SJIS);
  int error = 0;
  bool exists = false;
  int detected = UTWFMT_DICUT13;
  if (probe.nCheckOpen(&code)) {
    exists = true;
    detected = probe.nGetFormat();
  } else if (code == UTWF_ERR_NOFILE) {
    // Created and removed again: proves the path can be written before anything runs.
    error = nUtProveWritable(name);
  } else if (code == UTWF_ERR_SHARING) {
    m_nErrorId = kUtMsgSharingViolation;
    view->nMessageBox(UtSharingText(path), kUtBoxError, 0);
    view->SetFocusTo(2);
    return false;
  } else if (code == UTWF_ERR_DICFILE) {
    error = 16;
  } else if (code == UTWF_ERR_NOTCOMMENT || code == UTWF_ERR_NOHEADER ||
             code == UTWF_ERR_OTHERKIND) {
    exists = true;
    detected = -1;  // no header the utility knows
  } else {
    error = kUtMsgBadFileName;
  }
  if (error == 0 && exists) {
    // Appending to a file of the other generation than the read dictionary asks first.
    const bool old = detected == UTWFMT_DICUT9 || detected == UTWFMT_NOHEADER;
    const int version = nReadVersion();
    // The format has to match the side of version 10 the read dictionary is on. Version 9 with a
    // UTWFMT_DICUT13 file is unfit, as is version 13 with a UTWFMT_DICUT9 file; an unknown header
    // (-1) is unfit for both.
    const bool unfit = detected < 0 || (version >= 10 && old) || (version < 10 && !old);
    error = nUtChooseAppendOrOverwrite(
        name, unicode, unfit, 439,
        [view](const CDualString& text, int type, int flag) {
          return view->nMessageBox(text, type, flag);
        },
        &mode);
  }
  if (error != 0) {
    // The user has just answered a dialog, so a cancel moves the focus back without a beep or a
    // second message.
    if (error == kMsgFileCancelled) {
      m_nErrorId = error;
      view->SetFocusTo(2);
      return false;
    }
    return bFail(view, error, 2, true);
  }
  file_.bReopen(name.c_str(), mode, nReadVersion() < 10 ? UTWFMT_DICUT9 : UTWFMT_DICUT13);
  fileUsed_ = 1;
  return true;
}

// Checks everything that can be refused before any engine is set up, then runs the progress
// dialog. False means the run did not start, with the reason in m_nErrorId. True means only that
// the dialog was called, so the outcome of the merge has to be read from the job's own members.
bool CUtDicMergeOp::bExecute(CUtDicMergeView* view) {
  m_nErrorId = 0;
  CDualString readText, writeText, path;
  int unicode = 0;
  view->GetReadDicText(&readText);
  view->GetWriteDicText(&writeText);
  view->nGetUnregFile(&path, &unicode);
  comment_ = view->bGetCommentFlag() ? 1 : 0;
  unicode_ = unicode;
  if (Narrow(readText).empty()) return bFail(view, kUtMsgMergeReadEmpty, 0, false);
  if (Narrow(writeText).empty()) return bFail(view, kUtMsgMergeWriteEmpty, 1, false);

  // The paths go into read_ and write_ before the checks, as nReadVersion, the same-dictionary
  // test and the later steps work from these members and not from the page's text.
  read_.nSetDicPath(readText, -1);
  write_.nSetDicPath(writeText, -1);
  int32_t error = 0;
  if (!bReadDicUsable(&read_, &error)) {
    if (error == kUtMsgSharingViolation) {
      m_nErrorId = error;
      view->nMessageBox(UtSharingText(readText), kUtBoxError, 0);
      view->SetFocusTo(0);
      return false;
    }
    return bFail(view, error != 0 ? error : kUtMsgNotDictionary, 0, true);
  }
  error = 0;
  if (nCheckDic(&write_, 2, &error, false) != 0) {
    if (error == kUtMsgSharingViolation) {
      m_nErrorId = error;
      view->nMessageBox(UtSharingText(writeText), kUtBoxError, 0);
      view->SetFocusTo(1);
      return false;
    }
    return bFail(view, error != 0 ? error : kUtMsgNotDictionary, 1, true);
  }
  if (read_.bIsSameDic(write_)) return bFail(view, kUtMsgMergeSameDic, 1, true);
  const std::string file = Narrow(path);
  // The output file must not be one of the two dictionaries. The names are compared without regard
  // to case.
  if (!file.empty() && (bUtStrEqualI(file.c_str(), Narrow(readText).c_str()) ||
                        bUtStrEqualI(file.c_str(), Narrow(writeText).c_str()))) {
    return bFail(view, kMsgSameFileName, 2, true);
  }
  // The details are tested again: the dictionaries may have changed since they were taken.
  int rangeIndex = 0;
  if (const int range = nCheckRange(start_, end_, &rangeIndex); range != 0) {
    return bFail(view, range, 0, true);
  }
  const int version = nReadVersion();
  // Below version 8 only registered words can be merged: kinds 6 becomes 2, while 4 becomes 0 and
  // is refused on the next line.
  if (version < 8) kinds_ &= 2;
  if ((kinds_ & 6) == 0) return bFail(view, kUtMsgMergeNoKind, 0, true);
  // Comments need a read dictionary of version 10 or later. Answer 2 goes on without them and any
  // other answer gives up. This has to be settled before bCheckFile, which opens the file in
  // comment mode when comment_ is set.
  if (comment_ != 0 && version < 10) {
    view->Beep();
    if (view->nMessageBox(UtMessageText(431), 3, 0) != 2) {
      m_nErrorId = kMsgFileCancelled;
      return false;
    }
    comment_ = 0;
    view->SetCommentFlag(false);
  }
  if (!bCheckFile(view, path, unicode)) return false;
  excludePerson_ = 0;
  // Dictionaries of versions 8 and 9 hold their personal names under the code that is 固有人他
  // today (they have no 固有人名): when that code is chosen the notice asks whether they go in
  // as 固有人他; anything but Yes leaves them out.
  if ((version == 8 || version == 9) && filter_.Sel(kPersonCode - 1) != 0) {
    const CDualString notice(std::u16string(u"固有人名 を 固有人他 として登録しますか?"));
    if (view->nMessageBox(notice, 5, 0) != kUtBoxYes) excludePerson_ = 1;
  }
  filter_.SetKind(version);
  if (filter_.nCountSelected() == 0) return bFail(view, 10, 0, true);

  // Reset of the run. Without an instance of its own the engine would answer nothing, so the
  // run does not start.
  if (const int init = nInitOwnEngine(); init != 0) {
    m_nErrorId = init;
    view->Beep();
    view->nMessageBox(UtMessageText(init), kUtBoxError, 0);
    return false;
  }
  CUtDicSession* session = UtCreateDicSession();
  if (session == nullptr) return bFail(view, kUtMsgNoMemory, 0, true);
  session->bSetupEngineDicSets(&own_, &session->Table(kUtGen13), UtImeOptions());
  // This choice matters only for a custom read dictionary: format 11 is read with engine 11,
  // format 8 with the kUtGen13 engine. Other dictionaries use the engine of their own generation.
  // Reading goes through this session engine and writing through own_.
  const int gen = version >= 10 && version <= 12 ? version : kUtGen13;
  readEngine_ = &session->Engine(read_.nCustom != 0 ? gen : read_.nGeneration);
  ResetRun(bUtReadListDisplay() ? 1 : 0);
  merged_ = 0;
  notMerged_ = 0;
  label2Shown_ = 0;
  wordStep_ = 1;
  commentPhase_ = kPhaseWord;
  readMode_ = 0;
  asSystem_ = UtImeOptions().bRegistAsSystem != 0 ? 1 : 0;
  // The stored target is cleared up front, and StepFinish writes it again only after a completed
  // or cancelled run. A run that ends on an error therefore leaves it cleared.
  if (bRemembersWrite()) UtClearTargetDic();
  const int result = comment_ != 0 ? view->nRunProgressDlg2() : view->nRunProgressDlg();
  if (result == -1) view->nMessageBox(UtMessageText(kUtMsgNoMemory), kUtBoxError, 0);
  return true;
}

int CUtDicMergeOp::nInitOwnEngine() { return nUtInitOwnEngine(&own_); }

// --- The page's dialogs ---------------------------------------------------------------------

void CUtDicMergeOp::OnInitDetail(CUtDicMergeDetailView* view) {
  view->SetRange(start_, end_);
  view->SetKinds((kinds_ & 2) != 0 ? 1 : 0, (kinds_ & 4) != 0 ? 1 : 0);
  view->SetVersion(nReadVersion());
  // The option depends on automatic words being merged, so it is shown as off when they are not
  // selected, whatever autoAsReg_ holds.
  view->SetAutoAsRegistered((kinds_ & 4) != 0 && autoAsReg_ != 0);
  view->SetHinshiText(filter_.GetText());
}

// Runs all checks on local copies and stores them only at the end, so a refused dialog leaves the
// earlier details untouched.
bool CUtDicMergeOp::bApplyDetail(CUtDicMergeDetailView* view) {
  CDualString start, end;
  view->GetRange(&start, &end);
  int index = 0;
  if (const int error = nCheckRange(start, end, &index); error != 0) {
    m_nErrorId = error;
    view->Beep();
    view->nMessageBox(UtMessageText(error), kUtBoxWarning, 0);
    view->SetFocusTo(3, index);
    return false;
  }
  int registered = 0, automatic = 0;
  view->GetKinds(&registered, &automatic);
  // Both boxes ticked give 6. For a version 7 dictionary the next test reduces that to 2, and
  // automatic words alone to 0, which is refused.
  int kinds = (registered != 0 ? 2 : 0) | (automatic != 0 ? 4 : 0);
  const int version = nReadVersion();
  if (version == 7) kinds &= 2;
  if (kinds == 0) {
    m_nErrorId = kUtMsgMergeNoKind;
    view->Beep();
    view->nMessageBox(UtMessageText(kUtMsgMergeNoKind), kUtBoxWarning, 0);
    view->SetFocusTo(4, 0);
    return false;
  }
  start_ = start;
  end_ = end;
  kinds_ = kinds;
  // The condition covers both tests: the option is 1 when the box is ticked, and also for each
  // version below 8 regardless of the box.
  autoAsReg_ = view->bGetAutoAsRegistered() || version < 8 ? 1 : 0;
  return true;
}

// Edits a copy, so a cancelled dialog changes nothing. An accepted choice goes straight into
// filter_ while the detail dialog is still open; OnDetailSetting puts the old filter back if that
// one is cancelled.
void CUtDicMergeOp::OnHinshiSetting(CUtDicMergeDetailView* view) {
  CUtHinshiFilter copy = filter_;
  if (view->nRunTargetHinshiDlg(&copy) != 0) return;
  filter_ = copy;
  view->SetHinshiText(filter_.GetText());
}

void CUtDicMergeOp::OnDetailSetting(CUtDicMergeView* view) {
  // Choices made inside the dialog are dropped when it is cancelled.
  const CUtHinshiFilter saved = filter_;
  CDualString text;
  view->GetReadDicText(&text);
  if (!Narrow(text).empty()) {
    read_.nSetDicPath(text, -1);
    int32_t error = 0;
    // The filter is fitted to the dictionary typed on the page before the dialog shows it. As
    // saved was taken earlier, a cancel undoes this step too.
    if (bReadDicUsable(&read_, &error)) filter_.SetKind(nReadVersion());
  }
  const int result = view->nRunDetailDlg();
  if (result == -1) {
    filter_ = saved;
    view->nMessageBox(UtMessageText(kUtMsgNoMemory), kUtBoxError, 0);
  } else if (result != 0) {
    filter_ = saved;
  }
}

// Repeats the dialog on a copy until the dictionary can be read or the user cancels (result 1).
// The copy keeps the user's entries between rounds, and read_ changes only after a successful
// check.
void CUtDicMergeOp::OnReadDicSetting(CUtDicMergeView* view) {
  CDualString text;
  view->GetReadDicText(&text);
  CUtTargetDic copy = read_;
  copy.nSetDicPath(text, -1);
  for (;;) {
    const int result = view->nRunDicSetting(&copy, 1);
    if (result == 1) return;
    if (result == -1) {
      view->nMessageBox(UtMessageText(kUtMsgNoMemory), kUtBoxError, 0);
      return;
    }
    int32_t error = 0;
    if (bReadDicUsable(&copy, &error)) break;
    if (error == kUtMsgSharingViolation) {
      view->nMessageBox(UtSharingText(copy.GetDicName()), kUtBoxError, 0);
    } else {
      view->Beep();
      view->nMessageBox(UtMessageText(error != 0 ? error : kUtMsgNotDictionary), kUtBoxWarning, 0);
    }
  }
  read_ = copy;
  filter_.SetKind(nReadVersion());
  view->SetReadDicText(read_.GetDicName());
}

// Works like OnReadDicSetting, but tests with access 2 and has no allowance for older generations:
// a dictionary that fails nCheckDic brings the dialog up again.
void CUtDicMergeOp::OnWriteDicSetting(CUtDicMergeView* view) {
  CDualString text;
  view->GetWriteDicText(&text);
  CUtTargetDic copy = write_;
  copy.nSetDicPath(text, -1);
  for (;;) {
    const int result = view->nRunDicSetting(&copy, 0);
    if (result == 1) return;
    if (result == -1) {
      view->nMessageBox(UtMessageText(kUtMsgNoMemory), kUtBoxError, 0);
      return;
    }
    int32_t error = 0;
    if (nCheckDic(&copy, 2, &error, false) == 0) break;
    if (error == kUtMsgSharingViolation) {
      view->nMessageBox(UtSharingText(copy.GetDicName()), kUtBoxError, 0);
    } else {
      view->Beep();
      view->nMessageBox(UtMessageText(error != 0 ? error : kUtMsgNotDictionary), kUtBoxWarning, 0);
    }
  }
  write_ = copy;
  view->SetWriteDicText(write_.GetDicName());
}

void CUtDicMergeOp::OnBrowseOutput(CUtDicMergeView* view) {
  CDualString path;
  int unicode = 0;
  view->nGetUnregFile(&path, &unicode);
  if (view->nRunFileSetupDlg(&path, &unicode) != 0) return;
  unicode_ = unicode != 0 ? 1 : 0;
  view->bSetUnregFile(path, unicode_);
}

// --- The job --------------------------------------------------------------------------------

void CUtDicMergeOp::RunStep(int kind, int state) {
  switch (state) {
    case kStateOpen: StepOpen(); return;
    case kStateRead: StepRead(kind); return;
    case kStateAdd: StepAdd(kind); return;
    default: StepFinish(); return;
  }
}

// Opens the read dictionary, the write dictionary and then the output file, and loads the range
// into the request block. A failure goes to kStateFinish and not straight out, because StepFinish
// does the closing.
void CUtDicMergeOp::StepOpen() {
  int32_t error = 0;
  // The request block keeps the kind of one open handle; both are kept here and put back
  // before each request on their dictionary.
  readKind_ = writeKind_ = 0;
  bool opened = nBeginDic(&read_, 0, &error, readEngine_) == 0;
  if (opened) {
    readKind_ = UtRequest().nHandleKind;
    opened = nBeginDic(&write_, 2, &error, &own_) == 0;
    if (opened) writeKind_ = UtRequest().nHandleKind;
  }
  if (!opened) {
    m_nErrorId = error != 0 ? error : kUtMsgReadWriteFailed;
    m_nNextState = kStateFinish;
    return;
  }
  if (fileUsed_ != 0) {
    const std::string readName = Narrow(read_.GetDicName());
    const std::string writeName = Narrow(write_.GetDicName());
    const std::string from = Narrow(start_), to = Narrow(end_);
    if (!file_.bOpenFile(readName.c_str(), kinds_, from.c_str(), to.c_str(), writeName.c_str())) {
      m_nErrorId = kUtMsgReadWriteFailed;
      m_nNextState = kStateFinish;
      return;
    }
  }
  CUtRequestGuard guard(UtRequestLock());
  UTREQUEST& r = UtRequest();
  // An empty bound is replaced by a fixed limit, "#" below and byte E5 above, so the engine gets
  // two ends in every case. The list position starts at the lower bound.
  const std::string from = Folded(start_).empty() ? std::string("#") : Folded(start_);
  const std::string to = Folded(end_).empty() ? std::string("\xE5") : Folded(end_);
  CopyBounded(r.szRangeStart, sizeof r.szRangeStart, from);
  CopyBounded(r.szRangeEnd, sizeof r.szRangeEnd, to);
  CopyBounded(r.szListPos, sizeof r.szListPos, from);
  r.word1 = UTWORDBUF{};
  r.word1.nHinshi = -1;
  r.word1.nKind = 7;
  readMode_ = 0;
  m_nNextState = kStateRead;
}

// Fetches the next thing to merge. Without comments that is a word per call. With comments, a word
// that has some is followed by its first comment in the same call, and later calls fetch the
// others until none is left.
void CUtDicMergeOp::StepRead(int kind) {
  CUtRequestGuard guard(UtRequestLock());
  UTREQUEST& r = UtRequest();
  const bool withComments = kind == UTJOB_DICMERGECMT;
  if (!withComments || commentPhase_ == kPhaseWord) {
    // nAddWord and nMergeComment have pointed the block at the write dictionary since the last
    // read, so target, handle kind and the current word are put back before the list goes on.
    r.target = read_.GetDescriptor();
    r.nHandleKind = readKind_;
    r.word1 = current_;
    // With comments every kind is read, so that a comment can follow a word of a kind left out;
    // the kind and the proper-name exclusion are tested before anything is merged.
    r.nValue1 = withComments ? 7 : kinds_;
    r.nValue2 = readMode_;
    r.nListOption1 = 0;
    r.nListOption2 = 0;
    r.nListOption3 = 0;
    std::memcpy(r.hinshiFlags, filter_.Bytes(), sizeof r.hinshiFlags);
    if (!withComments && excludePerson_ != 0) r.hinshiFlags[kPersonCode - 1] = 0;
    // This comes after the copy of the filter on purpose and overrides it for all 41 codes.
    // StepAdd applies the filter and the exclusion itself in this mode.
    if (withComments) std::memset(r.hinshiFlags, 1, 41);
    int32_t msg = 0;
    const int result = nRequest(UTREQ_GETWORDS, &msg, readEngine_, nullptr);
    // Result 1 brings no word yet, and the request is repeated in mode 3. Result 2 is the end of
    // the list, a negative one a failure. After a word the mode is 2, so the next request
    // continues from current_.
    if (result == 1) {
      readMode_ = 3;
      m_nNextState = kStateRead;
      return;
    }
    if (result == 2) {
      // Marks a run that reached the end of the list. StepFinish and OnProgress use it to tell
      // this from a run that was cancelled or failed.
      m_bCompleted = 1;
      m_nNextState = kStateFinish;
      return;
    }
    if (result < 0) {
      m_nErrorId = msg > 0 ? msg : kUtMsgReadWriteFailed;
      m_nNextState = kStateFinish;
      return;
    }
    readMode_ = 2;
    current_ = r.word1;
    hasComment_ = r.word1.nExtra != 0 ? 1 : 0;
    if (!withComments || hasComment_ == 0) {
      entry_ = CUtWordEntry();
      m_nNextState = kStateAdd;
      return;
    }
  }
  // The next comment of the current word.
  r.target = read_.GetDescriptor();
  r.nHandleKind = readKind_;
  r.word1 = current_;
  // 0 asks for the first comment and 1 for the following one. A word with two comments takes the
  // requests 0, 1 and 1; the last finds nothing and returns the phase to kPhaseWord.
  r.nValue2 = commentPhase_ == kPhaseWord ? 0 : 1;
  int32_t msg = 0;
  UTCOMMENTREC* record = UtCommentRecord();
  const int result = nRequest(UTREQ_GETCOMMENT, &msg, readEngine_, record);
  if (result == 0) {
    entry_.FromRecord(*record);
    commentPhase_ = kPhaseComment;
    m_nNextState = kStateAdd;
  } else {
    commentPhase_ = kPhaseWord;
    m_nNextState = kStateRead;
  }
}

// Adds current_ to the write dictionary and returns 0 or a message number. It changes a copy of
// the word, since StepRead needs current_ as it was read to find its place in the list.
int CUtDicMergeOp::nAddWord() {
  CUtRequestGuard guard(UtRequestLock());
  UTREQUEST& r = UtRequest();
  r.target = write_.GetDescriptor();
  r.nHandleKind = writeKind_;
  UTWORDBUF word = current_;
  if (nReadVersion() < 10) {
    // An old code that stood for several later ones is merged only where the write dictionary
    // holds none of them (codes 2-8 for version 7, 2-4 for 8, 21-22 for both).
    int32_t mask = 0;
    const int version = nReadVersion();
    int keep = 1;
    // Version 7 with code 8 is checked as kind 7, versions 8 and 9 with code 4 as kind 8. For
    // other codes keep stays 1 and the word goes on to be added.
    if ((version == 7 && word.nHinshi == 8) || (version >= 8 && word.nHinshi == kPersonCode)) {
      keep = nCheckKeep(word, version == 7 ? 7 : 8, &mask);
    } else if (word.nHinshi == 21) {
      keep = nCheckKeep(word, 21, &mask);
    }
    if (keep < 0) return kUtMsgReadWriteFailed;
    if (keep == 0 && mask != 0) return kUtMsgMergeAlready;
  }
  // The kinds 32 and 64 exist only on the reading side: they are stored as 4 and 2. With asSystem_
  // set, each word is stored as kind 1 instead.
  if (asSystem_ != 0) {
    word.nKind = 1;
  } else if (word.nKind == 32) {
    word.nKind = 4;
  } else if (word.nKind == 64) {
    word.nKind = 2;
  }
  r.word1 = word;
  r.nMergeValue = autoAsReg_;
  int32_t msg = 0;
  if (nRequest(UTREQ_ADDWORDEX, &msg, &own_, nullptr) == 0) return 0;
  return msg > 0 ? msg : kUtMsgMergeCannotAdd;
}

// Puts the comment in entry_ onto the matching word of the write dictionary. It returns 0 also
// when the comment is already there, so merging the same dictionary twice reports no failure for
// it. kUtMsgMergeNoWord tells StepAdd that the word has to be added first.
int CUtDicMergeOp::nMergeComment() {
  CUtRequestGuard guard(UtRequestLock());
  UTREQUEST& r = UtRequest();
  r.target = write_.GetDescriptor();
  r.nHandleKind = writeKind_;
  r.word1 = current_;
  // The check looks for the word under kind 7, not only under the kind it was read with. The
  // word's own kind is restored before the comment is set.
  r.word1.nKind = 7;
  UTCOMMENTREC* record = entry_.ToRecord();
  int32_t msg = 0;
  if (nRequest(UTREQ_CHECKCOMMENT, &msg, &own_, record) == 0) return 0;
  if (msg != kUtMsgMergeNoWord) return msg > 0 ? msg : kUtMsgMergeCannotAdd;
  // The word is there without this comment: attach it.
  msg = 0;
  r.word1 = current_;
  if (nRequest(UTREQ_SETCOMMENT, &msg, &own_, record) == 0) return 0;
  if (msg == kUtMsgMergeAlready) return 0;
  return msg > 0 ? msg : kUtMsgMergeCannotAdd;
}

// Merges what StepRead left in current_ and entry_, then counts or logs the result. With comments
// it runs once per comment, so a word with two comments that both go in raises merged_ by 2.
void CUtDicMergeOp::StepAdd(int kind) {
  wordStep_ = 1;
  const bool withComments = kind == UTJOB_DICMERGECMT;
  const bool withEntry = withComments && hasComment_ != 0 && commentPhase_ == kPhaseComment;
  int error = 0;
  if (withComments) {
    // Only words of the chosen kinds and parts of speech take part: the test comes before any
    // comment is merged, so a word the user left out gets nothing.
    const bool kindChosen = (current_.nKind & kinds_) != 0 ||
                            (current_.nKind == 32 && (kinds_ & 4) != 0) ||
                            (current_.nKind == 64 && (kinds_ & 2) != 0);
    const int code = current_.nHinshi;
    const bool hinshiChosen = code >= 1 && code <= 41 && filter_.Sel(code - 1) != 0 &&
                              !(excludePerson_ != 0 && code == kPersonCode);
    if (!kindChosen || !hinshiChosen) {
      lastWordError_ = 0;
      // Tells OnProgress to draw nothing for this word. Neither counter moves, so words left out
      // by choice are not reported as failures.
      wordStep_ = 0;
      m_nNextState = kStateRead;
      return;
    }
    // A comment goes first: when it could be merged (or was there) the word is there too.
    bool done = false;
    if (withEntry) {
      error = nMergeComment();
      done = error == 0;
    }
    if (!done && (!withEntry || error == kUtMsgMergeNoWord)) {
      error = nAddWord();
      // Added, or there already: the comment goes onto the word.
      if (withEntry && (error == 0 || error == kUtMsgMergeAlready)) error = nMergeComment();
    }
  } else {
    error = nAddWord();
  }
  lastWordError_ = error;
  if (error == 0) {
    merged_ = merged_ + 1;
  } else if (bStops(error)) {
    m_nErrorId = error;
    m_nNextState = kStateFinish;
    return;
  } else {
    notMerged_ = notMerged_ + 1;
    if (fileUsed_ != 0) {
      // Only these errors are written with their own text; for example, 29 keeps its message,
      // while 12 gets the text of kUtMsgMergeAlready.
      const bool ownText = (error >= 1 && error <= 10) || error == 29 || error == 31 ||
                           error == 44 || (withComments && error == kUtMsgMergeNoWord);
      const CDualString note = UtMessageText(ownText ? error : kUtMsgMergeAlready);
      const std::u16string text = Wide(note);
      CUtWordKey key(CDualString(std::string(current_.szYomi)),
                     CDualString(std::u16string(current_.szHyoki)), current_.nHinshi,
                     current_.nKind == 32 ? 4 : current_.nKind == 64 ? 2 : current_.nKind);
      if (!file_.bWriteWordLine(&key, withEntry ? &entry_ : nullptr, text.c_str())) {
        m_nErrorId = kUtMsgReadWriteFailed;
        m_nNextState = kStateFinish;
        return;
      }
    }
  }
  m_nNextState = kStateRead;
}

// Closes the file first and the dictionaries second. A failed last line sets m_nErrorId, and that
// has to be known before the write dictionary is closed.
void CUtDicMergeOp::StepFinish() {
  if (fileUsed_ != 0 && file_.bIsOpen()) {
    // With no failures the file would hold no words, so one line says whether all words went in or
    // there were none to merge.
    if (notMerged_ == 0 && m_nErrorId == 0) {
      const char16_t* line = merged_ > 0 ? u"合併できなかった単語はありません"
                                         : u"対象単語がありません";
      if (!file_.bWriteLine(line)) m_nErrorId = kUtMsgReadWriteFailed;
    }
    file_.bClose();
  }
  {
    CUtRequestGuard guard(UtRequestLock());
    UtRequest().nHandleKind = readKind_;
    EndDic(&read_, readEngine_, false);
    UtRequest().nHandleKind = writeKind_;
    // An error closes the write dictionary with writeBack false. A cancel is not an error, so what
    // was merged up to then is closed with writeBack true.
    EndDic(&write_, &own_, m_nErrorId == 0);
  }
  if ((m_bCancel != 0 || m_bCompleted != 0) && bRemembersWrite()) {
    CDualString name = write_.GetDicName();
    UtWriteTargetDic(name.GetWide());
  }
  m_bFinished = 1;
}

// --- The progress dialog --------------------------------------------------------------------

void CUtDicMergeOp::OnInitView(CUtProgressView* view) {
  CUtDicMergeProgressView v(view);
  v.SetReadDicName(read_.GetDicName());
  v.SetWriteDicName(write_.GetDicName());
  v.SetFileName(fileUsed_ != 0 ? CDualString(file_.GetPath()) : UtMessageText(kUtMsgMergeNoFile));
  v.SetStatusText(UtMessageText(kUtMsgMerging));
  v.SetCount(0);
  v.ShowDetail(m_bDetail);
}

// Shows the state just finished, working only from the members the steps have set. The counters
// are updated with or without details; the word itself is drawn only when m_bDetail is set.
void CUtDicMergeOp::OnProgress(CUtProgressView* view) {
  CUtDicMergeProgressView v(view);
  const int error = m_nErrorId;
  switch (m_nCurState.load()) {
    case kStateOpen:
      // Other failures of the open are shown once, at the finish.
      if (error == kUtMsgSharingViolation) {
        view->nShowMessage(UtSharingText(read_.GetDicName()), kUtBoxError, 0);
      }
      return;
    case kStateAdd: {
      if (wordStep_ == 0) return;
      if (m_bDetail != 0) {
        CUtWordKey key(CDualString(std::string(current_.szYomi)),
                       CDualString(std::u16string(current_.szHyoki)), current_.nHinshi, 2);
        const CDualString reading = key.GetYomiConv(0);
        v.SetWord(CDualString(std::u16string(current_.szHyoki)), reading,
                  CDualString(UtGetHinshiName(current_.nHinshi, 10)),
                  hasComment_ != 0 && nJobKind() == UTJOB_DICMERGECMT ? &entry_ : nullptr);
      }
      if (lastWordError_ == 0) {
        v.SetCount(merged_);
      } else {
        v.SetCount2(notMerged_);
        // The exchange lets only the first failure of a run set the label. If there was none, the
        // finish state sets it together with a count of 0.
        if (label2Shown_.exchange(1) == 0) {
          v.SetCount2Label(UtMessageText(kUtMsgMergeNotMergedLabel));
        }
      }
      return;
    }
    case kStateFinish:
      v.SetStatusText(UtMessageText(m_bCompleted != 0 ? 67 : 61));
      if (notMerged_ == 0) {
        v.SetCount2Label(UtMessageText(kUtMsgMergeNotMergedLabel));
        v.SetCount2(0);
      }
      // A sharing violation is left out here because the open state has already shown it with its
      // own text.
      if (error != 0 && error != kUtMsgSharingViolation) {
        view->Beep();
        view->nShowMessage(UtMessageText(error), kUtBoxWarning, 0);
      }
      return;
    default:
      return;
  }
}

}  // namespace ovra::dicutil
