/*
 * Lists the examples of a dictionary in a text file. bExecute checks the page's two fields,
 * settles how the output file is opened and runs the progress dialog, whose job then opens the
 * dictionary, reads and writes one example at a time and closes both. An example travels from the
 * shared request block into pair_, which the write step and the display use. The first error of a
 * run stays in m_nErrorId. For newer dictionaries the remembered target is cleared before the run
 * and written back only when it ends without an error.
 */
#include "tools/dicutil/pages/yoreiout/ut_yorei_output_op.h"

#include "tools/dicutil/pages/frame/ut_output_file.h"

#include <cstring>
#include <string>

#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/ut_file_path.h"
#include "tools/dicutil/ut_hinshi.h"
#include "tools/dicutil/ut_request.h"
#include "tools/dicutil/ut_settings.h"
#include "tools/dicutil/ut_strings.h"
#include "tools/dicutil/ut_text_file.h"
#include "tools/dicutil/ut_word_file.h"

namespace ovra::dicutil {

namespace {

constexpr int kMsgSameName = 19;
constexpr int kMsgSearching = 70;
constexpr int kMsgStopped = 61;
constexpr int kMsgSearchDone = 64;
constexpr int kMsgNotYoreiFile = 113;
constexpr int kMsgFileSharing = 395;
constexpr int kMsgFileCancelled = 396;
constexpr int kMsgAppendYoreiFile = 440;
// This id and the next serve only as error ids: the check beeps and moves the focus but shows no
// box for them.
constexpr int kMsgEmptyDic = 57389;
constexpr int kMsgEmptyFile = 57392;

std::string Narrow(const CDualString& text) {
  CDualString copy = text;
  return copy.GetNarrow();
}

// Names come from two tables. Below generation 10 the code is first converted to its generation 8
// form and looked up there; from 10 on, the generation 10 table serves, also for 13. A code
// without a name gives an empty text.
CDualString HinshiName(int code, int version) {
  const char16_t* name = version < 10 ? UtGetHinshiName(nUtConvHinshiCode(code, 8), 8)
                                      : UtGetHinshiName(code, 10);
  return CDualString(std::u16string(name != nullptr ? name : u""));
}

CDualString Joined(const CDualString& a, const CDualString& b) {
  CDualString x = a, y = b;
  return CDualString(x.GetWide() + u"｜" + y.GetWide());
}

}  // namespace

// Starts with the session's start target if there is one, otherwise with the current set of
// generation 13. Without a session the target keeps its default state.
CUtYoreiOutputOp::CUtYoreiOutputOp() : file_("", 0, UTYFMT_YOREI13) {
  if (CUtDicSession* session = UtCreateDicSession()) {
    if (!session->startTarget.empty()) {
      target_.nSetDicPath(session->startTarget, kUtGen13);
    } else {
      target_.nGeneration = kUtGen13;
      target_.nSetNo = session->Table(kUtGen13).nCurrentSet;
    }
  }
  ResetRun(0);
}

CUtYoreiOutputOp::~CUtYoreiOutputOp() = default;

// A dictionary given by path counts with its detected format, or as generation 13 while that is
// unknown: format 9 gives 9, -1 gives 13. A dictionary of a set counts with the set's generation.
int CUtYoreiOutputOp::nVersionOfTarget() const {
  if (target_.nCustom != 0) return target_.nCustomFormat >= 0 ? target_.nCustomFormat : kUtGen13;
  return target_.nGeneration;
}

// Asked both where bExecute clears the remembered target and where StepFinish writes it back. The
// two must agree, or the setting of an older dictionary's run would be changed on one side only.
bool CUtYoreiOutputOp::bRemembersTarget() const { return nVersionOfTarget() >= kUtGen12; }

void CUtYoreiOutputOp::OnInitPage(CUtYoreiOutputView* view) {
  view->SetDicText(target_.GetDicName());
}

// 0 is the dictionary field, 1 the output file and -1 no move. The ids have to match the focus
// that the checks below set themselves.
int CUtYoreiOutputOp::nFocusOfError(int id) {
  switch (id) {
    case 14: case 15: case 22: case 39: case 46: case kMsgEmptyDic:
      return 0;
    case 19: case 21: case 23: case 34: case 113: case 395: case 396: case kMsgEmptyFile:
      return 1;
    default:
      return -1;
  }
}

// The cheap checks come first: empty fields, then equal names, so that the dictionary is refused
// as its own output before the output path is probed. Every refusal leaves its reason in
// m_nErrorId.
bool CUtYoreiOutputOp::bCheckSettings(CUtYoreiOutputView* view) {
  m_nErrorId = 0;
  CDualString dic, path;
  int unicode = 0;
  view->GetDicText(&dic);
  view->nGetOutputFile(&path, &unicode);
  unicode_ = unicode != 0 ? 1 : 0;
  auto fail = [&](int id, int focus, bool message) {
    m_nErrorId = id;
    view->Beep();
    if (message) view->nMessageBox(UtMessageText(id), kUtBoxWarning, 0);
    view->SetFocusTo(focus);
    return false;
  };
  if (Narrow(dic).empty()) return fail(kMsgEmptyDic, 0, false);
  if (Narrow(path).empty()) return fail(kMsgEmptyFile, 1, false);
  if (bUtStrEqualI(Narrow(dic).c_str(), Narrow(path).c_str())) return fail(kMsgSameName, 1, true);

  // From here on target_ is what the page names, even if a later check refuses the run.
  target_.nSetDicPath(dic, -1);
  int32_t error = 0;
  if (target_.nCheckVersion(0, &error, true) != 0) {
    if (error == kUtMsgSharingViolation) {
      m_nErrorId = error;
      view->nMessageBox(UtSharingText(dic), kUtBoxError, 0);
      view->SetFocusTo(0);
      return false;
    }
    // Older dictionaries are read as they are, down to generation 8.
    if (error == kUtMsgNotCurrentDic && target_.nCustomFormat < 8) error = kUtMsgWrongVersion;
    // What is left of kUtMsgNotCurrentDic at this point is a readable older dictionary. Format 9
    // goes on; format 7 was turned into kUtMsgWrongVersion above and is refused.
    if (error != kUtMsgNotCurrentDic) return fail(error, 0, true);
  }
  // bCheckOutputFile takes the path from file_, so it must be set first. Mode 0 is provisional;
  // the real mode and format follow there.
  file_.bReopen(Narrow(path).c_str(), 0, UTYFMT_YOREI13);
  if (!bCheckOutputFile(view)) {
    view->SetFocusTo(1);
    return false;
  }
  return true;
}

// Probes the path, asks about appending or overwriting when a file with content is there, and
// reopens file_ with the resulting mode. It shows its own messages but leaves the focus to the
// caller.
bool CUtYoreiOutputOp::bCheckOutputFile(CUtYoreiOutputView* view) {
  const std::string path = file_.GetPath();
  const int version = nVersionOfTarget();
  // Probed as a file that may be replaced, so that an existing one reports its header.
  CUtYoreiFile probe(path.c_str(), UTYF_OVERWRITE, UTYFMT_YOREI13);
  int code = 0, error = 0;
  bool exists = false;
  int detected = UTYFMT_YOREI13;
  if (probe.nCheckOpen(&code)) {
    // An empty file counts as a new one: nobody is asked about it, but it still has to prove
    // writable.
    exists = code == 0 && bUtFileHasContent(path.c_str());
    detected = probe.nGetFormat();
    if (!exists) error = nUtProveWritable(path);
  } else if (code == UTWF_ERR_NOFILE) {
    // Created and removed again: proves the path can be written before anything runs.
    error = nUtProveWritable(path);
  } else if (code == UTWF_ERR_SHARING) {
    error = kMsgFileSharing;
  } else if (code == UTWF_ERR_DICFILE) {
    error = kMsgNotYoreiFile;
  } else if (code == UTWF_ERR_OTHERKIND) {
    // The file exists but is no example file; -1 marks it as unfit for appending.
    exists = true;
    detected = -1;
  } else {
    error = kUtMsgBadFileName;
  }

  // The mode for a new file. For an existing one the choice below may replace it.
  int mode = unicode_ != 0 ? UTYF_UNICODE : UTYF_SJIS;
  if (error == 0 && exists) {
    const bool old = detected == UTYFMT_YOREI9;
    // Appending must not mix layouts: a generation 13 dictionary does not fit a YOREI9 file, nor a
    // generation 9 one a YOREI13 file.
    const bool unfit = detected < 0 || (version >= 10 && old) || (version < 10 && !old);
    error = nUtChooseAppendOrOverwrite(
        path, unicode_, unfit, kMsgAppendYoreiFile,
        [view](const CDualString& text, int type, int flag) {
          return view->nMessageBox(text, type, flag);
        },
        &mode);
  }
  if (error != 0) {
    m_nErrorId = error;
    // A file in use gets its own text with the path in it, and a cancelled question needs no
    // message at all.
    if (error == kMsgFileSharing) {
      view->nMessageBox(UtSharingText(CDualString(path)), kUtBoxError, 0);
    } else if (error != kMsgFileCancelled) {
      view->Beep();
      view->nMessageBox(UtMessageText(error), kUtBoxWarning, 0);
    }
    return false;
  }
  file_.bReopen(path.c_str(), mode, version >= 10 ? UTYFMT_YOREI13 : UTYFMT_YOREI9);
  return true;
}

// False means only that a check refused to start. Errors of the run itself are shown through the
// progress dialog and still give true, so they have to be read from the error id.
bool CUtYoreiOutputOp::bExecute(CUtYoreiOutputView* view) {
  if (!bCheckSettings(view)) return false;
  ResetRun(bUtReadListDisplay() ? 1 : 0);
  // Both belong to a single run: errorShown_ lets one error be shown, and lastRead_ must not carry
  // the end mark of an earlier run into the display.
  errorShown_ = 0;
  lastRead_ = 0;
  CUtDicSession* session = UtCreateDicSession();
  const int version = nVersionOfTarget();
  // Generations 10, 11 and 12 are read by their own engines, the rest by that of 13; a generation
  // 9 dictionary therefore also goes there.
  const int engineVersion = version == 10 || version == 11 || version == 12 ? version : kUtGen13;
  engine_ = session != nullptr ? &session->Engine(engineVersion) : nullptr;
  {
    CUtRequestGuard guard(UtRequestLock());
    // Removes words that an earlier user of the shared block may have left, under the lock that
    // guards it.
    UtRequest().word1 = UTWORDBUF{};
    UtRequest().word2 = UTWORDBUF{};
  }
  // Cleared before the job starts; only an error-free StepFinish writes it back, so after a failed
  // run no target is remembered.
  if (bRemembersTarget()) UtClearTargetDic();
  if (view->nRunProgressDlg() == -1) {
    view->nMessageBox(UtMessageText(kUtMsgNoMemory), kUtBoxError, 0);
  }
  return true;
}

// Works on a copy, so Cancel leaves target_ and the field untouched. A choice that fails the check
// brings a message and then the dialog again, still holding that choice.
void CUtYoreiOutputOp::OnDicSetting(CUtYoreiOutputView* view) {
  CDualString text;
  view->GetDicText(&text);
  CUtTargetDic copy = target_;
  copy.nSetDicPath(text, -1);
  for (;;) {
    const int result = view->nRunDicSetting(&copy);
    if (result == 1) return;
    if (result == -1) {
      view->nMessageBox(UtMessageText(kUtMsgNoMemory), kUtBoxError, 0);
      return;
    }
    int32_t error = 0;
    // The same limit as in bCheckSettings: older formats pass from 8 on, so a choice accepted here
    // is not refused there for its version.
    if (copy.nCheckVersion(0, &error, true) == 0 ||
        (error == kUtMsgNotCurrentDic && copy.nCustomFormat >= 8)) {
      break;
    }
    if (error == kUtMsgSharingViolation) {
      view->nMessageBox(UtSharingText(copy.GetDicName()), kUtBoxError, 0);
    } else {
      view->Beep();
      view->nMessageBox(UtMessageText(error == kUtMsgNotCurrentDic ? kUtMsgWrongVersion : error),
                        kUtBoxWarning, 0);
    }
  }
  target_ = copy;
  view->SetDicText(target_.GetDicName());
}

void CUtYoreiOutputOp::OnBrowseOutput(CUtYoreiOutputView* view) {
  CDualString path;
  int unicode = 0;
  view->nGetOutputFile(&path, &unicode);
  // Any answer but 0 leaves both file_ and the field as they were.
  if (view->nRunFileSetupDlg(&path) != 0) return;
  file_.bReopen(Narrow(path).c_str(), 0, UTYFMT_YOREI13);
  view->bSetOutputFile(path);
}

// --- The job --------------------------------------------------------------------------------

void CUtYoreiOutputOp::RunStep(int, int state) {
  // The states run 0, then 1 and 2 in turn for each example, with 1 repeating while the search has
  // found nothing. Whatever lies beyond 2 closes the run.
  switch (state) {
    case 0: StepOpen(); break;
    case 1: StepRead(); break;
    case 2: StepWrite(); break;
    default: StepFinish(); break;
  }
}

void CUtYoreiOutputOp::StepOpen() {
  int32_t error = 0;
  if (engine_ == nullptr || target_.nBeginAccess(0, &error, engine_) != 0) {
    // Without an engine no access was tried and error is still 0, so a general message takes its
    // place.
    m_nErrorId = error != 0 ? error : kUtMsgReadWriteFailed;
    m_nNextState = kUtJobFinished;
    return;
  }
  // The time has to be set before the file is opened below. Without a clock set through SetClock,
  // the file's own default applies.
  if (clock_) file_.SetHeaderTime(clock_());
  const std::string name = Narrow(target_.GetDicName());
  if (!file_.bOpenFile(name.c_str(), "")) {
    m_nErrorId = kUtMsgReadWriteFailed;
    m_nNextState = kUtJobFinished;
    return;
  }
  CUtRequestGuard guard(UtRequestLock());
  UTREQUEST& r = UtRequest();
  // Set once for the whole run: StepRead changes only nValue1 before each request and relies on
  // these fields staying in the shared block.
  r.target = target_.GetDescriptor();
  r.nHandleKind = target_.nHandle;
  readMode_ = 0;
  m_nNextState = 1;
}

void CUtYoreiOutputOp::StepRead() {
  CUtRequestGuard guard(UtRequestLock());
  UTREQUEST& r = UtRequest();
  // 0 starts the search, 2 goes on after an example was delivered and 3 after a round that found
  // none.
  r.nValue1 = readMode_;
  int32_t msg = 0;
  const int result = nUtDicCommand(UTREQ_GETYOREI, &msg, engine_);
  lastRead_ = result;
  switch (result) {
    case 0: {
      // The words are copied into pair_ while the lock is held, because the next request may
      // overwrite the block before the write step or the display uses them.
      pair_.Clear();
      const CUtWordKey w1(CDualString(std::string(r.word1.szYomi)),
                          CDualString(std::u16string(r.word1.szHyoki)), r.word1.nHinshi,
                          r.word1.nKind);
      const CUtWordKey w2(CDualString(std::string(r.word2.szYomi)),
                          CDualString(std::u16string(r.word2.szHyoki)), r.word2.nHinshi,
                          r.word2.nKind);
      pair_.SetWords(w1, w2);
      pair_.SetGroups(CUtHinshiGroup(r.relation1, CUtHinshiGroup::kFromPacked),
                      CUtHinshiGroup(r.relation2, CUtHinshiGroup::kFromPacked));
      SetPercentValue(r.nValue3);
      readMode_ = 2;
      m_nNextState = 2;
      break;
    }
    // Nothing found yet. The search goes on as a new step instead of a loop here, so the frame can
    // show the percentage and take a stop in between.
    case 1:
      SetPercentValue(r.nValue3);
      readMode_ = 3;
      m_nNextState = 1;
      break;
    // The end of the dictionary. This is the only step that marks the run completed; a stop or an
    // error leaves the mark off, and OnProgress then shows the stopped text.
    case 2:
      SetPercentValue(100);
      m_bCompleted = 1;
      m_nNextState = kUtJobFinished;
      break;
    default:
      m_nErrorId = kUtMsgReadWriteFailed;
      m_nNextState = kUtJobFinished;
      break;
  }
}

void CUtYoreiOutputOp::StepWrite() {
  if (!file_.bWriteYoreiLine(&pair_, nullptr)) {
    m_nErrorId = kUtMsgReadWriteFailed;
    m_nNextState = kUtJobFinished;
    return;
  }
  // Counted only after the line was written, so the number shown matches the file.
  m_nCount = m_nCount + 1;
  m_nNextState = 1;
}

void CUtYoreiOutputOp::StepFinish() {
  if (file_.bIsOpen()) {
    if (m_nCount == 0 && !file_.bWriteLine(u"!!登録した用例はありません") && m_nErrorId == 0) {
      m_nErrorId = kUtMsgReadWriteFailed;
    }
    file_.bClose();
  }
  int32_t error = 0;
  // Reached after errors and stops too, since the access has to be given back. An error here is
  // kept only if the run had none before, so the first cause is the one shown.
  if (target_.nEndAccess(&error, engine_, false) != 0 && m_nErrorId == 0) m_nErrorId = error;
  // A stop leaves the error id at 0, so it restores the remembered target just as a full run does.
  if (m_nErrorId == 0 && bRemembersTarget()) UtWriteTargetDic(target_.GetDicName().GetWide());
  m_bFinished = 1;
}

// --- The progress dialog --------------------------------------------------------------------

void CUtYoreiOutputOp::OnInitView(CUtProgressView* view) {
  CUtYoreiOutputProgressView v(view);
  v.SetDicName(target_.GetDicName());
  // bCheckOutputFile has already fixed the path, so this is the file the run writes to.
  v.SetFileName(CDualString(file_.GetPath()));
  v.SetStatusText(UtMessageText(kMsgSearching));
  v.SetCount(0);
  v.SetPercent(0);
  v.ShowDetail(m_bDetail);
}

// OnProgress calls this in each state, and the error id stays set until the end. Without
// errorShown_ a failed read would be shown again at the finish.
void CUtYoreiOutputOp::ReportError(CUtProgressView* view) {
  const int error = m_nErrorId;
  if (error == 0 || errorShown_ != 0) return;
  errorShown_ = 1;
  UtShowRunError(view, error, target_.GetDicName());
}

void CUtYoreiOutputOp::OnProgress(CUtProgressView* view) {
  CUtYoreiOutputProgressView v(view);
  switch (nCurrentState()) {
    case 0:
      ReportError(view);
      break;
    case 1:
      // The read step's result picks the display: 2 sets the final count and 100 percent, 0 and 1
      // only a changed percentage, and a negative result leaves it for the error.
      if (lastRead_ == 2) {
        v.SetCount(m_nCount);
        v.SetPercent(100);
      } else if (lastRead_ >= 0 && bTakePercentChange()) {
        v.SetPercent(m_nPercent);
      }
      ReportError(view);
      break;
    case 2:
      if (m_nErrorId == 0) {
        if (m_bDetail != 0) {
          const int version = nVersionOfTarget();
          const CUtWordKey& a = pair_.GetWord(0);
          const CUtWordKey& b = pair_.GetWord(1);
          // Both words share each column: 森 and 泉 appear as 森｜泉, and their readings and parts of
          // speech are joined the same way.
          v.SetWord(Joined(CDualString(a.HyokiText()), CDualString(b.HyokiText())),
                    Joined(a.GetYomiConv(0), b.GetYomiConv(0)),
                    Joined(HinshiName(a.nGetHinshi(), version),
                           HinshiName(b.nGetHinshi(), version)));
        }
        v.SetCount(m_nCount);
      }
      ReportError(view);
      break;
    default:
      // The error id plays no part here: a run that ended early by an error shows the stopped text
      // as well, followed by its message if that has not appeared yet.
      v.SetStatusText(UtMessageText(m_bCompleted != 0 ? kMsgSearchDone : kMsgStopped));
      ReportError(view);
      break;
  }
}

}  // namespace ovra::dicutil
