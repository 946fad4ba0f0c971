#include "tools/dicutil/pages/regist/ut_word_regist_op.h"

#include <cstring>

#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/ut_hinshi.h"
#include "tools/dicutil/ut_ime_state.h"
#include "tools/dicutil/ut_request.h"
#include "tools/dicutil/ut_settings.h"

namespace ovra::dicutil {

namespace {

constexpr int kRadioFirst = 1069;
constexpr int kNameFirst = 57344;

// Codes of the nine buttons before "その他", in button order.
constexpr int kButtonCodes[9] = {1, 9, 2, 3, 4, 5, 6, 7, 8};

struct RadioTableBuilder {
  UTHINSHIRADIO rows[kUtHinshiRadioRows];
  constexpr RadioTableBuilder() : rows() {
    for (int code = 1; code <= kUtHinshiRadioRows; ++code) {
      UTHINSHIRADIO& r = rows[code - 1];
      r.nHinshi = code;
      r.nNameId = kNameFirst + code;
      r.nRadioId = kUtHinshiOtherRadio;
      r.nComboIndex = code >= 10 ? code - 10 : -1;
      for (int b = 0; b < 9; ++b) {
        if (kButtonCodes[b] == code) r.nRadioId = kRadioFirst + b;
      }
    }
  }
};
constexpr RadioTableBuilder kRadioTable{};

// The generation whose rules the target's file follows: a file's own format, else the set's.
int32_t TargetGeneration(const CUtTargetDic& t) {
  return t.nCustom != 0 ? t.nCustomFormat : t.nGeneration;
}

CDicEngine* CurrentEngine() {
  CUtDicSession* s = UtCreateDicSession();
  return s != nullptr ? &s->Engine(kUtGen13) : nullptr;
}

}  // namespace

// HinshiRadioTable in code order (41 rows).
const UTHINSHIRADIO HinshiRadioTable[kUtHinshiRadioRows] = {
#define R(i) kRadioTable.rows[i]
    R(0),  R(1),  R(2),  R(3),  R(4),  R(5),  R(6),  R(7),  R(8),  R(9),  R(10),
    R(11), R(12), R(13), R(14), R(15), R(16), R(17), R(18), R(19), R(20), R(21),
    R(22), R(23), R(24), R(25), R(26), R(27), R(28), R(29), R(30), R(31), R(32),
    R(33), R(34), R(35), R(36), R(37), R(38), R(39), R(40),
#undef R
};

const UTHINSHIRADIO* UtHinshiRadioRow(int code) {
  if (code < 1 || code > kUtHinshiRadioRows) return nullptr;
  return &HinshiRadioTable[code - 1];
}

int nUtRegistFocusForError(int32_t error) {
  switch (error) {
    case kUtMsgYomiEmpty:
    case kUtMsgYomiTooLong:
    case kUtMsgYomiBadChar:
    case kUtMsgYomiBadFirst:
      return 1010;
    case kUtMsgHyokiEmpty:
    case kUtMsgHyokiTooLong:
    case kUtMsgHyokiBadChar:
    // The engine refused this word: the user mends the word (or its reading) next.
    case kUtMsgCannotRegister:
    case 29:
    case 31:
    case 32:
      return 1009;
    case kUtMsgDicNotFound:
    case kUtMsgNotDictionary:
    case kUtMsgWrongVersion:
    case kUtMsgNotCurrentDic:
    case kUtMsgReadOnlyDic:
    case kUtMsgSharingViolation:
    case kUtMsgDicEmpty:
      return 1006;
    default:
      return 0;
  }
}

CUtWordRegistOp::CUtWordRegistOp() {
  m_word.bSetHinshi(1);
  CUtDicSession* s = UtCreateDicSession();
  if (s == nullptr) return;
  m_target.nGeneration = kUtGen13;
  m_target.nSetNo = s->Table(kUtGen13).nCurrentSet;
  m_target.nSetDicPath(s->GetStartTarget(), kUtGen13);
  // Only to learn the target's version; a target that cannot be read is reported when used.
  int32_t ignored = 0;
  m_target.nCheckVersion(0, &ignored, false);
}

void CUtWordRegistOp::OnRefreshView(CUtWordRegistView* view) {
  view->SetDicText(m_target.GetDicName());
}

void CUtWordRegistOp::ShowFailure(CUtWordRegistView* view, const CDualString& name, bool beep) {
  if (m_nErrorId == kUtMsgSharingViolation) {
    view->nMessageBox(UtSharingText(name), kUtBoxError, 0);
    return;
  }
  if (beep) view->Beep();
  view->nMessageBox(UtMessageText(m_nErrorId), kUtBoxWarning, 0);
}

int CUtWordRegistOp::nValidate(CUtWordRegistView* view) {
  CDualString dicText;
  view->GetDicText(&dicText);
  if (dicText.GetWide().empty()) {
    m_nErrorId = kUtMsgDicEmpty;
    view->Beep();
    return -1;
  }
  CDualString hyoki;
  const int hyokiLength = view->nGetHyoki(&hyoki);
  if (hyokiLength < 0) {
    m_nErrorId = kUtMsgHyokiTooLong;
    view->Beep();
    view->nMessageBox(UtMessageText(kUtMsgHyokiTooLong), kUtBoxWarning, 0);
    return -1;
  }
  if (hyokiLength == 0) {
    m_nErrorId = kUtMsgHyokiEmpty;
    view->Beep();
    return -1;
  }
  CDualString yomi;
  view->GetYomi(&yomi);
  if (yomi.GetNarrow().empty()) {
    m_nErrorId = kUtMsgYomiEmpty;
    view->Beep();
    return -1;
  }
  const int hinshi = view->nGetHinshi();
  // The box reads "英字の大文字小文字を区別する": checked registers the reading as typed only,
  // unchecked also registers it with the case of its letters swapped.
  m_nCaseFlag = view->bGetCaseSensitive() ? 0 : 1;

  m_target.nSetDicPath(dicText, -1);
  int32_t error = 0;
  if (m_target.nCheckVersion(2, &error, false) != 0) {
    m_nErrorId = error;
    ShowFailure(view, dicText, true);
    return -1;
  }

  int code = m_word.nSetYomi(yomi, 1);
  if (code == 0) code = m_word.nSetHyoki(hyoki);
  if (code == 0 && !m_word.bSetHinshi(hinshi)) code = kUtMsgBadHinshi;
  if (code != 0) {
    m_nErrorId = code;
    view->Beep();
    view->nMessageBox(UtMessageText(code), kUtBoxWarning, 0);
    return -1;
  }
  return 0;
}

int CUtWordRegistOp::bExecute(CUtWordRegistView* view) {
  if (nValidate(view) != 0) return 0;
  return bRegister(view);
}

int CUtWordRegistOp::bRegister(CUtWordRegistView* view) {
  m_nFailed = 0;
  m_nErrorId = 0;
  const bool marksTarget = TargetGeneration(m_target) >= kUtGen12;
  // While the dictionary is written the input method must not take it for its last target.
  if (marksTarget) UtClearTargetDic();

  CDicEngine* engine = CurrentEngine();
  int32_t error = 0;
  bool ok = engine != nullptr && m_target.nBeginAccess(2, &error, engine) == 0;
  if (!ok) {
    m_nErrorId = engine != nullptr ? error : kUtMsgOutOfMemory;
  } else {
    {
      CUtRequestGuard guard(UtRequestLock());
      UTREQUEST& r = UtRequest();
      r.word1 = UTWORDBUF{};
      const std::string yomi = m_word.YomiBytes();
      std::memcpy(r.word1.szYomi, yomi.data(),
                  yomi.size() < sizeof(r.word1.szYomi) ? yomi.size() : sizeof(r.word1.szYomi) - 1);
      const std::u16string hyoki = m_word.HyokiText();
      hyoki.copy(r.word1.szHyoki, kUtWrittenUnits - 1);
      r.word1.nHinshi = m_word.nGetHinshi();
      r.word1.nKind = UtImeOptions().bRegistAsSystem != 0 ? kUtKindSystem : kUtKindRegistered;
      std::memset(r.attr, 0, sizeof(r.attr));
      if (nUtAppendWordRetryCase(engine, &m_nCaseFlag, &m_nFailed, &error) != 0) {
        m_nErrorId = error;
      }
    }
    // The close always writes back: a reading that went in before its case-swapped twin was
    // refused stays registered (and the engine keeps the file whole either way).
    int32_t closeError = 0;
    if (m_target.nEndAccess(&closeError, engine, true) != 0 && m_nErrorId == 0) {
      m_nErrorId = closeError != 0 ? closeError : kUtMsgReadWriteFailed;
    }
    ok = m_nErrorId == 0 && m_nFailed == 0;
  }

  if (!ok) {
    if (m_nErrorId == -1 || m_nErrorId == 0) m_nErrorId = kUtMsgCannotRegister;
    view->Beep();
    ShowFailure(view, m_target.GetDicName(), false);
  } else {
    // Ready for the next word. A failed one stays in its fields for the user to mend.
    m_word.Clear();
    view->SetHyoki(CDualString());
    view->SetYomi(CDualString());
  }
  m_nFailed = 0;
  if (marksTarget) UtWriteTargetDic(m_target.GetDicName().GetWide());
  return ok ? 1 : 0;
}

void CUtWordRegistOp::OnDicSetting(CUtWordRegistView* view) {
  CUtTargetDic copy = m_target;
  CDualString text;
  view->GetDicText(&text);
  copy.nSetDicPath(text, -1);
  for (;;) {
    const int answer = view->nRunDicSetting(&copy);
    if (answer == 1) return;
    if (answer < 0) view->nMessageBox(UtMessageText(kUtMsgOutOfMemory), kUtBoxError, 0);
    int32_t error = 0;
    if (copy.nCheckVersion(0, &error, true) == 0) {
      m_target = copy;
      view->SetDicText(m_target.GetDicName());
      return;
    }
    m_nErrorId = error;
    ShowFailure(view, copy.GetDicName(), true);
    // A dialog that cannot run would fail the same way again: stop rather than loop.
    if (answer < 0) return;
  }
}

}  // namespace ovra::dicutil
