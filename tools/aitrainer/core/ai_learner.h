// The learner engine: turns document text into word records ready for the user dictionary.
// It cuts the document into pieces of at most 100 characters, has the candidate finder analyse
// each piece and pick candidates, asks the module through the bridge whether it already
// converts a candidate's reading to its notation, and builds the word records of the new ones.
//
// Reached through the Ai* functions from the user-interface thread (open, lexicons, window,
// options, close) and from the running dialog's worker thread (the run), never at once.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "common/dual_string.h"
#include "tools/aitrainer/core/ai_word.h"
#include "tools/aitrainer/core/candidate_finder.h"
#include "tools/aitrainer/core/ime_bridge.h"
#include "tools/aitrainer/core/segmented_text.h"

namespace ovra::ait {

using AiWordList = std::vector<std::unique_ptr<AIWORD>>;
using AiNamePartList = std::vector<std::unique_ptr<AINAMEPART>>;

// The text source: the current document and its current piece.
class CTextPieces {
 public:
  virtual ~CTextPieces() = default;
  void SetText(const std::u16string& text);
  // The next piece, or false (end flag set) when none is left.
  bool Next(std::u16string* piece);

  int option51 = 0;
  std::u16string text;
  int length = 0;
  int start = 0;
  int pieceLength = 0;
  bool end = false;
};

// Step answers of AiStep.
constexpr int kStepWords = 1;
constexpr int kStepDocumentDone = 0;
constexpr int kStepBudgetUsed = 2;
constexpr int kStepFailed = -1;

class CAiLearner {
 public:
  explicit CAiLearner(mc::CMorphBackend* backend = nullptr);
  ~CAiLearner();

  int Step();
  int TakeCandidate(const CSegmentedText& k);
  bool AnalyzeNextPiece(int* answer);

  // Word-record builders (1 when words were added).
  int AddAlphaWord(const CSegmentedText& k, const CSegmentedText& v);
  int AddKatakanaWord(const CSegmentedText& k, const CSegmentedText& v);
  int AddCompoundWord(const CSegmentedText& k, const CSegmentedText& v);
  int AddPersonName(const CSegmentedText& k);
  int AddCompoundPairs(const CSegmentedText& k, const CSegmentedText& v);
  int AddPair(const CSegmentedText& k, int i);
  int AddExample(const CSegmentedText& k, const CSegmentedText& v, const uint8_t* attributes);
  std::u16string MakeNotation(const CSegmentedText& k, int index, int count) const;

  std::list<CDualString> lexicons;
  CTextPieces source;
  CCandidateFinder finder;
  CImeBridge bridge;
  int widthMode = 0;
  int piecesPerStep = 1;
  AiWordList words;
  AiNamePartList nameParts;
};

// Supporting operations of the word records.
std::u16string ToFullWidth(const std::u16string& s);
std::u16string ToHalfWidth(const std::u16string& s);
std::string SetLetterCase(bool upper, const std::string& sjis);
int HinshiFromMorph(int code);
int SuffixBaseCode(int code);
void SetParticleFlags(int code, uint8_t flags[3]);
struct AlignedBoundary {
  int32_t offset;
  int candidateIndex;
  int conversionIndex;
};
int AlignBoundaries(const std::vector<int32_t>& p, int n, const std::vector<int32_t>& q, int qn,
                    std::vector<AlignedBoundary>* out);

// The engine's entry points.
CAiLearner* AiGetLearner();
// Tests and the benchmark: the analyser backend of a learner made after this call (null: ours)
// and the bridge host (not owned; null: no module).
void AiSetAnalyzerBackend(mc::CMorphBackend* backend);
void AiSetBridgeHost(CImeBridgeHost* host);
// Frees the learner and forgets every process-wide flag (the program's exit; tests).
void AiDestroyLearner();
void AiSetLexicons(const std::string& systemLexicon, const std::string& userLexicon);
bool AiOpenAnalyzer();
int AiCloseAnalyzer();
bool AiAttachWindow(WindowId window);
void AiSetOption(int kind, int value);
bool AiBeginRun(int piecesPerStep);
bool AiSetDocumentText(const std::u16string& text);
int AiStep(int* percent);
const AiWordList& AiGetWords();
const AiNamePartList& AiGetNameParts();
int AiEndRun();

}  // namespace ovra::ait
