/*
 * Checks what the user entered for a new dictionary and has the engine build it. bExecute runs
 * nValidate, which leaves the completed path, the kind and the heading in members, and goes on to
 * bCreate only when that returns 0. bCreate reads those members rather than the fields, so it
 * needs a validated target. The outcome travels through the note, the message boxes and
 * m_nErrorId, because bExecute returns true even when the creation failed after validation.
 */
#include "tools/dicutil/pages/dicfile/ut_dic_create_op.h"

#include <string>

#include "platform/cp932.h"
#include "platform/file.h"
#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/pages/regist/ut_word_regist_op.h"
#include "tools/dicutil/ut_file_path.h"
#include "tools/dicutil/ut_request.h"

namespace ovra::dicutil {

namespace {

// "OVRA13ﾕｰｻﾞｰ辞書" and "OVRA13ｼｽﾃﾑ辞書" in Shift-JIS.
constexpr char kUserHeading[] = "OVRA13\xD5\xB0\xBB\xDE\xB0\x8E\xAB\x8F\x91";
constexpr char kSystemHeading[] = "OVRA13\xBC\xBD\xC3\xD1\x8E\xAB\x8F\x91";

// A sharing violation names the file in an error box without a beep; other errors beep and show
// their own message as a warning.
void ShowCheckFailure(CUtDicCreateView* view, int32_t error, const CDualString& name) {
  if (error == kUtMsgSharingViolation) {
    view->nMessageBox(UtSharingText(name), kUtBoxError, 0);
    return;
  }
  view->Beep();
  view->nMessageBox(UtMessageText(error), kUtBoxWarning, 0);
}

}  // namespace

CDualString UtDefaultDicHeading(int kind) {
  return CDualString(std::string(kind == kUtDicKindSystem ? kSystemHeading : kUserHeading));
}

CDualString UtDicConfirmOverwriteText(const CDualString& name) {
  CDualString copy = name;
  std::u16string upper = copy.GetWide();
  // Only ASCII letters change: a Japanese name stays as the user wrote it.
  for (char16_t& c : upper) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return CDualString(UtMessageText(50).GetWide() + u"\"" + upper + u"\"");
}

std::u16string UtDicCreateTempPath(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\/");
  // The slash is kept, so "C:\d\x.dic" gives "C:\d\". A bare name gives an empty folder and a
  // candidate relative to the current directory.
  const std::u16string folder = slash == std::u16string::npos ? u"" : path.substr(0, slash + 1);
  for (int n = 0; n < 1000; ++n) {
    const std::u16string name = u"~" + platform::cp932::ToUtf16(std::to_string(n)) + u".tmp";
    const std::u16string candidate = folder + name;
    // The limit counts CP932 bytes, where a kanji takes two although it is one UTF-16 unit. Later
    // numbers are never shorter, so trying further would not help.
    if (platform::cp932::FromUtf16(candidate).size() > kUtMaxPath) return std::u16string();
    if (!platform::FileExists(candidate) && !platform::DirectoryExists(candidate)) {
      return candidate;
    }
  }
  return std::u16string();
}

void CUtDicCreateOp::OnRefreshView(CUtDicCreateView* view) {
  view->SetDicKind(m_nDicKind);
  view->SetDicText(CDualString());
}

int CUtDicCreateOp::nValidate(CUtDicCreateView* view) {
  m_nErrorId = 0;
  CDualString path;
  view->GetDicText(&path);
  view->GetHeading(&m_heading);
  m_nDicKind = view->nGetDicKind();
  if (m_heading.GetNarrow().empty()) {
    m_heading = UtDefaultDicHeading(m_nDicKind);
    // Written back so that the field shows the heading that will really be used.
    view->SetHeading(m_heading);
  }
  if (path.GetWide().empty()) {
    m_nErrorId = kUtMsgBadDicFileName;
    view->Beep();
    return -1;
  }
  CUtFilePath file;
  file.Path() = path;
  // The name may be completed here, so the steps below use file.Path() and no longer path.
  if (file.SetDefaultExtension(2) == 0) {
    m_nErrorId = kUtMsgNotDictionary;
    view->Beep();
    view->nMessageBox(UtMessageText(kUtMsgNotDictionary), kUtBoxWarning, 0);
    return -1;
  }
  m_target = CUtTargetDic();
  m_target.nSetDicPath(file.Path(), -1);
  view->SetDicText(file.Path());

  int32_t error = 0;
  const int check = m_target.nCheckAccess(2, &error);
  // A file that exists but is no dictionary is asked about as well. kUtMsgDicNotFound, the usual
  // case of a new name, passes both branches without a question.
  if (check == 0 || error == kUtMsgNotDictionary) {
    // The old file stays until the new one is complete (bCreate replaces it).
    if (view->nMessageBox(UtDicConfirmOverwriteText(m_target.GetDicName()), kUtBoxYesNo, 0) !=
        kUtBoxYes) {
      m_nErrorId = kUtMsgUserDeclined;
      return -1;
    }
  } else if (error != kUtMsgDicNotFound) {
    m_nErrorId = error;
    ShowCheckFailure(view, error, m_target.GetDicName());
    return -1;
  }
  m_target.nGeneration = kUtGen13;
  m_target.nCustomFormat = kUtGen13;
  m_nErrorId = 0;
  return 0;
}

bool CUtDicCreateOp::bExecute(CUtDicCreateView* view) {
  // Cleared before validation, so a refused run does not keep the success of an earlier one.
  m_bCreated = false;
  if (nValidate(view) != 0) return false;
  m_nErrorId = 0;
  view->SetNote(UtMessageText(kUtMsgCreatingDic));
  return bCreate(view);
}

bool CUtDicCreateOp::bCreate(CUtDicCreateView* view) {
  const std::u16string path = m_target.GetDicName().GetWide();
  const std::u16string temp = UtDicCreateTempPath(path);
  int32_t error = 0;
  bool ok = !temp.empty();
  if (!ok) error = kUtMsgReadWriteFailed;
  CUtDicSession* session = UtCreateDicSession();
  if (ok && session == nullptr) {
    ok = false;
    error = kUtMsgOutOfMemory;
  }
  if (ok) {
    // Only the copy gets the temporary path; m_target keeps the name the user chose.
    CUtTargetDic scratch = m_target;
    scratch.customPath = temp;
    // This string must outlive the command, because r.pHeading points into it.
    const std::string heading = m_heading.GetNarrow();
    CUtRequestGuard guard(UtRequestLock());
    UTREQUEST& r = UtRequest();
    const int32_t savedHandle = r.nHandleKind;
    const void* savedHeading = r.pHeading;
    r.target = scratch.GetDescriptor();
    r.nValue1 = m_nDicKind == kUtDicKindSystem ? 0 : 1;
    r.pHeading = heading.c_str();
    // An empty descriptor name skips the engine and leaves error at 0, which is turned into
    // kUtMsgReadWriteFailed below.
    ok = r.target.szNameOrPath[0] != '\0' &&
         nUtDicCommand(UTREQ_CREATEDICFILE, &error, &session->Engine(kUtGen13)) == 0;
    // The request is shared, so its fields are put back while the lock is still held and before
    // heading goes out of scope.
    r.nHandleKind = savedHandle;
    r.pHeading = savedHeading;
  }
  if (ok && !platform::Ok(platform::MoveFileReplace(temp, path))) {
    ok = false;
    error = kUtMsgReadWriteFailed;
  }
  if (!ok && !temp.empty()) platform::DeleteFile(temp);
  m_bCreated = ok;

  // The heading is reset before the notes are written, since a change in that field makes the page
  // clear its note.
  view->SetHeading(UtDefaultDicHeading(m_nDicKind));
  view->SetNote(CDualString());
  view->SetNote(UtMessageText(ok ? kUtMsgDicCreated : kUtMsgCreateStopped));
  if (!ok) {
    m_nErrorId = error > 0 ? error : kUtMsgReadWriteFailed;
    view->Beep();
    view->nMessageBox(UtMessageText(m_nErrorId), kUtBoxWarning, 0);
  }
  return true;
}

void CUtDicCreateOp::OnBrowseDic(CUtDicCreateView* view) {
  // Browsing works on a copy, so a cancelled or refused choice leaves m_target alone. After a
  // refusal the loop reopens the dialog with the refused name.
  CUtTargetDic copy = m_target;
  CDualString text;
  view->GetDicText(&text);
  copy.nSetDicPath(text, -1);
  for (;;) {
    const int answer = view->nBrowseDicFile(&copy);
    if (answer == 1) return;
    if (answer < 0) view->nMessageBox(UtMessageText(kUtMsgOutOfMemory), kUtBoxError, 0);
    int32_t error = 0;
    if (copy.nCheckAccess(0, &error) == 0 || error == kUtMsgDicNotFound ||
        error == kUtMsgNotDictionary) {
      m_nErrorId = 0;
      m_target = copy;
      view->SetDicText(m_target.GetDicName());
      return;
    }
    m_nErrorId = error;
    ShowCheckFailure(view, error, copy.GetDicName());
    // A dialog that cannot run would fail the same way again: stop rather than loop.
    if (answer < 0) return;
  }
}

}  // namespace ovra::dicutil
