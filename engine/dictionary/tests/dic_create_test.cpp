// New dictionary files: their byte layout, and the detection of format kinds.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/dictionary/dic_bytes.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_resources.h"
#include "engine/dictionary/dic_scramble.h"
#include "engine/dictionary/tests/dic_test_util.h"

namespace ovra::dic {
namespace {

using testing::CreateDic;
using testing::FixedDate;
using testing::OpenDic;
using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

// The expected first 128 bytes of a new dictionary titled "test", created on 2001-02-03.
std::string ExpectedHeader() {
  std::string h(128, '\0');
  std::memcpy(&h[0], "DIC", 3);
  std::memcpy(&h[8], "OVRA13", 6);
  h[19] = 8;
  // Bytes 18 and 19 hold the version, high byte first as in DicHead; byte 18 stays zero.
  h[20] = 1;
  // Bytes 21 to 23 carry the creation date, so this header is only right while FixedDate is in
  // force.
  h[21] = 0x01;
  h[22] = 0x02;
  h[23] = 0x03;
  h[31] = 1;
  h[60] = 0x19;
  h[61] = static_cast<char>(0x89);
  h[62] = 0x02;
  h[63] = 0x22;
  std::memcpy(&h[64], "test", 4);
  return h;
}

uint32_t Be32(const std::string& s, size_t at) {
  return GetBE32(reinterpret_cast<const uint8_t*>(s.data()) + at);
}
uint16_t Be16(const std::string& s, size_t at) {
  return GetBE16(reinterpret_cast<const uint8_t*>(s.data()) + at);
}

// A segment's length may be 0 although its offset is set: the user file leaves 1024 bytes at each
// of segments 3 to 5, and the blocks at segment 8 are not counted in its length.
struct LayoutCase {
  bool user;
  uint32_t size;
  uint32_t blocks;
  // directory (offset, length) of segments 0-10
  uint32_t dir[11][2];
};

TEST(CSysDicFileTest, NewFilesHaveTheDocumentedLayout) {
  // The sizes follow from the block table and the blocks. For the user file, 468 records and an
  // end record of 30 bytes each take 14070 bytes, which segment 7 rounds up to 14336; 468 blocks
  // of 256 bytes from 21248 then end at 141056. The system file has one block: 4864 + 256 = 5120.
  const LayoutCase cases[] = {
      {false, 5120, 1,
       {{256, 256}, {512, 768}, {1280, 512}, {0, 0}, {0, 0}, {0, 0}, {2816, 1024},
        {3840, 1024}, {4864, 0}, {1792, 1024}, {0, 0}}},
      {true, 141056, 468,
       {{256, 256}, {512, 768}, {1280, 512}, {1792, 0}, {2816, 0}, {3840, 0}, {5888, 1024},
        {6912, 14336}, {21248, 0}, {4864, 1024}, {0, 0}}},
  };
  FixedDate date;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user ? "user" : "system");
    TempDir dir;
    const auto path = dir.File("new.dic");
    ASSERT_TRUE(CreateDic(path, c.user));
    const std::string bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), c.size);
    EXPECT_EQ(bytes.substr(0, 128), ExpectedHeader());
    EXPECT_EQ(bytes.substr(128, 128), std::string(128, '\0'));
    // Extended header: default format words, user flag, counts, directory.
    const uint16_t formats[22] = {32, 64, 15, 8, 253, 16, 4, 0xFFFF, 2048, 8192, 6144,
                                  12288, 0x7FFF, 8193, 12289, 4097, 4098, 4099, 4353, 4609,
                                  4865, 4351};
    // The words are stored high byte first from offset 256; 22 of them fill 44 bytes, so the user
    // flag follows directly.
    for (int i = 0; i < 22; ++i) EXPECT_EQ(Be16(bytes, 256 + 2 * i), formats[i]) << i;
    EXPECT_EQ(Be16(bytes, 256 + 44), c.user ? 1 : 0);
    EXPECT_EQ(Be16(bytes, 256 + 64), 11);  // segment count
    EXPECT_EQ(Be16(bytes, 256 + 66), 0);   // summaries
    EXPECT_EQ(Be16(bytes, 256 + 68), c.blocks);
    EXPECT_EQ(Be16(bytes, 256 + 70), 0);   // head block
    EXPECT_EQ(Be16(bytes, 256 + 72), 12);  // largest trie part
    EXPECT_EQ(bytes.substr(256 + 78, 50), std::string(50, '\0'));
    // The directory has 8 bytes per segment, an offset and then a length; eleven entries take 88
    // bytes, which leaves 40 zero bytes before segment 1 at 512.
    for (int i = 0; i < 11; ++i) {
      EXPECT_EQ(Be32(bytes, 384 + 8 * i), c.dir[i][0]) << "segment " << i;
      EXPECT_EQ(Be32(bytes, 388 + 8 * i), c.dir[i][1]) << "segment " << i;
    }
    EXPECT_EQ(bytes.substr(384 + 88, 40), std::string(40, '\0'));
    // Segment 1: 256 zero bytes, then 256 words 0xFFFF; segment 2: the collation resource.
    EXPECT_EQ(bytes.substr(512, 256), std::string(256, '\0'));
    EXPECT_EQ(bytes.substr(768, 512), std::string(512, '\xFF'));
    const DicResource res = LoadResDouble();
    EXPECT_EQ(bytes.substr(1280, 512), std::string(reinterpret_cast<const char*>(res.pData), 512));
    // Block table: block i at the block area + 256 i, trie 12, gap 244; then the end record.
    const uint32_t t = c.dir[7][0];
    const uint32_t area = c.dir[8][0];
    EXPECT_EQ(bytes.substr(t, 2), std::string("!\0", 2));
    // Bytes 28 and 29 of a record give the index of the next. The last block therefore points to
    // the end record, index 468 in the user file, and the end record closes the chain with 0xFFFF.
    for (uint32_t i = 0; i < c.blocks; ++i) {
      const size_t r = t + 30 * i;
      ASSERT_EQ(Be32(bytes, r + 16), area + 256 * i);
      ASSERT_EQ(Be16(bytes, r + 20), 12);
      ASSERT_EQ(Be16(bytes, r + 26), 244);
      ASSERT_EQ(Be16(bytes, r + 28), i + 1);
      // The explicit length matters, as the literal would otherwise end at its first zero byte.
      ASSERT_EQ(bytes.substr(area + 256 * i, 12), std::string("\0\2\0\1\0\1\0\0\0\0\0\0", 12));
    }
    const size_t end = t + 30 * c.blocks;
    EXPECT_EQ(bytes.substr(end, 16), std::string(16, '\0'));
    // The end record has no block of its own and holds the offset just past the last one, which is
    // also the file size.
    EXPECT_EQ(Be32(bytes, end + 16), area + 256 * c.blocks);
    EXPECT_EQ(Be16(bytes, end + 28), 0xFFFF);

    // The file opens in its own role and is detected as the current format.
    auto dic = OpenDic(path, c.user, false);
    ASSERT_NE(dic, nullptr);
    dic->bCloseDic();
    CSysDicFile probe;
    probe.bSetName(path);
    probe.bSetAccess(kDicAccessRead);
    uint32_t kind = 0;
    // 7 is neither role's flag, so a value left unwritten would show.
    uint32_t user = 7;
    ASSERT_TRUE(probe.bGetDicKind(&kind, &user));
    EXPECT_EQ(kind, kDicKindCurrent);
    EXPECT_EQ(user, c.user ? 1u : 0u);
    EXPECT_FALSE(probe.IsOpen());
  }
}

TEST(CSysDicFileTest, CreationRefusesAnExistingFileAndKeepsTitlesShort) {
  TempDir dir;
  const auto path = dir.File("a.dic");
  ASSERT_TRUE(WriteAll(path, "keep"));
  EXPECT_FALSE(CreateDic(path, false));
  EXPECT_EQ(GetDicError(), DICERR_EXISTS);
  EXPECT_EQ(ReadAll(path), "keep");

  const std::string longTitle(100, 'x');
  const auto p2 = dir.File("b.dic");
  ASSERT_TRUE(CreateDic(p2, false, longTitle.c_str()));
  const std::string bytes = ReadAll(p2);
  EXPECT_EQ(bytes.substr(64, 64), std::string(63, 'x') + std::string(1, '\0'));
  CSysDicFile f;
  f.bSetName(p2);
  uint8_t title[64];
  ASSERT_TRUE(f.bGetTitle(title));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(title)), std::string(63, 'x'));
}

// Fails the first to the fourth write in turn. Creation may need fewer writes than n, in which
// case nothing fails and the file must open; otherwise no partial file may remain.
TEST(CSysDicFileTest, CreationWithAFailingWriteLeavesNoDictionary) {
  TempDir dir;
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    const auto path = dir.File(("f" + std::to_string(n) + ".dic").c_str());
    platform::FailNthWriteForTesting(n);
    const bool ok = CreateDic(path, true);
    // Switched off before the checks, so that the setting does not reach later writes.
    platform::FailNthWriteForTesting(0);
    if (ok) {
      // Every write happened: the file is complete.
      EXPECT_NE(OpenDic(path, true, false), nullptr);
      continue;
    }
    EXPECT_EQ(GetDicError(), DICERR_IO);
    EXPECT_FALSE(platform::FileExists(path));
  }
}

// Detection of the format kinds from the first bytes of a file.
struct KindCase {
  const char* name;
  std::string head;   // first bytes of the file (the rest, up to 512 bytes, zero)
  // If false, kind and user are not compared and DICERR_BADFORMAT is expected instead.
  bool ok;
  uint32_t kind;
  int32_t user;       // expected user flag, -1: left as it was
};

// The id is copied without a length check and must stay within 10 bytes, or the version would
// overwrite its end.
std::string DicHead(int version, const char* id) {
  std::string h(512, '\0');
  std::memcpy(&h[0], "DIC", 3);
  std::memcpy(&h[8], id, std::strlen(id));
  h[18] = static_cast<char>(version >> 8);
  h[19] = static_cast<char>(version & 0xFF);
  return h;
}

// These words go in low byte first, unlike the version in DicHead: 1919 is 0x077F and becomes 7F
// 07. Scrambling comes last, over all 64 bytes.
std::string Scrambled(uint16_t w0, uint16_t w1) {
  std::string h(64, '\0');
  h[0] = static_cast<char>(w0 & 0xFF);
  h[1] = static_cast<char>(w0 >> 8);
  h[2] = static_cast<char>(w1 & 0xFF);
  h[3] = static_cast<char>(w1 >> 8);
  Scramble64(reinterpret_cast<uint8_t*>(&h[0]), 64);
  return h;
}

TEST(CSysDicFileTest, DetectsFormatKinds) {
  std::string user8 = DicHead(8, "OVRA13");
  // Low byte of the user flag word at 256 + 44, which is stored high byte first.
  user8[256 + 45] = 1;
  std::string pls = std::string("DICPLS1\0", 8) + std::string(56, '\0');
  std::string pls2 = pls;
  pls[19] = 1;
  pls2[19] = 2;
  // The role comes from different places: version 6 has it as the last letter of the id, S or U,
  // version 8 in the user flag word. With the second word 0, a scrambled first word of 1919 passes
  // and 1920 does not.
  const KindCase cases[] = {
      {"v1", DicHead(1, "OVRA5"), true, kDicKindV1, -1},
      {"v1 7R", DicHead(1, "OVRA7R"), true, kDicKindV1R, -1},
      {"v4", DicHead(4, "X"), true, kDicKindV4, -1},
      {"v6 system", DicHead(6, "OVRA10S"), true, kDicKindV6, 0},
      {"v6 user", DicHead(6, "OVRA10U"), true, kDicKindV6, 1},
      {"v6 other id", DicHead(6, "OVRA10X"), false, 0, -1},
      {"v7", DicHead(7, "OVRA12"), true, kDicKindV7, 0},
      {"v8 user", user8, true, kDicKindCurrent, 1},
      {"v9", DicHead(9, "OVRA13"), false, 0, -1},
      {"pls1", pls, true, kDicKindPls1, -1},
      {"pls2", pls2, false, 0, -1},
      {"scrambled 1", Scrambled(1919, 0), true, kDicKindScrambled1, -1},
      {"scrambled 2", Scrambled(639, 4), true, kDicKindScrambled2, -1},
      {"scrambled out of range", Scrambled(1920, 0), false, 0, -1},
      {"text", "hello, world", false, 0, -1},
      {"empty", "", false, 0, -1},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir.File("k.dic");
    ASSERT_TRUE(WriteAll(path, c.head));
    CSysDicFile f;
    f.bSetName(path);
    f.bSetAccess(kDicAccessRead);
    uint32_t kind = 99;
    uint32_t user = 5;
    // Starts from an error that is not expected here, so DICERR_BADFORMAT must come from this
    // call.
    SetDicError(DICERR_NOWORD);
    EXPECT_EQ(f.bGetDicKind(&kind, &user), c.ok);
    EXPECT_FALSE(f.IsOpen());
    if (c.ok) {
      EXPECT_EQ(kind, c.kind);
      EXPECT_EQ(user, c.user < 0 ? 5u : static_cast<uint32_t>(c.user));
    } else {
      EXPECT_EQ(GetDicError(), DICERR_BADFORMAT);
    }
  }
}

TEST(CSysDicFileTest, OpenReportsVersionAndRoleErrors) {
  FixedDate date;
  TempDir dir;
  const auto sys = dir.File("sys.dic");
  const auto usr = dir.File("usr.dic");
  ASSERT_TRUE(CreateDic(sys, false));
  ASSERT_TRUE(CreateDic(usr, true));
  const std::string sys_bytes = ReadAll(sys);
  const std::string usr_bytes = ReadAll(usr);

  // Each role refuses the other kind of file.
  EXPECT_EQ(OpenDic(usr, false, false), nullptr);
  EXPECT_EQ(GetDicError(), DICERR_NOSET);
  EXPECT_EQ(OpenDic(sys, true, true), nullptr);
  EXPECT_EQ(GetDicError(), DICERR_NOSET);
  EXPECT_EQ(ReadAll(sys), sys_bytes);
  EXPECT_EQ(ReadAll(usr), usr_bytes);

  struct Edit {
    const char* name;
    size_t at;
    char value;
    uint32_t error;
  } edits[] = {
      {"version 9", 19, 9, DICERR_BADVERSION},
      {"version 6", 19, 6, DICERR_BADVERSION},
      {"byte 18", 18, 1, DICERR_BADFORMAT},
      {"magic", 2, 'X', DICERR_BADFORMAT},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.name);
    // Each edit starts from the intact bytes, so one byte is wrong at a time. Byte 18 is the high
    // byte of the version, yet a value there counts as a bad format, not as a bad version.
    std::string b = sys_bytes;
    b[e.at] = e.value;
    ASSERT_TRUE(WriteAll(sys, b));
    EXPECT_EQ(OpenDic(sys, false, false), nullptr);
    EXPECT_EQ(GetDicError(), e.error);
  }
  // A folder is not a dictionary.
  EXPECT_EQ(OpenDic(dir.Path(), false, false), nullptr);
  EXPECT_EQ(GetDicError(), DICERR_BADFORMAT);
  // A version-7 file opens.
  std::string v7 = sys_bytes;
  // Versions 7 and 8 open; version 6 is refused above although bGetDicKind recognises it.
  v7[19] = 7;
  ASSERT_TRUE(WriteAll(sys, v7));
  EXPECT_NE(OpenDic(sys, false, false), nullptr);
}

}  // namespace
}  // namespace ovra::dic
