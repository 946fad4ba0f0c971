/*
 * Takes a two-word example from the typed fields to the dictionary write. bExecute drives it:
 * nReadInput checks the fields into m_target and m_pair, bLookUp finds both words and settles one
 * part of speech for each, then the information dialog runs, and bRegister writes the pair on its
 * behalf. Dialogs call back into the same object while bExecute waits, so m_pair, the found sets
 * and m_engine carry results between them. Engine commands exchange data through one shared
 * request block, used under its lock. Failures leave an id in m_nErrorId; 0 there after a failed
 * run stands for a cancelled dialog.
 */
#include "tools/dicutil/pages/yorei/ut_yorei_regist_op.h"

#include <cstring>

#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/pages/regist/ut_word_regist_op.h"
#include "tools/dicutil/ut_ime_state.h"
#include "tools/dicutil/ut_messages.h"
#include "tools/dicutil/ut_request.h"
#include "tools/dicutil/ut_settings.h"

namespace ovra::dicutil {

namespace {

// Control ids that nUtYoreiFocusForError returns: the dictionary box, then written form and
// reading of word 1 and of word 2.
constexpr int kDicEdit = 1006, kHyoki1 = 1026, kYomi1 = 1027, kHyoki2 = 1011, kYomi2 = 1012;
// Part-of-speech code kept out of examples: nFindWord drops it from the engine's answer and
// bAppendWord accepts codes 1 to 40.
constexpr int kTankanji = 41;
// Word 2's message of a word-1 message.
constexpr int kWord2Offset = 11;

// A target with a custom format is judged by that format's generation; nReadInput and bRegister
// compare the result with kUtGen12.
int32_t TargetGeneration(const CUtTargetDic& t) {
  return t.nCustom != 0 ? t.nCustomFormat : t.nGeneration;
}

// Null when there is no session, so callers test it before they use the engine.
CDicEngine* Engine13() {
  CUtDicSession* s = UtCreateDicSession();
  return s != nullptr ? &s->Engine(kUtGen13) : nullptr;
}

// Shows a failure of the target on any of the views: the sharing violation as an error with
// the name, everything else as a warning.
template <class View>
void ShowFailure(View* view, int32_t error, const CDualString& name, bool beep) {
  if (beep) view->Beep();
  if (error == kUtMsgSharingViolation) {
    view->nMessageBox(UtSharingText(name), kUtBoxError, 0);
  } else {
    view->nMessageBox(UtMessageText(error), kUtBoxWarning, 0);
  }
}

// Clears the whole buffer before copying, so nothing of an earlier request survives and both
// strings keep a terminating zero.
void FillWord(UTWORDBUF* buf, const CUtWordKey& word, int hinshi, int kind) {
  *buf = UTWORDBUF{};
  const std::string yomi = word.YomiBytes();
  // A reading that would fill the array is cut to leave room for the zero: were szYomi 10 bytes, 9
  // bytes would be copied whole and 10 would lose the last one.
  std::memcpy(buf->szYomi, yomi.data(),
              yomi.size() < sizeof(buf->szYomi) ? yomi.size() : sizeof(buf->szYomi) - 1);
  word.HyokiText().copy(buf->szHyoki, kUtWrittenUnits - 1);
  buf->nHinshi = hinshi;
  buf->nKind = kind;
}

// Positions 1-15 of the details dialog, row by row as the boxes stand: が を に へ / と で より
// から / の は も 助詞なし / 助詞一般 用言連体 用言一般.
constexpr int kRelationAt[15] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 11, 13, 14};

// One step on the grid, regardless of disabled boxes. Left and right run through the 15 positions
// as a ring; up and down return p itself at the edge, which nUtDetailMove takes as the end of the
// walk.
int StepFrom(int p, UtArrowKey key) {
  switch (key) {
    case kUtArrowLeft: return p == 1 ? 15 : p - 1;
    case kUtArrowRight: return p == 15 ? 1 : p + 1;
    // The distance upward shrinks from 4 to 3 to 2 further down the grid: 11 goes to 7, 12 to 9,
    // 15 to 13.
    case kUtArrowUp:
      if (p <= 4) return p;
      if (p <= 11) return p - 4;
      if (p == 12) return 9;
      return p - 2;
    // Down is not the exact reverse of up: 8 goes to 11, whose way up leads to 7, and 9 and 10
    // both go to 12, whose way up leads to 9.
    case kUtArrowDown:
      if (p <= 7) return p + 4;
      if (p <= 9) return p + 3;
      if (p <= 13) return p + 2;
      return p;
  }
  return p;
}

}  // namespace

// Relations and positions part at one pair: position 12 gives relation 12 and position 13 relation
// 11. Outside 1-15 the answer is -1.
int nUtDetailRelationAt(int position) {
  return position >= 1 && position <= 15 ? kRelationAt[position - 1] : -1;
}

// Searches the same table, so both directions agree without a second one: relation 11 gives 13. A
// result of 0 means that no box shows the relation.
int nUtDetailPositionOf(int relation) {
  for (int p = 1; p <= 15; ++p) {
    if (kRelationAt[p - 1] == relation) return p;
  }
  return 0;
}

// Repeats StepFrom until it meets an enabled box: up from 12 with 9 disabled goes on to 5. A walk
// that ends at the edge gives back the start, not the last box it crossed.
int nUtDetailMove(int position, UtArrowKey key, const bool enabled[15]) {
  // Keeps the index into enabled in range; the 0 that nUtDetailInitialFocus gives for a group with
  // nothing enabled comes back unchanged.
  if (position < 1 || position > 15) return position;
  int p = position;
  // Fifteen steps visit every box a left or right walk can reach.
  for (int i = 0; i < 15; ++i) {
    const int next = StepFrom(p, key);
    if (next == p) return position;
    if (enabled[next - 1]) return next;
    p = next;
  }
  return position;
}

// A flag is 0 for a disabled box, 1 for a checked one and 2 for an enabled, unchecked one. The
// result is 0 when no box is enabled.
int nUtDetailInitialFocus(const CUtHinshiGroup& group) {
  int lastEnabled = 0;
  for (int p = 1; p <= 15; ++p) {
    const uint8_t flag = group.Flag(kRelationAt[p - 1]);
    if (flag == 1) return p;
    if (flag != 0) lastEnabled = p;
  }
  return lastEnabled;
}

// Starts from a copy of the kept flags because the boxes cover relations 0-14; the sixteenth flag
// passes through untouched.
CUtHinshiGroup UtDetailReadBoxes(const CUtHinshiGroup& kept, const bool checked[15]) {
  uint8_t flags[16] = {};
  std::memcpy(flags, kept.Flags(), 16);
  for (int p = 1; p <= 15; ++p) {
    const int r = kRelationAt[p - 1];
    if (flags[r] != 0) flags[r] = checked[p - 1] ? 1 : 2;
  }
  return CUtHinshiGroup(flags, CUtHinshiGroup::kFromFlags);
}

// Word 2's cases are word 1's plus 11, so 403 and 414 both lead to a reading box. Ids without a
// field of their own, such as 408, give 0.
int nUtYoreiFocusForError(int32_t error) {
  switch (error) {
    case kUtMsgNotCurrentDic:
    case 22:
    case kUtYoreiNoDic:
      return kDicEdit;
    case 400: case 402: case 403: return kYomi1;
    case 404: case 406: case 407: return kHyoki1;
    case 411: case 413: case 414: return kYomi2;
    case 415: case 417: case 418: return kHyoki2;
    default: return 0;
  }
}

// Without a session the target stays unset; nReadInput sets its path from the typed text in any
// case.
CUtYoreiRegistOp::CUtYoreiRegistOp() {
  m_pair.GetWord(0).bSetHinshi(1);
  m_pair.GetWord(1).bSetHinshi(1);
  m_found1.ClearAll();
  m_found2.ClearAll();
  CUtDicSession* s = UtCreateDicSession();
  if (s == nullptr) return;
  m_target.nGeneration = kUtGen13;
  m_target.nSetNo = s->Table(kUtGen13).nCurrentSet;
  m_target.nSetDicPath(s->GetStartTarget(), kUtGen13);
}

void CUtYoreiRegistOp::OnInitPage(CUtYoreiRegistView* view) {
  view->SetDicText(m_target.GetDicName());
}

void CUtYoreiRegistOp::OnInitInfoDlg(CUtYoreiInfoView*) {}

// Direction 1 selects group 1, from word 2 to word 1; other values select group 0, from word 1 to
// word 2. OnDetailFocus and bSetDetail map it the same way.
void CUtYoreiRegistOp::OnInitDetailDlg(CUtYoreiDetailView* view, int direction) {
  view->nSetRelations(m_pair.GetGroup(direction == 1 ? 1 : 0));
}

void CUtYoreiRegistOp::OnDetailFocus(CUtYoreiDetailView* view, int relation, int direction) {
  CDualString text;
  m_pair.GetSampleText(&text, relation, direction == 1 ? 1 : 0);
  view->SetPreview(text.GetWide());
}

bool CUtYoreiRegistOp::bSetDetail(CUtYoreiDetailView* view, int direction) {
  CUtHinshiGroup group;
  view->GetRelations(&group);
  if (m_pair.SetGroup(group, direction == 1 ? 1 : 0) != 0) return true;
  // Only a set that none of the pair's possible relations joins gets here; the user keeps the
  // dialog to choose again rather than losing the change unseen.
  view->Beep();
  view->nMessageBox(UtMessageText(kUtMsgYoreiNoRelation), kUtBoxWarning, 0);
  return false;
}

void CUtYoreiRegistOp::OnInitHinshiSelectDlg(CUtYoreiHinshiSelectView* view, int word) {
  const CUtWordKey& w = m_pair.GetWord(word);
  view->SetWord(w.HyokiText());
  view->SetYomi(w.GetYomiConv(1).GetNarrow());
  view->bSetHinshiList(Found(word));
}

// Has to run before the dialog reports OK, because bChooseHinshi then reads the part of speech
// back from the pair.
void CUtYoreiRegistOp::OnSelectHinshi(CUtYoreiHinshiSelectView* view, int word) {
  m_pair.GetWord(word).bSetHinshi(view->nGetHinshi());
}

void CUtYoreiRegistOp::OnInitAppendWordDlg(CUtAIAppendMoreView* view, int word) {
  const CUtWordKey& w = m_pair.GetWord(word);
  view->SetWord(w.HyokiText());
  view->SetYomi(w.GetYomiConv(1).GetNarrow());
}

// Returns 0, or -1 with m_nErrorId set. The fields are read before the target or the pair is
// touched, so an empty one leaves both as they were. Empty fields set just the id; the other
// failures also show a message.
int CUtYoreiRegistOp::nReadInput(CUtYoreiRegistView* view) {
  m_nErrorId = 0;
  CDualString dic, hyoki[2], yomi[2];
  view->GetDicText(&dic);
  if (dic.GetWide().empty()) {
    m_nErrorId = kUtYoreiNoDic;
    return -1;
  }
  for (int w = 0; w < 2; ++w) {
    // Word 1 counts from 400 and word 2 from 411: an empty written form gives 407 or 418, an empty
    // reading 403 or 414.
    const int base = kUtYoreiWord1Base + w * kWord2Offset;
    const int n = w == 0 ? view->nGetHyoki1(&hyoki[0]) : view->nGetHyoki2(&hyoki[1]);
    if (n < 0) {
      m_nErrorId = base + 6;
      view->Beep();
      view->nMessageBox(UtMessageText(m_nErrorId), kUtBoxWarning, 0);
      return -1;
    }
    if (n == 0) {
      m_nErrorId = base + 7;
      return -1;
    }
    const int y = w == 0 ? view->nGetYomi1(&yomi[0]) : view->nGetYomi2(&yomi[1]);
    if (y <= 0) {
      m_nErrorId = base + 3;
      return -1;
    }
  }

  m_target.nSetDicPath(dic, -1);
  int32_t error = 0;
  if (m_target.nCheckVersion(2, &error, false) != 0) {
    m_nErrorId = error;
    ShowFailure(view, error, dic, true);
    return -1;
  }
  if (TargetGeneration(m_target) < kUtGen12) {
    m_nErrorId = kUtMsgNotCurrentDic;
    ShowFailure(view, m_nErrorId, dic, true);
    return -1;
  }
  // All four setters run before a code is examined. Their order decides which failure is reported:
  // the written forms come before the readings.
  int code[4] = {m_pair.GetWord(0).nSetHyoki(hyoki[0]), m_pair.GetWord(1).nSetHyoki(hyoki[1]),
                 m_pair.GetWord(0).nSetYomi(yomi[0], 1), m_pair.GetWord(1).nSetYomi(yomi[1], 1)};
  for (int i = 0; i < 4; ++i) {
    if (code[i] == 0) continue;
    // Entries 0 and 2 belong to word 1, entries 1 and 3 to word 2, hence i % 2 + 1.
    m_nErrorId = nUtWordErrorMsgId(code[i], i % 2 + 1);
    view->Beep();
    view->nMessageBox(UtMessageText(m_nErrorId), kUtBoxWarning, 0);
    return -1;
  }
  return 0;
}

// Needs the target opened by bLookUp. Succeeds once the found set holds a part of speech, whether
// the engine supplied it or the missing-word dialog did.
int CUtYoreiRegistOp::nFindWord(CUtYoreiRegistView* view, CDicEngine* engine, int word) {
  CUtHinshiFilter& found = FoundSet(word);
  found.SetKind(13);
  found.ClearAll();
  const int offset = word * kWord2Offset;
  int result;
  {
    CUtRequestGuard guard(UtRequestLock());
    UTREQUEST& r = UtRequest();
    r.target = m_target.GetDescriptor();
    r.nHandleKind = m_target.nHandle;
    FillWord(&r.word1, m_pair.GetWord(word), -1, 7);
    std::memset(r.hinshiFlags, 0, sizeof r.hinshiFlags);
    int32_t msg = 0;
    result = nUtDicCommand(UTREQ_FINDWORD, &msg, engine);
    if (result == 0) {
      // Copied out while the lock is held, since the next request overwrites the block.
      found.Set(r.hinshiFlags, 13);
      // A single kanji's entry is no word an example can join.
      found.Sel(kTankanji - 1) = 0;
    }
  }
  // The guard's scope has ended by now: bAppendWord, called from the dialog, takes the same lock
  // and refills the block.
  if (result != 0) {
    // Result 4 for word 2 gives 407 + 11 = 418. The id stands while the dialog runs; each outcome
    // below replaces it.
    switch (result) {
      case 3: m_nErrorId = 409 + offset; break;
      case 4: m_nErrorId = 407 + offset; break;
      case 5: m_nErrorId = 403 + offset; break;
      default: m_nErrorId = kUtMsgReadWriteFailed; break;
    }
    switch (view->nRunAppendWordDlg(word)) {
      case 0:
        m_nErrorId = 0;
        break;
      case 1:
        // With the id at 0, bLookUp ends a cancelled run without a message.
        m_nErrorId = 0;
        return -1;
      default:
        m_nErrorId = kUtMsgOutOfMemory;
        return -1;
    }
  }
  // A word found solely as a single kanji also ends here, with 408 and no offer to register it, as
  // its flag was cleared above.
  if (found.nCountSelected() == 0) {
    m_nErrorId = 408 + offset;
    return -1;
  }
  return 0;
}

bool CUtYoreiRegistOp::bChooseHinshi(CUtYoreiRegistView* view, int word) {
  const CUtHinshiFilter& found = Found(word);
  // One entry needs no question. Its name reaches the page through the closing loop of bLookUp.
  if (found.nCountSelected() == 1) {
    m_pair.GetWord(word).bSetHinshi(found.nGetNth(0));
    return true;
  }
  switch (view->nRunHinshiSelectDlg(word)) {
    case 0: {
      const char16_t* name = UtGetHinshiName(m_pair.GetWord(word).nGetHinshi(), kUtGen13);
      const CDualString text(std::u16string(name != nullptr ? name : u""));
      if (word == 0) view->SetHinshiName1(text);
      else view->SetHinshiName2(text);
      return true;
    }
    case 1:
      m_nErrorId = 0;
      return false;
    default:
      m_nErrorId = kUtMsgOutOfMemory;
      view->nMessageBox(UtMessageText(kUtMsgOutOfMemory), kUtBoxError, 0);
      return false;
  }
}

// Opens the target once for both searches and closes it before asking for parts of speech, so the
// dictionary is not held open during those questions.
bool CUtYoreiRegistOp::bLookUp(CUtYoreiRegistView* view) {
  CDicEngine* engine = Engine13();
  int32_t error = 0;
  if (engine == nullptr) {
    m_nErrorId = kUtMsgOutOfMemory;
    ShowFailure(view, m_nErrorId, m_target.GetDicName(), true);
    return false;
  }
  if (m_target.nBeginAccess(2, &error, engine) != 0) {
    m_nErrorId = error;
    ShowFailure(view, error, m_target.GetDicName(), true);
    return false;
  }
  // Lets bAppendWord register through the engine that holds the open target; reset as soon as the
  // searches end.
  m_engine = engine;
  // Word 2 is not searched when word 1 failed or its dialog was cancelled.
  bool ok = nFindWord(view, engine, 0) == 0 && nFindWord(view, engine, 1) == 0;
  m_engine = nullptr;
  // Written back: the missing-word dialog may have registered a word.
  int32_t closeError = 0;
  // The close runs whatever the searches gave, but its error counts just when they succeeded, so
  // it cannot replace their id.
  if (m_target.nEndAccess(&closeError, engine, true) != 0 && ok) {
    m_nErrorId = closeError;
    ok = false;
  }
  if (!ok) {
    if (m_nErrorId != 0) ShowFailure(view, m_nErrorId, m_target.GetDicName(), true);
    return false;
  }
  view->SetYomi1(m_pair.GetWord(0).GetYomiConv(1));
  view->SetYomi2(m_pair.GetWord(1).GetYomiConv(1));
  if (!bChooseHinshi(view, 0) || !bChooseHinshi(view, 1)) return false;
  for (int w = 0; w < 2; ++w) {
    const char16_t* name = UtGetHinshiName(m_pair.GetWord(w).nGetHinshi(), kUtGen13);
    const CDualString text(std::u16string(name != nullptr ? name : u""));
    if (w == 0) view->SetHinshiName1(text);
    else view->SetHinshiName2(text);
  }
  return true;
}

bool CUtYoreiRegistOp::bExecute(CUtYoreiRegistView* view) {
  if (nReadInput(view) != 0) return false;
  if (!bLookUp(view)) return false;
  // Comes after bLookUp, which settles the parts of speech, and before the information dialog,
  // whose details are read from these groups.
  m_pair.SetDefaultGroups();
  const CDualString empty;
  switch (view->nRunInfoDlg()) {
    case 0:
      // The dictionary name is left in place for the next example.
      view->SetHyoki1(empty);
      view->SetYomi1(empty);
      view->SetHinshiName1(empty);
      view->SetHyoki2(empty);
      view->SetYomi2(empty);
      view->SetHinshiName2(empty);
      return true;
    case 1:
      view->SetHinshiName1(empty);
      view->SetHinshiName2(empty);
      return true;
    default:
      m_nErrorId = kUtMsgOutOfMemory;
      view->nMessageBox(UtMessageText(kUtMsgOutOfMemory), kUtBoxError, 0);
      return false;
  }
}

// Writes into the target that is already open: it takes the handle from m_target and opens nothing
// itself.
bool CUtYoreiRegistOp::bAppendWord(CUtAIAppendMoreView* view, int word) {
  CUtWordKey& w = m_pair.GetWord(word);
  const int hinshi = view->nGetHinshi();
  if (hinshi < 1 || hinshi >= kTankanji || !w.bSetHinshi(hinshi)) {
    m_nErrorId = 408 + word * kWord2Offset;
    view->Beep();
    view->nMessageBox(UtMessageText(m_nErrorId), kUtBoxWarning, 0);
    return false;
  }
  // The box reads "英字の大文字小文字を区別する": checked registers the reading as typed only,
  // unchecked also with its letters' case swapped (as on the word registration page).
  m_nCaseFlag[word] = view->bGetCaseSensitive() ? 0 : 1;
  CDicEngine* engine = m_engine != nullptr ? m_engine : Engine13();
  int32_t error = 0, failed = 0;
  int result;
  {
    CUtRequestGuard guard(UtRequestLock());
    UTREQUEST& r = UtRequest();
    r.target = m_target.GetDescriptor();
    r.nHandleKind = m_target.nHandle;
    FillWord(&r.word1, w, hinshi,
             UtImeOptions().bRegistAsSystem != 0 ? kUtKindSystem : kUtKindRegistered);
    std::memset(r.attr, 0, sizeof r.attr);
    // A local copy, so m_nCaseFlag keeps the user's choice whatever the call writes back.
    int32_t caseFlag = m_nCaseFlag[word];
    result = engine != nullptr ? nUtAppendWordRetryCase(engine, &caseFlag, &failed, &error) : -1;
  }
  if (result != 0 || failed != 0) {
    m_nErrorId = error > 0 ? error : kUtMsgCannotRegister;
    ShowFailure(view, m_nErrorId, m_target.GetDicName(), false);
    return false;
  }
  // nFindWord counts this set after the dialog returns 0; without the mark it would report 408 for
  // the word just registered.
  FoundSet(word).Sel(hinshi - 1) = 1;
  return true;
}

bool CUtYoreiRegistOp::bRegister(CUtYoreiInfoView* view) {
  // One empty direction is accepted; two are refused before the dictionary is opened.
  if (m_pair.GetGroup(0).bIsEmpty() && m_pair.GetGroup(1).bIsEmpty()) {
    m_nErrorId = kUtMsgYoreiNoRelation;
    view->Beep();
    view->nMessageBox(UtMessageText(m_nErrorId), kUtBoxWarning, 0);
    return false;
  }
  CDicEngine* engine = Engine13();
  int32_t error = 0;
  if (engine == nullptr || m_target.nBeginAccess(2, &error, engine) != 0) {
    m_nErrorId = engine == nullptr ? kUtMsgOutOfMemory : error;
    ShowFailure(view, m_nErrorId, m_target.GetDicName(), true);
    return false;
  }
  const bool marksTarget = TargetGeneration(m_target) >= kUtGen12;
  // While the dictionary is written the input method must not take it for its last target.
  if (marksTarget) UtClearTargetDic();
  int32_t msg = 0;
  int result;
  {
    CUtRequestGuard guard(UtRequestLock());
    UTREQUEST& r = UtRequest();
    r.target = m_target.GetDescriptor();
    r.nHandleKind = m_target.nHandle;
    FillWord(&r.word1, m_pair.GetWord(0), m_pair.GetWord(0).nGetHinshi(), kUtKindRegistered);
    FillWord(&r.word2, m_pair.GetWord(1), m_pair.GetWord(1).nGetHinshi(), kUtKindRegistered);
    std::memcpy(r.relation1, m_pair.GetGroup(0).GetPacked(), 2);
    std::memcpy(r.relation2, m_pair.GetGroup(1).GetPacked(), 2);
    r.nValue2 = 0;
    result = nUtDicCommand(UTREQ_ADDYOREI, &msg, engine);
  }
  int32_t closeError = 0;
  const int closed = m_target.nEndAccess(&closeError, engine, true);
  if (result != 0 || closed != 0) {
    // The command's message goes before the close error. 29 is turned into the word-full message,
    // and an id that is not positive into the general one.
    int32_t id = result != 0 ? msg : closeError;
    if (id == 29) id = kUtMsgWordFull;
    if (id <= 0) id = kUtMsgCannotRegister;
    m_nErrorId = id;
    ShowFailure(view, id, m_target.GetDicName(), true);
    return false;
  }
  // Reached once both the command and the close have succeeded; names the dictionary as the target
  // again after UtClearTargetDic.
  if (marksTarget) UtWriteTargetDic(m_target.GetDicName().GetWide());
  return true;
}

// The dialog edits a copy, so Cancel leaves m_target as it was. The copy lives across rounds, so a
// refused choice is what the next round starts from.
void CUtYoreiRegistOp::OnDicSetting(CUtYoreiRegistView* view) {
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
    ShowFailure(view, error, copy.GetDicName(), true);
    // A dialog that cannot run would fail the same way again: stop rather than loop.
    if (answer < 0) return;
  }
}

}  // namespace ovra::dicutil
