// The engine instance linked directly: creation from an open block, the option protocol, the
// mode commands, key look-up, messages, the instance services and typed input to reading.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_keys.h"
#include "ime/ce/tests/ce_dictionary_support.h"
#include "ime/ce/tests/ce_instance_support.h"
#include "ime/core/bunsetsu_checker.h"
#include "ime/core/conv_driver.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"

namespace {

using namespace ovra::ce;
using ovra::ce::testing_support::OpenSystemDictionary;
using ovra::ce::testing_support::Yomi;

using cetest::Cmd;
using cetest::Open;
using cetest::OpenBlock;
using cetest::Query;

// Creation and defaults -------------------------------------------------------------------------

TEST(CCeInstanceTest, AllOnesBlockGivesTheDefaults) {
  auto ce = Open();
  ASSERT_TRUE(ce);
  EXPECT_EQ(ce->ceState, kStateOff);
  EXPECT_EQ(ce->pRomajiTable->GetCount(), 245);
  struct Case {
    int code;
    int16_t value;
  } cases[] = {
      {CECMD_SPACE_KEY, 15},        {CECMD_ROMAJI_RECOVER, 2},    {CECMD_LOOKAHEAD, 1},
      {CECMD_AUTO_COMMIT, 1},       {CECMD_CANDLIST_AFTER, 2},    {CECMD_CAND_END_NOTICE, 1},
      {CECMD_ERROR_MESSAGE, 1},     {CECMD_ERROR_BEEP, 1},        {CECMD_INPUT_ASSIST, 1},
      {CECMD_ROMAJI_REPAIR, 7},     {CECMD_KANA_REPAIR, 7},       {CECMD_AUTO_REPLACE, 15},
      {CECMD_KOUSEI, 1},            {CECMD_KOUSEI_JOSHI, 15},     {CECMD_KOUSEI_RANUKI, 1},
      {CECMD_KOUSEI_BUNTAI, 0},     {CECMD_COMMENT_POS, 0},       {CECMD_KUTOUTEN_CONV, 0},
      {CECMD_KUTOUTEN_CONV_KIND, 13}, {CECMD_DEEP_ANALYSIS, 1},   {CECMD_AUTO_KANALOCK, 1},
      {CECMD_SPACE_ZENKAKU, 7},     {CECMD_FIXED_INPUT_COMMIT, 0}, {CECMD_HANKAKU_KANALOCK, 1},
      {CECMD_SHIFT_SPACE_ZENKAKU, 24}, {CECMD_URL_TRIGGER, 0},    {CECMD_WORD_COMMENT, 1},
      {CECMD_COMPLETION_ADD, 1},    {CECMD_POSTCONV_ADD, 0},      {CECMD_KANA_ALPHA_ADD, 0},
      {CECMD_PREDICT_SHOW, 1},      {CECMD_PREDICT_FREQ, 0},      {CECMD_MODE_KEYS, 1},
      {CECMD_KUTOUTEN_STYLE, 15},   {CECMD_KUTOUTEN_MODE, 1},     {CECMD_ALT_KEYTABLE, 0},
      {CECMD_GET_INPUT_MODE, 1},    {CECMD_QUERY_32, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Query(*ce, c.code), c.value) << "command " << c.code;
  // Tool bit 11 (the concept-navigation function) is always switched on.
  EXPECT_EQ(Query(*ce, CECMD_TOOL_ENABLE, 11), 1);
  EXPECT_EQ(Query(*ce, CECMD_TOOL_ENABLE, 1), 0);
  EXPECT_EQ(ce->pContext->optRomajiAuto, 1u);
  EXPECT_EQ(ce->maxInputChars, 100);
  for (int f = 0; f < 256; ++f) EXPECT_TRUE(ce->CeIsFunctionEnabled(f));
}

TEST(CCeInstanceTest, OpenBlockFieldsWithinBounds) {
  OpenBlock o;
  o.Word(openp::kCandListAfter, 5).Byte(openp::kSpaceKey, 31).Word(openp::kInputChars, 90);
  o.Byte(openp::kConvMode, 2).Byte(openp::kRomajiRecover, 0).Word(openp::kKouseiRanuki, 2);
  o.Byte(openp::kCodeSystem, 0).Word(openp::kUrlHttp, 0).Byte(openp::kToolEnable + 2, 1);
  o.b[openp::kKanjiLock] = 1, o.b[openp::kKanjiLock + 1] = o.b[openp::kKanjiLock + 2] = o.b[openp::kKanjiLock + 3] = 0;
  auto ce = Open(o);
  ASSERT_TRUE(ce);
  EXPECT_EQ(Query(*ce, CECMD_CANDLIST_AFTER), 5);
  EXPECT_EQ(Query(*ce, CECMD_SPACE_KEY), 31);
  EXPECT_EQ(ce->optInputChars, 90);
  EXPECT_EQ(ce->pContext->convMode, 2);
  EXPECT_EQ(ce->pContext->optRomajiAuto, 0u);
  EXPECT_EQ(Query(*ce, CECMD_KOUSEI_RANUKI), 2);
  EXPECT_EQ(ce->codeSystem, 1);  // Shift-JIS in the block is 1 inside
  EXPECT_EQ(Query(*ce, CECMD_URL_TRIGGER), 2);
  EXPECT_EQ(Query(*ce, CECMD_TOOL_ENABLE, 3), 1);
  EXPECT_FALSE(ce->CeIsFunctionEnabled(68));
  EXPECT_FALSE(ce->CeIsFunctionEnabled(81));
  EXPECT_EQ(Query(*ce, CECMD_KANJI_INPUT_MODE), -1);  // locked: only romaji may be asked for

  // Values outside their bounds keep the defaults.
  OpenBlock bad;
  bad.Word(openp::kCandListAfter, 300).Byte(openp::kSpaceKey, 32).Word(openp::kInputChars, 29);
  bad.Byte(openp::kConvMode, 3).Word(openp::kKouseiRanuki, 3);
  auto ce2 = Open(bad);
  ASSERT_TRUE(ce2);
  EXPECT_EQ(Query(*ce2, CECMD_CANDLIST_AFTER), 2);
  EXPECT_EQ(Query(*ce2, CECMD_SPACE_KEY), 15);
  EXPECT_EQ(ce2->optInputChars, 100);
  EXPECT_EQ(ce2->pContext->convMode, 0);
  EXPECT_EQ(Query(*ce2, CECMD_KOUSEI_RANUKI), 1);
}

// The option protocol -------------------------------------------------------------------------

TEST(CCeInstanceTest, OptionProtocol) {
  auto ce = Open();
  ASSERT_TRUE(ce);
  // A byte option takes the low byte; a word option compares the whole value.
  EXPECT_EQ(Cmd(*ce, CECMD_LOOKAHEAD, 256).nValue, 1);
  EXPECT_EQ(Query(*ce, CECMD_LOOKAHEAD), 0);
  EXPECT_EQ(Cmd(*ce, CECMD_COMMENT_POS, 256).nValue, -1);
  EXPECT_EQ(Cmd(*ce, CECMD_CANDLIST_AFTER, 255).nValue, 2);
  EXPECT_EQ(Cmd(*ce, CECMD_CANDLIST_AFTER, 256).nValue, -1);
  EXPECT_EQ(Query(*ce, CECMD_CANDLIST_AFTER), 255);
  EXPECT_EQ(Cmd(*ce, CECMD_KOUSEI_RANUKI, 3).nValue, -1);
  EXPECT_EQ(Cmd(*ce, CECMD_KOUSEI_RANUKI, 2).nValue, 1);
  // The automatic romaji recovery follows its option.
  EXPECT_EQ(Cmd(*ce, CECMD_ROMAJI_RECOVER, 1).nValue, 2);
  EXPECT_EQ(ce->pContext->optRomajiAuto, 0u);
  Cmd(*ce, CECMD_ROMAJI_RECOVER, 2);
  EXPECT_EQ(ce->pContext->optRomajiAuto, 1u);
  // Busy: only the options that allow it change while a conversion is in progress.
  ce->ceState = kStateCompose;
  ce->ceSubState = 2;
  EXPECT_EQ(Cmd(*ce, CECMD_SPACE_KEY, 31).nValue, 15);
  EXPECT_EQ(Cmd(*ce, CECMD_AUTO_COMMIT, 0).nValue, -1);
  EXPECT_EQ(Query(*ce, CECMD_AUTO_COMMIT), 1);
  EXPECT_EQ(Cmd(*ce, CECMD_CONV_MODE, 1).nValue, -1);
  ce->ceState = kStateInput;
  EXPECT_EQ(Cmd(*ce, CECMD_AUTO_COMMIT, 0).nValue, 1);
  // Codes that always answer -1, codes that answer 0, and codes no handler takes.
  for (int code : {52, 53, 54, 115, 116, 117, 257, 258, 272, 273, 274}) {
    EXPECT_EQ(Cmd(*ce, code, 5).nValue, -1) << code;
  }
  EXPECT_EQ(Cmd(*ce, CECMD_QUERY_32, 7).nValue, 0);
  const CECMDPARAM nop = Cmd(*ce, CECMD_NOP_289, 7);
  EXPECT_EQ(nop.nValue, 0);
  EXPECT_EQ(nop.fFilled, 1);
  const CECMDPARAM unknown = Cmd(*ce, 700, 77);
  EXPECT_EQ(unknown.nValue, 77);
  EXPECT_EQ(unknown.fFilled, 0);
}

// Open, close and modes ------------------------------------------------------------------------

TEST(CCeInstanceTest, OpenAndClose) {
  auto ce = Open();
  ASSERT_TRUE(ce);
  CECMDPARAM closed = Cmd(*ce, CECMD_CLOSE, 0);
  EXPECT_EQ(closed.wStatus, 0);
  CECMDPARAM first = Cmd(*ce, CECMD_OPEN, 0);
  EXPECT_EQ(first.nValue, 0);
  EXPECT_EQ(ce->ceState, kStateInput);
  EXPECT_EQ(first.fFilled, 1);
  EXPECT_EQ(first.wStateMode, (kStateInput << 8) | 1);
  EXPECT_TRUE(first.wChange & kChgModeText);
  const std::u16string mode(first.pModeText, 16);
  EXPECT_NE(mode.find(u"あ連Ｒ漢"), std::u16string::npos);
  CECMDPARAM second = Cmd(*ce, CECMD_OPEN, 0);
  EXPECT_EQ(second.wStatus, 1);
  EXPECT_EQ(second.nValue, 1);
  // Close keeps the input mode for the next open.
  Cmd(*ce, CECMD_INPUT_MODE, 2);
  EXPECT_EQ(ce->ceState, kStateHankaku);
  Cmd(*ce, CECMD_CLOSE, 0);
  EXPECT_EQ(ce->ceState, kStateOff);
  EXPECT_EQ(Query(*ce, CECMD_INPUT_MODE), 0);  // off
  Cmd(*ce, CECMD_OPEN, 0);
  EXPECT_EQ(ce->ceState, kStateHankaku);
  EXPECT_EQ(Query(*ce, CECMD_INPUT_MODE), 2);
}

TEST(CCeInstanceTest, ModeCommands) {
  auto ce = Open();
  ASSERT_TRUE(ce);
  Cmd(*ce, CECMD_OPEN, 0);
  // Code input becomes symbol input when the host prefers the symbol table.
  ce->hostPrefA = 0x8;
  Cmd(*ce, CECMD_INPUT_MODE, 3);
  EXPECT_EQ(ce->ceState, kStateSymbol);
  EXPECT_EQ(Query(*ce, CECMD_INPUT_MODE), 4);
  ce->hostPrefA = 0;
  Cmd(*ce, CECMD_INPUT_MODE, 3);
  EXPECT_EQ(ce->ceState, kStateCode);
  EXPECT_EQ(Cmd(*ce, CECMD_INPUT_MODE, 5).nValue, -1);
  Cmd(*ce, CECMD_INPUT_MODE, 1);
  // The punctuation mode toggles the style and always reads 1.
  EXPECT_EQ(Cmd(*ce, CECMD_KUTOUTEN_STYLE, 12).nValue, 15);
  Cmd(*ce, CECMD_KUTOUTEN_MODE, 0);
  EXPECT_EQ(ce->pShared->kutoutenStyle, 3);
  EXPECT_EQ(Query(*ce, CECMD_KUTOUTEN_MODE), 1);
  Cmd(*ce, CECMD_KUTOUTEN_MODE, 0);
  EXPECT_EQ(ce->pShared->kutoutenStyle, 12);
  // Alphabet input is for romaji input only.
  Cmd(*ce, CECMD_KANJI_INPUT_MODE, 1);
  EXPECT_EQ(Cmd(*ce, CECMD_CHAR_KIND, 11).nValue, -1);
  Cmd(*ce, CECMD_KANJI_INPUT_MODE, 0);
  EXPECT_EQ(Cmd(*ce, CECMD_CHAR_KIND, 11).nValue, 1);
  EXPECT_EQ(Query(*ce, CECMD_CHAR_KIND), 11);
  EXPECT_EQ(Cmd(*ce, CECMD_CHAR_KIND, 8).nValue, 11);
  EXPECT_EQ(ce->fixedKind, 0x04);
  EXPECT_EQ(ce->fAlphaInput, 0);
  EXPECT_EQ(Cmd(*ce, CECMD_CHAR_KIND, 13).nValue, -1);
  // Slots.
  EXPECT_EQ(Cmd(*ce, CECMD_WORD_SLOT_A, 0, 0, 4).nValue, -1);
  CECMDPARAM p = {};
  p.nValue = 0;
  p.nSub2 = 1;
  p.nSub3 = 0x120;
  ce->CeCommand(CECMD_WORD_SLOT_A, &p);
  EXPECT_EQ(p.nValue, -2);
  EXPECT_EQ(ce->awSlotA[1], 0x120);
  // Key functions can be switched off; 256 is not one of them.
  EXPECT_EQ(Cmd(*ce, CECMD_ENABLE_FUNCTION, 0, 8).nValue, 1);
  EXPECT_FALSE(ce->CeIsFunctionEnabled(8));
  EXPECT_EQ(Cmd(*ce, CECMD_ENABLE_FUNCTION, -1, 256).nValue, -1);
  // Comment marks take at most seven units.
  char16_t mark[] = u"<<";
  EXPECT_EQ(Cmd(*ce, CECMD_COMMENT_BRACKETS, 0, 0, 0, mark).nValue, 0);
  char16_t longMark[] = u"12345678";
  Cmd(*ce, CECMD_COMMENT_BRACKETS, 0, 0, 0, longMark);
  char16_t out[9] = {};
  Cmd(*ce, CECMD_COMMENT_BRACKETS, -1, 0, 0, out);
  EXPECT_EQ(std::u16string(out), u"<<");
}

// Key look-up ---------------------------------------------------------------------------------

TEST(CCeInstanceTest, KeyLookUpByKeyState) {
  auto ce = Open();
  ASSERT_TRUE(ce);
  struct Case {
    uint16_t key;
    uint32_t state;
    int func;
  } cases[] = {
      {0x0020, kKsReading, 8},           // Space converts
      {0x0061, kKsReading, kFnCharacter},  // a letter is typed
      {0x0151, kKsReading, kFnNotForEngine},
      {0x4020, kKsReading, 8},           // Caps Lock does not matter
      {0x0359, kKsOff, kFnOnOff},        // a direct function code
      {0x0153, kKsOff, kFnOnOff},
      {0x1127, kKsOff, kFnNotForEngine},  // off: only on/off and reconversion
      {0x0560, kKsOff, kFnReconvert},
      {0x1128, kKsReading, kFnRepeatCommit},  // the repeat key of the empty state still works
      {0x0167, kKsConverted, 54},
      {0x0467, kKsConverted, 52},
      {0x0126, kKsConverted, 12},
      {0x010D, kKsAllCands, 173},
      {0x010D, kKsSymbol, 109},
      {0x011B, kKsSymbol, 224},          // the extra rows
      {0x010D, kKsSymbolList, 225},
      {0x0153, kKsCode, kFnOnOff},
      {0x0109, kKsCode, 106},            // set 0 has no Tab: set 15 is tried next
      {0x0020, kKsCode, kFnNotForEngine},  // the next symbol is for symbol input only
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ce->CeFindKeyFunction(c.key, c.state), c.func)
        << std::hex << "key " << c.key << " state " << c.state;
  }
  ce->CeDisableFunction(8);
  EXPECT_EQ(ce->CeFindKeyFunction(0x0020, kKsReading), kFnNotForEngine);
}

TEST(CCeInstanceTest, KeyStatesFollowTheEngineState) {
  auto ce = Open();
  ASSERT_TRUE(ce);
  EXPECT_EQ(ce->CeGetKeyStateIndex(), 0);
  Cmd(*ce, CECMD_OPEN, 0);
  EXPECT_EQ(ce->CeGetKeyStateIndex(), 1);
  ce->ceState = kStateCompose;
  ce->ceSubState = 1;
  EXPECT_EQ(ce->CeGetKeyState(), kKsReading);
  ce->ceSubState = 5;
  EXPECT_EQ(ce->CeGetKeyState(), kKsConverted);
  ce->specialRequest = 0x8001;
  EXPECT_EQ(ce->CeGetKeyStateIndex(), 5);
  ce->ceSubState = 9;
  ce->specialRequest = kNoRequest;
  EXPECT_EQ(ce->CeGetKeyState(), 0u);
  // The fill step reports a change of the key-state index once.
  ce->ceState = kStateInput;
  ce->ceSubState = 0;
  Cmd(*ce, CECMD_REDRAW, 0);
  ce->ceState = kStateCompose;
  ce->ceSubState = 1;
  EXPECT_TRUE(Cmd(*ce, CECMD_REDRAW, 0).wChange & kChgKeyState);
  EXPECT_FALSE(Cmd(*ce, CECMD_REDRAW, 0).wChange & kChgKeyState);
}

TEST(CCeInstanceTest, KeyTableCommands) {
  auto ce = Open();
  ASSERT_TRUE(ce);
  Cmd(*ce, CECMD_OPEN, 0);
  // On/off keys of every key state.
  uint16_t onoff[13][4];
  Cmd(*ce, CECMD_GET_ONOFF_KEYS, 0, 0, 0, onoff);
  for (int s = 0; s < 13; ++s) EXPECT_EQ(onoff[s][0], 0x0153) << s;
  // Function to keys, with and without usability.
  CECMDPARAM p = Cmd(*ce, CECMD_GET_FUNCTION_KEYS, 34);
  ASSERT_EQ(p.nValue, 0);
  EXPECT_EQ(static_cast<KEYROW*>(p.pBuf[0])->keys[0], 0x112A);
  EXPECT_EQ(Cmd(*ce, CECMD_GET_FUNCTION_KEYS, 8).nValue, 1);   // convert: not in this state
  p = Cmd(*ce, CECMD_FIND_FUNCTION_KEYS, 8);
  ASSERT_EQ(p.nValue, 0);
  EXPECT_EQ(static_cast<KEYROW*>(p.pBuf[0])->keys[0], 0x0020);
  EXPECT_EQ(Cmd(*ce, CECMD_FUNCTION_USABLE, 34).nValue, 1);
  EXPECT_EQ(Cmd(*ce, CECMD_FUNCTION_USABLE, 8).nValue, 0);
  // The function-key guide: F6 in the reading state converts to hiragana.
  p = Cmd(*ce, CECMD_GET_FKEY_GUIDE, 0);
  auto* guide = static_cast<uint16_t(*)[kGuideKeys]>(p.pBuf[0]);
  EXPECT_EQ(guide[2][5], 12);
  EXPECT_EQ(guide[2][15 + 5], kNoKey);  // Shift+F6 has no function there
  // Vertical writing: with the alternate rows Down moves the cursor forward.
  ce->ceState = kStateCompose;
  ce->ceSubState = 1;
  EXPECT_EQ(ce->CeFindKeyFunction(0x0168, kKsReading), kFnCompletion);
  Cmd(*ce, CECMD_ALT_KEYTABLE, 1);
  EXPECT_EQ(ce->CeFindKeyFunction(0x0168, kKsReading), 2);
  Cmd(*ce, CECMD_ALT_KEYTABLE, 0);
}

TEST(CCeInstanceTest, TableCommandCutsImagesToTheBlock) {
  auto ce = Open();
  ASSERT_TRUE(ce);
  std::vector<KEYROWSET> pairs(20);
  std::vector<KEYROW> rows(900);
  for (int i = 0; i < 20; ++i) pairs[i] = {uint16_t(i < 16 ? 0 : 500), uint16_t(i < 16 ? 0xFFFF : 600)};
  pairs[1] = {0, 900};  // a set past the row area must not take a walk outside it
  pairs[15] = {0, 900};
  for (int i = 0; i < 900; ++i) rows[i] = {{uint16_t(0x1000 + i), kNoKey, kNoKey, kNoKey}, 34};
  CECMDPARAM p = {};
  p.nValue = 0;
  p.nSub1 = 0;
  p.nSub2 = 20;
  p.nSub3 = 900;
  p.pBuf[0] = pairs.data();
  p.pBuf[1] = rows.data();
  ce->CeCommand(CECMD_TABLE_IO, &p);
  EXPECT_EQ(std::memcmp(ce->pShared->sets, pairs.data(), 16 * sizeof(KEYROWSET)), 0);
  EXPECT_EQ(ce->pShared->rows[799].keys[0], 0x1000 + 799);
  // Reading it back gives 16 pairs and 800 rows; what lies beyond stays as it was.
  std::vector<KEYROWSET> pairsOut(20, KEYROWSET{0xABCD, 0xABCD});
  std::vector<KEYROW> rowsOut(900, KEYROW{{0xABCD, 0, 0, 0}, 0});
  p = {};
  p.nValue = int16_t(0x8000);
  p.nSub2 = 20;
  p.nSub3 = 900;
  p.pBuf[0] = pairsOut.data();
  p.pBuf[1] = rowsOut.data();
  ce->CeCommand(CECMD_TABLE_IO, &p);
  EXPECT_EQ(pairsOut[15].end, 900);
  EXPECT_EQ(pairsOut[16].first, 0xABCD);
  EXPECT_EQ(rowsOut[799].keys[0], 0x1000 + 799);
  EXPECT_EQ(rowsOut[800].keys[0], 0xABCD);
  // Look-ups over the cut set stay inside the 800 rows.
  EXPECT_EQ(ce->CeFindKeyFunction(0x1000 + 850, kKsReading), kFnNotForEngine);
  EXPECT_EQ(ce->CeFindKeyFunction(0x1000 + 799, kKsReading), 34);
  EXPECT_EQ(TotalKeyRows(*ce->pShared), 800);
  // Other kinds are refused.
  EXPECT_EQ(Cmd(*ce, CECMD_TABLE_IO, 0, 1).nValue, -1);
}

TEST(CCeInstanceTest, TableCommandRomajiImage) {
  auto ce = Open();
  ASSERT_TRUE(ce);
  uint32_t count = 0, flags = 0;
  std::vector<uint32_t> index(96);
  std::vector<ROMAJIENTRY> entries(550);
  std::vector<uint16_t> text(3300);
  auto io = [&](int16_t value, int16_t indexCap, int16_t entryCap, int16_t textCap) {
    CECMDPARAM p = {};
    p.nValue = value;
    p.nSub1 = 2;
    p.nSub3 = indexCap;
    p.nSub4 = entryCap;
    p.nSub5 = textCap;
    p.pBuf[0] = &count;
    p.pBuf[1] = &flags;
    p.pBuf[2] = index.data();
    p.pBuf[3] = entries.data();
    p.pBuf[4] = text.data();
    ce->CeCommand(CECMD_TABLE_IO, &p);
    return p.nValue;
  };
  EXPECT_EQ(io(int16_t(0x8000), 95, 550, 3300), -1);
  EXPECT_EQ(io(int16_t(0x8000), 96, 244, 3300), -1);
  EXPECT_EQ(io(int16_t(0x8000), 96, 550, 3300), 245);
  EXPECT_EQ(count, 245u);
  // Written back after a change: the new table is taken; a damaged one is refused and the
  // table the user had stays.
  CRomajiTable edit;
  auto image = std::make_unique<ROMAJITBL>(CRomajiTable::Builtin());
  edit.Bind(image.get());
  const uint8_t key[] = {'q', 'a'}, kana[] = {0xC0};
  ASSERT_EQ(edit.AddEntry(key, 2, kana, 1, 0), 1);
  count = image->count;
  flags = image->flags;
  std::memcpy(index.data(), image->index, sizeof(image->index));
  std::memcpy(entries.data(), image->entries, sizeof(image->entries));
  std::memcpy(text.data(), image->text, sizeof(image->text));
  EXPECT_EQ(io(0, 0, 0, 0), 246);
  entries[100].keyLen = 9;
  EXPECT_EQ(io(0, 0, 0, 0), -1);
  EXPECT_EQ(ce->pRomajiTable->GetCount(), 246);
  EXPECT_TRUE(CRomajiTable::bValidImage(ce->pShared->romaji));
}

// A style with tables of its own, then one without: the factory request brings back the
// module's key assignment and the built-in romaji table, and the look-ups follow them.
TEST(CCeInstanceTest, TableCommandFactoryRequestUndoesAStyle) {
  auto ce = Open();
  ASSERT_TRUE(ce);
  std::vector<KEYROWSET> factorySets(16);
  std::vector<KEYROW> factoryRows(800);
  std::memcpy(factorySets.data(), ce->pShared->sets, 16 * sizeof(KEYROWSET));
  std::memcpy(factoryRows.data(), ce->pShared->rows, 800 * sizeof(KEYROW));
  const int enterBefore = ce->CeFindKeyFunction(0x010D, kKsReading);
  const int factoryRomaji = ce->pRomajiTable->GetCount();
  ASSERT_GT(factoryRomaji, 200);

  // The style: every row of the reading state runs function 34; a table of one entry.
  std::vector<KEYROWSET> sets(factorySets);
  std::vector<KEYROW> rows(factoryRows);
  for (int r = sets[1].first; r < sets[1].end; ++r) rows[size_t(r)].func = 34;
  CECMDPARAM p = {};
  p.nSub1 = 0;
  p.nSub2 = 16;
  p.nSub3 = 800;
  p.pBuf[0] = sets.data();
  p.pBuf[1] = rows.data();
  ce->CeCommand(CECMD_TABLE_IO, &p);
  ASSERT_EQ(ce->CeFindKeyFunction(0x010D, kKsReading), 34);
  auto image = std::make_unique<ROMAJITBL>();
  CRomajiTable edit;
  edit.Bind(image.get());
  const uint8_t key[] = {'q', 'a'}, kana[] = {0xC0};
  ASSERT_EQ(edit.AddEntry(key, 2, kana, 1, 0), 1);
  p = {};
  p.nSub1 = 2;
  p.pBuf[0] = &image->count;
  p.pBuf[1] = &image->flags;
  p.pBuf[2] = image->index;
  p.pBuf[3] = image->entries;
  p.pBuf[4] = image->text;
  ce->CeCommand(CECMD_TABLE_IO, &p);
  ASSERT_LT(ce->pRomajiTable->GetCount(), 20);

  const struct {
    int16_t kind;
    int16_t answer;
  } requests[] = {{0, 0}, {2, int16_t(factoryRomaji)}, {1, -1}};
  for (const auto& r : requests) {
    SCOPED_TRACE(r.kind);
    p = {};
    p.nValue = kTableIoFactory;
    p.nSub1 = r.kind;
    ce->CeCommand(CECMD_TABLE_IO, &p);
    EXPECT_EQ(p.nValue, r.answer);
  }
  EXPECT_EQ(std::memcmp(ce->pShared->sets, factorySets.data(), 16 * sizeof(KEYROWSET)), 0);
  EXPECT_EQ(std::memcmp(ce->pShared->rows, factoryRows.data(), 800 * sizeof(KEYROW)), 0);
  EXPECT_EQ(ce->CeFindKeyFunction(0x010D, kKsReading), enterBefore);
  // The rows for vertical writing follow: Down moves the cursor forward again.
  ce->ceState = kStateCompose;
  ce->ceSubState = 1;
  Cmd(*ce, CECMD_ALT_KEYTABLE, 1);
  EXPECT_EQ(ce->CeFindKeyFunction(0x0168, kKsReading), 2);
  Cmd(*ce, CECMD_ALT_KEYTABLE, 0);
  EXPECT_EQ(ce->pRomajiTable->GetCount(), factoryRomaji);
  EXPECT_TRUE(CRomajiTable::bValidImage(ce->pShared->romaji));
}

// Messages and guide --------------------------------------------------------------------------

TEST(CCeInstanceTest, EngineMessagesInTheGuide) {
  auto ce = Open();
  ASSERT_TRUE(ce);
  Cmd(*ce, CECMD_OPEN, 0);
  CECMDPARAM p = Cmd(*ce, CECMD_SHOW_MESSAGE, 17);
  EXPECT_EQ(p.nValue, 0);
  EXPECT_TRUE(p.wChange & kChgGuide);
  EXPECT_TRUE(p.wChange & kChgMessage);
  ASSERT_GT(p.nGuideLen, 0);
  const std::u16string guide(p.pGuide, p.nGuideLen);
  EXPECT_NE(guide.find(u"読みが不適切です"), std::u16string::npos);
  EXPECT_EQ(p.wMsgKind, 2);
  EXPECT_EQ(p.nMsgLen, std::u16string(u"  読みが不適切です                  ").size());
  EXPECT_EQ(p.pGuideAttr[16], 0x16);
  EXPECT_EQ(static_cast<GUIDEREC*>(p.pGuideRec)->kindsCurrent, kGuideMessage);
  EXPECT_EQ(Cmd(*ce, CECMD_SHOW_MESSAGE, 36).nValue, -1);
  // Only the first message of a command is shown.
  ce->fRebuildDisplay = 0;
  ce->ShowMessage(1);
  ce->ShowMessage(2);
  EXPECT_NE(std::u16string(ce->wMsgText).find(u"見つかりません"), std::u16string::npos);
  // Without error messages nothing is shown.
  Cmd(*ce, CECMD_ERROR_MESSAGE, 0);
  p = Cmd(*ce, CECMD_SHOW_MESSAGE, 1);
  EXPECT_EQ(p.nValue, 0);
  EXPECT_FALSE(p.wChange & kChgMessage);
}

// Services --------------------------------------------------------------------------------------

TEST(CCeInstanceTest, InputLimits) {
  auto ce = Open();
  ASSERT_TRUE(ce);
  ce->optInputChars = 90;
  ce->pContext->convMode = 2;
  ce->pContext->optInputCharKind = 0x01;
  ce->CeRefreshInputLimit();
  EXPECT_EQ(ce->maxInputChars, 70);
  EXPECT_EQ(ce->maxCompBytes, 140);
  EXPECT_EQ(ce->nPendMax, 32);
  ce->pContext->optInputCharKind = 0x0C;  // alphanumerics are not cut
  ce->CeRefreshInputLimit();
  EXPECT_EQ(ce->maxInputChars, 90);
  EXPECT_EQ(ce->nPendMax, 90);
}

TEST(CCeInstanceTest, SymbolTableByReading) {
  auto ce = Open();
  ASSERT_TRUE(ce);
  Cmd(*ce, CECMD_OPEN, 0);
  const std::string kakko = Yomi("ｶｯｺ");
  ce->pContext->SetYomi(reinterpret_cast<const uint8_t*>(kakko.data()), int(kakko.size()));
  ASSERT_EQ(ce->CeSymbolByReading(), 1);
  EXPECT_EQ(ce->symStartCode, 0x8169);
  EXPECT_EQ(ce->ceState, kStateSymbolList);
  const std::string a = Yomi("ｱ");
  ce->pContext->SetYomi(reinterpret_cast<const uint8_t*>(a.data()), 1);
  ASSERT_EQ(ce->CeSymbolByReading(), 1);
  EXPECT_EQ(ce->symStartCode, 0x889F);
  const std::string none = Yomi("ｦｦｦ");
  ce->pContext->SetYomi(reinterpret_cast<const uint8_t*>(none.data()), 3);
  ce->fRebuildDisplay = 0;
  EXPECT_EQ(ce->CeSymbolByReading(), 0);
  EXPECT_NE(std::u16string(ce->wMsgText).find(u"読みが不適切です"), std::u16string::npos);
}

// Typed input to reading ------------------------------------------------------------------------

struct Typed {
  std::string yomi;
  std::vector<uint8_t> attr;
  std::vector<int16_t> map;
  int consumed;
};

Typed ToYomi(CCeInstance& ce, const std::string& keys, uint8_t attr, bool finish,
             std::vector<uint8_t> keyAttrs = {}) {
  std::vector<uint8_t> attrs(keys.size(), attr);
  if (keyAttrs.empty()) keyAttrs.assign(keys.size(), 0);
  uint8_t y[201], ya[201], yk[201];
  int16_t len = 0, used = 0, map[302];
  ce.nTypedToYomi(reinterpret_cast<const uint8_t*>(keys.data()), attrs.data(), keyAttrs.data(),
                  uint16_t(keys.size() | (finish ? 0x8000 : 0)), y, ya, yk, &len, &used, map);
  return {std::string(reinterpret_cast<char*>(y), size_t(len)), std::vector<uint8_t>(ya, ya + len),
          std::vector<int16_t>(map, map + len + 1), used};
}

TEST(CCeInstanceTest, TypedToReading) {
  auto ce = Open();
  ASSERT_TRUE(ce);
  Typed t = ToYomi(*ce, "ka", 0x01, false);
  EXPECT_EQ(t.yomi, Yomi("ｶ"));
  EXPECT_EQ(t.map, (std::vector<int16_t>{0, 2}));
  t = ToYomi(*ce, "kan", 0x01, false);  // n waits
  EXPECT_EQ(t.yomi, Yomi("ｶ"));
  EXPECT_EQ(t.consumed, 2);
  t = ToYomi(*ce, "kan", 0x01, true);
  EXPECT_EQ(t.yomi, Yomi("ｶﾝ"));
  EXPECT_EQ(t.consumed, 3);
  t = ToYomi(*ce, "a1", 0x01, true);  // digits carry bit 0x80
  ASSERT_EQ(t.attr.size(), 2u);
  EXPECT_EQ(t.attr[1], 0x81);
  // Letters kept as letters are taken literally.
  t = ToYomi(*ce, "ka", 0x21, false);
  EXPECT_EQ(t.yomi, "ka");
  // Without romaji recovery the unconverted tail is taken up to its last non-letter.
  Cmd(*ce, CECMD_ROMAJI_RECOVER, 0);
  t = ToYomi(*ce, "q1x", 0x01, false);
  EXPECT_EQ(t.yomi, "q1");
  EXPECT_EQ(t.consumed, 2);
  Cmd(*ce, CECMD_ROMAJI_RECOVER, 2);
  // Only the first 300 typed keys are taken.
  t = ToYomi(*ce, std::string(301, 'a'), 0x01, true);
  EXPECT_EQ(t.yomi.size(), 200u);
  // Kana keyboard: the mark keeps its own byte and takes the attributes of the kana it joins.
  ce->pContext->optKanjiInputMode = 1;
  const std::string ga = Yomi("ｶﾞ");
  std::vector<uint8_t> attrs = {0x01, 0x02};
  uint8_t y[8], ya[8], yk[8];
  int16_t len = 0, used = 0, map[8];
  ce->nTypedToYomi(reinterpret_cast<const uint8_t*>(ga.data()), attrs.data(), nullptr, 2, y, ya, yk,
                   &len, &used, map);
  ASSERT_EQ(len, 2);
  EXPECT_EQ(map[1], -1);
  // Kana-keyboard punctuation follows the style.
  Cmd(*ce, CECMD_KUTOUTEN_STYLE, 0x08);
  t = ToYomi(*ce, Yomi("｡､"), 0x01, true);
  EXPECT_EQ(t.yomi, "." + Yomi("､"));
}

TEST(CCeInstanceTest, ContextTypedToYomiReplacesMarksAfterDigits) {
  auto ce = Open();
  ASSERT_TRUE(ce);
  ovra::core::CHenkanContext& c = *ce->pContext;
  const std::string keys = "1.5-";
  const uint8_t attrs[] = {1, 1, 1, 1}, keyAttrs[] = {0, 0, 0, 0};
  uint8_t y[201], ya[201], yk[201];
  int16_t len = 0, used = 0, map[202];
  c.TypedToYomi(reinterpret_cast<const uint8_t*>(keys.data()), attrs, keyAttrs, 4 | 0x8000, y, ya, yk,
                &len, &used, map, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(y), size_t(len)), "1.5-");
  Cmd(*ce, CECMD_AUTO_REPLACE, 0);
  c.TypedToYomi(reinterpret_cast<const uint8_t*>(keys.data()), attrs, keyAttrs, 4 | 0x8000, y, ya, yk,
                &len, &used, map, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(y), size_t(len)), "1" + Yomi("｡") + "5" + Yomi("ｰ"));
}

TEST(CCeInstanceTest, ReplacesReadingCharactersByTheirKeys) {
  auto ce = Open();
  ASSERT_TRUE(ce);
  auto replace = [&](int kind, const std::string& in, std::vector<uint8_t> keyAttr, std::vector<uint8_t>* keyOut = nullptr) {
    std::vector<uint8_t> attr(in.size(), 0x01);
    keyAttr.resize(in.size(), 0);
    uint8_t y[64], a[64], k[64];
    int len = 0, cur = 0;
    const int n = ce->nReplaceYomiChars(kind, int(in.size()), 0, reinterpret_cast<const uint8_t*>(in.data()),
                                        attr.data(), keyAttr.data(), &len, &cur, y, a, k);
    if (keyOut) keyOut->assign(k, k + len);
    return std::make_pair(n, std::string(reinterpret_cast<char*>(y), size_t(len)));
  };
  EXPECT_EQ(replace(1, Yomi("ﾀﾁ"), {}), std::make_pair(2, std::string("qa")));
  EXPECT_EQ(replace(0, "qa", {}), std::make_pair(2, Yomi("ﾀﾁ")));
  EXPECT_EQ(replace(2, "q" + Yomi("ﾁ"), {}), std::make_pair(2, Yomi("ﾀ") + "a"));
  // Caps Lock and Shift together give the unshifted letter.
  EXPECT_EQ(replace(1, Yomi("ﾀ"), {0x03}).second, "q");
  EXPECT_EQ(replace(1, Yomi("ﾀ"), {0x02}).second, "Q");
  // Excluded characters stay.
  EXPECT_EQ(replace(1, Yomi("ﾀ"), {0x40}).first, 0);
  // ﾛ turns into "\" and back into ﾛ, not into the other "\" key's ｰ.
  std::vector<uint8_t> keyOut;
  auto r = replace(1, Yomi("ﾛ"), {}, &keyOut);
  ASSERT_EQ(r.second, "\\");
  EXPECT_EQ(keyOut[0] & 0x08, 0x08);
  EXPECT_EQ(replace(0, "\\", keyOut).second, Yomi("ﾛ"));
  EXPECT_EQ(replace(0, "\\", {}).second, Yomi("ｰ"));
}

TEST(CCeInstanceTest, CandidateListOffersTheSwappedReading) {
  auto ce = Open();
  ASSERT_TRUE(ce);
  ovra::core::CHenkanContext& c = *ce->pContext;
  const std::string yomi = Yomi("ﾀﾁ");
  c.SetYomi(reinterpret_cast<const uint8_t*>(yomi.data()), int(yomi.size()));
  ovra::core::ConvertAll(c, *ce->pEngine);
  auto texts = [&] {
    std::vector<std::u16string> out;
    const int n = ovra::core::ListClauseCands(c, *ce->pEngine, 0);
    for (int i = 0; i < n; ++i) out.push_back(ovra::core::CandText(c, *ce->pEngine, i));
    return out;
  };
  auto has = [](const std::vector<std::u16string>& v, const std::u16string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  };
  EXPECT_FALSE(has(texts(), u"qa"));
  Cmd(*ce, CECMD_KANA_ALPHA_ADD, 3);
  const auto list = texts();
  EXPECT_TRUE(has(list, u"qa"));
  EXPECT_TRUE(has(list, u"ｑａ"));
}


// The reading being typed shows in the widths the user's settings ask for, when they apply to
// characters being typed.
TEST(CCeInstanceTest, TypedReadingFollowsTheWidthSettings) {
  auto ce = Open();
  ASSERT_TRUE(ce);
  Cmd(*ce, CECMD_OPEN, 0);
  ovra::core::CHenkanContext& c = *ce->pContext;
  c.optWidthConv = 1;
  c.optWidthApplyTyping = 1;
  c.widthSettingBits = 0x020001;  // katakana to half width, digits to full width
  Cmd(*ce, CECMD_CHAR_KIND_INDEX, 2);
  for (char k : std::string("ka")) {
    CECMDPARAM p = {};
    p.wKeyCode = uint8_t(k);
    ce->CeCommand(CECMD_KEY, &p);
  }
  EXPECT_EQ(std::u16string(ce->wComp), u"ｶ");
  // Off: the typed kind again.
  c.optWidthApplyTyping = 0;
  ce->CeBuildComposition();
  EXPECT_EQ(std::u16string(ce->wComp), u"カ");
  // The marking itself: half-width digits marked full, full-width katakana marked half.
  const uint8_t yomi[] = {'1', 0xB6};
  const uint8_t attr[] = {0x8C, 0x02};
  uint8_t out[2] = {};
  EXPECT_EQ(ce->nMarkWidthChanges(2, yomi, attr, nullptr, nullptr, nullptr, out, false), 2);
  EXPECT_EQ(out[0], 0x84);
  EXPECT_EQ(out[1], 0x0A);
}

// Typing and converting through the instance with the system dictionary open in its set: the
// keys reach the conversion engine and its dictionary search.
TEST(CCeInstanceTest, TypingConvertsWithTheSystemDictionary) {
  auto ce = Open();
  ASSERT_TRUE(ce);
  ASSERT_TRUE(OpenSystemDictionary(*ce)) << "bin/OVRA13S.DIC";
  Cmd(*ce, CECMD_OPEN, 0);
  CECMDPARAM p = {};
  for (char k : std::string("kyouhaiitenkidesu ")) {
    p = {};
    p.wKeyCode = uint8_t(k);
    ce->CeCommand(CECMD_KEY, &p);
  }
  const std::u16string shown(p.pComp, p.nCompLen);
  EXPECT_NE(shown.find(u"天気"), std::u16string::npos);
  EXPECT_GE(p.nClauses, 2);
  p = {};
  p.wKeyCode = 0x010D;
  ce->CeCommand(CECMD_KEY, &p);
  EXPECT_EQ(p.wStatus, 2);
  EXPECT_EQ(std::u16string(p.pResult, p.nResultLen), shown);
}

// Typed keys and the reading the conversion works on: n before a vowel begins a kana of the n
// row, n before a consonant or at the end gives ﾝ, and the re-keying a conversion tries on the
// keys (だったん is a word) never cuts an n from the vowel it was typed with.
TEST(CCeInstanceTest, TypedKeysGiveTheirReadingWhenConverted) {
  auto ce = Open();
  ASSERT_TRUE(ce);
  ASSERT_TRUE(OpenSystemDictionary(*ce)) << "bin/OVRA13S.DIC";
  Cmd(*ce, CECMD_OPEN, 0);
  struct Case {
    const char* keys;
    const char* yomi;
  } cases[] = {
      {"dattano", "ﾀﾞｯﾀﾉ"},   {"dattanode", "ﾀﾞｯﾀﾉﾃﾞ"}, {"dattani", "ﾀﾞｯﾀﾆ"},
      {"dattana", "ﾀﾞｯﾀﾅ"},   {"dattanu", "ﾀﾞｯﾀﾇ"},     {"dattan", "ﾀﾞｯﾀﾝ"},
      {"dattanka", "ﾀﾞｯﾀﾝｶ"}, {"attano", "ｱｯﾀﾉ"},       {"kittano", "ｷｯﾀﾉ"},
      {"kinou", "ｷﾉｳ"},       {"hatadashiinamae", "ﾊﾀﾀﾞｼｲﾅﾏｴ"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.keys);
    CECMDPARAM p = {};
    for (char ch : std::string(k.keys) + " ") {
      p = {};
      p.wKeyCode = uint8_t(ch);
      ce->CeCommand(CECMD_KEY, &p);
    }
    const ovra::core::CHenkanContext& c = *ce->pContext;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.pYomi), size_t(c.nYomiLen)), Yomi(k.yomi));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.pKeys), size_t(c.nKeyLen)), k.keys);
    p = {};
    p.wKeyCode = 0x010D;
    ce->CeCommand(CECMD_KEY, &p);
    Cmd(*ce, CECMD_CLEAR_UNDO, 0);
  }
}
}  // namespace

namespace {

// The composition display of a reading being typed, and of converted clauses with a comment.
TEST(CCeInstanceTest, CompositionDisplay) {
  auto ce = Open();
  ASSERT_TRUE(ce);
  Cmd(*ce, CECMD_OPEN, 0);
  ovra::core::CHenkanContext& c = *ce->pContext;
  const std::string kyou = Yomi("ｷｮｳ");
  const uint8_t hira[] = {0x01, 0x01, 0x01};
  c.SetYomi(reinterpret_cast<const uint8_t*>(kyou.data()), 3, hira);
  ce->ceState = kStateCompose;
  ce->ceSubState = 1;
  ce->nCursor = 3;
  // One pending key not yet kana.
  ce->abPendKeys[0] = 'k';
  ce->abPendAttr[0] = 0x01;
  ce->nPendLen = 1;
  ce->CeBuildComposition();
  EXPECT_EQ(std::u16string(ce->wComp), u"きょうｋ");
  EXPECT_EQ(ce->abCompAttr[6], 5);  // the pending part starts at the cursor
  EXPECT_TRUE(ce->changeFlags & kChgComp);
  CECMDPARAM p = Cmd(*ce, CECMD_REDRAW, 0);
  EXPECT_EQ(p.nCompLen, 4);
  EXPECT_EQ(std::u16string(p.pComp, 4), u"きょうｋ");

  // Two converted clauses; the checker's note on the first shows as a comment after it.
  ce->nPendLen = 0;
  const std::u16string text = u"今日は";
  std::memcpy(c.wHyoki, text.data(), text.size() * 2);
  c.nHyokiLen = int16_t(text.size() * 2);
  c.nBunsetsu = 2;
  c.pHyokiEnd[1] = 4;
  c.pHyokiEnd[2] = 6;
  c.pYomiEnd[1] = 3;
  c.pYomiEnd[2] = 3;
  ce->ceSubState = 2;
  const std::u16string note = u"注意";
  std::memcpy(ce->pChecker->wReplace, note.data(), note.size() * 2);
  ce->pChecker->awReplaceStart[0] = 0;
  ce->pChecker->awReplaceStart[1] = 2;
  ce->pChecker->awReplaceStart[2] = 2;
  ce->CeBuildComposition();
  EXPECT_EQ(std::u16string(ce->wComp), u"今日≪注意≫は");
  EXPECT_EQ(ce->abCompAttr[0], 0x01);  // the clause being converted
  EXPECT_EQ(ce->abCompAttr[4], 0x09);  // its comment
  EXPECT_EQ(ce->abCompAttr[12], 0x02);  // the other clause
  // In the comment window the composition keeps only the comment mark.
  EXPECT_EQ(Cmd(*ce, CECMD_COMMENT_POS, 1).nValue, -1);  // not while converting
  ce->optCommentPos = 1;
  ce->CeBuildComposition();
  EXPECT_EQ(std::u16string(ce->wComp), u"今日※は");
  EXPECT_NE(std::u16string(ce->wGuide).find(u"≪注意≫"), std::u16string::npos);
  EXPECT_EQ(ce->guideRec.lastKind, kGuideComment);
}

}  // namespace

namespace {

// A command the instance sends itself in the middle of another leaves the outer command's
// changes and start state for the outer command to report.
TEST(CCeInstanceTest, SelfCommandKeepsTheOuterCommand) {
  auto ce = Open();
  ASSERT_TRUE(ce);
  Cmd(*ce, CECMD_OPEN, 0);
  ce->changeFlags = kChgComp;
  ce->start_.request = 0x1234;
  ce->inValue_ = 42;
  EXPECT_EQ(ce->SelfCommand(CECMD_KUTOUTEN_STYLE, 3), 15);
  EXPECT_TRUE(ce->changeFlags & kChgComp);
  EXPECT_EQ(ce->start_.request, 0x1234);
  EXPECT_EQ(ce->inValue_, 42);
  EXPECT_EQ(ce->pShared->kutoutenStyle, 3);
}

}  // namespace
