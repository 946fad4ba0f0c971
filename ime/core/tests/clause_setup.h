// Lays clauses into a context's live part directly, as a conversion leaves them, for the tests of
// the passes that run on converted clauses (learning, the review, the sentence analyser,
// completion).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "ime/core/henkan_context.h"
#include "ime/core/tests/fake_dic.h"
#include "ime/core/tests/test_text.h"

namespace ovra::core::testing {

struct Clause {
  std::string yomi;   // UTF-8 half-width katakana or ASCII
  std::string hyoki;  // UTF-8
  uint32_t flags = 0;
  int tail = 0;        // reading bytes of the tail
  int headUnits = -1;  // -1: the whole written form
  uint16_t marks = 0;
  int hinshi = 1;      // part of speech of the attribute bytes
};

inline void SetClauses(CHenkanContext& c, const std::vector<Clause>& clauses) {
  c.ClearComposition();
  std::string reading;
  for (const Clause& k : clauses) reading += Yomi(k.yomi);
  c.SetYomi(reinterpret_cast<const uint8_t*>(reading.data()), int(reading.size()));
  int y = 0, h = 0;
  for (size_t i = 0; i < clauses.size(); ++i) {
    const Clause& k = clauses[i];
    const std::u16string w = U(k.hyoki);
    std::memcpy(c.pHyoki + h / 2, w.data(), w.size() * 2);
    y += int(Yomi(k.yomi).size());
    h += int(w.size()) * 2;
    c.pYomiEnd[i + 1] = int16_t(y);
    c.pHyokiEnd[i + 1] = int16_t(h);
    BUNSETSUREC& r = c.pBunsetsu[i];
    std::memset(&r, 0, sizeof(r));
    r.flags = k.flags;
    r.tailYomiLen = uint8_t(k.tail);
    r.headHyokiLen = uint8_t(2 * (k.headUnits < 0 ? int(w.size()) : k.headUnits));
    HinshiAttr(k.hinshi, r.attr.b);
    if (i < 30) c.awMark[i] = int16_t(k.marks);
    // No runner-up analysis.
    std::memset(&c.aAltBunsetsu[i], 0, sizeof(BUNSETSUREC));
    c.aAltBunsetsu[i].tailYomiLen = 255;
  }
  c.nBunsetsu = int16_t(clauses.size());
  c.nHyokiLen = int16_t(h);
}

}  // namespace ovra::core::testing
