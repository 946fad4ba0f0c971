// Costs of the word records that every registration and look-up pays: building a record from a
// key, decoding and encoding the words of a reading, and comparing a record with a key.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/dictionary/dic_check_state.h"
#include "engine/dictionary/dic_word_rec.h"

namespace ovra::dic {
namespace {

// Each benchmark isolates one step on word records that all share this reading: EncodedWords packs
// records back to back, BM_DecodeWords walks them by the length each decode reports, and
// BM_MatchKey searches them once decoded. BM_CheckAutomatonStep stands apart and feeds bytes to a
// CDicCheckState.
const uint8_t kYomi[] = {0xB6, 0xDD, 0xBC, 0xDE, 0};  // ｶﾝｼﾞ

// Different i give different written forms: 0 gives 漢字亜, and each step moves the last character on
// by one code point.
std::u16string Written(int i) {
  return std::u16string(u"漢字") + static_cast<char16_t>(u'亜' + i);
}

void BM_WordFromKey(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    // Cycles through 256 written forms. Making the string is part of the timing, and it must
    // outlive the key, which points into it.
    const std::u16string w = Written(i++ & 0xFF);
    DICWORDKEY key{kYomi, w.c_str(), 1, 1};
    CDicWordRec rec;
    benchmark::DoNotOptimize(rec.bFromKey(key));
  }
}
BENCHMARK(BM_WordFromKey);

// The words of one reading as stored one after the other.
std::vector<uint8_t> EncodedWords(int n) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < n; ++i) {
    const std::u16string w = Written(i);
    // The third field runs from 1 to 41 and starts again, so i = 41 gives 1 once more.
    DICWORDKEY key{kYomi, w.c_str(), 1 + i % 41, 2};
    CDicWordRec rec;
    rec.bFromKey(key);
    rec.SetSerial(static_cast<uint32_t>(i));
    std::vector<uint8_t> one(rec.nCalcSize());
    uint32_t len = 0;
    rec.bEncode(one.data(), static_cast<uint32_t>(one.size()), &len);
    // Only the len bytes really written are kept, so the records touch and a reader can step from
    // one to the next.
    bytes.insert(bytes.end(), one.begin(), one.begin() + len);
  }
  return bytes;
}

void BM_DecodeWords(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<uint8_t> bytes = EncodedWords(n);
  for (auto _ : state) {
    uint32_t pos = 0;
    for (int i = 0; i < n; ++i) {
      CDicWordRec rec;
      uint32_t used = 0;
      rec.bDecode(bytes.data() + pos, static_cast<uint32_t>(bytes.size()) - pos, &used);
      pos += used;
    }
    benchmark::DoNotOptimize(pos);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DecodeWords)->Arg(8)->Arg(64);

// The key carries the written form of the last of 64 records, which no earlier record has, so a
// search has to compare its way through the list.
void BM_MatchKey(benchmark::State& state) {
  std::vector<std::unique_ptr<CDicWordRec>> words;
  const std::vector<uint8_t> bytes = EncodedWords(64);
  uint32_t pos = 0;
  for (int i = 0; i < 64; ++i) {
    auto rec = std::make_unique<CDicWordRec>();
    uint32_t used = 0;
    rec->bDecode(bytes.data() + pos, static_cast<uint32_t>(bytes.size()) - pos, &used);
    pos += used;
    words.push_back(std::move(rec));
  }
  const std::u16string last = Written(63);
  DICWORDKEY key{kYomi, last.c_str(), -1, 2};
  for (auto _ : state) {
    int found = -1;
    for (int i = 0; i < 64 && found < 0; ++i)
      if (words[i]->bMatchKey(key, nullptr, true, nullptr)) found = i;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_MatchKey);

void BM_CheckAutomatonStep(benchmark::State& state) {
  CDicCheckState s;
  // Expanded once, outside the timing. Each pass then feeds sixteen bytes through one record that
  // is zeroed only at the start of the pass, so what a step leaves in it reaches the next step.
  s.bExpand();
  const uint8_t reading[] = {0xDC, 0xC0, 0xBC, 0xCA, 0xB6, 0xDE, 0xAF, 0xBA, 0xB3, 0xC6,
                             0xB2, 0xB8, 0xA0, 0xBA, 0xDA, 0xCA};
  for (auto _ : state) {
    DICCHECKREC rec{};
    int hits = 0;
    for (uint8_t b : reading) {
      rec.nInput = b;
      hits += s.bStep(&rec) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetBytesProcessed(state.iterations() * sizeof reading);
}
BENCHMARK(BM_CheckAutomatonStep);

}  // namespace
}  // namespace ovra::dic
