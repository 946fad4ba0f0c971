// The private escapes: which codes are answered, the identity, the value options, the colour
// exchange of sub-function 178 and the codes that change nothing in the engine.
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/imeesc.h"
#include "common/settings_block.h"
#include "ime/ce/ce_commands.h"
#include "ime/ce/ce_types.h"
#include "ime/imm/entry_system.h"
#include "ime/imm/ime_escape.h"
#include "ime/imm/module_state.h"
#include "ime/imm/settings_host.h"
#include "platform/shared_memory.h"
#include "platform/system.h"
#include "ime/imm/tests/context/imc_fixture.h"

namespace imc_test {

namespace {

using namespace ovra::imm;
using ovra::ce::CECMDPARAM;

// Drives the escape entry through the fixture's contexts and settings block; a test judges a code
// by its return value, the record it passed and what the command spy logged.
class EscapeTest : public ImcTest {
 protected:
  // The sub-function number is added to a base code, and one record carries arguments in and
  // answers out. The returned 1 only says the code was served; the outcome is read from p, as in
  // sub-function 1286, which returns 1 and puts -1 in nValue.
  intptr_t Sub(ImcHandle himc, int n, CECMDPARAM* p) {
    return EntryImeEscape(himc, kEscSubFunction + uint32_t(n), p);
  }
  // For codes whose data argument is a number, the number becomes the pointer itself: V(5) is
  // address 5, so it must not go to a code that expects a record.
  static void* V(uintptr_t value) { return reinterpret_cast<void*>(value); }
};

TEST_F(EscapeTest, TheSupportQueryAnswersForTheCodesTheModuleServes) {
  // The rows sit on both sides of the range ends, so a bound moved by one fails: 0x808 is served
  // and 0x809 is not, 0x80F is not and 0x810 is, 0xEFF is and 0xF00 is not.
  struct Case {
    uint32_t code;
    intptr_t answer;
  } cases[] = {{0x800, 1},  {0x808, 1}, {0x809, 0}, {0x80F, 0},  {0x810, 1}, {0x838, 1},
               {0x839, 0},  {0x900, 1}, {0xEFF, 1}, {0xF00, 0},  {0x100B, 1}, {0x100C, 0},
               {0x7FF, 0},  {3, 0}};
  for (const Case& k : cases) {
    // The query takes its code through a non-const pointer, so the const row is copied to a local
    // first.
    uint32_t code = k.code;
    // Answered without an input context.
    EXPECT_EQ(EntryImeEscape(nullptr, kEscQuerySupport, &code), k.answer) << std::hex << k.code;
  }
  EXPECT_EQ(EntryImeEscape(nullptr, kEscQuerySupport, nullptr), 0);
}

TEST_F(EscapeTest, IdentifyAnswersTheProductLettersWithoutAContext) {
  const intptr_t id = EntryImeEscape(nullptr, ovra::IMEESC_IDENTIFY, nullptr);
  char letters[4];
  const uint32_t value = uint32_t(id);
  // The letters are in the low 32 bits with 'O' in the lowest byte, so copying the bytes in memory
  // order spells the text on a little-endian machine. The low word is then 0x564F.
  std::memcpy(letters, &value, 4);
  EXPECT_EQ(std::string(letters, 4), "OVRA");
  EXPECT_EQ(value & 0xFFFF, uint32_t('O' | ('V' << 8)));
}

TEST_F(EscapeTest, ContextCodesNeedAContextAndRecordsNeedData) {
  EXPECT_EQ(EntryImeEscape(nullptr, ovra::IMEESC_SETINPUTMODE, V(1)), 0);
  for (uint32_t code : {0x802u, 0x803u, 0x804u, 0x807u, 0x808u}) {
    EXPECT_EQ(EntryImeEscape(nullptr, code, nullptr), 0) << std::hex << code;
  }
  // With a context selected, a 0 from the next two calls can no longer come from a missing
  // context: 0x839 is outside the served codes, and the control state has no record to fill.
  ImcHandle himc = Select();
  EXPECT_EQ(EntryImeEscape(himc, 0x839, nullptr), 0);
  EXPECT_EQ(EntryImeEscape(himc, ovra::IMEESC_GETCTRLSTATE, nullptr), 0);
}

TEST_F(EscapeTest, CharacterKindEscapesAcceptOnlyTheirValues) {
  ImcHandle himc = Select();
  CommandSpy spy;
  struct Case {
    uint32_t code, value;
    int sentKind;  // -1 nothing reaches the engine
  } cases[] = {{ovra::IMEESC_SETCHARTYPE, 6, -1},      {ovra::IMEESC_SETCHARTYPE, 0, -1},
               {ovra::IMEESC_SETCHARTYPE, 2, 2},       {ovra::IMEESC_SETFIXEDCHARTYPE, 1, 6},
               {ovra::IMEESC_SETFIXEDCHARTYPE, 5, 10}, {ovra::IMEESC_SETALPHATYPE, 3, 11},
               {ovra::IMEESC_SETALPHATYPE, 5, 12},     {ovra::IMEESC_SETALPHATYPE, 4, -1}};
  for (const Case& k : cases) {
    // The log is emptied for the row, so a count of 1 can only come from the call that follows.
    spy.Log().entries.clear();
    // A refused value also answers 1, so only the log tells the two apart: alpha type 4 returns 1
    // and sends nothing, alpha type 5 returns 1 and sends kind 12.
    EXPECT_EQ(EntryImeEscape(himc, k.code, V(k.value)), 1);
    const int sent = spy.Log().Count(ovra::ce::CECMD_CHAR_KIND);
    if (k.sentKind < 0) {
      EXPECT_EQ(sent, 0) << std::hex << k.code << " " << k.value;
    } else {
      // Asserted rather than expected, because back() on an empty log would be undefined.
      ASSERT_EQ(sent, 1) << std::hex << k.code << " " << k.value;
      EXPECT_EQ(spy.Log().entries.back().value, k.sentKind);
    }
  }
}

TEST_F(EscapeTest, JapaneseOnOffOnlyAsksTheUiWindowToToggle) {
  ImcHandle himc = Select();
  // Drops what selecting the context may have queued, so that the notification found below belongs
  // to the escape.
  TakeMessages();
  CommandSpy spy;
  EXPECT_EQ(EntryImeEscape(himc, ovra::IMEESC_EXECFUNCTION, V(89)), 1);
  EXPECT_EQ(spy.Log().entries.size(), 0u);
  bool toggle = false;
  for (const IMCTRANSMSG& m : TakeMessages()) toggle |= IsNotify(m, 0x0E, 5);
  EXPECT_TRUE(toggle);
  // Any other function runs as a key event of its own code.
  EXPECT_EQ(EntryImeEscape(himc, ovra::IMEESC_EXECFUNCTION, V(29)), 1);
  // The function number is added to 0x300 to form the key code: 29 gives 0x31D.
  EXPECT_EQ(spy.Log().Count(ovra::ce::CECMD_KEY, 0x300 + 29), 1);
}

TEST_F(EscapeTest, OpenSettings85AnswersOnlyFor85) {
  ImcHandle himc = Select();
  EXPECT_EQ(EntryImeEscape(himc, ovra::IMEESC_OPENSETTINGS85, V(84)), 0);
  EXPECT_EQ(EntryImeEscape(himc, ovra::IMEESC_OPENSETTINGS85, V(85)), 1);
  EXPECT_EQ(Priv(himc)->uiRequest, 16);
}

TEST_F(EscapeTest, ColourExchangeIsBoundedByTheBufferItIsGiven) {
  ImcHandle himc = Select();
  ovra::SETTINGSBLOCK* sb = Settings();
  std::vector<ovra::DISPCOLOR> saved(sb->colors, sb->colors + 40);
  // Entry 1 becomes foreground 0x010203, background 0x030202 and underline 1, and the foreground
  // differs from entry to entry, so the checks below can tell which entry was copied.
  for (int i = 0; i < 40; ++i) sb->colors[i] = {uint32_t(0x010203 * i), uint32_t(0x30201 + i), i & 1};

  // Read: 400 bytes give 40 entries, 16 bytes two; nothing past them is written.
  for (const auto& [bytes, count] : {std::pair{400, 40}, std::pair{16, 2}, std::pair{327, 40}}) {
    // An entry takes 8 bytes. 400 bytes would hold 50 but the table ends at 40; 327 bytes hold 40
    // whole entries and 7 bytes that are left over. The vector has 42, so entry [count] exists in
    // all three cases and its 0xAB fill shows that the copy stopped in time.
    std::vector<COLORENTRY> buffer(42);
    std::memset(buffer.data(), 0xAB, buffer.size() * sizeof(COLORENTRY));
    CECMDPARAM p = {};
    // 1 reads the colours and 0 writes them; nSub2 is the buffer size in bytes. On return nValue
    // holds the bytes exchanged, so the direction must be set again before another call.
    p.nValue = 1;
    p.nSub1 = 5;
    p.nSub2 = int16_t(bytes);
    p.pBuf[0] = buffer.data();
    ASSERT_EQ(Sub(himc, 178, &p), 1);
    EXPECT_EQ(p.nValue, 8 * count) << bytes;
    // Colour bytes go lowest first, so 0x010203 starts with 0x03.
    EXPECT_EQ(buffer[1].fg[0], 0x03) << bytes;
    EXPECT_EQ(buffer[1].underline, 1) << bytes;
    EXPECT_EQ(buffer[count].zero, 0xAB) << bytes;
  }

  // Write: the two entries of a 16-byte buffer, nothing read past them.
  std::vector<COLORENTRY> two(2);
  two[0] = {0, {0x11, 0x22, 0x33}, 1, {0x44, 0x55, 0x66}};
  two[1] = {0, {0x77, 0x88, 0x99}, 0, {0xAA, 0xBB, 0xCC}};
  CECMDPARAM p = {};
  p.nValue = 0;
  p.nSub1 = 5;
  p.nSub2 = 16;
  p.pBuf[0] = two.data();
  ASSERT_EQ(Sub(himc, 178, &p), 1);
  EXPECT_EQ(p.nValue, 16);
  // The three bytes 0x11, 0x22, 0x33 are joined lowest first into 0x332211. Entry 2 lies past the
  // 16 bytes and must keep its earlier 0x020406.
  EXPECT_EQ(sb->colors[0].fg, 0x332211u);
  EXPECT_EQ(sb->colors[1].bg, 0xCCBBAAu);
  EXPECT_EQ(sb->colors[2].fg, 0x010203u * 2);
  std::copy(saved.begin(), saved.end(), sb->colors);
}

TEST_F(EscapeTest, ColourWritesLeaveTheSystemsOwnEntriesAlone) {
  ImcHandle himc = Select();
  ovra::SETTINGSBLOCK* sb = Settings();
  std::vector<ovra::DISPCOLOR> saved(sb->colors, sb->colors + 40);
  for (int i = 0; i < 40; ++i) sb->colors[i] = {0x111111u, 0x222222u, 0};
  std::vector<COLORENTRY> all(40);
  // The entry's index is its lowest colour byte, so entry 5 arrives as 0x020105 over 0x040305, and
  // a colour stored in the wrong slot would show.
  for (int i = 0; i < 40; ++i) all[size_t(i)] = {0, {uint8_t(i), 1, 2}, 1, {uint8_t(i), 3, 4}};
  CECMDPARAM p = {};
  p.nValue = 0;
  p.nSub1 = 5;
  p.nSub2 = 320;
  p.pBuf[0] = all.data();
  ASSERT_EQ(Sub(himc, 178, &p), 1);
  // The entries the user edits take the new colours; the system's own entries stay.
  for (int i = 0; i < 40; ++i) {
    // Entries 0 to 10 and 32 to 35 are writable; 11 to 31 and 36 to 39 must keep the values set
    // above, although the buffer supplies all 40.
    const bool edited = i <= 10 || (i >= 32 && i <= 35);
    EXPECT_EQ(sb->colors[i].fg, edited ? 0x020100u + uint32_t(i) : 0x111111u) << i;
    EXPECT_EQ(sb->colors[i].bg, edited ? 0x040300u + uint32_t(i) : 0x222222u) << i;
    EXPECT_EQ(sb->colors[i].underline, edited ? 1 : 0) << i;
  }
  EXPECT_EQ(sb->opt.color32Fg, 0x020100u + 32) << "entry 32's colour is kept for the bars too";
  std::copy(saved.begin(), saved.end(), sb->colors);
}

TEST_F(EscapeTest, TheWordPadTraitAcceptsOnlyZeroOneAndQuery) {
  ImcHandle himc = Select();
  ProcessHostTraits().wordPad = true;
  CECMDPARAM p = {};
  p.nValue = 2;
  ASSERT_EQ(Sub(himc, 1286, &p), 1);
  EXPECT_EQ(p.nValue, -1);
  EXPECT_TRUE(ProcessHostTraits().wordPad);
  // Setting answers with the value held before: the trait was true, so nValue returns 1 while the
  // trait becomes false. A value of -1 then reports the current 0 and changes nothing.
  p.nValue = 0;
  Sub(himc, 1286, &p);
  EXPECT_EQ(p.nValue, 1);
  EXPECT_FALSE(ProcessHostTraits().wordPad);
  p.nValue = -1;
  Sub(himc, 1286, &p);
  EXPECT_EQ(p.nValue, 0);
  EXPECT_FALSE(ProcessHostTraits().wordPad);
}

TEST_F(EscapeTest, TheScratchRecordIsKeptPerProcess) {
  ImcHandle himc = Select();
  uint8_t in[92], out[92];
  // Byte i holds i + 1, so byte 91 is 92. Byte 23 is the in-use mark and must be 0 for the record
  // to be accepted.
  for (int i = 0; i < 92; ++i) in[i] = uint8_t(i == 23 ? 0 : i + 1);
  CECMDPARAM p = {};
  p.pBuf[0] = in;
  ASSERT_EQ(Sub(himc, 1285, &p), 1);
  EXPECT_EQ(p.nValue, 0);
  in[23] = 1;  // a record marked as in use is refused
  p.nValue = 0;
  Sub(himc, 1285, &p);
  EXPECT_EQ(p.nValue, -1);
  // 0 stores the record and 1 reads it back. The refused record differs from the stored one only
  // in byte 23, so the 0 found there proves that the refusal left the first record in place.
  p.nValue = 1;
  p.pBuf[0] = out;
  Sub(himc, 1285, &p);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[23], 0);
  EXPECT_EQ(out[91], 92);
}

TEST_F(EscapeTest, HistoryModeZeroClearsBothRings) {
  ovra::SETTINGSBLOCK* sb = Settings();
  sb->history[0].writePos = 30;
  sb->history[1].writePos = 20;
  EXPECT_EQ(EntryImeEscape(nullptr, ovra::IMEESC_SETHISTORYMODE, V(1)), 1);
  EXPECT_EQ(sb->stringBox.recording, 1);
  // Mode 1 turns recording on and leaves the write position alone; only the later mode 0 takes
  // both positions back to 0.
  EXPECT_EQ(sb->history[0].writePos, 30);
  EXPECT_EQ(EntryImeEscape(nullptr, ovra::IMEESC_SETHISTORYMODE, V(0)), 1);
  EXPECT_EQ(sb->history[0].writePos, 0);
  EXPECT_EQ(sb->history[1].writePos, 0);
}

TEST_F(EscapeTest, FunctionKeyLabelsCarryTheKeysAndTheirModifiers) {
  ImcHandle himc = Select();
  // Sixty labels are four groups of 15 keys. Within a group the low byte runs from 0x21 to 0x2F;
  // the second group adds 0x400, the third 0x1000 and the last both, so label 59 is 0x152F.
  std::vector<FKEYLABEL> labels(60);
  CECMDPARAM p = {};
  p.nValue = 1;
  p.pBuf[0] = labels.data();
  ASSERT_EQ(Sub(himc, 1380, &p), 1);
  EXPECT_EQ(p.nValue, 0);
  EXPECT_EQ(labels[0].keyCode & 0xFFFF, 0x121u);
  EXPECT_EQ(labels[14].keyCode & 0xFFFF, 0x12Fu);
  EXPECT_EQ(labels[15].keyCode & 0xFFFF, 0x521u);
  EXPECT_EQ(labels[30].keyCode & 0xFFFF, 0x1121u);
  EXPECT_EQ(labels[59].keyCode & 0xFFFF, 0x152Fu);
}

TEST_F(EscapeTest, TheSettingsReloadWaitsForTheBlockMutex) {
  ImcHandle himc = Select();
  ovra::SETTINGSBLOCK* sb = Settings();
  const int32_t before = sb->changeCounter;
  platform::NamedMutex mutex;
  ASSERT_TRUE(platform::Ok(mutex.Open(ProcessSettings().Config().mutexName)));
  ASSERT_EQ(mutex.Lock(), platform::NamedMutex::Wait::kAcquired);
  // Another process changes the block: the reload does not write it meanwhile.
  CECMDPARAM p = {};
  // The reload needs its own thread, since this one holds the mutex and must stay free to check
  // the counter and then release it.
  std::thread reload([&] { Sub(himc, 1296, &p); });
  platform::SleepMs(200);
  EXPECT_EQ(sb->changeCounter, before);
  mutex.Unlock();
  // The thread writes p through a reference, so it must have ended before p and the counter are
  // read.
  reload.join();
  EXPECT_EQ(sb->changeCounter, before + 1);
  EXPECT_EQ(p.nValue, 0);
}

// --- The candidate codes: a list answered in place of the engine -----------------------------
int g_listCount = 0;
// -1 means that no pick arrived, since 0 is a valid candidate index.
int g_picked = -1;
std::string g_reconvText;
int g_reconvLength = -1;

// Answers the three commands the candidate tests need and returns false for other codes. The
// globals carry the list size in and the picked index or reading text out.
bool AnswerList(int code, ovra::ce::CCeInstance*, CECMDPARAM* p, int* result) {
  *result = 1;
  if (code == ovra::ce::CECMD_GET_CUR_CLAUSE) {
    std::memcpy(p->pBuf[0], u"記者", 4);
    std::memcpy(p->pBuf[1], "\xB7\xBC\xAC", 3);
    p->nSub1 = 2;
    p->nSub2 = 3;
    return true;
  }
  if (code == ovra::ce::CECMD_SELECT_CAND) {
    // A value of -1 asks for the list; another value is the index of a pick, which is noted and
    // acknowledged with 0.
    if (p->nValue != -1) {
      g_picked = p->nValue;
      p->nValue = 0;
      return true;
    }
    p->nValue = 0;
    p->nSub2 = int16_t(2 * g_listCount);
    p->nSub3 = int16_t(g_listCount);
    // Without all three buffers only the sizes are answered. For 20 candidates these are 40 text
    // units and 20 entries, as a candidate is two units long with no terminator.
    if (p->pBuf[1] && p->pBuf[2] && p->pBuf[3]) {
      for (int i = 0; i < g_listCount; ++i) {
        const char16_t pair[2] = {char16_t(u'一' + i), u'日'};
        std::memcpy(static_cast<char16_t*>(p->pBuf[1]) + 2 * i, pair, 4);
        static_cast<uint8_t*>(p->pBuf[2])[i] = 2;
      }
    }
    return true;
  }
  if (code == ovra::ce::CECMD_RECONV_292) {
    // The length is noted apart from the text, which is read up to its zero, so the test can check
    // that the two agree.
    g_reconvLength = p->nSub1;
    g_reconvText = static_cast<const char*>(p->pBuf[0]);
    return true;
  }
  return false;
}

// The other readings of a clause as the analysis client lists them: a count at 8, a table of
// offsets at 24 and the texts after it, each ending in a zero.
int32_t ListReadings(const char16_t*, void* out, uint32_t size, int, const char*, int32_t,
                     int32_t) {
  std::vector<uint8_t> list(64, 0);
  const uint32_t count = 2, first = 40, second = 48;
  std::memcpy(&list[8], &count, 4);
  std::memcpy(&list[24], &first, 4);
  std::memcpy(&list[28], &second, 4);
  std::memcpy(&list[32], &first, 4);  // a slot past the count, not to be read
  std::memcpy(&list[first], "kisha", 6);
  std::memcpy(&list[second], "kiji", 5);
  // Without a buffer the answer is half the byte count, 32 for this 64-byte list. With one, size
  // is compared in bytes, and a buffer under 64 gets 0 and no data.
  if (out == nullptr) return int32_t(list.size() / 2);
  if (size < list.size()) return 0;
  std::memcpy(out, list.data(), list.size());
  return 1;
}

// Opens the list as a result of the engine does, with the flag that asks for other readings.
void OpenCandidates(CHeapImcPort& port, CLocalContext* local, ImcHandle himc, int count) {
  // Must be set before the result is applied, because AnswerList reads it when the list is
  // requested.
  g_listCount = count;
  g_picked = -1;
  CECMDPARAM r = {};
  r.fFilled = 1;
  r.wChange = ovra::ce::kChgRequestBegun;
  r.wStateMode = 0x0201;
  r.wRequestSummary = 0xFF80;
  r.wStateFlags = 0x4;
  CWinUICtrlr c(port, himc, false, false);
  local->ApplyEngineResult(r, c);
}

TEST_F(EscapeTest, CandidateCodesPickOnThePageAndAmongTheOtherReadings) {
  ImcHandle himc = Select();
  // The spy has to be in place before the list is opened, as its AnswerList supplies the
  // candidates.
  CommandSpy spy(&AnswerList);
  ProcessHooks().analyzeExW = &ListReadings;
  OpenCandidates(port_, Local(himc), himc, 20);
  ASSERT_EQ(Local(himc)->LastIndex(), 19);

  // The page position is counted from 0 by the caller and from 1 by the list (the first
  // candidate is the current one already: picking it sends nothing).
  struct Case {
    uintptr_t value;
    int picked;  // -1: nothing selected
  } pages[] = {{1, 1}, {6, 6}, {8, 8}, {9, -1}};
  for (const Case& k : pages) {
    // Cleared so that a pick from the row before cannot pass for this one. Value 9 must pick
    // nothing although the list has 20 candidates: the limit is the page, whose last position is
    // 8.
    g_picked = -1;
    EXPECT_EQ(EntryImeEscape(himc, ovra::IMEESC_SELECTCANDINPAGE, V(k.value)), 1) << k.value;
    EXPECT_EQ(g_picked, k.picked) << k.value;
  }

  // The reading list: the item's own text and length reach the engine; an item past the
  // count sends nothing.
  struct Reading {
    uintptr_t item;
    const char* text;  // null: nothing sent
  } readings[] = {{1, "kiji"}, {0, "kisha"}, {2, nullptr}};
  for (const Reading& k : readings) {
    g_reconvText.clear();
    g_reconvLength = -1;
    // The log keeps growing over these rows, so the count is compared with its value before the
    // call. Item 2 would send "kisha" if the slot past the count were read.
    const int before = spy.Log().Count(ovra::ce::CECMD_RECONV_292);
    EXPECT_EQ(EntryImeEscape(himc, ovra::IMEESC_RECONVTEXT, V(k.item)), 1) << k.item;
    if (k.text == nullptr) {
      EXPECT_EQ(spy.Log().Count(ovra::ce::CECMD_RECONV_292), before) << k.item;
    } else {
      EXPECT_EQ(g_reconvText, k.text);
      EXPECT_EQ(g_reconvLength, int(std::strlen(k.text)));
    }
  }
  // The hook is process-wide, so it is cleared here to keep ListReadings from serving later
  // callers.
  ProcessHooks().analyzeExW = nullptr;
}

// A system whose every answer fails with an exception, as an allocation may.
class ThrowingSystem : public CEntrySystem {
 public:
  // The two overrides throw different types, so a handler for allocation failure alone would let
  // this one through.
  uint32_t CurrentProcessId() override { throw std::runtime_error("no process id"); }
  WndHandle FocusWindow() override { throw std::bad_alloc(); }
};

TEST_F(EscapeTest, NothingThrownInAContextFreeCodeLeavesTheEscape) {
  ThrowingSystem system;
  SetEntrySystem(&system);
  char names[440] = {};
  void* descriptor = nullptr;
  struct Case {
    uint32_t code;
    void* data;
  } cases[] = {{ovra::IMEESC_REGISTERCLIENT, nullptr},
               {ovra::IMEESC_GETHISTORYDESC, &descriptor},
               {ovra::IMEESC_GETOLIXNAMES, names}};
  for (const Case& k : cases) {
    // Starts at -1 so that the 0 checked below must have been returned by the escape.
    intptr_t answer = -1;
    EXPECT_NO_THROW(answer = EntryImeEscape(nullptr, k.code, k.data)) << std::hex << k.code;
    EXPECT_EQ(answer, 0) << std::hex << k.code;
  }
  // The installed system is a local object, so it is taken out before it goes out of scope.
  SetEntrySystem(nullptr);
}

}  // namespace

}  // namespace imc_test
