// The live settings of OVRALIB against a module that keeps what it is sent: every setter of the
// family has its row, the getter is the next ordinal, every value and text goes out on its own
// command and comes back, and nothing reaches a layout that is not ours.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "outside/ovralib/ovralib_table.h"

namespace {

using namespace ovra::ovl;
using ovra::ce::CECMDPARAM;

// A module that answers the escape as the real one does: a value word per command and indexes,
// lists and texts kept as sent; the narrow list is filled without a word of answer.
class FakeModule : public EscapePort {
 public:
  bool ours = true;
  bool answers = true;
  uint16_t versionWord = 0xD000;
  struct Sent {
    uint32_t code;
    int16_t value, sub1, sub2;
  };
  std::vector<Sent> sent;

  bool IsOurModule() override { return ours; }
  intptr_t Escape(uint32_t code, CECMDPARAM* p) override {
    sent.push_back({code, p->nValue, p->nSub1, p->nSub2});
    if (!answers) return 0;
    const int command = int(code - kEscCommand);
    bool getter = false;
    const LIVEROW* row = nullptr;
    for (const LIVEROW& r : kLiveRows) {
      if (r.command == command) row = &r;
    }
    if (command == kSubVersion) {
      p->nValue = int16_t(versionWord);
      return 1;
    }
    if (row == nullptr) {
      p->nValue = 0;
      return 1;
    }
    getter = p->nValue == -1;
    const auto key = std::make_tuple(command, p->nSub1, p->nSub2);
    switch (row->shape) {
      case kShapeNarrowText: {
        auto* s = static_cast<char*>(p->pBuf[0]);
        if (getter) std::strcpy(s, narrow[key].c_str());
        else narrow[key] = s;
        return 1;  // the value word is left as it came
      }
      case kShapeWideText1:
      case kShapeWideText: {
        auto* s = static_cast<char16_t*>(p->pBuf[0]);
        if (getter) {
          std::u16string& t = wide[key];
          std::memcpy(s, t.c_str(), 2 * (t.size() + 1));
        } else {
          wide[key] = s;
        }
        p->nValue = 0;
        return 1;
      }
      case kShapeFiles:
        for (int i = 0; i < 6; ++i) {
          auto* s = static_cast<char*>(p->pBuf[i]);
          auto k = std::make_tuple(command, p->nSub1, i);
          if (getter) std::strcpy(s, narrow[k].c_str());
          else narrow[k] = s;
        }
        p->nValue = 0;
        return 1;
      default: {
        int16_t& field = values[key];
        const int16_t old = field;
        if (!getter) field = p->nValue;
        p->nValue = old;
        return 1;
      }
    }
  }

 private:
  std::map<std::tuple<int, int, int>, int16_t> values;
  std::map<std::tuple<int, int, int>, std::string> narrow;
  std::map<std::tuple<int, int, int>, std::u16string> wide;
};

// The setters of the family, as the callers' pages use them.
constexpr int kFamilySetters[] = {
    16,  18,  21,  23,  25,  27,  29,  31,  35,  39,  41,  43,  47,  49,  51,  53,
    57,  59,  63,  65,  72,  74,  79,  85,  87,  89,  97,  99,  108, 110, 112, 114,
    150, 156, 158, 160, 182, 198, 231, 233, 237, 250, 252, 254, 256, 258, 270, 272,
    274, 276, 278, 286, 288, 290, 292, 294, 296, 298, 313, 315, 317, 700, 702, 704};

TEST(OvralibTableTest, EverySetterOfTheFamilyHasOneRowAndItsGetterIsTheNextOrdinal) {
  EXPECT_EQ(kLiveRowCount, std::size(kFamilySetters));
  std::set<int> commands;
  for (int setter : kFamilySetters) {
    bool getter = true;
    const LIVEROW* row = FindLiveRow(setter, &getter);
    ASSERT_NE(row, nullptr) << setter;
    EXPECT_EQ(row->setter, setter);
    EXPECT_FALSE(getter) << setter;
    EXPECT_EQ(FindLiveRow(setter + 1, &getter), row) << setter;
    EXPECT_TRUE(getter) << setter;
    // Two settings on one command would overwrite each other in the module.
    EXPECT_TRUE(commands.insert(row->command).second) << setter;
    EXPECT_LE(kEscCommand + row->command, 0xEFFu) << "outside the private escape";
  }
  EXPECT_EQ(FindLiveRow(15, nullptr), nullptr);
  EXPECT_EQ(FindLiveRow(350, nullptr), nullptr);
}

// Every value setting: the setter sends the value on the row's command with its indexes, the
// getter asks with -1 and answers what the module holds.
TEST(OvralibTableTest, ValuesGoOutOnTheirCommandAndComeBack) {
  for (const LIVEROW& row : kLiveRows) {
    if (row.shape != kShapeValue && row.shape != kShapeIndexed && row.shape != kShapeIndexed2) {
      continue;
    }
    SCOPED_TRACE(row.name);
    FakeModule module;
    for (int value : {1, 0, 31}) {
      LIVEARGS set;
      set.index = 2;
      set.item = 5;
      set.value = value;
      RunLive(module, row.setter, set);
      ASSERT_EQ(module.sent.size(), 1u);
      EXPECT_EQ(module.sent[0].code, kEscCommand + row.command);
      EXPECT_EQ(module.sent[0].value, value);
      EXPECT_EQ(module.sent[0].sub1, row.shape == kShapeValue ? 0 : 2);
      EXPECT_EQ(module.sent[0].sub2, row.shape == kShapeIndexed2 ? 5 : 0);
      LIVEARGS get;
      get.index = 2;
      get.item = 5;
      EXPECT_EQ(RunLive(module, row.setter + 1, get), value);
      EXPECT_EQ(module.sent[1].value, -1);
      module.sent.clear();
    }
  }
}

TEST(OvralibTableTest, TextsListsAndPathsComeBackIntoTheCallersBuffers) {
  FakeModule module;
  LIVEARGS a;
  // Width symbols (narrow, by kind): the getter answers 0 once the module filled the buffer.
  char symbols[kWidthSymbolBytes] = "#$%";
  a.index = 1;
  a.text = symbols;
  RunLive(module, 112, a);
  char back[kWidthSymbolBytes];
  std::memset(back, 'x', sizeof back);
  a.text = back;
  EXPECT_EQ(RunLive(module, 113, a), 0);
  EXPECT_STREQ(back, "#$%");
  a.index = 2;
  EXPECT_EQ(RunLive(module, 113, a), 0);
  EXPECT_STREQ(back, "") << "another kind is another list";
  // Comment border by side, comment mark, dictionary-set name by set.
  struct Wide {
    int setter;
    int index;
    std::u16string text;
  } wides[] = {{252, 0, u"《"}, {252, 1, u"》"}, {254, 0, u"★"}, {97, 3, u"仕事用"}};
  for (const Wide& w : wides) {
    a.index = w.index;
    a.text = const_cast<char16_t*>(w.text.c_str());
    RunLive(module, w.setter, a);
  }
  for (const Wide& w : wides) {
    char16_t out[kDicSetNameUnits] = {};
    a.index = w.index;
    a.text = out;
    EXPECT_EQ(RunLive(module, w.setter + 1, a), 0);
    EXPECT_EQ(std::u16string(out), w.text);
  }
  // Six paths of a set.
  char p[6][kDicPathBytes] = {"u.dic", "s.dic", "a1", "a2", "a3", "a4"};
  char* paths[6] = {p[0], p[1], p[2], p[3], p[4], p[5]};
  a.index = 4;
  a.text = nullptr;
  a.files = reinterpret_cast<void* const*>(paths);
  RunLive(module, 74, a);
  char q[6][kDicPathBytes] = {};
  char* buffers[6] = {q[0], q[1], q[2], q[3], q[4], q[5]};
  a.files = reinterpret_cast<void* const*>(buffers);
  EXPECT_EQ(RunLive(module, 75, a), 0);
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(q[i], p[i]);
}

// On a layout without our module nothing is sent: getters -1, the version query 0.
TEST(OvralibTableTest, ALayoutWithoutOurModuleGetsNothing) {
  FakeModule module;
  module.ours = false;
  char16_t title[kDicTitleUnits];
  OVLDICFILEINFO info;
  for (const LIVEROW& row : kLiveRows) {
    char buffer[kDicSetNameUnits * 2] = {};
    char* files[6] = {buffer, buffer, buffer, buffer, buffer, buffer};
    LIVEARGS a;
    a.value = 1;
    a.text = buffer;
    a.files = reinterpret_cast<void* const*>(files);
    EXPECT_EQ(RunLive(module, row.setter + 1, a), -1) << row.name;
    RunLive(module, row.setter, a);
  }
  EXPECT_EQ(QueryProperty(module, kQueryLiveVersion), 0);
  EXPECT_EQ(NotifyPropertyChange(module, 1, 0), -1);
  EXPECT_EQ(ClearCommitHistory(module), -1);
  EXPECT_EQ(GetDicFileInfo(module, "x.dic", &info), -1);
  EXPECT_EQ(GetDicFileTitle(module, "x.dic", title), -1);
  EXPECT_TRUE(module.sent.empty());
}

// A value the value word cannot carry, or -1 (which would only ask), is not sent; an unanswered
// escape answers -1.
TEST(OvralibTableTest, ValuesTheBlockCannotCarryAreNotSent) {
  FakeModule module;
  for (int value : {-1, 32768, -32769, 70000}) {
    LIVEARGS a;
    a.value = value;
    EXPECT_EQ(RunLive(module, 18, a), -1) << value;
  }
  EXPECT_TRUE(module.sent.empty());
  LIVEARGS a;
  a.value = -2;
  RunLive(module, 18, a);
  EXPECT_EQ(module.sent.size(), 1u);
  module.answers = false;
  EXPECT_EQ(RunLive(module, 19, LIVEARGS()), -1);
}

TEST(OvralibTableTest, TheVersionQueryAnswersTheMajorVersionOfTheModule) {
  FakeModule module;
  struct Case {
    uint16_t word;
    uint32_t what;
    bool answers;
    intptr_t expected;
  } cases[] = {
      {0xD012, kQueryLiveVersion, true, 13},
      {0xD000, kQueryLiveVersion, true, 13},
      {0xC0FF, kQueryLiveVersion, true, 12},
      {0xD012, 0x10001, true, 0},
      {0xD012, 0, true, 0},
      {0xD012, kQueryLiveVersion, false, 0},
  };
  for (const Case& c : cases) {
    module.versionWord = c.word;
    module.answers = c.answers;
    module.sent.clear();
    EXPECT_EQ(QueryProperty(module, c.what), c.expected) << std::hex << c.word << " " << c.what;
    if (c.what == kQueryLiveVersion) {
      ASSERT_EQ(module.sent.size(), 1u);
      EXPECT_EQ(module.sent[0].code, kEscCommand + kSubVersion);
    }
  }
}

TEST(OvralibTableTest, RequestsGoToTheModulesSubFunctions) {
  FakeModule module;
  EXPECT_EQ(NotifyPropertyChange(module, 0x0001, 3), 0);
  EXPECT_EQ(ClearCommitHistory(module), 0);
  OVLDICFILEINFO info = {};
  char16_t title[kDicTitleUnits];
  EXPECT_EQ(GetDicFileInfo(module, "a.dic", &info), 0);
  EXPECT_EQ(GetDicFileTitle(module, "a.dic", title), 0);
  ASSERT_EQ(module.sent.size(), 4u);
  EXPECT_EQ(module.sent[0].code, kEscCommand + kSubReload);
  EXPECT_EQ(module.sent[1].code, kEscCommand + kSubClearHistory);
  EXPECT_EQ(module.sent[2].code, kEscCommand + kCmdInspectDic);
  EXPECT_EQ(module.sent[3].code, kEscCommand + kCmdGetDicTitle);
  EXPECT_EQ(GetDicFileInfo(module, nullptr, &info), -1);
  EXPECT_EQ(GetDicFileTitle(module, "a.dic", nullptr), -1);
  EXPECT_EQ(module.sent.size(), 4u);
}

}  // namespace
