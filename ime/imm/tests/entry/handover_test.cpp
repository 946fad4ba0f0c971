// Characters and texts handed from another process through the settings block: the target the
// active context notes, the sender's two ways (foreground switch or a message to the target's UI
// window) and what the target's context commits when it becomes active.
#include <cstring>
#include <string>

#include "common/imeesc.h"
#include "common/settings_block.h"
#include "ime/imm/entry_system.h"
#include "ime/imm/handover.h"
#include "ime/imm/ime_entry.h"
#include "ime/imm/ime_escape.h"
#include "ime/imm/tests/context/imc_fixture.h"

namespace imc_test {

namespace {

using namespace ovra::imm;

// A window system with one focused window and a record of the foreground switches.
class TestSystem : public CEntrySystem {
 public:
  WndHandle FocusWindow() override { return focus; }
  WndHandle ForegroundWindow() override { return foreground; }
  void SetForegroundWindow(WndHandle w) override {
    foreground = w;
    switches.push_back(w);
  }
  uint32_t CurrentProcessId() override { return pid; }
  WndHandle ProcessUiWindow() override { return ui; }

  WndHandle focus = nullptr, foreground = nullptr, ui = nullptr;
  uint32_t pid = 100;
  std::vector<WndHandle> switches;
};

class HandoverTest : public ImcTest {
 protected:
  void SetUp() override {
    ImcTest::SetUp();
    SetEntrySystem(&system_);
    ovra::SETTINGSBLOCK* sb = Settings();
    std::memset(&sb->handover, 0, sizeof sb->handover);
    std::memset(&sb->stringBox, 0, sizeof sb->stringBox);
    std::memset(&sb->escText, 0, sizeof sb->escText);
    sb->opt.paletteSendMode = 0;
  }
  void TearDown() override {
    SetEntrySystem(nullptr);
    Settings()->opt.paletteSendMode = 0;
    ImcTest::TearDown();
  }
  // A selected, open context whose window is live and focused.
  ImcHandle ActiveContext() {
    ImcHandle himc = Select();
    port_.Raw(himc)->fOpen = 1;
    port_.liveWindows.push_back(port_.Raw(himc)->hWnd);
    system_.focus = port_.Raw(himc)->hWnd;
    return himc;
  }
  std::u16string Result(ImcHandle himc) {
    const uint8_t* h = Comp(himc) + ovra::kCompWideHeaderAt;
    const auto* cs = reinterpret_cast<const ovra::IMCCOMPSTR*>(h);
    return std::u16string(reinterpret_cast<const char16_t*>(h + cs->dwResultStrOffset),
                          cs->dwResultStrLen / 2);
  }
  TestSystem system_;
};

TEST_F(HandoverTest, ACharacterFromThePaletteIsCommittedWhenTheTargetBecomesActive) {
  ImcHandle himc = ActiveContext();
  ASSERT_EQ(EntryImeSetActiveContext(himc, true), 1);
  ovra::SETTINGSBLOCK* sb = Settings();
  EXPECT_EQ(sb->handover.target, uint32_t(reinterpret_cast<uintptr_t>(port_.Raw(himc)->hWnd)));

  // The palette's process sends: the target is brought forward and the foreground given back.
  system_.pid = 200;
  system_.foreground = reinterpret_cast<WndHandle>(uintptr_t(0x9000));
  const char16_t ch[] = u"漢";
  ESCSENDCHAR r = {ch, nullptr, "MS Mincho"};
  EXPECT_EQ(EntryImeEscape(nullptr, ovra::IMEESC_SENDCHAR, &r), 1);
  ASSERT_EQ(system_.switches.size(), 2u);
  EXPECT_EQ(system_.switches[0], port_.Raw(himc)->hWnd);
  EXPECT_EQ(system_.switches[1], reinterpret_cast<WndHandle>(uintptr_t(0x9000)));
  EXPECT_EQ(sb->handover.switching, 0);
  EXPECT_EQ(sb->handover.ch, u'漢');

  // The target's process applies it on activation, once.
  system_.pid = 100;
  TakeMessages();
  ASSERT_EQ(EntryImeSetActiveContext(himc, true), 1);
  EXPECT_EQ(Result(himc), u"漢");
  EXPECT_EQ(sb->handover.ch, 0);
  EXPECT_EQ(sb->handover.face[0], 0);
}

TEST_F(HandoverTest, AMessageToAVanishedUiWindowDropsTheCharacter) {
  ImcHandle himc = ActiveContext();
  EntryImeSetActiveContext(himc, true);
  ovra::SETTINGSBLOCK* sb = Settings();
  sb->opt.paletteSendMode = 1;
  sb->handover.uiWnd = 0x7777;  // not a window any more
  const char16_t ch[] = u"字";
  ESCSENDCHARW r = {ch, nullptr};
  EXPECT_EQ(EntryImeEscape(nullptr, ovra::IMEESC_SENDCHARW, &r), 1);
  EXPECT_EQ(sb->handover.ch, 0);
  EXPECT_TRUE(system_.switches.empty());
  EXPECT_TRUE(port_.posted.empty());
}

TEST_F(HandoverTest, WithoutALiveTargetNothingIsHandedOver) {
  ovra::SETTINGSBLOCK* sb = Settings();
  sb->handover.target = 0x5555;
  sb->handover.prevTarget = 0x6666;
  const char16_t ch[] = u"字";
  ESCSENDCHARW r = {ch, nullptr};
  EXPECT_EQ(EntryImeEscape(nullptr, ovra::IMEESC_SENDCHARW, &r), 1);
  EXPECT_EQ(sb->handover.ch, 0);
  EXPECT_TRUE(system_.switches.empty());
}

TEST_F(HandoverTest, AnEscapeTextGoesOnlyToTheWindowItNames) {
  ImcHandle a = ActiveContext();
  ImcHandle b = ActiveContext();
  ovra::SETTINGSBLOCK* sb = Settings();
  const std::u16string longText(150, u'あ');
  ESCSENDTEXT r = {longText.c_str(), nullptr, port_.Raw(b)->hWnd};
  EXPECT_EQ(EntryImeEscape(nullptr, ovra::IMEESC_SENDTEXT, &r), 1);
  EXPECT_EQ(sb->escText.textEnd, 0);  // cut to 100 units and terminated
  // Another context's activation leaves it waiting.
  system_.focus = port_.Raw(a)->hWnd;
  EntryImeSetActiveContext(a, true);
  EXPECT_EQ(sb->escText.text[0], u'あ');
  system_.focus = port_.Raw(b)->hWnd;
  EntryImeSetActiveContext(b, true);
  EXPECT_EQ(Result(b), std::u16string(100, u'あ'));
  EXPECT_EQ(sb->escText.text[0], 0);
  EXPECT_EQ(sb->escText.target, 0u);
}

TEST_F(HandoverTest, TheSendersOwnProcessNeverBecomesATarget) {
  ImcHandle himc = ActiveContext();
  ovra::SETTINGSBLOCK* sb = Settings();
  EXPECT_EQ(EntryImeEscape(nullptr, ovra::IMEESC_REGISTERCLIENT, nullptr), 1);
  EXPECT_EQ(sb->handover.paletteProcess, 100u);
  EntryImeSetActiveContext(himc, true);
  EXPECT_EQ(sb->handover.target, 0u);
}

TEST_F(HandoverTest, PutStringCommitsTheCompositionBeforeTheText) {
  ImcHandle himc = ActiveContext();
  EXPECT_EQ(EntryImeEscape(himc, ovra::IMEESC_PUTSTRING, nullptr), 0);
  const char16_t text[] = u"文字列";
  EXPECT_EQ(EntryImeEscape(himc, ovra::IMEESC_PUTSTRING, const_cast<char16_t*>(text)), 1);
  EXPECT_EQ(Result(himc), u"文字列");
}

TEST_F(HandoverTest, DestroyAnswersByItsReservedValue) {
  EXPECT_EQ(EntryImeDestroy(0), 1);
  EXPECT_EQ(EntryImeDestroy(1), 0);
}

}  // namespace

}  // namespace imc_test
