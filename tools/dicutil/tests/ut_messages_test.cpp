#include "tools/dicutil/ut_messages.h"

#include <gtest/gtest.h>

namespace ovra::dicutil {
namespace {

TEST(UtMessagesTest, CheckCodesToMessageNumbers) {
  struct Case {
    int code;
    int word1, word2;      // nUtWordErrorMsgId
    int yorei1, yorei2;    // nUtYoreiErrorMsgId
  };
  const Case cases[] = {
      {1, 403, 414, 403, 414},   {2, 115, 115, 407, 418},   {3, 115, 115, 409, 420},
      {4, 402, 413, 402, 413},   {5, 406, 417, 406, 417},   {6, 400, 411, 400, 411},
      {7, 401, 412, 401, 412},   {8, 404, 415, 404, 415},   {9, 115, 115, 115, 115},
      {10, 408, 419, 408, 419},  {424, 115, 115, 425, 426}, {429, 115, 115, 410, 421},
      {0, 115, 115, 115, 115},   {11, 115, 115, 115, 115},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nUtWordErrorMsgId(c.code, 1), c.word1) << c.code;
    EXPECT_EQ(nUtWordErrorMsgId(c.code, 2), c.word2) << c.code;
    int code = c.code;
    EXPECT_EQ(nUtYoreiErrorMsgId(&code, 1), &code);
    EXPECT_EQ(code, c.yorei1) << c.code;
    code = c.code;
    nUtYoreiErrorMsgId(&code, 2);
    EXPECT_EQ(code, c.yorei2) << c.code;
  }
  // Only words 1 and 2 exist.
  EXPECT_EQ(nUtWordErrorMsgId(1, 0), 115);
  EXPECT_EQ(nUtWordErrorMsgId(1, 3), 115);
  int code = 1;
  nUtYoreiErrorMsgId(&code, 3);
  EXPECT_EQ(code, 115);
}

}  // namespace
}  // namespace ovra::dicutil
