// The analysis client: an object layer over the analyser that sets it up, feeds it the lexicons
// and a text, and walks the result sentence by sentence, path by path and morpheme by
// morpheme, or over all sentences as one flat list (along path 0 of each). Readings come in the
// conversion engine's half-width form (hankaku.h). The morphological-analysis client library
// and the AI dictionary trainer both link it.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "common/dual_string.h"
#include "tools/morphclient/morph_backend.h"

namespace morphif {
// Thrown by value: 1 result not valid, 2 morpheme cannot be selected, 4 a reading built
// character by character grew past its limit.
enum MORPH_ERRCODE { MORPH_ERR_INVALID = 1, MORPH_ERR_SELECT = 2, MORPH_ERR_YOMILIMIT = 4 };
}  // namespace morphif

namespace ovra::mc {

// Declared ahead because the morpheme and result classes below keep a pointer to the analyser,
// while the analyser holds its result by value and so has to be defined after both.
class CMorphAnalyzer;

// A word found by its written form.
struct LookUpRecord {
  int hinCode = 0;
  std::string reading;  // Shift-JIS, half-width
};

// Start and length are positions in the analysed text, so their sum is where the morpheme ends:
// start 2 and length 1 end at 3. CMcEngine compares that sum with a caller's position.
class CAnalyzeMorph {
 public:
  virtual int nGetStart() = 0;
  virtual int nGetLength() = 0;
  virtual int nGetCharCnt() = 0;
  virtual int nGetHinCode() = 0;
  virtual int nGetYomiW(std::u16string* out) = 0;
  virtual int nGetYomiA(std::string* out) = 0;
  virtual ~CAnalyzeMorph() = default;
};

// Calls that take i and count cover a run of count morphemes beginning at i; the engine passes 1
// to ask about a single one. Check bIsValid before reading anything else. The pointer from
// GetMorph is used at once by the engine and not deleted there.
class CAnalyzeResult {
 public:
  virtual int bIsValid() = 0;
  virtual int nGetSentenceCnt() = 0;
  virtual int nGetPathCnt() = 0;
  virtual int nGetMorphCnt() = 0;
  virtual int nGetSentence() = 0;
  virtual int nGetPath() = 0;
  virtual int nGetMorph() = 0;
  virtual int nSelectSentence(int s) = 0;
  virtual int nSelectPath(int p) = 0;
  virtual int nSelectSentencePath(int s, int p) = 0;
  virtual int bSelectMorph(int i) = 0;
  virtual CAnalyzeMorph* GetMorph(int i) = 0;
  virtual int nGetTextW(const char16_t** out, int i, int count) = 0;
  virtual int nGetTextA(const char** out, int i, int count) = 0;
  virtual int nGetLength(int i, int count) = 0;
  virtual int nGetCharCnt(int i, int count) = 0;
  virtual int nGetYomiW(std::u16string* out, int i, int count) = 0;
  virtual int nGetYomiA(std::string* out, int i, int count) = 0;
  virtual int nGetYomiLen(int i, int count) = 0;
  virtual int nGetYomiKanaCnt(int i, int count) = 0;
  virtual int nGetHinCode(int i) = 0;
  virtual int bHasTextA() = 0;
  virtual int bHasTextW() = 0;
  virtual ~CAnalyzeResult() = default;
};

// The setters have empty bodies, so an analyser that lacks a setting need not override it.
// CMcEngine keeps this order: settings, bInit, bSetLexicons, one of the bAnalyze calls, GetResult,
// bEndAnalyze, bTerm.
class CAnalyzer {
 public:
  virtual void SetInitParam1(int) {}
  virtual void SetInitParam2(int) {}
  virtual void SetAnalyzeLevel(int) {}
  virtual void SetAnalyzeSwitch(int, unsigned char) {}
  virtual void SetAnalyzeSwitch16(unsigned char) {}
  virtual void SetAnalyzeSwitch20(unsigned char) {}
  virtual void SetCharCode(int) {}
  virtual unsigned char bInit() = 0;
  virtual unsigned char bTerm() = 0;
  virtual unsigned char bSetLexicons(std::list<CDualString>& paths) = 0;
  virtual unsigned char bEndAnalyze() = 0;
  virtual unsigned char bAnalyzeW(int mode, const char16_t* text, int start, int length) = 0;
  virtual unsigned char bAnalyzeA(int mode, const char* text, int start, int length) = 0;
  virtual int nLookUpW(const char16_t* key, std::vector<LookUpRecord*>* list) = 0;
  virtual int nLookUpA(const char* key, std::vector<LookUpRecord*>* list) = 0;
  // With flat nonzero the result reads as one sentence with one path; the engine asks for that
  // when it fills a request block. It passes 0 when it has to compare the paths of a sentence.
  virtual CAnalyzeResult* GetResult(unsigned char flat) = 0;
  virtual ~CAnalyzer() = default;

  // Public fields without setters: CMcEngine writes this one and midParam directly, once, before
  // its first bInit.
  int analyzeParam = 1;
  int midParam = 1;
  CDualString text;
  unsigned char textIsNarrow = 0, textIsWide = 0;
};

// Keeps its own copy of the morpheme, and Set overwrites it. The result holds a single object of
// this class, not one per morpheme, so read what you need before it is set again.
class CMorphAnalyzeMorph : public virtual CAnalyzeMorph {
 public:
  explicit CMorphAnalyzeMorph(CMorphAnalyzer* owner) : owner_(owner) {}
  int nGetStart() override { return morph_.start; }
  int nGetLength() override { return morph_.length; }
  int nGetCharCnt() override;
  int nGetHinCode() override { return morph_.code; }
  int nGetYomiW(std::u16string* out) override;
  int nGetYomiA(std::string* out) override;
  void Set(const McMorph& m) { morph_ = m; }

 private:
  CMorphAnalyzer* owner_;
  McMorph morph_;
};

// The flat flag changes what the getters report, not the stored counts and positions, which stay
// those of the selected sentence and path.
class CMorphAnalyzeResult : public virtual CAnalyzeResult {
 public:
  explicit CMorphAnalyzeResult(CMorphAnalyzer* owner) : owner_(owner), morphObj_(owner) {}
  // Both counts must be nonzero: sentences without a path do not make a valid result.
  int bIsValid() override { return sentenceCnt_ != 0 && pathCnt_ != 0; }
  // Flat mode presents everything as sentence 0, path 0. With sentences of 4, 2 and 5 morphemes
  // along path 0, the three counts read 1, 1 and 11.
  int nGetSentenceCnt() override { return flat_ ? 1 : sentenceCnt_; }
  int nGetPathCnt() override { return flat_ ? 1 : pathCnt_; }
  int nGetMorphCnt() override { return flat_ ? total_ : morphCnt_; }
  int nGetSentence() override { return flat_ ? 0 : sentence_; }
  int nGetPath() override { return flat_ ? 0 : path_; }
  // The flat position counts only in flat mode and once one has been chosen. Until then the
  // position within the path is returned, so the -1 held in flatMorph_ does not reach the caller.
  int nGetMorph() override { return flatMorph_ >= 0 && flat_ ? flatMorph_ : morph_; }
  int nSelectSentence(int s) override;
  int nSelectPath(int p) override;
  int nSelectSentencePath(int s, int p) override;
  int bSelectMorph(int i) override;
  CAnalyzeMorph* GetMorph(int i) override;
  int nGetTextW(const char16_t** out, int i, int count) override;
  int nGetTextA(const char** out, int i, int count) override;
  int nGetLength(int i, int count) override;
  int nGetCharCnt(int i, int count) override;
  int nGetYomiW(std::u16string* out, int i, int count) override;
  int nGetYomiA(std::string* out, int i, int count) override;
  int nGetYomiLen(int i, int count) override;
  int nGetYomiKanaCnt(int i, int count) override;
  int nGetHinCode(int i) override;
  int bHasTextA() override { return narrow_ != nullptr; }
  int bHasTextW() override { return wide_ != nullptr; }
  virtual void SetResultW(const char16_t* text);
  virtual void SetResultA(const char* text);
  void SetFlat(unsigned char flat);

 private:
  void Reset();
  void RebuildCounts();
  bool Fetch(int i);
  bool FetchAt(int s, int p, int i);
  CMorphAnalyzer* owner_;
  unsigned char flat_ = 0;
  // Raw pointers, and the class has no destructor to release them: the text has to stay alive
  // elsewhere while the result is read. bHasTextA and bHasTextW do no more than test them for
  // null.
  const char* narrow_ = nullptr;
  const char16_t* wide_ = nullptr;
  int sentenceCnt_ = 0, pathCnt_ = 0, morphCnt_ = 0;
  // flatMorph_ starts at -1, not 0, because 0 is a real position in the flat list.
  int sentence_ = 0, path_ = 0, morph_ = 0, flatMorph_ = -1;
  bool fetched_ = false;
  McMorph current_;
  CMorphAnalyzeMorph morphObj_;
  std::vector<int> cum_;
  int total_ = 0;
};

// The result inside it, and the morpheme object inside that, point back to their analyser. The
// object therefore has to stay at one address and should not be copied.
class CMorphAnalyzer : public virtual CAnalyzer {
 public:
  // backend: made on first initialisation when null (tests hand a fake in).
  explicit CMorphAnalyzer(CMorphBackend* backend = nullptr);
  ~CMorphAnalyzer() override;
  void SetInitParam1(int choice) override;
  void SetInitParam2(int choice) override;
  void SetAnalyzeLevel(int choice) override;
  void SetAnalyzeSwitch(int which, unsigned char on) override;
  void SetAnalyzeSwitch16(unsigned char on) override;
  void SetAnalyzeSwitch20(unsigned char on) override;
  void SetCharCode(int choice) override;
  unsigned char bInit() override;
  unsigned char bTerm() override;
  unsigned char bSetLexicons(std::list<CDualString>& paths) override;
  unsigned char bEndAnalyze() override;
  unsigned char bAnalyzeW(int mode, const char16_t* text, int start, int length) override;
  unsigned char bAnalyzeA(int mode, const char* text, int start, int length) override;
  int nLookUpW(const char16_t* key, std::vector<LookUpRecord*>* list) override;
  int nLookUpA(const char* key, std::vector<LookUpRecord*>* list) override;
  CAnalyzeResult* GetResult(unsigned char flat) override;

  // The reading of one morpheme (Algorithms of the reading builder).
  int ReadingA(const McMorph& m, std::string* out);
  int ReadingW(const McMorph& m, std::u16string* out);

  CMorphAnalyzeResult result;
  CMorphBackend* morph = nullptr;
  int initParam1 = 1;
  unsigned long initParam2 = 1;
  unsigned long analyzeFlags = 0x351;
  int charCode = 1;

 private:
  int CharReadingA(const char* ch, int len, std::string* out);
  int CharReadingW(char16_t ch, std::u16string* out);
  bool ownsBackend_ = true;
};

// Makes the analyser only when something first needs it; each forwarding call goes through
// GetAnalyzer and so may be the one that creates it. The handle owns the analyser and deletes it,
// so two handles must not share one.
class CAnalyzerHandle {
 public:
  explicit CAnalyzerHandle(CMorphBackend* backend = nullptr) : backend_(backend) {}
  virtual unsigned char bInit() { return GetAnalyzer()->bInit(); }
  virtual unsigned char bTerm() { return GetAnalyzer()->bTerm(); }
  virtual unsigned char bSetLexicons(std::list<CDualString>& l) {
    return GetAnalyzer()->bSetLexicons(l);
  }
  virtual unsigned char bEndAnalyze() { return GetAnalyzer()->bEndAnalyze(); }
  // The size of the string is not passed on: the analyser receives a NUL-terminated pointer with
  // the start and length as given. The pointer holds only as long as the caller's string.
  virtual unsigned char bAnalyzeW(int mode, const std::u16string& t, int s, int l) {
    return GetAnalyzer()->bAnalyzeW(mode, t.c_str(), s, l);
  }
  virtual unsigned char bAnalyzeA(int mode, const std::string& t, int s, int l) {
    return GetAnalyzer()->bAnalyzeA(mode, t.c_str(), s, l);
  }
  virtual int nLookUpW(const std::u16string& k, std::vector<LookUpRecord*>* list) {
    return GetAnalyzer()->nLookUpW(k.c_str(), list);
  }
  virtual int nLookUpA(const std::string& k, std::vector<LookUpRecord*>* list) {
    return GetAnalyzer()->nLookUpA(k.c_str(), list);
  }
  // Works through the virtual destructor of CAnalyzer; a handle that was never used deletes a null
  // pointer, which does nothing.
  virtual ~CAnalyzerHandle() { delete analyzer_; }
  // Does not return null. The backend goes to the new analyser and is then forgotten here, so it
  // is handed over once at most.
  CAnalyzer* GetAnalyzer() {
    if (!analyzer_) {
      analyzer_ = new CMorphAnalyzer(backend_);
      backend_ = nullptr;
    }
    return analyzer_;
  }

 private:
  CAnalyzer* analyzer_ = nullptr;
  // Only passed along: the handle itself does not delete it, even when no analyser was ever made.
  CMorphBackend* backend_;
};

}  // namespace ovra::mc
