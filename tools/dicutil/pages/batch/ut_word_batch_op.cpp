/*
 * Runs a batch that registers the words of a word file in a dictionary, or deletes them from it,
 * and can write a report. bExecute reads the page, checks the names and files and starts the
 * progress dialog. The job then goes through RunStep: open, read a line, handle the word, read
 * again, and close, with each step choosing its successor through m_nNextState. The steps leave
 * their outcome in shared fields such as m_nErrorId, m_nStopError, m_nDone and m_nFailed, which
 * OnProgress turns into display. Dictionary access goes through CUtWordBatchDic, so the batch
 * logic does not depend on the engine.
 */
#include "tools/dicutil/pages/batch/ut_word_batch_op.h"

#include <algorithm>
#include <cstring>

#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_file_path.h"
#include "tools/dicutil/ut_hinshi.h"
#include "tools/dicutil/ut_ime_state.h"
#include "tools/dicutil/ut_settings.h"
#include "tools/dicutil/ut_strings.h"
#include "tools/dicutil/ut_text_file.h"

namespace ovra::dicutil {

namespace {

struct KindRow {
  const char16_t* text;
  int format;
};
// The row number is the kind kept in m_nKind, so the order matters. Row 0 is also tested by
// number: only that kind can get an old-class report.
constexpr KindRow kKinds[kUtBatchKindCount] = {
    {u"ＯＶＲＡ", UTWFMT_DICUT13}, {u"MS_IME2000/98/97", UTWFMT_MSIME2000},
    {u"MS_IME95", UTWFMT_MSIME95}, {u"MS_IME", UTWFMT_MSIME},
    {u"ＶＪＥ", UTWFMT_VJE},       {u"ＷＸＧ", UTWFMT_WXG},
    {u"ＷＸⅢ", UTWFMT_WX3},       {u"OAK/Win", UTWFMT_OAKWIN},
};

// Descriptions and patterns alternate between single bars, and a double bar ends the list.
constexpr const char16_t* kInputFilter =
    u"ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt|OAK単語ﾌｧｲﾙ (*.OAK)|*.OAK|すべてのﾌｧｲﾙ (*.*)|*.*||";
constexpr const char16_t* kOutputFilter =
    u"ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt|ｴﾗｰﾌｧｲﾙ (*.ERR)|*.ERR|すべてのﾌｧｲﾙ (*.*)|*.*||";

// Errors that end the run at the word in hand.
bool bStops(int error) {
  // 25 and kUtMsgCannotDelete are also what nRegisterOrDelete returns when the dictionary fails
  // without giving a message, so an unexplained failure ends the run instead of being repeated for
  // each following word.
  return error == kUtMsgReadWriteFailed || error == 25 || error == kUtMsgCannotDelete ||
         error == 28;
}

// The reader's word-line codes as messages.
int nLineMessage(int code) {
  switch (code) {
    case UTWERR_YOMILONG: return 4;
    case UTWERR_HYOKILONG: return 5;
    case UTWERR_HYOKIBAD: return 8;
    case UTWERR_HINSHI: return 10;
    case UTWERR_FORMAT: return kUtMsgBadWordFormat;
    // Comment fields, read by the comment batch only.
    case UTWERR_COMMENTLONG: return 119;
    case UTWERR_CANDLONG: return 120;
    case UTWERR_COMMENTBAD: return 121;
    case UTWERR_CANDBAD: return 122;
    // A code with no case passes through unchanged and is then used directly as a message number.
    default: return code;
  }
}

CDualString Text(int id) { return UtMessageText(id); }

class CUtEngineBatchDic : public CUtWordBatchDic {
 public:
  void SetDicPath(const CDualString& text) override {
    CDualString copy = text;
    target_.nSetDicPath(copy, -1);
  }
  int nCheckVersion(int32_t* error) override { return target_.nCheckVersion(2, error, false); }
  int nVersion() const override { return target_.nCustomFormat; }
  CDualString GetDicName() override { return target_.GetDicName(); }
  int nBeginAccess(int32_t* error) override {
    CDicEngine* engine = Engine();
    if (engine == nullptr) {
      *error = kUtMsgNoMemory;
      return -1;
    }
    return target_.nBeginAccess(2, error, engine);
  }
  void EndAccess(bool failed) override {
    int32_t error = 0;
    // The flag changes sense here: the batch says whether it failed, while nEndAccess is given the
    // opposite.
    if (CDicEngine* engine = Engine()) target_.nEndAccess(&error, engine, !failed);
  }
  int nAddWord(const UTWORDBUF& word, int32_t* msg) override {
    return Request(UTREQ_ADDWORD, word, msg);
  }
  int nDeleteWord(const UTWORDBUF& word, int32_t* msg) override {
    return Request(UTREQ_DELETEWORD, word, msg);
  }
  int nSetComment(const UTWORDBUF& word, const CUtWordEntry& entry, int32_t* msg) override {
    return Request(UTREQ_SETCOMMENT, word, msg, &entry);
  }
  int nDelComment(const UTWORDBUF& word, const CUtWordEntry& entry, int32_t* msg) override {
    return Request(UTREQ_DELCOMMENT, word, msg, &entry);
  }
  int nCheckVariants(const UTWORDBUF& word, int kind, int32_t* mask, int32_t* msg) override {
    CDicEngine* engine = Engine();
    if (engine == nullptr) return -1;
    // Kind 21 has a look-up of its own that takes no kind argument; the other kinds share one
    // function. The caller reads the mask as one bit per variant, counted from its own base
    // number.
    const int r = kind == 21 ? nUtCheckWordKeep2(engine, word, mask)
                             : nUtCheckWordKeep(engine, word, kind, mask);
    if (r < 0) {
      // The failed look-up leaves its message in the mask.
      *msg = *mask;
      *mask = 0;
    }
    return r;
  }

 private:
  static CDicEngine* Engine() {
    // The engine is asked for on each call and not kept, so every user of this function has to
    // handle null.
    CUtDicSession* s = UtCreateDicSession();
    return s != nullptr ? &s->Engine(kUtGen13) : nullptr;
  }
  int Request(int type, const UTWORDBUF& word, int32_t* msg, const CUtWordEntry* entry = nullptr) {
    CDicEngine* engine = Engine();
    // This return leaves *msg alone. The batch sets its message to 0 beforehand and so falls back
    // to a default error that stops the run.
    if (engine == nullptr) return -1;
    // The request block is shared, so the lock is taken before the first field is written and held
    // until the command has returned. Releasing it earlier would let another request overwrite
    // this one.
    CUtRequestGuard guard(UtRequestLock());
    UTREQUEST& r = UtRequest();
    r.target = target_.GetDescriptor();
    r.nHandleKind = target_.nHandle;
    r.word1 = word;
    // The block still holds what the previous request left, so the attributes are cleared for each
    // command.
    std::memset(r.attr, 0, sizeof r.attr);
    *msg = 0;
    void* record = entry != nullptr ? entry->ToRecord() : nullptr;
    const int result = nUtDicCommand(type, msg, engine, nullptr, record);
    // Results are reduced to 0 or -1; the detail of a failure travels in *msg.
    return result < 0 ? -1 : 0;
  }

  CUtTargetDic target_;
};

}  // namespace

const char16_t* UtWordBatchKindText(int kind) {
  return kind >= 0 && kind < kUtBatchKindCount ? kKinds[kind].text : nullptr;
}

int nUtWordBatchKindFormat(int kind) {
  // An unknown kind falls back to the format of row 0, whereas UtWordBatchKindText answers null
  // for it.
  return kind >= 0 && kind < kUtBatchKindCount ? kKinds[kind].format : UTWFMT_DICUT13;
}

std::unique_ptr<CUtWordBatchDic> UtNewEngineBatchDic() {
  return std::unique_ptr<CUtWordBatchDic>(new CUtEngineBatchDic);
}

CUtWordBatchOp::CUtWordBatchOp() : CUtWordBatchOp(UtNewEngineBatchDic()) {}

// Both files start without a path. bPrepareReport and bPrepareWordFile give them their real names,
// modes and formats through bReopen before a run can open them.
CUtWordBatchOp::CUtWordBatchOp(std::unique_ptr<CUtWordBatchDic> dic)
    : m_pDic(std::move(dic)), m_input(nullptr, 0, 0), m_report(nullptr, UTWF_BATCH, 0) {}

CUtWordBatchOp::~CUtWordBatchOp() = default;

void CUtWordBatchOp::SetStartTarget(const CDualString& name) {
  m_dicText = name;
  m_pDic->SetDicPath(name);
}

// --- Page ------------------------------------------------------------------------------------

void CUtWordBatchOp::OnRefreshView(CUtWordBatchView* view) {
  view->SetDicText(m_dicText);
  view->SetWordFile(CDualString(m_inputPath), m_nKind);
  view->SetOutputFile(CDualString(m_reportPath), m_nUnicode);
}

// Ends a failed check: it keeps the error, tells the user and puts the focus on the field at fault
// (0 dictionary, 1 word file, 2 report). It always returns false so that checks can return its
// result directly. Without a message a nonzero error only beeps, and error 0 is silent, which
// suits a question the user declined.
bool CUtWordBatchOp::bFail(CUtWordBatchView* view, int error, int focus, bool message) {
  m_nErrorId = error;
  if (message) {
    view->Beep();
    view->nMessageBox(Text(error), 1, 0);
  } else if (error != 0) {
    view->Beep();
  }
  view->SetFocusItem(focus);
  return false;
}

void CUtWordBatchOp::ReadPage(CUtWordBatchView* view, int mode, CDualString* dic) {
  m_nMode = mode != 0 ? 1 : 0;
  view->GetDicText(dic);
  CDualString input;
  int kind = 0;
  view->GetWordFile(&input, &kind);
  // The kind indexes kKinds and selects the file format, so a value from the page outside the
  // table is pulled to its nearest end.
  m_nKind = std::clamp(kind, 0, kUtBatchKindCount - 1);
  CDualString output;
  int unicode = 0;
  view->GetOutputFile(&output, &unicode);
  m_nUnicode = unicode != 0 ? 1 : 0;
  m_dicText = *dic;
  m_inputPath = input.GetNarrow();
  m_reportPath = output.GetNarrow();
}

bool CUtWordBatchOp::bCheckTarget(CUtWordBatchView* view, const CDualString& dic) {
  m_pDic->SetDicPath(dic);
  int32_t error = 0;
  // A sharing violation gets its own text, which names the dictionary. A failure that leaves error
  // at 0 is shown as "not a dictionary", so the user never gets an empty message.
  if (m_pDic->nCheckVersion(&error) != 0) {
    if (error == kUtMsgSharingViolation) {
      m_nErrorId = error;
      view->nMessageBox(UtSharingText(dic), 2, 0);
      view->SetFocusItem(0);
      return false;
    }
    return bFail(view, error != 0 ? error : kUtMsgNotDictionary, 0, true);
  }
  return true;
}

// Resets the counters and flags of the previous run and shows the progress dialog. It returns true
// even if the dialog could not run, because the result only says that the page passed its checks.
bool CUtWordBatchOp::bRun(CUtWordBatchView* view) {
  ResetRun(bUtReadListDisplay() ? 1 : 0);
  m_nDone = 0;
  m_nFailed = 0;
  m_bLabel2 = 0;
  m_nStopError = 0;
  m_bRunFailed = 0;
  m_bInputOpen = false;
  // The option is read once per run, so a change to the settings while the job is working cannot
  // mix two kinds of word in one batch.
  m_bAsSystem = UtImeOptions().bRegistAsSystem != 0 ? 1 : 0;
  // Pairs with UtWriteTargetDic in StepClose, which is under the same version test. A run that
  // fails makes only this first call.
  if (m_pDic->nVersion() >= 12) UtClearTargetDic();
  if (view->nRunProgressDlg() == -1) view->nMessageBox(Text(kUtMsgNoMemory), 2, 0);
  return true;
}

// Checks go from cheap to costly: empty fields, then equal names, then the files themselves. The
// equal-name tests keep the report from replacing the dictionary or the word file. bPrepareReport
// must come before bPrepareWordFile, because the latter reopens the report with its final format
// and relies on m_bReport.
bool CUtWordBatchOp::bExecute(CUtWordBatchView* view, int mode) {
  CDualString dic;
  ReadPage(view, mode, &dic);
  const std::string dicText = dic.GetNarrow();
  if (dicText.empty()) return bFail(view, kUtMsgEmptyDicField, 0, false);
  if (m_inputPath.empty()) return bFail(view, kUtMsgEmptyFileField, 1, false);
  if (bUtStrEqualI(m_inputPath.c_str(), dicText.c_str())) {
    return bFail(view, kUtMsgSameFileName, 1, true);
  }
  if (!m_reportPath.empty() && (bUtStrEqualI(m_reportPath.c_str(), dicText.c_str()) ||
                                bUtStrEqualI(m_reportPath.c_str(), m_inputPath.c_str()))) {
    return bFail(view, kUtMsgSameFileName, 2, true);
  }
  if (!bCheckTarget(view, dic)) return false;
  if (!bPrepareReport(view)) return false;
  if (!bPrepareWordFile(view)) return false;
  return bRun(view);
}

// Decides whether there is a report and how it is opened. An empty path means no report and is a
// success. A new name is tested by creating the file, and an existing file needs the user's choice
// between appending and overwriting. m_bReport becomes 1 only at the end, so each early failure
// leaves the report switched off.
bool CUtWordBatchOp::bPrepareReport(CUtWordBatchView* view) {
  m_bReport = 0;
  if (m_reportPath.empty()) return true;
  const char* path = m_reportPath.c_str();
  // What the report's class will be: an old one when registering from a generation-9 or a
  // headerless file. The word file is looked at quietly here; its own checks come after.
  CUtWordFile peek(m_inputPath.c_str(), 0, nUtWordBatchKindFormat(m_nKind));
  int peekCode = 0;
  // A word file that fails for another reason gives -1, which matches no format and makes
  // reportOld false. bPrepareWordFile tells the user about that failure later.
  int inputFormat = peek.nCheckOpen(&peekCode) ? peek.nGetFormat()
                                               : (peekCode == UTWF_ERR_NOHEADER ? UTWFMT_NOHEADER : -1);
  const bool reportOld = m_nMode == 0 && m_nKind == 0 &&
                         (inputFormat == UTWFMT_DICUT9 || inputFormat == UTWFMT_NOHEADER);

  CUtWordFile probe(path, 0, UTWFMT_DICUT13);
  int code = 0;
  bool exists = false;
  bool headerValid = false;
  if (probe.nCheckOpen(&code)) {
    exists = true;
    headerValid = true;
  } else {
    switch (code) {
      case UTWF_ERR_NOFILE: {
        // Prove that the name can be written, and leave nothing behind.
        CUtTextFile test(path);
        if (!test.bOpen(nullptr, UTTF_UPDATE | 1 | UTTF_SJIS)) {
          return bFail(view, kUtMsgReadWriteFailed, 2, true);
        }
        // Closed before it is removed, since Windows does not normally delete a file that is still
        // open.
        test.bClose();
        UtRemoveFile(path);
        break;
      }
      case UTWF_ERR_SHARING:
        m_nErrorId = kUtMsgSharingViolation;
        view->nMessageBox(UtSharingText(CDualString(m_reportPath)), 2, 0);
        view->SetFocusItem(2);
        return false;
      case UTWF_ERR_DICFILE:
        return bFail(view, kUtMsgNotWordFile, 2, true);
      // A report may be added to a file with no header or with one of another kind, so these two
      // codes only mark it as existing. The same codes on the word file lead to a question or a
      // refusal.
      case UTWF_ERR_NOHEADER:
      case UTWF_ERR_OTHERKIND:
        exists = true;
        break;
      default:
        return bFail(view, kUtMsgBadFileName, 2, true);
    }
  }
  int mode = UTWF_BATCH | (m_nMode == 1 ? UTWF_DELETE : 0) | nReportModeBits() |
             (m_nUnicode != 0 ? UTWF_UNICODE : UTWF_SJIS);
  if (exists) {
    // Tested before the append or overwrite question, so the user is not asked to choose something
    // that cannot be done.
    if (nUtCheckReadOnly(path) == -1) return bFail(view, kUtMsgReadOnlyFile, 2, true);
    const bool sameEncoding = bUtIsUnicodeFile(path, nullptr) == (m_nUnicode != 0);
    const int answer = view->nMessageBox(CDualString(m_reportPath), 4, sameEncoding ? 1 : 0);
    if (answer == 2) {
      const bool existingOld = headerValid && probe.nGetFormat() >= UTWFMT_DICUT10;
      // Appending needs a second consent when the file has no valid header or the two class flags
      // disagree, unless bReportFixedFormat() holds. An answer other than 2 goes back to the page
      // without an error.
      if (!bReportFixedFormat() && (!headerValid || existingOld != reportOld)) {
        CDualString question(Text(441).GetWide() + u"\n\n" + Text(439).GetWide());
        if (view->nMessageBox(question, 3, 0) != 2) return bFail(view, 0, 2, false);
      }
      mode |= UTWF_APPEND;
    } else if (answer == 4) {
      mode |= UTWF_OVERWRITE;
    } else if (answer == -1) {
      return bFail(view, kUtMsgNoMemory, 2, true);
    } else {
      return bFail(view, 0, 2, false);
    }
  }
  // The format given here is provisional: bPrepareWordFile replaces it once the word file's own
  // format is known.
  m_report.bReopen(path, mode, UTWFMT_DICUT13);
  m_bReport = 1;
  return true;
}

// Opens the word file in the format of the chosen kind and turns each failure into a message on
// field 1. It also settles the report's format, which depends on what the word file turns out to
// be.
bool CUtWordBatchOp::bPrepareWordFile(CUtWordBatchView* view) {
  const char* path = m_inputPath.c_str();
  m_input.bReopen(path, 0, nUtWordBatchKindFormat(m_nKind));
  int code = 0;
  if (!m_input.nCheckOpen(&code)) {
    switch (code) {
      case UTWF_ERR_NOFILE: return bFail(view, kUtMsgWordFileMissing, 1, true);
      case UTWF_ERR_SHARING:
        m_nErrorId = kUtMsgSharingViolation;
        view->nMessageBox(UtSharingText(CDualString(m_inputPath)), 2, 0);
        view->SetFocusItem(1);
        return false;
      case UTWF_ERR_DICFILE: return bFail(view, kUtMsgNotWordFile, 1, true);
      case UTWF_ERR_NOHEADER: {
        view->Beep();
        const int id = m_nMode == 0 ? kUtMsgNoHeaderRegister : kUtMsgNoHeaderDelete;
        // Two strings: one text would be longer than the message routines read.
        const CDualString question(Text(kUtMsgNoHeaderFound).GetWide() + Text(id).GetWide());
        if (view->nMessageBox(question, 3, 0) != 2) return bFail(view, 0, 1, false);
        // Reopened as headerless so that nGetFormat() reports it from here on. The report format
        // below and the variant look-up in nRegisterOrDelete both depend on that value.
        m_input.bReopen(path, 0, UTWFMT_NOHEADER);
        break;
      }
      case UTWF_ERR_OTHERKIND: return bFail(view, kUtMsgBadWordHeader, 1, true);
      default: return bFail(view, kUtMsgBadFileName, 1, true);
    }
  }
  const int format = m_input.nGetFormat();
  if (m_nMode == 0 && format == UTWFMT_DICUT9) {
    const CDualString notice(std::u16string(u"固有人名 を 固有人他 として登録しますか?"));
    // Declining does not cancel the batch; it only makes the reader skip those words.
    if (view->nMessageBox(notice, 5, 0) != 2) m_input.SetSkipPersonOther(true);
  }
  int reportFormat = format;
  // For kind 0 the report follows the job, not just the input: registering from a headerless file
  // gives UTWFMT_DICUT9, while deleting with the same file gives UTWFMT_DICUT13. The other kinds
  // report in the format of the word file.
  if (m_nKind == 0) {
    reportFormat = m_nMode == 0 && (format == UTWFMT_DICUT9 || format == UTWFMT_NOHEADER)
                       ? UTWFMT_DICUT9
                       : UTWFMT_DICUT13;
  }
  // The mode is taken from the report itself, so the append or overwrite choice made in
  // bPrepareReport survives the change of format.
  if (m_bReport != 0) m_report.bReopen(m_reportPath.c_str(), m_report.nGetMode(), reportFormat);
  return true;
}

// Lets the user pick a dictionary, working on a copy so that cancelling leaves the page and the
// current target as they were. A dictionary that fails the check is reported and the dialog comes
// back with the same copy, until a choice passes, the user cancels or the dialog cannot run.
void CUtWordBatchOp::OnDicSetting(CUtWordBatchView* view) {
  CDualString text;
  view->GetDicText(&text);
  CUtTargetDic copy;
  copy.nSetDicPath(text, -1);
  for (;;) {
    const int r = view->nRunDicSetting(&copy);
    if (r == 1) return;
    if (r == -1) {
      // A dialog that cannot run would fail again at once: say so and stop asking.
      view->nMessageBox(Text(kUtMsgNoMemory), 2, 0);
      return;
    }
    int32_t error = 0;
    if (copy.nCheckVersion(0, &error, false) != 0) {
      m_nErrorId = error;
      if (error == kUtMsgSharingViolation) {
        view->nMessageBox(UtSharingText(copy.GetDicName()), 2, 0);
      } else {
        view->Beep();
        view->nMessageBox(Text(error), 1, 0);
      }
      continue;
    }
    m_dicText = copy.GetDicName();
    m_pDic->SetDicPath(m_dicText);
    view->SetDicText(m_dicText);
    return;
  }
}

void CUtWordBatchOp::OnBrowseInput(CUtWordBatchView* view) {
  CDualString path;
  int kind = 0;
  view->GetWordFile(&path, &kind);
  // A nonzero result leaves the page and the stored path unchanged. The dialog is given only the
  // path, so the kind is still the one the page showed.
  if (view->nRunFileDialog(&path, u"txt", kInputFilter, u"単語ﾌｧｲﾙの参照") != 0) return;
  m_inputPath = path.GetNarrow();
  m_nKind = std::clamp(kind, 0, kUtBatchKindCount - 1);
  view->SetWordFile(path, m_nKind);
}

void CUtWordBatchOp::OnBrowseOutput(CUtWordBatchView* view) {
  CDualString path;
  int unicode = 0;
  view->GetOutputFile(&path, &unicode);
  if (view->nRunFileDialog(&path, u"txt", kOutputFilter, u"出力ﾌｧｲﾙの参照") != 0) return;
  m_reportPath = path.GetNarrow();
  m_nUnicode = unicode != 0 ? 1 : 0;
  view->SetOutputFile(path, m_nUnicode);
}

// --- Progress display --------------------------------------------------------------------------

int CUtWordBatchOp::nStatusMessage() const {
  return m_nMode == 0 ? kUtMsgRegistering : kUtMsgDeleting;
}
int CUtWordBatchOp::nDoneLabelMessage() const {
  return m_nMode == 0 ? kUtMsgRegisteredCount : kUtMsgDeletedCount;
}
int CUtWordBatchOp::nNotDoneLabelMessage() const {
  return m_nMode == 0 ? kUtMsgNotRegisteredCount : kUtMsgNotDeletedCount;
}

CDualString CUtWordBatchOp::Label2() const { return Text(nNotDoneLabelMessage()); }

void CUtWordBatchOp::ShowWord(CUtProgressView* view) {
  CUtWordBatchProgressView v(view);
  CUtWordKey& w = m_word;
  const char16_t* name = UtGetHinshiName(w.nGetHinshi(), 13);
  v.SetWord(CDualString(w.HyokiText()), w.GetYomiConv(1),
            CDualString(std::u16string(name != nullptr ? name : u"")));
}

// Fills the display before the first step. The label of the second counter is not set here: it
// appears with the first failed word or, if there was none, at the finish.
void CUtWordBatchOp::OnInitView(CUtProgressView* view) {
  CUtWordBatchProgressView v(view);
  v.SetDicName(m_pDic->GetDicName());
  v.SetSourceFileName(CDualString(m_inputPath));
  v.SetStatusText(Text(nStatusMessage()));
  v.SetCountLabel(Text(nDoneLabelMessage()));
  v.SetCount(0);
  v.SetFileName(m_bReport != 0 ? CDualString(m_reportPath) : Text(kUtMsgNoReport));
  v.ShowDetail(m_bDetail);
}

void CUtWordBatchOp::ShowError(CUtProgressView* view, int error) {
  if (error == kUtMsgSharingViolation) {
    view->nShowMessage(UtSharingText(m_pDic->GetDicName()), 2, 0);
  } else {
    view->Beep();
    view->nShowMessage(Text(error), 1, 0);
  }
}

// Shows the outcome of the step for the state in m_nCurState. An error while opening is shown at
// once, a bad line or word only updates the failure counter, and an error that stops the run waits
// for the last state.
void CUtWordBatchOp::OnProgress(CUtProgressView* view) {
  CUtWordBatchProgressView v(view);
  const int state = m_nCurState;
  const int error = m_nErrorId;
  auto failedDisplay = [&] {
    // exchange returns the old value, so the label is set by the first failure only and later ones
    // just change the number.
    if (m_bLabel2.exchange(1) == 0) v.SetCount2Label(Label2());
    if (m_nFailed > 0) v.SetCount2(m_nFailed);
  };
  auto word = [&] { ShowWord(view); };
  switch (state) {
    case 0:
      if (error != 0) ShowError(view, error);
      break;
    case 1:
      if (error != 0) failedDisplay();
      break;
    case 2:
      if (bStepSkipped()) break;
      if (error == 0) {
        word();
        if (m_nDone > 0) v.SetCount(m_nDone);
      } else if (!bStopsRun(error)) {
        failedDisplay();
        word();
      }
      break;
    default:
      // The error that stopped the run is shown here, once its files are closed.
      if (m_nStopError != 0) ShowError(view, m_nStopError);
      // Without failures failedDisplay has not run, so the zero and its label are supplied here.
      if (m_nFailed == 0) {
        v.SetCount2(0);
        v.SetCount2Label(Label2());
      }
      v.SetStatusText(Text(m_bCompleted != 0 ? kUtMsgDone : kUtMsgStopped));
      break;
  }
}

// --- The job -----------------------------------------------------------------------------------

void CUtWordBatchOp::RunStep(int kind, int state) {
  switch (state) {
    case 0: StepOpen(); break;
    case 1: StepRead(); break;
    case 2: StepWord(); break;
    default: StepClose(); break;
  }
}

// Opens the word file, then the dictionary, then the report. If access to the dictionary is
// refused, the word file is closed here and m_bInputOpen cleared so that StepClose does not close
// it again. Failures go to m_nErrorId, where OnProgress finds them for state 0.
void CUtWordBatchOp::StepOpen() {
  m_nErrorId = 0;
  auto fail = [this](int error) {
    m_nErrorId = error;
    m_bRunFailed = 1;
    m_nNextState = kUtJobFinished;
  };
  if (!m_input.bOpenFile(nullptr, 0, nullptr, nullptr, nullptr)) return fail(kUtMsgReadWriteFailed);
  m_bInputOpen = true;
  int32_t error = 0;
  if (m_pDic->nBeginAccess(&error) != 0) {
    m_input.bClose();
    m_bInputOpen = false;
    return fail(error != 0 ? error : kUtMsgReadWriteFailed);
  }
  if (m_bReport != 0) {
    CDualString name = m_pDic->GetDicName();
    if (!m_report.bOpenFile(name.GetNarrow().c_str(), 0, nullptr, nullptr, m_inputPath.c_str())) {
      // Switches the report off so that StepClose does not write to it; the word file and the
      // dictionary access are left for StepClose to end.
      m_bReport = 0;
      return fail(kUtMsgReadWriteFailed);
    }
  }
  m_nNextState = 1;
}

// Reads one line into m_word. A good line goes on to StepWord. A faulty one is reported, counted
// as failed and followed by the next read, so one bad line does not end the batch.
void CUtWordBatchOp::StepRead() {
  m_nErrorId = 0;
  m_word.Clear();
  if (m_input.nReadWordLine(&m_word, ReadEntry())) {
    m_nNextState = 2;
    return;
  }
  const int code = m_input.nGetError();
  if (code == UTTF_ERR_IO) {
    // The reader gives the same code for the end of the file and for a real read failure; only
    // bAtEof() tells a completed run from a broken one.
    if (m_input.bAtEof()) {
      m_bCompleted = 1;
    } else {
      m_nErrorId = kUtMsgReadWriteFailed;
      m_nStopError = kUtMsgReadWriteFailed;
      m_bRunFailed = 1;
    }
    m_nNextState = kUtJobFinished;
    return;
  }
  const int error = nLineMessage(code);
  m_nErrorId = error;
  if (m_bReport != 0 &&
      !m_report.bWriteWordLine(nullptr, nullptr, Text(error).GetWide().c_str(), &m_input)) {
    m_nErrorId = kUtMsgReadWriteFailed;
    m_nStopError = kUtMsgReadWriteFailed;
    m_bRunFailed = 1;
    m_nNextState = kUtJobFinished;
    return;
  }
  ++m_nFailed;
  m_nNextState = 1;
}

// Returns 0 when the word is done, a positive message number when it is not, and a negative one
// when a report line could not be written. The sign lets StepWord tell a report failure from a
// dictionary error with the same number.
int CUtWordBatchOp::nRegisterOrDelete(UTWORDBUF* req) {
  // Older files name some parts of speech that the current dictionaries split: look up which
  // variants the dictionary holds before the word is registered or deleted.
  const int format = m_input.nGetFormat();
  const int code = m_word.nGetHinshi();
  int lookKind = 0;
  int base = 0;
  if (format == UTWFMT_DICUT9 && code == 4) {
    lookKind = 8;
    base = 2;
  } else if (format == UTWFMT_NOHEADER && code == 8) {
    lookKind = 7;
    base = 2;
  } else if ((format == UTWFMT_DICUT9 || format == UTWFMT_NOHEADER) && code == 21) {
    lookKind = 21;
    base = 21;
  }
  int32_t mask = 0;
  int32_t msg = 0;
  if (lookKind != 0 && m_pDic->nCheckVariants(*req, lookKind, &mask, &msg) < 0) {
    // A failed look-up would otherwise be tried again and again: the word is not done, with
    // the look-up's message (a read or write failure still stops the run).
    return msg > 0 ? msg : kUtMsgReadWriteFailed;
  }
  if (m_nMode == 0) {
    // One of the variants is already in the dictionary, so nothing is added. 32 is not a stopping
    // error: the word is reported, counted as failed, and the run goes on.
    if (mask != 0) return 32;
    return m_pDic->nAddWord(*req, &msg) == 0 ? 0 : (msg > 0 ? msg : 25);
  }
  if (mask == 0) {
    return m_pDic->nDeleteWord(*req, &msg) == 0 ? 0 : (msg > 0 ? msg : kUtMsgCannotDelete);
  }
  bool first = true;
  // Each set bit is one variant to delete, numbered base plus bit. With base 2 and mask 5, bits 0
  // and 2 delete numbers 2 and 4. The loop ends at bit 30 and so stays clear of the sign bit.
  for (int bit = 0; bit < 31; ++bit) {
    if ((mask & (1 << bit)) == 0) continue;
    // Writes the line of the variant deleted just before, while m_word still holds its number. The
    // last variant's line is left to StepWord, so mask 5 gives two lines, one from each place.
    if (!first && !bWriteReportLine(0)) return -kUtMsgReadWriteFailed;
    first = false;
    req->nHinshi = base + bit;
    // The request goes to the dictionary, but the report and the display read m_word, so both must
    // carry the variant's number.
    m_word.bSetHinshi(base + bit);
    msg = 0;
    if (m_pDic->nDeleteWord(*req, &msg) != 0) return msg > 0 ? msg : kUtMsgCannotDelete;
  }
  return 0;
}

// Writes the word itself for error 0, otherwise a message together with the input line. Without a
// report it returns true, so callers need not test for one.
bool CUtWordBatchOp::bWriteReportLine(int error) {
  if (m_bReport == 0) return true;
  if (error == 0) return m_report.bWriteWordLine(&m_word, nullptr, nullptr);
  int message = kUtMsgBadWordFormat;
  // Only these numbers keep their own text in the report. For example, 32 stays 32, 35 becomes
  // kUtMsgDeleteAbsent, and 12 would appear as a badly formed word.
  if ((error >= 1 && error <= 10) || error == 29 || error == 31 || error == 32) message = error;
  if (error == 35) message = kUtMsgDeleteAbsent;
  return m_report.bWriteWordLine(nullptr, nullptr, Text(message).GetWide().c_str(), &m_input);
}

bool CUtWordBatchOp::bStopsRun(int error) { return bStops(error); }

UTWORDBUF CUtWordBatchOp::RequestWord() const {
  // Zeroing the buffer is what ends the strings: copy() adds no terminator, and the limits leave
  // the last element of each field untouched. Longer text is cut at that limit.
  UTWORDBUF req{};
  const std::string yomi = m_word.YomiBytes();
  yomi.copy(req.szYomi, sizeof req.szYomi - 1);
  const std::u16string hyoki = m_word.HyokiText();
  hyoki.copy(req.szHyoki, kUtWrittenUnits - 1);
  req.nHinshi = m_word.nGetHinshi();
  req.nKind = m_nMode == 1 ? 7 : (m_bAsSystem != 0 ? kUtKindSystem : kUtKindRegistered);
  return req;
}

// Keeps the error twice, because StepClose clears m_nErrorId while m_nStopError lasts until the
// final display. m_bRunFailed tells EndAccess that the run went wrong.
void CUtWordBatchOp::StopRun(int error) {
  m_nErrorId = error;
  m_nStopError = error;
  m_bRunFailed = 1;
  m_nNextState = kUtJobFinished;
}

void CUtWordBatchOp::StepWord() {
  m_nErrorId = 0;
  UTWORDBUF req = RequestWord();
  int error = nRegisterOrDelete(&req);
  if (error < 0) return StopRun(-error);  // a report line of a deleted variant failed
  m_nErrorId = error;
  // Comes before the report and the counters, so the word that stops the run appears in neither.
  if (bStops(error)) return StopRun(error);
  // A report line that cannot be written stops the run rather than losing what it says.
  if ((m_nMode == 1 || error != 0) && !bWriteReportLine(error)) {
    return StopRun(kUtMsgReadWriteFailed);
  }
  if (error != 0) {
    ++m_nFailed;
  } else {
    ++m_nDone;
  }
  m_nNextState = 1;
}

// Ends the run in a fixed order: report, word file, dictionary, then the outcome. The report comes
// first because a failure to write its last line must set m_bRunFailed before EndAccess is told
// how the run went.
void CUtWordBatchOp::StepClose() {
  // Kept for the finish: the error that stopped the run, or the start that never happened.
  if (m_nStopError == 0 && m_nErrorId == kUtMsgNoMemory) {
    m_nStopError = kUtMsgNoMemory;
    m_bRunFailed = 1;
  }
  m_nErrorId = 0;
  if (m_bReport != 0 && m_report.bIsOpen()) {
    bool ok = true;
    if (m_nDone == 0 && m_nFailed == 0) {
      ok = m_report.bWriteLine(Text(kUtMsgNoTargetWord).GetWide().c_str());
    } else if (m_nMode == 0 && m_nFailed == 0) {
      ok = m_report.bWriteLine(Text(kUtMsgAllRegistered).GetWide().c_str());
    }
    m_report.bClose();
    // An earlier stopping error is kept, since it is the first cause and the one the user should
    // see.
    if (!ok && m_nStopError == 0) {
      m_nStopError = kUtMsgReadWriteFailed;
      m_bRunFailed = 1;
    }
  }
  if (m_bInputOpen) m_input.bClose();
  m_bInputOpen = false;
  m_pDic->EndAccess(m_bRunFailed != 0);
  // A cancelled run counts as well as a completed one here, as long as nothing failed.
  if (m_bRunFailed == 0 && (m_bCancel != 0 || m_bCompleted != 0) && m_pDic->nVersion() >= 12) {
    CDualString name = m_pDic->GetDicName();
    UtWriteTargetDic(name.GetWide());
  }
  // The stopping error is put back after the clearing above, so the finished job ends with the
  // error that stopped it, or with 0.
  m_nErrorId = m_nStopError.load();
  m_nNextState = kUtJobFinished;
  m_bFinished = 1;
}

}  // namespace ovra::dicutil
