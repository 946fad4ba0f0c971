#include "tools/dicutil/pages/reconv/ut_reconv_morph_mp.h"

#include "outside/ovra13mp/core/morph.h"
#include "platform/cp932.h"
#include "platform/file.h"

namespace ovra::dicutil {

namespace {

// The feedback's codes (the cases of its open and of its word feed).
constexpr int kFileMissing = 4;
constexpr int kNotReconvDic = 9;
constexpr int kInUse = 13;
constexpr int kNotSetUp = 16;

struct CodeRow {
  int mp;             // the analyser's code
  UtMorphCall call;   // UT_MORPH_OTHER: any call
  int whenMissing;    // for the lexicon appends: the file is not there
  int whenPresent;    // the file is there, or any other call
};

// The analyser's character-code (4) and argument (5) refusals are faults of the caller, not of
// a file: they have no row and so stop the run as a read or write failure, never reading as
// "missing" or "read-only", which the same numbers mean to the feedback.
constexpr CodeRow kCodes[] = {
    {MORPH_ERR_NOLEXICON, UT_MORPH_OTHER, kNotSetUp, kNotSetUp},
    {MORPH_ERR_LEXICON, UT_MORPH_APPEND_RECONV, kNotReconvDic, kNotReconvDic},
    {MORPH_ERR_LEXICON, UT_MORPH_APPEND_SYSTEM, kNotSetUp, kNotSetUp},
    {MORPH_ERR_FILE, UT_MORPH_APPEND_RECONV, kFileMissing, kInUse},
    {MORPH_ERR_FILE, UT_MORPH_APPEND_SYSTEM, kNotSetUp, kInUse},
    {MORPH_ERR_WORDLONG, UT_MORPH_WORD, 28, 28},
    {MORPH_ERR_WORDCHAR, UT_MORPH_WORD, 29, 29},
    {MORPH_ERR_YOMILONG, UT_MORPH_WORD, 30, 30},
    {MORPH_ERR_YOMICHAR, UT_MORPH_WORD, 31, 31},
    {MORPH_ERR_HINCODE, UT_MORPH_WORD, 32, 32},
    {MORPH_ERR_APPEND, UT_MORPH_WORD, 33, 33},
};

class CUtMorphMp : public CUtMorphApi {
 public:
  CUtMorphMp() : morph_(new CMorph) {}
  ~CUtMorphMp() override { delete morph_; }
  CUtMorphMp(const CUtMorphMp&) = delete;
  CUtMorphMp& operator=(const CUtMorphMp&) = delete;

  int bInit(int a, unsigned long b) override {
    return Call(UT_MORPH_OTHER, "", [&] { return morph_->bInit(a, b); });
  }
  int bUTInit(int mode) override {
    return Call(UT_MORPH_OTHER, "", [&] { return morph_->bUTInit(mode); });
  }
  int bClearDic() override {
    appended_ = 0;
    return Call(UT_MORPH_OTHER, "", [&] { return morph_->bClearDic(); });
  }
  // The feedback adds the re-conversion dictionary first and the system lexicon after it.
  int bAppendDic(const std::string& path, int length, int charCode) override {
    const UtMorphCall call = appended_++ == 0 ? UT_MORPH_APPEND_RECONV : UT_MORPH_APPEND_SYSTEM;
    return Call(call, path, [&] { return morph_->bAppendDic(path.c_str(), length, charCode); });
  }
  int bCheckDic() override {
    return Call(UT_MORPH_OTHER, "", [&] { return morph_->bCheckDic(); });
  }
  int bUTCreateDic(const std::string& path, const std::string& heading, int charCode) override {
    return Call(UT_MORPH_OTHER, "", [&] {
      return morph_->bUTCreateDic(path.c_str(), static_cast<int>(path.size()), heading.c_str(),
                                  static_cast<int>(heading.size()), charCode);
    });
  }
  int bUTEditStart() override {
    return Call(UT_MORPH_OTHER, "", [&] { return morph_->bUTEditStart(); });
  }
  int bUTEditEnd() override {
    return Call(UT_MORPH_OTHER, "", [&] { return morph_->bUTEditEnd(); });
  }
  int bUTTerm() override {
    return Call(UT_MORPH_OTHER, "", [&] { return morph_->bUTTerm(); });
  }
  int bUTGetWord(const std::u16string& hyoki, std::vector<UtMorphEntry>* found) override {
    found->clear();
    return Call(UT_MORPH_WORD, "", [&] {
      CMorphWord key;
      CMorphWordSet set;
      key.SetKeyHyoki(hyoki.data(), static_cast<int>(hyoki.size()));
      if (morph_->bUTGetWord(key, set) != 1) return 0;
      for (int i = 0; i < set.nGetWordCnt(); ++i) {
        CMorphWord word;
        if (!set.bGetWord(i, word)) continue;
        char16_t yomi[256];
        const int n = word.nGetYomi(yomi);
        found->push_back({std::u16string(yomi, static_cast<size_t>(n > 0 ? n : 0)),
                          word.nGetHinCode()});
      }
      return 1;
    });
  }
  int bUTAppendWord(const std::u16string& hyoki, const std::string& yomi, int code, int param,
                    int mode) override {
    return Call(UT_MORPH_WORD, "", [&] {
      CMorphWord word;
      CMorphWordSet set;
      word.SetKeyHyoki(hyoki.data(), static_cast<int>(hyoki.size()));
      word.SetKeyYomi(yomi.data(), static_cast<int>(yomi.size()), MORPH_MB_SJIS);
      word.SetKeyHinCode(code);
      return morph_->bUTAppendWord(word, set, param, mode);
    });
  }

 private:
  template <typename F>
  int Call(UtMorphCall call, const std::string& path, F f) {
    try {
      return f();
    } catch (const CMorphException& e) {
      const bool exists = !path.empty() && platform::FileExists(platform::cp932::ToUtf16(path));
      throw UtMorphError{nUtMorphCodeFromMp(call, e.nGetErrorCode(), exists)};
    }
  }

  CMorph* morph_;
  int appended_ = 0;
};

}  // namespace

int nUtMorphCodeFromMp(UtMorphCall call, int code, bool fileExists) {
  for (const CodeRow& row : kCodes) {
    if (row.mp != code) continue;
    if (row.call != UT_MORPH_OTHER && row.call != call) continue;
    return fileExists || (call != UT_MORPH_APPEND_RECONV && call != UT_MORPH_APPEND_SYSTEM)
               ? row.whenPresent
               : row.whenMissing;
  }
  return 0;
}

std::unique_ptr<CUtMorphApi> UtNewMorphMp() { return std::make_unique<CUtMorphMp>(); }

}  // namespace ovra::dicutil
