// ovra13dicut: the dictionary utility's operations from a console, through the same operation
// objects as the utility's pages (console views in place of the dialogs).
//
//   ovra13dicut [--ini SETTINGS] create [--system] [--heading TEXT] [--replace] FILE
//   ovra13dicut [--ini SETTINGS] regist [--hinshi CODE|NAME] [--case] DIC WORD READING
//   ovra13dicut [--ini SETTINGS] batch [--delete] [--kind KIND] [--report FILE [--utf16]] [--yes]
//               DIC WORDFILE
//   ovra13dicut [--ini SETTINGS] output [--kinds rsa] [--from READING] [--to READING]
//               [--format KIND] [--comments] [--utf16] [--replace] DIC FILE
//
// DIC is a dictionary file or the name of a dictionary set of the settings file. Texts are
// UTF-8. --ini names the input method's settings file (without it the one the installed input
// method uses, if any): its dictionary sets, "システム単語で登録" and "候補の制限" of section
// "辞書ユーティリティ" apply, and "対象辞書" is written as the utility writes it.
//
// create makes an empty user dictionary (a system dictionary with --system) with the heading
// given or the default one; a file that exists is replaced only with --replace (the utility's
// question answered Yes), and never touched when the creation fails.
// regist registers one word under a part of speech (code 1-41 or its name; 名詞 by default).
// As on the page, the reading is registered as typed and, without --case, also with the case
// of its ASCII letters swapped.
// batch registers (or with --delete deletes) every word of a word file: KIND is the file's kind
// as the batch page lists it (0 "ＯＶＲＡ", 1 "MS_IME2000/98/97", 2 "MS_IME95", 3 "MS_IME",
// 4 "ＶＪＥ", 5 "ＷＸＧ", 6 "ＷＸⅢ", 7 "OAK/Win", by number or text); --report writes the
// page's report file; --yes answers the page's questions (a file without a header) with Yes.
// The counts and the closing status are printed as the progress dialog shows them.
// output writes the dictionary's words (kinds: r registered, s system, a automatically
// registered; registered and automatic by default) within a reading range into a word file of
// the utility's format or, with --format, of another input method's; an existing file is
// overwritten only with --replace.
//
// Messages go to standard error as the utility would show them. Exit status: 0 done, 1 the
// operation failed or was refused, 2 usage.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/utf.h"
#include "tools/dicutil/console/dicut_args.h"
#include "tools/dicutil/pages/batch/ut_word_batch_op.h"
#include "tools/dicutil/pages/dicfile/ut_dic_create_op.h"
#include "tools/dicutil/pages/output/ut_word_output_op.h"
#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/pages/regist/ut_word_regist_op.h"
#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_hinshi.h"
#include "tools/dicutil/ut_ime_state.h"
#include "tools/dicutil/ut_settings.h"

namespace {

using namespace ovra::dicutil;

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int Usage() {
  UtConsoleWrite(
      "usage: ovra13dicut [--ini SETTINGS] create [--system] [--heading TEXT] [--replace] FILE\n"
      "       ovra13dicut [--ini SETTINGS] regist [--hinshi CODE|NAME] [--case] DIC WORD "
      "READING\n"
      "       ovra13dicut [--ini SETTINGS] batch [--delete] [--kind KIND] [--report FILE "
      "[--utf16]] [--yes] DIC WORDFILE\n"
      "       ovra13dicut [--ini SETTINGS] output [--kinds rsa] [--from READING] [--to READING] "
      "[--format KIND] [--comments] [--utf16] [--replace] DIC FILE\n"
      "exit status: 0 done, 1 the operation failed or was refused, 2 usage\n",
      true);
  return kExitUsage;
}

void Say(const CDualString& text) {
  CDualString copy = text;
  UtConsoleWrite("ovra13dicut: " + platform::Utf16ToUtf8(copy.GetWide()) + "\n", true);
}

// A path as the utility holds it: absolute; on POSIX "/a/b" becomes "\\a\b" (the share form
// whose root is the file system's root, which the platform maps back).
std::u16string UtilityPath(const std::string& utf8) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::u8path(utf8), ec);
  if (ec) return platform::Utf8ToUtf16(utf8);
  std::u16string text = p.lexically_normal().u16string();
#ifndef _WIN32
  for (char16_t& c : text) {
    if (c == u'/') c = u'\\';
  }
  if (!text.empty() && text[0] == u'\\') text = u"\\" + text;
#endif
  return text;
}

// A dictionary argument: a set's name stays as it is, anything else is a file path.
std::u16string DicArgument(const std::string& utf8) {
  const std::u16string text = platform::Utf8ToUtf16(utf8);
  CUtDicSession* s = UtCreateDicSession();
  if (s != nullptr && s->nFindDicSet(text, kUtGen13) >= 0) return text;
  return UtilityPath(utf8);
}

// --- Registration -------------------------------------------------------------------------

class CConsoleRegistView : public CUtWordRegistView {
 public:
  std::u16string dic, hyoki;
  std::string yomi;
  bool caseSensitive = false;
  int hinshi = 1;

  void GetDicText(CDualString* t) override { *t = CDualString(dic); }
  void SetDicText(const CDualString& t) override { dic = CDualString(t).GetWide(); }
  int nGetHyoki(CDualString* t) override {
    if (hyoki.size() > 64) return -1;
    *t = CDualString(hyoki);
    return static_cast<int>(hyoki.size());
  }
  void SetHyoki(const CDualString& t) override { hyoki = CDualString(t).GetWide(); }
  void GetYomi(CDualString* t) override { *t = CDualString(yomi); }
  void SetYomi(const CDualString& t) override { yomi = CDualString(t).GetNarrow(); }
  bool bGetCaseSensitive() override { return caseSensitive; }
  void SetCaseSensitive(bool on) override { caseSensitive = on; }
  int nGetHinshi() override { return hinshi; }
  void SetHinshi(int code) override { hinshi = code; }
  void SetStatusText(const CDualString& t) override {
    if (!CDualString(t).GetWide().empty()) Say(t);
  }
  int nRunDicSetting(CUtTargetDic*) override { return 1; }
  void ShowView(bool) override {}
  void HideView() override {}
  int nMessageBox(const CDualString& text, int, int) override {
    Say(text);
    return 0;
  }
  void Beep() override {}
};

// The part of speech of an argument: a code 1-41, or a name of the current generation.
int HinshiArgument(const std::string& utf8) {
  char* end = nullptr;
  const long code = std::strtol(utf8.c_str(), &end, 10);
  if (!utf8.empty() && end != nullptr && *end == '\0') return code >= 1 && code <= 41 ? int(code) : -1;
  const std::u16string name = platform::Utf8ToUtf16(utf8);
  for (int c = 1; c <= 41; ++c) {
    const char16_t* n = UtGetHinshiName(c, kUtGen13);
    if (n != nullptr && name == n) return c;
  }
  return -1;
}

int RunRegist(const std::vector<std::string>& args) {
  CConsoleRegistView view;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--case") {
      view.caseSensitive = true;
    } else if (args[i] == "--hinshi" && i + 1 < args.size()) {
      view.hinshi = HinshiArgument(args[++i]);
      if (view.hinshi < 0) {
        UtConsoleWrite("ovra13dicut: unknown part of speech \"" + args[i] + "\"\n", true);
        return kExitUsage;
      }
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return Usage();
    } else {
      rest.push_back(args[i]);
    }
  }
  if (rest.size() != 3) return Usage();
  view.dic = DicArgument(rest[0]);
  view.hyoki = platform::Utf8ToUtf16(rest[1]);
  bool lossy = false;
  view.yomi = platform::cp932::FromUtf16(platform::Utf8ToUtf16(rest[2]), &lossy);
  if (lossy) {
    Say(UtMessageText(kUtMsgYomiBadChar));
    return kExitFailed;
  }
  CUtWordRegistOp op;
  if (op.bExecute(&view) == 0) {
    // The empty fields only beep on the page: say what is missing here.
    switch (op.nGetErrorId()) {
      case kUtMsgDicEmpty: UtConsoleWrite("ovra13dicut: no dictionary given\n", true); break;
      case kUtMsgHyokiEmpty: UtConsoleWrite("ovra13dicut: no word given\n", true); break;
      case kUtMsgYomiEmpty: UtConsoleWrite("ovra13dicut: no reading given\n", true); break;
      default: break;
    }
    return kExitFailed;
  }
  return 0;
}

// --- Creation -----------------------------------------------------------------------------

class CConsoleCreateView : public CUtDicCreateView {
 public:
  std::u16string path;
  std::string heading;
  int kind = kUtDicKindUser;
  bool replace = false;

  void GetDicText(CDualString* t) override { *t = CDualString(path); }
  void SetDicText(const CDualString& t) override { path = CDualString(t).GetWide(); }
  int nGetDicKind() override { return kind; }
  void SetDicKind(int k) override { kind = k; }
  void GetHeading(CDualString* t) override { *t = CDualString(heading); }
  void SetHeading(const CDualString& t) override { heading = CDualString(t).GetNarrow(); }
  void SetNote(const CDualString& t) override {
    if (!CDualString(t).GetWide().empty()) Say(t);
  }
  void ShowView(bool) override {}
  void HideView() override {}
  int nBrowseDicFile(CUtTargetDic*) override { return 1; }
  int nMessageBox(const CDualString& text, int type, int) override {
    Say(text);
    if (type == kUtBoxYesNo) {
      UtConsoleWrite(replace ? "ovra13dicut: yes (--replace)\n"
                             : "ovra13dicut: no (give --replace to replace it)\n",
                     true);
      return replace ? kUtBoxYes : kUtBoxNo;
    }
    return 0;
  }
  void Beep() override {}
};

int RunCreate(const std::vector<std::string>& args) {
  CConsoleCreateView view;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--system") {
      view.kind = kUtDicKindSystem;
    } else if (args[i] == "--replace") {
      view.replace = true;
    } else if (args[i] == "--heading" && i + 1 < args.size()) {
      bool lossy = false;
      view.heading = platform::cp932::FromUtf16(platform::Utf8ToUtf16(args[++i]), &lossy);
      if (lossy || view.heading.size() > 63) {
        UtConsoleWrite("ovra13dicut: the heading must be at most 63 Shift-JIS bytes\n", true);
        return kExitUsage;
      }
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return Usage();
    } else {
      rest.push_back(args[i]);
    }
  }
  if (rest.size() != 1) return Usage();
  view.path = UtilityPath(rest[0]);
  CUtDicCreateOp op;
  if (!op.bExecute(&view)) {
    if (op.nGetErrorId() == kUtMsgBadDicFileName) Say(UtMessageText(kUtMsgBadDicFileName));
    return kExitFailed;
  }
  return op.bCreated() ? 0 : kExitFailed;
}


// --- Word batch ---------------------------------------------------------------------------

// The progress dialog: the job runs inside nRunModal (the inline runner); what it shows is
// kept and printed when it ends.
class CConsoleProgress : public CUtProgressView {
 public:
  explicit CConsoleProgress(CUtThreadedOp* op) : op_(op) {}
  std::map<int, std::u16string> texts;
  std::map<int, int64_t> counts;

  int nStart() override { return 1; }
  bool bCancel() override { return op_->bCancel(); }
  int nRunModal() override {
    op_->OnInitView(this);
    return op_->bStart(this) ? 0 : -1;
  }
  int nShowMessage(const CDualString& text, int, int) override {
    Say(text);
    return 0;
  }
  void Beep() override {}
  void OnState(int state, intptr_t) override { op_->OnProgress(this); (void)state; }
  void SetItemText(int id, const CDualString& text) override {
    texts[id] = CDualString(text).GetWide();
  }
  void SetItemTextFit(int id, const CDualString& text) override { SetItemText(id, text); }
  void SetCount(int id, int64_t count) override { counts[id] = count; }
  void SetPercent(int) override {}
  void ShowDetail(int) override {}
  void SetWord(const CDualString&, const CDualString&, const CDualString&,
               const CUtWordEntry*) override {}

 private:
  CUtThreadedOp* op_;
};

// Prints what a progress dialog shows at its end: its counters and its closing status.
void PrintProgressEnd(const CConsoleProgress& progress) {
  for (const auto& [label, count] : {std::pair<int, int>{kUtProgCountLabel1, kUtProgCount1},
                                     std::pair<int, int>{kUtProgCountLabel2, kUtProgCount2}}) {
    auto t = progress.texts.find(label);
    auto c = progress.counts.find(count);
    if (t != progress.texts.end() && c != progress.counts.end()) {
      UtConsoleWrite(platform::Utf16ToUtf8(t->second) + " " + std::to_string(c->second) + "\n",
                     false);
    }
  }
  auto status = progress.texts.find(kUtProgStatus);
  if (status != progress.texts.end() && !status->second.empty()) {
    UtConsoleWrite(platform::Utf16ToUtf8(status->second) + "\n", false);
  }
}

class CConsoleBatchView : public CUtWordBatchView {
 public:
  explicit CConsoleBatchView(CUtWordBatchOp* op) : progress(op) {}
  std::u16string dic, input, report;
  int kind = 0;
  int unicode = 0;
  bool yes = false;
  CConsoleProgress progress;

  int GetDicText(CDualString* t) override {
    *t = CDualString(dic);
    return static_cast<int>(t->GetNarrow().size());
  }
  void SetDicText(const CDualString& t) override { dic = CDualString(t).GetWide(); }
  void GetWordFile(CDualString* path, int* k) override {
    *path = CDualString(input);
    *k = kind;
  }
  bool SetWordFile(const CDualString& path, int k) override {
    if (k > 7) return false;
    input = CDualString(path).GetWide();
    kind = k;
    return true;
  }
  void GetOutputFile(CDualString* path, int* u) override {
    *path = CDualString(report);
    *u = unicode;
  }
  void SetOutputFile(const CDualString& path, int u) override {
    report = CDualString(path).GetWide();
    unicode = u;
  }
  void ShowView(int) override {}
  void HideView() override {}
  int nRunDicSetting(CUtTargetDic*) override { return 1; }
  int nRunFileDialog(CDualString*, const char16_t*, const char16_t*, const char16_t*) override {
    return 1;
  }
  int nRunProgressDlg() override { return progress.nRunModal(); }
  int nMessageBox(const CDualString& text, int type, int) override {
    Say(text);
    if (type == kUtBoxYesNo) {
      UtConsoleWrite(yes ? "ovra13dicut: yes (--yes)\n" : "ovra13dicut: no (give --yes)\n", true);
      return yes ? kUtBoxYes : kUtBoxNo;
    }
    return 0;
  }
  void Beep() override {}
  void SetFocusItem(int) override {}
};

int BatchKindArgument(const std::string& utf8) {
  char* end = nullptr;
  const long k = std::strtol(utf8.c_str(), &end, 10);
  if (!utf8.empty() && end != nullptr && *end == '\0') return k >= 0 && k < kUtBatchKindCount ? int(k) : -1;
  const std::u16string text = platform::Utf8ToUtf16(utf8);
  for (int i = 0; i < kUtBatchKindCount; ++i) {
    if (text == UtWordBatchKindText(i)) return i;
  }
  return -1;
}

int RunBatch(const std::vector<std::string>& args) {
  CUtWordBatchOp op;
  CUtInlineJobRunner runner;
  op.SetJobRunner(&runner);
  CConsoleBatchView view(&op);
  int mode = 0;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--delete") {
      mode = 1;
    } else if (args[i] == "--utf16") {
      view.unicode = 1;
    } else if (args[i] == "--yes") {
      view.yes = true;
    } else if (args[i] == "--report" && i + 1 < args.size()) {
      view.report = UtilityPath(args[++i]);
    } else if (args[i] == "--kind" && i + 1 < args.size()) {
      view.kind = BatchKindArgument(args[++i]);
      if (view.kind < 0) {
        UtConsoleWrite("ovra13dicut: unknown word file kind \"" + args[i] + "\"\n", true);
        return kExitUsage;
      }
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return Usage();
    } else {
      rest.push_back(args[i]);
    }
  }
  if (rest.size() != 2) return Usage();
  view.dic = DicArgument(rest[0]);
  view.input = UtilityPath(rest[1]);
  if (!op.bExecute(&view, mode)) return kExitFailed;
  PrintProgressEnd(view.progress);
  return op.nFailedCount() == 0 && op.nStopError() == 0 ? 0 : kExitFailed;
}


// --- Word output ----------------------------------------------------------------------------

class CConsoleOutputView : public CUtWordOutputView {
 public:
  explicit CConsoleOutputView(CUtWordOutputOp* op) : progress(op) {}
  std::u16string dic, file;
  std::string start, end;  // Shift-JIS readings
  int unicode = 0, format = 0, registered = 1, system = 0, automatic = 1, comments = 0;
  bool replace = false;
  CConsoleProgress progress;

  void GetDicText(CDualString* t) override { *t = CDualString(dic); }
  void SetDicText(const CDualString& t) override { dic = CDualString(t).GetWide(); }
  int nGetOutputFile(CDualString* path, int* u) override {
    *path = CDualString(file);
    *u = unicode;
    return static_cast<int>(path->GetNarrow().size());
  }
  bool bSetOutputFile(const CDualString& path, int u) override {
    file = CDualString(path).GetWide();
    unicode = u;
    return true;
  }
  void GetRange(CDualString* s, CDualString* e) override {
    *s = CDualString(start);
    *e = CDualString(end);
  }
  void SetRange(const CDualString& s, const CDualString& e) override {
    start = CDualString(s).GetNarrow();
    end = CDualString(e).GetNarrow();
  }
  void GetKinds(int* r, int* s, int* a) override {
    *r = registered;
    *s = system;
    *a = automatic;
  }
  void SetKinds(int, int, int) override {}
  void GetCommentOptions(int* c, int* only) override {
    *c = comments;
    *only = 0;
  }
  void SetCommentOptions(int, int) override {}
  void SetVersion(int) override {}
  void SetHinshiText(const CDualString&) override {}
  void ShowView(int) override {}
  void HideView() override {}
  int nRunDicSetting(CUtTargetDic*) override { return 1; }
  int nRunFileSetupDlg(CDualString*, int*) override { return 1; }
  int nRunTargetHinshiDlg(CUtHinshiFilter*) override { return 1; }
  int nRunProgressDlg() override { return progress.nRunModal(); }
  int nRunProgressDlg2() override { return progress.nRunModal(); }
  int nMessageBox(const CDualString& text, int type, int) override {
    Say(text);
    if (type == 4) {
      // The file-exists dialog: overwrite with --replace, else cancel.
      UtConsoleWrite(replace ? "ovra13dicut: overwrite (--replace)\n"
                             : "ovra13dicut: cancelled (give --replace to overwrite)\n",
                     true);
      return replace ? 4 : 1;
    }
    if (type == kUtBoxYesNo) return replace ? kUtBoxYes : kUtBoxNo;
    return 0;
  }
  void Beep() override {}
  void SetFocusTo(int, int) override {}
  int nGetFormat() override { return format; }
};

int RunOutput(const std::vector<std::string>& args) {
  CUtWordOutputOp op;
  CUtInlineJobRunner runner;
  op.SetJobRunner(&runner);
  CConsoleOutputView view(&op);
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--utf16") {
      view.unicode = 1;
    } else if (args[i] == "--replace") {
      view.replace = true;
    } else if (args[i] == "--comments") {
      view.comments = 1;
    } else if (args[i] == "--kinds" && i + 1 < args.size()) {
      const std::string k = args[++i];
      view.registered = k.find('r') != std::string::npos;
      view.system = k.find('s') != std::string::npos;
      view.automatic = k.find('a') != std::string::npos;
    } else if ((args[i] == "--from" || args[i] == "--to") && i + 1 < args.size()) {
      const bool from = args[i] == "--from";
      (from ? view.start : view.end) =
          platform::cp932::FromUtf16(platform::Utf8ToUtf16(args[++i]));
    } else if (args[i] == "--format" && i + 1 < args.size()) {
      const int kind = BatchKindArgument(args[++i]);
      if (kind < 0) {
        UtConsoleWrite("ovra13dicut: unknown word file kind \"" + args[i] + "\"\n", true);
        return kExitUsage;
      }
      view.format = kind == 0 ? 0 : nUtWordBatchKindFormat(kind);
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return Usage();
    } else {
      rest.push_back(args[i]);
    }
  }
  if (rest.size() != 2) return Usage();
  view.dic = DicArgument(rest[0]);
  view.file = UtilityPath(rest[1]);
  if (!op.bExecute(&view)) return kExitFailed;
  PrintProgressEnd(view.progress);
  return op.nGetErrorId() == 0 ? 0 : kExitFailed;
}

// The connection as the utility makes it: settings files, sets, options and engines.
bool OpenSession(const std::string& ini) {
  CUtDicSession* session = UtCreateDicSession();
  if (session == nullptr) return false;
  UtResolveSettingsFiles();
  if (!ini.empty()) UtSettingsFiles().path[0] = UtilityPath(ini);
  const std::u16string& file = UtSettingsFiles().path[0];
  const bool valid = bUtIsValidSettingsFile(kUtGen13, file);
  if (!ini.empty() && !valid) {
    UtConsoleWrite("ovra13dicut: " + ini + " is not a settings file of the input method\n", true);
    return false;
  }
  UtSetEnvFile(file, valid);
  session->bLoadSetTables();
  CUtImeState state;
  state.Init(nullptr);
  if (!session->bOpenEngines(UtImeOptions())) {
    UtConsoleWrite("ovra13dicut: the dictionary engine cannot be started\n", true);
    return false;
  }
  return true;
}

struct Command {
  const char* name;
  int (*run)(const std::vector<std::string>& args);
};
const Command kCommands[] = {{"create", RunCreate}, {"regist", RunRegist}, {"batch", RunBatch}, {"output", RunOutput}};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = UtConsoleArgs(argc, argv);
  std::string ini;
  size_t i = 1;
  while (i < args.size() && args[i] == "--ini" && i + 1 < args.size()) {
    ini = args[i + 1];
    i += 2;
  }
  if (i >= args.size()) return Usage();
  for (const Command& c : kCommands) {
    if (args[i] != c.name) continue;
    if (!OpenSession(ini)) return kExitFailed;
    const int status = c.run(std::vector<std::string>(args.begin() + long(i) + 1, args.end()));
    UtDestroyDicSession();
    return status;
  }
  return Usage();
}
