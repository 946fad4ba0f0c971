// The built-in patterns of the check automaton: reading stretches whose segmentation the
// conversion is often unsure about, with the segment lengths (in reading bytes, from the start of
// the stretch) that a user usually means. Categories: 0x01 ordinary analysis, 0x02 colloquial,
// 0x04 / 0x08 / 0x10 the special analysis modes. A flagged pattern is one unit.
#include "engine/dictionary/dic_check_state.h"

namespace ovra::dic {

namespace {

constexpr DicCheckPattern kPatterns[] = {
    {"\xB7\xAE\xB3\xCA", 0x01, false, 1, {3, 0}},              // ｷｮｳ|ﾊ 今日は
    {"\xDC\xC0\xBC\xCA", 0x01, false, 1, {3, 0}},              // ﾜﾀｼ|ﾊ 私は
    {"\xDC\xC0\xBC\xB6\xDE", 0x01, false, 1, {3, 0}},          // ﾜﾀｼ|ｶﾞ 私が
    {"\xBA\xDA\xCA", 0x01, false, 1, {2, 0}},                  // ｺﾚ|ﾊ
    {"\xBF\xDA\xCA", 0x01, false, 1, {2, 0}},                  // ｿﾚ|ﾊ
    {"\xB1\xDA\xCA", 0x01, false, 1, {2, 0}},                  // ｱﾚ|ﾊ
    {"\xBA\xBA\xCA", 0x01, false, 1, {2, 0}},                  // ｺｺ|ﾊ
    {"\xBF\xBA\xC3\xDE", 0x01, false, 1, {2, 0}},              // ｿｺ|ﾃﾞ
    {"\xC5\xC6\xA6", 0x01, false, 1, {2, 0}},                  // ﾅﾆ|ｦ 何を
    {"\xB1\xBC\xC0\xCA", 0x01, false, 1, {3, 0}},              // ｱｼﾀ|ﾊ 明日は
    {"\xB7\xC9\xB3\xCA", 0x01, false, 1, {3, 0}},              // ｷﾉｳ|ﾊ 昨日は
    {"\xB2\xCF\xCA", 0x01, false, 1, {2, 0}},                  // ｲﾏ|ﾊ 今は
    {"\xCB\xC4\xC2", 0x01, false, 1, {3, 0}},                  // ﾋﾄﾂ 一つ
    {"\xCC\xC0\xC2", 0x01, false, 1, {3, 0}},                  // ﾌﾀﾂ 二つ
    {"\xCA\xC5\xBC\xA6", 0x01, false, 1, {3, 0}},              // ﾊﾅｼ|ｦ 話を
    {"\xC6\xDC\xC6\xCA", 0x01, false, 2, {2, 4}},              // ﾆﾜ|ﾆﾊ 庭には
    {"\xB3\xD7\xC6\xDC", 0x01, false, 1, {2, 0}},              // ｳﾗ|ﾆﾜ 裏庭
    {"\xBA\xC4\xBC\xCA", 0x01, false, 1, {3, 0}},              // ｺﾄｼ|ﾊ 今年は
    {"\xB6\xB2\xBC\xAC\xC6", 0x01, false, 1, {4, 0}},          // ｶｲｼｬ|ﾆ 会社に
    {"\xB6\xDE\xAF\xBA\xB3\xC6", 0x01, false, 1, {5, 0}},      // ｶﾞｯｺｳ|ﾆ 学校に
    {"\xC3\xDE\xDD\xDC\xA6", 0x01, false, 1, {4, 0}},          // ﾃﾞﾝﾜ|ｦ 電話を
    {"\xBC\xBA\xDE\xC4\xA6", 0x01, false, 1, {4, 0}},          // ｼｺﾞﾄ|ｦ 仕事を
    {"\xC3\xB6\xDE\xD0\xA6", 0x01, false, 1, {4, 0}},          // ﾃｶﾞﾐ|ｦ 手紙を
    {"\xD0\xC5\xBB\xDD", 0x01, false, 1, {4, 0}},              // ﾐﾅｻﾝ 皆さん
    {"\xB5\xC8\xB6\xDE\xB2\xBC\xCF\xBD", 0x01, false, 1, {5, 0}},  // ｵﾈｶﾞｲ|ｼﾏｽ
    {"\xB1\xD8\xB6\xDE\xC4\xB3", 0x01, true, 1, {0, 0}},       // ｱﾘｶﾞﾄｳ
    {"\xB5\xCA\xD6\xB3", 0x01, true, 1, {0, 0}},               // ｵﾊﾖｳ
    {"\xBA\xDD\xC6\xC1\xCA", 0x01, true, 1, {0, 0}},           // ｺﾝﾆﾁﾊ
    {"\xBA\xDD\xCA\xDE\xDD\xCA", 0x01, true, 1, {0, 0}},       // ｺﾝﾊﾞﾝﾊ
    {"\xBC\xDE\xAC\xDD", 0x02, false, 1, {3, 0}},              // ｼﾞｬﾝ
    {"\xAF\xBD", 0x02, false, 1, {2, 0}},                      // ｯｽ
    {"\xC1\xAC\xB3", 0x02, false, 1, {3, 0}},                  // ﾁｬｳ
    {"\xC5\xDD\xC3\xDE\xBD\xB6", 0x01, false, 1, {2, 0}},      // ﾅﾝ|ﾃﾞｽｶ
    {"\xC4\xDE\xB3\xBC\xC3", 0x01, false, 1, {5, 0}},          // ﾄﾞｳｼﾃ
    {"\xC4\xB2\xB3", 0x01, false, 1, {1, 0}},                  // ﾄ|ｲｳ
    {"\xC4\xB5\xD3\xB3", 0x01, false, 1, {1, 0}},              // ﾄ|ｵﾓｳ
    {"\xC6\xC2\xB2\xC3", 0x01, false, 1, {1, 0}},              // ﾆ|ﾂｲﾃ
    {"\xC6\xD6\xAF\xC3", 0x01, false, 1, {1, 0}},              // ﾆ|ﾖｯﾃ
    {"\xB6\xD3\xBC\xDA\xC5\xB2", 0x01, false, 1, {2, 0}},      // ｶﾓ|ｼﾚﾅｲ
    {"\xB6\xB2\xB7\xDE", 0x04, false, 1, {4, 0}},              // ｶｲｷﾞ
    {"\xB7\xB6\xB2", 0x08, false, 1, {3, 0}},                  // ｷｶｲ
    {"\xB9\xB2\xB6\xB8", 0x10, false, 1, {4, 0}},              // ｹｲｶｸ
};

}  // namespace

const std::vector<uint8_t>& BuiltinCheckTable() {
  static const std::vector<uint8_t> kTable =
      BuildCheckTable(kPatterns, sizeof(kPatterns) / sizeof(kPatterns[0]));
  return kTable;
}

}  // namespace ovra::dic
