// The dual string's sides as its callers hold them: a named value lends a side, a temporary
// gives a copy that stays readable after the temporary is gone.
#include "common/dual_string.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>

namespace ovra {
namespace {

// A side taken from a temporary is a value of its own; only a named value lends a reference.
static_assert(std::is_same<decltype(std::declval<CDualString>().GetWide()), std::u16string>::value,
              "a temporary's wide side must be a copy");
static_assert(std::is_same<decltype(std::declval<CDualString>().GetNarrow()), std::string>::value,
              "a temporary's narrow side must be a copy");
static_assert(
    std::is_same<decltype(std::declval<CDualString&>().GetWide()), const std::u16string&>::value,
    "a named value lends its wide side");
static_assert(
    std::is_same<decltype(std::declval<CDualString&>().GetNarrow()), const std::string&>::value,
    "a named value lends its narrow side");

// Longer than any short-string buffer, so that the text sits in memory the temporary frees.
const std::u16string kLong = u"ﾊﾞｰｼﾞｮﾝ情報 (&A)... ﾊﾞｰｼﾞｮﾝ情報 (&A)...";

TEST(CDualStringTest, ASideBoundFromATemporaryOutlivesIt) {
  const std::string narrow = CDualString(kLong).GetNarrow();
  ASSERT_FALSE(narrow.empty());
  // The pattern of a caller that keeps a reference to a temporary's side: the reference must
  // still read the whole text once the temporary is gone (the sanitizer build checks the reads).
  const std::u16string& wide = CDualString(narrow).GetWide();
  const std::string& back = CDualString(kLong).GetNarrow();
  std::u16string spelled;
  for (char16_t c : CDualString(narrow).GetWide()) spelled += c;
  EXPECT_EQ(wide, kLong);
  EXPECT_EQ(back, narrow);
  EXPECT_EQ(spelled, kLong);
}

TEST(CDualStringTest, ANamedValueLendsItsOwnSides) {
  CDualString s(kLong);
  // The same buffer each time: the side is made once and kept.
  EXPECT_EQ(&s.GetWide(), &s.GetWide());
  EXPECT_EQ(&s.GetNarrow(), &s.GetNarrow());
  EXPECT_EQ(CDualString(s.GetNarrow()).GetWide(), kLong);
  // A copy taken from a value moved into a temporary leaves the value whole.
  const std::u16string taken = std::move(s).GetWide();
  EXPECT_EQ(taken, kLong);
  EXPECT_EQ(s.GetWide(), kLong);
}

}  // namespace
}  // namespace ovra
