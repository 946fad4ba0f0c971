/*
 * Takes word-pair examples from a text file and registers, proofreads or deletes them one at a
 * time as a small state machine. bExecute checks the page's fields, settles the file formats and
 * starts the progress dialog. RunStep then opens the files (state 0), reads and checks a line (1)
 * and applies it (2), returning to 1 until a step selects the finished state and StepClose runs.
 * m_pair carries the current example between steps, and m_found the parts of speech the dictionary
 * holds for its two words. OnProgress shows the outcome of a step from m_nErrorId and the
 * counters, so a step must set these before it ends.
 */
#include "tools/dicutil/pages/yoreibatch/ut_yorei_batch_op.h"

#include "tools/dicutil/pages/frame/ut_output_file.h"

#include <cstring>

#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/ut_file_path.h"
#include "tools/dicutil/ut_messages.h"
#include "tools/dicutil/ut_request.h"
#include "tools/dicutil/ut_settings.h"
#include "tools/dicutil/ut_strings.h"
#include "tools/dicutil/ut_text_file.h"
#include "tools/dicutil/ut_word_file.h"

namespace ovra::dicutil {

namespace {

// Part-of-speech codes start at 1 while the filter flags start at 0, so code 41 is flag 40. This
// code is never accepted for an example: nFindWord clears its flag and CheckHinshi refuses it.
constexpr int kTankanji = 41;

// The getter runs on a copy, so the const argument is left untouched.
std::string Narrow(const CDualString& text) {
  CDualString copy = text;
  return copy.GetNarrow();
}

std::u16string Wide(const CDualString& text) {
  CDualString copy = text;
  return copy.GetWide();
}

// Results of a request that end the run rather than the example.
bool bStops(int error) {
  // 25 and 26 are also what StepApply falls back to when a request fails without a message, so
  // such a failure ends the run too.
  return error == kUtMsgReadWriteFailed || error == 25 || error == 26 || error == 28 ||
         error == 31 || error == kUtMsgNoMemory;
}

// The buffer is zeroed first and at most its size less one is copied, so an overlong reading is
// cut but still ends in a zero. A hinshi of -1 asks for no particular part of speech, as in
// nFindWord. The kind set here is a default that StepApply replaces.
void FillWord(UTWORDBUF* buf, const CUtWordKey& word, int hinshi) {
  *buf = UTWORDBUF{};
  const std::string yomi = word.YomiBytes();
  std::memcpy(buf->szYomi, yomi.data(),
              yomi.size() < sizeof(buf->szYomi) ? yomi.size() : sizeof(buf->szYomi) - 1);
  word.HyokiText().copy(buf->szHyoki, kUtWrittenUnits - 1);
  buf->nHinshi = hinshi;
  buf->nKind = 7;
}

}  // namespace

CUtYoreiBatchOp::CUtYoreiBatchOp() : m_input("", 0, UTYFMT_YOREI13), m_report("", 0, UTYFMT_YOREI13) {
  m_target.nGeneration = kUtGen13;
  if (CUtDicSession* s = UtCreateDicSession()) {
    m_target.nSetNo = s->Table(kUtGen13).nCurrentSet;
    // A start target of the session takes precedence over the default dictionary.
    if (!s->startTarget.empty()) m_target.nSetDicPath(s->startTarget, kUtGen13);
  }
  ResetRun(0);
}

CUtYoreiBatchOp::~CUtYoreiBatchOp() = default;

void CUtYoreiBatchOp::OnRefreshView(CUtYoreiBatchView* view) {
  view->SetDicText(m_target.GetDicName());
}

// Returns false in every case so that a check can end with "return bFail(...)". The beep and the
// focus change always happen; the flag decides only whether the message box appears.
bool CUtYoreiBatchOp::bFail(CUtYoreiBatchView* view, int id, int focus, bool message) {
  m_nErrorId = id;
  view->Beep();
  if (message) view->nMessageBox(UtMessageText(id), kUtBoxWarning, 0);
  view->SetFocusItem(focus);
  return false;
}

bool CUtYoreiBatchOp::bExecute(CUtYoreiBatchView* view, int mode) {
  m_nMode = mode;
  m_nErrorId = 0;
  CDualString dic, input, report;
  int unicode = 0;
  view->GetDicText(&dic);
  view->GetYoreiFile(&input);
  view->GetOutputFile(&report, &unicode);
  m_nUnicode = unicode != 0 ? 1 : 0;
  // An empty report path is allowed and switches reporting off for the whole run.
  m_bReportOn = Narrow(report).empty() ? 0 : 1;
  if (Narrow(dic).empty()) return bFail(view, 57389, 0, false);
  if (Narrow(input).empty()) return bFail(view, 57392, 1, false);
  // The run reads the input while it changes the dictionary and writes the report, so the three
  // names must differ. The comparison ignores case.
  if (bUtStrEqualI(Narrow(input).c_str(), Narrow(dic).c_str())) return bFail(view, 19, 1, true);
  if (m_bReportOn != 0 && (bUtStrEqualI(Narrow(report).c_str(), Narrow(dic).c_str()) ||
                           bUtStrEqualI(Narrow(report).c_str(), Narrow(input).c_str()))) {
    return bFail(view, 19, 2, true);
  }
  m_target.nSetDicPath(dic, -1);
  int32_t error = 0;
  if (m_target.nCheckVersion(2, &error, true) != 0) return bFail(view, error, 0, true);
  m_dicText = dic;
  // This first reopening only hands over the path. bPrepareInput reopens the file with the format
  // it detects, and bPrepareReport needs that format, so the input has to be prepared first.
  m_input.bReopen(Narrow(input).c_str(), 0, UTYFMT_YOREI13);
  if (!bPrepareInput(view)) return false;
  m_report.bReopen(Narrow(report).c_str(), 0, UTYFMT_YOREI13);
  if (m_bReportOn != 0 && !bPrepareReport(view)) return false;

  // The run state is reset only after all checks have passed, so a refused start leaves the counts
  // of the previous run readable.
  ResetRun(bUtReadListDisplay() ? 1 : 0);
  m_nDone = 0;
  m_nFailed = 0;
  m_nStopError = 0;
  m_bRunFailed = 0;
  m_bLabelSet = 0;
  CUtDicSession* s = UtCreateDicSession();
  // Without a session the engine stays null, and StepOpen turns that into the out-of-memory
  // message.
  m_engine = s != nullptr ? &s->Engine(kUtGen13) : nullptr;
  const int version = m_target.nCustom != 0 ? m_target.nCustomFormat : m_target.nGeneration;
  // The recorded target is cleared before the run and written again by StepClose only if the run
  // did not fail. A custom dictionary is judged by its own format instead of the generation.
  if (version >= kUtGen12) UtClearTargetDic();
  if (view->nRunProgressDlg() == -1) {
    view->nMessageBox(UtMessageText(kUtMsgNoMemory), kUtBoxError, 0);
  }
  // The result speaks for the validation only: it is true even when the dialog could not run.
  return true;
}

// Opens the file through a probe to learn whether it is usable and which format it has, then
// reopens m_input with that format and the read mode of the job. An empty file gets the same
// message as a missing one.
bool CUtYoreiBatchOp::bPrepareInput(CUtYoreiBatchView* view) {
  const std::string path = m_input.GetPath();
  CUtYoreiFile probe(path.c_str(), UTYF_REGIST, UTYFMT_YOREI13);
  int code = 0;
  if (!probe.nCheckOpen(&code)) {
    // A sharing violation has a text built from the path, so it cannot go through bFail, which
    // knows message ids only.
    if (code == UTWF_ERR_SHARING) {
      m_nErrorId = kUtMsgSharingViolation;
      view->nMessageBox(UtSharingText(CDualString(path)), kUtBoxError, 0);
      view->SetFocusItem(1);
      return false;
    }
    const int id = code == UTWF_ERR_NOFILE    ? 382
                   : code == UTWF_ERR_DICFILE ? 113
                   : code == UTWF_ERR_OTHERKIND ? 116
                                              : kUtMsgBadFileName;
    return bFail(view, id, 1, true);
  }
  if (!bUtFileHasContent(path.c_str())) return bFail(view, 382, 1, true);
  const int readMode = m_nMode == 0 ? UTYF_REGIST : m_nMode == 1 ? UTYF_CORRECT : UTYF_DELETE;
  m_input.bReopen(path.c_str(), readMode, probe.nGetFormat());
  return true;
}

// Settles the format and write mode of the report before the run. A missing or empty file is
// simply written; one with content goes through the append-or-overwrite choice, which may change
// the mode.
bool CUtYoreiBatchOp::bPrepareReport(CUtYoreiBatchView* view) {
  const std::string path = m_report.GetPath();
  const int inputFormat = m_input.nGetFormat();
  // A deletion report lists the deleted examples in the newest format; the other modes repeat
  // lines of the input and keep its format.
  const int format = m_nMode == 2 ? UTYFMT_YOREI13 : inputFormat;
  const bool oldClass = format == UTYFMT_YOREI9;
  CUtYoreiFile probe(path.c_str(), UTYF_OVERWRITE, UTYFMT_YOREI13);
  int code = 0, error = 0;
  bool exists = false, unfit = false;
  if (probe.nCheckOpen(&code)) {
    exists = bUtFileHasContent(path.c_str());
    // YOREI9 and the later formats must not be mixed in one file. With a YOREI9 input to register
    // and an existing YOREI13 report, the test is false != true, so the report is unfit.
    unfit = exists && ((probe.nGetFormat() == UTYFMT_YOREI9) != oldClass);
  } else if (code == UTWF_ERR_SHARING) {
    m_nErrorId = 395;
    view->nMessageBox(UtSharingText(CDualString(path)), kUtBoxError, 0);
    view->SetFocusItem(2);
    return false;
  } else if (code == UTWF_ERR_DICFILE) {
    error = 113;
  } else if (code == UTWF_ERR_OTHERKIND) {
    // Unlike for the input, a file of another kind is not refused outright; it goes to the choice
    // below marked as unfit.
    exists = true;
    unfit = true;
  } else {
    error = kUtMsgBadFileName;
  }
  int mode = UTYF_RESULT | (m_nMode == 0 ? UTYF_REGIST : m_nMode == 1 ? UTYF_CORRECT : UTYF_DELETE) |
             (m_nUnicode != 0 ? UTYF_UNICODE : UTYF_SJIS);
  if (error == 0 && exists) {
    error = nUtChooseAppendOrOverwrite(
        path, m_nUnicode, unfit, 440,
        [view](const CDualString& text, int type, int flag) {
          return view->nMessageBox(text, type, flag);
        },
        &mode);
  }
  if (error != 0) {
    m_nErrorId = error;
    // 396 returns to the page without a beep or a box; the focus still moves to the report field.
    if (error != 396) {
      view->Beep();
      view->nMessageBox(UtMessageText(error), kUtBoxWarning, 0);
    }
    view->SetFocusItem(2);
    return false;
  }
  m_report.bReopen(path.c_str(), mode, format);
  return true;
}

// --- The progress dialog -----------------------------------------------------------------------

void CUtYoreiBatchOp::OnInitView(CUtProgressView* view) {
  view->SetItemTextFit(kUtProgName1, m_target.GetDicName());
  view->SetItemTextFit(kUtProgName5, CDualString(m_input.GetPath()));
  view->SetItemTextFit(kUtProgName4, m_bReportOn != 0 ? CDualString(m_report.GetPath())
                                                      : UtMessageText(73));
  view->SetItemText(kUtProgStatus, UtMessageText(m_nMode == 0 ? 68 : m_nMode == 1 ? 379 : 69));
  view->SetItemText(kUtProgCountLabel1, UtMessageText(m_nMode == 0 ? 90 : m_nMode == 1 ? 385 : 92));
  view->SetCount(kUtProgCount1, 0);
  view->ShowDetail(m_bDetail);
}

void CUtYoreiBatchOp::OnProgress(CUtProgressView* view) {
  const int error = m_nErrorId;
  auto failed = [&] {
    // Proofreading has a single counter of examples handled, so a failure raises that one instead
    // of a second.
    if (m_nMode == 1) {
      view->SetCount(kUtProgCount1, m_nDone + m_nFailed);
      return;
    }
    // The second label appears with the first failure only; the exchange makes sure it is set once
    // per run.
    if (m_bLabelSet.exchange(1) == 0) {
      view->SetItemText(kUtProgCountLabel2, UtMessageText(m_nMode == 0 ? 91 : 93));
    }
    view->SetCount(kUtProgCount2, m_nFailed);
  };
  switch (nCurrentState()) {
    case 0:
      UtShowRunError(view, error, m_target.GetDicName());
      break;
    case 1:
      if (error != 0) failed();
      break;
    case 2:
      if (m_bDetail != 0) {
        const CUtWordKey& a = m_pair.GetWord(0);
        const CUtWordKey& b = m_pair.GetWord(1);
        auto name = [](int code) {
          const char16_t* n = UtGetHinshiName(code, 13);
          return std::u16string(n != nullptr ? n : u"");
        };
        view->SetWord(CDualString(a.HyokiText() + u"｜" + b.HyokiText()),
                      CDualString(Wide(a.GetYomiConv(0)) + u"｜" + Wide(b.GetYomiConv(0))),
                      CDualString(name(a.nGetHinshi()) + u"｜" + name(b.nGetHinshi())), nullptr);
      }
      if (error == 0) {
        view->SetCount(kUtProgCount1, m_nMode == 1 ? m_nDone + m_nFailed : m_nDone.load());
      } else if (!bStops(error)) {
        failed();
      }
      break;
    default:
      // The error that stopped the run is shown once its files are closed.
      if (m_nStopError != 0) {
        view->Beep();
        view->nShowMessage(UtMessageText(m_nStopError), kUtBoxWarning, 0);
      }
      // No failure has set the second label, so it is filled in now with a zero.
      if (m_nFailed == 0 && m_nMode != 1) {
        view->SetCount(kUtProgCount2, 0);
        view->SetItemText(kUtProgCountLabel2, UtMessageText(m_nMode == 0 ? 91 : 93));
      }
      view->SetItemText(kUtProgStatus, UtMessageText(m_bCompleted != 0 ? 67 : 61));
      break;
  }
}

// --- The job -----------------------------------------------------------------------------------

void CUtYoreiBatchOp::RunStep(int, int state) {
  // Cleared before each step so that OnProgress does not take the error of an earlier line for one
  // of this step.
  m_nErrorId = 0;
  switch (state) {
    case 0: StepOpen(); break;
    case 1: StepRead(); break;
    case 2: StepApply(); break;
    default: StepClose(); break;
  }
}

// Ends the run with an error. The stop error is kept apart from m_nErrorId because RunStep clears
// the latter before the closing step, which still needs it. Callers must return at once, or a
// later assignment could replace the next state.
void CUtYoreiBatchOp::Stop(int error) {
  m_nErrorId = error;
  m_nStopError = error;
  m_bRunFailed = 1;
  m_nNextState = kUtJobFinished;
}

void CUtYoreiBatchOp::StepOpen() {
  int32_t error = 0;
  // The null test comes first, so the engine is not used when there is none; error is then still 0
  // and becomes the out-of-memory message.
  if (m_engine == nullptr || m_target.nBeginAccess(2, &error, m_engine) != 0) {
    m_nErrorId = error != 0 ? error : kUtMsgNoMemory;
    m_bRunFailed = 1;
    m_nNextState = kUtJobFinished;
    return;
  }
  if (!m_input.bOpenFile(nullptr, nullptr)) return Stop(kUtMsgReadWriteFailed);
  m_bInputOpen = true;
  if (m_bReportOn != 0) {
    const std::string name = Narrow(m_target.GetDicName());
    if (!m_report.bOpenFile(name.c_str(), m_input.GetPath())) {
      return Stop(kUtMsgReadWriteFailed);
    }
  }
  m_nNextState = 1;
}

bool CUtYoreiBatchOp::bReport(const std::vector<int>& messages,
                              const std::vector<std::u16string>& extra) {
  // Reporting switched off counts as success, so callers need not test for it.
  if (m_bReportOn == 0) return true;
  std::vector<std::u16string> texts;
  for (int id : messages) texts.push_back(Wide(UtMessageText(id)));
  for (const std::u16string& line : extra) texts.push_back(line);
  std::vector<const char16_t*> list;
  // The pointers are taken in a second loop, once texts has stopped growing: growth moves the
  // strings, and pointers to short ones would be left dangling. The list ends with a null.
  for (const std::u16string& t : texts) list.push_back(t.c_str());
  list.push_back(nullptr);
  return m_report.bWriteYoreiLine(nullptr, list.data(), &m_input);
}

// Reads one line and runs the three checks in a fixed order, each relying on the one before:
// CheckHinshi needs the flags found by CheckWords, and CheckDetails the part of speech chosen by
// CheckHinshi. A bad line is reported and counted once, and state 1 is entered again for the next
// line.
void CUtYoreiBatchOp::StepRead() {
  m_pair.Clear();
  if (!m_input.bReadLine(&m_pair)) {
    const int code = m_input.nGetError();
    // 110 is the end of the file, the only way a run counts as completed.
    if (code == 110) {
      m_bCompleted = 1;
      m_nNextState = kUtJobFinished;
      return;
    }
    static const int kLineMessages[9] = {402, 413, 406, 417, 408, 419, 425, 426, 115};
    // Codes 0 to 8 are indexes into the table, so 2 becomes message 406; any other code is already
    // a message id.
    const int id = code >= 0 && code <= 8 ? kLineMessages[code] : code;
    m_nErrorId = id;
    // A report line that cannot be written stops the run rather than losing what it says.
    if (!bReport({id})) return Stop(kUtMsgReadWriteFailed);
    ++m_nFailed;
    m_nNextState = 1;
    return;
  }
  std::vector<std::u16string> suggestions;
  std::vector<int> problems = CheckWords();
  if (problems.empty()) problems = CheckHinshi(&suggestions);
  if (problems.empty()) problems = CheckDetails();
  if (!problems.empty()) {
    // The dialog gets the first problem only, the report all of them.
    m_nErrorId = problems.front();
    if (!bReport(problems, suggestions)) return Stop(kUtMsgReadWriteFailed);
    ++m_nFailed;
    m_nNextState = 1;
    return;
  }
  m_nNextState = 2;
}

// Asks the dictionary which parts of speech it holds for one word of the pair and leaves them in
// m_found. The request block is shared, so the guard is held until the flags have been copied out.
// On failure m_found is empty, not left over from the previous line.
int CUtYoreiBatchOp::nFindWord(int word) {
  CUtRequestGuard guard(UtRequestLock());
  UTREQUEST& r = UtRequest();
  r.target = m_target.GetDescriptor();
  r.nHandleKind = m_target.nHandle;
  FillWord(&r.word1, m_pair.GetWord(word), -1);
  std::memset(r.hinshiFlags, 0, sizeof r.hinshiFlags);
  int32_t msg = 0;
  const int result = nUtDicCommand(UTREQ_FINDWORD, &msg, m_engine);
  m_found[word].SetKind(13);
  m_found[word].ClearAll();
  if (result == 0) {
    m_found[word].Set(r.hinshiFlags, 13);
    m_found[word].Sel(kTankanji - 1) = 0;
  }
  return result;
}

std::vector<int> CUtYoreiBatchOp::CheckWords() {
  std::vector<int> problems;
  for (int w = 0; w < 2; ++w) {
    const int result = nFindWord(w);
    int code = 0;
    if (result == 3) code = 3;
    else if (result == 5) code = 1;
    else if (result != 0) code = 2;
    else if (m_found[w].nCountSelected() == 0) code = 10;
    if (code != 0) problems.push_back(*nUtYoreiErrorMsgId(&code, w + 1));
  }
  return problems;
}

// Settles one part of speech per word. A word without one in the file takes the dictionary's if
// there is exactly one; otherwise the line fails with suggestions. Only when both words pass are
// the choices stored in m_pair and m_found.
std::vector<int> CUtYoreiBatchOp::CheckHinshi(std::vector<std::u16string>* suggestions) {
  std::vector<int> problems;
  const bool gen9 = m_input.nGetFormat() == UTYFMT_YOREI9;
  bool multi = false;
  int chosen[2] = {0, 0};
  for (int w = 0; w < 2; ++w) {
    const CUtHinshiFilter& found = m_found[w];
    const int given = m_pair.GetWord(w).nGetHinshi();
    int code = 0;
    if (given <= 0) {
      if (found.nCountSelected() == 1) chosen[w] = found.nGetNth(0);
      else code = 429, multi = true;
    } else if (given == kTankanji) {
      code = 10;
    } else if (gen9 && (given == 4 || given == 21)) {
      // In a YOREI9 file these two codes stand for a group, and the first member the dictionary
      // holds is taken: for a given 4 with 3 and 4 found, 3 is chosen. The 0 only pads the shorter
      // row.
      const int firsts[2][3] = {{2, 3, 4}, {21, 22, 0}};
      for (int c : firsts[given == 4 ? 0 : 1]) {
        if (c != 0 && found.Sel(c - 1) != 0) {
          chosen[w] = c;
          break;
        }
      }
      if (chosen[w] == 0) code = 3;
    } else if (found.Sel(given - 1) != 0) {
      chosen[w] = given;
    } else {
      code = 3;
    }
    if (code != 0) problems.push_back(*nUtYoreiErrorMsgId(&code, w + 1));
  }
  if (!problems.empty()) {
    if (multi) {
      // Every pair of parts of speech the dictionary holds for the two words, as lines the
      // user can copy back into the file.
      const int format = m_input.nGetFormat();
      const std::u16string sep = format <= UTYFMT_YOREI10 ? u"\u3000" : u"\t";
      const int nameGen = gen9 && m_nMode == 0 ? 8 : 13;
      auto codes = [&](int w) {
        std::vector<int> out;
        if (chosen[w] != 0) {
          // A settled word contributes its one code, an open one every code found. With 2 settled
          // for the first word and 5 and 9 found for the second, two lines result.
          out.push_back(chosen[w]);
        } else {
          for (int c = 1; c < kTankanji; ++c) {
            if (m_found[w].Sel(c - 1) != 0) out.push_back(c);
          }
        }
        return out;
      };
      auto part = [&](int w, int code) {
        const CUtWordKey& k = m_pair.GetWord(w);
        const int shown = nameGen == 8 ? nUtConvHinshiCode(code, 8) : code;
        const char16_t* name = UtGetHinshiName(shown, nameGen);
        return Wide(k.GetYomiConv(0)) + sep + k.HyokiText() + sep +
               std::u16string(name != nullptr ? name : u"") + u"｜";
      };
      for (int a : codes(0)) {
        for (int b : codes(1)) {
          suggestions->push_back(part(0, a) + part(1, b));
        }
      }
    }
    return problems;
  }
  for (int w = 0; w < 2; ++w) {
    m_pair.GetWord(w).bSetHinshi(chosen[w]);
    m_found[w].ClearAll();
    m_found[w].Sel(chosen[w] - 1) = 1;
  }
  return problems;
}

// Checks the relation groups of both words against the chosen parts of speech. It works on copies
// and stores them only when neither group has a problem; an example without any flag gets the
// default groups.
std::vector<int> CUtYoreiBatchOp::CheckDetails() {
  std::vector<int> problems;
  CUtHinshiGroup g1 = m_pair.GetGroup(0), g2 = m_pair.GetGroup(1);
  const int c1 = m_pair.GetWord(0).nGetHinshi(), c2 = m_pair.GetWord(1).nGetHinshi();
  bool none = true;
  for (int i = 0; i < kUtRelationCount; ++i) none = none && g1.Flag(i) == 0 && g2.Flag(i) == 0;
  if (none) {
    m_pair.SetDefaultGroups();
    return problems;
  }
  if (!g1.bIsEmpty() && !g1.bMatches(c1, c2)) problems.push_back(425);
  // The second group is seen from the other word, hence the swapped codes.
  if (!g2.bIsEmpty() && !g2.bMatches(c2, c1)) problems.push_back(426);
  if (problems.empty()) m_pair.SetGroups(g1, g2);
  return problems;
}

void CUtYoreiBatchOp::StepApply() {
  // Proofreading is done once the checks have passed; the dictionary is not changed.
  if (m_nMode == 1) {
    ++m_nDone;
    m_nNextState = 1;
    return;
  }
  int result;
  int32_t msg = 0;
  {
    CUtRequestGuard guard(UtRequestLock());
    UTREQUEST& r = UtRequest();
    r.target = m_target.GetDescriptor();
    r.nHandleKind = m_target.nHandle;
    FillWord(&r.word1, m_pair.GetWord(0), m_pair.GetWord(0).nGetHinshi());
    FillWord(&r.word2, m_pair.GetWord(1), m_pair.GetWord(1).nGetHinshi());
    r.word1.nKind = r.word2.nKind = 2;
    std::memcpy(r.relation1, m_pair.GetGroup(0).GetPacked(), 2);
    std::memcpy(r.relation2, m_pair.GetGroup(1).GetPacked(), 2);
    r.nValue2 = 0;
    if (m_nMode == 2) r.nValue1 = m_input.nGetFormat() >= UTYFMT_YOREI10 ? 1 : 0;
    result = nUtDicCommand(m_nMode == 0 ? UTREQ_ADDYOREI : UTREQ_DELYOREI, &msg, m_engine);
  }
  if (result == 0) {
    if (m_nMode == 2 && m_bReportOn != 0 && !m_report.bWriteYoreiLine(&m_pair, nullptr)) {
      return Stop(kUtMsgReadWriteFailed);
    }
    ++m_nDone;
    m_nNextState = 1;
    return;
  }
  int id = msg;
  // Both fallbacks are stopping errors, so a failure without a message does not go on to the next
  // line.
  if (id <= 0) id = m_nMode == 0 ? 25 : 26;
  if (id == 29) id = 111;  // "この単語ではこれ以上登録できません"
  if (m_nMode == 2 && id == 35) id = 37;
  // Written before the stop test, so that the example that ends the run is in the report as well.
  // If writing fails too, the stopping error is the one kept.
  const bool reported = bReport({id});
  if (bStops(id)) return Stop(id);
  if (!reported) return Stop(kUtMsgReadWriteFailed);
  m_nErrorId = id;
  ++m_nFailed;
  m_nNextState = 1;
}

void CUtYoreiBatchOp::StepClose() {
  if (m_nStopError == 0 && m_nErrorId == kUtMsgNoMemory) {
    m_nStopError = kUtMsgNoMemory;
    m_bRunFailed = 1;
  }
  // StepOpen may have failed before either file was opened, so each is closed only if it is open.
  if (m_bInputOpen) m_input.bClose();
  m_bInputOpen = false;
  if (m_bReportOn != 0 && m_report.bIsOpen()) {
    bool ok = true;
    // The closing line depends on the counters. A deletion without failures gets none, since its
    // report already lists what was deleted.
    if (m_nDone == 0 && m_nFailed == 0) {
      ok = m_report.bWriteLine(u"!!対象用例がありません");
    } else if (m_nFailed == 0 && m_nMode == 0) {
      ok = m_report.bWriteLine(u"!!登録できなかった用例はありません");
    } else if (m_nFailed == 0 && m_nMode == 1) {
      ok = m_report.bWriteLine(u"!!校正を終了しました");
    }
    m_report.bClose();
    // A failed closing line must not hide the error that stopped the run earlier.
    if (!ok && m_nStopError == 0) {
      m_nStopError = kUtMsgReadWriteFailed;
      m_bRunFailed = 1;
    }
  }
  int32_t error = 0;
  m_target.nEndAccess(&error, m_engine, true);
  const int version = m_target.nCustom != 0 ? m_target.nCustomFormat : m_target.nGeneration;
  // A cancelled run counts like a completed one here, since its finished examples are already in
  // the dictionary; a failed run leaves the record cleared.
  if (m_bRunFailed == 0 && (m_bCancel != 0 || m_bCompleted != 0) && version >= kUtGen12) {
    UtWriteTargetDic(m_target.GetDicName().GetWide());
  }
  m_nErrorId = m_nStopError.load();
  m_nNextState = kUtJobFinished;
  m_bFinished = 1;
}

}  // namespace ovra::dicutil
