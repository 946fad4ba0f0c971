// Word registration: the operation of the registration page and the view it works through.
// The user types a written form, a reading and a part of speech; the operation validates them,
// checks the target dictionary, opens it for writing, registers the word (and, unless the case
// box asks for letters as typed, the reading with its ASCII letters' case swapped) and closes
// the target again. It runs on the caller's thread: no worker, no progress dialog.
//
// The operation reaches its page only through CUtWordRegistView, so it runs the same behind the
// Windows page, the console front end and the tests' fake view.
#pragma once

#include <cstdint>

#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_dual_string.h"
#include "tools/dicutil/ut_operations.h"
#include "tools/dicutil/ut_word_key.h"

namespace ovra::dicutil {

// Messages of the page.
constexpr int32_t kUtMsgYomiEmpty = 1;
constexpr int32_t kUtMsgHyokiEmpty = 2;
constexpr int32_t kUtMsgYomiTooLong = 4;
constexpr int32_t kUtMsgHyokiTooLong = 5;
constexpr int32_t kUtMsgYomiBadChar = 6;
constexpr int32_t kUtMsgYomiBadFirst = 7;
constexpr int32_t kUtMsgHyokiBadChar = 8;
constexpr int32_t kUtMsgBadHinshi = 10;
constexpr int32_t kUtMsgCannotRegister = 25;
constexpr int32_t kUtMsgOutOfMemory = 38;
// Not a message: the dictionary field was empty (beep and focus only).
constexpr int32_t kUtMsgDicEmpty = 57389;

// One row of HinshiRadioTable: the part of speech, its radio button (1078 "その他" for codes
// 10-41), the string id of its name and its entry in the combo box (-1 for the nine buttons).
struct UTHINSHIRADIO {
  int32_t nHinshi;
  int32_t nRadioId;
  int32_t nNameId;
  int32_t nComboIndex;
};
constexpr int kUtHinshiRadioRows = 41;
constexpr int kUtHinshiOtherRadio = 1078;
extern const UTHINSHIRADIO HinshiRadioTable[kUtHinshiRadioRows];
// The row of a code, null for codes outside 1-41.
const UTHINSHIRADIO* UtHinshiRadioRow(int code);

class CUtWordRegistView {
 public:
  virtual ~CUtWordRegistView() = default;
  virtual void GetDicText(CDualString* text) = 0;
  virtual void SetDicText(const CDualString& text) = 0;
  // The written form: its length, 0 when empty, -1 (text untouched) beyond 64 units.
  virtual int nGetHyoki(CDualString* text) = 0;
  virtual void SetHyoki(const CDualString& text) = 0;
  virtual void GetYomi(CDualString* text) = 0;
  virtual void SetYomi(const CDualString& text) = 0;
  virtual bool bGetCaseSensitive() = 0;
  virtual void SetCaseSensitive(bool on) = 0;
  virtual int nGetHinshi() = 0;
  virtual void SetHinshi(int code) = 0;
  virtual void SetStatusText(const CDualString& text) = 0;
  // 0 accepted (target holds the choice), 1 cancelled, -1 the dialog could not run.
  virtual int nRunDicSetting(CUtTargetDic* target) = 0;
  virtual void ShowView(bool focus) = 0;
  virtual void HideView() = 0;
  virtual int nMessageBox(const CDualString& text, int type, int flag) = 0;
  virtual void Beep() = 0;
};

class CUtWordRegistOp : public CUtOperation {
 public:
  // The target starts as the connection's start target, of the current generation.
  CUtWordRegistOp();
  virtual ~CUtWordRegistOp() = default;

  virtual void OnRefreshView(CUtWordRegistView* view);
  // Validates and registers; 0 when validation failed, else what bRegister answers.
  virtual int bExecute(CUtWordRegistView* view);
  virtual void OnDicSetting(CUtWordRegistView* view);
  // 1 when the word went in and the page is ready for the next one; 0 after a failure, with
  // the typed word and reading left in their fields so that the user can mend them.
  virtual int bRegister(CUtWordRegistView* view);
  int nGetErrorId() const override { return m_nErrorId; }

  CUtTargetDic& Target() { return m_target; }
  const CUtWordKey& Word() const { return m_word; }

 protected:
  int nValidate(CUtWordRegistView* view);
  // Shows a failure: 46 as the sharing-violation error of name, any other id as a warning.
  void ShowFailure(CUtWordRegistView* view, const CDualString& name, bool beep);

  CUtTargetDic m_target;
  CUtWordKey m_word;
  int32_t m_nCaseFlag = 0;
  int32_t m_nErrorId = 0;
  int32_t m_nFailed = 0;
};

// Where the focus goes after a failed execution: 1010 reading, 1009 word, 1006 dictionary, 0
// where it is.
int nUtRegistFocusForError(int32_t error);

}  // namespace ovra::dicutil
