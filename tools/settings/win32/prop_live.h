// The running module's live settings for the settings library: the option and dictionary-set
// interfaces of the pages bound to OVRALIB on the caller's input context. The main dialog makes
// one of each on its window and hands them to SetPropLive; every call runs inside the context
// bracket of the dialog's window (a Hold() around a sequence of calls keeps one bracket for all).
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "common/win32/ovralib_client.h"
#include "tools/settings/conv_options2.h"
#include "tools/settings/dicset_model.h"

namespace ovra::settings {

// The bracket of the dialog's window around the caller's context, opened once for nested calls.
class CPropLiveLink {
 public:
  CPropLiveLink(const ovl::COvraLib& lib, HWND window, HIMC caller)
      : lib_(lib), window_(window), caller_(caller) {}
  const ovl::COvraLib& Lib() const { return lib_; }
  HIMC Caller() const { return caller_; }

  class Hold {
   public:
    explicit Hold(CPropLiveLink& link);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    CPropLiveLink& link_;
  };

 private:
  const ovl::COvraLib& lib_;
  HWND window_;
  HIMC caller_;
  int depth_ = 0;
  std::unique_ptr<ovl::CLiveBracket> bracket_;
};

class CPropLiveOptions : public WideOptionsLive {
 public:
  explicit CPropLiveOptions(CPropLiveLink& link) : link_(link) {}
  int Get(int ordinal) override;
  int GetIndexed(int ordinal, int index) override;
  int GetText(int ordinal, int kind, std::string* text) override;
  void Set(int ordinal, int value) override;
  void SetIndexed(int ordinal, int index, int value) override;
  void SetText(int ordinal, int kind, const std::string& text) override;
  int GetWide(int ordinal, int arg, std::u16string* text) override;
  void SetWide(int ordinal, int arg, const std::u16string& text) override;

 private:
  int Call(int ordinal, const ovl::LIVEARGS& args);
  CPropLiveLink& link_;
};

class CPropLiveDicSets : public DicSetLive {
 public:
  explicit CPropLiveDicSets(CPropLiveLink& link) : link_(link) {}
  int GetBaseDicSet() override;
  void SetBaseDicSet(int index) override;
  int GetDicSetFiles(int n, char* const files[6]) override;
  void SetDicSetFiles(int n, const char* const files[6]) override;
  int GetDicSetName(int n, std::u16string* name) override;
  void SetDicSetName(int n, const std::u16string& name) override;
  int GetDicSetLearning(int n) override;
  void SetDicSetLearning(int n, int value) override;
  int GetDicSetAutoReg(int n, int item) override;
  void SetDicSetAutoReg(int n, int item, int value) override;
  int GetDicSetCaseSense(int n) override;
  void SetDicSetCaseSense(int n, int value) override;
  int GetDicSetAiLearn(int n) override;
  void SetDicSetAiLearn(int n, int value) override;
  int GetDicFileInfo(const char* path, ovl::OVLDICFILEINFO* info) override;
  int GetDicFileTitle(const char* path, std::u16string* title) override;

 private:
  int Call(int ordinal, const ovl::LIVEARGS& args);
  CPropLiveLink& link_;
};

}  // namespace ovra::settings
