/*
 * Checks how font numbers, face names and styles map to one another, and which font a character
 * gets. The first half builds control tables byte by byte as strings, so a test can place, cut or
 * patch a field at a known offset. The fixture writes them to a temporary folder, points the
 * library state at it and unloads the tables held so far; the lookups that follow then see the new
 * files. The last two tests need no tables and run the number rules directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "lib/text/tests/text_test_support.h"
#include "lib/text/txi_fontnum.h"
#include "lib/text/txi_state.h"
#include "platform/file.h"
#include "platform/tests/temp_dir.h"

namespace ovra::text {
namespace {

using testing::FreshLibrary;
using testing::Sjis;

// Takes the name as 8-bit bytes up to the first zero, so it suits records whose nameEncoding is 1.
std::string Face(const TXIFONTSPEC& s) { return reinterpret_cast<const char*>(s.face); }

// Stores low byte first, over bytes that must already exist: 310 (0x0136) becomes 36 01.
void Put16(std::string* s, size_t at, uint16_t v) {
  (*s)[at] = static_cast<char>(v & 0xFF);
  (*s)[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string* s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*s)[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

struct Rec {
  std::string face;
  uint16_t number;
  uint8_t cls;
};

// Lays out one 64-byte record. The face must stay under 48 bytes, or it loses its terminator and
// runs into the number at 48.
std::string Record(const Rec& r) {
  std::string b(64, '\0');
  std::memcpy(&b[0], r.face.data(), r.face.size());
  Put16(&b, 48, r.number);
  b[51] = static_cast<char>(r.cls);
  Put16(&b, 52, 1024);
  return b;
}

// A format-2 control table: the records at recordsAt, then the number index and the name
// index (one entry per face: the record indexes of its styles, 0xFFFF after them).
std::string Format2Table(const std::vector<Rec>& recs,
                         const std::vector<std::pair<std::string, std::vector<uint16_t>>>& names,
                         uint32_t recordsAt = 256) {
  std::string body;
  for (const Rec& r : recs) body += Record(r);
  std::vector<std::pair<uint16_t, uint16_t>> numbers;
  for (size_t i = 0; i < recs.size(); ++i) numbers.push_back({recs[i].number, uint16_t(i)});
  // The number index goes out in ascending order whatever the order of recs; equal numbers are
  // ordered by record index.
  std::sort(numbers.begin(), numbers.end());
  std::string numberIndex;
  for (auto& n : numbers) {
    std::string e(4, '\0');
    Put16(&e, 0, n.first);
    Put16(&e, 2, n.second);
    numberIndex += e;
  }
  std::string nameIndex;
  for (auto& n : names) {
    std::string e(32, '\0');
    // A name gets at most 14 of the 16 bytes before the style slots, so a longer face is stored
    // cut and still ends in a zero.
    std::memcpy(&e[0], n.first.data(), std::min<size_t>(n.first.size(), 14));
    for (int i = 0; i < 8; ++i) {
      Put16(&e, 16 + 2 * i, i < int(n.second.size()) ? n.second[i] : 0xFFFF);
    }
    nameIndex += e;
  }
  // The last slot ends at byte 192, so recordsAt must not be smaller; the default of 256 leaves a
  // zero gap.
  std::string file(recordsAt, '\0');
  Put16(&file, 18, 2);
  Put16(&file, 128 + 4, 3);
  // Offsets count from the start of the file. Two records at 256 take 128 bytes, so the number
  // index starts at 384 and, with 4 bytes per entry, the name index at 392.
  uint32_t numberAt = recordsAt + static_cast<uint32_t>(body.size());
  uint32_t nameAt = numberAt + static_cast<uint32_t>(numberIndex.size());
  struct Slot {
    uint16_t id;
    uint32_t offset, size;
  } slots[] = {{514, recordsAt, uint32_t(body.size())},
               {515, numberAt, uint32_t(numberIndex.size())},
               {516, nameAt, uint32_t(nameIndex.size())}};
  for (int i = 0; i < 3; ++i) {
    // The three slots land at 144, 160 and 176, since the 16 bytes at 128 are taken by the entry
    // before them.
    size_t at = 128 + 16 * (i + 1);
    Put16(&file, at + 4, slots[i].id);
    Put32(&file, at + 8, slots[i].offset);
    Put32(&file, at + 12, slots[i].size);
  }
  // The parts must be joined in the order in which the offsets above were computed.
  return file + body + numberIndex + nameIndex;
}

class FontNumberTest : public ::testing::Test {
 protected:
  // The hook reports a single face as installed, so availability does not depend on the machine
  // running the tests.
  void SetUp() override {
    FreshLibrary();
    UnloadFontTables();
    FontNumHooks hooks;
    hooks.faceInstalled = [](const char* face) { return Sjis("ＭＳ 明朝") == face; };
    SetFontNumHooks(hooks);
  }
  // Hooks and tables outlive the fixture object, so both are reset before another test runs.
  void TearDown() override {
    UnloadFontTables();
    SetFontNumHooks(FontNumHooks{});
  }
  // Points the library at a folder of our own tables.
  void UseTables(const std::string& japanese, const std::string& western) {
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_EQ(platform::WriteFileAtomic(dir_.File("VXWCTL.TBL"), japanese), platform::Err::kOk);
    ASSERT_EQ(platform::WriteFileAtomic(dir_.File("VXOCTL.TBL"), western), platform::Err::kOk);
    // The folder is stored with its trailing separator, ready for a file name to follow.
    Lib().systemFolder = dir_.Path() + platform::kPathSeparator;
    UnloadFontTables();
  }
  platform_test::TempDir dir_;
};

TEST_F(FontNumberTest, GeneratedTablesNameTheInstalledFaces) {
  TXIFONTINFO rec;
  ASSERT_EQ(TxiGetFontInfoByNumber(8, &rec, 1), 1);
  EXPECT_EQ(Face(rec.spec), Sjis("ｼｽﾃﾑ明朝"));
  EXPECT_TRUE(rec.spec.flags & kFfFamilyMincho);
  // 0x11 is FF_ROMAN with FIXED_PITCH in GDI terms; the Gothic face below gives 0x31, FF_MODERN
  // with FIXED_PITCH.
  EXPECT_EQ(rec.spec.pitchAndFamily, 0x11);
  EXPECT_EQ(rec.spec.charSet, 128);

  ASSERT_EQ(TxiGetFontInfoByNumber(9, &rec, 1), 1);
  EXPECT_EQ(Face(rec.spec), Sjis("ＭＳ 明朝"));
  EXPECT_EQ(rec.spec.pitchAndFamily, 0x11);
  ASSERT_EQ(TxiGetFontInfoByNumber(0, &rec, 1), 1);
  EXPECT_EQ(rec.spec.pitchAndFamily, 0x31);

  ASSERT_EQ(TxiGetFontInfoByNumber(1002, &rec, 1), 1);
  EXPECT_EQ(Face(rec.spec), "CenturyOldst");
  EXPECT_EQ(rec.spec.weight, 700);
  EXPECT_EQ(rec.spec.charSet, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(rec.styleName)), Sjis("太字"));

  uint16_t number = 0;
  TXIFONTINFO mincho{};
  mincho.spec.nameEncoding = 1;
  // Two wide letters, a space and five wide characters make 4 + 1 + 10 = 15 bytes, one more than
  // the 14 kept in an index entry.
  std::string face = Sjis("ＭＳ Ｐゴシック");  // longer than an index name: found by its record
  std::memcpy(mincho.spec.face, face.data(), face.size());
  mincho.spec.flags = kFfStyleRegular;
  EXPECT_EQ(TxiGetFontNumber(&mincho, &number), 1);
  EXPECT_EQ(number, 1);

  // 0 means available and -1 not, so the result must not be tested as a boolean.
  EXPECT_EQ(TxiIsFontNumberAvailable(9), 0);
  EXPECT_EQ(TxiIsFontNumberAvailable(8), 0);     // a family placeholder
  EXPECT_EQ(TxiIsFontNumberAvailable(1000), -1);  // CenturyOldst is not installed here
  EXPECT_EQ(TxiIsFontNumberAvailable(4000), -1);
}

TEST_F(FontNumberTest, UnknownNumbersGiveTheDefaults) {
  char face[32], style[32];
  // The return value of 0 reports the miss, yet face and style are still filled with usable
  // defaults.
  EXPECT_EQ(TxiGetFontNames(4000, face, style, 1), 0);
  EXPECT_EQ(std::string(face), Sjis("ＭＳ ゴシック"));
  EXPECT_EQ(std::string(style), Sjis("標準"));

  TXIFONTNUMINFO info{};
  info.number = 555;
  EXPECT_EQ(TxiGetNumInfo(&info), 0);
  EXPECT_EQ(info.number, 8);
  EXPECT_EQ(info.width, 1024);
  // number is both the question and the answer, so the struct is cleared before it is used again.
  // The default depends on the number asked: 555 falls to 8, but 1900 to 1000.
  info = TXIFONTNUMINFO{};
  info.number = 1900;
  TxiGetNumInfo(&info);
  EXPECT_EQ(info.number, 1000);
  EXPECT_EQ(std::string(info.face), "CenturyOldst");
}

TEST_F(FontNumberTest, StyleResultsOfNumInfo) {
  // A Western face whose name entry has a regular record only (1000), and one with all four.
  UseTables(Format2Table({{Sjis("ＭＳ 明朝"), 9, 0}}, {{Sjis("ＭＳ 明朝"), {0}}}),
            Format2Table({{"Alpha", 1000, 1}, {"Beta", 1008, 1}, {"Beta", 1011, 1}},
                         {{"Alpha", {0}}, {"Beta", {1, 1, 1, 2}}}));
  TXIFONTINFO rec{};
  rec.spec.nameEncoding = 1;
  std::memcpy(rec.spec.face, "Alpha", 5);
  rec.spec.flags = kFfStyleBoldItalic;
  TXIFONTNUMINFO info;
  // Alpha has no bold italic record, so its regular one, 1000, is given and the result is 6. Beta
  // has one in its fourth style slot, record 2 with number 1011, and the result is 1.
  EXPECT_EQ(TxiFontInfoToNumInfo(&rec, &info), 6);
  EXPECT_EQ(info.number, 1000);
  // Five bytes include the terminator; with four, the last letter of Alpha would remain and the
  // name would read Betaa.
  std::memcpy(rec.spec.face, "Beta", 5);
  EXPECT_EQ(TxiFontInfoToNumInfo(&rec, &info), 1);
  EXPECT_EQ(info.number, 1011);
}

TEST_F(FontNumberTest, Format2RecordsSitAtBasePlus64PerIndex) {
  std::vector<Rec> recs = {{"F0", 100, 0}, {"F1", 101, 0}, {"F2", 102, 0}, {"F3", 103, 0}};
  // Moving the records from 256 to 4096 shows that the base comes from the slot and is not a fixed
  // offset.
  UseTables(Format2Table(recs, {{"F3", {3}}}, 4096), Format2Table({{"W", 1000, 1}}, {{"W", {0}}}));
  TXIFONTINFO rec;
  ASSERT_EQ(TxiGetFontInfoByNumber(103, &rec, 1), 1);
  EXPECT_EQ(Face(rec.spec), "F3");  // record 3 at 4096 + 3 × 64 = 4288
  // Reading the file back proves that the builder itself put the record there, independently of
  // the lookup.
  std::string whole;
  ASSERT_EQ(platform::ReadWholeFile(dir_.File("VXWCTL.TBL"), &whole), platform::Err::kOk);
  EXPECT_EQ(whole.substr(4288, 2), "F3");
}

TEST_F(FontNumberTest, DamagedTablesReportNotFound) {
  std::string good = Format2Table({{"F0", 100, 0}, {"F1", 101, 0}}, {{"F0", {0}}, {"F1", {1}}});
  std::string western = Format2Table({{"W", 1000, 1}}, {{"W", {0}}});
  // The whole table is 456 bytes: slots end at 192, F1's record fills 320 to 383 and the name
  // index runs from 392. The cuts at 416 and 455 therefore leave that record intact, and it must
  // still not be used. The lookup returns 1 with some other face.
  for (size_t cut : {size_t(0), size_t(20), size_t(200), size_t(256), size_t(300),
                     good.size() - 40, good.size() - 1}) {
    UseTables(good.substr(0, cut), western);
    TXIFONTINFO rec;
    EXPECT_EQ(TxiGetFontInfoByNumber(101, &rec, 1), 1) << cut;
    EXPECT_NE(Face(rec.spec), "F1") << cut;
  }
  // Index sizes pointing past the end of the file.
  std::string bad = good;
  // This is the size field of the number index slot at 160. Added to its offset of 384 it passes
  // the signed 32-bit range, so a bounds check must not wrap.
  Put32(&bad, 128 + 16 * 2 + 12, 0x7FFFFFF0u);
  UseTables(bad, western);
  TXIFONTINFO rec;
  TxiGetFontInfoByNumber(101, &rec, 1);
  EXPECT_NE(Face(rec.spec), "F1");
}

TEST_F(FontNumberTest, UserTableByNumberAndName) {
  UseTables(Format2Table({{"F0", 100, 0}}, {{"F0", {0}}}), Format2Table({{"W", 1000, 1}}, {{"W", {0}}}));
  // User table: records (514) in slot 0, number index (517) right after it.
  std::string user(256, '\0');
  std::string records = Record({"Mine", 300, 0}) + Record({"Yours", 301, 0});
  // The entry leads from 310 to a file offset, not to a record index: 256 + 64 = 320 is where the
  // second record starts.
  std::string index(8, '\0');
  Put16(&index, 0, 310);
  Put16(&index, 2, 311);
  Put32(&index, 4, 256 + 64);
  // Here the records sit in slot 0 itself, whereas Format2Table starts its slots one place later.
  Put16(&user, 128 + 4, 514);
  Put32(&user, 128 + 8, 256);
  Put32(&user, 128 + 12, 128);
  Put16(&user, 128 + 16 + 4, 517);
  Put16(&user, 128 + 16 + 6, 1);
  Put32(&user, 128 + 16 + 8, 256 + 128);
  // Written after UseTables has set the folder and unloaded the tables, and before the first
  // lookup.
  ASSERT_EQ(platform::WriteFileAtomic(dir_.File("VXUCTL.TBL"), user + records + index),
            platform::Err::kOk);
  TXIFONTINFO rec;
  ASSERT_EQ(TxiGetFontInfoByNumber(300, &rec, 1), 1);
  EXPECT_EQ(Face(rec.spec), "Mine");
  TXIFONTNUMINFO info{};
  info.number = 310;
  EXPECT_EQ(TxiGetNumInfo(&info), 0);
  EXPECT_EQ(std::string(info.face), "Yours");
  EXPECT_EQ(info.number, 301);  // the record's own number, found again by its face
}

TEST(FontNumberRulesTest, CharacterFits) {
  // The result is 0 for a fit and -1 otherwise. The mode matters as well as the character: 0x82A0,
  // a kana in code page 932, fits font 700 in mode 0 but not in mode 1.
  auto fits = [](uint16_t ch, uint16_t number, uint32_t mode) {
    TXICHARFITREQ req{ch, number, mode};
    return TxiCharFitsFont(&req);
  };
  EXPECT_EQ(fits(0x82A0, 700, 0), 0);
  EXPECT_EQ(fits(0x82A0, 700, 1), -1);
  EXPECT_EQ(fits(0x82A0, 500, 0), 0);
  EXPECT_EQ(fits(0x82A0, 4090, 0), -1);
  EXPECT_EQ(fits(0x8ABF, 700, 0), -1);  // 漢 is not a kana font's
  EXPECT_EQ(fits(u'A', 1000, 0), 0);
  EXPECT_EQ(fits(0x2E41, 1000, 1), 0);
  EXPECT_EQ(fits(0x2041, 2500, 1), -1);
  EXPECT_EQ(fits(u'7', 3100, 0), 0);
  EXPECT_EQ(fits(u'A', 3100, 0), -1);
}

TEST(FontNumberRulesTest, SelectCharFont) {
  // 0xFFFF stands for a font that is not set. The expected flags tell which font was chosen: 0
  // base, 1 kana, 2 alphanumeric, 3 figure.
  struct Row {
    uint16_t ch;
    uint16_t base, kana, alnum, figure;
    uint16_t chosen;
    uint32_t flags;
  } rows[] = {
      {u'5', 1, 0xFFFF, 0xFFFF, 3500, 3500, 3},
      {u'A', 1, 0xFFFF, 2500, 3500, 2500, 2},
      {0x82A0, 1, 700, 2500, 3500, 700, 1},
      {0x82A0, 1, 650, 0xFFFF, 0xFFFF, 650, 1},  // kana fonts are 600-799
      {0x8ABF, 1, 700, 2500, 3500, 1, 0},
      {u'5', 1, 0xFFFF, 2500, 0xFFFF, 2500, 2},  // no figure font: the alphanumeric one
  };
  for (const Row& r : rows) {
    TXICHARFONTREQ req{};
    req.ch = r.ch;
    req.baseFont = r.base;
    req.kanaFont = r.kana;
    req.alnumFont = r.alnum;
    req.figureFont = r.figure;
    // Preset high bits show that the flags are added to result and do not replace it.
    req.result = 0xF0;
    EXPECT_EQ(TxiSelectCharFont(&req), r.chosen) << std::hex << r.ch;
    EXPECT_EQ(req.result, 0xF0 | r.flags) << std::hex << r.ch;
  }
  // The 0xAA filling reveals which bytes are written: 900 goes low byte first to bytes 2 and 3,
  // zero to 4 and 5, and byte 6 must stay as it was.
  uint8_t rec[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  EXPECT_EQ(TxiResetFontNumber(rec), 0);
  EXPECT_EQ(rec[2] | (rec[3] << 8), 900);
  EXPECT_EQ(rec[4] | (rec[5] << 8), 0);
  EXPECT_EQ(rec[6], 0xAA);
}

}  // namespace
}  // namespace ovra::text
