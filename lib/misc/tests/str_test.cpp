#include <gtest/gtest.h>

#include "lib/misc/vxmisc_api.h"

TEST(StrLength, CountsBytesCharactersAndUnits) {
  EXPECT_EQ(STR_LenA("a\x82\xa0z"), 4u);
  EXPECT_EQ(STR_LenM("a\x82\xa0z"), 3u);
  EXPECT_EQ(STR_LenW(u"a\u3042z"), 3u);
}
