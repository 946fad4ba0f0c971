// A scripted analyser for the client's tests: sentences of paths of morphemes with their
// readings and number strings, words by written form, and a log of the calls.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "outside/ovra13mp/core/morph.h"
#include "platform/cp932.h"
#include "tools/morphclient/morph_backend.h"

namespace ovra::mc::testing {

struct FakeMorph {
  int start, length, code;
  std::u16string yomi;    // "" for none
  std::u16string number;  // "" for none
};
using FakePath = std::vector<FakeMorph>;
using FakeSentence = std::vector<FakePath>;

struct FakeLog {
  int inits = 0, analyses = 0;
  int init1 = 0;
  unsigned long init2 = 0, flags = 0;
  int analyzeParam = 0, mid = 0;
  std::vector<std::string> lexicons;
};

class FakeBackend : public CMorphBackend {
 public:
  FakeBackend(FakeLog* log) : log_(log) {}
  std::vector<FakeSentence> script;
  std::map<std::u16string, std::vector<std::pair<int, std::u16string>>> words;
  bool failAnalysis = false;
  bool throwOnAppend = false;

  int bInit(int a, unsigned long b) override {
    ++log_->inits;
    log_->init1 = a;
    log_->init2 = b;
    return 1;
  }
  int bAnalyzeInit(unsigned long f, int p) override {
    log_->flags = f;
    log_->analyzeParam = p;
    return 1;
  }
  int bAnalyzeTerm() override { return 1; }
  int bClearDic() override {
    log_->lexicons.clear();
    return 1;
  }
  int bAppendDic(const char* p, int, int) override {
    if (throwOnAppend) throw CMorphException(MORPH_ERR_FILE);
    log_->lexicons.push_back(p);
    return 1;
  }
  void AnalyzeExecStart() override {}
  void AnalyzeExecEnd() override {}
  int bAnalyzeExecW(const char16_t*, int) override { return Run(); }
  int bAnalyzeExecA(const char*, int, int) override { return Run(); }
  int bAnalyzeExecMidW(const char16_t*, int, int, int, int mid) override {
    log_->mid = mid;
    return Run();
  }
  int bAnalyzeExecMidA(const char*, int, int, int, int mid, int) override {
    log_->mid = mid;
    return Run();
  }
  void CommitResult() override { current_ = pending_; }
  int nGetSentenceCnt() override { return static_cast<int>(current_.size()); }
  int nGetPathCnt(int s) override {
    return s >= 0 && s < nGetSentenceCnt() ? static_cast<int>(current_[s].size()) : 0;
  }
  int nGetMorphCnt(int s, int p) override {
    return p >= 0 && p < nGetPathCnt(s) ? static_cast<int>(current_[s][p].size()) : 0;
  }
  int bGetMorph(int s, int p, int i, McMorph* m) override {
    if (i < 0 || i >= nGetMorphCnt(s, p)) return 0;
    const FakeMorph& f = current_[s][p][i];
    *m = McMorph{f.start, f.length, f.code, s, p, i};
    return 1;
  }
  int nGetNumberStringW(const McMorph& m, char16_t* b) override { return Out(At(m).number, b); }
  int nGetNumberStringA(const McMorph& m, char* b, int) override { return Out(At(m).number, b); }
  int nGetYomiW(const McMorph& m, char16_t* b) override { return Out(At(m).yomi, b); }
  int nGetYomiA(const McMorph& m, char* b, int) override { return Out(At(m).yomi, b); }
  int bGetWordW(const char16_t* key, int length, std::vector<McWord>* out) override {
    return Words(std::u16string(key, length), out);
  }
  int bGetWordA(const char* key, int length, int, std::vector<McWord>* out) override {
    return Words(platform::cp932::ToUtf16(std::string(key, length)), out);
  }

 private:
  int Run() {
    ++log_->analyses;
    if (failAnalysis) return 0;
    pending_ = script;
    return 1;
  }
  const FakeMorph& At(const McMorph& m) { return current_[m.sentence][m.path][m.index]; }
  static int Out(const std::u16string& s, char16_t* b) {
    s.copy(b, s.size());
    return static_cast<int>(s.size());
  }
  static int Out(const std::u16string& s, char* b) {
    std::string n = platform::cp932::FromUtf16(s);
    n.copy(b, n.size());
    return static_cast<int>(n.size());
  }
  int Words(const std::u16string& key, std::vector<McWord>* out) {
    out->clear();
    auto it = words.find(key);
    if (it == words.end()) return 0;
    for (auto& [code, yomi] : it->second) {
      McWord w;
      w.code = code;
      std::string n = platform::cp932::FromUtf16(yomi);
      w.reading.assign(n.begin(), n.end());
      w.readingW.assign(yomi.begin(), yomi.end());
      out->push_back(w);
    }
    return 1;
  }
  FakeLog* log_;
  std::vector<FakeSentence> pending_, current_;
};

}  // namespace ovra::mc::testing
