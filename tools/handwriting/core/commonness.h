// How common a kanji is, as the recogniser weighs its candidates: the shape distance alone
// often puts a rare kanji, or a kana, a hair ahead of the everyday kanji the user wrote.
#pragma once

#include <cstdint>

namespace hw {

// 0 for the 500 most frequent kanji in newspapers, 1 for ranks 501-1000, 2 for the other ranked
// kanji, 3 for common-use and name kanji without a rank, 4 for every other kanji; -1 for a code
// that is no kanji.
int KanjiCommonness(uint16_t code);

// The raw distance of a template of this character as the candidate list ranks it: the
// distance of a less common kanji counts for more, and so does that of a kana or symbol whose
// template has fewer strokes than were written (a kanji's writing taken for a kana), and a
// little that of any template whose stroke count differs from the writing's, or of a template
// from a sub-dictionary of straightened variants (dic_flags). A distance of 0 stays 0, so a
// character written exactly as its template keeps its place.
int WeighedDistance(int raw, uint16_t code, uint32_t class_mask, int template_strokes,
                    int input_strokes, uint32_t dic_flags = 0);

}  // namespace hw
