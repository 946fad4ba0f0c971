// Sub-functions 0x900 + n: which ones the module answers itself and what each changes, which
// ones go on to the engine, and the context codes 0x815-0x838.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/imeesc.h"
#include "common/settings_block.h"
#include "ime/ce/ce_commands.h"
#include "ime/ce/ce_keys.h"
#include "ime/ce/ce_types.h"
#include "ime/imm/ime_entry.h"
#include "ime/imm/key_event.h"
#include "ime/imm/ime_escape.h"
#include "ime/imm/tests/context/imc_fixture.h"

namespace imc_test {

namespace {

using namespace ovra::imm;
using ovra::ce::CECMDPARAM;

// The engine answers every code the escapes hand on, without doing anything.
bool AnswerAll(int, ovra::ce::CCeInstance*, CECMDPARAM*, int* result) {
  *result = 1;
  return true;
}

class SubFunctionTest : public ImcTest {
 protected:
  void SetUp() override {
    ImcTest::SetUp();
    himc_ = Select();
    saved_.reset(new ovra::SETTINGSBLOCK);
    std::memcpy(saved_.get(), Settings(), sizeof *saved_);
    TakeMessages();
  }
  void TearDown() override {
    std::memcpy(Settings(), saved_.get(), sizeof *saved_);
    ImcTest::TearDown();
  }
  intptr_t Sub(int n, CECMDPARAM* p) { return EntryImeEscape(himc_, kEscSubFunction + uint32_t(n), p); }
  // The IMN_PRIVATE notices (lParam) generated since the last call.
  std::vector<intptr_t> Notices() {
    std::vector<intptr_t> out;
    for (const IMCTRANSMSG& m : TakeMessages()) {
      if (m.message == wm::kImeNotify && m.wParam == imn::kPrivate) out.push_back(m.lParam);
    }
    return out;
  }
  ovra::IMCPRIVATE* P() { return Priv(himc_); }

  ImcHandle himc_ = nullptr;
  std::unique_ptr<ovra::SETTINGSBLOCK> saved_;
};

// The value options: the old value answers; a new one is stored (as 0/1 for a switch) and its
// window is told, unless the request is -1, which only asks.
TEST_F(SubFunctionTest, ValueOptionsAnswerTheOldValueAndStoreTheNewOne) {
  using Field = int32_t* (*)(ovra::SETTINGSBLOCK*, ovra::IMCPRIVATE*);
  struct Case {
    int n;
    Field field;
    bool onOff;       // stored as 0 or 1
    intptr_t notice;  // IMN_PRIVATE lParam told of a change, -1 none
  } cases[] = {
      {1361, [](ovra::SETTINGSBLOCK* s, ovra::IMCPRIVATE*) { return &s->opt.caretModeShow; }, false, 1},
      {1362, [](ovra::SETTINGSBLOCK*, ovra::IMCPRIVATE* p) { return &p->indicatorBits; }, false, 1},
      {1363, [](ovra::SETTINGSBLOCK* s, ovra::IMCPRIVATE*) { return &s->opt.showWhenOff; }, true, 3},
      {1364, [](ovra::SETTINGSBLOCK*, ovra::IMCPRIVATE* p) { return &p->trayState; }, true, 3},
      {1382, [](ovra::SETTINGSBLOCK* s, ovra::IMCPRIVATE*) { return &s->makeDefaultConfirm; }, true, -1},
      {1384, [](ovra::SETTINGSBLOCK* s, ovra::IMCPRIVATE*) { return &s->opt.paletteBackground; }, false, 3},
      {1385, [](ovra::SETTINGSBLOCK* s, ovra::IMCPRIVATE*) { return &s->opt.greyDisabled; }, true, 3},
      {1387, [](ovra::SETTINGSBLOCK* s, ovra::IMCPRIVATE*) { return &s->opt.caretModeDetail; }, true, 3},
      {1390, [](ovra::SETTINGSBLOCK*, ovra::IMCPRIVATE* p) { return &p->tipPlacement; }, false, -1},
  };
  CommandSpy spy(&AnswerAll);
  for (const Case& k : cases) {
    int32_t* field = k.field(Settings(), P());
    *field = 5;
    CECMDPARAM p = {};
    p.nValue = 2;
    EXPECT_EQ(Sub(k.n, &p), 1) << k.n;
    EXPECT_EQ(p.nValue, 5) << k.n << ": the old value answers";
    EXPECT_EQ(*field, k.onOff ? 1 : 2) << k.n;
    const std::vector<intptr_t> told = Notices();
    if (k.notice < 0) {
      EXPECT_TRUE(told.empty()) << k.n;
    } else {
      EXPECT_EQ(told, std::vector<intptr_t>{k.notice}) << k.n;
    }
    p.nValue = 0;
    Sub(k.n, &p);
    EXPECT_EQ(*field, 0) << k.n;
    Notices();
    // -1 only asks.
    *field = 7;
    p.nValue = -1;
    Sub(k.n, &p);
    EXPECT_EQ(p.nValue, 7) << k.n;
    EXPECT_EQ(*field, 7) << k.n;
    EXPECT_TRUE(Notices().empty()) << k.n;
  }
  // Of these only 1384 goes on to the engine.
  EXPECT_EQ(spy.Log().Count(1384), 3);
  for (const Case& k : cases) {
    if (k.n != 1384) EXPECT_EQ(spy.Log().Count(k.n), 0) << k.n;
  }
}

// The palettes and bars of the context: what each answers and what a request opens.
TEST_F(SubFunctionTest, PaletteAndBarSwitches) {
  CommandSpy spy(&AnswerAll);
  CECMDPARAM p = {};
  // 1365: the guide bar; it answers closed until the context has had it.
  P()->guideBarForContext = 0;
  P()->guideBarOpen = 1;
  p.nValue = -1;
  Sub(1365, &p);
  EXPECT_EQ(p.nValue, 0);
  p.nValue = 1;
  Sub(1365, &p);
  EXPECT_EQ(P()->guideBarOpen, 1);
  EXPECT_EQ(P()->guideBarForContext, 1);
  EXPECT_EQ(Notices(), std::vector<intptr_t>{3});
  p.nValue = 0;
  Sub(1365, &p);
  EXPECT_EQ(p.nValue, 1);
  EXPECT_EQ(P()->guideBarOpen, 0);
  EXPECT_EQ(P()->guideBarForContext, 1) << "a closed bar stays the context's";
  Notices();

  // 1366 opens the click palette on its last sheet, 1383 on the sheet asked for.
  P()->clickPaletteOpen = 0;
  P()->clickSheet = 4;
  p.nValue = 1;
  Sub(1366, &p);
  EXPECT_EQ(p.nValue, 0);
  EXPECT_EQ(P()->clickPaletteOpen, 1);
  EXPECT_EQ(P()->clickSheet, -1);
  EXPECT_EQ(Notices(), std::vector<intptr_t>{3});
  p.nValue = -1;
  Sub(1366, &p);
  EXPECT_EQ(p.nValue, 1);
  EXPECT_TRUE(Notices().empty());
  p.nValue = 6;
  Sub(1383, &p);
  EXPECT_EQ(p.nValue, 1);
  EXPECT_EQ(P()->clickPaletteOpen, 1);
  EXPECT_EQ(P()->clickSheet, 6);
  EXPECT_EQ(Notices(), std::vector<intptr_t>{3});
  p.nValue = -1;
  Sub(1383, &p);
  EXPECT_EQ(P()->clickSheet, 6);
  EXPECT_TRUE(Notices().empty());

  // 1389: the handwriting palette, 2 for its full-screen form.
  P()->handwritingOpen = 0;
  P()->handwritingFullScreen = 0;
  struct Hw {
    int16_t request, answer;
    int32_t open, full;
  } hw[] = {{2, 0, 1, 1}, {1, 2, 1, 0}, {-1, 1, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}};
  for (const Hw& h : hw) {
    p.nValue = h.request;
    Sub(1389, &p);
    EXPECT_EQ(p.nValue, h.answer) << h.request;
    EXPECT_EQ(P()->handwritingOpen, h.open) << h.request;
    EXPECT_EQ(P()->handwritingFullScreen, h.full) << h.request;
  }
  EXPECT_EQ(spy.Log().Count(1365) + spy.Log().Count(1366) + spy.Log().Count(1383) +
                spy.Log().Count(1389),
            0);
}

TEST_F(SubFunctionTest, DockingOfTheBarsToAScreenEdge) {
  struct Bar {
    int n;
    int32_t ovra::IMCPRIVATE::*docked;
    int32_t ovra::IMCPRIVATE::*edge;
    int32_t ovra::IMCPRIVATE::*remembered;
  } bars[] = {
      {1367, &ovra::IMCPRIVATE::guideBarDocked, &ovra::IMCPRIVATE::guideBarEdge, &ovra::IMCPRIVATE::prevBar2Pos},
      {1368, &ovra::IMCPRIVATE::toolBarDocked, &ovra::IMCPRIVATE::toolBarEdge, &ovra::IMCPRIVATE::prevBarPos},
  };
  for (const Bar& b : bars) {
    ovra::IMCPRIVATE* priv = P();
    priv->taskbarAvailable = 1;
    priv->*b.docked = 0;
    priv->*b.edge = 3;
    priv->*b.remembered = -1;
    CECMDPARAM p = {};
    p.nValue = 1;
    p.nSub1 = 1;  // the top edge
    Sub(b.n, &p);
    EXPECT_EQ(p.nValue, 0) << b.n;
    EXPECT_EQ(p.nSub1, 3) << b.n << ": the old edge answers";
    EXPECT_EQ(priv->*b.docked, 1) << b.n;
    EXPECT_EQ(priv->*b.edge, 1) << b.n;
    EXPECT_EQ(priv->*b.remembered, -1) << b.n << ": it was not docked";
    EXPECT_EQ(Notices(), std::vector<intptr_t>{3}) << b.n;
    // An edge outside 0-3 is taken as the nearest.
    p.nValue = 1;
    p.nSub1 = 9;
    Sub(b.n, &p);
    EXPECT_EQ(priv->*b.edge, 3) << b.n;
    EXPECT_EQ(priv->*b.remembered, 1) << b.n;
    // 0x8000: back to the remembered edge.
    p.nValue = 1;
    p.nSub1 = int16_t(0x8000);
    Sub(b.n, &p);
    EXPECT_EQ(priv->*b.docked, 1) << b.n;
    EXPECT_EQ(priv->*b.edge, 1) << b.n;
    // Undocking.
    p.nValue = 0;
    p.nSub1 = 2;
    Sub(b.n, &p);
    EXPECT_EQ(priv->*b.docked, 0) << b.n;
    Notices();
    // A query changes nothing.
    p.nValue = -1;
    p.nSub1 = 0;
    Sub(b.n, &p);
    EXPECT_EQ(p.nValue, 0) << b.n;
    EXPECT_EQ(p.nSub1, 2) << b.n;
    EXPECT_TRUE(Notices().empty()) << b.n;
    // Without a task bar only undocking is taken.
    priv->taskbarAvailable = 0;
    p.nValue = 1;
    p.nSub1 = 0;
    Sub(b.n, &p);
    EXPECT_EQ(p.nValue, -1) << b.n;
    EXPECT_EQ(priv->*b.docked, 0) << b.n;
    priv->taskbarAvailable = 1;
  }
  // 1369: the task bar goes away: both bars leave their edges, and the engine is told.
  CommandSpy spy(&AnswerAll);
  P()->toolBarDocked = 1;
  P()->guideBarDocked = 0;
  CECMDPARAM p = {};
  p.nValue = 0;
  EXPECT_EQ(Sub(1369, &p), 1);
  EXPECT_EQ(P()->taskbarAvailable, 0);
  EXPECT_EQ(P()->toolBarDocked, 0);
  EXPECT_EQ(Notices(), std::vector<intptr_t>{3});
  EXPECT_EQ(spy.Log().Count(1369), 1);
  p.nValue = 1;
  Sub(1369, &p);
  EXPECT_EQ(P()->taskbarAvailable, 1);
  EXPECT_TRUE(Notices().empty()) << "nothing was docked";
  p.nValue = -1;
  Sub(1369, &p);
  EXPECT_EQ(P()->taskbarAvailable, 1);
}

TEST_F(SubFunctionTest, AnswersOfTheModuleItself) {
  CommandSpy spy(&AnswerAll);
  ovra::SETTINGSBLOCK* sb = Settings();
  CECMDPARAM p = {};
  // 1283: the display colour table; 1284: the module's version word.
  p.nValue = 9;
  EXPECT_EQ(Sub(1283, &p), 1);
  EXPECT_EQ(p.pBuf[0], static_cast<void*>(sb->colors));
  EXPECT_EQ(p.nValue, 0);
  sb->moduleVersion = 0x1234;
  EXPECT_EQ(Sub(1284, &p), 1);
  EXPECT_EQ(p.nValue, 0x1234);
  // 1281 and 1282 set and clear the escape flag and go on to the engine.
  P()->escFlag = 0;
  EXPECT_EQ(Sub(1281, &p), 1);
  EXPECT_EQ(P()->escFlag, 1);
  EXPECT_EQ(Sub(1282, &p), 1);
  EXPECT_EQ(P()->escFlag, 0);
  EXPECT_EQ(spy.Log().Count(1281), 1);
  EXPECT_EQ(spy.Log().Count(1282), 1);
  // 1297 asks every process for a reload and goes on to the engine.
  sb->opt.reloadRequest = 0;
  EXPECT_EQ(Sub(1297, &p), 1);
  EXPECT_EQ(sb->opt.reloadRequest, 1);
  EXPECT_EQ(spy.Log().Count(1297), 1);
  // 178 answers the colours itself only for table 5; other tables are the engine's.
  p.nSub1 = 4;
  EXPECT_EQ(Sub(178, &p), 1);
  EXPECT_EQ(spy.Log().Count(178), 1);
  p.nSub1 = 0;
  // 1388 empties both history rings and tells the string box.
  sb->history[0].writePos = 40;
  sb->history[1].writePos = 30;
  sb->stringBox.historyChanged = 0;
  EXPECT_EQ(Sub(1388, &p), 1);
  EXPECT_EQ(sb->history[0].writePos, 0);
  EXPECT_EQ(sb->history[1].writePos, 0);
  EXPECT_EQ(sb->stringBox.historyChanged, 1);
  // 1391 moves the tool bar and keeps its place.
  p.nSub1 = 120;
  p.nSub2 = -30;
  EXPECT_EQ(Sub(1391, &p), 1);
  EXPECT_EQ(port_.Raw(himc_)->ptStatusWndPos.x, 120);
  EXPECT_EQ(port_.Raw(himc_)->ptStatusWndPos.y, -30);
  EXPECT_EQ(sb->toolbar.palettePos[0], 120);
  EXPECT_EQ(sb->toolbar.palettePos[1], -30);
  // 1347 starts the dictionary cutter from the install folder.
  port_.programs.clear();
  p.nValue = 5;
  EXPECT_EQ(Sub(1347, &p), 1);
  EXPECT_EQ(p.nValue, 0);
  ASSERT_EQ(port_.programs.size(), 1u);
  EXPECT_NE(port_.programs[0].find("OVDICUTW.EXE"), std::string::npos);
  // 1379: the help file's path, 1378: a menu command; both answer 1.
  char16_t path[300] = {};
  p.pBuf[0] = path;
  p.nValue = 0;
  EXPECT_EQ(Sub(1379, &p), 1);
  EXPECT_EQ(p.nValue, 1);
  EXPECT_NE(std::u16string(path), u"");
  p.pBuf[0] = nullptr;
  p.nValue = 0;
  EXPECT_EQ(Sub(1378, &p), 1);
  EXPECT_EQ(p.nValue, 1);
  // 1377 answers the menu items' count (none from a process without windows).
  p.nValue = 3;
  EXPECT_EQ(Sub(1377, &p), 1);
  EXPECT_EQ(p.nValue, 0);
  // 1376 needs a reconversion record that holds together.
  p.pBuf[0] = nullptr;
  EXPECT_EQ(Sub(1376, &p), 0);
  // 1360: document feed, on and off, -1 only asks.
  struct Feed {
    int16_t request, answer;
  } feed[] = {{1, -2}, {-1, 1}, {-1, 1}, {0, 1}, {-1, 0}, {-1, 0}};
  for (const Feed& f : feed) {
    p.nValue = f.request;
    EXPECT_EQ(Sub(1360, &p), 1);
    if (f.answer >= 0) EXPECT_EQ(p.nValue, f.answer) << f.request;
  }
  // Nothing of these went to the engine but the forwarded ones above.
  for (int n : {1283, 1284, 1388, 1391, 1347, 1379, 1378, 1377, 1376, 1360}) {
    EXPECT_EQ(spy.Log().Count(n), 0) << n;
  }
  // A sub-function the module does not know goes on to the engine as it is.
  p.nValue = 11;
  EXPECT_EQ(Sub(1000, &p), 1);
  EXPECT_EQ(spy.Log().Count(1000), 1);
}

// What the last key command carried (the mouse code or the requested character).
uint16_t g_mouseCode = 0, g_requestChar = 0;

bool AnswerAndRecord(int code, ovra::ce::CCeInstance*, CECMDPARAM* block, int* result) {
  if (block != nullptr && (code == ovra::ce::CECMD_KEY || code == ovra::ce::CECMD_KEY_REFRESH)) {
    std::memcpy(&g_mouseCode, reinterpret_cast<const uint8_t*>(block) + 4, 2);
    g_requestChar = block->wRequestChar;
  }
  *result = 1;
  return true;
}

// The context codes: each reaches the engine as its own command with the value it carries.
TEST_F(SubFunctionTest, ContextCodesReachTheEngineAsTheirCommands) {
  CommandSpy spy(&AnswerAndRecord);
  namespace ce = ovra::ce;
  constexpr int16_t kAny = INT16_MIN;
  struct Case {
    uint32_t code;
    uintptr_t value;
    int command;      // the one engine command it becomes
    uint16_t key;     // its key code, 0xFFFF: not checked
    int16_t carried;  // the value it carries, kAny: not checked
  } cases[] = {
      {ovra::IMEESC_SETINPUTMODE, 3, ce::CECMD_INPUT_MODE, 0xFFFF, 3},
      {ovra::IMEESC_SETINPUTMODE2, 2, ce::CECMD_INPUT_MODE, 0xFFFF, 2},
      {ovra::IMEESC_SETROMAJI, 0, ce::CECMD_KANJI_INPUT_MODE, 0xFFFF, 1},
      {ovra::IMEESC_SETROMAJI, 1, ce::CECMD_KANJI_INPUT_MODE, 0xFFFF, 0},
      {ovra::IMEESC_SETBASEDICSET, 3, ce::CECMD_BASE_DICSET_ENABLE, 0xFFFF, 1},
      {ovra::IMEESC_SETBASEDICSET, 0, ce::CECMD_BASE_DICSET_ENABLE, 0xFFFF, 0},
      {ovra::IMEESC_SETKANJICONVMODE, 2, ce::CECMD_CONV_MODE, 0xFFFF, 2},
      {ovra::IMEESC_SETHALFINPUT, 3, ce::CECMD_HANKAKU_MODE_SWITCH, 0xFFFF, 3},
      {ovra::IMEESC_SETPUNCTSTYLE, 5, ce::CECMD_KUTOUTEN_MODE, 0xFFFF, 1},
      {ovra::IMEESC_SETPUNCTSTYLE, 0, ce::CECMD_KUTOUTEN_MODE, 0xFFFF, 0},
      {ovra::IMEESC_SETOKURIGANA, 2, ce::CECMD_OKURI_MODE, 0xFFFF, 2},
      {ovra::IMEESC_SETCODESYSTEM, 1, ce::CECMD_CODE_SYSTEM, 0xFFFF, 1},
      {ovra::IMEESC_SETCOLLOQUIAL, 4, ce::CECMD_KOUGO_MODE, 0xFFFF, 1},
      {ovra::IMEESC_SETCOLLOQUIAL, 0, ce::CECMD_KOUGO_MODE, 0xFFFF, 0},
      {ovra::IMEESC_EXECFUNCTION, 29, ce::CECMD_KEY, 0x300 + 29, kAny},
      {ovra::IMEESC_SETCODELISTPOS, 0x12345, ce::CECMD_CODE_LIST_POS, 0xFFFF, 0x2345},
      {ovra::IMEESC_PUTCHAR, 0x41, ce::CECMD_KEY, ce::kKeyCharRequest, kAny},
      {ovra::IMEESC_SETVERTICAL, 1, ce::CECMD_ALT_KEYTABLE, 0xFFFF, 1},
      {ovra::IMEESC_SETVERTICAL, 2, ce::CECMD_ALT_KEYTABLE, 0xFFFF, 0},
      {ovra::IMEESC_SETCOMPOUNDDETAIL, 3, ce::CECMD_COMPOUND_DETAIL, 0xFFFF, 3},
      {ovra::IMEESC_SHOWMESSAGE, 7, ce::CECMD_SHOW_MESSAGE, 0xFFFF, 7},
      {ovra::IMEESC_KEYREFRESH, 0x42, ce::CECMD_KEY_REFRESH, ce::kKeyCharRequest, kAny},
  };
  for (const Case& k : cases) {
    spy.Log().entries.clear();
    g_requestChar = 0;
    EXPECT_EQ(EntryImeEscape(himc_, k.code, reinterpret_cast<void*>(k.value)), 1)
        << std::hex << k.code;
    int n = 0;
    for (const CommandLog::Entry& e : spy.Log().entries) {
      if (e.code != k.command) continue;
      ++n;
      if (k.key != 0xFFFF) EXPECT_EQ(e.keyCode, k.key) << std::hex << k.code;
      if (k.carried != kAny) EXPECT_EQ(e.value, k.carried) << std::hex << k.code << " " << k.value;
    }
    EXPECT_EQ(n, 1) << std::hex << k.code << " " << k.value;
    if (k.key == ce::kKeyCharRequest) EXPECT_EQ(g_requestChar, k.value) << std::hex << k.code;
  }
  // The vertical switch is also kept in the context as it was given.
  EntryImeEscape(himc_, ovra::IMEESC_SETVERTICAL, reinterpret_cast<void*>(uintptr_t(2)));
  EXPECT_EQ(P()->vertical, 2);

  // 0x821-0x82A: the mouse messages in their order, with the key states in the top byte, the
  // flag in the third and the position in the low word.
  const uint32_t messages[10] = {wm::kLButtonDown, 0x0204, 0x0207, 0x0202, 0x0205,
                                 0x0208, wm::kLButtonDblClk, 0x0206, 0x0209, wm::kMouseMove};
  for (uint32_t i = 0; i < 10; ++i) {
    const uint32_t value = (uint32_t(kMkShift) << 24) | (1u << 16) | 7u;
    const uint16_t expected =
        CWinMouseEvent(messages[i], kMkShift, 7, 1).nGetMouseCode();
    spy.Log().entries.clear();
    g_mouseCode = 0;
    EXPECT_EQ(EntryImeEscape(himc_, ovra::IMEESC_MOUSEEVENT + i, reinterpret_cast<void*>(uintptr_t(value))), 1);
    if (expected == 0xFFFF) {
      EXPECT_EQ(spy.Log().Count(ce::CECMD_KEY), 0) << i;
      continue;
    }
    EXPECT_EQ(spy.Log().Count(ce::CECMD_KEY, ce::kKeyMouse), 1) << i;
    EXPECT_EQ(g_mouseCode, expected) << i;
  }

  // The candidate window's flag goes in and comes back; the titles are kept per process.
  int32_t state = -1;
  EntryImeEscape(himc_, ovra::IMEESC_SETCTRLSTATE, reinterpret_cast<void*>(uintptr_t(1)));
  EXPECT_EQ(EntryImeEscape(himc_, ovra::IMEESC_GETCTRLSTATE, &state), 1);
  EXPECT_EQ(state, 1);
  EntryImeEscape(himc_, ovra::IMEESC_SETCTRLSTATE, nullptr);
  EntryImeEscape(himc_, ovra::IMEESC_GETCTRLSTATE, &state);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(EntryImeEscape(himc_, ovra::IMEESC_SETCANDTITLE, const_cast<char*>("0123456789abcdefXYZ")), 1);
  EXPECT_STREQ(ProcessEntryState().candTitle, "0123456789abcdef");
  EXPECT_EQ(EntryImeEscape(himc_, ovra::IMEESC_SETHOSTIMENAME, const_cast<char*>("HOST.IME")), 1);
  EXPECT_STREQ(ProcessEntryState().hostImeName, "HOST.IME");
  EntryImeEscape(himc_, ovra::IMEESC_SETHOSTIMENAME, nullptr);
  EXPECT_STREQ(ProcessEntryState().hostImeName, "");
  // Codes that need their data refuse without it.
  EXPECT_EQ(EntryImeEscape(himc_, ovra::IMEESC_PUTSTRING, nullptr), 0);
  EXPECT_EQ(EntryImeEscape(himc_, ovra::IMEESC_CONVERTTEXT, nullptr), 0);
  // Codes between the served ranges are refused.
  for (uint32_t code : {0x81Eu, 0x81Fu}) {
    EXPECT_EQ(EntryImeEscape(himc_, code, nullptr), 0) << std::hex << code;
  }
}

}  // namespace

}  // namespace imc_test
