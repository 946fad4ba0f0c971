// Example registration: two words with their readings are looked up in the target dictionary,
// each gets one part of speech (asking when the dictionary holds it under several, offering to
// register it when it holds none), the pair gets its default relations for both directions and
// the user confirms or changes them before the example goes into the dictionary.
//
// Everything runs on the caller's thread. The operation reaches the page and its four dialogs
// only through the views below, so the Windows page, the console and the tests' fakes drive the
// same logic.
#pragma once

#include <cstdint>
#include <string>

#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_dual_string.h"
#include "tools/dicutil/ut_hinshi.h"
#include "tools/dicutil/ut_operations.h"
#include "tools/dicutil/ut_word_key.h"
#include "tools/dicutil/ut_yorei.h"

namespace ovra::dicutil {

// Messages and error ids of the page.
constexpr int32_t kUtMsgYoreiNoRelation = 384;  // "用例詳細を設定して下さい"
constexpr int32_t kUtMsgWordFull = 111;         // "この単語ではこれ以上登録できません"
constexpr int32_t kUtYoreiWord1Base = 400;      // word 2 adds 11
constexpr int32_t kUtYoreiNoDic = 57389;

// The page (template 130). Getters return the text's length, 0 when empty.
class CUtYoreiRegistView {
 public:
  virtual ~CUtYoreiRegistView() = default;
  virtual void GetDicText(CDualString* text) = 0;
  virtual void SetDicText(const CDualString& text) = 0;
  // -1 (text untouched) beyond 64 units.
  virtual int nGetHyoki1(CDualString* text) = 0;
  virtual void SetHyoki1(const CDualString& text) = 0;
  virtual int nGetYomi1(CDualString* text) = 0;
  virtual void SetYomi1(const CDualString& text) = 0;
  virtual int nGetHyoki2(CDualString* text) = 0;
  virtual void SetHyoki2(const CDualString& text) = 0;
  virtual int nGetYomi2(CDualString* text) = 0;
  virtual void SetYomi2(const CDualString& text) = 0;
  virtual void SetHinshiName1(const CDualString& text) = 0;
  virtual void SetHinshiName2(const CDualString& text) = 0;
  // Dialog runners: 0 OK, 1 Cancel, -1 the dialog could not run.
  virtual int nRunAppendWordDlg(int word) = 0;
  virtual int nRunHinshiSelectDlg(int word) = 0;
  virtual int nRunDicSetting(CUtTargetDic* target) = 0;
  virtual int nRunInfoDlg() = 0;
  virtual void ShowView(bool focus) = 0;
  virtual void HideView() = 0;
  virtual int nMessageBox(const CDualString& text, int type, int help) = 0;
  virtual void Beep() = 0;
};

// The information dialog (template 147): confirms the registration.
class CUtYoreiInfoView {
 public:
  virtual ~CUtYoreiInfoView() = default;
  virtual void OnRegister() = 0;
  virtual int nRunModal() = 0;
  virtual int nRunDetailDlg(int direction) = 0;
  virtual int nMessageBox(const CDualString& text, int type, int help) = 0;
  virtual void Beep() = 0;
};

// The details dialog (template 148): the relations of one direction.
class CUtYoreiDetailView {
 public:
  virtual ~CUtYoreiDetailView() = default;
  virtual void GetRelations(CUtHinshiGroup* out) = 0;
  // Returns the position (1-15) of the box that got the focus.
  virtual int nSetRelations(const CUtHinshiGroup& group) = 0;
  virtual void SetPreview(const std::u16string& text) = 0;
  virtual int nRunModal(int direction) = 0;
  virtual int nMessageBox(const CDualString& text, int type, int help) = 0;
  virtual void Beep() = 0;
};

// The part-of-speech choice (template 146) for a word the dictionary holds under several.
class CUtYoreiHinshiSelectView {
 public:
  virtual ~CUtYoreiHinshiSelectView() = default;
  virtual int nGetHinshi() = 0;
  virtual bool bSetHinshiList(const CUtHinshiFilter& found) = 0;
  virtual void SetWord(const std::u16string& text) = 0;
  virtual void SetYomi(const std::string& sjis) = 0;
  virtual void SetMessage(const std::u16string& text) = 0;
  virtual int nRunModal(int word) = 0;
  virtual int nMessageBox(const CDualString& text, int type, int help) = 0;
  virtual void Beep() = 0;
};

// The registration of a word the dictionary lacks (template 162).
class CUtAIAppendMoreView {
 public:
  virtual ~CUtAIAppendMoreView() = default;
  virtual bool bGetCaseSensitive() = 0;
  virtual void SetCaseSensitive(bool on) = 0;
  virtual int nGetHinshi() = 0;
  virtual void SetHinshi(int code) = 0;
  virtual void SetWord(const std::u16string& text) = 0;
  virtual void SetYomi(const std::string& sjis) = 0;
  virtual int nRunModal(int word) = 0;
  virtual int nMessageBox(const CDualString& text, int type, int help) = 0;
  virtual void Beep() = 0;
};

class CUtYoreiRegistOp : public CUtOperation {
 public:
  CUtYoreiRegistOp();
  virtual ~CUtYoreiRegistOp() = default;

  virtual void OnInitDetailDlg(CUtYoreiDetailView* view, int direction);
  virtual void OnInitHinshiSelectDlg(CUtYoreiHinshiSelectView* view, int word);
  virtual void OnInitAppendWordDlg(CUtAIAppendMoreView* view, int word);
  virtual void OnInitInfoDlg(CUtYoreiInfoView* view);
  virtual void OnInitPage(CUtYoreiRegistView* view);
  virtual bool bExecute(CUtYoreiRegistView* view);
  virtual bool bAppendWord(CUtAIAppendMoreView* view, int word);
  virtual void OnSelectHinshi(CUtYoreiHinshiSelectView* view, int word);
  // True when the set was taken; a refused set is reported and the dialog stays open.
  virtual bool bSetDetail(CUtYoreiDetailView* view, int direction);
  virtual void OnDicSetting(CUtYoreiRegistView* view);
  virtual void OnDetailFocus(CUtYoreiDetailView* view, int relation, int direction);
  virtual bool bRegister(CUtYoreiInfoView* view);
  int nGetErrorId() const override { return m_nErrorId; }

  CUtTargetDic& Target() { return m_target; }
  CUtYoreiPair& Pair() { return m_pair; }
  const CUtHinshiFilter& Found(int word) const { return word == 0 ? m_found1 : m_found2; }

 protected:
  int nReadInput(CUtYoreiRegistView* view);
  bool bLookUp(CUtYoreiRegistView* view);
  int nFindWord(CUtYoreiRegistView* view, CDicEngine* engine, int word);
  bool bChooseHinshi(CUtYoreiRegistView* view, int word);
  CUtHinshiFilter& FoundSet(int word) { return word == 0 ? m_found1 : m_found2; }

  CUtTargetDic m_target;
  CUtYoreiPair m_pair;
  CUtHinshiFilter m_found1{13};
  CUtHinshiFilter m_found2{13};
  int32_t m_nCaseFlag[2] = {0, 0};
  int32_t m_nErrorId = 0;
  // The engine of the open look-up, which the missing-word dialog registers through.
  CDicEngine* m_engine = nullptr;
};

// Where the focus goes after a failed "実行...": 1006, 1026, 1027, 1011, 1012, or 0 (stays).
int nUtYoreiFocusForError(int32_t error);

// The details dialog's boxes 1144-1158 as positions 1-15: the relation each shows (1155 shows
// 助詞なし, 1156 助詞一般) and the arrow keys' moves among the enabled ones.
int nUtDetailRelationAt(int position);
int nUtDetailPositionOf(int relation);
enum UtArrowKey { kUtArrowLeft, kUtArrowUp, kUtArrowRight, kUtArrowDown };
// The position the focus moves to from position with key; enabled is indexed by position - 1.
// Stays where it is when every step leaves the grid or meets only disabled boxes.
int nUtDetailMove(int position, UtArrowKey key, const bool enabled[15]);
// The box that gets the focus for group: the first checked one, else the last enabled one.
int nUtDetailInitialFocus(const CUtHinshiGroup& group);
// The set the boxes give against the kept one: 0 stays 0, checked gives 1, unchecked 2.
CUtHinshiGroup UtDetailReadBoxes(const CUtHinshiGroup& kept, const bool checked[15]);

}  // namespace ovra::dicutil
