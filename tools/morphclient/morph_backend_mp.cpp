// The backend over Ovra13mp's classes.
#include <new>

#include "outside/ovra13mp/core/morph.h"
#include "tools/morphclient/morph_backend.h"

namespace ovra::mc {
namespace {

class CMpBackend : public CMorphBackend {
 public:
  CMpBackend() : morph_(new CMorph) {}
  ~CMpBackend() override { delete morph_; }
  int bInit(int a, unsigned long b) override { return morph_->bInit(a, b); }
  int bAnalyzeInit(unsigned long f, int p) override { return morph_->bAnalyzeInit(f, p); }
  int bAnalyzeTerm() override { return morph_->bAnalyzeTerm(); }
  int bClearDic() override { return morph_->bClearDic(); }
  int bAppendDic(const char* p, int l, int c) override { return morph_->bAppendDic(p, l, c); }
  void AnalyzeExecStart() override { morph_->AnalyzeExecStart(); }
  void AnalyzeExecEnd() override { morph_->AnalyzeExecEnd(); }
  int bAnalyzeExecW(const char16_t* t, int l) override { return morph_->bAnalyzeExec(t, l, last_); }
  int bAnalyzeExecA(const char* t, int l, int c) override {
    return morph_->bAnalyzeExec(t, l, last_, c);
  }
  int bAnalyzeExecMidW(const char16_t* t, int n, int s, int l, int mid) override {
    return morph_->bAnalyzeExecMid(t, n, s, l, mid, last_);
  }
  int bAnalyzeExecMidA(const char* t, int n, int s, int l, int mid, int c) override {
    return morph_->bAnalyzeExecMid(t, n, s, l, mid, last_, c);
  }
  void CommitResult() override { current_ = last_; }
  int nGetSentenceCnt() override { return current_.nGetSentenceCnt(); }
  int nGetPathCnt(int s) override { return current_.nGetPathCnt(s); }
  int nGetMorphCnt(int s, int p) override { return current_.nGetMorphCnt(s, p); }
  int bGetMorph(int s, int p, int i, McMorph* m) override {
    if (!current_.bGetMorph(s, p, i, fetched_)) return 0;
    m->start = fetched_.nGetStart();
    m->length = fetched_.nGetLength();
    m->code = fetched_.nGetHinCode();
    m->sentence = s;
    m->path = p;
    m->index = i;
    return 1;
  }
  int nGetNumberStringW(const McMorph& m, char16_t* b) override {
    return Fetch(m) ? morph_->nGetNumberString(fetched_, b) : 0;
  }
  int nGetNumberStringA(const McMorph& m, char* b, int c) override {
    return Fetch(m) ? morph_->nGetNumberString(fetched_, b, c) : 0;
  }
  int nGetYomiW(const McMorph& m, char16_t* b) override {
    return Fetch(m) ? morph_->nGetYomi(fetched_, b) : 0;
  }
  int nGetYomiA(const McMorph& m, char* b, int c) override {
    return Fetch(m) ? morph_->nGetYomi(fetched_, b, c) : 0;
  }
  int bGetWordW(const char16_t* key, int length, std::vector<McWord>* words) override {
    CMorphWord k;
    k.SetKeyHyoki(key, length);
    return Collect(k, words);
  }
  int bGetWordA(const char* key, int length, int c, std::vector<McWord>* words) override {
    CMorphWord k;
    k.SetKeyHyoki(key, length, c);
    return Collect(k, words);
  }

 private:
  bool Fetch(const McMorph& m) {
    return current_.bGetMorph(m.sentence, m.path, m.index, fetched_) != 0;
  }
  int Collect(const CMorphWord& key, std::vector<McWord>* words) {
    words->clear();
    CMorphWordSet set;
    if (!morph_->bGetWord(key, set, 1)) return 0;
    for (int i = 0; i < set.nGetWordCnt(); ++i) {
      CMorphWord w;
      McWord out;
      if (set.bGetWord(i, w)) {
        out.code = w.nGetHinCode();
        char buf[260];
        int n = w.nGetYomi(buf, MORPH_MB_SJIS);
        out.reading.assign(buf, buf + n);
        char16_t wbuf[256];
        n = w.nGetYomi(wbuf);
        out.readingW.assign(wbuf, wbuf + n);
      } else {
        out.code = -1;  // a word that could not be fetched keeps its place
      }
      words->push_back(out);
    }
    return 1;
  }
  CMorph* morph_;
  CMorphResult last_, current_;
  CMorphMorph fetched_;
};

}  // namespace

CMorphBackend* NewMorphBackend() { return new (std::nothrow) CMpBackend; }

}  // namespace ovra::mc
