// The engine of the morphological-analysis client library OVRA13MC: the lexicon list, one
// analyser driven through a CAnalyzerHandle for every request from initialisation to
// termination, the block analysis that fills the module's request block and the candidate
// lists of readings for reverse conversion and reconversion.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "common/dual_string.h"
#include "common/morph_req.h"
#include "tools/morphclient/analysis_client.h"

namespace ovra::mc {

constexpr int kMaxLexiconPath = 259;
constexpr int kMaxCandidates = 50;

// The IMM candidate list header (CANDIDATELIST without the offsets).
struct CandListHeader {
  uint32_t dwSize, dwStyle, dwCount, dwSelection, dwPageStart, dwPageSize;
};
static_assert(sizeof(CandListHeader) == 24);

class CCandListOut {
 public:
  virtual void SetBuffer(void* buffer, int size) = 0;
  virtual int nWriteListW(std::vector<std::u16string*>* list) = 0;
  virtual int nWriteListA(std::vector<std::string*>* list) = 0;
  virtual ~CCandListOut() = default;
};

class CCandListWriter : public CCandListOut {
 public:
  void SetBuffer(void* buffer, int size) override {
    buffer_ = static_cast<uint8_t*>(buffer);
    size_ = size;
  }
  // Both take the pointer array (it is freed here, the strings are the caller's) and return
  // the size the whole list needs. A buffer smaller than the header gets nothing.
  int nWriteListW(std::vector<std::u16string*>* list) override;
  int nWriteListA(std::vector<std::string*>* list) override;

 private:
  template <typename S>
  int Write(std::vector<S*>* list, int unit);
  uint8_t* buffer_ = nullptr;
  int size_ = 0;
};

class CMcEngine {
 public:
  // backend: for tests; the handle makes the real one when null.
  explicit CMcEngine(CMorphBackend* backend = nullptr) : testBackend_(backend) {}
  ~CMcEngine();

  void Init(const char* installFolder, const char* userFolder, const char* libraryName,
            const char* systemLexicon,
            const char* userLexicon);
  // Returns 1 when at least one morpheme was found; *errorOut as the entry point reports it.
  int AnalyzeBlock(MORPHREQ* block, int* errorOut);
  int ConvListA(const char* text, void* buffer, int size, int selection, const char* prefix);
  int ConvListW(const char16_t* text, void* buffer, int size, int selection, const char* prefix);
  int ConvListExW(const char16_t* text, void* buffer, int size, int selection, const char* prefix,
                  int position);

  const std::list<CDualString>& lexicons() const { return lexicons_; }
  int error() const { return error_; }

 private:
  bool Prepare();
  int FillBlock(MORPHREQ* block);
  template <typename Str>
  int ConvList(bool wideText, const void* text, void* buffer, int size, int selection,
               const char* prefix, int position, bool wideList);
  int CollectReadingsA(std::vector<std::string*>* list, int selection, const std::string& prefix,
                       int position);
  int CollectReadingsW(std::vector<std::u16string*>* list, int selection,
                       const std::u16string& prefix, int position);
  bool IsParticleKanji(CAnalyzeResult* r, int i);

  unsigned char prepared_ = 0;
  int error_ = 0;
  std::list<CDualString> lexicons_;
  CAnalyzerHandle* handle_ = nullptr;
  CCandListOut* writer_ = nullptr;
  CMorphBackend* testBackend_;
};

}  // namespace ovra::mc
