// Word rules that the clause review, the re-analysis and the segmentation consult: stretches of
// reading where one word of a class is worth a second look, with the word the rule offers. The
// records point at their strings, so the tables are constant data set up with the module.
// Readings are half-width katakana bytes (the kana of each is in the comment).
#include "ime/core/word_rule_tables.h"

namespace ovra::core {

// Table 1: phrase, word reading, written form, word class, span, rule group.
const WORDRULE1 kWordRules1[kWordRules1Count + 1] = {
    {"\xB6\xDE", "\xB6\xDE", u"が", 1, 1, 1},  // ｶﾞ ｶﾞ
    {"\xC6", "\xC6", u"に", 1, 1, 1},  // ﾆ ﾆ
    {"\xCD", "\xCD", u"へ", 1, 1, 1},  // ﾍ ﾍ
    {"\xC4", "\xC4", u"と", 1, 1, 1},  // ﾄ ﾄ
    {"\xC3\xDE", "\xC3\xDE", u"で", 1, 1, 1},  // ﾃﾞ ﾃﾞ
    {"\xD6\xD8", "\xD6\xD8", u"より", 1, 1, 1},  // ﾖﾘ ﾖﾘ
    {"\xB6\xD7", "\xB6\xD7", u"から", 1, 1, 1},  // ｶﾗ ｶﾗ
    {"\xC9", "\xC9", u"の", 1, 1, 1},  // ﾉ ﾉ
    {"\xCA", "\xCA", u"は", 1, 1, 1},  // ﾊ ﾊ
    {"\xD3", "\xD3", u"も", 1, 1, 1},  // ﾓ ﾓ
    {"\xB7\xC9\xB3", "\xB7\xC9\xB3", u"昨日", 1, 1, 2},  // ｷﾉｳ ｷﾉｳ
    {"\xBC\xC0\xB2", "\xBC", u"し", 35, 3, 3},  // ｼﾀｲ ｼ
    {"\xBC\xC0", "\xBC", u"し", 35, 3, 3},  // ｼﾀ ｼ
    {"\xBC\xDE", "\xBC\xDE", u"時", 22, 2, 4},  // ｼﾞ ｼﾞ
    {"\xB6\xB2", "\xB6\xB2", u"回", 22, 2, 5},  // ｶｲ ｶｲ
    {"\xB6\xDD", "\xB6\xDD", u"巻", 22, 2, 5},  // ｶﾝ ｶﾝ
    {"\xB7", "\xB7", u"期", 22, 2, 5},  // ｷ ｷ
    {"\xBA\xDE\xB3", "\xBA\xDE\xB3", u"号", 22, 2, 5},  // ｺﾞｳ ｺﾞｳ
    {"\xBC\xAE\xB3", "\xBC\xAE\xB3", u"章", 22, 2, 5},  // ｼｮｳ ｼｮｳ
    {"\xBC\xDE", "\xBC\xDE", u"次", 22, 2, 5},  // ｼﾞ ｼﾞ
    {"\xBC\xDE\xAE\xB3", "\xBC\xDE\xAE\xB3", u"条", 22, 2, 5},  // ｼﾞｮｳ ｼﾞｮｳ
    {"\xBE\xDD", "\xBE\xDD", u"戦", 22, 2, 5},  // ｾﾝ ｾﾝ
    {"\xDC", "\xDC", u"話", 22, 2, 5},  // ﾜ ﾜ
    {"\xBC\xDE\xC0\xB2", "\xBC\xDE\xC0\xB2", u"自体", 21, 2, 6},  // ｼﾞﾀｲ ｼﾞﾀｲ
    {"\xC0\xCB\xDE", "\xC0\xCB\xDE", u"たび", 1, 2, 7},  // ﾀﾋﾞ ﾀﾋﾞ
    {"\xC0\xCB\xDE", "\xC0\xCB\xDE", u"度", 1, 2, 7},  // ﾀﾋﾞ ﾀﾋﾞ
    {"\xBB\xB2", "\xBB\xB2", u"際", 1, 2, 8},  // ｻｲ ｻｲ
    {"\xCE\xB3", "\xCE\xB3", u"方", 1, 2, 9},  // ﾎｳ ﾎｳ
    {"\xB5\xD3\xB2", "\xB5\xD3\xB2", u"思い", 21, 3, 10},  // ｵﾓｲ ｵﾓｲ
    {"\xBE\xB2\xB6", "\xBE\xB2", u"せい", 1, 3, 11},  // ｾｲｶ ｾｲ
    {"\xB7\xC9\xB3", "\xB7\xC9\xB3", u"機能", 21, 2, 12},  // ｷﾉｳ ｷﾉｳ
    {"\xBA\xC9", "\xBA\xC9", u"この", 15, 1, 13},  // ｺﾉ ｺﾉ
    {"\xBF\xC9", "\xBF\xC9", u"その", 15, 1, 13},  // ｿﾉ ｿﾉ
    {"\xC4\xDE\xC9", "\xC4\xDE\xC9", u"どの", 15, 1, 13},  // ﾄﾞﾉ ﾄﾞﾉ
    {"\xB9\xDE\xC2", "\xB9\xDE\xC2", u"月", 1, 1, 14},  // ｹﾞﾂ ｹﾞﾂ
    {"\xB6", "\xB6", u"火", 1, 1, 14},  // ｶ ｶ
    {"\xBD\xB2", "\xBD\xB2", u"水", 21, 1, 14},  // ｽｲ ｽｲ
    {"\xD3\xB8", "\xD3\xB8", u"木", 1, 1, 14},  // ﾓｸ ﾓｸ
    {"\xB7\xDD", "\xB7\xDD", u"金", 21, 1, 14},  // ｷﾝ ｷﾝ
    {"\xC4\xDE", "\xC4\xDE", u"土", 21, 1, 14},  // ﾄﾞ ﾄﾞ
    {"\xC6\xC1", "\xC6\xC1", u"日", 1, 1, 14},  // ﾆﾁ ﾆﾁ
    {"\xB5\xBA\xD7\xDA", "\xB5\xBA", u"怒", 30, 3, 15},  // ｵｺﾗﾚ ｵｺ
    {"\xB2\xB8\xBC\xDE\xB6\xDE\xC5\xB2", "\xB2\xB8\xBC\xDE", u"意気地", 1, 3, 16},  // ｲｸｼﾞｶﾞﾅｲ ｲｸｼﾞ
    {"\xB2\xB8\xBC\xDE\xC9\xC5\xB2", "\xB2\xB8\xBC\xDE", u"意気地", 1, 3, 16},  // ｲｸｼﾞﾉﾅｲ ｲｸｼﾞ
    {"\xBF\xDE\xB3", "\xBF\xDE\xB3", u"増", 21, 2, 17},  // ｿﾞｳ ｿﾞｳ
    {"\xBF\xDE\xB3\xC6", "\xBF\xDE\xB3", u"増", 21, 1, 17},  // ｿﾞｳﾆ ｿﾞｳ
    {"\xB9\xDE\xDD", "\xB9\xDE\xDD", u"減", 10, 2, 17},  // ｹﾞﾝ ｹﾞﾝ
    {"\xB9\xDE\xDD\xC6", "\xB9\xDE\xDD", u"減", 10, 1, 17},  // ｹﾞﾝﾆ ｹﾞﾝ
    {"\xC0\xDE\xB2", "\xC0\xDE\xB2", u"台", 10, 2, 17},  // ﾀﾞｲ ﾀﾞｲ
    {"\xC0\xDE\xB2\xC6", "\xC0\xDE\xB2", u"台", 10, 1, 17},  // ﾀﾞｲﾆ ﾀﾞｲ
    {"\xB2\xBC\xDE\xAE\xB3", "\xB2\xBC\xDE\xAE\xB3", u"以上", 10, 2, 17},  // ｲｼﾞｮｳ ｲｼﾞｮｳ
    {"\xB2\xB6", "\xB2\xB6", u"以下", 10, 2, 17},  // ｲｶ ｲｶ
    {"\xBF\xDE\xB3\xB6", "\xBF\xDE\xB3\xB6", u"増加", 9, 2, 17},  // ｿﾞｳｶ ｿﾞｳｶ
    {"\xB9\xDE\xDD\xBC\xAE\xB3", "\xB9\xDE\xDD\xBC\xAE\xB3", u"減少", 9, 2, 17},  // ｹﾞﾝｼｮｳ ｹﾞﾝｼｮｳ
    {"\xC0\xB2", "\xC0\xB2", u"対", 10, 2, 18},  // ﾀｲ ﾀｲ
    {"\xB7\xB6\xDE\xBD\xD9", "\xB7\xB6\xDE", u"気が", 9, 3, 19},  // ｷｶﾞｽﾙ ｷｶﾞ
    {"\xB7\xB6\xDE\xBC", "\xB7\xB6\xDE", u"気が", 9, 3, 19},  // ｷｶﾞｼ ｷｶﾞ
    {"\xB5\xD3\xB2", "\xB5\xD3", u"思", 31, 3, 20},  // ｵﾓｲ ｵﾓ
    {"\xB2\xD7\xB2", "\xB2\xD7\xB2", u"依頼", 9, 2, 21},  // ｲﾗｲ ｲﾗｲ
    {"\xB2\xBE\xDE\xDD", "\xB2\xBE\xDE\xDD", u"以前", 1, 2, 22},  // ｲｾﾞﾝ ｲｾﾞﾝ
    {"\xB6\xBC\xDE\xA6", "\xB6\xBC\xDE", u"家事", 1, 3, 23},  // ｶｼﾞｦ ｶｼﾞ
    {"\xCC\xB3\xA6", "\xCC\xB3", u"封", 10, 3, 23},  // ﾌｳｦ ﾌｳ
    {"\xCC\xD8\xA6", "\xCC\xD8", u"振り", 9, 3, 23},  // ﾌﾘｦ ﾌﾘ
    {"\xB6\xD8\xA6", "\xB6\xD8", u"狩り", 1, 3, 23},  // ｶﾘｦ ｶﾘ
    {"\xDB\xB8\xB6\xDE", "\xDB\xB8\xB6\xDE", u"録画", 9, 3, 24},  // ﾛｸｶﾞ ﾛｸｶﾞ
    {"\xCB\xDE\xAE\xB3\xB6\xDE", "\xCB\xDE\xAE\xB3\xB6\xDE", u"描画", 9, 3, 24},  // ﾋﾞｮｳｶﾞ ﾋﾞｮｳｶﾞ
    {"", "", u"", 0, 0, 0},
};

// Table 2: phrase, word reading, written form (none), class word (span << 16 | class), rule,
// alternative words.
static const WORDALT kAlternatives1[] = {
    {"\xB7", u"利", 0x30017},  // ｷ
    {"\xB7", u"効", 0x30017},  // ｷ
    {"", u"", 0},
};
static const WORDALT kAlternatives2[] = {
    {"\xC4\xDE\xC9", u"殿", 0x30015},  // ﾄﾞﾉ
    {"", u"", 0},
};
static const WORDALT kAlternatives3[] = {
    {"\xC4\xDE\xC9", u"殿", 0x30015},  // ﾄﾞﾉ
    {"", u"", 0},
};
const WORDRULE2 kWordRules2[kWordRules2Count + 1] = {
    {"\xB7\xB6\xDA", "\xB7", u"", 0x30017, 101, kAlternatives1},  // ｷｶﾚ ｷ
    {"\xC4\xDE\xC9\xB8\xD7\xB2", "\xC4\xDE\xC9\xB8\xD7\xB2", u"", 0x30001, 102, kAlternatives2},  // ﾄﾞﾉｸﾗｲ ﾄﾞﾉｸﾗｲ
    {"\xC4\xDE\xC9\xB8\xDE\xD7\xB2", "\xC4\xDE\xC9\xB8\xDE\xD7\xB2", u"", 0x30001, 102, kAlternatives3},  // ﾄﾞﾉｸﾞﾗｲ ﾄﾞﾉｸﾞﾗｲ
    {"", "", u"", 0, 0, nullptr},
};

// Table 3: phrase, word reading, written form, class word (span << 16 | class), rule.
const WORDRULE3 kWordRules3[kWordRules3Count + 1] = {
    {"\xB1\xB9\xDE", "\xB1\xB9\xDE", u"あげ", 0x20021, 201},  // ｱｹﾞ ｱｹﾞ
    {"\xB1\xB9\xDE", "\xB1\xB9\xDE", u"上げ", 0x20021, 201},  // ｱｹﾞ ｱｹﾞ
    {"\xB1\xB9\xDE\xDA", "\xB1\xB9\xDE\xDA", u"あげれ", 0x20021, 202},  // ｱｹﾞﾚ ｱｹﾞﾚ
    {"\xB1\xB9\xDE\xDA", "\xB1\xB9\xDE\xDA", u"上げれ", 0x20021, 202},  // ｱｹﾞﾚ ｱｹﾞﾚ
    {"\xB8\xC0\xDE\xBB", "\xB8\xC0\xDE\xBB", u"くださ", 0x2001E, 203},  // ｸﾀﾞｻ ｸﾀﾞｻ
    {"\xB8\xC0\xDE\xBB", "\xB8\xC0\xDE\xBB", u"下さ", 0x2001E, 203},  // ｸﾀﾞｻ ｸﾀﾞｻ
    {"\xD5", "\xD5", u"ゆ", 0x20017, 204},  // ﾕ ﾕ
    {"\xD5", "\xD5", u"行", 0x20017, 204},  // ﾕ ﾕ
    {"", "", u"", 0, 0},
};

}  // namespace ovra::core
