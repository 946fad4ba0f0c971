// What every process pays when it attaches to the settings block with another settings file
// (a full load of the file and its style), and what a commit pays for its history records.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "common/env_items.h"
#include "ime/imm/decision_history.h"
#include "ime/imm/env_settings.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/tests/temp_dir.h"

namespace {

// Pads with zeros to the given width, so Hex(245, 8) is 000000F5. The width is a minimum: a value
// that needs more digits would lengthen the field and shift whatever follows it.
std::u16string Hex(uint32_t v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  return platform_test::Ascii(buf);
}

// A settings file with a value for every item of the main and engine groups, ten dictionary
// sets, and a style with a full key table, 40 colours and a romaji table of 245 entries.
struct Files {
  // Must be declared before env, whose initializer already asks the directory for a path.
  platform_test::TempDir dir;
  std::u16string env = dir.File("ovra13w.ini");

  Files() {
    std::u16string s = u"[環境]\r\nIDCode=OVRA13\r\nVersion=5.00\r\n";
    for (const ovra::IniItemSpan& g : {ovra::kEnvMain, ovra::kEnvEngine}) {
      for (const ovra::INIITEMDESC& item : g) {
        std::u16string value = u"1";
        // A choice takes the last of its words and a bit item one '1' per bit, so a count of 4
        // gives 1111; other types keep the plain 1.
        if (item.type == ovra::INIITEM_CHOICE) value = item.words[item.count - 1];
        if (item.type == ovra::INIITEM_BITS) value = std::u16string(item.count, u'1');
        // The section header is repeated for each item, so items need not be grouped by section.
        s += u"[" + std::u16string(item.section) + u"]\r\n" + item.key + u"=" + value + u"\r\n";
      }
    }
    for (int k = 0; k < 10; ++k) {
      s += u"[辞書セット" + ovra::SetSuffix(k) + u"]\r\n辞書セット名称=セット\r\n"
           u"ユーザー辞書=C:\\dic\\OVRA13U1.DIC\r\nシステム辞書=C:\\dic\\OVRA13S.DIC\r\n学習=する\r\n";
    }
    // The romaji data starts with two 8-digit fields, the entry count 245 and the value 2.
    std::u16string keys, colours, romaji = Hex(245, 8) + Hex(2, 8);
    for (int i = 0; i < 32; ++i) keys += Hex(static_cast<uint32_t>(i * 10), 4);
    // Each of the 234 rows is 20 digits: a key from 0x100 up, twelve F's and a number that wraps
    // at 190. The last row, r = 233, is 01E9, the F's and 002B.
    for (int r = 0; r < 234; ++r) keys += Hex(0x100 + r, 4) + u"FFFFFFFFFFFF" + Hex(r % 190, 4);
    for (int i = 0; i < 40; ++i) colours += u"0FFFFFF0000FF0";
    // Of the 96 slots only slot 65 is filled, with the full count of 245; the text of every entry
    // below starts with 'a'.
    for (int i = 0; i < 96; ++i) romaji += Hex(i == 65 ? 245 : 0, 8);
    std::u16string text;
    for (int e = 0; e < 245; ++e) {
      // Each entry has three units of text, so its offset is 3 * e: the last entry, 244, points at
      // unit 732 (02DC). Offsets count from the start of the text, which is appended after all the
      // entries.
      romaji += Hex(static_cast<uint32_t>(3 * e), 4) + u"0201";
      text += Hex(u'a', 4) + Hex(static_cast<uint32_t>(u'a' + e % 26), 4) + Hex(0xFF71, 4);
    }
    romaji += text;
    const std::u16string style = dir.File("user.sty");
    platform::WriteFileAtomic(style, platform::cp932::FromUtf16(
        u"[環境]\r\nIDCode=OVRASTYLE\r\nVersion=5.00\r\n[カスタマイズ]\r\nキー=" + keys +
        u"\r\n表示色=" + colours + u"\r\nローマ字=" + romaji + u"\r\n"));
    s += u"[スタイル]\r\n現在のスタイル=私の\r\nスタイル１=私の," + style + u"\r\n";
    platform::WriteFileAtomic(env, platform::cp932::FromUtf16(s));
  }
};

void BM_LoadAllEnvSettings(benchmark::State& state) {
  Files files;
  std::unique_ptr<ovra::SETTINGSBLOCK> block(new ovra::SETTINGSBLOCK());
  std::memset(block.get(), 0, sizeof *block);
  ovra::imm::SetBlockText(block->envFile, 260, files.env);
  ovra::imm::EnvLoadOptions options;
  options.defaultEnvFile = files.env;
  for (auto _ : state) {
    ovra::imm::LoadAllEnvSettings(block.get(), options);
    benchmark::DoNotOptimize(block->romaji.count);
  }
  // Checked after the timing, so that a style which failed to load is reported as an error and not
  // as a fast result.
  if (block->romaji.count != 245 || block->keyTableLoaded != 1) state.SkipWithError("style not loaded");
}
BENCHMARK(BM_LoadAllEnvSettings)->Unit(benchmark::kMillisecond);

void BM_AddCommittedResult(benchmark::State& state) {
  std::unique_ptr<ovra::DECISIONHIST> ring(new ovra::DECISIONHIST);
  ovra::ResetDecisionRing(ring.get());
  const uint8_t reading[] = {0xB7, 0xAE, 0xB3, 0xCA, 0xB2, 0xB2, 0xC3, 0xDD, 0xB7, 0xC3, 0xDE, 0xBD};
  // Three clauses take four boundaries, the last being the total length: the 12 reading bytes
  // split into 4, 2 and 6, and the 9 written units further down into 3, 2 and 4.
  const int32_t readingClauses[] = {0, 4, 6, 12};
  const char16_t written[] = u"今日はいい天気です";
  const int32_t writtenClauses[] = {0, 3, 5, 9};
  // One 73-byte record per clause, so the records start at 0, 73 and 146; bytes not set below stay
  // zero.
  uint8_t records[3 * 73] = {};
  records[0] = 4;
  records[1] = 1;
  records[73] = 4;
  records[146] = 4;
  records[147] = 2;
  ovra::imm::CommittedResult result;
  result.reading = reading;
  result.readingClauses = readingClauses;
  result.written = written;
  result.writtenClauses = writtenClauses;
  result.clauseRecords = records;
  result.clauseCount = 3;
  const std::u16string lock = u"ImmBenchHistoryLock";
  // The ring is reset only before the loop, so later iterations add to a ring that already holds
  // earlier results.
  for (auto _ : state) {
    benchmark::DoNotOptimize(ovra::imm::AddCommittedResult(ring.get(), lock, 1, result));
  }
}
BENCHMARK(BM_AddCommittedResult)->Unit(benchmark::kMicrosecond);

void BM_LoadHistoryFile(benchmark::State& state) {
  platform_test::TempDir dir;
  std::unique_ptr<ovra::SETTINGSBLOCK> block(new ovra::SETTINGSBLOCK());
  std::memset(block.get(), 0, sizeof *block);
  for (ovra::DECISIONHIST& h : block->history) ovra::ResetDecisionRing(&h);
  block->opt.historySave = 3;
  const std::u16string lock = u"ImmBenchFileLock";
  // Even i goes to ring 0 with odd lengths 1 to 11, odd i to ring 1 with even lengths 2 to 12; i =
  // 13, for example, adds two characters to ring 1.
  for (int i = 0; i < 2000; ++i) {
    const std::u16string text(static_cast<size_t>(1 + i % 12), u'語');
    ovra::imm::AddCommittedText(&block->history[i % 2], lock, i, text.data(),
                                static_cast<int>(text.size()));
  }
  const std::u16string path = dir.File("OVRARH.BIN");
  // Saved once outside the loop, so only loading the file back into the same block is timed.
  ovra::imm::SaveHistoryFile(block.get(), path, lock);
  for (auto _ : state) {
    ovra::imm::LoadHistoryFile(block.get(), path, lock);
    benchmark::DoNotOptimize(block->history[1].writePos);
  }
}
BENCHMARK(BM_LoadHistoryFile)->Unit(benchmark::kMicrosecond);

}  // namespace
