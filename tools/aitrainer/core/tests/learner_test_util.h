// Helpers of the learner tests: our analyser over its IPADIC lexicon, and a bridge host that
// answers conversions from a table as the module would.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/aitrainer/core/ai_learner.h"

namespace ovra::ait::test {

// UTF-8 to UTF-16 and Shift-JIS.
std::u16string U(const char* utf8);
std::string S(const char* utf8);

// A host whose module converts the readings of its table (reading in Shift-JIS -> clauses of
// the converted text); any other reading is not converted (the escape answers 0).
class FakeBridgeHost : public CImeBridgeHost {
 public:
  std::vector<std::pair<LayoutId, std::string>> ImeLayouts() override {
    return {{0x0411, ""}, {0xE0200411, "OVRA13W.IME"}};
  }
  LayoutId CurrentLayout() override { return current; }
  std::string ImeFileName(LayoutId l) override { return l == 0xE0200411 ? "OVRA13W.IME" : ""; }
  bool ActivateLayout(LayoutId l) override {
    current = l;
    return true;
  }
  bool CapsLockOn() override { return caps; }
  bool ConversionMode(WindowId, uint32_t* mode) override {
    *mode = romaji ? 0x19 : 0x09;
    return true;
  }
  int ConvertText(WindowId, LayoutId, CONVERTTEXTREQ* r) override;

  std::map<std::string, std::vector<std::u16string>> table;
  std::vector<uint8_t> attributes;  // clause attribute bytes answered (default zeros)
  LayoutId current = 0x0411;
  bool caps = false;
  bool romaji = true;
  int calls = 0;
  CONVERTTEXTREQ last{};
};

// The learner made afresh over our analyser, with the given options on and the host attached.
void FreshLearner(FakeBridgeHost* host, std::initializer_list<int> switchesOn);
// Every word record of one document, in order.
std::vector<AIWORD> LearnAll(const std::u16string& text);
// The candidates of one piece: (kind, notation) in order.
std::vector<std::pair<int, std::u16string>> Candidates(const std::u16string& piece);

}  // namespace ovra::ait::test
