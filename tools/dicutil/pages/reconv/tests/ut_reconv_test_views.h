// The feedback's page and progress dialog as the tests see them: the page answers its questions
// from a field and runs the job inline; the dialog records what it was told to show.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/dicutil/pages/reconv/ut_reconv_feedback_op.h"

namespace ovra::dicutil::reconv_test {

inline std::u16string Text(const CDualString& text) {
  CDualString copy = text;
  return copy.GetWide();
}

class FakeProgress : public CUtProgressView {
 public:
  explicit FakeProgress(CUtThreadedOp* op) : op_(op) {}
  int nStart() override { return 1; }
  bool bCancel() override { return op_->bCancel(); }
  int nRunModal() override { return 0; }
  int nShowMessage(const CDualString& text, int, int) override {
    messages.push_back(Text(text));
    return 0;
  }
  void Beep() override {}
  void OnState(int, intptr_t) override { op_->OnProgress(this); }
  void SetItemText(int id, const CDualString& text) override { texts[id] = Text(text); }
  void SetItemTextFit(int id, const CDualString& text) override { texts[id] = Text(text); }
  void SetCount(int id, int64_t count) override { counts[id] = count; }
  void SetPercent(int) override {}
  void ShowDetail(int) override {}
  void SetWord(const CDualString& w, const CDualString& r, const CDualString& h,
               const CUtWordEntry*) override {
    words.push_back(Text(w) + u"/" + Text(r) + u"/" + Text(h));
  }
  std::vector<std::u16string> messages, words;
  std::map<int, std::u16string> texts;
  std::map<int, int64_t> counts;

 private:
  CUtThreadedOp* op_;
};

class FakePage : public CUtReconvFeedbackView {
 public:
  explicit FakePage(CUtReconvFeedbackOp* op) : op_(op) {}
  int GetDicText(CDualString* t) override {
    *t = CDualString(dic);
    return int(dic.size());
  }
  void SetDicText(const CDualString& t) override { dic = Text(t); }
  bool bGetCreateNew() override { return createNew; }
  void SetCreateNew(bool on) override { createNew = on; }
  void ShowView(bool) override {}
  void HideView() override {}
  int nRunDicSetting(CUtTargetDic*) override { return 1; }
  int nRunProgressDlg() override {
    ++dialogs;
    progress = std::make_unique<FakeProgress>(op_);
    op_->OnInitView(progress.get());
    op_->bStart(progress.get());
    return 0;
  }
  int nMessageBox(const CDualString& t, int type, int) override {
    boxes.push_back(Text(t));
    return type == kUtBoxYesNo ? answer : 0;
  }
  void Beep() override { ++beeps; }

  std::u16string dic;
  bool createNew = false;
  int answer = 2, dialogs = 0, beeps = 0;
  std::vector<std::u16string> boxes;
  std::unique_ptr<FakeProgress> progress;

 private:
  CUtReconvFeedbackOp* op_;
};

}  // namespace ovra::dicutil::reconv_test
