#include "tools/handwriting/core/commonness.h"

#include "platform/cp932.h"
#include "tools/handwriting/core/hw_code_class.h"
#include "tools/handwriting/core/hw_types.h"
#include "tools/handwriting/core/matcher.h"
#include "tools/handwriting/core/ptn_dictionary.h"

namespace hw {

namespace {

#include "tools/handwriting/core/kanji_commonness.inc"

constexpr uint16_t kFirstKanji = 0x8800;
constexpr int kKanjiCodes = 0xFD00 - kFirstKanji;

struct Table {
  uint8_t cls[kKanjiCodes];
  Table() {
    for (auto& c : cls) c = 4;
    const char16_t* lists[] = {kCommonness0, kCommonness1, kCommonness2, kCommonness3};
    for (int n = 0; n < 4; ++n)
      for (const char16_t* p = lists[n]; *p; ++p) {
        int code = platform::cp932::EncodeChar(*p);
        if (code >= kFirstKanji && code < kFirstKanji + kKanjiCodes)
          cls[code - kFirstKanji] = static_cast<uint8_t>(n);
      }
  }
};

// Sixty-fourths added to the distance of a kanji of each commonness class; tuned on the tuning
// half of the unseen-kanji benchmark against the dictionary's own writings, where every rare
// kanji must still be found.
constexpr int kKanjiWeight[5] = {0, 8, 16, 24, 32};
// A kana or symbol whose template has fewer strokes than were written.
constexpr int kFewerStrokesWeight = 16;
// Each stroke by which the template and the writing differ.
constexpr int kStrokeDifferenceWeight = 4;
// A kanji's straightened template (its strokes drawn straight from start to end): such a
// template lies near other characters' bent strokes too, and without a little weight it takes
// the writings of rarer kanji of the same parts (剖 as 部, 淮 as 准).
constexpr int kStraightenedWeight = 8;

}  // namespace

int KanjiCommonness(uint16_t code) {
  if (HwCodeClass(code) != kClassKanji) return -1;
  if (code < kFirstKanji) return code == 0x8158 ? 0 : 4;  // 々, 仝
  static const Table t;
  return t.cls[code - kFirstKanji];
}

int WeighedDistance(int raw, uint16_t code, uint32_t class_mask, int template_strokes,
                    int input_strokes, uint32_t dic_flags) {
  int w = 0;
  const int c = KanjiCommonness(code);
  if (c >= 0)
    w = kKanjiWeight[c];
  else if ((class_mask & (kClassHiragana | kClassKatakana | kClassSymbol)) &&
           template_strokes < input_strokes)
    w = kFewerStrokesWeight;
  w += kStrokeDifferenceWeight * Abs(input_strokes - template_strokes);
  if (dic_flags & kDicFlagVariants) w += kStraightenedWeight;
  const int v = raw + raw * w / 64;
  return v < kNoScore ? v : kNoScore - 1;
}

}  // namespace hw
