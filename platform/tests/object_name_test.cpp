/*
 * Pins down how MapObjectName turns a string into a usable object name: plain names of up to 120
 * units pass through, others get their bad characters replaced and '#' with 16 hex digits
 * appended. The tests check fixed results, then properties of the mapped names, then that a group
 * of near-identical inputs gives no two equal outputs.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/shared_memory.h"

using platform::MapObjectName;

namespace {

bool ValidObjectName(const std::u16string& name) {
  return !name.empty() && name.size() <= 120 && name.find(u'\\') == std::u16string::npos &&
         name.find(u'/') == std::u16string::npos && name.find(u'\0') == std::u16string::npos;
}

TEST(MapObjectNameTest, PlainNamesStayAsTheyAre) {
  const std::u16string names[] = {
      u"VxMmfOvra13wSharedMemory",
      u"SHARE_DATA_OVRA13DE_SHARE_REG0",
      u"a.b-c_d09",
      u"辞書共有メモリ",
      u"\U0002000B-name",   // a pair of surrogates is one plain character
      std::u16string(120, u'x'),
  };
  for (const std::u16string& n : names) EXPECT_EQ(MapObjectName(n), n);
}

TEST(MapObjectNameTest, OtherNamesBecomeValidAndCarryAHashOfTheWholeName) {
  // Known values keep both builds (and every version) mapping names alike.
  EXPECT_EQ(MapObjectName(u"SHARE_DATA_OVRASDE_SHARED_DICC:\\Users\\taro\\dic"),
            u"SHARE_DATA_OVRASDE_SHARED_DICC__Users_taro_dic#2a8574118dfe2d06");
  EXPECT_EQ(MapObjectName(u"a b"), u"a_b#8d862a1a321d76f6");
  EXPECT_EQ(MapObjectName(u""), u"#cbf29ce484222325");

  const std::u16string names[] = {
      u"Dic\\C:\\Program Files\\ovra\\",
      u"with/slash",
      u"tab\tand\nnewline",
      std::u16string(u"nul\0inside", 10),
      u"lone \xD800 surrogate",
      u"full\u3000width space",
      std::u16string(121, u'x'),
      std::u16string(300, u'\\'),
      std::u16string(99, u'x') + u"\U0002000B" + u"\\",  // the cut must not split the pair
  };
  for (const std::u16string& n : names) {
    const std::u16string mapped = MapObjectName(n);
    SCOPED_TRACE(std::string(mapped.begin(), mapped.end()));
    EXPECT_TRUE(ValidObjectName(mapped));
    EXPECT_EQ(mapped, MapObjectName(n));           // deterministic
    // This holds only if a finished name, '#' included, counts as plain and fits in 120 units, so
    // a caller may pass a name that is already mapped.
    EXPECT_EQ(MapObjectName(mapped), mapped);      // mapping twice changes nothing
    ASSERT_GE(mapped.size(), 17u);
    EXPECT_EQ(mapped[mapped.size() - 17], u'#');
    if (mapped.size() > 17) {
      // The kept part may be cut for length. With 99 x's the pair sits at indexes 99 and 100, and
      // a cut after index 99 would leave a high surrogate just before the '#'.
      const char16_t before_hash = mapped[mapped.size() - 18];
      EXPECT_FALSE(before_hash >= 0xD800 && before_hash <= 0xDBFF);
    }
  }
}

TEST(MapObjectNameTest, DifferentNamesStayDifferent) {
  // Names that differ only where characters get replaced, or only beyond the kept prefix.
  const std::u16string long_path(200, u'd');
  const std::u16string names[] = {
      u"a\\b", u"a/b", u"a_b", u"a b", u"a:b", u"a\\\\b",
      u"a_b#8d862a1a321d76f6x",  // looks almost mapped
      long_path + u"\\1", long_path + u"\\2", long_path + u"/1",
      std::u16string(120, u'x'), std::u16string(121, u'x'), std::u16string(122, u'x'),
  };
  std::set<std::u16string> seen;
  // insert().second is false when an equal result is already in the set. The names a\b, a b and
  // a:b all become a_b before the '#', so only the hash separates them.
  for (const std::u16string& n : names) {
    EXPECT_TRUE(seen.insert(MapObjectName(n)).second) << std::string(n.begin(), n.end());
  }
}

}  // namespace
