#include "outside/ovra13rg/quick_reg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra::quickreg {
namespace {

TEST(QuickRegTest, EntriesRefusedBeforeTheInputMethodIsAsked) {
  const struct {
    const char16_t* word;
    const char16_t* reading;
    Field field;
    FieldFault fault;
  } rows[] = {
      {u"鳩", u"はと", Field::kNone, FieldFault::kNone},
      {u"", u"はと", Field::kWord, FieldFault::kEmpty},
      {u"鳩", u"", Field::kReading, FieldFault::kEmpty},
      {u"", u"", Field::kWord, FieldFault::kEmpty},  // the word is looked at first
      {u"鳩\t", u"はと", Field::kWord, FieldFault::kControlChar},
      {u"鳩", u"は\nと", Field::kReading, FieldFault::kControlChar},
      {u"鳩", u"はと\x7F", Field::kReading, FieldFault::kControlChar},
      {u" ", u"はと", Field::kNone, FieldFault::kNone},  // a blank is a character
      {u"𠮷", u"よし", Field::kNone, FieldFault::kNone},
  };
  for (const auto& r : rows) {
    const Refusal got = CheckEntry(r.word, r.reading);
    EXPECT_EQ(r.field, got.field) << static_cast<int>(r.field);
    EXPECT_EQ(r.fault, got.fault);
  }
}

TEST(QuickRegTest, TextsFromTheModuleAreCutAtTheFields) {
  EXPECT_EQ(u"", WordFromModule(nullptr));
  EXPECT_EQ(u"", ReadingFromModule(nullptr));
  EXPECT_EQ(u"鳩", WordFromModule(u"鳩"));
  EXPECT_EQ(u"はと", ReadingFromModule("\x82\xcd\x82\xc6"));  // Shift-JIS
  const std::u16string longWord(200, u'字');
  EXPECT_EQ(std::u16string(kMaxWordUnits, u'字'), WordFromModule(longWord.c_str()));
  // A surrogate pair across the limit is dropped whole.
  std::u16string pair(kMaxWordUnits - 1, u'a');
  pair += u"𠮷";
  EXPECT_EQ(std::u16string(kMaxWordUnits - 1, u'a'), WordFromModule(pair.c_str()));
  std::string longReading;
  for (int i = 0; i < 100; ++i) longReading += "\x82\xa0";  // あ
  EXPECT_EQ(std::u16string(kMaxReadingUnits, u'あ'), ReadingFromModule(longReading.c_str()));
}

TEST(QuickRegTest, NounIsOfferedFirst) {
  EXPECT_EQ(-1, DefaultStyleIndex({}));
  EXPECT_EQ(0, DefaultStyleIndex({u"人名", u"地名"}));
  EXPECT_EQ(2, DefaultStyleIndex({u"人名", u"地名", u"名詞", u"名詞"}));
}

}  // namespace
}  // namespace ovra::quickreg
