// CPMM_Manager: the trainer's multi-keyword matcher (Aho-Corasick over Shift-JIS bytes). The
// HTML reader registers its tag, comment and entity keywords once, completes the machine and
// runs it over each document; the match list comes back ordered by position. A keyword never
// matches from the trail byte of a double-byte character.
//
// The program exports the class by name, so its member names and signatures are fixed; it
// stays in the global namespace for the same reason.
#pragma once

#include <cstdint>

class CPMM_Manager {
 public:
  // One match, owned by the machine until the next Run, ClearResult, ClearAll or destruction.
  struct MatchNode {
    MatchNode* next;
    uint32_t position;  // byte offset of the first byte (start mode) or the last (end mode)
    uint32_t length;    // the keyword's length in bytes
    uint32_t value;     // the value given at registration
  };

  // Return codes of the members.
  enum : int {
    kDone = 0,
    kStatesFull = 101,
    kEdgesFull = 201,
    kDenseFull = 301,
    kOutputsFull = 401,
    kKeywordsFull = 501,
    kNoMemory = 901,
  };

  // fold == 1: "A"-"Z" match "a"-"z". positionMode != 0: a match is reported at its last byte.
  // A step of 0 keeps the default growth step of 32.
  CPMM_Manager(int fold = 0, int positionMode = 0, unsigned short stateStep = 0,
               unsigned short edgeStep = 0, unsigned short denseStep = 0,
               unsigned short outputStep = 0, unsigned short keywordStep = 0);
  ~CPMM_Manager();
  CPMM_Manager(const CPMM_Manager&) = delete;
  CPMM_Manager& operator=(const CPMM_Manager&) = delete;

  int Initialize();
  int RegisterString(char* keyword, unsigned long value);
  int CompletePMM();
  int Run(char* text, unsigned long length);
  void ClearResult();
  void ClearAll();

  // The match list of the last Run (null when nothing matched).
  const MatchNode* Head() const { return head_; }

 private:

  // Transition of state s on byte c; 0 when none (for a sparse state: no edge labelled c).
  uint16_t Next(uint16_t s, uint8_t c) const;
  bool HasNext(uint16_t s, uint8_t c, uint16_t* target) const;
  uint16_t Failure(uint16_t s) const;
  void SetFailure(uint16_t s, uint16_t f);
  int NewState(bool mid, uint16_t* out);
  int AddEdge(uint16_t parent, uint8_t c, uint16_t child);
  int AddOutput(uint16_t s, uint16_t keyword);
  int Append(uint32_t position, uint32_t length, uint32_t value);

  // State table.
  uint8_t* dense_ = nullptr;
  uint16_t* trans_ = nullptr;
  uint8_t* outCount_ = nullptr;
  uint16_t* outStart_ = nullptr;
  uint8_t* mid_ = nullptr;
  uint16_t stateCap_ = 0, stateCnt_ = 0, stateStep_ = 32;
  // Edge list: target and label of each entry.
  uint16_t* edgeTarget_ = nullptr;
  uint8_t* edgeLabel_ = nullptr;
  uint16_t edgeCap_ = 0, edgeCnt_ = 0, edgeStep_ = 32;
  // Dense tables (only the root's).
  uint16_t** denseTab_ = nullptr;
  uint16_t denseCap_ = 0, denseCnt_ = 0, denseStep_ = 32;
  // Output list: keyword numbers.
  uint16_t* output_ = nullptr;
  uint16_t outputCap_ = 0, outputCnt_ = 0, outputStep_ = 32;
  // Keyword table.
  uint32_t* kwValue_ = nullptr;
  uint8_t* kwLength_ = nullptr;
  uint16_t kwCap_ = 0, kwCnt_ = 0, kwStep_ = 32;
  // Result list.
  MatchNode* head_ = nullptr;
  MatchNode* tail_ = nullptr;
  int32_t positionMode_ = 0;
  uint8_t fold_[256];
};
