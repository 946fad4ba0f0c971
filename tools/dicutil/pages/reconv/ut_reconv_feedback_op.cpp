#include "tools/dicutil/pages/reconv/ut_reconv_feedback_op.h"

#include <cstring>

#include "platform/file.h"
#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/ut_file_path.h"
#include "tools/dicutil/ut_hinshi.h"
#include "tools/dicutil/ut_settings.h"
#include "tools/dicutil/ut_strings.h"
#include "tools/dicutil/ut_text_file.h"
#include "tools/dicutil/ut_word_key.h"

namespace ovra::dicutil {

namespace {

constexpr int kStateStart = 0;
constexpr int kStateRead = 1;
constexpr int kStateFeed = 2;
constexpr int kStateEnd = 3;
constexpr int kAnswerYes = 2;
constexpr int kMsgAlready = 32;
constexpr int kMsgRegistering = 55;

// Utility code -> analyser code (index = utility code).
constexpr int kToMorph[42] = {0,  1,  7,  8,  9,  10, 11, 12, 13, 17, 20, 21, 22, 23,
                              24, 26, 27, 28, 29, 525, 36, 526, 43, 44, 46, 48, 50, 52,
                              54, 56, 58, 60, 62, 64, 65, 68, 71, 72, 75, 76, 77, 78};

std::string Narrow(const CDualString& text) {
  CDualString copy = text;
  return copy.GetNarrow();
}

std::u16string Wide(const CDualString& text) {
  CDualString copy = text;
  return copy.GetWide();
}

}  // namespace

int nUtHinshiToMorph(int code) { return code >= 0 && code <= 41 ? kToMorph[code] : 0; }

int nUtHinshiFromMorph(int code) {
  if (code < 0 || code > 79) return 0;
  if (code >= 30 && code <= 34) return 19;  // 接頭語 in its five forms
  if (code >= 37 && code <= 42) return 21;  // 接尾語 in its six forms
  if (code == 63) return 33;                // 一段動詞 of both forms
  for (int c = 1; c <= 41; ++c) {
    if (kToMorph[c] == code) return c;
  }
  return 0;
}

CDualString UtReconvMessageText(int id) {
  switch (id) {
    case kUtMsgReconvNotSetUp: return CDualString(u"再変換辞書がｾｯﾄｱｯﾌﾟされていません");
    case kUtMsgReconvReadOnly: return CDualString(u"指定された再変換辞書ﾌｧｲﾙは読み出し専用です");
    case kUtMsgReconvBadFile: return CDualString(u"再変換辞書として扱えません");
    default: return UtMessageText(id);
  }
}

CDualString UtReconvOverwriteText(const CDualString& path) {
  std::u16string upper = Wide(path);
  for (char16_t& c : upper) {
    if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
  }
  return CDualString(Wide(UtMessageText(kUtMsgReconvExists)) + u"\"" + upper + u"\"");
}

UtMorphFactory& UtMorphFactoryRef() {
  static UtMorphFactory factory;
  return factory;
}

void UtSetMorphFactory(UtMorphFactory factory) { UtMorphFactoryRef() = std::move(factory); }

CUtReconvFeedbackOp::CUtReconvFeedbackOp() {
  target_.nGeneration = kUtGen13;
  const std::u16string folder = UtPathFromSjis(CUtFilePath::InstallFolder().c_str());
  systemPath_ = CDualString(UtJoinPath(folder, u"OVRA13MP.LEX"));
  // The re-conversion dictionary is the user's own: with per-user settings it lives in their
  // folder, where the analysis client looks for it too.
  const UTSETTINGSFILES& files = UtSettingsFiles();
  if (files.perUser && !files.perUserFolder.empty()) {
    reconvPath_ = CDualString(UtJoinPath(files.perUserFolder, u"OVRA13MU.LEX"));
  } else {
    reconvPath_ = CDualString(UtJoinPath(folder, u"OVRA13MU.LEX"));
  }
  ResetRun(0);
}

CUtReconvFeedbackOp::~CUtReconvFeedbackOp() = default;

void CUtReconvFeedbackOp::SetLexiconPaths(const CDualString& system, const CDualString& reconv) {
  systemPath_ = system;
  reconvPath_ = reconv;
}

int CUtReconvFeedbackOp::nTargetVersion() {
  if (target_.nCustom != 0) return target_.nCustomFormat >= 0 ? target_.nCustomFormat : kUtGen13;
  return target_.nGeneration;
}

bool CUtReconvFeedbackOp::bRemembersTarget() {
  return target_.nCustom != 0 ? target_.nCustomFormat >= 12 : target_.nGeneration == kUtGen13;
}

void CUtReconvFeedbackOp::OnRefreshView(CUtReconvFeedbackView* view) {
  view->SetCreateNew(createNew_ != 0);
}

bool CUtReconvFeedbackOp::bAsk(CUtReconvFeedbackView* view, const CDualString& text) {
  return view->nMessageBox(text, kUtBoxYesNo, 0) == kAnswerYes;
}

// --- The page ---------------------------------------------------------------------------------

bool CUtReconvFeedbackOp::bExecute(CUtReconvFeedbackView* view) {
  m_nErrorId = 0;
  if (nValidate(view) != 0) return false;
  CUtDicSession* session = UtCreateDicSession();
  const int version = nTargetVersion();
  const int gen = version == 10 || version == 11 || version == 12 ? version : kUtGen13;
  engine_ = session != nullptr ? &session->Engine(gen) : nullptr;
  ResetRun(bUtReadListDisplay() ? 1 : 0);
  readMode_ = groupIndex_ = groupSize_ = 0;
  registered_ = 0;
  lastRead_ = -1;
  {
    CUtRequestGuard guard(UtRequestLock());
    UtRequest().nValue3 = 0;
  }
  if (bRemembersTarget()) UtClearTargetDic();
  if (view->nRunProgressDlg() == -1) {
    view->nMessageBox(UtMessageText(kUtMsgNoMemory), kUtBoxError, 0);
  }
  return true;
}

int CUtReconvFeedbackOp::nValidate(CUtReconvFeedbackView* view) {
  CUtTargetDic copy = target_;
  CDualString text;
  view->GetDicText(&text);
  if (Narrow(text).empty()) {
    m_nErrorId = kUtMsgReconvCancelled;
    return -1;
  }
  copy.nSetDicPath(text, -1);
  createNew_ = view->bGetCreateNew() ? 1 : 0;
  int32_t error = 0;
  if (copy.nCheckVersion(0, &error, true) != 0) {
    if (error == kUtMsgSharingViolation) {
      m_nErrorId = error;
      view->nMessageBox(UtSharingText(text), kUtBoxError, 0);
      return -1;
    }
    if (error != kUtMsgNotCurrentDic || copy.nCustomFormat < 7) {
      m_nErrorId = error == kUtMsgNotCurrentDic ? kUtMsgWrongVersion : error;
      view->Beep();
      view->nMessageBox(UtMessageText(m_nErrorId), kUtBoxWarning, 0);
      return -1;
    }
  }
  target_ = copy;
  m_nErrorId = 0;
  if (nOpenAnalyser(view) == 0) return 0;
  const int id = m_nErrorId;
  if (id == kUtMsgLexiconInUse) {
    view->nMessageBox(UtSharingText(systemPath_), kUtBoxError, 0);
  } else if (id != kUtMsgReconvCancelled) {
    view->Beep();
    view->nMessageBox(UtReconvMessageText(id), kUtBoxWarning, 0);
  }
  return -1;
}

void CUtReconvFeedbackOp::CloseAnalyser() {
  if (morph_ == nullptr) return;
  try {
    morph_->bUTTerm();
  } catch (const UtMorphError&) {
  }
  morph_.reset();
}

int CUtReconvFeedbackOp::nOpenAnalyser(CUtReconvFeedbackView* view) {
  if (morph_ == nullptr) {
    // Without the analyser installed the utility runs on; only this page cannot.
    UtMorphFactory& factory = UtMorphFactoryRef();
    if (factory) morph_ = factory();
    if (morph_ == nullptr) {
      m_nErrorId = kUtMsgReconvNotSetUp;
      return -1;
    }
  }
  try {
    if (nOpenCalls(view) == 0) return 0;
  } catch (const UtMorphError& e) {
    switch (e.code) {
      case 4:
        // The re-conversion dictionary is added first, so its absence hides the state of the
        // system lexicon: without that the run could only fail, so it is not offered.
        if (nCheckSystemLexicon() != 0) break;
        if (createNew_ != 0) return 0;
        if (bAsk(view, UtMessageText(kUtMsgReconvMissing))) {
          createNew_ = 1;
          return 0;
        }
        m_nErrorId = kUtMsgReconvCancelled;
        break;
      case 5:
      case 7:
      case 8: m_nErrorId = kUtMsgReconvReadOnly; break;
      case 9:
      case 10:
        if (createNew_ == 0) {
          m_nErrorId = kUtMsgReconvBadFile;
        } else if (bAsk(view, UtReconvOverwriteText(reconvPath_))) {
          return 0;
        } else {
          m_nErrorId = kUtMsgReconvCancelled;
        }
        break;
      case 13:
      case 14: m_nErrorId = kUtMsgLexiconInUse; break;
      case 16: m_nErrorId = kUtMsgReconvNotSetUp; break;
      default: m_nErrorId = kUtMsgReadWriteFailed; break;
    }
  }
  CloseAnalyser();
  return -1;
}

int CUtReconvFeedbackOp::nOpenCalls(CUtReconvFeedbackView* view) {
  if (morph_->bInit(8, 2) != 1 || morph_->bUTInit(1) != 1) {
    m_nErrorId = kUtMsgReadWriteFailed;
    return -1;
  }
  morph_->bClearDic();
  const std::string reconv = Narrow(reconvPath_), system = Narrow(systemPath_);
  if (morph_->bAppendDic(reconv, -1, 1) != 1 || morph_->bAppendDic(system, -1, 1) != 1) {
    m_nErrorId = kUtMsgReadWriteFailed;
    return -1;
  }
  if (nCheckLexicons(view) != 0) return -1;
  if (createNew_ == 0 && morph_->bCheckDic() != 1) {
    m_nErrorId = kUtMsgLexiconInUse;
    return -1;
  }
  return 0;
}

int CUtReconvFeedbackOp::nCheckSystemLexicon() {
  CUtFilePath system;
  system.bSetPath(systemPath_);
  switch (system.nCheckPath()) {
    case 0: return 0;
    case 2: m_nErrorId = kUtMsgReconvNotSetUp; return -1;
    case 10: m_nErrorId = kUtMsgLexiconInUse; return -1;
    default: m_nErrorId = kUtMsgReadWriteFailed; return -1;
  }
}

int CUtReconvFeedbackOp::nCheckLexicons(CUtReconvFeedbackView* view) {
  if (nCheckSystemLexicon() != 0) return -1;
  CUtFilePath reconv;
  reconv.bSetPath(reconvPath_);
  switch (reconv.nCheckPath()) {
    case 0: {
      if (createNew_ != 0) {
        if (bAsk(view, UtReconvOverwriteText(reconvPath_))) return 0;
        m_nErrorId = kUtMsgReconvCancelled;
        return -1;
      }
      platform::FileInfo info;
      if (platform::GetFileInfo(Wide(reconvPath_), &info) == platform::Err::kOk &&
          (info.attributes & platform::kAttrReadOnly) != 0) {
        m_nErrorId = kUtMsgReconvReadOnly;
        return -1;
      }
      return 0;
    }
    case 2: {
      if (createNew_ == 0) {
        if (!bAsk(view, UtMessageText(kUtMsgReconvMissing))) {
          m_nErrorId = kUtMsgReconvCancelled;
          return -1;
        }
        createNew_ = 1;
        return 0;
      }
      // Proves that the folder takes the file before the run counts on it.
      CUtTextFile probe;
      const std::string path = Narrow(reconvPath_);
      if (!probe.bOpen(path.c_str(), UTTF_WRITE)) {
        m_nErrorId = kUtMsgReadWriteFailed;
        return -1;
      }
      probe.bClose();
      UtRemoveFile(path.c_str());
      return 0;
    }
    case 10: m_nErrorId = kUtMsgLexiconInUse; return -1;
    default: m_nErrorId = kUtMsgReadWriteFailed; return -1;
  }
}

void CUtReconvFeedbackOp::OnDicSetting(CUtReconvFeedbackView* view) {
  CUtTargetDic copy = target_;
  CDualString text;
  view->GetDicText(&text);
  if (!Narrow(text).empty()) copy.nSetDicPath(text, -1);
  for (;;) {
    const int result = view->nRunDicSetting(&copy);
    if (result == 1) return;
    if (result != 0) view->nMessageBox(UtMessageText(kUtMsgNoMemory), kUtBoxError, 0);
    int32_t error = 0;
    if (copy.nCheckVersion(0, &error, true) == 0 ||
        (error == kUtMsgNotCurrentDic && copy.nCustomFormat >= 7)) {
      m_nErrorId = 0;
      view->SetDicText(copy.GetDicName());
      target_ = copy;
      return;
    }
    m_nErrorId = error == kUtMsgNotCurrentDic ? kUtMsgWrongVersion : error;
    if (m_nErrorId == kUtMsgSharingViolation) {
      view->nMessageBox(UtSharingText(copy.GetDicName()), kUtBoxError, 0);
    } else {
      view->Beep();
      view->nMessageBox(UtMessageText(m_nErrorId), kUtBoxWarning, 0);
    }
    if (result != 0) return;
  }
}

// --- The job ----------------------------------------------------------------------------------

void CUtReconvFeedbackOp::RunStep(int, int state) {
  m_nErrorId = 0;
  switch (state) {
    case kStateStart: StepStart(); return;
    case kStateRead: StepRead(); return;
    case kStateFeed: StepFeed(); return;
    default: StepEnd(); return;
  }
}

void CUtReconvFeedbackOp::StepStart() {
  m_nNextState = kStateEnd;
  if (morph_ == nullptr) {
    m_nErrorId = kUtMsgReadWriteFailed;
    return;
  }
  try {
    if (createNew_ != 0) {
      // The analyser may still hold the old file from the validation: its lexicons are dropped
      // first, and the new file is made under a temporary name that replaces the old one only
      // when it was made, so a failure leaves the old dictionary as it was.
      morph_->bClearDic();
      const std::u16string finalPath = Wide(reconvPath_);
      const std::string temp = Narrow(reconvPath_) + ".new";
      const std::u16string tempWide = Wide(CDualString(temp));
      platform::DeleteFile(tempWide);
      if (morph_->bUTCreateDic(temp, Narrow(CDualString(u"OVRA13再変換用ﾕｰｻﾞｰ辞書")), 1) != 1 ||
          platform::MoveFileReplace(tempWide, finalPath) != platform::Err::kOk) {
        platform::DeleteFile(tempWide);
        m_nErrorId = kUtMsgReadWriteFailed;
        return;
      }
      morph_->bClearDic();
      if (morph_->bAppendDic(Narrow(reconvPath_), -1, 1) != 1 ||
          morph_->bAppendDic(Narrow(systemPath_), -1, 1) != 1 || morph_->bCheckDic() == 0) {
        m_nErrorId = kUtMsgReadWriteFailed;
        return;
      }
    }
    morph_->bUTEditStart();
  } catch (const UtMorphError&) {
    m_nErrorId = kUtMsgReadWriteFailed;
    return;
  }
  int32_t error = 0;
  CUtRequestGuard guard(UtRequestLock());
  if (engine_ == nullptr || target_.nBeginAccess(0, &error, engine_) != 0) {
    m_nErrorId = error != 0 ? error : kUtMsgReadWriteFailed;
    return;
  }
  UTREQUEST& r = UtRequest();
  std::strcpy(r.szRangeStart, "#");
  std::strcpy(r.szRangeEnd, "\xE5");
  std::strcpy(r.szListPos, "#");
  word_ = UTWORDBUF{};
  m_nNextState = kStateRead;
}

void CUtReconvFeedbackOp::StepRead() {
  CUtRequestGuard guard(UtRequestLock());
  UTREQUEST& r = UtRequest();
  r.target = target_.GetDescriptor();
  r.word1 = word_;
  r.word1.nHinshi = -1;
  r.word1.nKind = 2;
  r.nValue1 = 2;  // registered words only
  r.nValue2 = readMode_;
  r.nListOption1 = r.nListOption2 = r.nListOption3 = 0;
  std::memset(r.hinshiFlags, 0, sizeof r.hinshiFlags);
  std::memset(r.hinshiFlags, 1, kUtHinshiCount);
  int32_t msg = 0;
  const int result = nUtDicCommand(UTREQ_GETWORDS, &msg, engine_);
  lastRead_ = result;
  switch (result) {
    case 0: {
      word_ = r.word1;
      const int count = r.nValue1;
      if (readMode_ == 3) {
        if (count != 1) {
          groupSize_ = count;
          groupIndex_ = 1;
          readMode_ = 2;
        }
      } else {
        ++groupIndex_;
        readMode_ = groupIndex_ >= groupSize_ ? 3 : 2;
      }
      m_nNextState = kStateFeed;
      break;
    }
    case 1:
      readMode_ = 3;
      m_nNextState = kStateRead;
      break;
    case 2:
      SetPercentValue(100);
      m_bCompleted = 1;
      m_nNextState = kStateEnd;
      return;
    case -1:
      m_nErrorId = kUtMsgReadWriteFailed;
      m_nNextState = kStateEnd;
      return;
    default:
      m_nNextState = kStateRead;
      return;
  }
  if (result == 0 || m_bCancel == 0) {
    const int percent = r.nValue3;
    if (percent != m_nPercent && percent >= 0 && percent <= 100) SetPercentValue(percent);
  }
}

void CUtReconvFeedbackOp::StepFeed() {
  m_nNextState = kStateRead;
  const std::u16string hyoki(word_.szHyoki);
  CUtWordKey key(CDualString(std::string(word_.szYomi)), CDualString(hyoki), word_.nHinshi, 2);
  // Both readings compared as UTF-16: the analyser's and the dictionary's in full-width form.
  const std::u16string yomi = Wide(key.GetYomiConv(0));
  try {
    std::vector<UtMorphEntry> found;
    if (morph_->bUTGetWord(hyoki, &found) == 1) {
      for (const UtMorphEntry& e : found) {
        if (e.yomi == yomi && nUtHinshiFromMorph(e.code) == word_.nHinshi) {
          m_nErrorId = kMsgAlready;
          return;
        }
      }
    }
    const std::string sjis = Narrow(CDualString(yomi));
    if (morph_->bUTAppendWord(hyoki, sjis, nUtHinshiToMorph(word_.nHinshi), 1, 2) != 0) {
      registered_ = registered_ + 1;
    } else {
      m_nErrorId = kMsgAlready;
    }
  } catch (const UtMorphError& e) {
    switch (e.code) {
      case 28: m_nErrorId = 5; break;
      case 29: m_nErrorId = 8; break;
      case 30: m_nErrorId = 4; break;
      case 31: m_nErrorId = 6; break;
      case 32: m_nErrorId = 10; break;
      case 33: m_nErrorId = 25; break;
      default:
        m_nErrorId = kUtMsgReadWriteFailed;
        m_nNextState = kStateEnd;
        break;
    }
  }
}

void CUtReconvFeedbackOp::StepEnd() {
  int32_t error = 0;
  {
    CUtRequestGuard guard(UtRequestLock());
    target_.nEndAccess(&error, engine_, false);
  }
  if (morph_ != nullptr) {
    try {
      morph_->bUTEditEnd();
    } catch (const UtMorphError&) {
    }
    CloseAnalyser();
  }
  if ((m_bCompleted != 0 || m_bCancel != 0) && bRemembersTarget()) {
    CDualString name = target_.GetDicName();
    UtWriteTargetDic(name.GetWide());
  }
  m_bFinished = 1;
}

// --- The progress dialog ----------------------------------------------------------------------

void CUtReconvFeedbackOp::OnInitView(CUtProgressView* view) {
  CUtReconvProgressView v(view);
  v.SetDicName(target_.GetDicName());
  v.SetStatusText(UtMessageText(kUtMsgReconvBuilding));
  v.ShowDetail(m_bDetail);
}

void CUtReconvFeedbackOp::OnProgress(CUtProgressView* view) {
  CUtReconvProgressView v(view);
  const int error = m_nErrorId;
  switch (m_nCurState.load()) {
    case kStateStart:
      if (error == 0) {
        v.SetStatusText(UtMessageText(kMsgRegistering));
      } else if (error == kUtMsgSharingViolation) {
        view->nShowMessage(UtSharingText(target_.GetDicName()), kUtBoxError, 0);
      } else {
        view->Beep();
        view->nShowMessage(UtMessageText(error), kUtBoxWarning, 0);
      }
      return;
    case kStateRead:
      if (lastRead_ == -1) {
        view->Beep();
        view->nShowMessage(UtMessageText(error != 0 ? error : kUtMsgReadWriteFailed),
                           kUtBoxWarning, 0);
      } else if (lastRead_ == 2) {
        v.SetPercent(100);
      } else if (bTakePercentChange()) {
        v.SetPercent(m_nPercent);
      }
      return;
    case kStateFeed: {
      if (error != 0) return;
      if (m_bDetail != 0) {
        const std::u16string hyoki(word_.szHyoki);
        CUtWordKey key(CDualString(std::string(word_.szYomi)), CDualString(hyoki), word_.nHinshi,
                       2);
        const int version = nTargetVersion();
        const char16_t* name = version >= 10
                                   ? UtGetHinshiName(word_.nHinshi, 10)
                                   : UtGetHinshiName(nUtConvHinshiCode(word_.nHinshi, 8), 8);
        v.SetWord(CDualString(hyoki), key.GetYomiConv(1),
                  CDualString(std::u16string(name != nullptr ? name : u"")));
      }
      v.SetCount(registered_);
      return;
    }
    case kStateEnd:
      v.SetStatusText(UtMessageText(m_bCompleted != 0 ? 64 : 61));
      return;
    default:
      return;
  }
}

}  // namespace ovra::dicutil
