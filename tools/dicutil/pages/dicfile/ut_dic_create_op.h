// Dictionary creation: the operation of the creation page and the view it works through. The
// user names a file, chooses a user or a system dictionary and may change the heading; the
// operation completes the name with ".dic", refuses unusable names, asks before it replaces an
// existing file, and has the engine make the new, empty dictionary.
//
// The engine writes the new dictionary under a temporary name in the same folder; only a
// complete file replaces the one the user named, so a refused or failed creation leaves an
// existing file as it was, byte for byte.
#pragma once

#include <cstdint>

#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_dual_string.h"
#include "tools/dicutil/ut_operations.h"

namespace ovra::dicutil {

constexpr int kUtDicKindUser = 1;
constexpr int kUtDicKindSystem = 2;
constexpr int32_t kUtMsgBadDicFileName = 22;  // ﾌｧｲﾙ名が不適切です
constexpr int32_t kUtMsgCreateStopped = 61;   // 中止しました
constexpr int32_t kUtMsgDicCreated = 66;      // 辞書を作成しました
constexpr int32_t kUtMsgCreatingDic = 84;     // 辞書を作成中です...
// Not a message: the user answered No to replacing a file.
constexpr int32_t kUtMsgUserDeclined = 396;

// The heading a new dictionary of a kind gets when none is typed (Shift-JIS).
CDualString UtDefaultDicHeading(int kind);
// The question before a file is replaced: message 50 and the name in upper case between double
// quotes.
CDualString UtDicConfirmOverwriteText(const CDualString& name);

class CUtDicCreateView {
 public:
  virtual ~CUtDicCreateView() = default;
  virtual void GetDicText(CDualString* text) = 0;
  virtual void SetDicText(const CDualString& text) = 0;
  // 1 user dictionary, 2 system dictionary.
  virtual int nGetDicKind() = 0;
  virtual void SetDicKind(int kind) = 0;
  virtual void GetHeading(CDualString* text) = 0;
  virtual void SetHeading(const CDualString& text) = 0;
  virtual void SetNote(const CDualString& text) = 0;
  virtual void ShowView(bool focus) = 0;
  virtual void HideView() = 0;
  // 0 chosen (target set to it), 1 cancelled, -1 the dialog could not run.
  virtual int nBrowseDicFile(CUtTargetDic* target) = 0;
  // Types 1 warning, 2 error (0 OK), 3 yes/no with No the default (2 Yes, 3 No).
  virtual int nMessageBox(const CDualString& text, int type, int flag) = 0;
  virtual void Beep() = 0;
};

class CUtDicCreateOp : public CUtOperation {
 public:
  CUtDicCreateOp() = default;
  virtual ~CUtDicCreateOp() = default;

  virtual void OnRefreshView(CUtDicCreateView* view);
  // false when validation failed (nothing was created or touched).
  virtual bool bExecute(CUtDicCreateView* view);
  virtual void OnBrowseDic(CUtDicCreateView* view);
  // Creates the file; true always (the result is in the note and nGetErrorId).
  virtual bool bCreate(CUtDicCreateView* view);
  int nGetErrorId() const override { return m_nErrorId; }

  CUtTargetDic& Target() { return m_target; }
  // Whether the last bCreate made the file.
  bool bCreated() const { return m_bCreated; }

 protected:
  int nValidate(CUtDicCreateView* view);

  CUtTargetDic m_target;
  int m_nDicKind = kUtDicKindUser;
  CDualString m_heading;
  int32_t m_nErrorId = 0;
  bool m_bCreated = false;
};

// The temporary name a new dictionary is written under: "~" + a number + ".tmp" beside path,
// the first such name that is free. Empty when none fits 260 bytes.
std::u16string UtDicCreateTempPath(const std::u16string& path);

}  // namespace ovra::dicutil
