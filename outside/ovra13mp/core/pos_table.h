// The part-of-speech code table (data/morph/hinshi_codes.tsv): rules over IPADIC's category
// fields, conjugation type and form, surface and source (lexicon word or unknown word of a
// character category); the first rule that matches gives the code.
#pragma once

#include <string>
#include <vector>

namespace ovra::mp {

// One IPADIC word as the rules see it (UTF-8 fields).
struct PosFeature {
  std::string pos[4];
  std::string ctype;
  std::string cform;
  std::string surface;
  std::string unknownCategory;  // empty for a lexicon word
};

class PosTable {
 public:
  // Reads the table; false with a message naming the line on a malformed rule.
  bool Load(const std::string& path, std::string* error);
  bool Parse(const std::string& text, std::string* error);
  // The code of the first matching rule, or 0 when none matches.
  int Classify(const PosFeature& f) const;
  size_t RuleCount() const { return rules_.size(); }

 private:
  struct Rule {
    int code = 0;
    std::string pos[4];
    std::string ctype, cform;
    std::vector<std::string> surfaces;  // empty: any
    std::string source;                 // "*", "dic" or "unk:NAME"
  };
  std::vector<Rule> rules_;
};

// Splits one IPADIC feature string ("名詞,一般,*,*,*,*,...") into a PosFeature.
PosFeature FeatureFromCsv(const std::vector<std::string>& fields, size_t first);

}  // namespace ovra::mp
