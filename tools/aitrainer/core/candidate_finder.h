// CCandidateFinder: looks at the morphological analysis of one text piece and picks the
// stretches of morphemes that may be words worth learning (alphabetic and katakana words,
// short compounds with a prefix or suffix, longer compounds, person names, examples). It owns
// the analysis client handle, collects the person-name parts of every analysed piece and
// defines the character kinds by which the learner cuts pieces.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/aitrainer/core/ai_word.h"
#include "tools/aitrainer/core/segmented_text.h"
#include "tools/morphclient/analysis_client.h"

namespace ovra::ait {

// The kind of one UTF-16 character (0 end of text, 1 hiragana, 2 katakana, 3 kanji, ... 50
// other; negative kinds are the half-width and ASCII ones).
int GetTextCharKind(const char16_t* ch);

// Morpheme class flags of a stretch of text.
constexpr unsigned kClassKanji = 0x1;
constexpr unsigned kClassHiragana = 0x2;
constexpr unsigned kClassKatakana = 0x4;
constexpr unsigned kClassLetter = 0x8;
constexpr unsigned kClassDigit = 0x10;
constexpr unsigned kClassOther = 0x8000;
unsigned MorphClass(const char16_t* text, int length);

class CCandidateFinder {
 public:
  // The analyser behind the handle is made from backend on first use (null: our analyser).
  explicit CCandidateFinder(mc::CMorphBackend* backend = nullptr);
  ~CCandidateFinder();

  bool Open();
  bool EnsureOpen(bool open);
  mc::CAnalyzerHandle* Handle();
  bool NextCandidate(CSegmentedText* out);
  int CollectNameParts(std::vector<std::unique_ptr<AINAMEPART>>* list);
  int FindReadings(const std::u16string& notation, int code, std::vector<std::string>* out);
  // Analyses a piece as a whole (index and kind back to 0); the analyser's answer.
  int AnalyzePiece(const std::u16string& piece);

  unsigned char switches[7] = {0, 0, 0, 0, 0, 0, 0};
  bool initialised = false;
  std::u16string text;
  int index = 0;
  int kind = 0;
  CSegmentedText candidate;

 private:
  int AlphaRule(mc::CAnalyzeResult* r, int i);
  int KatakanaRule(mc::CAnalyzeResult* r, int i);
  int ExampleRule(mc::CAnalyzeResult* r, int i);
  int NameRule(mc::CAnalyzeResult* r, int i);
  int CompoundRule(mc::CAnalyzeResult* r, int i);
  bool IsCompoundMember(mc::CAnalyzeResult* r, int i);
  unsigned ClassOf(mc::CAnalyzeResult* r, int i);
  void AppendMorph(mc::CAnalyzeResult* r, int i);
  void StartRule();

  mc::CMorphBackend* backend_;
  std::unique_ptr<mc::CAnalyzerHandle> handle_;
};

}  // namespace ovra::ait
