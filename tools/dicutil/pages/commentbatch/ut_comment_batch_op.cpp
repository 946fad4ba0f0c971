#include "tools/dicutil/pages/commentbatch/ut_comment_batch_op.h"

#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_file_path.h"
#include "tools/dicutil/ut_hinshi.h"
#include "tools/dicutil/ut_strings.h"

namespace ovra::dicutil {

namespace {

constexpr int kMsgCannotAdd = 25;
constexpr int kMsgAlready = 32;

constexpr const char16_t* kInputFilter = u"ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt|すべてのﾌｧｲﾙ (*.*)|*.*||";

}  // namespace

CUtCommentBatchOp::CUtCommentBatchOp() : CUtCommentBatchOp(UtNewEngineBatchDic()) {}

CUtCommentBatchOp::CUtCommentBatchOp(std::unique_ptr<CUtWordBatchDic> dic)
    : CUtWordBatchOp(std::move(dic)) {}

void CUtCommentBatchOp::OnRefreshView(CUtCommentBatchView* view) {
  CUtWordBatchOp::OnRefreshView(view);
  view->SetAlsoWords(m_bAlsoWords != 0);
}

int CUtCommentBatchOp::nStatusMessage() const { return m_nMode == 0 ? 106 : 107; }
int CUtCommentBatchOp::nDoneLabelMessage() const { return m_nMode == 0 ? 103 : 105; }
int CUtCommentBatchOp::nNotDoneLabelMessage() const { return m_nMode == 0 ? 102 : 104; }

bool CUtCommentBatchOp::bExecute(CUtWordBatchView* view, int mode) {
  CDualString dic;
  ReadPage(view, mode, &dic);
  m_nKind = 0;
  auto* page = dynamic_cast<CUtCommentBatchView*>(view);
  m_bAlsoWords = page != nullptr && page->bGetAlsoWords() ? 1 : 0;
  const std::string dicText = dic.GetNarrow();
  if (dicText.empty()) return bFail(view, kUtMsgEmptyDicField, 0, false);
  if (m_inputPath.empty()) return bFail(view, kUtMsgEmptyFileField, 1, false);
  // The target is checked before the names are compared.
  if (!bCheckTarget(view, dic)) return false;
  if (bUtStrEqualI(m_inputPath.c_str(), dicText.c_str())) {
    return bFail(view, kUtMsgSameFileName, 1, true);
  }
  if (!m_reportPath.empty() && (bUtStrEqualI(m_reportPath.c_str(), dicText.c_str()) ||
                                bUtStrEqualI(m_reportPath.c_str(), m_inputPath.c_str()))) {
    return bFail(view, kUtMsgSameFileName, 2, true);
  }
  if (!bPrepareWordFile(view)) return false;
  if (!bPrepareReport(view)) return false;
  m_bSkipped = 0;
  m_bHasComment = 0;
  return bRun(view);
}

bool CUtCommentBatchOp::bPrepareWordFile(CUtWordBatchView* view) {
  // Only this system's word files carry comment fields; a file without a header is not taken
  // as an old one here, so there is no question.
  m_input.bReopen(m_inputPath.c_str(), UTWF_COMMENT, UTWFMT_DICUT13);
  int code = 0;
  if (m_input.nCheckOpen(&code)) return true;
  switch (code) {
    case UTWF_ERR_NOFILE: return bFail(view, kUtMsgWordFileMissing, 1, true);
    case UTWF_ERR_SHARING:
      m_nErrorId = kUtMsgSharingViolation;
      view->nMessageBox(UtSharingText(CDualString(m_inputPath)), kUtBoxError, 0);
      view->SetFocusItem(1);
      return false;
    case UTWF_ERR_DICFILE: return bFail(view, kUtMsgNotWordFile, 1, true);
    case UTWF_ERR_NOTCOMMENT:
    case UTWF_ERR_NOHEADER:
    case UTWF_ERR_OTHERKIND: return bFail(view, kUtMsgNotCommentFile, 1, true);
    default: return bFail(view, kUtMsgBadFileName, 1, true);
  }
}

void CUtCommentBatchOp::OnBrowseInput(CUtWordBatchView* view) {
  CDualString path;
  int kind = 0;
  view->GetWordFile(&path, &kind);
  if (view->nRunFileDialog(&path, u"txt", kInputFilter, u"単語ﾌｧｲﾙの参照") != 0) return;
  m_inputPath = path.GetNarrow();
  view->SetWordFile(path, 0);
}

CUtWordEntry* CUtCommentBatchOp::ReadEntry() {
  m_entry.Clear();
  return &m_entry;
}

int CUtCommentBatchOp::nRegister(const UTWORDBUF& word) {
  int32_t msg = 0;
  auto add = [&]() -> int {
    msg = 0;
    return m_pDic->nAddWord(word, &msg) == 0 ? 0 : (msg > 0 ? msg : kMsgCannotAdd);
  };
  auto attach = [&]() -> int {
    UTWORDBUF any = word;
    any.nKind = 7;
    msg = 0;
    if (m_pDic->nSetComment(any, m_entry, &msg) == 0) return 0;
    // A comment the dictionary already has counts as attached.
    if (msg == kMsgAlready) return 0;
    return msg > 0 ? msg : kMsgCannotAdd;
  };
  if (m_bHasComment == 0) return add();
  int error = attach();
  if (error == kUtMsgNoSuchWord && m_bAlsoWords != 0) {
    // The dictionary lacks the word: it is registered first, then gets its comment.
    error = add();
    if (error == 0 || error == kMsgAlready) error = attach();
  }
  return error;
}

int CUtCommentBatchOp::nDelete(const UTWORDBUF& word) {
  int32_t msg = 0;
  int error = m_pDic->nDelComment(word, m_entry, &msg) == 0 ? 0 : (msg > 0 ? msg : kUtMsgCannotDelete);
  if (error == kUtMsgNoSuchWord) error = kUtMsgDeleteAbsentComment;
  if ((error == 0 || error == kUtMsgDeleteAbsentComment) && m_bAlsoWords != 0) {
    // The word goes as well, whether or not its comment was still there.
    msg = 0;
    error = m_pDic->nDeleteWord(word, &msg) == 0 ? 0 : (msg > 0 ? msg : kUtMsgCannotDelete);
  }
  return error;
}

void CUtCommentBatchOp::StepWord() {
  m_nErrorId = 0;
  m_bSkipped = 0;
  m_bHasComment = m_entry.CommentText().empty() ? 0 : 1;
  m_nNextState = 1;
  if (m_bHasComment == 0 && m_bAlsoWords == 0) {
    // Nothing to do for a line without comment: neither counted nor reported.
    m_bSkipped = 1;
    return;
  }
  UTWORDBUF word = RequestWord();
  const int error = m_nMode == 0 ? nRegister(word) : nDelete(word);
  m_nErrorId = error;
  if (bStopsRun(error)) return StopRun(error);
  if ((m_nMode == 1 || error != 0) && !bWriteReportLine(error)) {
    return StopRun(kUtMsgReadWriteFailed);
  }
  if (error != 0) {
    ++m_nFailed;
  } else {
    ++m_nDone;
  }
}

bool CUtCommentBatchOp::bWriteReportLine(int error) {
  if (m_bReport == 0) return true;
  if (error == 0) {
    return m_report.bWriteWordLine(&m_word, m_bHasComment != 0 ? &m_entry : nullptr, nullptr);
  }
  int message = kUtMsgBadWordFormat;
  if ((error >= 1 && error <= 10) || error == 29 || error == 31 || error == 32 ||
      (error >= 119 && error <= 126)) {
    message = error;
  } else if (error == kUtMsgNoSuchWord) {
    message = m_nMode == 1 ? kUtMsgDeleteAbsent : kUtMsgNoSuchWord;
  }
  return m_report.bWriteWordLine(nullptr, nullptr, UtMessageText(message).GetWide().c_str(),
                                 &m_input);
}

void CUtCommentBatchOp::ShowWord(CUtProgressView* view) {
  CUtCommentBatchProgressView v(view);
  const char16_t* name = UtGetHinshiName(m_word.nGetHinshi(), 13);
  v.SetWord(CDualString(m_word.HyokiText()), m_word.GetYomiConv(1),
            CDualString(std::u16string(name != nullptr ? name : u"")),
            m_bHasComment != 0 ? &m_entry : nullptr);
}

}  // namespace ovra::dicutil
