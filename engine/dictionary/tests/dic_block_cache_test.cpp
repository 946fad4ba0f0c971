// The blocks a read-only dictionary object keeps in memory: they must always be what the file
// holds for that object, after its own writes and after another engine's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/dictionary/dic_block_cache.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_file.h"
#include "engine/dictionary/tests/dic_test_util.h"

namespace ovra::dic {
namespace {

using testing::CommandEngine;
using testing::Sjis;
using testing::TempDir;

std::string Got(const uint8_t* p, size_t n) {
  return p == nullptr ? std::string("(null)") : std::string(reinterpret_cast<const char*>(p), n);
}

TEST(CDicBlockCacheTest, GivesTheFileBytesAndReadsAgainAfterTheObjectWrote) {
  TempDir dir;
  CDicFile f;
  ASSERT_TRUE(f.bCreateAs(dir.File("f.bin")));
  std::string image;
  for (int i = 0; i < 100; ++i) image += "block" + std::to_string(100 + i) + ";";
  ASSERT_TRUE(f.bWriteAt(0, image.data(), static_cast<uint32_t>(image.size())));

  CDicBlockCache cache;
  EXPECT_EQ(Got(cache.Get(&f, 0, 9), 9), image.substr(0, 9));
  ASSERT_TRUE(f.bWriteAt(0, "changed", 7));
  EXPECT_EQ(Got(cache.Get(&f, 0, 9), 9), "changed0;") << "a write of the object is seen";

  // More blocks than the cache keeps, visited twice: every answer is its own block's.
  for (int round = 0; round < 2; ++round) {
    for (uint32_t i = 1; i < 100; ++i) {
      ASSERT_EQ(Got(cache.Get(&f, 9 * i, 9), 9), image.substr(9 * i, 9)) << i;
    }
  }
  EXPECT_LE(cache.Count(), CDicBlockCache::kMaxBlocks);

  // The same offset with another length is another read, not a cut or overrun copy.
  EXPECT_EQ(Got(cache.Get(&f, 9, 18), 18), image.substr(9, 18));

  // A read past the end fails each time with the file's error and keeps nothing.
  const uint32_t end = static_cast<uint32_t>(image.size());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(cache.Get(&f, end - 4, 9), nullptr);
    EXPECT_EQ(GetDicError(), DICERR_BADFORMAT);
  }
}

// A reader that looked a reading up keeps its block; another engine's registration to that
// reading and its deletion must still show in the reader's next look-ups.
TEST(CDicBlockCacheTest, ALookedUpReadingShowsAnotherEnginesChanges) {
  TempDir dir;
  const std::u16string user = dir.File("user.dic");
  const std::u16string sys = dir.File("sys.dic");
  const std::string kSora = "\xBF\xD7";  // ｿﾗ
  ASSERT_TRUE(testing::CreateDic(user, true));
  ASSERT_TRUE(testing::BuildDic(sys, false, {{kSora, u"空"}}));
  CommandEngine reader, writer;
  ASSERT_TRUE(reader.Init(dir.Path()));
  ASSERT_TRUE(writer.Init(dir.Path()));
  ASSERT_TRUE(reader.OpenSet(Sjis(user), Sjis(sys)));
  ASSERT_TRUE(writer.OpenSet(Sjis(user), Sjis(sys)));
  // The reader closes its set after each look-up, as a client does after a conversion; the
  // file's blocks stay in its memory.
  ASSERT_TRUE(writer.Register(kSora, u"宙"));
  EXPECT_EQ(reader.Search(kSora), (std::vector<std::u16string>{u"宙", u"空"}));
  ASSERT_TRUE(reader.CloseSet());
  ASSERT_TRUE(writer.Register(kSora, u"穹"));
  EXPECT_EQ(reader.Search(kSora), (std::vector<std::u16string>{u"穹", u"宙", u"空"}));
  ASSERT_TRUE(reader.CloseSet());
  ASSERT_TRUE(writer.Delete(kSora, u"宙"));
  EXPECT_EQ(reader.Search(kSora), (std::vector<std::u16string>{u"穹", u"空"}));
}

}  // namespace
}  // namespace ovra::dic
