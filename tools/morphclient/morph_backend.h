// What the analysis client needs of the analyser, as an interface: the production form wraps
// Ovra13mp's CMorph (morph_backend_mp.h); tests script a fake. An analysis goes into a pending
// result that becomes the one read only when CommitResult is called, so a failed analysis
// leaves the previous result readable.
#pragma once

#include <vector>

namespace ovra::mc {

// A fetched morpheme: position and code, and where it lies in the result.
struct McMorph {
  int start = 0, length = 0, code = 0;
  int sentence = -1, path = -1, index = -1;
};

struct McWord {
  int code = 0;
  std::vector<char> reading;  // Shift-JIS, as the analyser gives it
  std::vector<char16_t> readingW;
};

class CMorphBackend {
 public:
  virtual ~CMorphBackend() = default;
  virtual int bInit(int param1, unsigned long param2) = 0;
  virtual int bAnalyzeInit(unsigned long flags, int param) = 0;
  virtual int bAnalyzeTerm() = 0;
  virtual int bClearDic() = 0;
  virtual int bAppendDic(const char* path, int length, int charCode) = 0;
  virtual void AnalyzeExecStart() = 0;
  virtual void AnalyzeExecEnd() = 0;
  virtual int bAnalyzeExecW(const char16_t* text, int length) = 0;
  virtual int bAnalyzeExecA(const char* text, int length, int charCode) = 0;
  virtual int bAnalyzeExecMidW(const char16_t* text, int n, int start, int length, int mid) = 0;
  virtual int bAnalyzeExecMidA(const char* text, int n, int start, int length, int mid,
                               int charCode) = 0;
  virtual void CommitResult() = 0;
  virtual int nGetSentenceCnt() = 0;
  virtual int nGetPathCnt(int sentence) = 0;
  virtual int nGetMorphCnt(int sentence, int path) = 0;
  virtual int bGetMorph(int sentence, int path, int index, McMorph* morph) = 0;
  virtual int nGetNumberStringW(const McMorph& m, char16_t* buffer) = 0;
  virtual int nGetNumberStringA(const McMorph& m, char* buffer, int charCode) = 0;
  virtual int nGetYomiW(const McMorph& m, char16_t* buffer) = 0;
  virtual int nGetYomiA(const McMorph& m, char* buffer, int charCode) = 0;
  // Words of the written form; 0 when none.
  virtual int bGetWordW(const char16_t* key, int length, std::vector<McWord>* words) = 0;
  virtual int bGetWordA(const char* key, int length, int charCode, std::vector<McWord>* words) = 0;
};

// Makes the production backend (over Ovra13mp); null when it cannot be made.
CMorphBackend* NewMorphBackend();

}  // namespace ovra::mc
