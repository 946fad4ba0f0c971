#include "tools/charpalette/cp_handover.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/imeesc.h"
#include "ime/imm/ime_escape.h"

namespace ovra::cp {
namespace {

// The input method as the tests see it: the records it was sent, copied as the module does.
class FakeIme : public CpImeLink {
 public:
  struct Sent {
    char16_t wide;
    std::string narrow;
    bool hasComment;
    std::string comment;
  };
  void* FindIme() override { return present ? this : nullptr; }
  intptr_t Escape(void* layout, uint32_t code, void* data) override {
    EXPECT_EQ(layout, this);
    EXPECT_EQ(code, uint32_t(IMEESC_SENDCHAR));
    const auto* r = static_cast<const imm::ESCSENDCHAR*>(data);
    sent.push_back({*r->ch, r->narrow, r->face != nullptr, r->face ? r->face : ""});
    return 1;
  }
  bool present = true;
  std::vector<Sent> sent;
};

int CharSetOf(const std::string& face) {
  if (face == "MS Mincho") return 128;
  if (face == "Arial") return 0;
  if (face == "Symbol") return 2;
  return -1;
}

struct Fixture {
  FakeIme ime;
  CpCp932Converter conv;
  std::vector<std::pair<uint16_t, std::string>> history;
  CpHandOver handOver{&ime, &conv, CharSetOf,
                      [this](uint16_t c, const std::string& f) { history.push_back({c, f}); }};
};

TEST(CpHandOverTest, BothFormsOfTheCharacter) {
  Fixture f;
  // あ as UTF-16 (low byte first) and as Shift-JIS 82 A0.
  f.handOver.CommitChar(true, 0x42, 0x30, "MS Mincho", nullptr);
  f.handOver.CommitChar(false, 0x82, 0xA0, "MS Mincho", nullptr);
  ASSERT_EQ(f.ime.sent.size(), 2u);
  for (const auto& s : f.ime.sent) {
    EXPECT_EQ(s.wide, u'あ');
    EXPECT_EQ(s.narrow, "\x82\xA0");
  }
  // A unit code page 932 cannot hold goes with an empty multibyte form; "?" keeps both.
  f.handOver.CommitChar(true, 0xAC, 0x20, "MS Mincho", nullptr);  // U+20AC
  EXPECT_EQ(f.ime.sent[2].wide, u'€');
  EXPECT_EQ(f.ime.sent[2].narrow, "");
  f.handOver.CommitChar(true, '?', 0, "MS Mincho", nullptr);
  EXPECT_EQ(f.ime.sent[3].narrow, "?");
  // A code without a character: UTF-16 0, the bytes as they were.
  f.handOver.CommitChar(false, 0x85, 0x40, "MS Mincho", nullptr);
  EXPECT_EQ(f.ime.sent[4].wide, 0);
  EXPECT_EQ(f.ime.sent[4].narrow, "\x85\x40");
}

TEST(CpHandOverTest, CommentFollowsTheFontInformationMask) {
  Fixture f;
  f.handOver.SetFontInfoMask(1);  // no font information for Japanese fonts
  f.handOver.CommitChar(true, 0x42, 0x30, "MS Mincho", nullptr);
  f.handOver.CommitChar(true, 0x42, 0x30, "Unknown", nullptr);  // treated as Japanese
  f.handOver.CommitChar(true, 'A', 0, "Arial", "extra");
  f.handOver.SetFontInfoMask(3);
  f.handOver.CommitChar(true, 0x05, 0x26, "Symbol", nullptr);  // symbol fonts always carry it
  ASSERT_EQ(f.ime.sent.size(), 4u);
  EXPECT_FALSE(f.ime.sent[0].hasComment);
  EXPECT_FALSE(f.ime.sent[1].hasComment);
  EXPECT_TRUE(f.ime.sent[2].hasComment);
  EXPECT_EQ(f.ime.sent[2].comment, "Arial,extra");
  EXPECT_TRUE(f.ime.sent[3].hasComment);
  EXPECT_EQ(f.ime.sent[3].comment, "Symbol");
}

TEST(CpHandOverTest, HistoryEvenWithoutTheInputMethod) {
  Fixture f;
  f.ime.present = false;
  f.handOver.CommitChar(true, 0x42, 0x30, "MS Mincho", nullptr);
  f.handOver.SendChar(true, 0x44, 0x30, "MS Mincho", nullptr, false);
  EXPECT_TRUE(f.ime.sent.empty());
  ASSERT_EQ(f.history.size(), 1u);
  EXPECT_EQ(f.history[0].first, u'あ');
  EXPECT_EQ(f.history[0].second, "MS Mincho");
}

TEST(CpHandOverTest, CommentIsCutAtACharacterBoundary) {
  // 62 ASCII bytes and a two-byte character: the character does not fit in 63 bytes.
  const std::string face(60, 'a');
  EXPECT_EQ(CpHandOverComment(face, "b\x82\xA0"), face + ",b");
  EXPECT_EQ(CpHandOverComment(face, "bc\x82\xA0"), face + ",bc");  // 63 bytes exactly
  EXPECT_EQ(CpHandOverComment(face, "bcd"), face + ",bc");
  EXPECT_EQ(CpHandOverComment("MS Mincho", nullptr), "MS Mincho");
  // A lone lead byte at the very end is not kept either.
  EXPECT_EQ(CpHandOverComment("ab\x82", nullptr), "ab");
  EXPECT_EQ(CpFontClass(2), 0);
  EXPECT_EQ(CpFontClass(0), 2);
  EXPECT_EQ(CpFontClass(255), 2);
  EXPECT_EQ(CpFontClass(128), 1);
}

}  // namespace
}  // namespace ovra::cp
